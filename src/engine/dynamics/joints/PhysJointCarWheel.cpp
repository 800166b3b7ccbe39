/*
 * Models a steered, sprung and driven wheel with four fixed rows and up to two more for the
 * steering unit and the wheel motor. The axis setters record the rest angle between steering axis
 * and axle, and the references from which the steering angle is measured. GetInfo then tests the
 * steering stops and counts rows, and GetExtInfo fills them in the same order, relying on the unit
 * states GetInfo left behind. Anchors, axes and the first part of the save record come from the
 * hinge.
 */
#include "engine/dynamics/joints/PhysJointCarWheel.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/JointFields.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/solver/SolverGeometry.h"
#include "engine/dynamics/world/PhysObject.h"

using namespace physjoint;

cPhysJointCarWheel::cPhysJointCarWheel()
    : m_pWheelLimit(new cPhysJointLimit(this))
{
    m_nType = PHYS_JOINT_CARWHEEL;
    m_dwFlags |= PHYS_JOINT_DRIVEN;
    // The hinge starts both axes at x; a distinct axle keeps the steering angle defined before any
    // axis is set.
    const float axle[4] = { 0, 1, 0, 0 };
    for (int i = 0; i < 4; i++)
        m_vAxis2[i] = axle[i];
}

cPhysJointCarWheel::~cPhysJointCarWheel()
{
    delete m_pWheelLimit;
}

void cPhysJointCarWheel::SetLimitParam(int32_t param, float value)
{
    guard(cPhysJointCarWheel::SetLimitParam);
    // Ids 0x100 to 0x1FF go to the wheel unit with the high part stripped: 0x102 becomes its id 2.
    // The suspension ids are taken out before the rest fall through to the steering unit.
    if ((param >> 8) == 1)
        m_pWheelLimit->SetParam(param & 255, value);
    else if (param == PARAM_SUSPENSION_ERP)
        m_fSuspensionErp = value;
    else if (param == PARAM_SUSPENSION_CFM)
        m_fSuspensionCfm = value;
    else
        m_pLimit->SetParam(param, value);
    unguard;
}

void cPhysJointCarWheel::GetLimit(int32_t index, cPhysJointLimit** limit)
{
    *limit = index == 0 ? m_pLimit : (index == 1 ? m_pWheelLimit : nullptr);
}

// Goes past the hinge's version because the steering angle is measured from reference directions
// and not from m_qInitRelRot. The present steering becomes the new zero.
void cPhysJointCarWheel::SetAnchor(const float* point)
{
    guard(cPhysJointCarWheel::SetAnchor);
    SetAnchors(point[0], point[1], point[2], m_vAnchor1, m_vAnchor2);
    ComputeVecAngles();
    unguard;
}

void cPhysJointCarWheel::SetAxis(const float*)
{
    guard(cPhysJointCarWheel::SetAxis);
    error_exit(0, "Car wheel joint axis should be set with SetAxis1 and SetAxis2\n");
    unguard;
}

// Keeps cosine and sine instead of the angle so that GetExtInfo needs no trigonometry;
// perpendicular axes give 0 and 1. Both bodies must exist, which StoreAxis checks.
void cPhysJointCarWheel::ComputeRest()
{
    float a1[3], a2[3], c[3];
    ToWorld(Body1(), m_vAxis1, a1);
    ToWorld(Body2(), m_vAxis2, a2);
    Cross(a1, a2, c);
    m_fRestCos = Dot(a1, a2);
    m_fRestSin = std::sqrt(Dot(c, c));
}

void cPhysJointCarWheel::StoreAxis(bool chassis, const float* axis)
{
    if (!HasBodies())
        return;
    float n[3];
    Normalise(axis, n);
    float* stored = chassis ? m_vAxis1 : m_vAxis2;
    ToBody(chassis ? Body1() : Body2(), n, stored);
    stored[3] = 0.0f;
    // Both results combine the new axis with the other one as stored, so after changing both axes
    // they are right once the second setter has run, in either order.
    ComputeRest();
    ComputeVecAngles();
}

void cPhysJointCarWheel::SetAxis1(const float* axis)
{
    guard(cPhysJointCarWheel::SetAxis1);
    StoreAxis(true, axis);
    unguard;
}

void cPhysJointCarWheel::SetAxis2(const float* axis)
{
    guard(cPhysJointCarWheel::SetAxis2);
    StoreAxis(false, axis);
    unguard;
}

void cPhysJointCarWheel::ComputeVecAngles()
{
    guard(cPhysJointCarWheel::ComputeVecAngles);
    if (!HasBodies())
        return;
    float a1[3], a2[3];
    ToWorld(Body1(), m_vAxis1, a1);
    ToWorld(Body2(), m_vAxis2, a2);
    const float zero[3] = { 0, 0, 0 };
    const auto same = [](const float* x, const float* y) { return x[0] == y[0] && x[1] == y[1] && x[2] == y[2]; };
    // A zero axis or two equal axes leave no direction across the steering axis, so the earlier
    // references are kept.
    if (same(a1, zero) || same(a2, zero) || same(a1, a2))
        return;
    // Removes the part of the axle along the steering axis: with a1 (0, 0, 1) and a2 (0, 0.8,
    // 0.6), along is 0.6 and b becomes (0, 1, 0) once normalised.
    const float along = Dot(a1, a2);
    float b[3], u[3];
    for (int i = 0; i < 3; i++)
        b[i] = a2[i] - along * a1[i];
    Normalise(b, b);
    Cross(a1, b, u);
    ToBody(Body1(), b, m_vSteerRef1);
    ToBody(Body1(), u, m_vSteerRef2);
    m_vSteerRef1[3] = m_vSteerRef2[3] = 0.0f;
    unguard;
}

// Follows the axle alone, so the wheel's spin about it does not count as steering. A wheel turned
// by 0.3 about the steering axis gives -0.3, as the hinge counts body 1 relative to body 2.
float cPhysJointCarWheel::ComputeJointAngle()
{
    guard(cPhysJointCarWheel::ComputeJointAngle);
    if (!HasBodies())
        return 0.0f;
    float d[3];
    ToWorld(Body2(), m_vAxis2, d);
    ToBody(Body1(), d, d);
    return -std::atan2(Dot(d, m_vSteerRef2), Dot(d, m_vSteerRef1));
    unguard;
}

void cPhysJointCarWheel::GetInfo(tPhysJointInfo* info)
{
    guard(cPhysJointCarWheel::GetInfo);
    info->m_nRows = info->m_nUnbounded = 0;
    if (!HasBodies())
        return;
    info->m_nRows = info->m_nUnbounded = 4;
    // The stop test has to stand first: it sets the unit's state, and a powered motor on the left
    // of the || would skip it and leave a stale state for Add.
    if (m_pLimit->TestRotLimitWithin([this] { return ComputeJointAngle(); }) || m_pLimit->m_fFMax > 0.0f)
        info->m_nRows++;
    // The wheel spins freely: its unit's stops never act.
    m_pWheelLimit->m_nState = cPhysJointLimit::FREE;
    if (m_pWheelLimit->m_fFMax > 0.0f)
        info->m_nRows++;
    unguard;
}

void cPhysJointCarWheel::GetExtInfo(tPhysJointExtInfo* info)
{
    guard(cPhysJointCarWheel::GetExtInfo);
    if (!HasBodies())
        return;
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    float a1[3], a2[3], p[3], q[3], w1[3], w2[3], gap[3];
    ToWorld(body1, m_vAxis1, a1);
    ToWorld(body2, m_vAxis2, a2);
    PlaneSpace(a1, p, q);
    ToWorld(body1, m_vAnchor1, w1);
    ToWorld(body2, m_vAnchor2, w2);
    for (int i = 0; i < 3; i++)
        gap[i] = (body2->m_vPos[i] + w2[i]) - (body1->m_vPos[i] + w1[i]);

    const float k = info->m_fFps * info->m_fErp;
    // The point rows run along the steering axis and two directions across it, not the world axes,
    // so that the suspension can soften row 0 by itself.
    const float* dirs[3] = { a1, p, q };
    for (int r = 0; r < 3; r++)
        PointRow(info, r, dirs[r], w1, w2);
    info->m_pRhs[0] = info->m_fFps * m_fSuspensionErp * Dot(gap, a1);
    info->m_pRhs[1] = k * Dot(gap, p);
    info->m_pRhs[2] = k * Dot(gap, q);

    float n[3];
    Cross(a1, a2, n);
    const float len = std::sqrt(Dot(n, n));
    // Parallel axes have no common normal; the row is then zero instead of a division by 0.
    for (float& c : n)
        c = len > 0.0f ? c / len : 0.0f;
    AngularRow(info, 3, n, true);
    // With len the sine and the dot product the cosine of the present angle, this is k * sin(angle
    // - rest). For a rest of 90 degrees and an angle of 100 it is 0.174 * k, which closes the
    // angle again.
    info->m_pRhs[3] = k * (len * m_fRestCos - Dot(a1, a2) * m_fRestSin);

    // Add returns the rows it used, 0 or 1, so the wheel motor lands in row 4 when steering is
    // idle and in row 5 otherwise, as GetInfo counted.
    const int32_t used = m_pLimit->Add(info, 4, a1, 1);
    m_pWheelLimit->Add(info, 4 + used, a2, 1);
    info->m_pCfm[0] = m_fSuspensionCfm;
    unguard;
}

namespace {

// The wheel's fields, after the hinge's: the suspension, the steering's rest and
// references, the wheel's own limit unit.
template <class Io, class J>
void CarWheelFields(Io& io, J& joint)
{
    // Takes 84 bytes: four floats, two vectors of 12 and a limit unit of 44, which with the
    // hinge's 120 makes 204.
    io.Float(joint.m_fSuspensionErp);
    io.Float(joint.m_fSuspensionCfm);
    io.Float(joint.m_fRestCos);
    io.Float(joint.m_fRestSin);
    io.Vec3(joint.m_vSteerRef1);
    io.Vec3(joint.m_vSteerRef2);
    io.Limit(*joint.m_pWheelLimit);
}

} // namespace

int cPhysJointCarWheel::Save(cStream* stream)
{
    guard(cPhysJointCarWheel::Save);
    const int hinge = cPhysJointHinge::Save(stream);
    return hinge + SaveFields(stream, [this](auto& io) { CarWheelFields(io, *this); });
    unguard;
}

int cPhysJointCarWheel::Load(cStream* stream)
{
    guard(cPhysJointCarWheel::Load);
    return LoadWhole(stream, SAVE_BYTES, [&] {
        const int hinge = cPhysJointHinge::ReadFields(stream);
        return hinge + LoadFields(stream, [this](auto& io) { CarWheelFields(io, *this); });
    });
    unguard;
}
