// The free fish's tasks on the kit's lake: go-to, hide and turn; eat, rest and the
// dive jump; and their debug drawing.

#include "game/play/fish/tasks/AiTasks.h"

#include <gtest/gtest.h>

#include "game/play/fish/FishFxManager.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "support/DrawnLines.h"
#include "support/RandomDraws.h"
#include "support/VectorExpect.h"
#include "support/fishkit/FishKit.h"

namespace {

// Fixture for a free fish in open water. Start only makes a task active, so a test can set its
// parameters or fields before calling Begin itself.
class FishMoves : public ::testing::Test
{
protected:
    // The fish has entered its routine; the routine's own task makes way for the test's.
    FishMoves() : m_Fish(m_Kit.AddFish(test::cFishKit::LBASS, tVect3(0.0f, -2.0f, 10.0f)))
    {
        m_Kit.Tick(0.0f);
        Brain()->StopAllTasks();
        // The routine's own task has already asked the body for something; without this its bits
        // would mix with those of the task under test.
        Brain()->m_nBodyCmd = 0;
    }

    cAiBrainMod* Brain() const { return m_Fish.Brain(); }
    template <class Task>
    Task* Start(int type)
    {
        return static_cast<Task*>(Brain()->StartTask(type));
    }
    // A task leaves the active list when it reports its end to the brain, so this tells an end
    // that was reported from one that was not.
    bool Active(int type) const { return Brain()->GetTask(type, Brain()->m_ActiveTasks) != nullptr; }

    // Declared before the reference because the constructor takes the fish from the kit.
    test::cFishKit m_Kit;
    test::tKitFish& m_Fish;
};

TEST_F(FishMoves, AGoToWithoutARouteEndsAsItBegins)
{
    // The repulsor is centred right over the target, so no route can lead there.
    g_pAiManager->m_Repulsors.Insert({ tVect3(0.0f, 0.0f, 30.0f), 5.0f, 20.0f });
    auto* walk = Start<cAiTaskMod_GoTo>(TASK_GOTO);
    walk->SetTaskParam(AITASKPARAM_GOTOPOINT, tAiTaskParam::Vector(tVect3(0.0f, -2.0f, 30.0f)));
    walk->Begin();
    EXPECT_TRUE(walk->IsFinished());
    EXPECT_FALSE(Active(TASK_GOTO)) << "reported to the brain at once";
    EXPECT_EQ(walk->m_nRouteIdx, -1);
    // Even a go-to that found no way counts as completed, so the brain can move on to its next
    // task.
    EXPECT_EQ(Brain()->m_nFlags & AIFLAG_TASK_COMPLETED, AIFLAG_TASK_COMPLETED);
}

TEST_F(FishMoves, AGoToPassesItsRoutePointsAndEndsAfterTheLast)
{
    auto* walk = Start<cAiTaskMod_GoTo>(TASK_GOTO);
    walk->SetTaskParam(AITASKPARAM_GOTOPOINT, tAiTaskParam::Vector(tVect3(5.0f, -2.0f, 10.0f)));
    walk->Begin();
    ASSERT_EQ(walk->m_nRouteCount, 1);
    EXPECT_EQ(Brain()->m_nBodyCmd & FISH_BODYCMD_WALK, FISH_BODYCMD_WALK);
    EXPECT_EQ(Brain()->m_nWalkType, FISH_BEGIN_WALK) << "a looped swim has no length to be too short for";
    EXPECT_TRUE(walk->m_bCanUpdateWalk);

    // The segment runs along x from 0 to 5. A point counts as reached once the fish has passed it
    // along the segment, however far aside: x 7 is past it although z is 4 off, x 2 is not.
    walk->m_vSegStart = tVect3(0.0f, -2.0f, 10.0f);
    m_Fish.m_Fish.m_vPos = tVect3(2.0f, -2.0f, 10.0f);
    EXPECT_FALSE(walk->ReachedTmpTarget2()) << "short of it";
    m_Fish.m_Fish.m_vPos = tVect3(7.0f, -2.0f, 14.0f);
    EXPECT_TRUE(walk->ReachedTmpTarget2()) << "passed 4 units aside";
    // Back to the start, so the ticks below swim the whole way.
    m_Fish.m_Fish.m_vPos = tVect3(0.0f, -2.0f, 10.0f);
    EXPECT_FALSE(walk->ReachedTmpTarget2()) << "where it set out";

    // Capped at 10 s, so a fish that never arrives fails the test and does not hang it.
    for (int tick = 0; tick < 100 && Active(TASK_GOTO); ++tick)
        m_Kit.Tick(0.1f);
    EXPECT_FALSE(Active(TASK_GOTO));
    EXPECT_NEAR(m_Fish.m_Fish.m_vPos.x, 5.0f, 0.5f) << "swum there";
    EXPECT_FALSE(walk->m_bCanUpdateWalk) << "ended";
}

TEST_F(FishMoves, TheWalkTypeFollowsTheDistanceLeftUnlessFrozen)
{
    auto* walk = Start<cAiTaskMod_GoTo>(TASK_GOTO);
    // Set by hand because Begin, which would measure it and plan a route, is not called here.
    walk->m_fFinishDist = 2.0f;
    walk->m_bCanUpdateWalk = 1;
    const struct { float dist; int walk; } cases[] = {
        { 5.0f, FISH_END_WALK }, { 7.0f, FISH_BEGIN_WALK }, { 10.0f, FISH_WALK_FAST }, { 4.0f, FISH_END_WALK } };
    for (const auto& c : cases) {
        walk->m_vTarget = VecSum(m_Fish.m_Fish.m_vPos, tVect3(0.0f, 0.0f, c.dist));
        Brain()->m_nBodyCmd = 0;
        // The command goes out only when the walk type changes, so the type from before the update
        // decides what is expected.
        const int8_t before = Brain()->m_nWalkType;
        walk->UpdateWalkType();
        EXPECT_EQ(Brain()->m_nWalkType, c.walk) << c.dist;
        EXPECT_EQ((Brain()->m_nBodyCmd & FISH_BODYCMD_WALK) != 0, before != c.walk) << "sent on a change, " << c.dist;
    }
    // A distance of 20 would call for the fast walk, as 10 did above. With updates barred the type
    // stays at the last row's.
    Brain()->SetCanUpdateWalk(false);
    walk->m_vTarget = VecSum(m_Fish.m_Fish.m_vPos, tVect3(0.0f, 0.0f, 20.0f));
    walk->UpdateWalkType();
    EXPECT_EQ(Brain()->m_nWalkType, FISH_END_WALK) << "frozen";
}

TEST_F(FishMoves, AHideFollowsItsWayPointsAndDropsThemWithin1Point5)
{
    // The fish starts inside this repulsor's radius of 5, so the hide first leads it out to the
    // edge and then to its point: two way points.
    g_pAiManager->m_Repulsors.Insert({ tVect3(0.0f, 0.0f, 0.0f), 5.0f, 20.0f });
    m_Fish.m_Fish.m_vPos = tVect3(0.0f, -2.0f, 2.0f);
    auto* hide = Start<cAiTaskMod_Hide>(TASK_HIDE);
    EXPECT_TRUE(hide->SetTaskParam(AITASKPARAM_HIDEPOINT, tAiTaskParam::Vector(tVect3(0.0f, -2.0f, 40.0f))));
    ASSERT_EQ(hide->m_nWayPointCount, 2);
    hide->Begin();
    EXPECT_EQ(Brain()->m_nBodyCmd & FISH_BODYCMD_HIDE, FISH_BODYCMD_HIDE);
    // Only sqrt(1 + 1), about 1.41, from the first way point and so just within 1.5.
    m_Fish.m_Fish.m_vPos = tVect3(0.0f, -1.0f, 4.0f);
    hide->Update(0.1f);
    ASSERT_EQ(hide->m_nWayPointCount, 1) << "within 1.5 of (0, 0, 5)";
    test::ExpectNear(hide->m_vWayPoints[0], tVect3(0.0f, -2.0f, 40.0f), "the next moves up", 0.0f);
    EXPECT_TRUE(Active(TASK_HIDE));
    // One unit short of the last way point is near enough, and with none left the task ends.
    m_Fish.m_Fish.m_vPos = tVect3(0.0f, -2.0f, 39.0f);
    hide->Update(0.1f);
    EXPECT_FALSE(Active(TASK_HIDE)) << "the last one reached";

    auto* empty = Start<cAiTaskMod_Hide>(TASK_HIDE);
    // Emptied by hand, to show that an update does not read a first way point that is not there.
    empty->m_nWayPointCount = 0;
    empty->Begin();
    empty->Update(0.1f);
    EXPECT_FALSE(Active(TASK_HIDE)) << "no way point: it ends at once";
}

TEST_F(FishMoves, ATurnOf90LeftTurnsAt180DegreesASecondForHalfASecond)
{
    auto* turn = Start<cAiTaskMod_Turn>(TASK_TURN);
    // Only the low byte names the kind: 0x103 gives 3, the turn of 90 to the left.
    EXPECT_TRUE(turn->SetTaskParam(AITASKPARAM_TURNKIND, tAiTaskParam::Word(0x103)));
    turn->Begin();
    EXPECT_EQ(Brain()->m_nBodyCmd, uint32_t(FISH_BODYCMD_TLEFT90));
    EXPECT_EQ(turn->m_fTime, 0.5f);
    m_Fish.m_Fish.m_vAngles.y = 30.0f;
    // Four steps of 0.125 s use up the 0.5 s exactly, each turning 180 x 0.125 = 22.5 degrees,
    // from 30 down to -60.
    for (int update = 1; update <= 4; ++update) {
        turn->Update(0.125f);
        EXPECT_FLOAT_EQ(m_Fish.m_Fish.m_vAngles.y, 30.0f - 22.5f * float(update)) << update;
    }
    EXPECT_TRUE(Active(TASK_TURN)) << "at 0 the timer is not below it";
    // The timer is checked before the turn is made, so the step that takes it below 0 adds no
    // angle and the turn stays at exactly 90.
    turn->Update(0.125f);
    EXPECT_FLOAT_EQ(m_Fish.m_Fish.m_vAngles.y, -60.0f) << "the last update does not turn";
    EXPECT_FALSE(Active(TASK_TURN));

    const struct { uint8_t kind; uint32_t command; float time; float rate; } kinds[] = {
        { 1, FISH_BODYCMD_TLEFT45, 1.0f, -45.0f }, { 2, FISH_BODYCMD_TRIGHT45, 1.0f, 45.0f },
        { 4, FISH_BODYCMD_TRIGHT90, 0.5f, 180.0f } };
    // Time times rate gives the angle: 1 s at 45 or 0.5 s at 180. Left turns have a negative rate.
    for (const auto& c : kinds) {
        Brain()->m_nBodyCmd = 0;
        turn = Start<cAiTaskMod_Turn>(TASK_TURN);
        turn->SetTaskParam(AITASKPARAM_TURNKIND, tAiTaskParam::Word(c.kind));
        turn->Begin();
        EXPECT_EQ(Brain()->m_nBodyCmd, c.command) << int(c.kind);
        EXPECT_EQ(turn->m_fTime, c.time);
        EXPECT_EQ(turn->GetTurnSpeed(), c.rate);
    }
    Brain()->m_nBodyCmd = 0;
    turn = Start<cAiTaskMod_Turn>(TASK_TURN);
    // Kind 0 has no command and no time, so the body is asked for nothing.
    turn->SetTaskParam(AITASKPARAM_TURNKIND, tAiTaskParam::Word(0));
    turn->Begin();
    turn->Update(0.125f);
    EXPECT_FALSE(Active(TASK_TURN)) << "kind 0 ends at its first update";
    EXPECT_EQ(Brain()->m_nBodyCmd, 0u);
}

TEST_F(FishMoves, EatingAndRestingLastTheirDrawnTimes)
{
    const struct { int type; int draw; float time; uint32_t command; } cases[] = {
        { TASK_EAT, 0, 5.0f, FISH_BODYCMD_IDLE }, { TASK_EAT, 32767, 10.0f, FISH_BODYCMD_IDLE },
        { TASK_REST, 0, 40.0f, FISH_BODYCMD_IDLE | FISH_BODYCMD_REST },
        { TASK_REST, 32767, 60.0f, FISH_BODYCMD_IDLE | FISH_BODYCMD_REST } };
    for (const auto& c : cases) {
        Brain()->m_nBodyCmd = 0;
        cAiTaskMod* task = Brain()->StartTask(c.type);
        // Begin takes the draw for the time, so it is set just before. 0 and 32767 are the ends of
        // the range and give the shortest and longest times.
        test::NextRandomIs(c.draw);
        task->Begin();
        EXPECT_FLOAT_EQ(task->m_fTime, c.time) << task->GetName();
        EXPECT_EQ(Brain()->m_nBodyCmd, c.command);
    }
    cAiTaskMod* eat = Brain()->StartTask(TASK_EAT);
    test::NextRandomIs(0);
    eat->Begin();
    // 39 steps of 0.125 s make 4.875 of the 5 s; the 0.25 s step after them takes the timer below
    // 0.
    for (int i = 0; i < 39; ++i)
        eat->Update(0.125f);
    EXPECT_TRUE(Active(TASK_EAT));
    // The end of a meal draws as well, to choose whether a turn follows. 0 is in the half that
    // queues none.
    test::NextRandomIs(0);
    eat->Update(0.25f);
    EXPECT_FALSE(Active(TASK_EAT)) << "5 s are up";
}

TEST_F(FishMoves, HalfTheMealsEndWithATurnQueuedUnderTheStack)
{
    const struct { float r; int kind; } cases[] = { { 0.4999f, 0 }, { 0.6f, 1 }, { 0.9f, 3 }, { 1.0f, 4 } };
    for (const auto& c : cases) {
        Brain()->ClearTaskStack();
        // The waiting rest gives the turn something to be put under. The stack's top is the index
        // of its last entry: 0 means one entry, -1 none.
        Brain()->PushTask(TASK_REST);
        cAiTaskMod* eat = Brain()->StartTask(TASK_EAT);
        eat->Begin();
        // Set after Begin, which draws for the time, so that End gets this value.
        test::NextRandomIs(test::DrawOf(c.r));
        eat->End();
        if (!c.kind) {
            EXPECT_EQ(Brain()->m_nStackTop, 0) << "nothing queued at " << c.r;
            continue;
        }
        // Two entries now. The turn lies at the bottom, so the rest above it comes first.
        ASSERT_EQ(Brain()->m_nStackTop, 1) << c.r;
        const tAiStackEntry& base = Brain()->m_aTaskStack[0];
        EXPECT_EQ(base.m_nType, TASK_TURN) << "under the queued rest";
        ASSERT_EQ(base.m_nParamCount, 1);
        EXPECT_EQ(base.m_aParams[0].m_nId, AITASKPARAM_TURNKIND);
        EXPECT_EQ(base.m_aParams[0].m_aValue[0], uint32_t(c.kind)) << c.r;
    }
    Brain()->ClearTaskStack();
    cAiTaskMod* rest = Brain()->StartTask(TASK_REST);
    rest->Begin();
    // The greatest draw would give a meal a turn of kind 4. A rest is built on the meal's class
    // but must queue nothing.
    test::NextRandomIs(32767);
    rest->End();
    EXPECT_EQ(Brain()->m_nStackTop, -1) << "no turn after a rest";
    EXPECT_FALSE(Active(TASK_REST));
}

TEST_F(FishMoves, ADiveJumpPutsTheFishUnderTheSurfaceAndSwimsOffAfter)
{
    cFishFxManager fx;
    fx.EnterGame();
    g_pFishFxManager = &fx;
    // Depth and heading are both away from what the dive jump sets, so the checks below show that
    // it overwrites them.
    m_Fish.m_Fish.m_vPos.y = -4.0f;
    m_Fish.m_Fish.m_vAngles.y = 120.0f;
    ASSERT_EQ(Brain()->BeginTask(TASK_DJUMP), 1);
    EXPECT_FLOAT_EQ(m_Fish.m_Fish.m_vPos.y, -0.3f);
    EXPECT_EQ(m_Fish.m_Fish.m_vAngles.y, 0.0f);
    EXPECT_EQ(m_Fish.m_Fish.m_byDiveJump, 1) << "seen from above the water";
    EXPECT_EQ(Brain()->m_nBodyCmd, uint32_t(FISH_BODYCMD_DJUMP));
    EXPECT_EQ(fx.m_byJumps, 1) << "its effect";

    Brain()->PushTask(TASK_REST);
    // This task's End does not go through the brain's usual report: it stays in the active list,
    // clears the stack with its waiting rest and leaves a go-to there to swim off with.
    Brain()->GetTask(TASK_DJUMP)->End();
    EXPECT_TRUE(Active(TASK_DJUMP)) << "no report";
    EXPECT_EQ(Brain()->m_nStackTop, 0);
    EXPECT_EQ(Brain()->m_aTaskStack[0].m_nType, TASK_GOTO) << "the stack holds only the go-to";
    EXPECT_EQ(m_Fish.m_Fish.m_byDiveJump, 0);

    Brain()->BeginTask(TASK_DJUMP);
    // Makes the fish the effect manager's fighting fish, so that stopping the task has a reference
    // to drop.
    fx.AddReference(&m_Fish.m_Fish);
    Brain()->StopAllTasks();
    EXPECT_EQ(fx.m_pFightingFish, nullptr) << "stopped: the effect's reference goes";
    EXPECT_EQ(fx.m_byJumps, 0) << "with both of its jumps";
    EXPECT_EQ(m_Fish.m_Fish.m_byDiveJump, 0);
    // The manager is local to this test, so the global must not go on pointing at it.
    g_pFishFxManager = nullptr;
}

TEST_F(FishMoves, TheDebugDrawingShowsRoutesPathsAndJumps)
{
    auto* walk = Start<cAiTaskMod_GoTo>(TASK_GOTO);
    // The wall stands between the fish and its target, so the target and the last route point are
    // different places and each gets its own line.
    m_Kit.SetWall(15.0f);
    walk->SetTaskParam(AITASKPARAM_GOTOPOINT, tAiTaskParam::Vector(tVect3(30.0f, -2.0f, 30.0f)));
    walk->Begin();
    ASSERT_EQ(walk->m_nRouteCount, 1) << "the route stops at the wall's raised hit";
    const std::map<uint32_t, int> route = test::LinesByColour([walk] { walk->Draw(); });
    EXPECT_EQ(route.at(0xFFFFFF00u), 2) << "to the target and to the last route point";
    EXPECT_GT(route.at(0xFF00FF00u), 1) << "the segment and the target's sphere";
    // Taken away so that it plays no part in the drawings that follow.
    m_Kit.RemoveWall();

    auto* hide = Start<cAiTaskMod_Hide>(TASK_HIDE);
    // The way points are written straight in, without Begin: the drawing uses just these and their
    // count, one line for each.
    hide->m_vWayPoints[0] = tVect3(0.0f, -2.0f, 20.0f);
    hide->m_vWayPoints[1] = tVect3(5.0f, -2.0f, 25.0f);
    hide->m_nWayPointCount = 2;
    EXPECT_EQ(test::LinesByColour([hide] { hide->Draw(); }), (std::map<uint32_t, int>{ { 0xFF00FF00u, 2 } }));

    m_Fish.m_Fish.m_vPos = tVect3(0.0f, -2.0f, 20.0f);
    Brain()->BeginTask(TASK_DJUMP);
    cAiTaskMod* jump = Brain()->GetTask(TASK_DJUMP);
    const std::map<uint32_t, int> sphere = test::LinesByColour([jump] { jump->Draw(); });
    ASSERT_EQ(sphere.size(), 1u);
    EXPECT_GT(sphere.at(0xFFFFFFFFu), 0) << "white";
}

} // namespace

namespace {

// The go-to measures its starting and finishing swims on the body's animations 0 and 3.
TEST(FishGoTo, TheSwimsLengthsSetTheFirstWalkAndTheFinishingDistance)
{
    cAiManager ai;
    cAiManager* const previous = g_pAiManager;
    // The manager lives only as long as this test, so the earlier one is put back at the end.
    g_pAiManager = &ai;
    cObjBaseFish fish;
    test::tRiggedFish rigged(fish, { { "swimStart", 4.0f, 0 }, { "swim", 1.0f }, { "swimFast", 2.0f },
                                     { "swimFinish", 2.0f, 0 } });
    rigged.Brain()->Init();
    // A way of 3 is shorter than the starting swim's 4, so the fish walks at once; a way of 10 has
    // room for the start.
    const struct { float way; int walk; } cases[] = { { 3.0f, FISH_WALK }, { 10.0f, FISH_BEGIN_WALK } };
    for (const auto& c : cases) {
        auto* walk = static_cast<cAiTaskMod_GoTo*>(rigged.Brain()->StartTask(TASK_GOTO));
        walk->SetTaskParam(AITASKPARAM_GOTOPOINT, tAiTaskParam::Vector(tVect3(0.0f, 0.0f, c.way)));
        walk->Begin();
        EXPECT_EQ(rigged.Brain()->m_nWalkType, c.walk) << "a way of " << c.way << " against a start of 4";
        // Taken from the finishing swim's length, 2, whatever the way.
        EXPECT_EQ(walk->m_fFinishDist, 2.0f);
    }
    // The rig was made after the fish and is destroyed before it, so the fish gives up the rig's
    // brain first.
    fish.AdoptBrain(nullptr);
    g_pAiManager = previous;
}

} // namespace
