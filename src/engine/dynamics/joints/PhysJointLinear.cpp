/*
 * Ties body 1 to body 2, or to the world, so that it can only slide. SetAxis records the rest
 * pose, and everything later is measured against it: GetPosition along the axis, GetExtInfo across
 * it and in rotation. GetInfo has to run before GetExtInfo in a step, since it counts the rows and
 * leaves the stop state in the limit unit that fills row 5.
 */
#include "engine/dynamics/joints/PhysJointLinear.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/JointFields.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/solver/SolverGeometry.h"
#include "engine/dynamics/world/PhysObject.h"

using namespace physjoint;

cPhysJointLinear::cPhysJointLinear()
{
    m_nType = PHYS_JOINT_LINEAR;
}

void cPhysJointLinear::SetAxis(const float* axis)
{
    guard(cPhysJointLinear::SetAxis);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!body1)
        return;
    SetAxes(axis[0], axis[1], axis[2], m_vAxis, nullptr);
    // The rest rotation is conj(q1) * q2, or conj(q1) alone against the world; GetExtInfo undoes
    // it to find the turn since. The product lands on its own first operand, so QuatMultiply has
    // to allow that overlap.
    QuatConjugate(body1->m_qRot, m_qInitRelRot);
    if (body2) {
        QuatMultiply(m_qInitRelRot, body2->m_qRot, m_qInitRelRot);
        float d[3];
        for (int i = 0; i < 3; i++)
            d[i] = body1->m_vPos[i] - body2->m_vPos[i];
        ToBody(body2, d, m_vOffset);
    } else {
        for (int i = 0; i < 3; i++)
            m_vOffset[i] = body1->m_vPos[i];
    }
    m_vOffset[3] = 0.0f;
    unguard;
}

float cPhysJointLinear::GetPosition()
{
    guard(cPhysJointLinear::GetPosition);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!body1)
        return 0.0f;
    float ax1[3], d[3];
    ToWorld(body1, m_vAxis, ax1);
    if (body2) {
        float o[3];
        ToWorld(body2, m_vOffset, o);
        for (int i = 0; i < 3; i++)
            d[i] = body1->m_vPos[i] - body2->m_vPos[i] - o[i];
    } else {
        for (int i = 0; i < 3; i++)
            d[i] = body1->m_vPos[i] - m_vOffset[i];
    }
    // The difference holds slide and sideways drift, and the dot product drops the drift. Axis
    // along x, rest offset 2, bodies now 5 apart on x: the result is 3.
    return Dot(d, ax1);
    unguard;
}

void cPhysJointLinear::GetInfo(tPhysJointInfo* info)
{
    guard(cPhysJointLinear::GetInfo);
    cPhysJointLimit& limit = *m_pLimit;
    // Cleared before the early exit and the stop test, so a state from the previous step does not
    // linger.
    limit.m_nState = cPhysJointLimit::FREE;
    if (!Body1()) {
        info->m_nRows = info->m_nUnbounded = 0;
        return;
    }
    info->m_nUnbounded = 5;
    info->m_nRows = limit.m_fFMax > 0.0f ? 6 : 5;
    const bool unlimited = limit.m_fLoStop == -Infinity && limit.m_fHiStop == Infinity;
    // Tested even when the motor has already claimed the sixth row, because the test also sets the
    // stop state. Equal or crossed stops skip it and leave the unit free.
    if (!unlimited && limit.m_fLoStop < limit.m_fHiStop && limit.TestRotLimit(GetPosition()))
        info->m_nRows = 6;
    unguard;
}

void cPhysJointLinear::GetExtInfo(tPhysJointExtInfo* info)
{
    guard(cPhysJointLinear::GetExtInfo);
    cPhysObject* body1 = Body1();
    cPhysObject* body2 = Body2();
    if (!body1)
        return;
    const float k = info->m_fFps * info->m_fErp;
    for (int r = 0; r < 3; r++) {
        const float e[3] = { r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f };
        AngularRow(info, r, e, body2 != nullptr);
    }

    float ax1[3], p[3], q[3];
    ToWorld(body1, m_vAxis, ax1);
    PlaneSpace(ax1, p, q);
    float g[3] = {};
    if (body2)
        for (int i = 0; i < 3; i++)
            g[i] = body2->m_vPos[i] - body1->m_vPos[i];
    const float* dirs[2] = { p, q };
    for (int r = 0; r < 2; r++) {
        const int32_t at = (3 + r) * info->m_nRowSkip;
        for (int i = 0; i < 3; i++)
            info->m_pJ1Lin[at + i] = dirs[r][i];
        if (body2) {
            float* a2 = info->m_pJ2Ang + at;
            Cross(g, dirs[r], a2);
            for (int i = 0; i < 3; i++) {
                info->m_pJ2Lin[at + i] = -dirs[r][i];
                a2[i] *= 0.5f;
            }
        }
    }

    // The rotation since SetAxis, the short way round.
    float e[4], q0[4];
    QuatConjugate(body1->m_qRot, e);
    if (body2)
        QuatMultiply(e, body2->m_qRot, e);
    QuatConjugate(m_qInitRelRot, q0);
    QuatMultiply(e, q0, e);
    // A quaternion and its negative are the same rotation; a negative real part means the vector
    // part describes the longer way round.
    if (e[0] < 0.0f)
        for (int i = 1; i < 4; i++)
            e[i] = -e[i];
    float turn[3];
    ToWorld(body1, e + 1, turn);
    // For a small turn the vector part is half the angle times its axis, hence the 2: 0.1 rad
    // leaves about 0.05 and is doubled back before k scales it.
    for (int r = 0; r < 3; r++)
        info->m_pRhs[r] = 2.0f * k * turn[r];

    float d[3];
    if (body2) {
        float o[3];
        ToWorld(body2, m_vOffset, o);
        for (int i = 0; i < 3; i++)
            d[i] = g[i] + o[i];
    } else {
        for (int i = 0; i < 3; i++)
            d[i] = m_vOffset[i] - body1->m_vPos[i];
    }
    // d points from body 1 to its rest place, the reverse of GetPosition's difference. Only the p
    // and q parts are corrected, so sliding along the axis counts as no error.
    info->m_pRhs[3] = k * Dot(p, d);
    info->m_pRhs[4] = k * Dot(q, d);

    m_pLimit->Add(info, 5, ax1, 0);
    unguard;
}

namespace {

// The slider's fields, after the joint's.
template <class Io, class J>
void LinearFields(Io& io, J& joint)
{
    io.Vec3(joint.m_vAxis);
    io.Floats(joint.m_qInitRelRot, 4);
    io.Vec3(joint.m_vOffset);
}

} // namespace

int cPhysJointLinear::Save(cStream* stream)
{
    guard(cPhysJointLinear::Save);
    const int base = cPhysJoint::Save(stream);
    return base + SaveFields(stream, [this](auto& io) { LinearFields(io, *this); });
    unguard;
}

int cPhysJointLinear::Load(cStream* stream)
{
    guard(cPhysJointLinear::Load);
    return LoadWhole(stream, SAVE_BYTES, [&] {
        const int base = cPhysJoint::Load(stream);
        return base + LoadFields(stream, [this](auto& io) { LinearFields(io, *this); });
    });
    unguard;
}
