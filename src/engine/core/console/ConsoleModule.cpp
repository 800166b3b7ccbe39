/*
 * Creates and deletes the console and its text window through two global pointers. The window
 * opens first, so it is there while the configuration runs; shutdown takes the window, then the
 * console. Both deletes clear their pointer, so a repeated shutdown does nothing.
 */
#include "engine/core/console/ConsoleModule.h"

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleWnd.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"

namespace {

void OpenConsoleWnd()
{
    g_pConsoleWnd = new cConsoleWnd;
    g_pConsoleWnd->Init();
}

} // namespace

void InitConsole()
{
    guard(InitConsole);
    // The -console98 option is looked at only when neither of these is given.
    if (CmdHasOption("-console") || CmdHasOption("-dedicated")) {
        OpenConsoleWnd();
    } else if (CmdHasOption("-console98")) {
        OpenConsoleWnd();
        cDebugSystem::SetPrintYield(1);
    }
    g_pConsole = new cConsole;
    g_pConsole->Load("Cfg\\console.cfg");
    // Static, so the registered address stays valid after this function returns.
    static tShutdownRecord record = { DoneConsole, "DoneConsole", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}

void DoneConsole()
{
    guard(DoneConsole);
    if (g_pConsoleWnd) {
        delete g_pConsoleWnd;
        g_pConsoleWnd = nullptr;
    }
    ConsoleShutDown();
    unguard;
}

void ConsoleShutDown()
{
    guard(ConsoleShutDown);
    if (g_pConsole) {
        delete g_pConsole;
        g_pConsole = nullptr;
    }
    unguard;
}

cConsole* ConsoleRestart()
{
    guard(ConsoleRestart);
    g_pConsole = new cConsole;
    return g_pConsole;
    unguard;
}

FILE* GetConsoleHandle()
{
    return g_pConsoleWnd && g_pConsoleWnd->IsInitialised() ? g_pConsoleWnd->GetOutput() : nullptr;
}
