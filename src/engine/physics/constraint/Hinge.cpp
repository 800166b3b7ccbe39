/*
 * Swings body B on a circle about an axis fixed in body A. Init records the radius and the
 * position that marks the zero angle. In each step ComputeConstraint leaves the circle's tangent
 * in m_vConstraint and cuts B's force down to it; ApplyConstraint then cuts the speed to the same
 * tangent, measures the angle, bounces B off the limits and puts it back on the circle.
 * ApplyConstraint therefore relies on the ComputeConstraint before it.
 */
#include "engine/physics/constraint/Hinge.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

bool IsVerticalAxis(const tVect3& axis)
{
    // The match is exact and one-sided: (0, -1, 0) or a slightly tilted axis does not count.
    return axis.x == 0.0f && axis.y == 1.0f && axis.z == 0.0f;
}

bool BothTouched(const cPhysObj& a, const cPhysObj& b)
{
    return (a.m_dwFlags & PHYS_TOUCHED) && (b.m_dwFlags & PHYS_TOUCHED);
}

} // namespace

cHinge::~cHinge()
{
    if (m_bOwnsFirst)
        delete m_pFirst;
}

void cHinge::MakeOwnFirstBody()
{
    // Only a body the hinge made is deleted; one given from outside is just let go.
    if (m_bOwnsFirst)
        delete m_pFirst;
    m_pFirst = new cPhysicsObject(0.0f, 1.0f, 1.0f, 1.0f, 0);
    m_pFirst->SetPosition(0.0f, 0.0f, 0.0f);
    m_bOwnsFirst = 1;
}

void cHinge::Init(const tVect3& axis, const tVect3& anchor)
{
    m_fRestitution = 0.95f;
    m_vAxis = Unit(axis);
    m_vAnchor = anchor;
    if (!m_pFirst)
        MakeOwnFirstBody();
    if (!Present(m_pSecond))
        return;
    const cPhysObj& a = *m_pFirst->m_pBody;
    cPhysObj& b = *m_pSecond->m_pBody;
    m_fRadius = Length(VecDiff(b.m_vPosition, VecSum(a.m_vPosition, anchor)));
    const tVect3 arm = Turned(anchor, a.m_mBasis2);
    const tVect3 z = Turned(g_vAxisZ, a.m_mBasis2);
    const tVect3 p = Unit(arm);
    const tVect3 d = Unit(VecDiff(VecDiff(b.m_vPosition, arm), a.m_vPosition));
    // The sign tells on which side of the arm B lies, about A's own Z axis. In line with the arm
    // it is 0 and m_fAngle stays as it was.
    const float t = VecDot(VecCross(d, p), z);
    if (t != 0.0f)
        m_fAngle = (t > 0.0f ? 1.0f : -1.0f) * AcosDeg(VecDot(d, p));
    if (m_fAngle < 0.0f || m_fAngle > 150.0f)
        b.m_vLinearSpeed = VecTimes(b.m_vLinearSpeed, -1.0f);
    m_vInitialPos = b.m_vPosition;
}

void cHinge::SetLimits(float lower, float upper, int32_t codeWhenSwapped)
{
    m_fLower = lower;
    m_fUpper = upper;
    if (lower > upper) {
        m_fLower = upper;
        m_fUpper = lower;
        m_nLimitCode = codeWhenSwapped;
    }
}

void cHinge::SetAngleConstraint(float lower, float upper)
{
    SetLimits(lower, upper, 1);
}

void cHinge::SetAngleConstraintRel(float first, float second)
{
    if (first < 0.001f || second < 0.001f) {
        SetAngleConstraint(first, second);
        return;
    }
    // A first limit of 30 becomes 330; with a second of 90 the pair is in reverse, so SetLimits
    // stores 90 to 330 with code 2.
    float mirrored = 360.0f - first;
    if (mirrored >= 360.0f)
        mirrored -= 360.0f;
    SetLimits(mirrored, second, 2);
}

void cHinge::SetReferenceDirection(const tVect3& direction)
{
    m_vReference = Present(m_pFirst) ? Turned(direction, m_pFirst->m_pBody->m_mBasis) : direction;
}

int32_t cHinge::LimitHit()
{
    if (!m_bLimitHit)
        return 0;
    // ApplyConstraint leaves m_fAngle at the value measured before its correction, so the side
    // that was passed can still be told here.
    const bool belowLower = m_fAngle < m_fLower;
    if (m_nLimitCode == 0)
        return belowLower ? 1 : 2;
    return belowLower ? 2 : 1;
}

bool cHinge::HasRequiredBodies() const
{
    return Present(m_pFirst) && Present(m_pSecond);
}

void cHinge::ComputeConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    cPhysObj& b = *m_pSecond->m_pBody;
    if (m_bOwnsFirst && Length(b.m_vLinearSpeed) < 0.3f && IsVerticalAxis(m_vAxis))
        m_pSecond->DeactivateObject(1);
    const tVect3 anchorW = Turned(m_vAnchor, a.m_mBasis2);
    const tVect3 axisW = Unit(Turned(m_vAxis, a.m_mBasis2));
    b.m_vTotalTorque = g_vZero;
    const tVect3 toHinge = Unit(VecDiff(VecSum(a.m_vPosition, anchorW), b.m_vPosition));
    m_vConstraint = VecCross(axisW, toHinge);
    // Keeps only the force along the tangent. With the axis along Z and B straight below the hinge
    // the tangent is (-1, 0, 0), so a downward force vanishes; with B level with the hinge it
    // stays whole.
    b.m_vTotalForce = VecTimes(m_vConstraint, VecDot(m_vConstraint, b.m_vTotalForce));
    if (m_bOwnsFirst)
        b.AddPlaneColision(axisW, 1);
}

void cHinge::ApplyConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    cPhysObj& b = *m_pSecond->m_pBody;
    const float speedB = Length(b.m_vLinearSpeed);
    // Both bodies go to rest only when each is slow in travel and spin and each is touched; the
    // step then ends without measuring or moving anything.
    if (Length(a.m_vLinearSpeed) < 1.3f && Length(a.m_vAngularSpeed) < 1.3f && speedB < 1.3f &&
        Length(b.m_vAngularSpeed) < 1.3f && BothTouched(a, b)) {
        m_pFirst->DeactivateObject(1);
        m_pSecond->DeactivateObject(1);
        return;
    }
    if (m_bOwnsFirst && speedB < 0.3333333f && IsVerticalAxis(m_vAxis) && !(b.m_dwFlags & PHYS_TOUCHED)) {
        // The first step goes on even for a slow body, so that B is put on its circle once before
        // it may rest.
        if (!m_bFirstStep) {
            m_pSecond->DeactivateObject(1);
            return;
        }
    } else {
        m_pSecond->ForceActivateObject();
    }
    m_bFirstStep = 0;

    tVect3 axisW = Turned(m_vAxis, a.m_mBasis2);
    const tVect3 hinge = VecSum(a.m_vPosition, Turned(m_vAnchor, a.m_mBasis2));
    tVect3 n = Unit(VecDiff(b.m_vPosition, hinge));
    // Drops the speed along the axis and the radius, using the tangent found before the
    // integration.
    b.m_vLinearSpeed = VecTimes(m_vConstraint, VecDot(Unit(m_vConstraint), b.m_vLinearSpeed));
    b.m_vAngularSpeed = g_vZero;

    tVect3 zero = Turned(Unit(VecDiff(m_vInitialPos, hinge)), a.m_mBasis2);
    // A reversed axis makes the angle grow the other way; a reversed zero direction measures it
    // from the opposite side.
    if (m_nLimitCode == 1)
        axisW = VecTimes(axisW, -1.0f);
    else if (m_nLimitCode == 2)
        zero = VecTimes(zero, -1.0f);

    const tVect3 q = Unit(VecCross(n, zero));
    // With B exactly on the zero direction or exactly opposite it there is no cross product to
    // give a side. The angle is then taken as the lower limit, which counts as inside.
    if (Length(q) == 0.0f) {
        m_fAngle = m_fLower;
    } else {
        m_fAngle = AcosDeg(VecDot(zero, n));
        // The angle grows against the right-handed sense about axisW: a body turned right-handed
        // by 30 degrees reads 330.
        if (VecDot(axisW, q) < 0.0f)
            m_fAngle = 360.0f - m_fAngle;
    }

    if (m_fAngle >= m_fLower && m_fAngle <= m_fUpper) {
        m_bLimitHit = 0;
    } else {
        m_bLimitHit = 1;
        // Turning B by delta lowers its reading by delta. Past the upper limit, with a lower limit
        // of at most 5, the nearer limit across 360 is chosen: for limits 0 to 90, a reading of
        // 350 gives -10 and returns to 0, while 100 gives 10 and returns to 90.
        float delta;
        if (m_fAngle < m_fLower)
            delta = m_fAngle - m_fLower;
        else if (m_fLower > 5.0f)
            delta = m_fAngle - m_fUpper;
        else if (m_fUpper - m_fAngle <= m_fAngle - m_fLower - 360.0f)
            delta = m_fAngle - m_fLower - 360.0f;
        else
            delta = m_fAngle - m_fUpper;
        b.m_vPosition = RotatedAbout(b.m_vPosition, hinge, axisW, delta);
        n = Unit(VecDiff(b.m_vPosition, hinge));
        b.m_vLinearSpeed = VecTimes(b.m_vLinearSpeed, -m_fRestitution);
    }

    bool alongAxis = false;
    const float a1 = VecDot(axisW, n);
    // Near 1 in size, B lies almost on the axis and has no usable direction on the circle, so it
    // takes the branch that places it along the axis.
    if (std::fabs(std::fabs(a1) - 1.0f) > 0.001f) {
        // Removing the part along the axis brings B back into the plane of the circle before the
        // radius is applied.
        n = Unit(VecDiff(n, VecTimes(axisW, a1)));
        const tVect3 target = VecSum(hinge, VecTimes(n, m_fRadius));
        // A body within 3 mm of its place on the circle stays where it is.
        if (Length(VecDiff(b.m_vPosition, target)) > 0.003f)
            b.m_vPosition = target;
    } else {
        b.m_vPosition = VecSum(hinge, VecTimes(Unit(axisW), m_fRadius));
        alongAxis = true;
    }

    if (a.m_dwFlags & PHYS_ORIZONTALIZE)
        Mat33Copy(a.m_mBasis2, a.m_mBasis);
    SetFrame(VecCross(axisW, n), n, 0.0000002f, a.m_mBasis2);
    if (alongAxis) {
        float combined[9];
        Mat33Mul(b.m_mBasis2, combined, m_mFrame);
        Mat33Copy(b.m_mBasis2, combined);
    } else {
        Mat33Copy(b.m_mBasis2, m_mFrame);
    }

    const float speed = Length(b.m_vLinearSpeed);
    // The factor has a floor of 2, so drag is linear at low speed and quadratic above it. With
    // friction 0.75, speed 1 gives 1.5 and speed 4 gives 12.
    m_pSecond->AddInstForce(VecTimes(b.m_vLinearSpeed, -m_fFriction * std::max(speed, 2.0f)));
}

int cHinge::Save(cStream* stream)
{
    // Load reads the same fields in this order: 4 + 4 x 12 + 4 x 4 + 4 = 72 bytes.
    PutField(stream, &m_bOwnsFirst, 4);
    for (const tVect3* v : { &m_vAxis, &m_vAnchor, &m_vReference, &m_vInitialPos })
        PutField(stream, v, sizeof(tVect3));
    for (const float* f : { &m_fRadius, &m_fLower, &m_fUpper, &m_fFriction })
        PutField(stream, f, 4);
    PutField(stream, &m_nLimitCode, 4);
    return 1;
}

int cHinge::Load(cStream* stream)
{
    const char* const function = "cHinge::Load";
    const int32_t owned = m_bOwnsFirst;
    // The stored flag goes to a local because MakeOwnFirstBody reads m_bOwnsFirst to decide on
    // deleting the present body; a stored 1 put there directly could delete a body the hinge does
    // not own.
    int32_t owns = 0;
    GetField(stream, &owns, 4, function);
    for (tVect3* v : { &m_vAxis, &m_vAnchor, &m_vReference, &m_vInitialPos })
        GetField(stream, v, sizeof(tVect3), function);
    for (float* f : { &m_fRadius, &m_fLower, &m_fUpper, &m_fFriction })
        GetField(stream, f, 4, function);
    GetField(stream, &m_nLimitCode, 4, function);
    m_bOwnsFirst = owned;
    if (owns)
        MakeOwnFirstBody();
    return 1;
}
