/*
 * Adds a motor and two stops to a joint, using at most one constraint row. TestRotLimit classifies
 * the angle and records how far it lies past a stop; Add later turns that state, with the motor
 * settings, into the row, so the test has to run first. When a stop holds the row, the motor acts
 * through forces or torques put directly on the bodies.
 */
#include "engine/dynamics/joints/PhysJointLimit.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/JointFields.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/world/PhysObject.h"

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

void cPhysJointLimit::SetParam(int32_t id, float value)
{
    guard(cPhysJointLimit::SetParam);
    switch (id) {
    // A stop that would cross the other is refused, so order matters: to move a range of -1 to 1
    // up to 2 to 3, set the high stop first, since a low stop of 2 is ignored while the high one
    // is 1.
    case LIMIT_LO_STOP:
        if (value <= m_fHiStop)
            m_fLoStop = value;
        break;
    case LIMIT_HI_STOP:
        if (value >= m_fLoStop)
            m_fHiStop = value;
        break;
    case LIMIT_VEL:
        m_fVel = value;
        break;
    case LIMIT_FMAX:
        if (value >= 0.0f)
            m_fFMax = value;
        break;
    case LIMIT_FUDGE:
        if (value >= 0.0f && value <= 1.0f)
            m_fFudge = value;
        break;
    case LIMIT_BOUNCE:
        m_fBounce = value;
        break;
    case LIMIT_STOP_ERP:
        m_fStopErp = value;
        break;
    case LIMIT_STOP_CFM:
        m_fStopCfm = value;
        break;
    default:
        break;
    }
    unguard;
}

float cPhysJointLimit::GetParam(int32_t id) const
{
    switch (id) {
    case LIMIT_LO_STOP: return m_fLoStop;
    case LIMIT_HI_STOP: return m_fHiStop;
    case LIMIT_VEL: return m_fVel;
    case LIMIT_FMAX: return m_fFMax;
    case LIMIT_FUDGE: return m_fFudge;
    case LIMIT_BOUNCE: return m_fBounce;
    case LIMIT_STOP_ERP: return m_fStopErp;
    case LIMIT_STOP_CFM: return m_fStopCfm;
    default: return 0.0f;
    }
}

int32_t cPhysJointLimit::TestRotLimit(float angle)
{
    // An angle exactly on a stop counts as reached. The error is negative past the low stop and
    // positive past the high one: a stop of -0.5 and an angle of -0.6 give -0.1.
    if (angle <= m_fLoStop) {
        m_nState = AT_LO;
        m_fError = angle - m_fLoStop;
        return 1;
    }
    if (angle >= m_fHiStop) {
        m_nState = AT_HI;
        m_fError = angle - m_fHiStop;
        return 1;
    }
    m_nState = FREE;
    return 0;
}

bool cPhysJointLimit::SkipsStopTest() const
{
    // Angles within +-pi cannot reach stops beyond both ends. Stops in reverse order mean no
    // limit; without this case TestRotLimit would report a stop at any angle.
    return (m_fLoStop < -kPi && m_fHiStop > kPi) || m_fLoStop > m_fHiStop;
}

// Returns the number of rows written, 0 or 1, which callers use to place the next one. A call can
// also push the bodies, so it should be made once for each set of rows.
int32_t cPhysJointLimit::Add(tPhysJointExtInfo* info, int32_t row, const float* axis, int32_t rotational)
{
    guard(cPhysJointLimit::Add);
    const bool powered = m_fFMax > 0.0f;
    if (!powered && m_nState == FREE)
        return 0;

    cPhysObject* body1 = m_pJoint ? m_pJoint->Body1() : nullptr;
    cPhysObject* body2 = m_pJoint ? m_pJoint->Body2() : nullptr;
    const int32_t k = row * info->m_nRowSkip;
    float* J1 = rotational ? info->m_pJ1Ang : info->m_pJ1Lin;
    float* J2 = rotational ? info->m_pJ2Ang : info->m_pJ2Lin;
    // Opposite signs make the row's speed that of body 1 minus body 2 along or about the axis, the
    // sense in which m_fVel and the stops are counted.
    for (int i = 0; i < 3; i++)
        J1[k + i] = axis[i];
    if (body2)
        for (int i = 0; i < 3; i++)
            J2[k + i] = -axis[i];

    // A stop that pins the angle leaves the motor nothing to do.
    const bool pinned = m_nState != FREE && m_fLoStop == m_fHiStop;
    if (powered && !pinned) {
        if (m_nState == FREE) {
            // Off the stops the motor is a speed target that may use at most m_fFMax either way.
            info->m_pRhs[row] = m_fVel;
            info->m_pLow[row] = -m_fFMax;
            info->m_pHigh[row] = m_fFMax;
        } else {
            // The row keeps the stop; the motor pushes the bodies apart from it.
            float fm = m_fFMax;
            // With m_fVel 2, m_fFMax 10 and axis x, fm is -10, so body 1 receives +10 and body 2
            // -10, driving the joint the way m_fVel points.
            if (m_fVel > 0.0f)
                fm = -fm;
            // The fudge factor weakens the motor just where it drives away from the stop it rests
            // on.
            if ((m_nState == AT_LO && m_fVel > 0.0f) || (m_nState == AT_HI && m_fVel < 0.0f))
                fm *= m_fFudge;
            const tVect3 push(fm * axis[0], fm * axis[1], fm * axis[2]);
            const tVect3 pull(-push.x, -push.y, -push.z);
            if (rotational) {
                if (body1)
                    body1->AddTorque(&pull);
                if (body2)
                    body2->AddTorque(&push);
            } else {
                if (body1)
                    body1->AddForce(&pull);
                if (body2)
                    body2->AddForce(&push);
            }
        }
    }
    if (m_nState == FREE)
        return 1;

    // Drives the error back to 0: -0.1 with an erp of 0.2 and m_fFps 50 gives a speed of +1.
    info->m_pRhs[row] = -(m_fStopErp * info->m_fFps * m_fError);
    // Equal stops lock the joint, so the row may push both ways, and the bounce below is passed
    // over.
    if (m_fLoStop == m_fHiStop) {
        info->m_pLow[row] = -Infinity;
        info->m_pHigh[row] = Infinity;
        return 1;
    }
    // A stop pushes back into the range but never pulls towards itself: upwards from the low stop,
    // downwards from the high one.
    if (m_nState == AT_LO) {
        info->m_pLow[row] = 0.0f;
        info->m_pHigh[row] = Infinity;
    } else {
        info->m_pLow[row] = -Infinity;
        info->m_pHigh[row] = 0.0f;
    }
    info->m_pCfm[row] = m_fStopCfm;

    if (m_fBounce > 0.0f && body1) {
        const float* v1 = rotational ? body1->m_vAngVel : body1->m_vLinVel;
        float v = axis[0] * v1[0] + axis[1] * v1[1] + axis[2] * v1[2];
        if (body2) {
            const float* v2 = rotational ? body2->m_vAngVel : body2->m_vLinVel;
            v -= axis[0] * v2[0] + axis[1] * v2[1] + axis[2] * v2[2];
        }
        // At the low stop a speed of -3 and a bounce of 0.5 give 1.5, which replaces a correction
        // of 1. The high stop mirrors this with signs reversed, and a joint already leaving its
        // stop gets no bounce.
        const float bounced = -m_fBounce * v;
        if (m_nState == AT_LO && v < 0.0f && bounced > info->m_pRhs[row])
            info->m_pRhs[row] = bounced;
        if (m_nState == AT_HI && v > 0.0f && bounced < info->m_pRhs[row])
            info->m_pRhs[row] = bounced;
    }
    return 1;
    unguard;
}

namespace {

template <class Io, class L>
void LimitFields(Io& io, L& unit)
{
    // Nine floats and two words make 44 bytes. State and error are stored with the settings, while
    // the owner pointer m_pJoint is not, so a loaded unit stays with the joint it was made for.
    for (auto* f : { &unit.m_fVel, &unit.m_fFMax, &unit.m_fLoStop, &unit.m_fHiStop, &unit.m_fFudge, &unit.m_fStopErp,
                     &unit.m_fStopCfm, &unit.m_fBounce, &unit.m_fError })
        io.Float(*f);
    io.Word(unit.m_nState, 0xFFFFFFFFu);
    io.Word(unit.m_nReserved, 0xFFFFFFFFu);
}

} // namespace

int cPhysJointLimit::Save(cStream* stream) const
{
    return physjoint::SaveFields(stream, [this](auto& io) { LimitFields(io, *this); });
}

int cPhysJointLimit::Load(cStream* stream)
{
    // No length check is made here; the joints' own Load tests the whole record before reading.
    return physjoint::LoadFields(stream, [this](auto& io) { LimitFields(io, *this); });
}
