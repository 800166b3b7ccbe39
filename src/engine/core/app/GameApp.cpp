/*
 * Both InitApp forms do no work and return 1, and Run only logs that there is nothing to run.
 */
#include "engine/core/app/GameApp.h"

#include "engine/core/debug/DebugSystem.h"

cGameApp::cGameApp() {}
cGameApp::~cGameApp() {}

int cGameApp::InitApp(void*, void*, const char*, int, int)
{
    return 1;
}

int cGameApp::InitApp()
{
    return 1;
}

void cGameApp::Run()
{
    guard(cGameApp::Run);
    Printf(CH_APP, "The application shell is not built yet: nothing to run\n");
    unguard;
}

void cGameApp::Done() {}
