// The attack state's tasks on the kit's lake: a resting lbass (entity 901) before the
// lure (entity 950, 20 units from the angler at the origin), every appeal factor 1
// but the colour, which the test sets.

#include "game/play/fish/tasks/AiTasks.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/modules/ModuleTables.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/module/GameConsole.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/DrawnLines.h"
#include "support/LogCapture.h"
#include "support/RandomDraws.h"
#include "support/angler/ClientMessages.h"
#include "support/fishkit/FishKit.h"
#include "support/fishkit/LureLookup.h"
#include "support/server/GameWorld.h"

namespace {

constexpr int kLureId = 950;
constexpr int kOtherLure = 951;
constexpr int kFishId = 901;
constexpr int kOtherFish = 902;
constexpr uint16_t kItem = 7;
const tVect3 kLureAt(0.0f, -2.0f, 20.0f);

float Distance(const tVect3& a, const tVect3& b)
{
    const tVect3 d = VecDiff(a, b);
    return VecLength(&d);
}

// Keeps one lure in the water at kLureAt and lets each test add a fish before it. Much of the
// state lies outside the fixture: the strike and bite thresholds, the difficulty, the spawn
// manager pointer and the entity lookup are globals, which the constructor sets or saves and the
// destructor restores or clears.
class AttackTasks : public ::testing::Test
{
protected:
    AttackTasks()
    {
        cDebugSystem::AddChannel(CH_MOD_AI, "MOD_AI");
        g_pSpawnManager = &m_Spawn;
        m_Lure.m_State.m_nSlot = kLureId;
        m_Lure.m_vPos = kLureAt;
        m_Lure.m_nLureState = LURESTATE_WATER;
        m_Lure.SetParent(test::cFishKit::Angler());
        test::tLureLookup::Install(&m_Lure, kLureId, kFishId);
        g_pAiManager->m_Lures.Insert({ kLureId, -1, 0, kItem, 0.15f });
        g_pAiManager->m_Lures.Insert({ kOtherLure, -1, 0, kItem, 0.15f });
        test::cFishKit::LikeLure(test::cFishKit::LBASS, uint8_t(kItem));
        g_pAiManager->SetLureAttributes(1.0f, 0.0f, 0.0f, 0.0f);
        g_pAiManager->DailyRoutine(test::cFishKit::LBASS);
        g_pAiManager->m_DailyRoutines.GetAt(0)->m_nRoutine = FISH_ROUTINE_RESTING;
        // Filled in the order of the struct's fields. Three of them are floats, so swapping two in
        // the struct would mix up the restored values without a compile error.
        m_Saved = { g_fStrike, g_fBite, g_fBiteHard, g_GameSettings.m_byDifficulty };
        g_GameSettings.m_byDifficulty = 0;
    }
    ~AttackTasks() override
    {
        // Tests change these globals, so they get their old values back. The spawn manager and the
        // lure are members, hence the pointer and the lookup that lead to them are cleared in this
        // body, before the members are destroyed.
        g_fStrike = m_Saved.strike;
        g_fBite = m_Saved.bite;
        g_fBiteHard = m_Saved.biteHard;
        g_GameSettings.m_byDifficulty = m_Saved.difficulty;
        m_Lure.SetParent(nullptr);
        m_Lure.m_State.m_nSlot = -1;
        test::tLureLookup::Remove();
        g_pSpawnManager = nullptr;
    }
    // A resting fish `ahead` units in front of the lure, facing it.
    test::tKitFish& Fish(float ahead)
    {
        // Fish(8) stands at (0, -2, 12), 8 short of the lure along z. The slot number and the
        // lookup's fish are set before the first tick, so the brain already runs as 901 there; the
        // routine is set after it, replacing whatever that update left.
        test::tKitFish& fish = m_Kit.AddFish(test::cFishKit::LBASS, VecDiff(kLureAt, tVect3(0.0f, 0.0f, ahead)));
        fish.m_Fish.m_State.m_nSlot = kFishId;
        test::tLureLookup::fish = &fish.m_Fish;
        m_Kit.Tick(0.0f);
        fish.Brain()->m_nRoutine = FISH_ROUTINE_RESTING;
        return fish;
    }
    // Ticks until the brain is in that state, at most `seconds`.
    bool TickUntil(const test::tKitFish& fish, int state, float seconds)
    {
        // The state is looked at only after each step of 0.1 s, so one entered and left within a
        // single step goes unnoticed, and a brain already in the state still gets one tick.
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            m_Kit.Tick(0.1f);
            if (fish.Brain()->m_nState == state)
                return true;
        }
        return false;
    }
    static cAiTaskMod_Attack* Attack(const test::tKitFish& fish)
    {
        // GetTask with one argument finds the task whether or not it is running, so tests can
        // drive it by hand; with m_ActiveTasks as the second argument it finds only a running one.
        return static_cast<cAiTaskMod_Attack*>(fish.Brain()->GetTask(TASK_ATTACK));
    }
    static cAiTaskMod_Wonder* Wonder(const test::tKitFish& fish)
    {
        return static_cast<cAiTaskMod_Wonder*>(fish.Brain()->GetTask(TASK_WONDER));
    }
    static tAiTaskParam Lure(int id)
    {
        tAiTaskParam p;
        // The kind matters: the attack refuses the same id when it comes as an untyped word.
        p.m_nKind = AIPARAM_INT;
        p.m_nValue = id;
        return p;
    }

    test::cFishKit m_Kit;
    cSpawnManager m_Spawn;
    cObjFishingBait m_Lure;
    struct { float strike, bite, biteHard; uint8_t difficulty; } m_Saved{};
};

TEST_F(AttackTasks, ARestingFishSeesWondersStrikesAndBites)
{
    test::cLogCapture log;
    test::cClientMessages heard;
    test::tKitFish& fish = Fish(8.0f);
    cAiBrainMod* brain = fish.Brain();
    ASSERT_TRUE(TickUntil(fish, AISTATE_ATTACK, 6.0f)) << "seen after 5 s in the routine";
    EXPECT_EQ(Wonder(fish)->m_nLureId, kLureId);
    EXPECT_EQ(g_pAiManager->m_Lures.GetAt(0)->m_nFishId, kFishId) << "the wonder claims it";
    tVect3 attackedAt;
    bool attacked = false;
    for (float t = 0.0f; t < 6.0f && !attacked; t += 0.1f) {
        m_Kit.Tick(0.1f);
        attacked = brain->GetTask(TASK_ATTACK, brain->m_ActiveTasks) != nullptr;
        // Taken every tick, so when the loop ends this is where the fish stood as the attack
        // became active, to be compared with the position in the attack message.
        attackedAt = fish.m_Fish.m_vPos;
    }
    ASSERT_TRUE(attacked);
    EXPECT_TRUE(log.Has("--------------->Appeal before attack: 0.80<---------------\n")) << log.Get();
    ASSERT_TRUE(TickUntil(fish, AISTATE_SETHOOK, 15.0f));
    EXPECT_TRUE(log.Has("--------->Appeal before bite: 1.00<-------------\n")) << log.Get();
    EXPECT_LT(Distance(fish.m_Fish.m_vPos, kLureAt), 0.25f) << "the mouth reached the lure";
    EXPECT_EQ(m_Lure.m_nLureState, LURESTATE_BITE);
    EXPECT_EQ(m_Lure.m_pBiteFish, &fish.m_Fish);
    EXPECT_EQ(brain->m_nLureId, kLureId);
    EXPECT_EQ(brain->m_nClientId, 0);
    EXPECT_TRUE(Attack(fish)->IsCompleted());

    // The messages are read only after the listen. One attack and one bite in the whole run also
    // show that neither is repeated from tick to tick.
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgFishAttack> attacks = heard.Of<tMsgFishAttack>();
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].m_nFish, kFishId);
    EXPECT_FLOAT_EQ(attacks[0].m_afPos[2], attackedAt.z);
    const std::vector<tMsgFishBite> bites = heard.Of<tMsgFishBite>();
    ASSERT_EQ(bites.size(), 1u);
    EXPECT_EQ(bites[0].m_nValue, 1);
}

TEST_F(AttackTasks, AnAppealNoBetterThanFstrikeIsTurnedAwayFrom)
{
    g_pAiManager->SetLureAttributes(0.5f, 0.0f, 0.0f, 0.0f);   // appeal 0.5
    // Appeal and threshold are both 0.5: a strike needs more than g_fStrike, whereas a bite is
    // content with equality, as the next test shows.
    g_fStrike = 0.5f;
    test::tKitFish& fish = Fish(2.0f);
    ASSERT_TRUE(TickUntil(fish, AISTATE_ATTACK, 6.0f));
    bool rejected = false;
    for (float t = 0.0f; t < 6.0f && !rejected; t += 0.1f) {
        m_Kit.Tick(0.1f);
        rejected = fish.Brain()->GetTask(TASK_REJECT, fish.Brain()->m_ActiveTasks) != nullptr;
    }
    ASSERT_TRUE(rejected);
    EXPECT_EQ(fish.Brain()->GetTask(TASK_ATTACK, fish.Brain()->m_ActiveTasks), nullptr);
    EXPECT_TRUE(TickUntil(fish, AISTATE_DAILYROUTINE, 3.0f)) << "the reject sends it back";
}

TEST_F(AttackTasks, TheBiteTestComparesTheAppealWithTheDifficultysThreshold)
{
    g_pAiManager->SetLureAttributes(0.5f, 0.0f, 0.0f, 0.0f);
    test::tKitFish& fish = Fish(1.0f);
    cAiTaskMod_Attack* attack = Attack(fish);
    attack->m_nLureId = kLureId;
    g_fBite = 0.5f;
    EXPECT_TRUE(attack->CanBite(true)) << "equal to fbite";
    // Difficulty 2 compares with g_fBiteHard instead of g_fBite: 0.5 fails against 0.6 and passes
    // once that is lowered to 0.5.
    g_GameSettings.m_byDifficulty = 2;
    EXPECT_FALSE(attack->CanBite(true)) << "below fbitehard 0.6";
    g_fBiteHard = 0.5f;
    EXPECT_TRUE(attack->CanBite(true));
    g_GameSettings.m_byDifficulty = 0;

    fish.m_Fish.m_vPos = VecDiff(kLureAt, tVect3(0.0f, 0.0f, 1.6f));
    EXPECT_FALSE(attack->CanBite(true)) << "beyond 1.5";
    // The argument true adds the distance limit of 1.5, so 1.6 fails with it and passes without.
    // The cases below use false, which leaves the lure's own condition as the reason to refuse.
    EXPECT_TRUE(attack->CanBite(false));
    m_Lure.m_nLureState = LURESTATE_BITE;
    EXPECT_FALSE(attack->CanBite(false)) << "held by a fish";
    m_Lure.m_nLureState = LURESTATE_WATER;
    test::tLureLookup::lure = nullptr;
    EXPECT_FALSE(attack->CanBite(false)) << "destroyed without leaving the list";
    test::tLureLookup::lure = &m_Lure;
    attack->m_nLureId = 952;
    EXPECT_FALSE(attack->CanBite(false)) << "not registered";
}

TEST_F(AttackTasks, TheTasksTakeTheirTargetAndLure)
{
    test::tKitFish& fish = Fish(8.0f);
    cAiTaskMod_Attack* attack = Attack(fish);
    cAiTaskMod_Wonder* wonder = Wonder(fish);
    const tVect3 above(0.0f, 0.5f, 20.0f);
    const float before = attack->m_vTarget.y;
    // The attack turns down a target at y 0.5 and must keep its old one, yet accepts the lure's
    // -2; the wonder takes even the high one.
    EXPECT_FALSE(attack->SetTaskParam(AITASKPARAM_TARGET, tAiTaskParam::Vector(above)));
    EXPECT_EQ(attack->m_vTarget.y, before) << "unchanged";
    EXPECT_TRUE(attack->SetTaskParam(AITASKPARAM_TARGET, tAiTaskParam::Vector(kLureAt)));
    EXPECT_EQ(attack->m_vTarget.z, 20.0f);
    EXPECT_TRUE(wonder->SetTaskParam(AITASKPARAM_TARGET, tAiTaskParam::Vector(above)));
    EXPECT_EQ(wonder->m_vTarget.y, 0.5f);

    // The attack: only a lure the fish may attack, and a running one keeps its own.
    EXPECT_FALSE(attack->SetTaskParam(AITASKPARAM_LURE, tAiTaskParam::Word(kLureId))) << "an untyped word";
    g_pAiManager->TouchLure(kLureId, kOtherFish);
    EXPECT_FALSE(attack->SetTaskParam(AITASKPARAM_LURE, Lure(kLureId)));
    g_pAiManager->TouchLure(kLureId, kFishId);
    EXPECT_TRUE(attack->SetTaskParam(AITASKPARAM_LURE, Lure(kLureId)));
    attack->Begin();
    // Once begun, the attack holds on to its lure: 951 is refused, though 950 may be given again.
    // The STOPPED flag set by hand below is enough to make it count as finished and take 951.
    EXPECT_FALSE(attack->SetTaskParam(AITASKPARAM_LURE, Lure(kOtherLure))) << "running";
    EXPECT_TRUE(attack->SetTaskParam(AITASKPARAM_LURE, Lure(kLureId)));
    attack->m_nFlags |= cAiTaskMod::STOPPED;
    EXPECT_TRUE(attack->SetTaskParam(AITASKPARAM_LURE, Lure(kOtherLure))) << "finished";
    EXPECT_EQ(attack->m_nLureId, kOtherLure);

    // The wonder takes every lure, claims the ones it may attack and gives up the others.
    wonder->Begin();
    g_pAiManager->TouchLure(kOtherLure, kOtherFish);
    EXPECT_TRUE(wonder->SetTaskParam(AITASKPARAM_LURE, Lure(kOtherLure)));
    EXPECT_EQ(wonder->m_nLureId, kOtherLure);
    // A time of -1 is already used up, so a wonder given a lure it may not attack ends at its next
    // update.
    EXPECT_EQ(wonder->m_fTime, -1.0f);
    EXPECT_EQ(g_pAiManager->m_Lures.GetAt(1)->m_nFishId, kOtherFish) << "no claim";
    wonder->Update(0.01f);
    EXPECT_TRUE(wonder->IsFinished());
    g_pAiManager->TouchLure(kFishId);
    g_pAiManager->TouchLure(kLureId, -1);
    wonder->Begin();
    EXPECT_GE(wonder->m_fTime, 3.0f);
    EXPECT_LE(wonder->m_fTime, 5.0f);
    EXPECT_TRUE(wonder->SetTaskParam(AITASKPARAM_LURE, Lure(kLureId)));
    EXPECT_EQ(g_pAiManager->m_Lures.GetAt(0)->m_nFishId, kFishId);
}

TEST_F(AttackTasks, TheAttackTurnsFromAfarThenMovesTheMouthToTheLure)
{
    test::tKitFish& fish = Fish(8.0f);
    cAiTaskMod_Attack* attack = Attack(fish);
    attack->m_nLureId = kLureId;
    attack->Begin();
    // 2.5 to the side: turned at once, no timer.
    attack->m_vTarget = VecSum(fish.m_Fish.m_vPos, tVect3(2.5f, 0.0f, 0.0f));
    attack->m_fTime = 0.0f;
    attack->Update(0.1f);
    // No kit tick runs between the update and FishForward, so the new angles are handed to the
    // body here. A target 2.5 away in x leaves the fish facing +x after one update, while phase
    // and timer stay as they were, since the approach starts only within 2.
    fish.Body()->SetRotAngles(&fish.m_Fish.m_vAngles);
    tVect3 forward;
    ASSERT_TRUE(FishForward(&fish.m_Fish, &forward));
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_START);
    EXPECT_EQ(attack->m_fTime, 0.0f);

    // Within 2: the approach at the animation's speed, counted down from 5 s.
    cFishPart* part = fish.Body()->Part();
    const struct { const char* anim; float speed; } speeds[] = { { nullptr, 1.0f }, { "turn", 0.5f }, { "swim", 1.0f } };
    for (const auto& s : speeds) {
        if (s.anim)
            part->SetAnim(s.anim);
        else
            part->m_nCurAnim = -1;
        // Phase and target are renewed in each round, as the last one moved the fish. Over 0.1 s
        // the expected steps are 0.1 without an animation, 0.05 in the turn and 0.1 in the swim,
        // and the timer falls from 5 to 4.9.
        attack->m_nPhase = cAiTaskMod_Attack::ATTACKPHASE_START;
        attack->m_vTarget = VecSum(fish.m_Fish.m_vPos, tVect3(1.0f, 0.0f, 0.0f));
        const tVect3 from = fish.m_Fish.m_vPos;
        attack->Update(0.1f);
        EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_APPROACH);
        EXPECT_FLOAT_EQ(attack->m_fTime, 4.9f);
        EXPECT_NEAR(Distance(fish.m_Fish.m_vPos, from), s.speed * 0.1f, 1e-4f) << (s.anim ? s.anim : "none");
        EXPECT_NE(part->m_byFishFlags & cFishPart::FLAG_SKIP_MOVE, 0);
    }
    // The time runs out.
    attack->m_fTime = 0.05f;
    // Only 0.05 s are left for a step of 0.1 s, so the approach fails. The phase turns to
    // incomplete at once, but the task itself ends at the next Update, finished without being
    // completed.
    EXPECT_FALSE(attack->ProcessTargetLure(0.1f));
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE);
    attack->Update(0.1f);
    EXPECT_TRUE(attack->IsFinished());
    EXPECT_FALSE(attack->IsCompleted());

    // Near the bite point the fish turns to face the lure at once and has arrived.
    fish.m_Fish.m_vAngles = g_vZero;
    fish.Body()->SetRotAngles(&fish.m_Fish.m_vAngles);
    const float mouth = fish.m_Fish.m_fLength * cAiTaskMod_Attack::MOUTH_FACTOR;
    // Measured from the mouth of a fish facing +z, the bite point is 0.15 ahead, and the target is
    // 0.05 ahead and 0.08 aside, about 0.094 away. A single call then answers true, meaning
    // arrived.
    attack->m_vBitePos = VecSum(fish.m_Fish.m_vPos, tVect3(0.0f, 0.0f, mouth + 0.15f));
    attack->m_vTarget = VecSum(fish.m_Fish.m_vPos, tVect3(0.08f, 0.0f, mouth + 0.05f));
    EXPECT_TRUE(attack->ProcessTargetLure(0.1f));
}

TEST_F(AttackTasks, ALureHighAboveTheBottomIsTakenTurningHalfTheTime)
{
    test::tKitFish& fish = Fish(1.0f);
    cAiTaskMod_Attack* attack = Attack(fish);
    attack->m_nLureId = kLureId;
    const struct { float height; int draw; uint32_t command; } cases[] = {
        { -2.0f, 1, FISH_BODYCMD_BITEROTATE }, { -2.0f, 2, FISH_BODYCMD_BITE },
        { -3.5f, 1, FISH_BODYCMD_BITE }, { -4.0f, 1, FISH_BODYCMD_BITE } };
    // The last two rows repeat draw 1, which asks for the turning bite at -2, to show that at -3.5
    // and -4 the height decides. The body command is cleared each round so that it holds only what
    // this DoBite asked for.
    for (const auto& c : cases) {
        m_Lure.m_vPos.y = c.height;
        fish.Brain()->m_nBodyCmd = 0;
        test::NextRandomIs(c.draw);
        attack->DoBite();
        EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_BITE);
        EXPECT_EQ(fish.Brain()->m_nBodyCmd, c.command) << c.height << " " << c.draw;
        EXPECT_EQ(fish.Brain()->m_nLureId, kLureId);
        EXPECT_EQ(m_Lure.m_pBiteFish, nullptr) << "not bitten yet";
    }
    // A lure taken in the meantime makes the bite fail, and the brain must lose the lure id that
    // the rounds above gave it.
    m_Lure.m_nLureState = LURESTATE_BITE;
    attack->DoBite();
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE);
    EXPECT_EQ(fish.Brain()->m_nLureId, -1);

    // The set-hook request completes the attack, unless the lure has gone.
    m_Lure.m_nLureState = LURESTATE_WATER;
    attack->Begin();
    attack->m_nPhase = cAiTaskMod_Attack::ATTACKPHASE_SHOULDEND;
    attack->Update(0.1f);
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_COMPLETED);
    attack->Update(0.1f);
    EXPECT_TRUE(attack->IsCompleted());
    attack->Begin();
    attack->m_nPhase = cAiTaskMod_Attack::ATTACKPHASE_SHOULDEND;
    // Set to 0 so that the drop to -1 can be seen: with the lure gone, an attack on the point of
    // ending must also give up the client id.
    fish.Brain()->m_nClientId = 0;
    test::tLureLookup::lure = nullptr;
    attack->Update(0.1f);
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE);
    EXPECT_EQ(fish.Brain()->m_nClientId, -1);
    test::tLureLookup::lure = &m_Lure;
}

TEST_F(AttackTasks, TheRejectTurnsOnceAskingTheTurnAgainAndEndsOneUpdateLater)
{
    test::tKitFish& fish = Fish(8.0f);
    cAiBrainMod* brain = fish.Brain();
    auto* reject = static_cast<cAiTaskMod_Reject*>(brain->GetTask(TASK_REJECT));
    const float yaw = fish.m_Fish.m_vAngles.y;
    brain->m_nBodyCmd = 0;
    test::NextRandomIs(2);
    reject->Begin();
    EXPECT_EQ(reject->m_nTurnKind, cAiTaskMod_Turn::KIND_LEFT90);
    EXPECT_EQ(reject->m_nTurnCount, 0);
    EXPECT_EQ(brain->m_nBodyCmd, uint32_t(FISH_BODYCMD_TLEFT90));
    brain->m_nBodyCmd = 0;
    reject->Update(0.25f);
    reject->Update(0.25f);
    // Turning left lowers the yaw, here by 180 x 0.5 = 90 degrees. Adding 720 keeps the value
    // positive for fmod, so -90 becomes 630 and then 270.
    EXPECT_NEAR(std::fmod(fish.m_Fish.m_vAngles.y - yaw + 720.0f, 360.0f), 270.0f, 1e-3f) << "180 degrees a second for 0.5 s";
    EXPECT_EQ(brain->m_nBodyCmd, 0u);
    // The half second of turning is over, so this update asks for the body turn a second time and
    // counts it; the task finishes only at the one after.
    reject->Update(0.25f);
    EXPECT_EQ(brain->m_nBodyCmd, uint32_t(FISH_BODYCMD_TLEFT90)) << "asked once more";
    EXPECT_EQ(reject->m_nTurnCount, 1);
    EXPECT_FALSE(reject->IsFinished());
    // Another state is put in first, so the daily routine found afterwards must have been
    // requested by the reject.
    brain->m_nNextState = AISTATE_ATTACK;
    reject->Update(0.25f);
    EXPECT_TRUE(reject->IsFinished());
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE);
}

TEST_F(AttackTasks, TheAttackAndTheWonderDrawARedDartToTheirTarget)
{
    test::tKitFish& fish = Fish(8.0f);
    const tVect3 from = fish.m_Fish.m_vPos;
    const tVect3 target = VecSum(from, tVect3(3.0f, -1.0f, 4.0f));
    for (cAiTaskMod_Attack* task : { Attack(fish), static_cast<cAiTaskMod_Attack*>(Wonder(fish)) }) {
        task->m_vTarget = target;
        int red = 0;
        float farthest = 0.0f;
        tVect3 tip;
        test::ForEachDrawnLine([task] { task->Draw(); }, [&](uint32_t colour, const tVect3& a, const tVect3& b) {
            if (colour != 0xFFFF0000u)
                return;
            ++red;
            // No order of the lines is assumed: the tip is the line end farthest from the fish. It
            // must fall on the target, which is sqrt(9 + 1 + 16), about 5.1 units, away.
            for (const tVect3& end : { a, b })
                if (Distance(end, from) > farthest) {
                    farthest = Distance(end, from);
                    tip = end;
                }
        });
        EXPECT_EQ(red, 5) << task->GetName() << ": the shaft and the head's four";
        EXPECT_LT(Distance(tip, target), 1e-4f) << task->GetName() << ": as long as the way to the target";
    }
}

} // namespace
