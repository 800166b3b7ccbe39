#include "engine/fx/FXManager.h"

#include "engine/core/debug/DebugSystem.h"

cFXManager* g_pFXManager = nullptr;

void InitFX()
{
    guard(InitFX);
    CloseFX();
    g_pFXManager = new cFXManager;
    unguard;
}

void CloseFX()
{
    guard(CloseFX);
    delete g_pFXManager;
    g_pFXManager = nullptr;
    unguard;
}
