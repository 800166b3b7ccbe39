/*
 * Carries an object at a fixed place in front of a user. Pick stores the object's offset and
 * orientation relative to the user's frame, and Use, run from ComputeConstraint, turns them back
 * into world values with the frame SetUser last gave. While the object is held, its m_mBasis
 * contains the relative orientation and m_mBasis2 the world one; Drop copies the world one back.
 */
#include "engine/physics/constraint/PhysPicker.h"

#include <cmath>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysList.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// The transpose of a rotation is its inverse, which takes world vectors into the user's axes. The
// two arrays must not be the same.
void Transposed(const float* m, float* out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * c + r] = m[3 * r + c];
}

// Whether a joint of the manager other than a picker holds the object.
bool HeldByAnotherJoint(cPhysManager* manager, const cPhysicsObject* object)
{
    for (int slot = 0; slot < manager->m_nJointSlots; ++slot) {
        const cJoint* joint = manager->GetJoint(slot);
        if (!joint || joint->m_nType == cJoint::TYPE_PICKER || !joint->m_pConstraint)
            continue;
        if (joint->m_pConstraint->m_pFirst == object || joint->m_pConstraint->m_pSecond == object)
            return true;
    }
    return false;
}

} // namespace

cPhysPicker::cPhysPicker()
{
    Mat33Copy(m_mUser, g_mIdentity33);
}

void cPhysPicker::SetUser(const tVect3& position, const tVect3& angles, const tVect3&)
{
    m_vUserPosition = position;
    const float x = angles.x * DEG2RAD, y = angles.y * DEG2RAD, z = angles.z * DEG2RAD;
    const float sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    // The rows are the user's axes in the world, the third pointing forward. Zero angles give the
    // identity; a pitch of 90 degrees points forward straight down.
    const float m[9] = {
        sz * sy * sx + cz * cy, sz * cx, sz * cy * sx - cz * sy,
        cz * sy * sx - sz * cy, cz * cx, cz * cy * sx + sz * sy,
        sy * cx,                -sx,     cy * cx,
    };
    Mat33Copy(m_mUser, m);
}

void cPhysPicker::SetUser(cPhysicsObject* user, cPhysicsObject* object, const tVect3& position, const tVect3& angles)
{
    // The frame has to be set before Pick, which measures the object against it.
    SetUser(position, angles, g_vZero);
    m_pUser = user;
    Pick(object);
    if (user && user->m_pIgnoreList && object)
        user->m_pIgnoreList->m_pList->AddObject2List(object);
}

void cPhysPicker::Pick(cPhysicsObject* object)
{
    m_pHeld = object;
    if (!Present(object))
        return;
    cPhysObj& body = *object->m_pBody;
    body.m_dwFlags |= PHYS_KEEP_SPEEDS;
    float back[9];
    Transposed(m_mUser, back);
    // For a user at the origin with a yaw of 90 degrees, an object at (2, 0, 0) is stored as (0,
    // 0, 2), two units ahead.
    m_vLocalOffset = Turned(VecDiff(body.m_vPosition, m_vUserPosition), back);
    float relative[9];
    Mat33Mul(body.m_mBasis, relative, back);
    Mat33Copy(body.m_mBasis, relative);
}

void cPhysPicker::Use()
{
    if (!Present(m_pHeld) || !Present(m_pUser))
        return;
    cPhysObj& body = *m_pHeld->m_pBody;
    const tVect3 offset = Turned(m_vLocalOffset, m_mUser);
    m_pHeld->SetLinearSpeed(m_pUser->m_pBody->m_vLinearSpeed);
    m_pHeld->SetAngularSpeed(g_vZero);
    m_pHeld->ForceActivateObject();
    // The weight is in the body's units: cancelled on the body itself, unscaled.
    const int32_t weight = body.m_nWeightForceId;
    // An id outside the array names no force, so nothing is cancelled.
    if (weight >= 0 && weight < PHYS_PERM_FORCES)
        body.AddInstForce1(VecTimes(body.m_aPermForces[weight].m_vForce, -1.0f));
    // Undoes the product made in Pick: with the user's frame unchanged, the object gets its
    // original orientation back.
    Mat33Mul(body.m_mBasis, body.m_mBasis2, m_mUser);
    body.m_vPosition = VecSum(m_vUserPosition, offset);
}

void cPhysPicker::Drop()
{
    if (!m_pHeld)
        return;
    cPhysicsObject* const held = m_pHeld;
    m_pHeld = nullptr;
    if (m_pUser && m_pUser->m_pIgnoreList)
        m_pUser->m_pIgnoreList->m_pList->RemoveObjectFromList(held);
    if (!Present(held))
        return;
    cPhysObj& body = *held->m_pBody;
    // Replaces the relative orientation left by Pick with the world one.
    Mat33Copy(body.m_mBasis, body.m_mBasis2);
    if (held->m_pPhysManager) {
        // The flag is cleared for the picker's part, then set again if a joint such as a hinge
        // still holds the object.
        body.m_dwFlags &= ~PHYS_KEEP_SPEEDS;
        if (HeldByAnotherJoint(held->m_pPhysManager, held))
            body.m_dwFlags |= PHYS_KEEP_SPEEDS;
    }
}

void cPhysPicker::Throw()
{
    if (!m_pHeld)
        return;
    // The impulse has to come before Drop, which clears m_pHeld. It is 30 along the user's forward
    // axis.
    m_pHeld->AddImpulse(VecTimes(Turned(g_vAxisZ, m_mUser), 30.0f), g_vZero);
    Drop();
}

int32_t cPhysPicker::GetAllowedAngle(tVect3* out)
{
    *out = g_vZero;
    if (!Present(m_pHeld))
        return 0;
    const tVect3 d = Unit(VecDiff(m_pHeld->m_pBody->m_vPosition, m_vUserPosition));
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    const float length = std::sqrt(h * h + d.y * d.y);
    if (length == 0.0f)
        return 0; // the object at the user's own place: no direction to look along
    // Pitch is positive downwards: a direction of (0, -0.6, 0.8) gives about 36.9 degrees.
    out->x = std::atan2(-d.y / length, h / length) * 57.295776f;
    // Straight above or below the user there is no horizontal direction to divide by, so the yaw
    // is 0.
    out->y = h == 0.0f ? 0.0f : std::atan2(d.x / h, d.z / h) * 57.295776f;
    // The up vector d x (Y x d) has no sideways part: the roll is always 0.
    out->z = 0.0f;
    // The result is 0 on every path; the angles come back only through out.
    return 0;
}

void cPhysPicker::ComputeConstraint()
{
    if (m_pHeld)
        Use();
}
