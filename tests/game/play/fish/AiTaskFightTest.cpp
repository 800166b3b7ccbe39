// The hooked fish's tasks on the kit's lake: the run family and the rest of the
// fight, the set-hook window with its turns, and the landing.

#include "game/play/fish/tasks/AiTasks.h"

#include <cmath>
#include <gtest/gtest.h>

#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "support/VectorExpect.h"
#include "support/fishkit/HookedFish.h"

namespace {

using test::Unit;

// Fixture for one fight task at a time on a hooked fish. A test starts a task, then either calls
// its Update by hand or ticks the kit, and reads the result off the brain's command word, the
// active tasks and the fish itself. With hand-made updates the brain does not tick, so the fish
// stays where the test put it.
class FightTasks : public test::cHookedFishTest
{
protected:
    // The task of that type started alone in the brain with a spread of 0 and, for the run
    // family, the direction; begun.
    template <class Task>
    Task* Start(int type, const tVect3& dir = tVect3(0.0f, 0.0f, 1.0f))
    {
        // Whatever the hooking left running is stopped first, so the active list and the command
        // word tell of this task alone.
        Brain()->StopAllTasks();
        auto* task = static_cast<Task*>(Brain()->StartTask(type));
        // Both parameters go in before Begin, which turns the spread into the run's timer. The
        // results are dropped because the helper also starts tasks outside the run family.
        task->SetTaskParam(AITASKPARAM_TIME, tAiTaskParam::Seconds(0.0f));
        task->SetTaskParam(AITASKPARAM_RUNDIR, tAiTaskParam::Vector(dir));
        task->Begin();
        return task;
    }
    // The fish's heading, with the model turned to it as the fish's update would.
    void Face(float yaw)
    {
        // SetAngle stores the heading in the fish and the model is then turned from that stored
        // value, so the order matters.
        const tVect3 angles(0.0f, yaw, 0.0f);
        Fish().SetAngle(&angles);
        m_pFish->Body()->SetRotAngles(&Fish().m_vAngles);
    }
    tVect3 Forward() const
    {
        tVect3 forward;
        FishForward(&Fish(), &forward);
        return forward;
    }
    uint32_t TakeCommand()
    {
        // Tasks add bits to the word, so reading also clears it. The next call then shows only
        // what was asked since this one.
        const uint32_t word = Brain()->m_nBodyCmd;
        Brain()->m_nBodyCmd = 0;
        return word;
    }
    cFishPart* Part() const { return m_pFish->Body()->Part(); }
};

TEST_F(FightTasks, ARunWithoutSpreadLastsTwoSecondsAndTiresTheFish)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    Rod()->m_fLineTension = 1.0f;
    Rod()->m_fBreakingWeight = 1.0f;
    // Empties the list of tasks already told to the angler, so the next call returns the run
    // alone.
    TakeTasks();
    auto* run = Start<cAiTaskMod_Run>(TASK_RUN);
    EXPECT_NE(TakeCommand() & FISH_BODYCMD_RUN, 0u);
    EXPECT_EQ(TakeTasks(), std::vector<int32_t>{ TASK_RUN }) << "the angler hears of it";
    // The brain is not ticked here, so its last step is set by hand to the same 0.25 that each
    // Update gets.
    brain->m_fLastDt = 0.25f;
    // Eight steps of 0.25 s bring the 2 s timer to exactly 0, which still counts as running; only
    // the ninth takes it below. The energy lost is 2 x 0.01, from 1 to 0.98.
    for (int i = 0; i < 8; ++i) {
        run->Update(0.25f);
        ASSERT_TRUE(run->IsRunning()) << "update " << i + 1;
    }
    EXPECT_NEAR(Fish().m_fEnergy, 0.98f, 1e-5f) << "0.01 a second";
    run->Update(0.25f);
    EXPECT_FALSE(run->IsRunning()) << "the timer went below 0";
    EXPECT_EQ(brain->GetTask(TASK_RUN, brain->m_ActiveTasks), nullptr) << "reported";

    // The charge is a run with its own animation; an aborted run ends.
    auto* charge = Start<cAiTaskMod_Charge>(TASK_CHARGE);
    const uint32_t word = TakeCommand();
    // Both bits are masked and only one is expected: the charge's command replaces the run's and
    // does not join it.
    EXPECT_EQ(word & (FISH_BODYCMD_RUN | FISH_BODYCMD_CHARGE), FISH_BODYCMD_CHARGE);
    EXPECT_EQ(TakeTasks(), std::vector<int32_t>{ TASK_CHARGE });
    // Aborting only marks the task. The end comes with the next Update, long before the timer
    // would run out.
    charge->SetAborted();
    charge->Update(0.1f);
    EXPECT_FALSE(charge->IsRunning());
}

TEST_F(FightTasks, ARunRisingAtTheSurfaceEndsAndNearItIsFlattened)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    const tVect3 rising = Unit(tVect3(0.0f, 0.5f, 0.5f));
    // A depth of 0.2 is too shallow for a direction that still points up, so the run ends instead
    // of being flattened.
    Fish().m_vPos.y = -0.2f;
    auto* run = Start<cAiTaskMod_Run>(TASK_RUN, rising);
    run->Update(0.1f);
    EXPECT_FALSE(run->IsRunning()) << "0.2 under, rising";
    EXPECT_NE(brain->m_nFlags & AIFLAG_FLIP_ANGLE, 0u) << "the next movement mirrors its angle";

    // At 0.8 the same direction is corrected: its height is dropped and the rest made a unit
    // again, so (0, 0.71, 0.71) becomes (0, 0, 1).
    Fish().m_vPos.y = -0.8f;
    run = Start<cAiTaskMod_Run>(TASK_RUN, rising);
    run->Update(0.1f);
    EXPECT_TRUE(run->IsRunning());
    test::ExpectNear(run->m_vRunDir, tVect3(0.0f, 0.0f, 1.0f), "flattened");

    // Behind the boat a run goes on only while it heads back to the front.
    const tVect3 refDir = Angler()->GetXZCastingRefDir();
    // Ten units behind the casting reference point and 3 below it. The reference direction points
    // to the front, so a heading of 1 swims back and goes on, while -1 swims further behind and
    // ends.
    Fish().m_vPos = VecDiff(Angler()->GetCastingRefPos(), tVect3(refDir.x * 10.0f, 3.0f, refDir.z * 10.0f));
    for (float heading : { 1.0f, -1.0f }) {
        run = Start<cAiTaskMod_Run>(TASK_RUN, VecTimes(refDir, heading));
        run->Update(0.1f);
        EXPECT_EQ(run->IsRunning(), heading > 0.0f) << heading;
    }

    // depth, direction's height, flattened, levelled at once
    const struct { float depth; float up; bool flat; bool near; } cases[] = {
        { 1.2f, 0.5f, false, false }, { 0.8f, 0.5f, true, false }, { 0.8f, 0.0f, true, false },
        { 0.4f, 0.5f, true, true },   { 0.4f, -0.5f, false, false },
    };
    // The last run has already ended, which does not matter here: both methods are called directly
    // and work from the fish's depth and the run's direction. A direction pointing down is left
    // alone even at 0.4, since it leads away from the surface.
    for (const auto& c : cases) {
        Fish().m_vPos.y = -c.depth;
        run->m_vRunDir = Unit(tVect3(0.0f, c.up, 1.0f));
        // Starts as the opposite of what is expected, so the check fails if the call leaves it
        // unwritten.
        bool near = !c.near;
        EXPECT_EQ(run->EnterRunMinDeep(near), c.flat) << c.depth << " " << c.up;
        EXPECT_EQ(near, c.near) << c.depth << " " << c.up;
        run->AdjustDirByWaterSurface();
        // The height is 0 either because it was flattened or because the row began level; the
        // other rows must keep theirs.
        EXPECT_EQ(run->m_vRunDir.y == 0.0f, c.flat || c.up == 0.0f) << c.depth << " " << c.up;
    }
}

TEST_F(FightTasks, TheLineBendsASlowRunAndAFishWithMomentumHoldsItsCourse)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    auto* run = Start<cAiTaskMod_Run>(TASK_RUN);
    // Without a pull the direction has nothing to blend with and must come out unchanged.
    brain->m_vPullForce = g_vZero;
    run->m_vRunDir = Unit(tVect3(0.6f, 0.0f, 0.8f));
    run->UpdateRunDir();
    test::ExpectNear(run->m_vRunDir, Unit(tVect3(0.6f, 0.0f, 0.8f)), "no pull");
    // A zero vector cannot be made a unit, so the run falls back to +z.
    run->m_vRunDir = g_vZero;
    run->UpdateRunDir();
    test::ExpectNear(run->m_vRunDir, g_vAxisZ, "a zero direction");

    // speed (weight 2), pull, direction after
    const struct { float speed; tVect3 pull; tVect3 after; } cases[] = {
        { 0.0f, { 0.0f, 0.0f, -1.0f }, { 0.0f, 0.0f, -1.0f } },   // exactly against: the pull's
        { 0.0f, { 3.0f, 0.0f, 0.0f }, Unit({ 3.0f, 0.0f, 1.0f }) },
        { 1.0f, { 3.0f, 0.0f, 0.0f }, Unit({ 3.0f, 0.0f, 201.0f }) },
    };
    // The new direction is the old one times a weight, plus the pull, made a unit again. At rest
    // the weight is 1, so a pull of 3 to the side bends +z by about 72 degrees; at speed 1 it is
    // 201 and the same pull bends it by less than 1. In the first row the sum is zero, so the
    // pull's own direction is taken.
    for (const auto& c : cases) {
        Fish().m_fSpeed = c.speed;
        brain->m_vPullForce = c.pull;
        run->m_vRunDir = g_vAxisZ;
        run->UpdateRunDir();
        test::ExpectNear(run->m_vRunDir, c.after, "pulled");
    }
}

TEST_F(FightTasks, AJumpLevelsOutTurnsLeapsAndEndsOnceBackInTheWater)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -0.3f, 20.0f));
    // The jump goes along +z, which is yaw 0, so a yaw of 90 leaves the fish a quarter turn off
    // and unable to leap yet.
    Face(90.0f);
    auto* jump = Start<cAiTaskMod_Jump>(TASK_JUMP, Unit(tVect3(0.0f, 0.34f, 0.94f)));
    EXPECT_EQ(TakeCommand() & (FISH_BODYCMD_RUN | FISH_BODYCMD_PREJUMP), FISH_BODYCMD_PREJUMP);
    EXPECT_EQ(TakeTasks(), std::vector<int32_t>{ TASK_JUMP });
    jump->Update(0.1f);
    EXPECT_EQ(jump->m_nJumpFlags, cAiTaskMod_Jump::JUMP_AT_SURFACE) << "levelled at its first update";
    test::ExpectNear(jump->m_vRunDir, g_vAxisZ, "level");
    // Kept to show that the updates at the surface, turning and asking alike, take nothing off the
    // timer.
    const float timer = jump->m_fTime;

    // Turned away, it only turns; aligned, it asks for a leap in every update.
    jump->Update(0.1f);
    EXPECT_EQ(TakeCommand() & (FISH_BODYCMD_JUMP | FISH_BODYCMD_JUMPFAR), 0u);
    Face(0.0f);
    const struct { float r; uint32_t command; } draws[] = { { 0.2f, FISH_BODYCMD_JUMPFAR }, { 0.8f, FISH_BODYCMD_JUMP } };
    for (const auto& d : draws) {
        // Each aligned update draws anew between the far leap and the plain one, so the draw is
        // set again before every Update.
        test::NextRandomIs(test::DrawOf(d.r));
        jump->Update(0.1f);
        EXPECT_EQ(TakeCommand() & (FISH_BODYCMD_JUMP | FISH_BODYCMD_JUMPFAR), d.command) << d.r;
    }
    EXPECT_NE(Part()->m_byFishFlags & cFishPart::FLAG_NO_PHYS_DRIVE, 0) << "the body is left to the leap";
    EXPECT_EQ(jump->m_fTime, timer) << "no timer at the surface";
    // Called by hand in place of the body. The jump ends only after it has been airborne and come
    // back, so true must come before false; until then it would go on asking.
    brain->BeginJump(true);
    jump->Update(0.1f);
    EXPECT_EQ(TakeCommand(), 0u) << "airborne: nothing more is asked";
    brain->BeginJump(false);
    jump->Update(0.1f);
    EXPECT_FALSE(jump->IsRunning());
    EXPECT_EQ(jump->m_nJumpFlags, 0);
    EXPECT_EQ(Part()->m_byFishFlags & cFishPart::FLAG_NO_PHYS_DRIVE, 0);
    EXPECT_EQ(brain->GetTask(TASK_JUMP, brain->m_ActiveTasks), nullptr) << "reported";
}

TEST_F(FightTasks, ATiredFishFacesTheCastWhileItRecoversThenGetsUp)
{
    cAiBrainMod* brain = Hook(tVect3(10.0f, -2.0f, 0.0f));
    brain->m_nLureId = -1;   // without an angler it faces the origin
    Fish().m_fEnergy = 0.5f;
    auto* lay = Start<cAiTaskMod_LayTired>(TASK_LAYTIRED);
    EXPECT_NE(TakeCommand() & FISH_BODYCMD_LAY, 0u);
    // Drops the words sent so far, so the list holds only those of the ticks below.
    m_pFish->Body()->m_Words.clear();
    // Fifteen ticks make 1.5 s: 0.5 + 1.5 x 0.02 = 0.53.
    for (int i = 0; i < 15; ++i)
        m_Kit.Tick(0.1f);
    EXPECT_GT(VecDot(Forward(), g_vAxisNegX), 0.9f) << "turned to the origin";
    EXPECT_NEAR(Fish().m_fEnergy, 0.53f, 1e-4f) << "0.02 a second";
    // The loop stops at the first change of state and not after a fixed count, since 0.1 is not
    // exact in binary and the 2 s may take one tick more.
    for (int i = 0; i < 6 && !lay->m_nLayState; ++i)
        m_Kit.Tick(0.1f);
    ASSERT_EQ(lay->m_nLayState, cAiTaskMod_LayTired::GETTING_UP) << "after 2 s";
    // Guards the index below: with fewer than two words, size() - 2 would wrap round. The get-up
    // command is looked for in the last word but one.
    ASSERT_GE(m_pFish->Body()->m_Words.size(), 2u);
    EXPECT_NE(m_pFish->Body()->m_Words[m_pFish->Body()->m_Words.size() - 2] & FISH_BODYCMD_LAYOUT, 0u);
    EXPECT_TRUE(lay->IsRunning());
    m_Kit.Tick(0.1f);
    EXPECT_FALSE(lay->IsRunning()) << "the get-up played through";
    EXPECT_EQ(lay->m_nLayState, 0);
}

TEST_F(FightTasks, TheWindowComesFromTheSpeciesAndTheLureAndIsHalvedForATrophy)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    auto* hook = Start<cAiTaskMod_SetHook>(TASK_SETHOOK);
    EXPECT_EQ(hook->CalculateSetHookTime(), 3.0f) << "no parameters";
    EXPECT_EQ(Angler()->m_fHookLength, 3.0f) << "the angler's window";
    // With a size factor of 0.5 the window is 2 - 1 x (1 - 0.5) = 1.5 s, and a trophy has half of
    // that.
    g_pAiManager->SetFishParam_BiteTime(test::cFishKit::LBASS, 2.0f, 1.0f, 0.0f);
    g_pAiManager->m_Lures.GetAt(0)->m_fLength = 0.2f + 0.2f * 2.0f / 3.0f;   // size factor 0.5
    EXPECT_NEAR(hook->CalculateSetHookTime(), 1.5f, 1e-4f);
    Fish().m_wFishFlags |= cObjBaseFish::FISH_TROPHY;
    EXPECT_NEAR(hook->CalculateSetHookTime(), 0.75f, 1e-4f);
    // Cleared so the windows below are not halved.
    Fish().m_wFishFlags = 0;

    // A window that closed before it opened rates any strike the worst, never better.
    g_pAiManager->m_Lures.GetAt(0)->m_fLength = 1.0f;   // size factor 0
    // With a size factor of 0 the two windows come to 0 and -0.5 s. Neither can serve to scale the
    // time left, so the quality must be 1, the worst.
    for (float biteTime : { 1.0f, 0.5f }) {
        g_pAiManager->SetFishParam_BiteTime(test::cFishKit::LBASS, biteTime, 1.0f, 0.0f);
        hook->m_fTime = 0.0f;
        const float q = hook->SetHook();
        EXPECT_EQ(q, 1.0f) << biteTime;
    }
    // Without species parameters the window is 3 s again, as the table below needs.
    g_pAiManager->RemoveFishParams();

    // time left of 3 s, quality
    const struct { float left; float quality; } strikes[] = { { 1.5f, 0.0f }, { 3.0f, 1.0f }, { 0.0f, 1.0f }, { 0.75f, 0.5f } };
    // Quality is the distance from the middle of the window over half its length, so 0 is best:
    // with 0.75 s left, |0.75 - 1.5| / 1.5 = 0.5.
    for (const auto& s : strikes) {
        hook->m_bHookSet = 0;
        hook->m_fTime = s.left;
        EXPECT_EQ(hook->SetHook(), s.quality) << s.left;
        EXPECT_EQ(hook->m_bHookSet, 1);
        // A strike puts the timer below 0, so the next Update ends the task even with a step of 0.
        EXPECT_EQ(hook->m_fTime, -1.0f);
    }
    // Both states are set to the set-hook, so the fight found afterwards can only come from the
    // task's end.
    brain->m_nState = AISTATE_SETHOOK;
    brain->m_nNextState = AISTATE_SETHOOK;
    hook->Update(0.0f);
    EXPECT_FALSE(hook->IsRunning()) << "struck: ends at its next update";
    EXPECT_EQ(brain->m_nNextState, AISTATE_FIGHT);
}

TEST_F(FightTasks, TheFishTurnsWithTheLureThenSwimsAShortWayAhead)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    // Begin takes the variant from one draw as draw % 4 + 1, so 6 wraps round to 3.
    for (int draw : { 0, 1, 2, 3, 6 }) {
        test::NextRandomIs(draw);
        auto* hook = Start<cAiTaskMod_SetHook>(TASK_SETHOOK);
        EXPECT_EQ(hook->m_nHookMove, draw % 4 + 1);
        EXPECT_EQ(brain->m_nScriptParam, uint32_t(hook->m_nHookMove));
        EXPECT_NE(TakeCommand() & FISH_BODYCMD_SETHOOK, 0u);
    }
    auto* hook = static_cast<cAiTaskMod_SetHook*>(Active());
    // variant, heading after half a second from 10 degrees
    const struct { uint8_t move; float heading; } turns[] = { { 1, -12.5f }, { 2, 32.5f }, { 3, -80.0f }, { 4, 100.0f } };
    // Variants 1 and 2 turn at 45 degrees a second, 3 and 4 at 180; odd ones turn left. Over 0.5 s
    // from 10 degrees, variant 3 gives 10 - 90 = -80.
    for (const auto& t : turns) {
        Face(10.0f);
        hook->m_nHookMove = t.move;
        // Refilled for each row so the window cannot run out during the half second.
        hook->m_fTime = 2.0f;
        hook->Update(0.5f);
        EXPECT_FLOAT_EQ(Fish().m_vAngles.y, t.heading) << int(t.move);
    }

    Face(0.0f);
    hook->m_nHookMove = 2;
    hook->EndAnim("swimEnd");
    EXPECT_EQ(hook->m_nHookMove, 2) << "not a turn";
    TakeCommand();
    // Only the end of a turn's animation moves the task on to the short swim. Its target is set at
    // that moment from the fish's place and heading: from z 20 at yaw 0 to z 25.
    hook->EndAnim("SetHookTURN");
    EXPECT_EQ(hook->m_nHookMove, cAiTaskMod_SetHook::HOOK_RUN);
    EXPECT_EQ(brain->m_nScriptParam, uint32_t(cAiTaskMod_SetHook::HOOK_RUN));
    EXPECT_NE(TakeCommand() & FISH_BODYCMD_SETHOOK, 0u);
    test::ExpectNear(hook->m_vRunTarget, tVect3(0.0f, -3.0f, 25.0f), "5 ahead in open water");

    // Far from the target nothing is asked; near it the set-hook is asked again in every update.
    hook->m_fTime = 2.0f;
    hook->Update(0.1f);
    EXPECT_EQ(TakeCommand(), 0u);
    // Only 0.1 short of the target, against 5 in the update before.
    Fish().m_vPos = VecDiff(hook->m_vRunTarget, tVect3(0.0f, 0.0f, 0.1f));
    for (int i = 0; i < 2; ++i) {
        hook->Update(0.1f);
        EXPECT_NE(TakeCommand() & FISH_BODYCMD_SETHOOK, 0u) << i;
    }

    // Scraping the bottom, the fish is lifted off it.
    Fish().m_vPos.y = test::cFishKit::BOTTOM + 0.1f;
    hook->Update(0.1f);
    EXPECT_FLOAT_EQ(Fish().m_vPos.y, test::cFishKit::BOTTOM + 0.25f);
}

TEST_F(FightTasks, TheLandingLetsTheFishOutOfTheWaterUntilTheBodyEndsIt)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    auto* landing = Start<cAITaskMod_Catch>(TASK_CATCH);
    EXPECT_NE(TakeCommand() & FISH_BODYCMD_CATCH, 0u);
    EXPECT_NE(Part()->m_byFishFlags & cFishPart::FLAG_MAY_SURFACE, 0);
    landing->Update(5.0f);
    EXPECT_TRUE(landing->IsRunning()) << "only the body ends it";
    // Cleared so that a completed flag found below could only come from this end.
    brain->m_nFlags = 0;
    const int8_t next = brain->m_nNextState;
    brain->EndCurrentTask();
    EXPECT_FALSE(landing->IsRunning());
    EXPECT_EQ(Part()->m_byFishFlags & cFishPart::FLAG_MAY_SURFACE, 0);
    EXPECT_EQ(brain->m_nFlags & AIFLAG_TASK_COMPLETED, 0u) << "no report";
    EXPECT_EQ(brain->m_nNextState, next);
}

} // namespace
