/*
 * Follows the boat from an orbit given in the boat's own model space. Update turns the console
 * variables into an offset, eases the position towards the turned offset, limits its height, runs
 * the hit check and last eases the look axis. m_fFollowRamp links the frames: a hit drops it to
 * 0.01 and it scales the following until it is back at 1. s_bCatchUp marks a running glide and
 * changes where the camera looks.
 */
#include "game/module/camera/BoatCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/world/LevelRays.h"
#include "game/base/core/GeomFuncs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRestDistance = 6.0f;
constexpr float kSpeedDistance = 3.0f;   // added at a horizontal speed of 15
constexpr float kSpeedScale = 0.06666667f;
constexpr float kCeiling = 3.95f;
constexpr float kStuckDistanceSq = 400.0f;
// The boat whose look-at point sits higher.
constexpr const char* kHighBoat = "boat6";

int32_t s_bCatchUp = 0;

tVect3 BoatVelocity(cObjEntity* boat)
{
    if (!boat->m_pPhysObj || !boat->m_pPhysObj->m_pBody)
        return tVect3();
    return boat->m_pPhysObj->m_pBody->m_vLinearSpeed;
}

} // namespace

cBoatCamera::cBoatCamera()
{
    m_vLocalLookAt = tVect3(0.0f, 0.5f, -1.0f);
    m_fAngleUp = DEFAULT_ANGLE_UP;
    m_fOwnFov = 55.0f;
    m_fOwnAngle = 0.0f;
    m_fOwnAngleUp = DEFAULT_ANGLE_UP + ANGLE_UP_LIFT;
    m_fOwnDistance = kRestDistance;
    m_fSpeed = 100.0f;
    m_fFollowRamp = 1.0f;
}

// The offset is in the boat's model space; Update turns m_vBaseOffset by the model again each
// frame. The look axis is turned along with the orbit: from 20 to 30 degrees it turns by -10 about
// Y, the sense in which the orbit offset moves.
void cBoatCamera::SetDesiredPos(const tVect3& offset)
{
    m_vDesiredOffset = offset;
    m_vBaseOffset = offset;
    // The last angle is still the previous orbit's here; the first orbit has none.
    if (m_bHasLast)
        m_vLookAxis = TurnAboutY(m_vLookAxis, -(GetCamVar(CAMVAR_ANGLE) - m_fLastAngle) * kDegToRad);
}

void cBoatCamera::ForceToDesiredPos(cObjEntity* boat)
{
    guard(cBoatCamera::ForceToDesiredPos);
    if (boat)
        m_vLookAxis = m_vLookTarget = UnitOf(JumpToOrbit(boat, m_vBoatLookAt));
    unguard;
}

void cBoatCamera::ResetToDefaults()
{
    m_fAngleUp = DEFAULT_ANGLE_UP;
    SetCamVar(CAMVAR_ANGLE, 0.0f);
    SetCamVar(CAMVAR_ANGLE_UP, m_fAngleUp + ANGLE_UP_LIFT);
}

void cBoatCamera::SetAngleUp(float delta)
{
    if (m_dwFlags & FLAG_OWN_ANGLE_UP)
        return;
    // The limits hold for the angle without the lift, so "cam_angleUp" runs from 7 to 52.
    m_fAngleUp = std::clamp(m_fAngleUp + delta, 0.0f, 45.0f);
    SetCamVar(CAMVAR_ANGLE_UP, m_fAngleUp + ANGLE_UP_LIFT);
}

void cBoatCamera::SetInitialConditions(cObjEntity* boat)
{
    guard(cBoatCamera::SetInitialConditions);
    const cObjBaseBoat* named = dynamic_cast<const cObjBaseBoat*>(boat);
    // Has to run before the base call, which makes the forced jump with m_vBoatLookAt and then
    // clears FLAG_FORCE.
    if ((m_dwFlags & FLAG_FORCE) && named && std::strcmp(named->m_szBoatName, kHighBoat) == 0) {
        m_vLocalLookAt = tVect3(0.0f, 2.0f, -1.0f);
        m_vBoatLookAt = TurnByModel(boat, m_vLocalLookAt);
    }
    cEntityCamera::SetInitialConditions(boat);
    unguard;
}

void cBoatCamera::Update(float frameTime, cObjEntity* boat)
{
    guard(cBoatCamera::Update);
    if (!boat)
        return;
    m_dwFlags &= ~(FLAG_OWN_ANGLE | FLAG_OWN_ANGLE_UP);
    const tVect3 v = BoatVelocity(boat);
    const float s = VecLength(&v);
    const float h = std::sqrt(v.x * v.x + v.z * v.z) * kSpeedScale;
    m_vBoatLookAt = TurnByModel(boat, m_vLocalLookAt);
    // Read before SetInitialConditions clears the flag, because CheckHit still needs it further
    // down.
    const int force = (m_dwFlags & FLAG_FORCE) ? 1 : 0;
    SetInitialConditions(boat);
    const float t = std::clamp(frameTime * m_fSpeed, 0.0f, 1.0f);
    // Taken after SetInitialConditions, so that a forced jump is the start of this frame's move
    // and not part of it.
    const tVect3 old = m_vPosition;
    const tVect3 lookAt = VecSum(boat->m_vPos, m_vBoatLookAt);
    m_vDesiredOffset = TurnByModel(boat, m_vBaseOffset);
    tVect3 target = VecSum(lookAt, m_vDesiredOffset);
    // Below a speed of 7.5, and with the ramp full, the target sways gently with a period of about
    // 10 s.
    if (h < 0.5f && m_fFollowRamp == 1.0f) {
        m_fSwayTime += frameTime;
        const float k = std::cos(m_fSwayTime * 0.6283f);
        target = VecSum(target, tVect3(0.07f * k, 0.14f * k, 0.05f * std::sqrt(std::max(0.0f, 1.0f - k * k))));
    }
    // From 0.01 the ramp takes 3.3 s to fill.
    if (m_fFollowRamp < 1.0f)
        m_fFollowRamp = std::min(1.0f, m_fFollowRamp + frameTime * 0.3f);
    m_vPosition = VecSum(old, VecTimes(VecDiff(target, old), t * m_fFollowRamp));
    // The height follows more slowly the faster the boat goes: at rest the factor is the frame
    // time, at 7.5 half of it, and near 15 it stops falling at a hundredth.
    const float f = std::max(1.0f - s * kSpeedScale, 0.01f) * frameTime * m_fFollowRamp;
    m_vPosition.y = f <= 1.0f ? old.y + (target.y - old.y) * f : target.y;
    const float dx = lookAt.x - m_vPosition.x, dz = lookAt.z - m_vPosition.z;
    const float d2 = dx * dx + dz * dz;
    // Within 5 units of the look-at point horizontally the camera has a lowest height: 4 above the
    // boat at the centre, 2.56 at 3 units, 0 at 5.
    if (d2 < 25.0f)
        m_vPosition.y = std::max(m_vPosition.y, boat->m_vPos.y - 0.16f * d2 + 4.0f);
    if (!(m_dwFlags & FLAG_GLIDE)) {
        if (m_fLookSpeed < m_fSpeed)
            m_fLookSpeed = std::min(m_fSpeed, m_fLookSpeed + frameTime * 30.0f);
        const float goal = h * kSpeedDistance + kRestDistance;
        const float distance = GetCamVar(CAMVAR_DISTANCE);
        // The new distance takes effect on the next update, when SetInitialConditions reads it. A
        // frame of 1 s or more goes straight to the goal instead of past it.
        SetCamVar(CAMVAR_DISTANCE, frameTime >= 1.0f ? goal : distance + (goal - distance) * frameTime);
    } else {
        const tVect3 moved = VecDiff(m_vPosition, old);
        const float m = VecLength(&moved);
        float step = frameTime * 10.0f;
        // The glide ends once the eased move is no longer than 10 units per second allows. Until
        // then a long move adds a tenth of its excess: at 0.02 s the step is 0.2, and a move of
        // 1.6 gives 0.3.
        if (m <= step) {
            m_dwFlags &= ~FLAG_GLIDE;
            s_bCatchUp = 0;
        } else {
            if (m >= 3.0f * step)
                step = (m - 3.0f * step) * 0.1f + step;
            m_vPosition = VecSum(old, VecTimes(UnitOf(VecDiff(target, old)), step));
            if (!s_bCatchUp) {
                s_bCatchUp = 1;
                // Set once per glide; afterwards it grows by 30 per second back to m_fSpeed.
                m_fLookSpeed = 15.0f;
            }
        }
    }
    m_vPosition.y = std::min(m_vPosition.y, g_fWaterLevel + kCeiling);
    const tVect3 before = m_vPosition;
    CheckHit(force, old, m_vPosition);
    if (before.x != m_vPosition.x || before.y != m_vPosition.y || before.z != m_vPosition.z) {
        const tVect3 off = VecDiff(m_vPosition, target);
        // A camera held more than 20 units from its target jumps there, provided the target is not
        // inside solid geometry; otherwise the following starts again slowly.
        if (VecLengthSq(&off) > kStuckDistanceSq && g_pLevel && !BspPointInSolid(*g_pLevel, target, HIT_MASK)) {
            m_vPosition = target;
            m_fFollowRamp = 1.0f;
        } else {
            m_fFollowRamp = 0.01f;
        }
    }
    // During a glide the camera looks along the direction it will have at its target, not at the
    // boat from where it is.
    m_vLookTarget = s_bCatchUp ? UnitOf(VecTimes(m_vDesiredOffset, -1.0f)) : UnitOf(VecDiff(lookAt, m_vPosition));
    LerpDirs(m_vLookAxis, &m_vLookTarget, frameTime * m_fLookSpeed, &m_vLookAxis);
    unguard;
}
