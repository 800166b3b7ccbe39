// The attack state's tasks: the wonder before the lure, the attack that brings the
// fish's mouth to it and bites, and the reject that turns the fish away.
#include <cmath>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/model/Model.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/LevelState.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/FishLure.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kArrived = 0.01f;       // the mouth is at the bite point
constexpr float kNearBitePos = 0.2f;    // within it the fish turns instead of moving
constexpr float kFacing = 0.9f;
constexpr float kDefaultSpeed = 1.0f;   // without an animation
constexpr float kStillSpeed = 0.5f;     // with an animation that does not move
constexpr float kRotateHeight = 1.5f;   // above the bottom a bite may turn
constexpr uint8_t kDifficultyHard = 2;
constexpr int kAppealMode = 2;
constexpr uint32_t kRed = 0xFFFF0000u;

float Length(const tVect3& v)
{
    return VecLength(&v);
}

tVect3 Unit(tVect3 v)
{
    if (VecLengthSq(&v) != 0.0f)
        VecNormalize(&v);
    return v;
}

// Null covers a missing manager, a lure whose entity is gone and an entity of another class, so
// callers need a single test.
cFishLure* RegisteredLure(int lureId)
{
    return g_pAiManager ? dynamic_cast<cFishLure*>(g_pAiManager->GetLureEnt(g_pAiManager->GetLure(lureId)))
                        : nullptr;
}

} // namespace

// ---- the attack ----

bool cAiTaskMod_Attack::MayAttack(int lureId) const
{
    const cObjBaseFish* fish = Fish();
    return g_pAiManager && fish && g_pAiManager->CanAttackLureId(lureId, fish->GetSlot());
}

// While the attack runs it is tied to its lure and any other id is refused. Before it starts or
// once it has finished, only the manager's answer counts.
bool cAiTaskMod_Attack::IsLureAttackable(int lureId) const
{
    if (IsRunning() && !IsFinished() && lureId != m_nLureId)
        return false;
    return MayAttack(lureId);
}

bool cAiTaskMod_Attack::SetTaskParam(int32_t id, const tAiTaskParam& value)
{
    switch (id) {
    case AITASKPARAM_TARGET:
        // A target at or above the water surface is refused and the previous one stays in force.
        if (value.m_nKind != AIPARAM_VECTOR || value.m_vValue.y >= g_fWaterLevel)
            return false;
        m_vTarget = value.m_vValue;
        return true;
    case AITASKPARAM_LURE:
        if (value.m_nKind != AIPARAM_INT || !IsLureAttackable(value.m_nValue))
            return false;
        m_nLureId = value.m_nValue;
        return true;
    default: return cAiTaskMod::SetTaskParam(id, value);
    }
}

void cAiTaskMod_Attack::Begin()
{
    // Assigned, not added, so a STOPPED left from an earlier run is cleared.
    m_nFlags = RUNNING;
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_ATTACK;
    m_nPhase = ATTACKPHASE_START;
    // Looks the lure up by m_nLureId, so the lure has to be set before Begin.
    SignalAttack();
}

void cAiTaskMod_Attack::Draw()
{
    const cObjBaseFish* fish = Fish();
    if (!fish || !g_pRender)
        return;
    const tVect3 toTarget = VecDiff(m_vTarget, fish->m_vPos);
    g_pRender->DrawDart(&fish->m_vPos, &toTarget, kRed, Length(toTarget));
}

void cAiTaskMod_Attack::SignalAttack()
{
    const cFishLure* lure = RegisteredLure(m_nLureId);
    const cFishAngler* angler = lure ? lure->Angler() : nullptr;
    // A lure without an angler gives -1, and then no message is sent.
    const int client = angler ? angler->AnglerClientId() : -1;
    if (client >= 0 && ClientMessages() && Fish())
        ClientMessages()->SvSendFishAttack(client, Fish());
}

// One handler runs per call, so a phase set by a handler is acted on at the next update. An attack
// that fails therefore ends one update after the failure.
void cAiTaskMod_Attack::Update(float dt)
{
    if (IsFinished())
        return;
    switch (m_nPhase) {
    case ATTACKPHASE_START:
    case ATTACKPHASE_APPROACH: ProcessAttack(dt); break;
    case ATTACKPHASE_BITE: ProcessBite(); break;
    case ATTACKPHASE_COMPLETED: ProcessCompletedAttack(); break;
    case ATTACKPHASE_INCOMPLETE: ProcessIncompleteAttack(); break;
    case ATTACKPHASE_SHOULDEND: ProcessShouldEnd(); break;
    default: break;
    }
}

void cAiTaskMod_Attack::ProcessAttack(float dt)
{
    const cObjBaseFish* fish = Fish();
    // Tested on every step, since the lure may stop being open to this fish, or the target may
    // reach the surface, while the fish is on its way.
    if (!fish || !IsLureAttackable(m_nLureId) || m_vTarget.y >= g_fWaterLevel) {
        m_nPhase = ATTACKPHASE_INCOMPLETE;
        return;
    }
    const tVect3 v = VecDiff(m_vTarget, fish->m_vPos);
    // At this range the fish is only turned, and the approach time does not run.
    if (Length(v) > APPROACH_DIST) {
        // The attack animation carries the fish forward.
        FaceDirection(Unit(v));
        return;
    }
    // Runs once, on first coming within range: it starts the clock, fixes the bite point and tests
    // the appeal early, without the distance, so that an unattractive lure is given up before the
    // final approach.
    if (m_nPhase == ATTACKPHASE_START) {
        m_fTime = APPROACH_TIME;
        m_nPhase = ATTACKPHASE_APPROACH;
        m_vBitePos = m_vTarget;
        if (!CanBite(false)) {
            m_nPhase = ATTACKPHASE_INCOMPLETE;
            return;
        }
    }
    // False means either still on the way or out of time; in the second case the phase has already
    // been set to incomplete.
    if (!ProcessTargetLure(dt))
        return;
    // Judged again, now with the distance, because the lure may have moved, been bitten or lost
    // its appeal during the approach.
    if (CanBite(true)) {
        m_vBitePos = m_vTarget;
        DoBite();
    } else {
        m_nPhase = ATTACKPHASE_INCOMPLETE;
    }
}

// Moves the body until the mouth meets the bite point, and answers true once the bite may be
// tried. Close by it turns the fish instead of moving it, and then a good enough facing is
// accepted too.
bool cAiTaskMod_Attack::ProcessTargetLure(float dt)
{
    cObjBaseFish* fish = Fish();
    if (!fish)
        return false;
    float speed = kDefaultSpeed;
    if (cModelPart* part = fish->m_pModel ? fish->m_pModel->GetPart(0) : nullptr) {
        // The task moves the fish itself: the animation must not as well.
        if (auto* fishPart = dynamic_cast<cFishPart*>(part))
            fishPart->m_byFishFlags |= cFishPart::FLAG_SKIP_MOVE;
        if (const cModelAnimBone* anim = part->GetAnim(part->m_nCurAnim)) {
            tVect3 velocity = anim->m_vVelocity;
            VecScale(&velocity, anim->m_fSpeed);
            // The pace of the current animation, so that the movement matches what is seen: a
            // velocity of length 2 played at 1.5 gives 3.
            speed = std::fabs(Length(velocity));
            if (speed == 0.0f)
                speed = kStillSpeed;
        }
    }
    const float mouthDist = fish->m_fLength * MOUTH_FACTOR;
    const tVect3 toTarget = VecDiff(m_vTarget, fish->m_vPos);
    const tVect3 mouth = VecSum(fish->m_vPos, VecTimes(Forward(), mouthDist));
    // The gap is measured from the mouth, but the same vector moves the body; the mouth sits at a
    // fixed distance ahead and moves with it.
    const tVect3 e = VecDiff(m_vBitePos, mouth);
    const float miss = Length(e);
    if (miss < kArrived)
        return true;
    if (miss > kNearBitePos) {
        fish->m_vPos = VecSum(fish->m_vPos, VecTimes(Unit(e), speed * dt));
    } else {
        // The target is already within the mouth's reach of the body, so no turn is needed.
        if (Length(toTarget) <= mouthDist)
            return true;
        const tVect3 facing = Unit(toTarget);
        FaceDirection(facing);
        // A dot product of 0.9 allows about 26 degrees between the fish and its target.
        if (VecDot(Forward(), facing) > kFacing)
            return true;
    }
    // Reached only when the bite is not ready yet, so an approach that succeeds on its last update
    // is not timed out.
    m_fTime -= dt;
    if (m_fTime < 0.0f)
        m_nPhase = ATTACKPHASE_INCOMPLETE;
    return false;
}

bool cAiTaskMod_Attack::CanBite(bool checkDistance)
{
    cObjBaseFish* fish = Fish();
    // An id that is no longer in the manager's list is answered with -1.
    if (!g_pAiManager || !fish || g_pAiManager->GetLure(m_nLureId) == -1)
        return false;
    // A lure destroyed without leaving the AI manager's list has no entity to judge.
    const cFishLure* lure = RegisteredLure(m_nLureId);
    if (!lure || lure->LureBitten())
        return false;
    if (checkDistance && Length(VecDiff(fish->m_vPos, lure->LurePos())) > BITE_DIST)
        return false;
    const float appeal = g_pAiManager->GetLureAppeal(m_nLureId, fish, kAppealMode);
    Printf(CH_MOD_AI, "--------->Appeal before bite: %.2f<-------------\n", appeal);
    // The hard difficulty has its own threshold. An appeal equal to the threshold is enough to
    // bite.
    const float threshold = g_GameSettings.m_byDifficulty == kDifficultyHard ? g_fBiteHard : g_fBite;
    return appeal >= threshold;
}

void cAiTaskMod_Attack::DoBite()
{
    m_nPhase = ATTACKPHASE_BITE;
    const cFishLure* lure = RegisteredLure(m_nLureId);
    // Looked up again here, since this method does not rely on its caller's check. On failure the
    // brain's bite lure is replaced by -1.
    if (!lure || lure->LureBitten()) {
        m_nPhase = ATTACKPHASE_INCOMPLETE;
        if (m_pBrain)
            m_pBrain->SetBiteLure(-1, true);
        return;
    }
    uint32_t command = FISH_BODYCMD_BITE;
    cTerrain* terrain = g_pLevel ? BspTerrain(*g_pLevel) : nullptr;
    float ground = 0.0f;
    // The turning bite needs more than 1.5 between lure and bottom, and then comes up half the
    // time. With the bottom at -6, a lure at -4 may get it, one at -5 never does. GetHeight must
    // come first, as it fills in ground. Without a terrain the plain bite stays.
    if (terrain && terrain->GetHeight(&ground, lure->LurePos().x, lure->LurePos().z) &&
        std::fabs(ground - lure->LurePos().y) > kRotateHeight && (RandomInt() & 1))
        command = FISH_BODYCMD_BITEROTATE;
    if (m_pBrain) {
        m_pBrain->SetBiteLure(m_nLureId, false);
        m_pBrain->m_nBodyCmd |= command;
    }
}

void cAiTaskMod_Attack::ProcessShouldEnd()
{
    // Completion is assumed and withdrawn if the lure has gone; in that case the brain also loses
    // its bite lure and its client.
    m_nPhase = ATTACKPHASE_COMPLETED;
    if (!RegisteredLure(m_nLureId)) {
        m_nPhase = ATTACKPHASE_INCOMPLETE;
        if (m_pBrain) {
            m_pBrain->SetBiteLure(-1, true);
            m_pBrain->m_nClientId = -1;
        }
    }
}

void cAiTaskMod_Attack::ProcessCompletedAttack()
{
    OnComplete();
    End();
}

void cAiTaskMod_Attack::ProcessIncompleteAttack()
{
    // Marked before End, and OnComplete is not called, which sets this apart from a completed
    // attack.
    m_nFlags |= STOPPED;
    End();
}

// ---- the wonder ----

void cAiTaskMod_Wonder::Begin()
{
    m_nFlags = RUNNING;
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_PREATTACK;
    // A fraction from 0 to 1 gives a wait of 3 to 5 seconds.
    m_fTime = 3.0f + 2.0f * AiRandomFraction();
}

void cAiTaskMod_Wonder::Update(float dt)
{
    m_fTime -= dt;
    // After the time runs out the fish is still turned towards the target in this same update.
    if (m_fTime <= 0.0f) {
        m_fTime = 0.0f;
        End();
    }
    if (const cObjBaseFish* fish = Fish())
        AdjustAngle(Unit(VecDiff(m_vTarget, fish->m_vPos)), dt);
}

bool cAiTaskMod_Wonder::SetTaskParam(int32_t id, const tAiTaskParam& value)
{
    switch (id) {
    // Unlike the attack, the wonder also takes a target above the water, since the fish only looks
    // at it.
    case AITASKPARAM_TARGET:
        if (value.m_nKind != AIPARAM_VECTOR)
            return false;
        m_vTarget = value.m_vValue;
        return true;
    case AITASKPARAM_LURE:
        if (value.m_nKind != AIPARAM_INT)
            return false;
        m_nLureId = value.m_nValue;
        // MayAttack is true only with both a manager and a fish, so neither is tested again before
        // use. A lure the fish may not attack is still accepted as a parameter.
        if (MayAttack(m_nLureId))
            g_pAiManager->TouchLure(m_nLureId, Fish()->GetSlot());
        else
            m_fTime = -1.0f;   // ends at the next update
        return true;
    default: return cAiTaskMod_Attack::SetTaskParam(id, value);
    }
}

// ---- the reject ----

void cAiTaskMod_Reject::Begin()
{
    // The remainder is 0 to 3, so the kind is one of 1 to 4.
    m_nTurnKind = uint8_t(1 + RandomInt() % 4);
    cAiTaskMod_Turn::Begin();
    m_nTurnCount = 0;
}

void cAiTaskMod_Reject::Update(float dt)
{
    if (m_nTurnKind == KIND_NONE || m_nTurnCount >= 1) {
        End();
        return;
    }
    // Until this answers true the count stays 0 and the task keeps turning the fish.
    if (!UpdateEntAngle(dt))
        return;
    // The turn is asked of the body once more; the task ends at the next update.
    SetupTurn();
    ++m_nTurnCount;
}

void cAiTaskMod_Reject::End()
{
    cAiTaskKind::End();
    // Finishing the reject also sends the brain back to its daily routine.
    if (m_pBrain)
        m_pBrain->m_nNextState = AISTATE_DAILYROUTINE;
}
