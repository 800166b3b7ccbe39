#include "engine/app/LoadingScreen.h"

#include <cstdio>

#include "engine/app/Main.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/sound/SndManager.h"
#include "platform/system/Clock.h"
#include "platform/system/Event.h"
#include "platform/system/Fault.h"
#include "platform/system/Thread.h"

int32_t g_bLoadingScreen = 0;

namespace {

platform::cEvent* g_hLoadingStop = nullptr;
platform::cEvent* g_hLoadingDone = nullptr;
platform::tThread g_hLoadingThread = nullptr;

// Set by the loading thread when a failure ended it; read by the main thread once the thread has ended.
char s_szThreadFailure[256];

void LoadingScreenThreadProc()
{
    platform::RaiseCurrentThreadPriority();
    platform::AddFaultThread();
    try {
        while (!g_hLoadingStop->TryWait()) {
            {
                const cRenderLock lock;
                g_InterfaceTable.MOD_DrawLoadingScreen();
            }
            platform::SleepMs(100);
        }
    } catch (const cStructuredException& e) {
        snprintf(s_szThreadFailure, sizeof(s_szThreadFailure), "%s", e.m_szText);
    } catch (...) {
        // The guarded frames have printed the error and its back trace already.
        snprintf(s_szThreadFailure, sizeof(s_szThreadFailure), "an error while drawing");
    }
    platform::RemoveFaultThread();
    g_hLoadingDone->Set();
}

} // namespace

int IsLoadingScreen()
{
    return g_bLoadingScreen;
}

void MenuDrawLoadingScreen(int on, const char* menuName)
{
    guard(MenuDrawLoadingScreen);
    if (g_bDedicated) {
        g_bLoadingScreen = on;
        return;
    }
    if (on && !g_bLoadingScreen && g_pSndManager)
        g_pSndManager->Stop(0);
    EnableLoadingScreen(on, menuName);
    unguard;
}

void EnableLoadingScreen(int on, const char* menuName)
{
    guard(EnableLoadingScreen);
    if (on && !g_bLoadingScreen) {
        StartLoadingScreenThread(menuName);
        g_bLoadingScreen = 1;
    } else if (!on && g_bLoadingScreen) {
        // The flag goes down first: a failure raised by the stop leaves the screen hidden.
        g_bLoadingScreen = 0;
        StopLoadingScreenThread();
    }
    unguard;
}

void StartLoadingScreenThread(const char* menuName)
{
    guard(StartLoadingScreenThread);
    g_InterfaceTable.MOD_LoadingScreen(1, menuName);
    g_hLoadingStop = new platform::cEvent;
    g_hLoadingDone = new platform::cEvent;
    s_szThreadFailure[0] = '\0';
    g_hLoadingThread = platform::StartThread(LoadingScreenThreadProc);
    if (!g_hLoadingThread)
        Printf(CH_SYSTEM, "could not start the loading screen thread: the loading screen stays still\n");
    unguard;
}

void StopLoadingScreenThread()
{
    guard(StopLoadingScreenThread);
    if (g_hLoadingStop)
        g_hLoadingStop->Set();
    // Without a thread nobody would ever answer. The thread draws under the render lock,
    // which a frame holding it lets go of while it waits.
    if (g_hLoadingThread) {
        const cRenderUnlock unlock;
        platform::SleepMs(10);
        g_hLoadingDone->Wait();
        platform::JoinThread(g_hLoadingThread);
        g_hLoadingThread = nullptr;
    }
    delete g_hLoadingStop;
    g_hLoadingStop = nullptr;
    delete g_hLoadingDone;
    g_hLoadingDone = nullptr;
    g_InterfaceTable.MOD_LoadingScreen(0, nullptr);
    if (s_szThreadFailure[0]) {
        char failure[sizeof(s_szThreadFailure)];
        snprintf(failure, sizeof(failure), "%s", s_szThreadFailure);
        s_szThreadFailure[0] = '\0';
        error_exit(CH_SYSTEM, "the loading screen thread ended with %s\n", failure);
    }
    unguard;
}
