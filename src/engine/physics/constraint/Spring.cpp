/*
 * Computes one spring and damper force per step and applies it in opposite directions at the two
 * attachment points. Init fixes the rest length from the current positions, so the bodies must be
 * set first. ComputeConstraint stores the force in m_vConstraint, which ApplyConstraint then
 * reads.
 */
#include "engine/physics/constraint/Spring.h"

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

void cSpring::Init(float stiffness, float damping, const tVect3& offsetFirst, const tVect3& offsetSecond)
{
    m_fStiffness = stiffness;
    m_fDamping = damping;
    m_vOffsetFirst = offsetFirst;
    m_vOffsetSecond = offsetSecond;
    const tVect3 a = VecSum(m_pFirst->m_pBody->m_vPosition, offsetFirst);
    const tVect3 b = Present(m_pSecond) ? VecSum(m_pSecond->m_pBody->m_vPosition, offsetSecond) : offsetSecond;
    m_fRestLength = Length(VecDiff(a, b));
}

namespace {

// The attachment point's offset from the body's centre, in world axes.
tVect3 Arm(const cPhysicsObject* object, const tVect3& offset)
{
    return Turned(offset, object ? object->m_pBody->m_mBasis2 : g_mIdentity33);
}

} // namespace

void cSpring::ComputeConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    cPhysObj* const b = Present(m_pSecond) ? m_pSecond->m_pBody : nullptr;
    // Arm turns the offsets by m_mBasis2, so it must match the current basis first.
    Mat33Copy(a.m_mBasis2, a.m_mBasis);
    if (b)
        Mat33Copy(b->m_mBasis2, b->m_mBasis);
    const tVect3 rA = Arm(m_pFirst, m_vOffsetFirst);
    const tVect3 rB = Arm(b ? m_pSecond : nullptr, m_vOffsetSecond);
    const tVect3 pB = b ? b->m_vPosition : g_vZero;
    const tVect3 d = VecDiff(VecSum(a.m_vPosition, rA), VecSum(pB, rB));
    // A point's velocity is the linear speed plus the angular speed crossed with its arm.
    const tVect3 velA = VecSum(a.m_vLinearSpeed, VecCross(a.m_vAngularSpeed, rA));
    const tVect3 velB = b ? VecSum(b->m_vLinearSpeed, VecCross(b->m_vAngularSpeed, rB)) : g_vZero;
    const float length = Length(d);
    const tVect3 n = Unit(d);
    // Closing or parting speed along the spring; the test avoids dividing by zero when the points
    // meet.
    const float damping = length != 0.0f ? VecDot(d, VecDiff(velA, velB)) * m_fDamping / length : 0.0f;
    // Positive when stretched: stiffness 10, rest length 2 and length 3 give 10 without damping,
    // which pulls the points together.
    m_vConstraint = VecTimes(n, m_fStiffness * (length - m_fRestLength) + damping);
    m_pFirst->ForceActivateObject();
    if (b)
        m_pSecond->ForceActivateObject();
}

void cSpring::ApplyConstraint()
{
    const bool second = Present(m_pSecond);
    m_pFirst->AddInstForce(VecTimes(m_vConstraint, -1.0f), Arm(m_pFirst, m_vOffsetFirst));
    if (second)
        m_pSecond->AddInstForce(m_vConstraint, Arm(m_pSecond, m_vOffsetSecond));
}
