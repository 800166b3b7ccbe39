/*
 * Checks the bookkeeping of who is using the level's queries and how often. Logins form a stack
 * whose top is the user charged by BspCount, and two reports turn the counts into log text. Users,
 * counts and last printed totals are global, so the fixture resets the logins around a test and
 * the expected numbers hold only from that fresh start.
 */
#include "engine/world/bsp/BspProfile.h"

#include <gtest/gtest.h>

#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"

namespace {

class BspProfileTest : public ::testing::Test
{
protected:
    // A new level clears the counters and the logins.
    BspProfileTest() { cBspTree level; }
    ~BspProfileTest() override { BspResetLogins(); }

    test::cLogCapture m_Log;
};

} // namespace

TEST_F(BspProfileTest, LoginsNestAndLogoutsOfAnotherUserAreRefused)
{
    EXPECT_EQ(BspCurrentUser(), BSP_USER_ANONYMOUS);
    // The steps share one stack, so their order matters: after the refused PHYSICS logout PATHFIND
    // is still on it, and AI nests above. A logout with nobody logged in and the ids 8 and -1
    // change nothing and log nothing.
    const struct
    {
        bool login;
        int user;
        int current;
    } steps[] = {
        { true, BSP_USER_PATHFIND, BSP_USER_PATHFIND }, { false, BSP_USER_PATHFIND, BSP_USER_ANONYMOUS },
        { true, BSP_USER_PATHFIND, BSP_USER_PATHFIND }, { false, BSP_USER_PHYSICS, BSP_USER_PATHFIND },
        { true, BSP_USER_AI, BSP_USER_AI },             { false, BSP_USER_AI, BSP_USER_PATHFIND },
        { false, BSP_USER_PATHFIND, BSP_USER_ANONYMOUS }, { false, BSP_USER_ANONYMOUS, BSP_USER_ANONYMOUS },
        { true, 8, BSP_USER_ANONYMOUS },                { true, -1, BSP_USER_ANONYMOUS },
    };
    for (const auto& s : steps) {
        s.login ? BspLogin(s.user) : BspLogout(s.user);
        EXPECT_EQ(BspCurrentUser(), s.current) << s.login << " " << s.user;
    }
    EXPECT_EQ(m_Log.Get(), "invalid logout attempted by PHYSICS; current login PATHFIND !!!\n");
    // Counter 0 of a user holds the logins taken; a label's calls are at label + 1. PHYSICS only
    // tried to log out, so it stays at 0.
    EXPECT_EQ(BspCounter(BSP_USER_PATHFIND, 0), 2u);
    EXPECT_EQ(BspCounter(BSP_USER_AI, 0), 1u);
    EXPECT_EQ(BspCounter(BSP_USER_PHYSICS, 0), 0u);
}

TEST_F(BspProfileTest, TheLoginPastTheStackIsIgnoredAndLoggedOnce)
{
    for (int i = 0; i < BSP_LOGIN_DEPTH; ++i)
        BspLogin(i % 2 ? BSP_USER_AI : BSP_USER_SOUND);
    for (int i = 0; i < 3; ++i)
        BspLogin(BSP_USER_LIGHT);
    // The last login taken has the odd index 1023, hence AI.
    EXPECT_EQ(BspCurrentUser(), BSP_USER_AI);
    EXPECT_EQ(BspCounter(BSP_USER_LIGHT, 0), 0u);
    EXPECT_EQ(m_Log.Count("logins are held"), 1);
    EXPECT_TRUE(m_Log.Has("1024 logins are held: the login of LIGHT and any further one are ignored\n"));
    // Every login that was taken comes back off in order.
    for (int i = BSP_LOGIN_DEPTH - 1; i >= 0; --i)
        BspLogout(i % 2 ? BSP_USER_AI : BSP_USER_SOUND);
    // Had a refused LIGHT login used a slot, the first AI logout would have met it and been logged
    // as invalid.
    EXPECT_EQ(BspCurrentUser(), BSP_USER_ANONYMOUS);
    EXPECT_EQ(m_Log.Count("invalid logout"), 0);
}

TEST_F(BspProfileTest, TheUsersReportGivesEachOperationsShareOfUsers)
{
    for (int i = 0; i < 3; ++i)
        BspCount(BSP_LABEL_RAY_HIT_IN);
    BspLogin(BSP_USER_PHYSICS);
    BspCount(BSP_LABEL_RAY_HIT_IN);
    BspCount(BSP_LABEL_GET_LEAF);
    BspLogout(BSP_USER_PHYSICS);
    BspCount(BSP_LABEL_BOX_SHADOW);
    m_Log.Clear();
    BspUsersReport();
    // RayHit has 3 anonymous calls and 1 by PHYSICS: 1/4 and 3/4. Users without calls to an
    // operation get no line under it.
    EXPECT_EQ(m_Log.Get(), "=========== bsp users report ==========\n"
                           " *** GetLeaf() = 1\n"
                           "\tPHYSICS = 100.00%\n"
                           " *** RayHit(in) = 4\n"
                           "\tPHYSICS = 25.00%\n"
                           "\tANONYMOUS = 75.00%\n"
                           " *** BoxShadow() = 1\n"
                           "\tANONYMOUS = 100.00%\n"
                           " log sessions:\n"
                           " PHYSICS = 1\n"
                           "==========================================\n");
}

TEST_F(BspProfileTest, EachCountersLineGivesTheCallsSinceTheOneBefore)
{
    // A label the first line leaves out keeps the total it printed last, in some
    // earlier test of the process: each label counted here is on the first line.
    BspCount(BSP_LABEL_DRAW);
    BspCount(BSP_LABEL_RAY_HIT_IN);
    BspLogCounters();
    for (int i = 0; i < 5; ++i)
        BspCount(BSP_LABEL_RAY_HIT_IN);
    m_Log.Clear();
    BspLogCounters();
    // RayHit's total went from 1 to 6, so 5 is printed; Draw stayed at 1 and shows 0.
    EXPECT_EQ(m_Log.Get(), "LOG:  Draw()=0  RayHit(in)=5\n");
    // A new level clears the counters: the next line starts from 0 again.
    { cBspTree level; }
    BspCount(BSP_LABEL_RAY_HIT_IN);
    m_Log.Clear();
    BspLogCounters();
    // The total of 1 is below the 6 printed before, yet counts in full. Draw, now at a total of 0,
    // is left out.
    EXPECT_EQ(m_Log.Get(), "LOG:  RayHit(in)=1\n");
}
