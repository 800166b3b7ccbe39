/*
 * Projects one body's force, position and speed onto a plane; SetBodies must come before Init, and
 * ApplyConstraint subtracts the normal force that ComputeConstraint stored.
 */
#include "engine/physics/constraint/Planar.h"

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

void cPlanar::SetBodies(cPhysicsObject* body)
{
    m_pFirst = body;
    m_pSecond = nullptr;
}

void cPlanar::Init(const float* plane)
{
    m_vNormal = Unit(tVect3(plane[0], plane[1], plane[2]));
    // With normal (0, 1, 0) and the body at y = 3 the offset is -3.
    m_fOffset = -VecDot(m_vNormal, m_pFirst->m_pBody->m_vPosition);
}

void cPlanar::ComputeConstraint()
{
    m_vNormalForce = VecTimes(m_vNormal, VecDot(m_pFirst->m_pBody->m_vTotalForce, m_vNormal));
}

void cPlanar::ApplyConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    a.m_vTotalForce = VecDiff(a.m_vTotalForce, m_vNormalForce);
    // The dot product plus the offset is the signed distance from the plane.
    a.m_vPosition = VecDiff(a.m_vPosition, VecTimes(m_vNormal, VecDot(m_vNormal, a.m_vPosition) + m_fOffset));
    a.m_vLinearSpeed = VecDiff(a.m_vLinearSpeed, VecTimes(m_vNormal, VecDot(m_vNormal, a.m_vLinearSpeed)));
}
