// Between the bite and the fight: the set-hook, in which the fish holds the lure for
// the angler's strike; and after the fight the catch, the landing of the held fish.
#include <algorithm>
#include <cmath>

#include "engine/core/system/Random.h"
#include "engine/model/Model.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/tasks/AiTasks.h"

namespace {

constexpr int kRunRoute = 3;
// Degrees a second of the four turns; left turns lower the heading.
constexpr float kTurnRates[] = { 0.0f, -45.0f, 45.0f, -180.0f, 180.0f };

} // namespace

// ---- set-hook ----

float cAiTaskMod_SetHook::CalculateSetHookTime() const
{
    const cObjBaseFish* fish = Fish();
    const tFishParams* params = m_pBrain ? m_pBrain->GetFishParams() : nullptr;
    if (!params || !fish)
        return DEFAULT_TIME;
    const float size = g_pAiManager->CalculateSizeFactor(fish, m_pBrain->m_nLureId);
    float t = params->m_fBiteTime - (1.0f - size) * params->m_fBiteTimeSize;
    if (fish->m_wFishFlags & cObjBaseFish::FISH_TROPHY)
        t *= 0.5f;
    return t;
}

void cAiTaskMod_SetHook::Begin()
{
    cAiTaskMod::Begin();
    // A later bite of the same fish must be struck again.
    m_bHookSet = 0;
    m_fTime = CalculateSetHookTime();
    if (!m_pBrain)
        return;
    if (cFishAngler* angler = m_pBrain->GetPlayer())
        angler->SetHookTime(m_fTime);
    m_nHookMove = uint8_t(RandomInt() % 4 + 1);
    m_pBrain->m_nScriptParam = m_nHookMove;
    m_pBrain->m_nBodyCmd |= FISH_BODYCMD_SETHOOK;
}

void cAiTaskMod_SetHook::Update(float dt)
{
    m_fTime -= dt;
    if (m_fTime < 0.0f) {
        End();
        return;
    }
    UpdateSetHook(dt);
    KeepOffBottom();
}

void cAiTaskMod_SetHook::UpdateSetHook(float dt)
{
    if (m_nHookMove >= HOOK_LEFT45 && m_nHookMove <= HOOK_RIGHT180) {
        Turnning(dt);
        return;
    }
    const cObjBaseFish* fish = Fish();
    if (m_nHookMove != HOOK_RUN || !fish || !m_pBrain)
        return;
    const tVect3 d = VecDiff(m_vRunTarget, fish->m_vPos);
    // Near the target the body is asked again in every update.
    if (VecLength(&d) < NEAR_TARGET) {
        m_pBrain->m_nScriptParam = HOOK_RUN;
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_SETHOOK;
    }
}

void cAiTaskMod_SetHook::Turnning(float dt)
{
    cObjBaseFish* fish = Fish();
    if (!fish || m_nHookMove > HOOK_RIGHT180)
        return;
    tVect3 angles = fish->m_vAngles;
    angles.y += kTurnRates[m_nHookMove] * dt;
    fish->SetAngle(&angles);
}

void cAiTaskMod_SetHook::EndAnim(const char* animName)
{
    if (!animName || !StriStr(animName, "turn"))
        return;
    // The turn is over: the fish swims a little way ahead.
    GetValidTargetForRun(m_vRunTarget);
    m_nHookMove = HOOK_RUN;
    if (m_pBrain) {
        m_pBrain->m_nScriptParam = HOOK_RUN;
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_SETHOOK;
    }
}

void cAiTaskMod_SetHook::GetValidTargetForRun(tVect3& out) const
{
    const cObjBaseFish* fish = Fish();
    if (!fish)
        return;
    tVect3 f = Forward();
    f.y = std::min(f.y, 0.0f);
    VecNormalize(&f);
    const tVect3 probe = VecSum(fish->m_vPos, VecTimes(f, RUN_AHEAD));
    tVect3 route[kRunRoute];
    const int n = g_pAiManager ? g_pAiManager->GetRoute2(fish->m_vPos, probe, route, kRunRoute) : 0;
    out = n > 0 ? route[n - 1] : fish->m_vPos;
}

float cAiTaskMod_SetHook::SetHook()
{
    const float half = 0.5f * CalculateSetHookTime();
    // A window that closed before it opened rates the strike as the worst.
    const float q = half > 0.0f ? std::clamp(std::fabs(half - m_fTime) / half, 0.0f, 1.0f) : 1.0f;
    m_bHookSet = 1;
    m_fTime = -1.0f;
    return q;
}

// ---- catch ----

void cAITaskMod_Catch::Begin()
{
    cAiTaskMod::Begin();
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_CATCH;
    // The catch animation lifts the fish out of the water.
    if (cFishPart* part = BodyPart())
        part->m_byFishFlags |= cFishPart::FLAG_MAY_SURFACE;
}

void cAITaskMod_Catch::End()
{
    if (cFishPart* part = BodyPart())
        part->m_byFishFlags &= uint8_t(~cFishPart::FLAG_MAY_SURFACE);
    cAiTaskKind::End();
}
