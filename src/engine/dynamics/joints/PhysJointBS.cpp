/*
 * Builds the constraint rows that hold two bodies, or one body and the world, at a shared anchor;
 * the hinge and universal joints append angular rows to the ball's rows 0 to 2. Work runs in two
 * stages: GetInfo announces a row count, then GetExtInfo fills those rows, so the two must agree
 * on which bodies exist. For the hinge the first stage also sets the limit unit's state, which the
 * second reads. Anchors and axes are stored in body frames and turned to the world whenever rows
 * are built. Saving and loading chain through the base classes in the same order.
 */
#include "engine/dynamics/joints/PhysJointBS.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/JointFields.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/solver/SolverGeometry.h"
#include "engine/dynamics/world/PhysObject.h"

using namespace physjoint;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// An axis in the world: R * axis with the body, the stored direction without it.
void WorldAxis(const cPhysObject* body, const float* axis, float* out)
{
    if (body) {
        ToWorld(body, axis, out);
        return;
    }
    for (int i = 0; i < 3; i++)
        out[i] = axis[i];
}

// The three rows that hold the anchors together, one per world axis: the linear
// parts are the unit axes, the angular ones the arm crossed with them, written out
// since every sub-step writes them. Outside the guarded frame so the compiler may
// schedule them.
__attribute__((noinline)) void BallRows(tPhysJointExtInfo* info, const cPhysObject* body1, const cPhysObject* body2,
                                        const float* anchor1, const float* anchor2)
{
    float a1[3], a2[3];
    ToWorld(body1, anchor1, a1);
    const int32_t skip = info->m_nRowSkip;
    // arm x e_x = (0, z, -y), arm x e_y = (-z, 0, x), arm x e_z = (y, -x, 0).
    const auto write = [skip](float* lin, float* ang, const float* arm, float sign) {
        // The sign lets one routine serve both bodies: arm (1, 2, 3) with sign 1 gives the x row
        // the angular part (0, 3, -2), with sign -1 it gives (0, -3, 2).
        const float x = sign * arm[0], y = sign * arm[1], z = sign * arm[2];
        const float rows[3][6] = { { sign, 0, 0, 0, z, -y }, { 0, sign, 0, -z, 0, x }, { 0, 0, sign, y, -x, 0 } };
        for (int r = 0; r < 3; r++)
            for (int k = 0; k < 3; k++) {
                // Rows lie skip floats apart and three of those floats are written here.
                lin[r * skip + k] = rows[r][k];
                ang[r * skip + k] = rows[r][3 + k];
            }
    };
    write(info->m_pJ1Lin, info->m_pJ1Ang, a1, 1.0f);
    // Without body 2 its Jacobian rows are not touched and a2 stays unset, which is why target
    // below reads a2 under the same test.
    if (body2) {
        ToWorld(body2, anchor2, a2);
        write(info->m_pJ2Lin, info->m_pJ2Ang, a2, -1.0f);
    }
    // Turns a position error into a correcting speed: with m_fFps 50 and m_fErp 0.2, k is 10, and
    // a gap of 0.1 asks for a speed of 1.
    const float k = info->m_fFps * info->m_fErp;
    for (int r = 0; r < 3; r++) {
        const float target = body2 ? body2->m_vPos[r] + a2[r] : anchor2[r];
        info->m_pRhs[r] = k * (target - (body1->m_vPos[r] + a1[r]));
    }
}

} // namespace

// ---- ball-and-socket ----

cPhysJointBS::cPhysJointBS()
{
    m_nType = PHYS_JOINT_BS;
}

void cPhysJointBS::GetInfo(tPhysJointInfo* info)
{
    // All three rows are equalities, hence unbounded. Zero rows without body 1 matches
    // ComputeExtInfo, which then writes nothing.
    info->m_nRows = info->m_nUnbounded = Body1() ? 3 : 0;
}

void cPhysJointBS::GetExtInfo(tPhysJointExtInfo* info)
{
    ComputeExtInfo(info);
}

void cPhysJointBS::ComputeExtInfo(tPhysJointExtInfo* info)
{
    guard(cPhysJointBS::ComputeExtInfo);
    if (Body1())
        BallRows(info, Body1(), Body2(), m_vAnchor1, m_vAnchor2);
    unguard;
}

void cPhysJointBS::SetAnchor(const float* point)
{
    SetAnchors(point[0], point[1], point[2], m_vAnchor1, m_vAnchor2);
}

void cPhysJointBS::GetAnchors(float* world1, float* world2)
{
    guard(cPhysJointBS::GetAnchors);
    const cPhysObject* bodies[2] = { Body1(), Body2() };
    const float* anchors[2] = { m_vAnchor1, m_vAnchor2 };
    float* out[2] = { world1, world2 };
    for (int b = 0; b < 2; b++) {
        float w[3];
        WorldAxis(bodies[b], anchors[b], w);
        for (int i = 0; i < 3; i++)
            out[b][i] = bodies[b] ? bodies[b]->m_vPos[i] + w[i] : w[i];
    }
    unguard;
}

void cPhysJointBS::Scale(float factor)
{
    // Anchors are lengths and scale with the model; the axes of derived joints are directions and
    // need no change. Without body 2 the second anchor is a world point, so it scales about the
    // world origin.
    for (int i = 0; i < 3; i++) {
        m_vAnchor1[i] *= factor;
        m_vAnchor2[i] *= factor;
    }
}

namespace {

// Each joint's own fields, after those of the joint it extends.
template <class Io, class J>
void BSFields(Io& io, J& joint)
{
    // One field list drives both saving and loading, so the two cannot disagree on order. Changing
    // it changes the record, and SAVE_BYTES here and in the derived joints must follow.
    io.Vec3(joint.m_vAnchor1);
    io.Vec3(joint.m_vAnchor2);
}

template <class Io, class J>
void HingeFields(Io& io, J& joint)
{
    // Adds 40 bytes to the ball joint's 80: two vectors of 12 and a quaternion of 16, giving the
    // hinge's SAVE_BYTES of 120.
    io.Vec3(joint.m_vAxis1);
    io.Vec3(joint.m_vAxis2);
    io.Floats(joint.m_qInitRelRot, 4);
}

template <class Io, class J>
void UniversalFields(Io& io, J& joint)
{
    io.Vec3(joint.m_vAxis1);
    io.Vec3(joint.m_vAxis2);
}

} // namespace

int cPhysJointBS::Save(cStream* stream)
{
    guard(cPhysJointBS::Save);
    const int base = cPhysJoint::Save(stream);
    return base + SaveFields(stream, [this](auto& io) { BSFields(io, *this); });
    unguard;
}

// Reads without checking the record's length. Derived joints call this instead of Load, so that
// the check is made once, against their own larger SAVE_BYTES.
int cPhysJointBS::ReadFields(cStream* stream)
{
    const int base = cPhysJoint::Load(stream);
    return base + LoadFields(stream, [this](auto& io) { BSFields(io, *this); });
}

int cPhysJointBS::Load(cStream* stream)
{
    guard(cPhysJointBS::Load);
    return LoadWhole(stream, SAVE_BYTES, [&] { return ReadFields(stream); });
    unguard;
}

// ---- hinge ----

cPhysJointHinge::cPhysJointHinge()
{
    m_nType = PHYS_JOINT_HINGE;
    m_pLimit->m_nReserved = 1;
}

void cPhysJointHinge::SetAnchor(const float* point)
{
    // Moving the anchor also makes the present pose angle 0, so stops set earlier are measured
    // from the new zero.
    cPhysJointBS::SetAnchor(point);
    ComputeInitRelRot();
}

void cPhysJointHinge::SetAxis(const float* axis)
{
    SetAxes(axis[0], axis[1], axis[2], m_vAxis1, m_vAxis2);
    ComputeInitRelRot();
}

// Stores conj(q1) * q2, or conj(q1) alone against the world. GetAngle must form its product in the
// same way, or the reference would not cancel. Without body 1 the old value stays.
void cPhysJointHinge::ComputeInitRelRot()
{
    guard(cPhysJointHinge::ComputeInitRelRot);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!body1)
        return;
    QuatConjugate(body1->m_qRot, m_qInitRelRot);
    // The product overwrites its own left operand, so QuatMultiply has to accept aliased
    // arguments.
    if (body2)
        QuatMultiply(m_qInitRelRot, body2->m_qRot, m_qInitRelRot);
    unguard;
}

// Takes the rotation since ComputeInitRelRot and measures it about axis 1. The result is positive
// when body 1 turns ahead of body 2, the same sense as GetAngleRate.
float cPhysJointHinge::GetAngle()
{
    guard(cPhysJointHinge::GetAngle);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!body1)
        return 0.0f;
    float r[4], q0[4];
    QuatConjugate(body1->m_qRot, r);
    if (body2)
        QuatMultiply(r, body2->m_qRot, r);
    QuatConjugate(m_qInitRelRot, q0);
    // Removes the reference rotation; in the reference pose this leaves the identity and an angle
    // of 0.
    QuatMultiply(r, q0, r);
    const float len = std::sqrt(r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    // A quaternion and its negative are the same rotation. Flipping w when the vector part opposes
    // the axis makes theta count about the axis itself. For body 1 turned by 0.2, r[0] is 0.995
    // and the vector part points against the axis, so w is -0.995 and theta 6.083; the wrap below
    // gives -0.2 and the return 0.2.
    const float w = Dot(r + 1, m_vAxis1) < 0.0f ? -r[0] : r[0];
    float theta = 2.0f * std::atan2(len, w);
    if (theta > kPi)
        theta -= kTwoPi;
    return -theta;
    unguard;
}

float cPhysJointHinge::GetAngleRate()
{
    guard(cPhysJointHinge::GetAngleRate);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!body1)
        return 0.0f;
    float ax1[3];
    ToWorld(body1, m_vAxis1, ax1);
    float rate = Dot(ax1, body1->m_vAngVel);
    if (body2)
        rate -= Dot(ax1, body2->m_vAngVel);
    return rate;
    unguard;
}

void cPhysJointHinge::GetInfo(tPhysJointInfo* info)
{
    guard(cPhysJointHinge::GetInfo);
    if (!Body1()) {
        info->m_nRows = info->m_nUnbounded = 0;
        m_pLimit->m_nState = cPhysJointLimit::FREE;
        return;
    }
    // Motor and stop share the sixth row, so having both still gives 6. That row is bounded as a
    // rule and is left out of the unbounded count.
    info->m_nUnbounded = 5;
    info->m_nRows = m_pLimit->m_fFMax > 0.0f ? 6 : 5;
    // The test must run even when the motor has already claimed the row, since it sets the state
    // that Add reads in GetExtInfo.
    if (m_pLimit->TestRotLimitWithin([this] { return GetAngle(); }))
        info->m_nRows = 6;
    unguard;
}

void cPhysJointHinge::HingeRows(tPhysJointExtInfo* info, float* ax1)
{
    cPhysObject* body1 = Body1();
    cPhysObject* body2 = Body2();
    ComputeExtInfo(info);
    ToWorld(body1, m_vAxis1, ax1);
    float p[3], q[3];
    // Any two directions perpendicular to the axis will do: rows 3 and 4 stop relative turning
    // about them and leave turning about ax1 free.
    PlaneSpace(ax1, p, q);
    AngularRow(info, 3, p, body2 != nullptr);
    AngularRow(info, 4, q, body2 != nullptr);
    float ax2[3], u[3];
    WorldAxis(body2, m_vAxis2, ax2);
    // The cross product is perpendicular to ax1, so p and q capture all of it. Its length is the
    // sine of the misalignment: 0.1 radians gives about 0.0998, and a k of 10 asks for a
    // correction near 1 radian per second.
    Cross(ax1, ax2, u);
    const float k = info->m_fFps * info->m_fErp;
    info->m_pRhs[3] = k * Dot(u, p);
    info->m_pRhs[4] = k * Dot(u, q);
}

void cPhysJointHinge::GetExtInfo(tPhysJointExtInfo* info)
{
    guard(cPhysJointHinge::GetExtInfo);
    if (!Body1())
        return;
    float ax1[3];
    HingeRows(info, ax1);
    // Add writes row 5 when the motor is powered or a stop is reached, the same conditions under
    // which GetInfo announced a sixth row.
    m_pLimit->Add(info, 5, ax1, 1);
    unguard;
}

int cPhysJointHinge::Save(cStream* stream)
{
    guard(cPhysJointHinge::Save);
    const int bs = cPhysJointBS::Save(stream);
    return bs + SaveFields(stream, [this](auto& io) { HingeFields(io, *this); });
    unguard;
}

int cPhysJointHinge::ReadFields(cStream* stream)
{
    const int bs = cPhysJointBS::ReadFields(stream);
    return bs + LoadFields(stream, [this](auto& io) { HingeFields(io, *this); });
}

int cPhysJointHinge::Load(cStream* stream)
{
    guard(cPhysJointHinge::Load);
    return LoadWhole(stream, SAVE_BYTES, [&] { return ReadFields(stream); });
    unguard;
}

// ---- universal ----

cPhysJointUniversal::cPhysJointUniversal()
{
    m_nType = PHYS_JOINT_UNIVERSAL;
}

void cPhysJointUniversal::SetAxis1(const float* axis)
{
    guard(cPhysJointUniversal::SetAxis1);
    // Without body 1 there is no frame to store the direction in, so the earlier axis is kept.
    if (const cPhysObject* body1 = Body1()) {
        float n[3];
        Normalise(axis, n);
        ToBody(body1, n, m_vAxis1);
    }
    m_vAxis1[3] = 0.0f;
    unguard;
}

void cPhysJointUniversal::SetAxis2(const float* axis)
{
    guard(cPhysJointUniversal::SetAxis2);
    float n[3];
    Normalise(axis, n);
    if (const cPhysObject* body2 = Body2())
        ToBody(body2, n, m_vAxis2);
    else
        WorldAxis(nullptr, n, m_vAxis2);
    m_vAxis2[3] = 0.0f;
    unguard;
}

void cPhysJointUniversal::GetAxis(float* world1, float* world2)
{
    guard(cPhysJointUniversal::GetAxis);
    const cPhysObject* bodies[2] = { Body1(), Body2() };
    const float* axes[2] = { m_vAxis1, m_vAxis2 };
    float* out[2] = { world1, world2 };
    // The zero for a missing body 2 differs from GetExtInfo, which then takes the stored axis as a
    // world direction.
    for (int b = 0; b < 2; b++) {
        if (bodies[b]) {
            ToWorld(bodies[b], axes[b], out[b]);
        } else {
            for (int i = 0; i < 3; i++)
                out[b][i] = 0.0f;
        }
    }
    unguard;
}

void cPhysJointUniversal::GetInfo(tPhysJointInfo* info)
{
    info->m_nRows = info->m_nUnbounded = Body1() ? 4 : 0;
}

void cPhysJointUniversal::GetExtInfo(tPhysJointExtInfo* info)
{
    guard(cPhysJointUniversal::GetExtInfo);
    cPhysObject* body1 = Body1();
    cPhysObject* body2 = Body2();
    if (!body1)
        return;
    ComputeExtInfo(info);
    float ax1[3], ax2[3], c[3], n[3];
    ToWorld(body1, m_vAxis1, ax1);
    WorldAxis(body2, m_vAxis2, ax2);
    Cross(ax1, ax2, c);
    // The row acts about the common normal of both axes, the one direction in which relative
    // turning changes the angle between them.
    Normalise(c, n);
    AngularRow(info, 3, n, body2 != nullptr);
    // The dot product is the error, 0 when perpendicular. At 80 degrees it is 0.174, and a k of 10
    // gives -1.74, which opens the angle towards 90.
    info->m_pRhs[3] = -(info->m_fFps * info->m_fErp) * Dot(ax1, ax2);
    unguard;
}

int cPhysJointUniversal::Save(cStream* stream)
{
    guard(cPhysJointUniversal::Save);
    const int bs = cPhysJointBS::Save(stream);
    return bs + SaveFields(stream, [this](auto& io) { UniversalFields(io, *this); });
    unguard;
}

int cPhysJointUniversal::Load(cStream* stream)
{
    guard(cPhysJointUniversal::Load);
    return LoadWhole(stream, SAVE_BYTES, [&] {
        // Name lookup finds the ball joint's ReadFields here, since this class declares none of
        // its own.
        const int bs = ReadFields(stream);
        return bs + LoadFields(stream, [this](auto& io) { UniversalFields(io, *this); });
    });
    unguard;
}
