/*
 * Turns the rotation between two bodies into one solver row per limited or powered axis. Axes are
 * stored in the frame chosen for them and brought into the world again by both GetInfo and
 * GetExtInfo. In Euler mode GetInfo also refreshes the angles before the limit units test them,
 * measuring against reference vectors captured from the bodies' pose when the mode or an axis was
 * set. Attach the bodies first, or neither the references nor the body-frame axes can be
 * converted.
 */
#include "engine/dynamics/joints/PhysJointAngMot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/JointFields.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/world/PhysObject.h"

using namespace physjoint;

cPhysJointAngMot::cPhysJointAngMot()
{
    m_nType = PHYS_JOINT_ANGMOT;
    m_dwFlags |= PHYS_JOINT_DRIVEN;
    for (cPhysJointLimit*& unit : m_apLimit)
        unit = new cPhysJointLimit(this);
}

cPhysJointAngMot::~cPhysJointAngMot()
{
    // These three are separate from the base's own unit, which the base destructor frees.
    for (cPhysJointLimit* unit : m_apLimit)
        delete unit;
}

void cPhysJointAngMot::SetLimitParam(int32_t param, float value)
{
    guard(cPhysJointAngMot::SetLimitParam);
    // The high bits pick the unit: 0x102 reaches unit 1 with id 2, while 0x302 asks for unit 3 and
    // is clamped to unit 2.
    const int32_t index = std::clamp(param >> 8, 0, MAX_AXES - 1);
    m_apLimit[index]->SetParam(param & 255, value);
    unguard;
}

bool cPhysJointAngMot::HasLimit() const
{
    return m_apLimit[0] || m_apLimit[1] || m_apLimit[2];
}

void cPhysJointAngMot::GetLimit(int32_t index, cPhysJointLimit** limit)
{
    *limit = index >= 0 && index < MAX_AXES ? m_apLimit[index] : nullptr;
}

void cPhysJointAngMot::SetMode(int32_t mode)
{
    guard(cPhysJointAngMot::SetMode);
    m_nMode = mode;
    // User mode leaves the axis count as it is, so the caller sets m_nAxes itself.
    if (Euler()) {
        m_nAxes = MAX_AXES;
        SetEulerReferenceVectors();
    }
    unguard;
}

void cPhysJointAngMot::SetAxis(int32_t index, int32_t frame, float x, float y, float z)
{
    guard(cPhysJointAngMot::SetAxis);
    const int32_t i = std::clamp(index, 0, MAX_AXES - 1);
    m_aFrame[i] = frame;
    const float v[3] = { x, y, z };
    float local[3] = { x, y, z };
    // A world axis, or one whose body is absent, is stored as the world direction given.
    const cPhysObject* body = frame < FRAME_BODY1 ? nullptr : (frame == FRAME_BODY1 ? Body1() : Body2());
    if (body)
        ToBody(body, v, local);
    Normalise(local, m_vAxis[i]);
    m_vAxis[i][3] = 0.0f;
    // The references are built from axes 0 and 2, so a changed axis makes the old ones stale.
    if (Euler())
        SetEulerReferenceVectors();
    unguard;
}

void cPhysJointAngMot::SetEulerReferenceVectors()
{
    guard(cPhysJointAngMot::SetEulerReferenceVectors);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!body1 || !body2)
        return;
    // Each body remembers the other's outer axis: body 1 keeps axis 2, body 2 keeps axis 0. The
    // present pose thereby becomes the zero of angles 0 and 2.
    float w[3];
    ToWorld(body2, m_vAxis[2], w);
    ToBody(body1, w, m_vRef1);
    ToWorld(body1, m_vAxis[0], w);
    ToBody(body2, w, m_vRef2);
    m_vRef1[3] = m_vRef2[3] = 0.0f;
    unguard;
}

bool cPhysJointAngMot::ComputeGlobalAxis(float ax[3][3])
{
    guard(cPhysJointAngMot::ComputeGlobalAxis);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!CanRun())
        return false;
    if (Euler()) {
        // Euler mode ignores the stored frames and the stored axis 1: axis 0 rides on body 1, axis
        // 2 on body 2, and the middle one is perpendicular to both. If the outer axes are exactly
        // parallel the cross product is zero and Normalise answers (1, 0, 0).
        ToWorld(body1, m_vAxis[0], ax[0]);
        ToWorld(body2, m_vAxis[2], ax[2]);
        float c[3];
        Cross(ax[2], ax[0], c);
        Normalise(c, ax[1]);
        return true;
    }
    // Only the first m_nAxes entries of ax are written.
    for (int i = 0; i < m_nAxes; i++) {
        const cPhysObject* body = m_aFrame[i] == FRAME_BODY1 ? body1 : (m_aFrame[i] == FRAME_BODY2 ? body2 : nullptr);
        if (body) {
            ToWorld(body, m_vAxis[i], ax[i]);
        } else {
            for (int j = 0; j < 3; j++)
                ax[i][j] = m_vAxis[i][j];
        }
    }
    return true;
    unguard;
}

void cPhysJointAngMot::ComputeEulerAngles(const float ax[3][3])
{
    guard(cPhysJointAngMot::ComputeEulerAngles);
    const cPhysObject* body1 = Body1();
    const cPhysObject* body2 = Body2();
    if (!body1 || !body2)
        return;
    float u[3], w[3], c[3];
    ToWorld(body1, m_vRef1, u);
    ToWorld(body2, m_vRef2, w);
    Cross(ax[0], u, c);
    // Here u is axis 2 as body 1 has carried it since the references were taken. While it still
    // coincides with ax[2] the first argument is 0 and so is the angle.
    m_fAngle[0] = -std::atan2(Dot(c, ax[2]), Dot(u, ax[2]));
    Cross(ax[0], ax[1], c);
    // Zero when the outer axes are perpendicular. With ax[0] = (1, 0, 0) and ax[2] = (0.5, 0,
    // 0.866), c is (0, 0, 1) and the angle is -atan2(0.5, 0.866), about -0.52 radians.
    m_fAngle[1] = -std::atan2(Dot(ax[2], ax[0]), Dot(ax[2], c));
    Cross(ax[1], ax[2], c);
    m_fAngle[2] = -std::atan2(Dot(w, ax[1]), Dot(w, c));
    unguard;
}

void cPhysJointAngMot::GetAxis(float out[3][3])
{
    ComputeGlobalAxis(out);
}

void cPhysJointAngMot::GetInfo(tPhysJointInfo* info)
{
    guard(cPhysJointAngMot::GetInfo);
    info->m_nRows = 0;
    info->m_nUnbounded = 0;
    float ax[3][3];
    if (!ComputeGlobalAxis(ax))
        return;
    if (Euler())
        ComputeEulerAngles(ax);
    for (int i = 0; i < m_nAxes; i++) {
        // The limit test stands first so that it runs for each controlled axis, powered or not. An
        // axis that is both at a stop and powered still counts one row.
        if (m_apLimit[i]->TestRotLimit(m_fAngle[i]) || m_apLimit[i]->m_fFMax > 0.0f)
            info->m_nRows++;
    }
    unguard;
}

void cPhysJointAngMot::GetExtInfo(tPhysJointExtInfo* info)
{
    guard(cPhysJointAngMot::GetExtInfo);
    float ax[3][3];
    if (!ComputeGlobalAxis(ax))
        return;
    float dir[3][3];
    for (int i = 0; i < m_nAxes; i++)
        for (int j = 0; j < 3; j++)
            dir[i][j] = ax[i][j];
    // In Euler mode each outer row acts along the direction perpendicular to the other two axes,
    // so turning about those does not enter it. With perpendicular outer axes these directions
    // equal ax[0] and ax[2]; ax[1] already meets the condition.
    if (Euler()) {
        Cross(ax[1], ax[2], dir[0]);
        Cross(ax[0], ax[1], dir[2]);
    }
    int32_t row = 0;
    // Rows are packed: an axis for which Add returns 0 leaves no gap before the next one.
    for (int i = 0; i < m_nAxes; i++)
        row += m_apLimit[i]->Add(info, row, dir[i], 1);
    unguard;
}

namespace {

// The motor's fields, after the joint's; its references and axes keep their fourth float.
template <class Io, class J>
void AngMotFields(Io& io, J& joint)
{
    // The order is the record's layout, shared by Save and Load. These words and floats take 92
    // bytes after the joint's 56, leaving 132 of the 280 for the three units, 44 each.
    io.Word(joint.m_nMode, 0xFFFFFFFFu);
    io.Word(joint.m_nAxes, 0xFFFFFFFFu);
    for (auto& frame : joint.m_aFrame)
        io.Word(frame, 0);
    io.Floats(joint.m_fAngle, 3);
    io.Floats(joint.m_vRef1, 3);
    io.Floats(joint.m_vRef2, 3);
    for (auto& axis : joint.m_vAxis)
        io.Floats(axis, 3);
    for (auto* unit : joint.m_apLimit)
        io.Limit(*unit);
}

} // namespace

int cPhysJointAngMot::Save(cStream* stream)
{
    guard(cPhysJointAngMot::Save);
    const int base = cPhysJoint::Save(stream);
    return base + SaveFields(stream, [this](auto& io) { AngMotFields(io, *this); });
    unguard;
}

int cPhysJointAngMot::Load(cStream* stream)
{
    guard(cPhysJointAngMot::Load);
    // The size is checked for the whole record up front, so a short stream leaves the joint
    // unchanged instead of half loaded.
    return LoadWhole(stream, SAVE_BYTES, [&] {
        const int base = cPhysJoint::Load(stream);
        const int bytes = LoadFields(stream, [this](auto& io) { AngMotFields(io, *this); });
        // A count beyond the three units controls nothing.
        if (m_nAxes < 0 || m_nAxes > MAX_AXES)
            m_nAxes = 0;
        return base + bytes;
    });
    unguard;
}
