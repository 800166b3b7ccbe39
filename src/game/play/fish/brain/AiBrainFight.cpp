// The hooked fish's four states: the set-hook, in which it holds the lure for the
// angler's strike; the fight, a chain of runs, charges, jumps and rests on the line;
// the escape to a hiding point; and the catch. With the fish's energy, the line's
// pull and the requests of the fish entity, the angler and the body during the fight.
#include <algorithm>
#include <cmath>

#include "engine/core/system/Random.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/FishLure.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kFightNoise = 0.0025f;
constexpr float kEscapeNoise = 0.0005f;
constexpr float kPullTension = 0.25f;   // the line pulls from this tension on
constexpr float kPullScale = 100.0f;
constexpr float kAttraction = 10.0f;    // the pull's force on the fight body
constexpr float kLoseRate = 0.01f;
constexpr float kRecoverRate = 0.02f;
constexpr float kForceScale = 100.0f;
constexpr float kUnderSurface = 0.3f;
constexpr float kHideUnder = 0.5f;      // a hiding point lies at least this under the surface
constexpr float kHideDeepest = -1000.0f;
constexpr float kCatchDist = 2.5f;
constexpr float kCatchTension = 0.8f;

constexpr int kMovementTasks[] = { TASK_RUN, TASK_CHARGE, TASK_JUMP, TASK_LAYTIRED };

bool IsZero(const tVect3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

} // namespace

// ---- the set-hook ----

void cAiBrainMod::InitSetHookState()
{
    BeginTask(TASK_SETHOOK);
}

float cAiBrainMod::SetHook()
{
    auto* hook = dynamic_cast<cAiTaskMod_SetHook*>(GetTask(TASK_SETHOOK, m_ActiveTasks));
    return hook ? hook->SetHook() : -1.0f;
}

void cAiBrainMod::TaskCompletedSetHookState(cAiTaskMod* task)
{
    const auto* hook = task->GetType() == TASK_SETHOOK ? dynamic_cast<const cAiTaskMod_SetHook*>(task) : nullptr;
    if (!hook) {
        m_nNextState = AISTATE_DAILYROUTINE;
        return;
    }
    if (hook->m_bHookSet) {
        m_nNextState = AISTATE_FIGHT;
        return;
    }
    Spit();
    m_nNextState = m_nCalm < ESCAPE_CALM ? AISTATE_ESCAPE : AISTATE_DAILYROUTINE;
}

void cAiBrainMod::Spit()
{
    if (m_nLureId == -1)
        return;
    const int32_t client = m_nClientId;
    IncreaseStress();
    if (cFishLure* lure = LureEntity())
        lure->Bite(nullptr);
    SetBiteLure(-1, true);
    // The escape flees from that angler.
    if (m_nCalm < ESCAPE_CALM)
        m_nClientId = client;
}

void cAiBrainMod::IncreaseStress()
{
    const tFishParams* params = GetFishParams();
    if (!params)
        return;
    // Kept in its byte without wrapping: a fish that spat often stays stressed.
    const float calm = std::trunc(float(m_nCalm) - params->m_fStressStep);
    m_nCalm = int8_t(std::isnan(calm) ? 0.0f : std::clamp(calm, 0.0f, 127.0f));
}

// ---- the fight ----

void cAiBrainMod::InitFightState()
{
    m_bSideRight = RandomInt() % 2 == 0 ? 1 : 0;
    m_nCalm = 0;
    if (m_pFish) {
        m_pFish->CreatePhysFish();
        m_pFish->StartFight();
    }
    if (cFishAngler* angler = GetPlayer())
        angler->BeginFight();
    // The fight always opens with a jump.
    FightMovement(nullptr, FIGHT_LAYTIRED, true);
}

bool cAiBrainMod::EndFightState()
{
    if (m_pFish) {
        m_pFish->EndFight();
        m_pFish->DestroyPhysFish();
    }
    if (cFishAngler* angler = ClientAngler())
        angler->EndFight();
    return true;
}

void cAiBrainMod::ProcessFightState()
{
    for (int i = 0; i < m_Signals.GetCount(); ++i)
        if (m_Signals.GetAt(i)->m_nType == AISIGNAL_COLLISION)
            TerminateAllTasks();
    ApplyAttractionForce();
    if (g_pAiManager && m_pFish)
        g_pAiManager->AddNoise(m_pFish, m_pFish->m_vPos, kFightNoise);
}

void cAiBrainMod::TaskCompletedFightState(cAiTaskMod* task)
{
    FightMovement(task, -1, false);
}

int cAiBrainMod::GetNextFightMovement(float& pitch, float& spread)
{
    const float e = m_pFish ? std::clamp(m_pFish->m_fEnergy, 0.25f, 1.0f) : 0.25f;
    pitch = spread = 0.0f;
    const tFishParams* params = GetFishParams();
    if (!params)
        return FIGHT_RUN;
    pitch = params->m_fJumpPitch;
    spread = params->m_fFightTime;
    const float weights[] = { e * params->m_fRunWeight, e * params->m_fChargeWeight, e * params->m_fJumpWeight };
    const float r = AiRandomFraction();
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        sum += weights[i];
        if (sum >= r)
            return i;
    }
    // A tired fish, or one of small weights, lies tired more often.
    return FIGHT_LAYTIRED;
}

void cAiBrainMod::FightMovement(cAiTaskMod* completed, int avoid, bool forced)
{
    float pitch = 0.0f;
    float spread = 0.0f;
    int movement = GetNextFightMovement(pitch, spread);
    StopAllTasks();
    if (completed) {
        if (completed->GetType() == TASK_LAYTIRED) {
            movement = FIGHT_CHARGE;
            m_nFlags |= AIFLAG_FLIP_ANGLE;
        } else if (completed->GetType() == TASK_JUMP) {
            avoid = FIGHT_JUMP;
        }
    }
    bool flipped = false;
    if (m_nFlags & AIFLAG_FLIP_ANGLE) {
        m_nFlags &= ~AIFLAG_FLIP_ANGLE;
        pitch = -pitch;
        flipped = true;
    }
    if (movement == avoid)
        movement = FIGHT_RUN;
    if (forced)
        movement = FIGHT_JUMP;
    cAiTaskMod* task = StartTask(kMovementTasks[movement]);
    if (!task)
        return;
    task->SetTaskParam(AITASKPARAM_TIME, tAiTaskParam::Seconds(spread));
    if (movement != FIGHT_LAYTIRED) {
        tVect3 dir;
        if (movement == FIGHT_RUN)
            GetRunDir2(dir, !flipped);
        else if (movement == FIGHT_CHARGE)
            GetChargeDir2(dir, !flipped);
        else
            GetJumpDir2(dir, std::fabs(pitch));
        // A collision turns the movement away from what the fish hit.
        if (m_nFlags & AIFLAG_COLLISION_PENDING) {
            dir = Unit(VecDiff(m_vCollision, m_vHeading));
            m_nFlags &= ~AIFLAG_COLLISION_PENDING;
        }
        task->SetTaskParam(AITASKPARAM_RUNDIR, tAiTaskParam::Vector(dir));
    }
    task->Begin();
}

void cAiBrainMod::LoseEnergy()
{
    cFishAngler* angler = GetPlayer();
    if (!angler || !m_pFish)
        return;
    const float f = angler->GetLineTension() + 1.0f;
    // A weightless fish counts as far heavier than its line could hold.
    const float mass = m_pFish->m_fMass;
    const float ratio = mass > 0.0f ? std::clamp(angler->GetLineMass() / mass, 0.5f, 1.5f) : 1.5f;
    ChangeEnergy(-ratio * m_fLastDt * f * kLoseRate);
}

void cAiBrainMod::RecoverEnergy()
{
    ChangeEnergy(m_fLastDt * kRecoverRate);
}

void cAiBrainMod::ChangeEnergy(float by)
{
    if (m_pFish)
        m_pFish->m_fEnergy = std::clamp(m_pFish->m_fEnergy + by, 0.0f, std::max(m_pFish->m_fScale, 0.0f));
}

const tFishParams* cAiBrainMod::GetFishParams() const
{
    return g_pAiManager && m_pFish ? g_pAiManager->GetFishParamStruct(m_pFish->m_nSpecies) : nullptr;
}

float cAiBrainMod::GetFishForce() const
{
    return m_pFish ? m_pFish->m_fSpeed * m_pFish->m_fMass * kForceScale : 0.0f;
}

bool cAiBrainMod::IsInWater() const
{
    return m_pFish && g_fWaterLevel - m_pFish->m_vPos.y > kUnderSurface;
}

void cAiBrainMod::UpdatePullingForce()
{
    m_vPullForce = g_vZero;
    cFishAngler* angler = GetPlayer();
    if (!angler || !m_pFish)
        return;
    const float tension = angler->GetLineTension();
    if (tension < kPullTension)
        return;
    tVect3 cast;
    const tVect3 away = Unit(VecDiff(m_pFish->m_vPos, GetCastPos(cast)));
    m_vPullForce = VecTimes(away, -tension * kPullScale);
}

void cAiBrainMod::ApplyAttractionForce()
{
    if (m_pFish && !IsZero(m_vPullForce))
        m_pFish->ApplyPullingForce(VecTimes(m_vPullForce, kAttraction));
}

void cAiBrainMod::GetPullingSpeed(tVect3& out)
{
    out = g_vZero;
}

void cAiBrainMod::BeginJump(bool begin)
{
    auto* jump = dynamic_cast<cAiTaskMod_Jump*>(GetTask(TASK_JUMP, m_ActiveTasks));
    if (!jump)
        return;
    if (begin) {
        jump->m_nJumpFlags |= cAiTaskMod_Jump::JUMP_AIRBORNE;
        if (m_pFish)
            m_pFish->BeginJump();
    } else {
        jump->m_nJumpFlags |= cAiTaskMod_Jump::JUMP_LANDED;
        if (m_pFish)
            m_pFish->EndJump();
    }
    if (cFishAngler* angler = GetPlayer())
        angler->FishJump(begin ? 1 : 0);
}

// ---- the escape ----

void cAiBrainMod::RunOff()
{
    cFishAngler* angler = ClientAngler();
    // The landed fish is the angler's: its going is no escape.
    if (angler && !m_bCaught)
        angler->Escape(m_pFish);
    m_nNextState = AISTATE_ESCAPE;
}

void cAiBrainMod::InitEscapeState()
{
    StopAllTasks();
    if (m_pFish)
        m_pFish->DestroyPhysFish();
    tVect3 point;
    const bool hides = m_nClientId >= 0 && g_pAiManager && m_pFish;
    if (hides && g_pAiManager->GetHidePoint(m_nClientId, m_pFish->m_vPos, &point) != -1) {
        point.y = std::clamp(point.y, kHideDeepest, g_fWaterLevel - kHideUnder);
        if (cAiTaskMod* hide = StartTask(TASK_HIDE)) {
            hide->SetTaskParam(AITASKPARAM_HIDEPOINT, tAiTaskParam::Vector(point));
            hide->Begin();
        }
        return;
    }
    // No hide task is left running: with no way points it would end in this very update
    // and have the fish removed instead of going back to its routine.
    m_nNextState = AISTATE_DAILYROUTINE;
    m_nClientId = -1;
}

bool cAiBrainMod::EndEscapeState()
{
    m_nClientId = -1;
    return true;
}

void cAiBrainMod::ProcessEscapeState()
{
    if (g_pAiManager && m_pFish)
        g_pAiManager->AddNoise(m_pFish, m_pFish->m_vPos, kEscapeNoise);
}

void cAiBrainMod::TaskCompletedEscapeState(cAiTaskMod* task)
{
    // A removed fish is made inactive, which freezes the brain: no state is asked for.
    const bool trophy = m_pFish && (m_pFish->m_wFishFlags & cObjBaseFish::FISH_TROPHY);
    if (task->GetType() == TASK_HIDE && !trophy && RequireRemove())
        return;
    m_nNextState = AISTATE_DAILYROUTINE;
}

int cAiBrainMod::RequireRemove()
{
    return g_pAiManager && m_pFish ? g_pAiManager->RemoveFish(m_pFish) : 0;
}

// ---- the catch ----

bool cAiBrainMod::TestCatch()
{
    cFishAngler* angler = GetPlayer();
    if (!angler || !m_pFish)
        return false;
    const tVect3 d = VecDiff(angler->AnglerPos(), m_pFish->m_vPos);
    if (VecLength(&d) > kCatchDist || !GetTask(TASK_LAYTIRED, m_ActiveTasks))
        return false;
    if (angler->GetLineTension() > kCatchTension)
        return true;
    const float e = std::min(m_pFish->m_fEnergy, 1.0f);
    return !(AiRandomFraction() < (1.0f - e) * 2.0f);
}

void cAiBrainMod::InitCatchState()
{
    m_bCaught = 1;
    if (m_pFish)
        m_pFish->DestroyPhysFish();
    cFishAngler* angler = GetPlayer();
    if (!angler) {
        m_nNextState = AISTATE_DAILYROUTINE;
        return;
    }
    StopAllTasks();
    m_nBodyCmd |= FISH_BODYCMD_CATCH;
    angler->Catch(m_pFish);
}

void cAiBrainMod::Hold()
{
    if (m_nState != AISTATE_CATCH) {
        m_nNextState = AISTATE_CATCH;
        return;
    }
    if (!GetTask(TASK_CATCH, m_ActiveTasks)) {
        StopAllTasks();
        BeginTask(TASK_CATCH);
    }
}

bool cAiBrainMod::EndCatchState()
{
    StopAllTasks();
    // An accepted removal freezes the brain: the invalid state follows, whatever was asked.
    RequireRemove();
    return true;
}
