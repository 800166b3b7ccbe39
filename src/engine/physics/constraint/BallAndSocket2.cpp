/*
 * Hangs body B on a rigid rod from a point fixed in body A. ComputeConstraint cancels the force on
 * B along the rod; ApplyConstraint then corrects B's speed, position, swing angle and orientation.
 * A is only read, so it acts as the anchor and feels no reaction from here. SetJointParameters
 * must run first, as it fixes the offset and the rod length.
 */
#include "engine/physics/constraint/BallAndSocket2.h"

#include <cmath>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// The inverse of a 3x3 matrix from its adjugate; a singular one is left as it is.
void Inverse33(const float* m, float* out)
{
    const float det = Mat33Determinant(m);
    if (det == 0.0f) {
        Mat33Copy(out, m);
        return;
    }
    const float adj[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
    };
    for (int i = 0; i < 9; ++i)
        out[i] = adj[i] / det;
}

tVect3 Row(const float* m, int row)
{
    return tVect3(m[3 * row], m[3 * row + 1], m[3 * row + 2]);
}

// The swing of u from the reference about the first axis that measures it: the world
// up, then A's Z, Y and X, then the world's Z, Y and X; -1 when none does.
float SwingAngle(const tVect3& u, const tVect3& reference, const float* basis)
{
    const tVect3 axes[] = { g_vAxisY, Unit(Row(basis, 2)), Unit(Row(basis, 1)), Unit(Row(basis, 0)),
                            g_vAxisZ, g_vAxisY, g_vAxisX };
    float angle = -1.0f;
    for (const tVect3& axis : axes) {
        angle = GetAngleAroundAxis(&u, &reference, &axis);
        if (angle != -1.0f)
            break;
    }
    return angle;
}

} // namespace

void cBallAndSocket2::SetJointParameters(const tVect3& offset, float lower, float upper)
{
    const cPhysObj& a = *m_pFirst->m_pBody;
    const cPhysObj& b = *m_pSecond->m_pBody;
    float inverse[9];
    Inverse33(a.m_mBasis2, inverse);
    // The offset is kept in A's own axes so that it can follow A as it turns; the world form is
    // rebuilt from it in each pass.
    m_vLocalOffset = Turned(offset, inverse);
    m_vWorldOffset = Turned(m_vLocalOffset, a.m_mBasis2);
    m_fLength = Length(VecDiff(VecDiff(b.m_vPosition, a.m_vPosition), m_vWorldOffset));
    m_fLower = lower;
    m_fUpper = upper;
    m_vReference = VecDiff(b.m_vPosition, VecSum(a.m_vPosition, m_vWorldOffset));
}

// Call it after SetJointParameters, which overwrites the reference with the direction from the
// joint to B.
void cBallAndSocket2::SetReferenceDirection(const tVect3& direction)
{
    m_vReference = Unit(direction);
}

void cBallAndSocket2::ComputeConstraint()
{
    const cPhysObj& a = *m_pFirst->m_pBody;
    cPhysObj& b = *m_pSecond->m_pBody;
    m_vWorldOffset = Turned(m_vLocalOffset, a.m_mBasis2);
    m_vRod = VecDiff(VecSum(a.m_vPosition, m_vWorldOffset), b.m_vPosition);
    const tVect3 u = Unit(m_vRod);
    // The force component along the rod, which is then applied in reverse: under a vertical rod, a
    // pull of 10 downwards is met by 10 upwards, and only the sideways part still moves B.
    m_vConstraint = VecTimes(u, VecDot(u, b.m_vTotalForce));
    m_pSecond->AddInstForce(VecTimes(m_vConstraint, -1.0f));
    b.m_vTotalTorque = g_vZero;
}

void cBallAndSocket2::ApplyConstraint()
{
    const cPhysObj& a = *m_pFirst->m_pBody;
    cPhysObj& b = *m_pSecond->m_pBody;
    if (b.m_dwFlags & PHYS_TOUCHED)
        b.m_vPosition = b.m_pNewState->m_vPosition;
    m_vWorldOffset = Turned(m_vLocalOffset, a.m_mBasis2);
    const tVect3 joint = VecSum(a.m_vPosition, m_vWorldOffset);
    const tVect3 u = Unit(VecDiff(b.m_vPosition, joint));
    // Removes the speed along the rod, leaving only the swing; the position is then put back at
    // exactly the rod's length.
    b.m_vLinearSpeed = VecDiff(b.m_vLinearSpeed, VecTimes(u, VecDot(u, b.m_vLinearSpeed)));
    b.m_vAngularSpeed = g_vZero;
    b.m_vPosition = VecSum(joint, VecTimes(u, m_fLength));
    m_vRod = VecDiff(b.m_vPosition, joint);

    const tVect3 reference = Unit(Turned(m_vReference, a.m_mBasis2));
    m_fAngle = SwingAngle(u, reference, a.m_mBasis2);
    // Past a limit, B is turned back about the joint by the excess: with an upper limit of 1.0 and
    // an angle of 1.2, by -0.2. Its speed is reversed and cut to a tenth.
    if (m_fAngle < m_fLower || m_fAngle > m_fUpper) {
        const float target = m_fAngle < m_fLower ? m_fLower : m_fUpper;
        const tVect3 k = Unit(VecCross(reference, u));
        // When the rod is parallel to the reference, the cross product gives no axis to turn
        // about.
        if (Length(k) != 0.0f)
            b.m_vPosition = RotatedAbout(b.m_vPosition, joint, k, target - m_fAngle);
        b.m_vLinearSpeed = VecTimes(b.m_vLinearSpeed, -0.1f);
    }

    tVect3 q = VecCross(Turned(g_vAxisZ, a.m_mBasis2), u);
    // Of the two opposite directions, the one agreeing with B's first axis is taken, so B does not
    // flip by half a turn between steps.
    if (!(VecDot(q, Row(b.m_mBasis2, 0)) > 0.0f))
        q = VecTimes(q, -1.0f);
    SetFrame(q, u, 0.000001f, a.m_mBasis2);
    Mat33Mul(b.m_mBasis, b.m_mBasis2, m_mFrame);
}

bool cBallAndSocket2::HasRequiredBodies() const
{
    return Present(m_pFirst) && Present(m_pSecond);
}
