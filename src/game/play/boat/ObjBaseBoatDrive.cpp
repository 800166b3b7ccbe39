/*
 * Implements how the boat answers the throttle and steering, where it may go, and the special
 * modes that take it away from normal physics. The position checks sample the material map at the
 * boat and 3 units ahead in its travel direction, and remember the last clear position for Reset.
 * Scripted flight and no-clip both work by switching the physics body's collision and activity,
 * and flight hands the body back through PhysDrive. Bush contact is passed on as a box built from
 * the body.
 */
#include <algorithm>
#include <cmath>

#include "common/CommonDll.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/OOBB.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/physics/body/Basis.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/base/core/Orientation.h"
#include "game/play/boat/BoatFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/Vegetation.h"

namespace {

// Zero gives 0, so a ramp that has met its target takes no further step.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}

// Without a material map nothing is forbidden. Height plays no part, as the map is looked up by x
// and z.
bool Forbidden(const tVect3& point)
{
    return g_pMaterialMap && g_pMaterialMap->GetMaterial(point.x, point.z) == MOD_MATERIAL_COLL;
}

tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

} // namespace

void BoatAxisRotation(float* m, const tVect3& axis, float angle)
{
    cBasis basis;
    basis.rotate(&angle, &axis);
    Mat33Copy(m, basis.m_mBasis);
}

// Throttle, steering and propeller

void cObjBaseBoat::MoveBoat(float value)
{
    m_fMoveInput = value;
    // A value of zero takes the backward branch; ClientCommand calls Stay instead when neither
    // drive button is down.
    if (value > 0.0f)
        MoveForward();
    else
        MoveBackward();
}

void cObjBaseBoat::SteerBoat(float value)
{
    m_fSteerInput = value;
    if (value > 0.0f)
        SteerRight();
    else
        SteerLeft();
}

float cObjBaseBoat::GetSteer(float target)
{
    // Moves one unit a second towards the target and returns the result without storing it. From
    // 0.45 towards 0.5 with a 0.1 s update the step gives 0.55, which the last check brings back
    // to 0.5.
    float next = m_fSteerState + Sign(target - m_fSteerState) * m_fFrameTime;
    // Close to the centre a whole step would cross zero and the rudder would jitter, so it settles
    // there.
    if (target == 0.0f && std::fabs(m_fSteerState) < m_fFrameTime)
        next = 0.0f;
    next = std::clamp(next, -1.0f, 1.0f);
    // A step past the target stops on it.
    if ((target < next && target > m_fSteerState) || (target > next && target < m_fSteerState))
        next = target;
    return next;
}

float cObjBaseBoat::GetAccel(float target)
{
    // Letting go of the throttle cuts it at once; there is no ramp down.
    if (target == 0.0f)
        return 0.0f;
    // A throttle of the other sign drops to 0 before it ramps the new way.
    const float start = target < 0.0f ? std::clamp(m_fAccelState, -1.0f, 0.0f) : std::clamp(m_fAccelState, 0.0f, 1.0f);
    // Going from 0.6 to a target of -1, the start is clamped to 0 and a 0.1 s update returns
    // -0.02, so reversing does not first work off the old forward throttle.
    return std::clamp(start + Sign(target - m_fAccelState) * m_fFrameTime * 0.2f, -1.0f, 1.0f);
}

void cObjBaseBoat::UpdateHelix()
{
    if (!m_pHelix)
        return;
    // Without throttle the propeller follows the boat's drift: at speed 3 backwards the rate is
    // -0.2. The clamp limits the turn of a single call to about 1.16 radians either way.
    const float rate = m_fMoveInput != 0.0f ? m_fMoveInput : m_fSpeed * float(m_nTravelDir) * 0.06666667f;
    float turn[9];
    BoatAxisRotation(turn, tVect3(0.0f, 0.0f, 1.0f), std::clamp(rate, -0.5f, 0.5f) * 2.3271058f);
    float rotation[9];
    // The turn is multiplied onto the bone's current rotation, so the angle builds up from call to
    // call.
    Mat33Mul(m_pHelix->GetRotRel(), rotation, turn);
    m_pHelix->SetRotRel(rotation);
}

// Valid positions and reset

tVect3 cObjBaseBoat::ProbePoint()
{
    // A standing boat has travel direction 0, so the probe falls on its own position.
    const tVect3 step = VecTimes(ForwardAxis(), float(m_nTravelDir) * 3.0f);
    return tVect3(m_vPos.x + step.x, m_vPos.y, m_vPos.z + step.z);
}

void cObjBaseBoat::CheckValidPos()
{
    if (m_byCheckCountdown) {
        --m_byCheckCountdown;
        return;
    }
    m_byCheckCountdown = 5;
    // Both the boat and the point ahead must be clear, so the remembered position keeps some
    // distance from the forbidden area in the direction of travel.
    if (!Forbidden(ProbePoint()) && !Forbidden(m_vPos)) {
        m_byValidPos = 1;
        m_byMayLeave = 0;
        m_vLastValidPos = m_vPos;
        return;
    }
    // The permission to leave is withdrawn just at the change from valid to invalid. Later checks
    // leave it alone, so one granted by CheckInvalidPosCanMove lasts until the boat is clear
    // again.
    if (m_byValidPos)
        m_byMayLeave = 0;
    m_byValidPos = 0;
}

void cObjBaseBoat::CheckInvalidPosCanMove()
{
    // A boat stuck outside, almost standing, may drive out.
    if (m_fSpeed < 0.2f && !m_byValidPos)
        m_byMayLeave = 1;
}

bool cObjBaseBoat::IsValidMove()
{
    if (IsInValidPos() || m_nTravelDir == 0)
        return true;
    const tVect3 step = VecTimes(ForwardAxis(), float(m_nTravelDir) * 3.0f);
    if (!Forbidden(VecSum(m_vPos, step)))
        return true;
    // Only heading back towards the last valid position; a zero way back stays zero and refuses.
    const tVect3 ahead = Unit(step);
    const tVect3 back = Unit(VecDiff(m_vLastValidPos, m_vPos));
    // The heading may differ from the way back by up to about 53 degrees, whose cosine is 0.6, and
    // the throttle must agree with the direction the boat is already moving in.
    return VecDot(ahead, back) > 0.6f && m_nTravelDir == m_nMoveCommand;
}

void cObjBaseBoat::Reset()
{
    guard(cObjBaseBoat::Reset);
    // Does nothing unless the boat is on forbidden material and the remembered position is clear.
    if (Forbidden(m_vLastValidPos) || !Forbidden(m_vPos))
        return;
    if (ClientMessages())
        ClientMessages()->SvSendHUDMessage(0, "Boat reset", 3, 2.0f, 5, 1);
    if (!m_pPhysObj)
        return;
    m_pPhysObj->SetPosition(m_vLastValidPos);
    // Points from where the boat was stuck to the place it returns to, so it ends up facing away
    // from the forbidden area. If the two coincide there is no direction, and the orientation
    // stays as it is.
    const tVect3 away = Unit(tVect3(m_vLastValidPos.x - m_vPos.x, 0.0f, m_vLastValidPos.z - m_vPos.z));
    if (away.x == 0.0f && away.z == 0.0f)
        return;
    float angles[3];
    GetOrientationAngle(&away, angles);
    const tVect3 turned(angles[0], angles[1], angles[2]);
    float orientation[9];
    EntityRotMatrix(&turned, orientation);
    m_pPhysObj->SetOrientation(orientation);
    // The boat has jumped, so the trail must not carry on from the old place.
    ResetTrail();
    unguard;
}

// Flight, physics driving and no-clip

cObjEntity* cObjBaseBoat::FlyTarget() const
{
    if (m_nFlyTarget < 0 || !g_EngineTable.EngSvGet)
        return nullptr;
    return g_EngineTable.EngSvGet(m_nFlyTarget);
}

void cObjBaseBoat::Fly(cObjEntity* target, const char* tagName)
{
    guard(cObjBaseBoat::Fly);
    m_byFlying = 1;
    // The slot is kept instead of the pointer. Without a target or tag name the tag stays -1, and
    // the next UpdateFly ends the flight.
    m_nFlyTarget = target ? target->GetSlot() : -1;
    m_nFlyTag = target && tagName ? target->GetTagIndex(tagName) : -1;
    if (m_pPhysObj) {
        m_pPhysObj->NoClip(true);
        m_pPhysObj->DeactivateObject(0);
    }
    unguard;
}

bool cObjBaseBoat::TestEndFly2()
{
    cObjEntity* target = FlyTarget();
    // A target gone from its slot ends the flight as a missing tag does.
    if (m_nFlyTag == -1 || !target)
        return true;
    cModelPart* part = target->m_pModel ? target->m_pModel->GetPart(0) : nullptr;
    return part && part->GetAnimStatus() >= 1.0f;
}

void cObjBaseBoat::UpdateFly()
{
    guard(cObjBaseBoat::UpdateFly);
    // Repeated in each flight update because a button in ClientCommand may have woken the body in
    // between.
    PhysDrive(false);
    if (TestEndFly2()) {
        EndFly2();
        return;
    }
    // TestEndFly2 has just returned false, so the target exists and the tag is not -1.
    cObjEntity* target = FlyTarget();
    tVect3 position, angles;
    target->GetTagPos(m_nFlyTag, &position);
    target->GetTagAngle(m_nFlyTag, &angles);
    if (m_pPhysObj) {
        m_pPhysObj->SetPosition(position);
        float orientation[9];
        EntityRotMatrix(&angles, orientation);
        m_pPhysObj->SetOrientation(orientation);
    }
    // The entity follows the body, so that when the flight ends PhysRestore puts the body back at
    // the place reached.
    SetPos(&position);
    SetAngle(&angles);
    unguard;
}

void cObjBaseBoat::EndFly2()
{
    guard(cObjBaseBoat::EndFly2);
    m_byFlying = 0;
    m_nFlyTag = -1;
    m_nFlyTarget = -1;
    PhysDrive(true);
    if (m_pPhysObj) {
        m_pPhysObj->NoClip(false);
        m_pPhysObj->ActivateObject();
    }
    unguard;
}

void cObjBaseBoat::PhysDrive(bool on)
{
    if (!m_pPhysObj)
        return;
    if (!on) {
        m_pPhysObj->DeactivateObject(0);
        return;
    }
    // The body is put at the entity's position, with its size and offset reset, before it wakes
    // and starts to simulate.
    PhysRestore();
    m_pPhysObj->ActivateObject();
}

void cObjBaseBoat::PhysRestore()
{
    if (!m_pPhysObj)
        return;
    m_pPhysObj->SetPosition(m_vPos);
    Phys_ResetDimension();
    Phys_ResetOffset();
}

void cObjBaseBoat::UpdateNoclip()
{
    if (!m_pPhysObj)
        return;
    // Acts when the global switch and the boat's own flag differ, so collision and activity change
    // once per toggle and not in every update.
    if (m_byNoClip && !noClip) {
        m_pPhysObj->NoClip(false);
        m_pPhysObj->DeactivateObject(0);
        m_byNoClip = 0;
    }
    if (m_byNoClip || !noClip)
        return;
    m_pPhysObj->NoClip(true);
    m_pPhysObj->ActivateObject();
    m_byNoClip = 1;
}

// Bushes and the trail

void cObjBaseBoat::UpdateBushes()
{
    if (!Vegetation())
        return;
    if (!m_pPhysObj || !m_pPhysObj->m_pBody) {
        Vegetation()->UpdateBushes(this, nullptr, 0, 0);
        return;
    }
    float rotation[9];
    if (m_pModel)
        m_pModel->GetRot(rotation);
    else
        EntityRotMatrix(&m_vAngles, rotation);
    tOOBB box = {};
    // The box sits 0.6 above the body's centre and is 0.2 narrower on each side, so a half width
    // of 1.5 becomes 1.3 and bushes that barely graze the hull stay outside.
    box.m_vPosition = VecSum(m_pPhysObj->m_pBody->m_vPosition, tVect3(0.0f, 0.6f, 0.0f));
    const tVect3& half = m_pPhysObj->m_vDimensions;
    box.m_vExtents = tVect3(half.x - 0.2f, half.y, half.z - 0.2f);
    // A diagonal between the side and the length axis, about the vertical.
    box.m_vAxisZ = Unit(tVect3(rotation[0] + rotation[6], rotation[1] + rotation[7], rotation[2] + rotation[8]));
    box.m_vAxisY = tVect3(0.0f, 1.0f, 0.0f);
    // Derived from the other two axes: for an unrotated boat Z is (0.71, 0, 0.71) and X becomes
    // (0.71, 0, -0.71).
    box.m_vAxisX = VecCross(box.m_vAxisY, box.m_vAxisZ);
    TransformBox(&box);
    Vegetation()->UpdateBushes(this, &box, 0, 0);
}

void cObjBaseBoat::OnTouchBush()
{
    if (m_pFxs)
        m_pFxs->OnTouchVeget();
}

void cObjBaseBoat::ResetTrail()
{
    if (m_pFxs)
        m_pFxs->ResetTrail();
}
