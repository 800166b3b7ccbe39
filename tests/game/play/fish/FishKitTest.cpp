/*
 * Checks the test lake that other fish tests can build on: its flat bottom, species and angler, a
 * wall that can be added and removed, and a simulated body that answers the brain. A command bit
 * set on the brain goes out at the next tick. The body then moves the fish or, after a fixed time,
 * calls back into the running tasks as the script machine would. A recording task notes those
 * calls, and the tests count ticks to pin when they arrive.
 */
#include "support/fishkit/FishKit.h"

#include <cstring>
#include <gtest/gtest.h>

#include "game/base/data/GameData.h"
#include "game/play/fish/tasks/AiTasks.h"

namespace {

// Takes the body's jump reports and does nothing else.
class cHeldJump : public cAiTaskMod_Jump
{
public:
    // With the task's own update emptied, only the body's reports can change the jump flags.
    void Update(float) override {}
};

class FishKit : public ::testing::Test
{
protected:
    // The fish's brain has just entered its routine, with one watched task running.
    test::tKitFish& Fish(const tVect3& at = tVect3(0.0f, -2.0f, 10.0f))
    {
        test::tKitFish& fish = m_Kit.AddFish(test::cFishKit::LBASS, at);
        // A tick of zero length lets the brain enter its routine without moving the fish or using
        // up any time.
        m_Kit.Tick(0.0f);
        fish.Brain()->StopAllTasks(); // the routine's own task makes way
        m_pTask = test::cRecordingTask::Give(fish.Brain(), TASK_HIDE);
        return fish;
    }
    // Sends the word at the next update.
    static void Command(test::tKitFish& fish, uint32_t word) { fish.Brain()->m_nBodyCmd |= word; }

    test::cFishKit m_Kit;
    test::cRecordingTask* m_pTask = nullptr;
};

TEST_F(FishKit, TheLakeHasItsBottomSpeciesAndAngler)
{
    EXPECT_EQ(g_fWaterLevel, 0.0f);
    float ground = 0.0f;
    // The bottom is sampled near two far corners and at the origin. It ends before x = -110, where
    // the height query fails instead of returning a default.
    for (const tVect3& at : { tVect3(-100.0f, 0.0f, -100.0f), tVect3(0.0f, 0.0f, 0.0f), tVect3(299.0f, 0.0f, 299.0f) }) {
        ASSERT_TRUE(g_pLevel->GetLightTerrain()->GetHeight(&ground, at.x, at.z)) << at.x;
        EXPECT_FLOAT_EQ(ground, -5.0f);
    }
    EXPECT_FALSE(g_pLevel->GetLightTerrain()->GetHeight(&ground, -110.0f, 0.0f));
    ASSERT_EQ(g_GameData.m_pFishes->GetCount(), 2);
    EXPECT_STREQ(g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS)->m_szName, "lbass");
    EXPECT_STREQ(g_GameData.m_pFishes->GetAt(test::cFishKit::SUNFISH)->m_szName, "sunfish");
    ASSERT_NE(test::cFishKit::Angler(), nullptr);
    EXPECT_EQ(test::cFishKit::Angler()->m_vPos.x, 0.0f);
    EXPECT_EQ(test::cFishKit::Angler()->m_vPos.z, 0.0f);
}

TEST_F(FishKit, ASwimmingCommandMovesTheFishForwardUntilReplaced)
{
    test::tKitFish& fish = Fish();
    Command(fish, FISH_BODYCMD_WALK);
    // The tick that sends the command moves nothing. The fish starts at z = 10, and the two ticks
    // after this one cover 0.5 each, ending at 11.
    m_Kit.Tick(0.5f); // the command goes out
    m_Kit.Tick(0.5f);
    m_Kit.Tick(0.5f);
    EXPECT_NEAR(fish.m_Fish.m_vPos.z, 11.0f, 1e-5f) << "1 unit a second along +z";
    fish.Body()->Part()->m_byFishFlags |= cFishPart::FLAG_SKIP_MOVE;
    m_Kit.Tick(0.5f);
    EXPECT_NEAR(fish.m_Fish.m_vPos.z, 11.0f, 1e-5f) << "the part skips its move";
    m_Kit.Tick(0.5f);
    EXPECT_NEAR(fish.m_Fish.m_vPos.z, 11.5f, 1e-5f) << "for one tick only";
    Command(fish, FISH_BODYCMD_IDLE);
    // The idle command also takes one tick to go out, and during it the fish still swims from 11.5
    // to 12. Only the tick after that stands still.
    m_Kit.Tick(0.5f);
    m_Kit.Tick(0.5f);
    EXPECT_NEAR(fish.m_Fish.m_vPos.z, 12.0f, 1e-5f) << "idle: still";
}

TEST_F(FishKit, TheBodyCallsBackAsTheMachineWould)
{
    test::tKitFish& fish = Fish();
    cAiBrainMod* brain = fish.Brain();
    // An attack runs beside the watched task: the bite asks it to set the hook.
    auto* attack = static_cast<cAiTaskMod_Attack*>(brain->GetTask(TASK_ATTACK));
    // The attack starts out idle, so it is taken from that list before joining the active one and
    // does not sit in both.
    for (int i = 0; i < brain->m_IdleTasks.GetCount(); ++i)
        if (*brain->m_IdleTasks.GetAt(i) == attack)
            brain->m_IdleTasks.Remove(i);
    brain->m_ActiveTasks.Add(attack);
    Command(fish, FISH_BODYCMD_BITE);
    m_Kit.Tick(0.1f);
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_SHOULDEND);
    brain->RemoveTask(attack);

    Command(fish, FISH_BODYCMD_SETHOOK);
    m_Kit.Tick(0.1f);
    // The sending tick does not count towards the animation's time. These four ticks reach 0.4 s,
    // and the fifth, at 0.5 s, ends it.
    for (int i = 0; i < 4; ++i)
        m_Kit.Tick(0.1f);
    EXPECT_TRUE(m_pTask->m_EndedAnims.empty());
    m_Kit.Tick(0.1f);
    EXPECT_EQ(m_pTask->m_EndedAnims, std::vector<std::string>{ "turn" }) << "after 0.5 s";

    // A jump that only listens runs beside the watched task.
    auto* jump = new cHeldJump;
    jump->m_pBrain = brain;
    brain->m_AllTasks.Add(jump);
    brain->m_ActiveTasks.Add(jump);
    Command(fish, FISH_BODYCMD_JUMPFAR);
    // This tick sends the command and already reports the take-off. The next brings the jump to
    // 0.4 s and the third to 0.8 s, when it lands.
    m_Kit.Tick(0.4f);
    EXPECT_EQ(jump->m_nJumpFlags, cAiTaskMod_Jump::JUMP_AIRBORNE);
    m_Kit.Tick(0.4f);
    EXPECT_EQ(jump->m_nJumpFlags, cAiTaskMod_Jump::JUMP_AIRBORNE);
    m_Kit.Tick(0.4f);
    EXPECT_EQ(jump->m_nJumpFlags, cAiTaskMod_Jump::JUMP_AIRBORNE | cAiTaskMod_Jump::JUMP_LANDED) << "after 0.8 s";
    brain->RemoveTask(jump);

    Command(fish, FISH_BODYCMD_LAYOUT);
    m_Kit.Tick(0.1f);
    // The layout has no duration to wait for: its end arrives in the same tick that sends the
    // command.
    EXPECT_EQ(m_pTask->m_EndedAnims.back(), "layout");
    EXPECT_GE(fish.Body()->Part()->GetAnimStatus(), 1.0f) << "played through at once";

    Command(fish, FISH_BODYCMD_CATCH);
    m_Kit.Tick(0.5f);
    m_Kit.Tick(0.4f);
    EXPECT_EQ(m_pTask->m_nEnds, 0);
    // After the sending tick, 0.4 s and 0.6 s add up to the full second. A catch ends the whole
    // task and not just its animation.
    m_Kit.Tick(0.6f);
    EXPECT_EQ(m_pTask->m_nEnds, 1) << "after 1 s";
}

} // namespace

namespace {

TEST_F(FishKit, AWallStopsRaysAndSightLinesAndCanBeTakenAway)
{
    const tVect3 from(0.0f, -2.0f, 0.0f), to(20.0f, -2.0f, 0.0f), near(5.0f, -2.0f, 0.0f);
    EXPECT_EQ(g_pLevel, m_Kit.Level());
    tRayHit hit{};
    // The two queries answer in opposite senses: 1 here means the line is clear, while 1 from
    // RayHit means something was struck.
    EXPECT_EQ(g_pLevel->Point2PointBsp(from, to), 1);
    EXPECT_EQ(g_pLevel->RayHit(from, tVect3(1.0f, 0.0f, 0.0f), 20.0f, &hit, RAYMASK_SURFACE), 0);

    // The wall stands at x = 10, between the near point at 5 and the far one at 20, so one line
    // stays clear and the other is cut.
    m_Kit.SetWall(10.0f);
    EXPECT_EQ(g_pLevel->Point2PointBsp(from, to), 0);
    EXPECT_EQ(g_pLevel->Point2PointBsp(from, near), 1);
    ASSERT_EQ(g_pLevel->RayHit(from, tVect3(1.0f, 0.0f, 0.0f), 20.0f, &hit, RAYMASK_SURFACE), 1);
    EXPECT_NEAR(hit.m_vPoint.x, 10.0f, 1e-3f);
    EXPECT_EQ(g_pLevel->RayHit(from, tVect3(1.0f, 0.0f, 0.0f), 5.0f, &hit, RAYMASK_SURFACE), 0) << "short of it";
    float ground = 0.0f;
    // The wall must add to the level without replacing its terrain, since fish still ask for the
    // ground height.
    EXPECT_TRUE(g_pLevel->GetLightTerrain()->GetHeight(&ground, 0.0f, 0.0f)) << "the bottom stays";

    m_Kit.RemoveWall();
    EXPECT_EQ(g_pLevel->Point2PointBsp(from, to), 1);
}

} // namespace
