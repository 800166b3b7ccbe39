// A free fish's daily routine and its attack on a lure, on the kit's lake with client
// 0 holding a spawn point.

#include "game/play/fish/brain/AiBrainMod.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "game/base/data/GameData.h"
#include "game/module/GameConsole.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/senses/AiSenseMod.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/RandomDraws.h"
#include "support/angler/ClientMessages.h"
#include "support/fish/SpawnAttraction.h"
#include "support/fishkit/FishKit.h"
#include "support/fishkit/LureLookup.h"
#include "support/server/GameWorld.h"

namespace {

constexpr int kLureId = 950;
constexpr int kFishId = 901;
constexpr uint16_t kItem = 7;

// Straight-line distance in all three axes, depth included.
float Distance(const tVect3& a, const tVect3& b)
{
    const tVect3 d = VecDiff(a, b);
    return VecLength(&d);
}

// Raises a sight signal of the lure in each update while it is armed.
class cSeeingSense : public cAiSenseMod
{
public:
    // Raises the signal through the brain just as a real sense does, which is why SetBrain must
    // come before the first tick. The lure is looked up anew each time, so changing the lookup
    // changes the source.
    void Update(float) override
    {
        if (m_bArmed)
            m_pBrain->AddSenseSignal(this, test::tLureLookup::lure, AISIGNAL_SIGHT);
    }
    bool m_bArmed = false;
};

// Builds a lake with one spawn point, one lure tied to the kit's angler, and a manager that sets
// lbass eating. The fish itself is made by each test through Fish or Attacking.
class FreeFish : public ::testing::Test
{
protected:
    // The spawn manager, the lure lookup, the daily routine and g_fStrike must be set before a
    // fish is added, because its first tick already picks a routine task from them.
    FreeFish()
    {
        g_pSpawnManager = &m_Spawn;
        test::AttractEverySpecies(m_Spawn);
        m_Lure.m_State.m_nSlot = kLureId;
        m_Lure.m_vPos = tVect3(0.0f, -2.0f, 14.0f);
        m_Lure.SetParent(test::cFishKit::Angler());
        // The lure is entity 950, the fish 901, while a test lives.
        test::tLureLookup::Install(&m_Lure, kLureId, kFishId);
        // 15 degrees without temperature keys: lbass keeps all of its attraction.
        float* temperature = g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS)->m_afTemp;
        temperature[0] = 15.0f;
        temperature[1] = temperature[2] = 0.0f;
        tSpawnPoint point{};
        point.m_vPos = tVect3(0.0f, -3.0f, 10.0f);
        point.m_fAttraction = 1.0f;
        // The point is value-initialised, so its first client id is 0 and a count of 1 makes
        // client 0 its holder.
        point.m_nClientCount = 1;
        m_Spawn.m_ActivePoints.Add(m_Spawn.m_SpawnPoints.Add(point));
        g_pAiManager->DailyRoutine(test::cFishKit::LBASS);   // eating until a decision
        // g_fStrike is a global. It is saved here and put back in the destructor, so the 0.2 does
        // not leak into other tests.
        m_fStrike = g_fStrike;
        g_fStrike = 0.2f;
    }
    // The globals and the lookup point at members of this fixture, so they are reset before those
    // members are destroyed.
    ~FreeFish() override
    {
        g_fStrike = m_fStrike;
        m_Lure.SetParent(nullptr);
        m_Lure.m_State.m_nSlot = -1;
        test::tLureLookup::Remove();
        g_pSpawnManager = nullptr;
    }
    // A fish with the seeing sense in place of its sight, entered into its routine.
    test::tKitFish& Fish(const tVect3& at)
    {
        // A second call in one test makes a newer fish with the same slot id and moves the lookup
        // and m_pSense over to it. The earlier fish stays in the kit and can still be reached
        // through its own reference.
        test::tKitFish& fish = m_Kit.AddFish(test::cFishKit::LBASS, at);
        fish.m_Fish.m_State.m_nSlot = kFishId;
        test::tLureLookup::fish = &fish.m_Fish;
        cAiBrainMod* brain = fish.Brain();
        // The brain's entry dangles from here until SetAt stores the new sense, so nothing may
        // tick in between.
        delete *brain->m_Senses.GetAt(0);
        m_pSense = new cSeeingSense;
        m_pSense->SetBrain(brain);
        brain->m_Senses.SetAt(m_pSense, 0);
        // A tick of zero length enters the routine without adding state time, so tests can count
        // seconds from zero.
        m_Kit.Tick(0.0f);
        return fish;
    }
    // Looks only at the active list, so a task in the idle pool yields null and therefore false.
    static bool Active(const cAiBrainMod* brain, int type) { return brain->GetTask(type, brain->m_ActiveTasks); }
    // The fish in its attack state, its wonder task running, having seen the lure this frame.
    test::tKitFish& Attacking()
    {
        // The lure sits at z 14, which puts it 4 units ahead of the fish.
        test::tKitFish& fish = Fish(tVect3(0.0f, -2.0f, 10.0f));
        // The next state is set directly, skipping the wait in the routine. The single tick enters
        // the attack and raises the sight signal too, and the sense stays armed afterwards.
        fish.Brain()->m_nNextState = AISTATE_ATTACK;
        m_pSense->m_bArmed = true;
        m_Kit.Tick(0.1f);
        return fish;
    }
    // The AI manager holds the lure, and its appeal for a resting fish 4 units off
    // (activity 0.8) is `appeal`: every other factor is 1 but the colour.
    static void Appeal(const test::tKitFish& fish, float appeal)
    {
        // Inserting only when the lure is unknown keeps a single row for it, so a second call in
        // one test changes the appeal and nothing else.
        if (g_pAiManager->GetLure(kLureId) == -1)
            g_pAiManager->m_Lures.Insert({ kLureId, -1, 0, kItem, 0.15f });
        test::cFishKit::LikeLure(test::cFishKit::LBASS, uint8_t(kItem));
        // The 0.8 for activity is divided out first. An appeal of 0.5 is stored as a colour of
        // 0.625, and 0.625 * 0.8 gives 0.5 again; this holds only with the resting routine set on
        // the next line.
        g_pAiManager->SetLureAttributes(appeal / 0.8f, 0.0f, 0.0f, 0.0f);
        fish.Brain()->m_nRoutine = FISH_ROUTINE_RESTING;
    }
    // The running wonder ends by itself.
    static void EndWonder(const test::tKitFish& fish) { fish.Brain()->GetTask(TASK_WONDER)->End(); }

    // Declared first and so destroyed last, after the spawn manager and the lure. That is why the
    // destructor has to unhook those two before.
    test::cFishKit m_Kit;
    cSpawnManager m_Spawn;
    cObjFishingBait m_Lure;
    cSeeingSense* m_pSense = nullptr;   // owned by the brain
    float m_fStrike = 0.0f;
};

TEST_F(FreeFish, AnEatingFishNearTheSurfaceSwimsToAPlaceAndIdlesThere)
{
    test::tKitFish& fish = Fish(tVect3(10.0f, -0.5f, 10.0f));
    cAiBrainMod* brain = fish.Brain();
    EXPECT_EQ(brain->m_nState, AISTATE_DAILYROUTINE);
    // Faced to it: a route point behind the fish would count as passed at its first move.
    const tVect3 ahead = VecDiff(static_cast<cAiTaskMod_GoTo*>(brain->GetTask(TASK_GOTO))->m_vTarget, fish.m_Fish.m_vPos);
    // Pitch is positive downwards and yaw is measured from +z towards +x, both in degrees. A
    // target straight along +x, for example, gives a pitch of 0 and a yaw of 90.
    const tVect3 facing(std::atan2(-ahead.y, std::hypot(ahead.x, ahead.z)) * RAD2DEG, std::atan2(ahead.x, ahead.z) * RAD2DEG,
                        0.0f);
    fish.m_Fish.SetAngle(&facing);
    EXPECT_EQ(brain->m_nRoutine, FISH_ROUTINE_EATING);
    ASSERT_TRUE(Active(brain, TASK_GOTO));
    EXPECT_EQ(brain->m_nStackTop, 0);
    EXPECT_EQ(brain->m_aTaskStack[0].m_nType, TASK_EAT) << "queued for the arrival";
    const tVect3 target = static_cast<cAiTaskMod_GoTo*>(brain->GetTask(TASK_GOTO))->m_vTarget;
    // The place is drawn between 1 and 4 units below the surface, so a fish starting at -0.5 has
    // to dive.
    EXPECT_GE(target.y, -4.0f);
    EXPECT_LE(target.y, -1.0f);
    EXPECT_FLOAT_EQ(brain->GetDistToTarget(), Distance(target, fish.m_Fish.m_vPos));

    // Gives the fish up to 1000 ticks of 0.1 s, that is 100 s, so a fish that gets stuck fails the
    // assertion below and does not hang the test.
    for (int tick = 0; tick < 1000 && !Active(brain, TASK_EAT); ++tick)
        m_Kit.Tick(0.1f);
    ASSERT_TRUE(Active(brain, TASK_EAT));
    EXPECT_LT(Distance(target, fish.m_Fish.m_vPos), 1.0f) << "there";
    m_Kit.Tick(0.1f);
    const std::vector<uint32_t>& words = fish.Body()->m_Words;
    const auto walk = std::find_if(words.begin(), words.end(), [](uint32_t w) { return w & FISH_BODYCMD_WALK; });
    // The search starts from the first walk word, so an idle command sent before the swim does not
    // count. If there was no walk word, both searches end at words.end().
    const auto idle = std::find_if(walk, words.end(), [](uint32_t w) { return w & FISH_BODYCMD_IDLE; });
    EXPECT_NE(walk, words.end()) << "sent swimming";
    EXPECT_NE(idle, words.end()) << "then idle";
}

TEST_F(FreeFish, ADeepFishEatsWhereItIsUnlessTheDrawSendsItOff)
{
    // At a depth of 4.5 the next random draw decides: 0.75 keeps the fish where it is.
    test::NextRandomIs(test::DrawOf(0.75f));
    test::tKitFish& deep = Fish(tVect3(10.0f, -4.5f, 10.0f));
    EXPECT_TRUE(Active(deep.Brain(), TASK_EAT));
    EXPECT_FALSE(Active(deep.Brain(), TASK_GOTO));

    // One raw step below the draw for 0.5 is the nearest value on the other side of the decision,
    // so this pins where the fish starts to leave.
    test::NextRandomIs(test::DrawOf(0.5f) - 1);
    test::tKitFish& sent = Fish(tVect3(-10.0f, -4.5f, 10.0f));
    EXPECT_TRUE(Active(sent.Brain(), TASK_GOTO)) << "r at most 0.5";

    // Resting works the same way with its own task.
    g_pAiManager->m_DailyRoutines.GetAt(0)->m_nRoutine = FISH_ROUTINE_RESTING;
    test::NextRandomIs(test::DrawOf(0.75f));
    // The brain works from its own copy of the routine. It has to ask the manager first, or the
    // start on the next line would still use eating.
    deep.Brain()->InterogateAiManager();
    deep.Brain()->StartDailyRoutineTask();
    EXPECT_TRUE(Active(deep.Brain(), TASK_REST));
}

TEST_F(FreeFish, ACompletedRoutineTaskFollowsItsStepOrTheCurrentRoutine)
{
    test::NextRandomIs(test::DrawOf(0.75f));
    test::tKitFish& fish = Fish(tVect3(10.0f, -4.5f, 10.0f));
    cAiBrainMod* brain = fish.Brain();
    cAiTaskMod* eat = brain->GetTask(TASK_EAT);
    ASSERT_TRUE(Active(brain, TASK_EAT));
    // Entering the routine counts as a change of routine: the first completion restarts it.
    EXPECT_EQ(brain->m_nFlags & AIFLAG_ROUTINE_CHANGED, AIFLAG_ROUTINE_CHANGED);
    // This step is ignored: the change flag is still set, so the first completion asks for a
    // restart and the tick begins eating again.
    eat->SetStep(TASK_HIDE);
    test::NextRandomIs(0);
    eat->End();
    // Masking both flags shows the swap in one check: the change flag is consumed and the restart
    // flag takes its place.
    EXPECT_EQ(brain->m_nFlags & (AIFLAG_RESTART_ROUTINE | AIFLAG_ROUTINE_CHANGED), AIFLAG_RESTART_ROUTINE);
    test::NextRandomIs(test::DrawOf(0.75f));
    m_Kit.Tick(0.1f);
    ASSERT_TRUE(Active(brain, TASK_EAT));
    eat->SetStep(TASK_HIDE);
    test::NextRandomIs(0);   // no turn after the meal
    eat->End();
    // With no change of routine pending the completion uses the step. It is reset to -1 at once,
    // so it cannot apply to a later completion.
    EXPECT_EQ(eat->GetStep(), -1);
    m_Kit.Tick(0.1f);
    EXPECT_TRUE(Active(brain, TASK_HIDE)) << "the step runs next";

    // The routine is changed behind the brain's back. The brain notices when the hide ends, drops
    // the TURN step and restarts with resting.
    g_pAiManager->m_DailyRoutines.GetAt(0)->m_nRoutine = FISH_ROUTINE_RESTING;
    cAiTaskMod* hide = brain->GetTask(TASK_HIDE);
    hide->SetStep(TASK_TURN);
    hide->End();
    EXPECT_EQ(brain->m_nFlags & AIFLAG_RESTART_ROUTINE, AIFLAG_RESTART_ROUTINE) << "the routine changed";
    EXPECT_EQ(brain->m_nFlags & AIFLAG_ROUTINE_CHANGED, 0u);
    EXPECT_EQ(brain->m_nRoutine, FISH_ROUTINE_RESTING);
    test::NextRandomIs(test::DrawOf(0.75f));
    m_Kit.Tick(0.1f);
    EXPECT_TRUE(Active(brain, TASK_REST));
    EXPECT_FALSE(Active(brain, TASK_TURN));
}

TEST_F(FreeFish, ALureSeenAfterFiveSecondsInTheRoutineStartsTheAttack)
{
    test::tKitFish& fish = Fish(tVect3(0.0f, -2.0f, 10.0f));
    cAiBrainMod* brain = fish.Brain();
    // Nine ticks of 0.5 s reach 4.5 s and the armed tick reaches exactly 5.0, which is not enough.
    // The next, at 5.5 s, requests the attack, and the one after enters it. Halves add up exactly
    // in floating point, so the boundary is hit precisely.
    for (int tick = 0; tick < 9; ++tick)
        m_Kit.Tick(0.5f);
    m_pSense->m_bArmed = true;
    m_Kit.Tick(0.5f);
    EXPECT_FLOAT_EQ(brain->m_fStateTime, 5.0f);
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE) << "at 5.0 s still ignored";
    m_Kit.Tick(0.5f);
    EXPECT_EQ(brain->m_nNextState, AISTATE_ATTACK);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1) << "a routine task runs for the frame";
    m_Kit.Tick(0.5f);
    EXPECT_EQ(brain->m_nState, AISTATE_ATTACK);
    ASSERT_TRUE(Active(brain, TASK_WONDER));
    const auto* wonder = static_cast<cAiTaskMod_Wonder*>(brain->GetTask(TASK_WONDER));
    EXPECT_EQ(wonder->m_nLureId, kLureId) << "the sight signal reaches the wonder";
    EXPECT_EQ(wonder->m_vTarget.z, 14.0f);
    EXPECT_EQ(brain->m_nWonderCount, 0);
}

TEST_F(FreeFish, TheWonderStrikesAnAppealingLureAndRejectsADullOne)
{
    test::tKitFish& fish = Attacking();
    cAiBrainMod* brain = fish.Brain();
    ASSERT_TRUE(Active(brain, TASK_WONDER));
    Appeal(fish, 0.2f);
    // Ending the wonder decides the outcome inside the call, so the result can be read without a
    // tick. 0.25 * 0.8 gives 0.2, which does not exceed the g_fStrike of 0.2.
    EndWonder(fish);
    EXPECT_TRUE(Active(brain, TASK_REJECT)) << "an appeal equal to fstrike is not enough";

    test::tKitFish& keen = Attacking();
    Appeal(keen, 0.5f);
    EndWonder(keen);
    ASSERT_TRUE(Active(keen.Brain(), TASK_ATTACK));
    const auto* attack = static_cast<cAiTaskMod_Attack*>(keen.Brain()->GetTask(TASK_ATTACK));
    EXPECT_EQ(attack->m_nLureId, kLureId);
    EXPECT_EQ(attack->m_vTarget.z, 14.0f);
    EXPECT_TRUE(attack->IsRunning());

    // The attack ends completed: the set-hook state; else the fish turns away.
    keen.Brain()->GetTask(TASK_ATTACK)->m_nFlags |= cAiTaskMod::COMPLETED;
    // The completed bit is set by hand before End, because End reads it to choose between hooking
    // and turning away.
    keen.Brain()->GetTask(TASK_ATTACK)->End();
    EXPECT_EQ(keen.Brain()->m_nNextState, AISTATE_SETHOOK);
}

TEST_F(FreeFish, AFishThatCannotStrikeHesitatesFiveTimesThenTurnsAway)
{
    // The wall stands between the fish at x 0 and the lure at x 20. The appeal of 0.5 would be
    // enough, so only the blocked strike causes the hesitation.
    m_Kit.SetWall(12.0f);
    m_Lure.m_vPos = tVect3(20.0f, -2.0f, 10.0f);   // beyond it
    test::tKitFish& fish = Attacking();
    cAiBrainMod* brain = fish.Brain();
    EXPECT_FALSE(brain->CanStrike(kLureId)) << "the wall stands between";
    Appeal(fish, 0.5f);
    for (int wonder = 1; wonder <= 4; ++wonder) {
        EndWonder(fish);
        ASSERT_TRUE(Active(brain, TASK_WONDER)) << wonder;
        EXPECT_EQ(brain->m_nWonderCount, wonder);
        // No tick runs in this loop, so the new wonder gets no sight signal and needs its lure id
        // by hand. Without a matching id its end would start nothing.
        static_cast<cAiTaskMod_Attack*>(brain->GetTask(TASK_WONDER))->m_nLureId = kLureId;
    }
    EndWonder(fish);
    EXPECT_TRUE(Active(brain, TASK_REJECT));

    m_Kit.RemoveWall();
    EXPECT_TRUE(brain->CanStrike(kLureId));
    // Both ids are now -1 and would compare equal, yet an unknown lure still must not count as one
    // to strike.
    brain->m_nLureId = -1;
    EXPECT_FALSE(brain->CanStrike(-1)) << "no lure known";
}

TEST_F(FreeFish, AnAttackWithNothingLeftToDoGoesBackToTheRoutine)
{
    test::tKitFish& fish = Attacking();
    cAiBrainMod* brain = fish.Brain();
    Appeal(fish, 0.5f);
    // Id 3 does not match the lure the brain is after, so the ended wonder leaves the fish with no
    // task at all.
    static_cast<cAiTaskMod_Attack*>(brain->GetTask(TASK_WONDER))->m_nLureId = 3;
    EndWonder(fish);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 0) << "another lure's wonder starts nothing";
    // The claim is made here so that its release can be seen. The first tick finds the attack idle
    // and requests the routine; the second enters it, and the claim is gone by then.
    g_pAiManager->TouchLure(kLureId, kFishId);
    m_Kit.Tick(0.1f);
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE);
    m_Kit.Tick(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_DAILYROUTINE);
    EXPECT_EQ(g_pAiManager->m_Lures.GetAt(0)->m_nFishId, -1) << "its claim on the lure is released";
    EXPECT_GT(brain->m_ActiveTasks.GetCount(), 0);

    // A lure gone by the wonder's end leaves nothing to decide on.
    test::tKitFish& other = Attacking();
    // The lookup is emptied while the wonder still carries the lure's id, so the id matches but
    // the object cannot be found.
    test::tLureLookup::lure = nullptr;
    EndWonder(other);
    EXPECT_EQ(other.Brain()->m_ActiveTasks.GetCount(), 0);
    test::tLureLookup::lure = &m_Lure;
}

TEST_F(FreeFish, TheBiteHangsTheLureOnTheFishAndTellsTheAngler)
{
    // Must exist before the attack is signalled, since it gathers the messages sent to the client;
    // Listen delivers them.
    test::cClientMessages heard;
    test::tKitFish& fish = Fish(tVect3(0.0f, -2.0f, 10.0f));
    cAiBrainMod* brain = fish.Brain();
    // The lure id is stored even though no client is found: once the manager knows the lure,
    // IsLurePresent and GetPlayer succeed without another call. The client id is only filled in by
    // the next SetBiteLure.
    brain->SetBiteLure(kLureId, false);
    EXPECT_EQ(brain->m_nClientId, -1) << "the AI manager does not hold the lure";
    EXPECT_EQ(brain->GetPlayer(), nullptr);
    EXPECT_FALSE(brain->IsLurePresent());
    g_pAiManager->AddLure(kLureId);
    EXPECT_TRUE(brain->IsLurePresent());
    EXPECT_EQ(brain->GetPlayer(), test::cFishKit::Angler());
    // The second argument decides whether the lure is hung on the fish, which shows in
    // m_pBiteFish.
    brain->SetBiteLure(kLureId, true);
    EXPECT_EQ(brain->m_nClientId, 0);
    EXPECT_EQ(m_Lure.m_pBiteFish, &fish.m_Fish);

    brain->SignalAttack();
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgFishAttack> attacks = heard.Of<tMsgFishAttack>();
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].m_nFish, kFishId);

    // Cleared by hand so that the check after the next call can tell whether a bite without a lure
    // writes the pointer.
    m_Lure.m_pBiteFish = nullptr;
    brain->SetBiteLure(-1, true);
    EXPECT_EQ(brain->m_nLureId, -1);
    EXPECT_EQ(brain->m_nClientId, -1);
    EXPECT_EQ(m_Lure.m_pBiteFish, nullptr) << "nothing bitten";
    EXPECT_FALSE(brain->BiteLure());
    g_pAiManager->RemoveLures();
}

TEST_F(FreeFish, TheBodysCallsReachTheRunningAttack)
{
    test::tKitFish& fish = Attacking();
    cAiBrainMod* brain = fish.Brain();
    EXPECT_EQ(brain->TargetLure(0.1f), 0) << "only the wonder runs";
    EXPECT_EQ(brain->CanBite(), 0);
    Appeal(fish, 0.5f);
    EndWonder(fish);
    auto* attack = static_cast<cAiTaskMod_Attack*>(brain->GetTask(TASK_ATTACK));
    ASSERT_TRUE(Active(brain, TASK_ATTACK));
    EXPECT_EQ(brain->CanBite(), 0) << "4 units off";
    // Moves the fish from 4 units to 0.5 from the lure. The bite position is moved along with it,
    // since the body that would normally update it does not run here.
    fish.m_Fish.m_vPos = tVect3(0.0f, -2.0f, 13.5f);
    attack->m_vBitePos = fish.m_Fish.m_vPos;   // the mouth is there
    EXPECT_EQ(brain->TargetLure(0.1f), 1);
    // The 0.625 is the colour that Appeal stored for an appeal of 0.5.
    EXPECT_EQ(brain->CanBite(), 1) << "0.625 against fbite 0.4";
    brain->LureRemove(kLureId + 1);
    EXPECT_EQ(attack->m_nPhase, 0) << "another lure left the water";
    brain->ShouldSetHook();
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_SHOULDEND);
    brain->RejectLure();
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE);
    // The phase is reset because RejectLure left it at the very value the last check looks for.
    attack->m_nPhase = 0;
    brain->LureRemove(kLureId);
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE);
}

} // namespace
