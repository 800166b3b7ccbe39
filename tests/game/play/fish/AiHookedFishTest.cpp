// The hooked fish's states on the kit's lake: the strike and the spit, the fight's
// movements and their directions from the boat, the line's pull and the fish's
// energy, the escape and the catch.

#include "game/play/fish/brain/AiBrainMod.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "support/VectorExpect.h"
#include "support/fishkit/HookedFish.h"

namespace {

using test::Unit;

// Adds shortcuts to the shared hooked-fish fixture for closing the hook window, choosing a fight
// movement and holding a spawn point.
class HookedFish : public test::cHookedFishTest
{
protected:
    // A set-hook whose window the next tick ends, struck or not.
    cAiTaskMod_SetHook* EndWindow()
    {
        auto* hook = static_cast<cAiTaskMod_SetHook*>(Brain()->GetTask(TASK_SETHOOK));
        // The time left is cut to 0.05 s, less than the tick of 0.1 s, so the window closes in
        // this tick. The set-hook task must already be active.
        hook->m_fTime = 0.05f;
        m_Kit.Tick(0.1f);
        return hook;
    }
    // The movement the fight starts after a task of that type completed.
    int NextAfter(int completed, float r)
    {
        // Fixes the next draw, then reports the completion directly to the fight. No tick runs, so
        // nothing but the choice itself affects the result.
        test::NextRandomIs(test::DrawOf(r));
        Brain()->FightMovement(Brain()->GetTask(completed), -1, false);
        return ActiveType();
    }
    // Client 0's point at the place, as the spawn manager gives it out.
    void HeldPoint(const tVect3& at)
    {
        // The point goes only into the list of spawn points, not the active ones. A count of 1
        // with client 0 in the first place marks it as held by that client.
        tSpawnPoint point{};
        point.m_vPos = at;
        point.m_nClientCount = 1;
        point.m_nClients[0] = 0;
        m_Spawn.m_SpawnPoints.Add(point);
    }
    // The server's running count for client 0. Tests compare it before and after, since only the
    // difference says whether an escape was told.
    static int LineBreaks() { return g_pGameServer->GetClientStruct(0)->m_nLineBreaks; }
};

TEST_F(HookedFish, AStrikeInTheWindowStartsAFightThatOpensWithAJump)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    Enter(AISTATE_SETHOOK);
    ASSERT_EQ(ActiveType(), TASK_SETHOOK);
    EXPECT_EQ(Angler()->m_fHookLength, 3.0f) << "no species parameters: a 3 s window";
    auto* hook = static_cast<cAiTaskMod_SetHook*>(Active());
    // 1.5 s is the middle of the 3 s window. A strike there returns 0.0, and it closes the window,
    // so a second strike gets 1.0.
    hook->m_fTime = 1.5f;
    EXPECT_EQ(brain->SetHook(), 0.0f) << "in the window's middle";
    EXPECT_EQ(hook->m_bHookSet, 1);
    EXPECT_EQ(brain->SetHook(), 1.0f) << "struck again after the window closed";
    // Drops the messages of the bite and the strike, so the counts below cover the fight alone.
    m_Heard.Clear();

    // The first tick closes the struck window and requests the fight, and the second enters it.
    m_Kit.Tick(0.1f);
    EXPECT_EQ(brain->m_nNextState, AISTATE_FIGHT);
    m_Kit.Tick(0.1f);
    ASSERT_EQ(brain->m_nState, AISTATE_FIGHT);
    EXPECT_EQ(ActiveType(), TASK_JUMP);
    EXPECT_EQ(brain->m_nCalm, 0);
    EXPECT_NE(Fish().m_pPhysObj, nullptr) << "the fight body";
    test::cGameWorld::Server().Listen();
    ASSERT_EQ(m_Heard.Of<tMsgFishFight>().size(), 1u);
    EXPECT_EQ(m_Heard.Of<tMsgFishFight>()[0].m_byValue, 1);
    // Taking the tasks also empties the record, so a later call returns only what was reported
    // since.
    EXPECT_EQ(TakeTasks(), std::vector<int32_t>{ TASK_JUMP });

    // The fight's end destroys the body and tells the client's angler.
    Enter(AISTATE_DAILYROUTINE);
    EXPECT_EQ(Fish().m_pPhysObj, nullptr);
    test::cGameWorld::Server().Listen();
    ASSERT_EQ(m_Heard.Of<tMsgFishFight>().size(), 1u);
    EXPECT_EQ(m_Heard.Of<tMsgFishFight>()[0].m_byValue, 0);
}

TEST_F(HookedFish, TheMovementIsDrawnByEnergyAndTheSpeciesWeights)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    // Both outputs start at 1 to show that they are written, with zeros, even when the species has
    // no parameters.
    float pitch = 1.0f;
    float spread = 1.0f;
    EXPECT_EQ(brain->GetNextFightMovement(pitch, spread), FIGHT_RUN) << "no parameters";
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(spread, 0.0f);
    // The rows below fit running limits of weight times energy. At energy 1 these are 0.2, 0.5 and
    // 0.9 for run, charge and jump, and a draw above them means lying tired. Energy 0.1 counts as
    // 0.25, giving 0.05, 0.125 and 0.225, so a draw of 0.1 is a charge and 0.3 is a rest. Energy 2
    // counts as 1, or a draw of 0.95 would still be a jump.
    g_pAiManager->SetFishParam_Fight(test::cFishKit::LBASS, 0.2f, 0.3f, 0.4f, 30.0f, 4.0f);
    // energy, r, movement; energy counts from 0.25 to 1
    const struct { float energy; float r; int movement; } cases[] = {
        { 1.0f, 0.1f, FIGHT_RUN },      { 1.0f, 0.45f, FIGHT_CHARGE },  { 1.0f, 0.85f, FIGHT_JUMP },
        { 1.0f, 0.95f, FIGHT_LAYTIRED }, { 2.0f, 0.95f, FIGHT_LAYTIRED }, { 0.1f, 0.1f, FIGHT_CHARGE },
        { 0.1f, 0.3f, FIGHT_LAYTIRED },
    };
    for (const auto& c : cases) {
        Fish().m_fEnergy = c.energy;
        test::NextRandomIs(test::DrawOf(c.r));
        EXPECT_EQ(brain->GetNextFightMovement(pitch, spread), c.movement) << c.energy << " " << c.r;
        EXPECT_EQ(pitch, 30.0f);
        EXPECT_EQ(spread, 4.0f);
    }
}

TEST_F(HookedFish, AfterAJumpADrawnJumpRunsAndAfterLyingTiredComesALevelCharge)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    // All the weight is on the jump, so at full energy the draw picks a jump and any other
    // movement below comes from the rule for the completed task.
    g_pAiManager->SetFishParam_Fight(test::cFishKit::LBASS, 0.0f, 0.0f, 1.0f, 30.0f, 0.0f);
    Enter(AISTATE_FIGHT);
    EXPECT_EQ(ActiveType(), TASK_JUMP) << "whatever the draw";
    TakeTasks();
    EXPECT_EQ(NextAfter(TASK_RUN, 0.5f), TASK_JUMP);
    EXPECT_EQ(NextAfter(TASK_JUMP, 0.5f), TASK_RUN) << "no two jumps in a row";
    // The draws cover both ends and the middle, since neither the charge nor its level direction
    // may depend on them. The pitch of 30 set above would show up in y otherwise.
    for (float r : { 0.0f, 0.5f, 1.0f }) {
        EXPECT_EQ(NextAfter(TASK_LAYTIRED, r), TASK_CHARGE) << r;
        EXPECT_EQ(static_cast<cAiTaskMod_Run*>(Active())->m_vRunDir.y, 0.0f) << "no random pitch";
        EXPECT_EQ(brain->m_nFlags & AIFLAG_FLIP_ANGLE, 0u);
    }
    EXPECT_EQ(TakeTasks(), (std::vector<int32_t>{ TASK_JUMP, TASK_RUN, TASK_CHARGE, TASK_CHARGE, TASK_CHARGE }));

    // A collision turns the next movement away from what was hit.
    brain->m_nFlags |= AIFLAG_COLLISION_PENDING;
    // The new direction is the collision vector minus the heading, made unit length: (1, 0, 0) -
    // (0, 0, 1) gives about (0.71, 0, -0.71). Choosing the movement uses up the pending flag.
    brain->m_vCollision = tVect3(1.0f, 0.0f, 0.0f);
    brain->m_vHeading = tVect3(0.0f, 0.0f, 1.0f);
    NextAfter(TASK_RUN, 0.5f);
    test::ExpectNear(static_cast<cAiTaskMod_Run*>(Active())->m_vRunDir, Unit(tVect3(1.0f, 0.0f, -1.0f)), "off the wall");
    EXPECT_EQ(brain->m_nFlags & AIFLAG_COLLISION_PENDING, 0u);

    // A collision signal aborts the movement.
    brain->m_nFlags |= AIFLAG_COLLIDED;
    // A negative delay means the countdown has already run out, so even an update of zero length
    // raises the signal.
    brain->m_fCollisionDelay = -1.0f;
    brain->Update(0.0f);
    EXPECT_NE(Active()->m_nFlags & cAiTaskMod::ABORTED, 0);
}

TEST_F(HookedFish, NearTheBoatTheFishRunsAlongTheCastFurtherOffAcrossItSidesTakingTurns)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    const tVect3 refDir = Angler()->GetXZCastingRefDir();
    const tVect3 refPos = Angler()->GetCastingRefPos();
    const tVect3 side = Angler()->GetSideCastRefDir();
    ASSERT_GT(VecLength(&refDir), 0.5f) << "the kit's boat gives the reference";
    tVect3 dir;
    brain->m_bSideRight = 1;
    // Only the horizontal distance counts: with 6 units of depth the fish is really about 6.7
    // away, yet 2.9 still ranks as near. Exactly 3.0 ranks as far.
    Fish().m_vPos = VecSum(refPos, tVect3(side.x * 2.9f, -6.0f, side.z * 2.9f));
    brain->GetDir2(dir);
    test::ExpectNear(dir, refDir, "2.9 off: along the cast, whatever the height");
    Fish().m_vPos = VecSum(refPos, tVect3(side.x * 3.0f, -1.0f, side.z * 3.0f));
    brain->GetDir2(dir);
    test::ExpectNear(dir, side, "3.0 off: across");
    // Going near between the two far positions is what makes the second far call give the opposite
    // side.
    Fish().m_vPos = refPos;
    brain->GetDir2(dir);
    test::ExpectNear(dir, refDir, "near again: the side stays");
    Fish().m_vPos = VecSum(refPos, VecTimes(side, 5.0f));
    brain->GetDir2(dir);
    test::ExpectNear(dir, VecTimes(side, -1.0f), "the other side");

    tVect3 level(0.6f, 0.0f, 0.8f);
    // The argument is not the resulting angle. With 90 the vertical part equals the horizontal
    // length of 1, so the direction rises by 45 degrees.
    cAiBrainMod::MakeDir2(level, 90.0f);
    test::ExpectNear(level, Unit(tVect3(0.6f, 1.0f, 0.8f)), "45 degrees up");
    // The old height is discarded and the rest scaled to unit length: (0.3, 0.4) has length 0.5
    // and becomes (0.6, 0.8).
    tVect3 steep(0.3f, 0.5f, 0.4f);
    cAiBrainMod::MakeDir2(steep, 0.0f);
    test::ExpectNear(steep, tVect3(0.6f, 0.0f, 0.8f), "flattened");

    // Straight behind the boat is refused, unless the fish heads back to the front.
    const tVect3 behind = VecDiff(refPos, VecTimes(refDir, 10.0f));
    int flag = -1;
    // Behind the boat both directions return false and the flag tells them apart: 1 when heading
    // along the cast, 0 when heading against it. Off to the side the same backward direction is
    // accepted.
    EXPECT_FALSE(brain->IsDirValidPos(behind, &refDir, &flag));
    EXPECT_EQ(flag, 1);
    const tVect3 back = VecTimes(refDir, -1.0f);
    EXPECT_FALSE(brain->IsDirValidPos(behind, &back, &flag));
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(brain->IsDirValidPos(VecSum(refPos, VecTimes(side, 10.0f)), &back, &flag)) << "abeam";
    EXPECT_EQ(flag, 1);

    // Without an angler the world's axes stand in.
    brain->m_nLureId = -1;
    tVect3 pos;
    brain->GetXZRefCastDir(dir, pos);
    test::ExpectNear(dir, g_vAxisZ, "reference");
    test::ExpectNear(pos, g_vZero, "reference position");
    test::ExpectNear(brain->GetSideCastDir(dir), g_vAxisX, "side");
    test::ExpectNear(brain->GetCastDir(dir), g_vAxisZ, "cast");
    test::ExpectNear(brain->GetCastPos(pos), g_vZero, "cast position");
}

TEST_F(HookedFish, EnergyFallsWithTheLinesPullAndComesBackLyingTired)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    // No update runs here, so the step length that LoseEnergy and RecoverEnergy work with is set
    // by hand. Ten calls of 0.1 s make up the one second given in the table.
    brain->m_fLastDt = 0.1f;
    Rod()->m_fLineTension = 1.0f;
    // breaking weight, energy lost in a second of running
    const struct { float breaking; float lost; } cases[] = { { 1.0f, 0.01f }, { 6.0f, 0.03f }, { 0.5f, 0.01f } };
    // A breaking weight of 0.5 costs the same 0.01 as a weight of 1, so a weaker line does not
    // lower the loss any further.
    for (const auto& c : cases) {
        Rod()->m_fBreakingWeight = c.breaking;
        Fish().m_fEnergy = 1.0f;
        for (int i = 0; i < 10; ++i)
            brain->LoseEnergy();
        EXPECT_NEAR(Fish().m_fEnergy, 1.0f - c.lost, 1e-5f) << c.breaking;
    }
    // Less than a single call takes away, which is 0.001 at this breaking weight, so the energy
    // has to stop at 0 and not go negative.
    Fish().m_fEnergy = 0.0005f;
    brain->LoseEnergy();
    EXPECT_EQ(Fish().m_fEnergy, 0.0f);

    // A call restores 0.002, so ten bring 0.5 to 0.52. From 0.999 one call would reach 1.001 and
    // is held at 1.
    Fish().m_fEnergy = 0.5f;
    for (int i = 0; i < 10; ++i)
        brain->RecoverEnergy();
    EXPECT_NEAR(Fish().m_fEnergy, 0.52f, 1e-5f);
    Fish().m_fEnergy = 0.999f;
    brain->RecoverEnergy();
    EXPECT_EQ(Fish().m_fEnergy, 1.0f) << "never above the scale";

    brain->m_nLureId = -1;
    brain->LoseEnergy();
    EXPECT_EQ(Fish().m_fEnergy, 1.0f) << "no angler, no pull";
}

TEST_F(HookedFish, TheLinePullsTowardsTheCastOnceItsTensionReachesAQuarter)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    Enter(AISTATE_FIGHT);
    cPhysObj* body = Fish().m_pPhysObj->m_pBody;
    // The forces already on the body are counted first, so the checks see only those added by the
    // updates below.
    const int forces = body->m_nInstForces;
    Rod()->m_fLineTension = 0.2f;
    brain->Update(0.0f);
    test::ExpectNear(brain->m_vPullForce, g_vZero, "0.2: no pull");
    EXPECT_EQ(body->m_nInstForces, forces);

    Rod()->m_fLineTension = 0.25f;
    brain->Update(0.0f);
    // The pull points from the fish to the angler's cast position. At a tension of 0.25 its size
    // is 25, while 0.2 gives none at all.
    const tVect3 towards = Unit(VecDiff(Angler()->GetCastPos(), Fish().m_vPos));
    test::ExpectNear(brain->m_vPullForce, VecTimes(towards, 25.0f), "0.25: 25 towards the cast");
    // One update adds one force. The stored entry is 25 long, which stands for the 250 handed to
    // the body.
    ASSERT_EQ(body->m_nInstForces, forces + 1);
    // The body keeps a tenth of the force it is given.
    EXPECT_NEAR(VecLength(&body->m_aInstForces[forces].m_vForce) * 10.0f, 250.0f, 1e-3f);
    // Starts non-zero to show that the call overwrites it with zero.
    tVect3 speed(1.0f, 1.0f, 1.0f);
    brain->GetPullingSpeed(speed);
    test::ExpectNear(speed, g_vZero, "the pull is a force, not a speed");

    // Out of the fight the pull is known but reaches no body.
    Enter(AISTATE_DAILYROUTINE);
    test::ExpectNear(brain->m_vPullForce, VecTimes(towards, 25.0f), "every state");
    EXPECT_EQ(Fish().m_pPhysObj, nullptr);
}

TEST_F(HookedFish, TheCatchTestWantsATiredFishNearTheAnglerAndATightLineOrLittleEnergy)
{
    cAiBrainMod* brain = Hook(tVect3(1.0f, -1.0f, 1.0f));
    Enter(AISTATE_FIGHT);
    Rod()->m_fLineTension = 0.9f;
    EXPECT_FALSE(brain->TestCatch()) << "not lying tired";
    // The test refuses a fish that is not lying tired, so the task is begun before the table is
    // run and stays active throughout.
    brain->BeginTask(TASK_LAYTIRED);
    // distance, tension, energy, r, caught
    const struct { float dist; float tension; float energy; float r; bool caught; } cases[] = {
        { 1.0f, 0.9f, 0.0f, 0.0f, true },  { 2.6f, 0.9f, 0.0f, 0.0f, false }, { 1.0f, 0.5f, 0.4f, 1.0f, false },
        { 1.0f, 0.5f, 1.0f, 0.0f, true },  { 1.0f, 0.5f, 0.75f, 0.45f, false }, { 1.0f, 0.5f, 0.75f, 0.55f, true },
    };
    // Distance is checked first: 2.6 fails even on a tight line. At a tension of 0.9 the fish is
    // caught on a draw of 0, while at 0.5 the draw matters: with energy 0.75, 0.45 misses and 0.55
    // catches.
    for (const auto& c : cases) {
        Fish().m_vPos = tVect3(c.dist, 0.0f, 0.0f);
        Rod()->m_fLineTension = c.tension;
        Fish().m_fEnergy = c.energy;
        test::NextRandomIs(test::DrawOf(c.r));
        EXPECT_EQ(brain->TestCatch(), c.caught) << c.dist << " " << c.tension << " " << c.energy << " " << c.r;
    }
    brain->m_nLureId = -1;
    EXPECT_FALSE(brain->TestCatch()) << "no angler";
}

TEST_F(HookedFish, ACaughtFishIsHeldLandedAndLeavesTheLakeWithoutAnEscape)
{
    // This place is close enough to the angler for the catch test, so tiredness and tension are
    // all that is still needed.
    cAiBrainMod* brain = Hook(tVect3(1.0f, -1.0f, 1.0f));
    Enter(AISTATE_FIGHT);
    brain->BeginTask(TASK_LAYTIRED);
    Rod()->m_fLineTension = 0.9f;
    m_pFish->Body()->m_Words.clear();
    // A single tick both passes the catch test and enters the state. It also destroys the fight
    // body and hands the fish to the angler.
    m_Kit.Tick(0.1f);
    ASSERT_EQ(brain->m_nState, AISTATE_CATCH);
    EXPECT_EQ(brain->m_bCaught, 1);
    EXPECT_EQ(Fish().m_pPhysObj, nullptr);
    EXPECT_EQ(Angler()->HeldFish(), &Fish()) << "the angler lands it";
    ASSERT_FALSE(m_pFish->Body()->m_Words.empty());
    EXPECT_NE(m_pFish->Body()->m_Words.front() & FISH_BODYCMD_CATCH, 0u);

    // Entering the state alone does not start the landing; the catch task and the surface flag
    // come with Hold.
    brain->Hold();
    EXPECT_EQ(ActiveType(), TASK_CATCH);
    EXPECT_NE(m_pFish->Body()->Part()->m_byFishFlags & cFishPart::FLAG_MAY_SURFACE, 0) << "it may leave the water";
    const cAiTaskMod* catching = Active();
    brain->Hold();
    EXPECT_EQ(Active(), catching) << "held again: the landing goes on";

    const int breaks = LineBreaks();
    // Running off now only removes the fish: it leaves the list of live fish and is marked for
    // removal, but the object still exists and can be read below.
    brain->RunOff();
    EXPECT_EQ(LineBreaks(), breaks) << "no escape is told after the catch began";
    m_Kit.Tick(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_INVALID) << "removed, the brain freezes";
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 0);
    EXPECT_TRUE(Fish().IsInactive());
    EXPECT_NE(Fish().m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0u);
}

TEST_F(HookedFish, ARunOffInTheFightIsToldOnceAndTheFishHidesAtAHeldPoint)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    // The point lies 2 units above the water. The way there ends at a height of -0.5 instead, so
    // the fish does not swim out of the lake.
    HeldPoint(tVect3(0.0f, 2.0f, 60.0f));
    Enter(AISTATE_FIGHT);
    const int breaks = LineBreaks();
    // The line break is counted in this call, before the state changes. The tick that enters the
    // escape must not count it again.
    brain->RunOff();
    EXPECT_EQ(LineBreaks(), breaks + 1);
    m_Kit.Tick(0.1f);
    ASSERT_EQ(brain->m_nState, AISTATE_ESCAPE);
    EXPECT_EQ(LineBreaks(), breaks + 1) << "told once";
    EXPECT_EQ(Fish().m_pPhysObj, nullptr);
    ASSERT_EQ(ActiveType(), TASK_HIDE);
    const auto* hide = static_cast<const cAiTaskMod_Hide*>(Active());
    ASSERT_GT(hide->m_nWayPointCount, 0);
    test::ExpectNear(hide->m_vWayPoints[hide->m_nWayPointCount - 1], tVect3(0.0f, -0.5f, 60.0f), "under the surface");

    // A trophy hides and swims on; another fish leaves the lake.
    Fish().m_wFishFlags |= cObjBaseFish::FISH_TROPHY;
    // Called directly so that the end of the hide can be tried for both kinds of fish without
    // swimming the route twice.
    brain->TaskCompletedEscapeState(brain->GetTask(TASK_HIDE));
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE);
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 1);
    // The complement is computed as an int, so it is cast back to the 16 bits of the flags.
    Fish().m_wFishFlags &= uint16_t(~cObjBaseFish::FISH_TROPHY);
    // The first completion already replaced the next state, so the escape is restored before the
    // second try.
    brain->m_nNextState = AISTATE_ESCAPE;
    brain->TaskCompletedEscapeState(brain->GetTask(TASK_HIDE));
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 0);
    EXPECT_EQ(brain->m_nNextState, AISTATE_INVALID) << "the removed fish is frozen";
}

TEST_F(HookedFish, AnEscapeWithNoClientOrNoPointGoesBackToTheRoutine)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    Enter(AISTATE_ESCAPE);
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE) << "client 0 holds no point";
    EXPECT_EQ(brain->m_nClientId, -1);
    // Now a point exists, but the first attempt has cleared the client id, so the second fails for
    // the other reason. Going through the routine in between makes the escape a fresh entry.
    HeldPoint(tVect3(0.0f, -2.0f, 60.0f));
    Enter(AISTATE_DAILYROUTINE);
    Enter(AISTATE_ESCAPE);
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE) << "no client to flee from";
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 1) << "the fish stays in the lake";
    m_Kit.Tick(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_DAILYROUTINE);
}

TEST_F(HookedFish, ASpitCostsCalmAndATroubledFishEscapesFromItsAngler)
{
    // calm before, stress step, calm after, the state it goes to
    const struct { int8_t calm; float step; int8_t after; int state; } cases[] = {
        { 30, 10.0f, 20, AISTATE_ESCAPE },
        { 30, 5.0f, 25, AISTATE_DAILYROUTINE },
        { 30, 5.5f, 24, AISTATE_ESCAPE },        // truncated towards zero
        { 10, 140.0f, 0, AISTATE_ESCAPE },       // floored, not wrapped round to a calm fish
        { 100, -60.0f, 127, AISTATE_DAILYROUTINE },
    };
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    for (const auto& c : cases) {
        g_pAiManager->SetFishParam_BiteTime(test::cFishKit::LBASS, 3.0f, 0.0f, c.step);
        // A spit forgets the lure, so each round has to bite again. Passing through the routine
        // then makes the set-hook state a new entry with an open window.
        brain->SetBiteLure(LURE_ID, false);
        m_Lure.m_nLureState = LURESTATE_BITE;
        Enter(AISTATE_DAILYROUTINE);
        Enter(AISTATE_SETHOOK);
        // Set only after the state is entered, so that the window's end works from the table's
        // value.
        brain->m_nCalm = c.calm;
        EndWindow();
        EXPECT_EQ(brain->m_nCalm, c.after) << int(c.calm) << " " << c.step;
        EXPECT_EQ(brain->m_nNextState, c.state) << int(c.calm) << " " << c.step;
        EXPECT_EQ(brain->m_nLureId, -1);
        EXPECT_EQ(brain->m_nClientId, c.state == AISTATE_ESCAPE ? 0 : -1) << "the angler to flee from";
        EXPECT_EQ(m_Lure.m_nLureState, LURESTATE_WATER) << "the lure comes free";
    }
    // Without parameters there is no stress step to subtract, so an unstruck window leaves calm as
    // it was.
    g_pAiManager->RemoveFishParams();
    brain->SetBiteLure(LURE_ID, false);
    Enter(AISTATE_DAILYROUTINE);
    Enter(AISTATE_SETHOOK);
    brain->m_nCalm = 30;
    EndWindow();
    EXPECT_EQ(brain->m_nCalm, 30) << "no parameters: no stress";
}

TEST_F(HookedFish, ALaterBiteOfTheSameFishMustBeStruckAgain)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    Enter(AISTATE_SETHOOK);
    // The brain reuses one set-hook task for both bites, so the strike recorded here has to be
    // cleared when the state is entered again.
    brain->SetHook();
    m_Kit.Tick(0.1f);
    EXPECT_EQ(brain->m_nNextState, AISTATE_FIGHT);
    brain->RunOff();
    Enter(AISTATE_DAILYROUTINE);

    brain->SetBiteLure(LURE_ID, false);
    Enter(AISTATE_SETHOOK);
    EXPECT_EQ(static_cast<cAiTaskMod_SetHook*>(Active())->m_bHookSet, 0);
    EndWindow();
    EXPECT_NE(brain->m_nNextState, AISTATE_FIGHT) << "an unstruck window is a spit";
    EXPECT_EQ(brain->m_nLureId, -1);
}

TEST_F(HookedFish, TheBodysJumpReachesTheRunningJumpAndTheAngler)
{
    cAiBrainMod* brain = Hook(tVect3(0.0f, -3.0f, 20.0f));
    auto* jump = static_cast<cAiTaskMod_Jump*>(brain->GetTask(TASK_JUMP));
    // With no jump active the call must not touch the idle task's flags, or the next jump would
    // start as if already in the air.
    brain->BeginJump(true);
    EXPECT_EQ(jump->m_nJumpFlags, 0) << "no jump runs";
    Enter(AISTATE_FIGHT);
    // Leaves out what the earlier call and the start of the fight may have sent, so that exactly
    // two messages are expected: 1 for leaving the water and 0 for landing.
    m_Heard.Clear();
    brain->BeginJump(true);
    EXPECT_EQ(jump->m_nJumpFlags & cAiTaskMod_Jump::JUMP_AIRBORNE, cAiTaskMod_Jump::JUMP_AIRBORNE);
    brain->BeginJump(false);
    EXPECT_NE(jump->m_nJumpFlags & cAiTaskMod_Jump::JUMP_LANDED, 0);
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgFishJump> jumps = m_Heard.Of<tMsgFishJump>();
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0].m_byValue, 1);
    EXPECT_EQ(jumps[1].m_byValue, 0);
}

TEST_F(HookedFish, OnTheKitsBodyTheFishJumpsTiresAndIsLanded)
{
    // Every drawn movement after the opening jump is a rest.
    g_pAiManager->SetFishParam_Fight(test::cFishKit::LBASS, 0.0f, 0.0f, 0.0f, 20.0f, 0.0f);
    g_pAiManager->SetFishParam_BiteTime(test::cFishKit::LBASS, 3.0f, 0.0f, 0.0f);
    cAiBrainMod* brain = Hook(tVect3(1.0f, -0.3f, 1.0f));
    Enter(AISTATE_SETHOOK);
    m_Kit.Tick(0.1f);
    brain->SetHook();
    // The time is shared by both loops: the fight has to start within 5 s and the jump has to end
    // within 10 s in all.
    float t = 0.0f;
    for (; t < 5.0f && brain->m_nState != AISTATE_FIGHT; t += 0.1f)
        m_Kit.Tick(0.1f);
    ASSERT_EQ(ActiveType(), TASK_JUMP);
    for (; t < 10.0f && ActiveType() == TASK_JUMP; t += 0.1f)
        m_Kit.Tick(0.1f);
    EXPECT_EQ(ActiveType(), TASK_LAYTIRED) << "landed after the body's 0.8 s in the air";
    EXPECT_EQ(m_pFish->Body()->Part()->m_byFishFlags & cFishPart::FLAG_NO_PHYS_DRIVE, 0);
    // The tight line is the last thing the catch test needs, as the fish already lies tired close
    // to the angler.
    Rod()->m_fLineTension = 0.9f;
    m_Kit.Tick(0.1f);
    ASSERT_EQ(brain->m_nState, AISTATE_CATCH);
    // Only the jump was reported; the rest that followed it is not in the record.
    EXPECT_EQ(TakeTasks(), (std::vector<int32_t>{ TASK_JUMP }));
    brain->Hold();
    // Twelve ticks make 1.2 s, enough to pass the 1 s landing. When it ends, the catch task leaves
    // the active list and the surface flag is taken back.
    for (int i = 0; i < 12; ++i)
        m_Kit.Tick(0.1f);
    EXPECT_EQ(brain->GetTask(TASK_CATCH, brain->m_ActiveTasks), nullptr) << "the body ended the landing after 1 s";
    EXPECT_EQ(m_pFish->Body()->Part()->m_byFishFlags & cFishPart::FLAG_MAY_SURFACE, 0);
}

} // namespace
