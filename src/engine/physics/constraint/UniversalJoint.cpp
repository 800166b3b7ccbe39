/*
 * Corrects positions only, moving both bodies symmetrically about their midpoint; Init must have
 * measured the half distance while both bodies were present.
 */
#include "engine/physics/constraint/UniversalJoint.h"

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

void cUniversalJoint::Init()
{
    m_fHalfDistance = 0.5f * Length(VecDiff(m_pFirst->m_pBody->m_vPosition, m_pSecond->m_pBody->m_vPosition));
}

void cUniversalJoint::ApplyConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    cPhysObj& b = *m_pSecond->m_pBody;
    const tVect3 mid = VecTimes(VecSum(a.m_vPosition, b.m_vPosition), 0.5f);
    const tVect3 dir = Unit(VecDiff(a.m_vPosition, b.m_vPosition));
    // Each body takes half the correction, whatever its mass: centres at 6 and 0 with half
    // distance 2 go to 5 and 1.
    a.m_vPosition = VecSum(mid, VecTimes(dir, m_fHalfDistance));
    b.m_vPosition = VecDiff(mid, VecTimes(dir, m_fHalfDistance));
    Mat33Copy(a.m_mBasis2, a.m_mBasis);
    Mat33Copy(b.m_mBasis2, b.m_mBasis);
}

bool cUniversalJoint::HasRequiredBodies() const
{
    return Present(m_pFirst) && Present(m_pSecond);
}
