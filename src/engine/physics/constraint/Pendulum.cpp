/*
 * Holds one body at a fixed distance from a pivot. ComputeConstraint finds the force that cancels
 * the load along the rope; ApplyConstraint adds it, then corrects position, speed and orientation
 * directly.
 */
#include "engine/physics/constraint/Pendulum.h"

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

void cPendulum::Init(const tVect3& pivot, float x, float y, float z)
{
    m_vPivot = pivot;
    m_vOffset = tVect3(x, y, z);
    m_pSecond = nullptr;
    // Reads body A without a check, so SetBodies has to come before Init.
    m_fLength = Length(VecDiff(m_pFirst->m_pBody->m_vPosition, pivot));
}

void cPendulum::ComputeConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    m_vOffset = Turned(m_vOffset, a.m_mBasis2);
    const tVect3 u = Unit(VecDiff(m_vPivot, VecSum(a.m_vPosition, m_vOffset)));
    // With the rope straight up and a force of (0, -10, 0), this gives (0, 10, 0).
    m_vConstraint = VecTimes(u, -VecDot(u, a.m_vTotalForce));
}

void cPendulum::ApplyConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    a.AddInstForce2(m_vConstraint, m_vOffset);
    a.m_vTotalTorque = g_vZero;
    const tVect3 u = Unit(VecDiff(a.m_vPosition, m_vPivot));
    a.m_vPosition = VecSum(VecDiff(m_vPivot, m_vOffset), VecTimes(u, m_fLength));
    // Only the swing across the rope remains: straight below the pivot, (3, -2, 0) becomes (3, 0,
    // 0).
    a.m_vLinearSpeed = VecDiff(a.m_vLinearSpeed, VecTimes(u, VecDot(u, a.m_vLinearSpeed)));
    a.m_vAngularSpeed = g_vZero;
    const tVect3 w = VecTimes(u, -1.0f);
    const tVect3 side = Unit(VecCross(w, g_vAxisX));
    const tVect3 b = VecCross(w, side);
    const float frame[9] = { b.x, b.y, b.z, w.x, w.y, w.z, side.x, side.y, side.z };
    Mat33Copy(m_mFrame, frame);
    Mat33Copy(a.m_mBasis2, m_mFrame);
}
