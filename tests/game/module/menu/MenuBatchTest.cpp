/*
 * Checks how a cMenuBatch runs a program: commands joined by +, with wait tags between them. The
 * fixture installs a console whose echo command appends to s_Echoed, so a case can read which
 * commands have run so far. Waits move on only when a case calls Draw or Update, so the exact call
 * that releases the next command can be pinned down.
 */
#include "game/module/menu/MenuBatch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"

namespace {

std::vector<std::string> s_Echoed;

void Echo(const char* text)
{
    s_Echoed.push_back(text ? text : "");
}

class MenuBatch : public ::testing::Test
{
protected:
    MenuBatch()
    {
        // The list is shared by the cases in this file, so it is emptied before the new console
        // can write to it.
        s_Echoed.clear();
        g_pConsole = new cConsole;
        g_pConsole->AddStaticFunc("echo", &Echo, CVAR_STRING);
    }
    ~MenuBatch() override
    {
        delete g_pConsole;
        g_pConsole = nullptr;
    }

    using tLines = std::vector<std::string>;
    cMenuBatch m_Batch;
};

} // namespace

TEST_F(MenuBatch, TimeWaitRunsTheSecondCommandAfterFiveSecondsOfUpdates)
{
    ASSERT_EQ(m_Batch.LoadBatchProgram(7, "echo a+<T5>+echo b"), 1);
    EXPECT_EQ(s_Echoed, tLines{ "a" });
    EXPECT_TRUE(m_Batch.IsRunning());
    EXPECT_EQ(m_Batch.GetProgramId(), 7);
    EXPECT_EQ(m_Batch.GetWaitState(), BATCH_WAIT_SECONDS);
    // Drawn frames do not count for a time wait; a second program is refused meanwhile.
    m_Batch.Draw();
    EXPECT_EQ(m_Batch.LoadBatchProgram(8, "echo c"), 0);
    EXPECT_EQ(m_Batch.GetProgramId(), 7);
    // Nine updates of 0.5 s make 4.5 s, still short of five; the tenth reaches 5.0 s and runs echo
    // b within that same call.
    for (int i = 0; i < 9; ++i)
        m_Batch.Update(0.5f);
    EXPECT_EQ(s_Echoed, tLines{ "a" });
    m_Batch.Update(0.5f);
    EXPECT_EQ(s_Echoed, (tLines{ "a", "b" }));
    EXPECT_FALSE(m_Batch.IsRunning());
    EXPECT_EQ(m_Batch.GetWaitState(), 0);
    // Idle again: the next program is taken.
    EXPECT_EQ(m_Batch.LoadBatchProgram(9, "echo c"), 1);
    EXPECT_EQ(s_Echoed, (tLines{ "a", "b", "c" }));
    EXPECT_FALSE(m_Batch.IsRunning());
}

TEST_F(MenuBatch, WaitsCountTheirOwnKindAndFollowOneAnother)
{
    // Frames, then updates; each counted call continues the program at once.
    const struct { const char* program; int draws; int updates; tLines lines; } cases[] = {
        { "<D2>+echo f", 1, 5, {} },
        { "<D2>+echo f", 2, 0, { "f" } },
        { "<U3>+echo u", 5, 2, {} },
        { "<U3>+echo u", 0, 3, { "u" } },
        { "<U1>+<U2>+echo s", 0, 2, {} },   // two waits in a row wait the sum
        { "<U1>+<U2>+echo s", 0, 3, { "s" } },
        { "<D1>+<T1>+echo t", 0, 3, {} },   // frames first, then seconds
        { "<D1>+<T1>+echo t", 1, 0, {} },
        { "<D1>+<T1>+echo t", 1, 1, { "t" } },
    };
    for (const auto& c : cases) {
        s_Echoed.clear();
        // A new batch for each row: the first row ends still waiting, and a waiting batch would
        // refuse the next program.
        cMenuBatch batch;
        ASSERT_EQ(batch.LoadBatchProgram(1, c.program), 1) << c.program;
        for (int i = 0; i < c.draws; ++i)
            batch.Draw();
        for (int i = 0; i < c.updates; ++i)
            batch.Update(1.0f);
        EXPECT_EQ(s_Echoed, c.lines) << c.program << " " << c.draws << " " << c.updates;
    }
}

TEST_F(MenuBatch, CommandsTakeAmpersandsAsCommasAndOtherTagsAsText)
{
    // An unknown tag letter and a < that is never closed both stay in the command's text, while +
    // still separates the commands.
    ASSERT_EQ(m_Batch.LoadBatchProgram(1, "echo x&y+echo <X3>+echo <T+echo last"), 1);
    EXPECT_EQ(s_Echoed, (tLines{ "x,y", "<X3>", "<T", "last" }));
    EXPECT_FALSE(m_Batch.IsRunning());
    // An empty program runs nothing and leaves the runner idle.
    EXPECT_EQ(m_Batch.LoadBatchProgram(2, ""), 1);
    EXPECT_FALSE(m_Batch.IsRunning());
    // A null program is accepted just as an empty one is.
    EXPECT_EQ(m_Batch.LoadBatchProgram(3, nullptr), 1);
    EXPECT_EQ(m_Batch.GetCount(), 0);
}
