/*
 * Lets a fish notice lures by sight. On each update the sight sense goes through the AI manager's
 * lures, drops those that are bitten, not open to this fish, too far, outside the view or
 * unappealing, and signals the rest to the brain.
 */
#include "game/play/fish/senses/AiSenseMod.h"

#include <cmath>
#include <numbers>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "game/play/fish/FishLure.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kConeHalfAngle = 0.004363323f;   // radians per degree of the view, a quarter of it
constexpr float kMinAppeal = 0.01f;
constexpr uint32_t kConeColour = 0xFFFFFF00;

// (0, 0, 1) turned by pitch and yaw in degrees; roll leaves it.
tVect3 Heading(const tVect3& angles)
{
    // Positive pitch points down: pitch 90 gives (0, -1, 0), while yaw 90 gives (1, 0, 0).
    const float pitch = angles.x * kDegToRad;
    const float yaw = angles.y * kDegToRad;
    tVect3 heading(std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw));
    if (VecLengthSq(&heading) != 0.0f)
        VecNormalize(&heading);
    return heading;
}

} // namespace

cAiSenseMod_Sight::cAiSenseMod_Sight()
{
    SetFov(180.0f);
    // Update compares with this square and Draw uses m_fRange, so a change of range must set both.
    m_fRangeSq = m_fRange * m_fRange;
}

void cAiSenseMod_Sight::SetFov(float fov)
{
    m_fFov = fov;
    // Dividing by 360 halves the angle and turns it into radians: 90 degrees gives cos 45, about
    // 0.707.
    m_fCosHalfFov = std::cos(fov * std::numbers::pi_v<float> / 360.0f);
}

void cAiSenseMod_Sight::Update(float /*dt*/)
{
    guard(cAiSenseMod_Sight::Update);
    cObjBaseFish* fish = m_pBrain ? m_pBrain->m_pFish : nullptr;
    if (!fish || !g_pAiManager)
        return;
    const tVect3 heading = Heading(fish->m_vAngles);
    // The count is read at each step: a signal's handling may drop a lure.
    for (int i = 0; i < g_pAiManager->m_Lures.GetCount(); ++i) {
        // CanAttackLure takes the list position, the appeal takes the id.
        const int lureId = g_pAiManager->m_Lures.GetAt(i)->m_nLureId;
        cFishLure* lure = AiLureEntity(lureId);
        if (!lure || lure->LureBitten() || !g_pAiManager->CanAttackLure(i, fish->GetSlot()))
            continue;
        tVect3 offset = VecDiff(lure->LurePos(), fish->m_vPos);
        if (VecLengthSq(&offset) > m_fRangeSq)
            continue;
        if (VecLengthSq(&offset) != 0.0f)
            VecNormalize(&offset);
        // Both are unit vectors, so a smaller dot product means a wider angle.
        if (VecDot(&heading, &offset) < m_fCosHalfFov)
            continue;
        if (g_pAiManager->GetLureAppealOf(lureId, lure, fish) < kMinAppeal)
            continue;
        m_pBrain->AddSenseSignal(this, lure->LureEntity(), AISIGNAL_SIGHT);
    }
    unguard;
}

void cAiSenseMod_Sight::Draw()
{
    const cObjBaseFish* fish = m_pBrain ? m_pBrain->m_pFish : nullptr;
    if (!fish || !g_pRender || m_pBrain->m_nState != AISTATE_DAILYROUTINE)
        return;
    const tVect3 heading = Heading(fish->m_vAngles);
    const float half = m_fFov * kConeHalfAngle;
    tVect3 base = heading;
    VecScale(&base, m_fRange * std::cos(half));
    VecAdd(&base, &base, &fish->m_vPos);
    // The rim of the cone lies at m_fRange from the fish.
    g_pRender->DrawCone3D(fish->m_vPos, base, 0.0f, m_fRange * std::sin(half), kConeColour);
}
