/*
 * Starts and stops the console module under different command lines, restarts it, and checks the
 * text window on its own. InitConsole reads g_pCmdLine, so that pointer must be set first, and
 * DoneConsole must leave the console, window and handle null again.
 */
#include <gtest/gtest.h>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleWnd.h"
#include "engine/core/system/CmdLine.h"
#include "engine/core/system/CmdLine.h"
#include "support/ConsoleLog.h"

TEST(ConsoleModule, TextWindowFollowsTheOptions)
{
    const struct { const char* line; bool window; } cases[] = {
        { "", false },
        { "-nointro", false },
        { "-console", true },
        { "-dedicated", true },
        { "-CONSOLE98", true },
        { "-console -console98", true },
    };
    test::cConsoleLog log;
    cCmdLine* saved = g_pCmdLine;
    for (const auto& c : cases) {
        g_pCmdLine = new cCmdLine(c.line);
        InitConsole();
        ASSERT_NE(g_pConsole, nullptr) << c.line;
        // The four are the built-in commands, present with or without a window.
        EXPECT_EQ(g_pConsole->GetSlotCount(), 4) << c.line;
        EXPECT_EQ(g_pConsoleWnd != nullptr, c.window) << c.line;
        EXPECT_EQ(GetConsoleHandle() != nullptr, c.window) << c.line;
        DoneConsole();
        EXPECT_EQ(g_pConsole, nullptr);
        EXPECT_EQ(g_pConsoleWnd, nullptr);
        EXPECT_EQ(GetConsoleHandle(), nullptr);
        delete g_pCmdLine;
    }
    // Each case deleted its own command line, so the caller's pointer is put back last.
    g_pCmdLine = saved;
    cDebugSystem::SetPrintYield(0);
}

TEST(ConsoleModule, RestartGivesAFreshConsole)
{
    cConsole* saved = g_pConsole;
    g_pConsole = new cConsole;
    g_pConsole->AddVar("gone", CVAR_INT);
    ConsoleShutDown();
    EXPECT_EQ(g_pConsole, nullptr);
    cConsole* fresh = ConsoleRestart();
    EXPECT_EQ(g_pConsole, fresh);
    // A leftover "gone" would mean the restart had kept the old slots.
    EXPECT_EQ(fresh->FindSlot("gone"), nullptr);
    EXPECT_EQ(fresh->GetSlotCount(), 4);
    ConsoleShutDown();
    g_pConsole = saved;
}

TEST(ConsoleWnd, WritesOnlyOnceInitialised)
{
    cConsoleWnd wnd;
    EXPECT_EQ(wnd.Write("%s", ""), 0);
    wnd.Init();
    EXPECT_EQ(wnd.IsInitialised(), 1);
    // The text is empty, so nothing shows on the terminal; only the return value tells a ready
    // window from an unready one.
    EXPECT_EQ(wnd.Write("%s", ""), 1);
    EXPECT_EQ(wnd.GetOutput(), stdout);
    EXPECT_EQ(wnd.GetInput(), stdin);
}
