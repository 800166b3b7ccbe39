// The AI manager's hiding, resting and eating places, the water stream and the fish
// that dive-jump in front of the cast, on the kit's lake.

#include "game/play/fish/managers/AiManager.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/modules/ModuleTables.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/module/client/GameClient.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "support/RandomDraws.h"
#include "support/VectorExpect.h"
#include "support/fish/SpawnAttraction.h"
#include "support/fishkit/FishKit.h"

namespace {

// Horizontal distance; y is the height and is left out.
float Flat(const tVect3& a, const tVect3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The kit's fish are entities 900 and on while a test lives.
std::vector<cObjBaseFish*> s_Fish;
// Kept at file level, unlike a fixture member, because the replacement getter itself calls it and
// cannot capture.
cObjEntity* (*s_PreviousGet)(int) = nullptr;

// Runs the kit's manager against a spawn manager owned by the fixture. Held adds spawn points and
// Live adds fish with entity ids from 900 on; the tests then query the manager through Ai.
class AiPlaces : public ::testing::Test
{
protected:
    AiPlaces()
    {
        g_pSpawnManager = &m_Spawn;
        test::AttractEverySpecies(m_Spawn);
        s_PreviousGet = g_EngineTable.EngSvGet;
        g_EngineTable.EngSvGet = [](int id) {
            // Ids outside the fish range go to the getter that was there before, so the kit's own
            // entities still resolve.
            return id >= 900 && size_t(id - 900) < s_Fish.size() ? s_Fish[size_t(id - 900)] : s_PreviousGet(id);
        };
        // 15 degrees without temperature keys: lbass keeps all of its attraction.
        for (float& t : g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS)->m_afTemp)
            t = 0.0f;
        g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS)->m_afTemp[0] = 15.0f;
    }
    ~AiPlaces() override
    {
        // The getter goes back first, so nothing can look up a fish through the list while it is
        // emptied.
        g_EngineTable.EngSvGet = s_PreviousGet;
        s_Fish.clear();
        g_pSpawnManager = nullptr;
        g_GameSettings.m_byDifficulty = 0;
        g_bCameraInWater = 0;
    }
    static cAiManager& Ai() { return *g_pAiManager; }
    // A point that client 0 holds, active unless told.
    tSpawnPoint& Held(const tVect3& at, bool active = true)
    {
        tSpawnPoint point{};
        point.m_vPos = at;
        point.m_fAttraction = 1.0f;
        point.m_nClientCount = 1;
        point.m_nClients[0] = 0;
        const int index = m_Spawn.m_SpawnPoints.Add(point);
        if (active)
            m_Spawn.m_ActivePoints.Add(index);
        return *m_Spawn.GetPoint(index);
    }
    test::tKitFish& Live(const tVect3& at)
    {
        test::tKitFish& fish = m_Kit.AddFish(test::cFishKit::LBASS, at);
        // The id is formed before the push, while the size still equals the new fish's index: the
        // first gets 900, the second 901.
        m_Spawn.m_LiveFish.Add(900 + int(s_Fish.size()));
        s_Fish.push_back(&fish.m_Fish);
        return fish;
    }

    // Declared first, so the kit is ready before the spawn manager is built and the constructor
    // body uses both.
    test::cFishKit m_Kit;
    cSpawnManager m_Spawn;
};

TEST_F(AiPlaces, AnEscapingFishHidesAwayFromTheAnglerAtTheFarthestGoodPoint)
{
    tVect3 out(7.0f, 7.0f, 7.0f);
    // Returns -1 and does not write to out, so a caller has to check the answer before using the
    // point.
    EXPECT_EQ(Ai().GetHidePoint(0, tVect3(0.0f, -2.0f, 10.0f), &out), -1);
    EXPECT_EQ(out.x, 7.0f) << "no point held: out is left";
    Held(tVect3(0.0f, -2.0f, 40.0f));
    Held(tVect3(0.0f, -2.0f, 60.0f));
    Held(tVect3(0.0f, -2.0f, 50.0f)).m_nClients[0] = 1;   // another client's
    // The point at z = 60 is 50 away from the fish and beats the one at 40. The third is held by
    // client 1 and is passed over whatever its distance.
    EXPECT_EQ(Ai().GetHidePoint(0, tVect3(0.0f, -2.0f, 10.0f), &out), 1);
    EXPECT_EQ(out.z, 60.0f);

    // Far out, a farther point in a worse direction is taken only within 0.1 of the best.
    m_Spawn.m_SpawnPoints.Reset();
    Held(tVect3(0.0f, -2.0f, 160.0f));
    Held(tVect3(200.0f, -2.0f, 100.0f));   // 0.106 worse
    EXPECT_EQ(Ai().GetHidePoint(0, tVect3(0.0f, -2.0f, 100.0f), &out), 0);
    // About 204 units from the fish, against 60 for point 0, and its direction is within the 0.1
    // allowance, so distance decides. Point 1, 200 away, misses the allowance by 0.006.
    Held(tVect3(200.0f, -2.0f, 140.0f));   // 0.085 worse
    EXPECT_EQ(Ai().GetHidePoint(0, tVect3(0.0f, -2.0f, 100.0f), &out), 2);
}

TEST_F(AiPlaces, AValidPointGetsAFreeHeightBetweenTheGroundAndTheSurface)
{
    // The lowest and highest random draws give the ends of the range. The ground is at -5 and the
    // surface at 0, so the height runs from -4 to -1, and the 5 passed in is replaced.
    const struct { int draw; float y; } heights[] = { { 0, -4.0f }, { 32767, -1.0f } };
    for (const auto& c : heights) {
        tVect3 p(20.0f, 5.0f, 20.0f);
        test::NextRandomIs(c.draw);
        ASSERT_TRUE(Ai().IsValidPointAndMake(&p));
        EXPECT_FLOAT_EQ(p.y, c.y) << "between ground + 1 and surface - 1";
    }
    tVect3 off(-110.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Ai().IsValidPointAndMake(&off)) << "no terrain";
    // The surface less 1 is now -4.5, below the -4 that the ground allows, so the range is empty.
    g_fWaterLevel = -3.5f;
    tVect3 shallow(20.0f, 0.0f, 20.0f);
    EXPECT_FALSE(Ai().IsValidPointAndMake(&shallow)) << "no room between";
    // Restored before the wall goes up, so that the next failure comes from the wall alone.
    g_fWaterLevel = 0.0f;
    m_Kit.SetWall(10.0f);
    tVect3 walled(20.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Ai().IsValidPointAndMake(&walled)) << "solid at every height";

    // Distance, then angle, then height: 2 to 35 units from the centre with the radius 30.
    for (int draw : { 0, 32767 }) {
        // A low draw gives the shortest distance, 2, and a high one the longest, 35; both stay on
        // the open side of the wall at x = 10.
        tVect3 p;
        test::NextRandomIs(draw);
        ASSERT_TRUE(Ai().GetValidRandomPoint(tVect3(-50.0f, 0.0f, 0.0f), &p));
        EXPECT_NEAR(Flat(p, tVect3(-50.0f, 0.0f, 0.0f)), draw ? 35.0f : 2.0f, 1e-4f);
    }
    // The nearest candidate has x = 80 - 35 = 45, still past the wall at 10, so every try fails
    // and the answer is false.
    EXPECT_FALSE(Ai().GetValidRandomPoint(tVect3(80.0f, 0.0f, 0.0f), &walled)) << "all beyond the wall";
}

TEST_F(AiPlaces, FishRestAndEatAtAttractivePlacesAroundTheAngler)
{
    test::tKitFish& fish = m_Kit.AddFish(test::cFishKit::LBASS, tVect3(80.0f, -2.0f, 80.0f));
    tVect3 out;
    Ai().FindPointToRest(fish.m_Fish, &out);
    // With nowhere to go, the fish's own position is written to out, so the result can be used
    // without a check; the tolerance of 0 asks for an exact copy.
    test::ExpectNear(out, fish.m_Fish.m_vPos, "no angler holds an active point: it stays", 0.0f);

    Held(tVect3(0.0f, -3.0f, 10.0f));
    // The place is random, so the limits are tried repeatedly. They are measured from the origin,
    // not from the fish, which is about 113 units away.
    for (int i = 0; i < 20; ++i) {
        Ai().FindPointToEat(fish.m_Fish, &out);
        EXPECT_LE(Flat(out, g_vZero), 35.0f);
        EXPECT_GE(Flat(out, g_vZero), 2.0f);
        EXPECT_GE(out.y, -4.0f);
        EXPECT_LE(out.y, -1.0f);
    }
    // The water is at 15 degrees, so a species suited to 30 finds no attraction anywhere, although
    // the held point is still active.
    g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS)->m_afTemp[0] = 30.0f;
    Ai().FindPointToRest(fish.m_Fish, &out);
    test::ExpectNear(out, fish.m_Fish.m_vPos, "nothing attracts: it stays", 0.0f);
}

TEST_F(AiPlaces, APlaceScoresTheNearActivePointsAttraction)
{
    const tVect3 place(0.0f, -3.0f, 0.0f);
    // With no active point to judge by, a place counts as fully attractive rather than worthless.
    EXPECT_EQ(Ai().GetAttractionForPoint(test::cFishKit::LBASS, place), 1.0f) << "no active point";
    Held(tVect3(1.0f, -3.0f, 0.0f)).m_fAttraction = 0.5f;
    Held(tVect3(0.0f, -3.0f, 3.0f));
    Held(tVect3(0.0f, -3.0f, 9.0f), false);
    // Each point adds its attraction divided by 1 plus its distance: 0.5 / (1 + 1) + 1.0 / (1 + 3)
    // = 0.5. The inactive point adds nothing.
    EXPECT_FLOAT_EQ(Ai().GetAttractionForPoint(test::cFishKit::LBASS, place), 0.5f / 2.0f + 1.0f / 4.0f);
    // The place is 15 from the centre, beyond the core of 5 but within the outer 16; the band
    // alone is enough to bring the score to 0.
    Ai().m_Repulsors.Insert({ tVect3(0.0f, 0.0f, 15.0f), 5.0f, 16.0f });
    EXPECT_EQ(Ai().GetAttractionForPoint(test::cFishKit::LBASS, place), 0.0f) << "in a repulsor's band";
    // Removed so that the zero below can come from the wall alone.
    Ai().ClearRepulsors();
    m_Kit.SetWall(-1.0f);
    EXPECT_EQ(Ai().GetAttractionForPoint(test::cFishKit::LBASS, place), 0.0f) << "in a solid";
}

TEST_F(AiPlaces, TheStreamIsTheMeanCurrentOfTheNearPointsThatHaveOne)
{
    // Filled with ones to show that the call clears out when no point is near.
    tVect3 out(1.0f, 1.0f, 1.0f);
    Ai().GetWaterStream(&out, g_vZero);
    test::ExpectNear(out, g_vZero, "no point", 0.0f);
    Held(tVect3(5.0f, 0.0f, 0.0f)).m_fSpeed = 2.0f;                  // along +z
    tSpawnPoint& east = Held(tVect3(6.0f, 0.0f, 0.0f));
    east.m_fSpeed = 4.0f;
    east.m_fAngle = 90.0f;                                              // along +x
    Held(tVect3(7.0f, 0.0f, 0.0f));                                     // still water
    Ai().GetWaterStream(&out, g_vZero);
    // The currents are (0, 0, 2) and (4, 0, 0), and their sum is divided by 2. Counting the still
    // point too would give 1.33 and 0.67.
    test::ExpectNear(out, tVect3(2.0f, 0.0f, 1.0f), "the mean of the two", 1e-5f);
}

TEST_F(AiPlaces, FishInFrontOfTheCastDiveJumpOnEasyDifficulty)
{
    Held(tVect3(0.0f, -3.0f, 10.0f));
    // Each of the first three fails in one respect: too close, not eating, or off to the side. The
    // last is eating straight ahead at 20.
    test::tKitFish& near = Live(tVect3(0.0f, -2.0f, 4.0f));
    test::tKitFish& resting = Live(tVect3(0.0f, -2.0f, 25.0f));
    test::tKitFish& aside = Live(tVect3(-20.0f, -2.0f, 1.0f));
    test::tKitFish& ahead = Live(tVect3(0.0f, -3.0f, 20.0f));
    m_Kit.Tick(0.0f);
    for (test::tKitFish* fish : { &near, &aside, &ahead })
        fish->Brain()->BeginTask(TASK_EAT);
    resting.Brain()->BeginTask(TASK_REST);
    // Turned away on purpose, so that the jump has to bring the angle back to 0.
    ahead.m_Fish.m_vAngles.y = 45.0f;
    // Drops the commands recorded so far, so that the first word read after the jump comes from
    // the tick that follows it.
    for (test::tKitFish* fish : { &near, &resting, &aside, &ahead })
        fish->Body()->m_Words.clear();

    Ai().DoJumps();
    // Passing m_ActiveTasks limits the search to running tasks, so a jump task that merely exists
    // in the brain is not mistaken for one under way.
    for (test::tKitFish* fish : { &near, &resting, &aside })
        EXPECT_EQ(fish->Brain()->GetTask(TASK_DJUMP, fish->Brain()->m_ActiveTasks), nullptr);
    ASSERT_NE(ahead.Brain()->GetTask(TASK_DJUMP, ahead.Brain()->m_ActiveTasks), nullptr);
    // Lifted from 3 deep to just under the surface, where the jump starts.
    EXPECT_FLOAT_EQ(ahead.m_Fish.m_vPos.y, -0.3f);
    EXPECT_EQ(ahead.m_Fish.m_vAngles.y, 0.0f);
    EXPECT_EQ(ahead.m_Fish.m_byDiveJump, 1);
    m_Kit.Tick(0.1f);
    ASSERT_FALSE(ahead.Body()->m_Words.empty());
    EXPECT_NE(ahead.Body()->m_Words[0] & FISH_BODYCMD_DJUMP, 0u);

    // A fighting angler's fish do not jump.
    test::cFishKit::Angler()->m_byFighting = 1;
    // Now eating and straight ahead, this fish has lost what kept it from jumping before, so the
    // fight has to be what stops it.
    resting.Brain()->BeginTask(TASK_EAT);
    Ai().DoJumps();
    EXPECT_EQ(resting.Brain()->GetTask(TASK_DJUMP, resting.Brain()->m_ActiveTasks), nullptr);
    test::cFishKit::Angler()->m_byFighting = 0;
}

TEST_F(AiPlaces, TheJumpTimerRunsOnlyOnEasyDifficultyAboveTheWater)
{
    Ai().m_fFrameTime = 30.0f;
    g_GameSettings.m_byDifficulty = 1;
    for (int i = 0; i < 3; ++i)
        Ai().CheckFishJumping();
    EXPECT_EQ(Ai().m_fJumpTimer, 0.0f) << "medium";
    g_GameSettings.m_byDifficulty = 0;
    // Two frames of 30 bring the timer to 60 without a roll; the roll comes in a call that starts
    // from there.
    Ai().CheckFishJumping();
    Ai().CheckFishJumping();
    EXPECT_EQ(Ai().m_fJumpTimer, 60.0f);
    // Under water the time gathered is thrown away, not paused.
    g_bCameraInWater = 1;
    Ai().CheckFishJumping();
    EXPECT_EQ(Ai().m_fJumpTimer, 0.0f) << "under the water";
    g_bCameraInWater = 0;

    Held(tVect3(0.0f, -3.0f, 10.0f));
    test::tKitFish& ahead = Live(tVect3(0.0f, -3.0f, 20.0f));
    m_Kit.Tick(0.0f);
    ahead.Brain()->BeginTask(TASK_EAT);
    // Set directly, so the next call rolls. The timer returns to 0 whether or not the roll
    // succeeds, and a failed roll costs the full wait again.
    Ai().m_fJumpTimer = 60.0f;
    test::NextRandomIs(test::DrawOf(0.25f));
    Ai().CheckFishJumping();
    EXPECT_EQ(Ai().m_fJumpTimer, 0.0f) << "rolled";
    EXPECT_EQ(ahead.Brain()->GetTask(TASK_DJUMP, ahead.Brain()->m_ActiveTasks), nullptr) << "no luck";
    Ai().m_fJumpTimer = 60.0f;
    // 0.1 is lucky and 0.25 was not, so the chance lies between the two.
    test::NextRandomIs(test::DrawOf(0.1f));
    Ai().CheckFishJumping();
    EXPECT_NE(ahead.Brain()->GetTask(TASK_DJUMP, ahead.Brain()->m_ActiveTasks), nullptr);
}

} // namespace
