/*
 * Confines one body to a line by overwriting its state, without applying forces. ComputeConstraint
 * strips everything but motion along the axis, then ApplyConstraint puts the position back on the
 * line and handles the two stops. The rail length set by Init selects the mode: zero means no
 * stops, anything else clamps the body between the ends.
 */
#include "engine/physics/constraint/Prismatic.h"

#include <initializer_list>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

void cPrismatic::Init(const tVect3& start, const tVect3& end)
{
    m_vStart = start;
    m_vEnd = end;
    m_vInitialPos = Present(m_pFirst) ? m_pFirst->m_pBody->m_vPosition : g_vZero;
    m_vAxis = VecDiff(end, start);
    m_fLength = Length(m_vAxis);
    // Coinciding points leave a zero axis rather than dividing by zero; ApplyConstraint then pins
    // the body to its initial position.
    if (m_fLength != 0.0f)
        m_vAxis = VecTimes(m_vAxis, 1.0f / m_fLength);
    m_pSecond = nullptr;
}

void cPrismatic::Init(const tVect3& direction)
{
    m_vAxis = Unit(direction);
    m_vInitialPos = Present(m_pFirst) ? m_pFirst->m_pBody->m_vPosition : g_vZero;
    // Measured from where the body stands, not from the world origin.
    m_vStart = m_vInitialPos;
    m_vEnd = m_vInitialPos;
    m_fLength = 0.0f;
    m_pSecond = nullptr;
}

int32_t cPrismatic::onTarget(int32_t which)
{
    if (!Present(m_pFirst))
        return 0;
    const tVect3 gap = VecDiff(m_pFirst->m_pBody->m_vPosition, which == 1 ? m_vStart : m_vEnd);
    return Length(gap) < m_fTolerance ? 1 : 0;
}

void cPrismatic::ComputeConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    // Only the components along the axis survive, and the body cannot turn at all.
    a.m_vTotalForce = VecTimes(m_vAxis, VecDot(a.m_vTotalForce, m_vAxis));
    a.m_vLinearSpeed = VecTimes(m_vAxis, VecDot(a.m_vLinearSpeed, m_vAxis));
    a.m_vTotalTorque = g_vZero;
    a.m_vAngularSpeed = g_vZero;
}

void cPrismatic::ApplyConstraint()
{
    cPhysObj& a = *m_pFirst->m_pBody;
    m_nStepFlag = 0;
    a.m_nLevelFromGround = 0;
    const tVect3 fromStart = VecDiff(a.m_vPosition, m_vStart);
    if (m_fLength == 0.0f) {
        // Along the axis both ways: a line through the start, or the start itself.
        a.m_vPosition = VecSum(m_vInitialPos, VecTimes(m_vAxis, VecDot(fromStart, m_vAxis)));
        return;
    }
    float dist = Length(fromStart);
    if (dist < m_fLength) {
        // The start catches only a body that is not moving away from it, otherwise it could never
        // leave. With tolerance 0.1 and distance 0.05, a speed of -2 along the axis snaps it to
        // the start in state 1, while +2 lets it go on in state 0.
        if (dist < m_fTolerance && VecDot(a.m_vLinearSpeed, m_vAxis) <= 0.0f) {
            a.m_vLinearSpeed = g_vZero;
            dist = 0.0f;
            m_nState = 1;
        } else {
            m_nState = 0;
        }
    } else {
        // The end has no tolerance: on a rail of length 10, a distance of 10.3 is cut to 10 and
        // the speed cleared.
        dist = m_fLength;
        a.m_vLinearSpeed = g_vZero;
        m_nState = 2;
    }
    a.m_vPosition = VecSum(m_vStart, VecTimes(m_vAxis, dist));
}

int cPrismatic::Save(cStream* stream)
{
    // Four vectors of 12 bytes and six fields of 4 make the 72 bytes. Load reads in this same
    // order, so a change here must be made there too.
    for (const tVect3* v : { &m_vAxis, &m_vStart, &m_vEnd, &m_vInitialPos })
        PutField(stream, v, sizeof(tVect3));
    PutField(stream, &m_fLength, 4);
    PutField(stream, &m_fTolerance, 4);
    PutField(stream, &m_nState, 4);
    PutField(stream, &m_nState, 4);
    PutField(stream, &m_nStepFlag, 4);
    PutField(stream, &m_fTolerance, 4);
    return 1;
}

int cPrismatic::Load(cStream* stream)
{
    const char* const function = "cPrismatic::Load";
    for (tVect3* v : { &m_vAxis, &m_vStart, &m_vEnd, &m_vInitialPos })
        GetField(stream, v, sizeof(tVect3), function);
    GetField(stream, &m_fLength, 4, function);
    GetField(stream, &m_fTolerance, 4, function);
    GetField(stream, &m_nState, 4, function);
    GetField(stream, &m_nState, 4, function);
    GetField(stream, &m_nStepFlag, 4, function);
    GetField(stream, &m_fTolerance, 4, function);
    return 1;
}
