/*
 * Couples two bodies through a ball that belongs to the joint and is not stepped by anyone else
 * here. Both passes handle the ball before the two rods: ComputeConstraint gathers its forces,
 * ApplyConstraint integrates it. The bodies must be set before SetJointPosition, which binds them
 * to the rods.
 */
#include "engine/physics/constraint/BallAndSocket.h"

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// Rows (b, u, a): the body's up axis u points from the ball to the body.
void FrameAwayFrom(const tVect3& ball, cPhysObj& body)
{
    const tVect3 u = Unit(VecDiff(body.m_vPosition, ball));
    const tVect3 a = Unit(VecCross(u, g_vAxisX));
    const tVect3 b = Unit(VecCross(u, a));
    const float frame[9] = { b.x, b.y, b.z, u.x, u.y, u.z, a.x, a.y, a.z };
    Mat33Copy(body.m_mBasis, frame);
}

} // namespace

cBallAndSocket::cBallAndSocket()
{
    m_pBall = new cPhysicsObject(6, 0);
    for (cJoint*& joint : m_apBallJoints)
        joint = new cJoint(cJoint::TYPE_UNIVERSAL);
}

cBallAndSocket::~cBallAndSocket()
{
    delete m_pBall;
    for (cJoint* joint : m_apBallJoints)
        delete joint;
}

void cBallAndSocket::SetJointPosition(const tVect3& position)
{
    // The ball must be in place and the bodies bound before Init runs, because the rods take their
    // lengths from the positions at that moment.
    m_pBall->m_pBody->m_vPosition = position;
    m_apBallJoints[0]->SetBodies(m_pFirst, m_pBall);
    m_apBallJoints[1]->SetBodies(m_pSecond, m_pBall);
    for (cJoint* joint : m_apBallJoints)
        joint->m_pConstraint->Init();
}

// Only the mode is kept; both vectors are ignored.
void cBallAndSocket::SetOrientationMode(int32_t mode, const tVect3&, const tVect3&)
{
    m_nOrientationMode = mode;
}

void cBallAndSocket::ComputeConstraint()
{
    m_pBall->ComputeForcesAndTorques();
    for (cJoint* joint : m_apBallJoints)
        joint->m_pConstraint->ComputeConstraint();
}

void cBallAndSocket::ApplyConstraint()
{
    m_pBall->Integrate(PHYS_STEP);
    for (cJoint* joint : m_apBallJoints)
        joint->m_pConstraint->ApplyConstraint();
    // Read after both rods have been applied, so the frames point away from the ball's final place
    // in this step.
    const tVect3 ball = m_pBall->m_pBody->m_vPosition;
    if (m_nOrientationMode == 1 || m_nOrientationMode == 3)
        FrameAwayFrom(ball, *m_pFirst->m_pBody);
    if (m_nOrientationMode == 2 || m_nOrientationMode == 3)
        FrameAwayFrom(ball, *m_pSecond->m_pBody);
}

bool cBallAndSocket::HasRequiredBodies() const
{
    return Present(m_pFirst) && Present(m_pSecond);
}
