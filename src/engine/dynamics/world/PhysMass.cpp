/*
 * Builds, edits, checks and stores the mass, centre and inertia of a rigid body. The shape setters
 * start from zero and fill the diagonal from density and size, after which the adjust methods can
 * rescale, shift or turn the record. Shifting the centre follows the parallel axis rule, and
 * IsValid applies the same rule in reverse to test the inertia about the centre itself. Save and
 * Load pass the record through a stream in one fixed order.
 */
#include "engine/dynamics/world/PhysMass.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/solver/SolverGeometry.h"
#include "engine/dynamics/world/SaveBlock.h"

namespace {

constexpr float kTwelfth = 0.083333336f;
constexpr float kPi = 3.1415927f;

// [v]x [v]x = v v^T - |v|^2 I.
void CrossSquared(const float* v, float out[3][3])
{
    const float sq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            out[i][j] = v[i] * v[j] - (i == j ? sq : 0.0f);
}

} // namespace

cPhysMass::cPhysMass()
{
    // Unset: the centre and the inertia hold no number.
    m_fMass = -1.0f;
    // All bits set is a NaN in a float, so arithmetic on an unset record gives NaN instead of a
    // plausible number.
    memset(m_vCenter, 0xFF, sizeof(m_vCenter));
    memset(m_mI, 0xFF, sizeof(m_mI));
}

void cPhysMass::SetParams(float mass, const float* center, float I11, float I22, float I33, float I12, float I13,
                          float I23)
{
    m_fMass = mass;
    m_vCenter[0] = center[0];
    m_vCenter[1] = center[1];
    m_vCenter[2] = center[2];
    const float rows[3][3] = { { I11, I12, I13 }, { I12, I22, I23 }, { I13, I23, I33 } };
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m_mI[i][j] = rows[i][j];
}

void cPhysMass::SetZero()
{
    m_fMass = 0.0f;
    memset(m_vCenter, 0, sizeof(m_vCenter));
    memset(m_mI, 0, sizeof(m_mI));
}

bool cPhysMass::IsValid() const
{
    guard(cPhysMass::IsValid);
    // Written as a negated test so that a NaN mass fails too.
    if (!(m_fMass > 0.0f)) {
        Printf(CH_PHYS, "[WARNING ] mass must be greater than zero\n");
        return false;
    }
    if (!IsPositiveDefinite(&m_mI[0][0], 3)) {
        Printf(CH_PHYS, "[WARNING ] inertia must be positive definite\n");
        return false;
    }
    // The inertia about the centre of mass.
    float gg[3][3];
    // With mass 2 and centre (1, 0, 0), gg is diag(0, -1, -1), so the yy and zz elements of
    // central come out 2 lower than in m_mI.
    CrossSquared(m_vCenter, gg);
    float central[3][4] = {};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            central[i][j] = m_mI[i][j] + m_fMass * gg[i][j];
    if (!IsPositiveDefinite(&central[0][0], 3)) {
        Printf(CH_PHYS, "center of mass is inconsistent with mass parameters\n");
        return false;
    }
    return true;
    unguard;
}

void cPhysMass::MakeSymetric()
{
    m_mI[0][1] = m_mI[1][0];
    m_mI[0][2] = m_mI[2][0];
    m_mI[1][2] = m_mI[2][1];
}

void cPhysMass::AdjustMass(float newMass)
{
    // Without a mass there is no ratio to scale by: the inertia stays.
    if (m_fMass == 0.0f) {
        m_fMass = newMass;
        return;
    }
    const float scale = newMass / m_fMass;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m_mI[i][j] *= scale;
    m_fMass = newMass;
}

void cPhysMass::AdjustCenter(const tVect3& t)
{
    const float moved[3] = { m_vCenter[0] + t.x, m_vCenter[1] + t.y, m_vCenter[2] + t.z };
    float before[3][3], after[3][3];
    CrossSquared(m_vCenter, before);
    CrossSquared(moved, after);
    // With mass 2 and the centre going from the origin to (1, 0, 0), before is zero and after is
    // diag(0, -1, -1), so yy and zz grow by 2.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m_mI[i][j] += m_fMass * (before[i][j] - after[i][j]);
    MakeSymetric();
    for (int i = 0; i < 3; i++)
        m_vCenter[i] = moved[i];
}

void cPhysMass::AdjustRot(const float R[3][4])
{
    // The first product needs its own storage because m_mI is overwritten by the second. The
    // centre is copied to g below for the same reason.
    float RI[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            RI[i][j] = R[i][0] * m_mI[0][j] + R[i][1] * m_mI[1][j] + R[i][2] * m_mI[2][j];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m_mI[i][j] = RI[i][0] * R[j][0] + RI[i][1] * R[j][1] + RI[i][2] * R[j][2];
    MakeSymetric();
    const float g[3] = { m_vCenter[0], m_vCenter[1], m_vCenter[2] };
    for (int i = 0; i < 3; i++)
        m_vCenter[i] = R[i][0] * g[0] + R[i][1] * g[1] + R[i][2] * g[2];
}

void cPhysMass::SetBox(float density, const tVect3& sides)
{
    SetZero();
    const float x2 = sides.x * sides.x, y2 = sides.y * sides.y, z2 = sides.z * sides.z;
    m_fMass = density * ComputeBoxVolume(sides.x, sides.y, sides.z);
    // Sides 1, 2 and 3 with mass 6 give 6 * (4 + 9) / 12 = 6.5 here, then 5 and 2.5. The
    // off-diagonal elements stay zero from SetZero.
    m_mI[0][0] = m_fMass * (y2 + z2) * kTwelfth;
    m_mI[1][1] = m_fMass * (z2 + x2) * kTwelfth;
    m_mI[2][2] = m_fMass * (x2 + y2) * kTwelfth;
}

void cPhysMass::SetCylinder(float density, int32_t axis, float radius, float length)
{
    SetZero();
    const float r2 = radius * radius, l2 = length * length;
    const float M1 = kPi * r2 * length * density;     // the cylinder
    const float M2 = ComputeSphereVolume(radius) * density; // the two caps
    m_fMass = density * ComputeCylinderVolume(radius, length);
    const float across = (0.5f * l2 + 0.4f * r2) * M2 + (l2 * kTwelfth + 0.25f * r2) * M1;
    m_mI[0][0] = m_mI[1][1] = m_mI[2][2] = across;
    // An axis outside 0 to 2 leaves the three diagonal elements equal.
    if (axis >= 0 && axis < 3)
        m_mI[axis][axis] = (0.4f * M2 + 0.5f * M1) * r2;
}

void cPhysMass::SetSphere(float density, float radius)
{
    SetZero();
    m_fMass = density * ComputeSphereVolume(radius);
    m_mI[0][0] = m_mI[1][1] = m_mI[2][2] = 0.4f * m_fMass * radius * radius;
}

int cPhysMass::Save(cStream* stream) const
{
    // Sixteen floats make the 64 bytes: the spare fourth float of the centre is left out, those of
    // the inertia rows are written. Load has to read in this same order.
    physblock::PutFloat(stream, m_fMass);
    physblock::PutFloats(stream, m_vCenter, 3);
    physblock::PutFloats(stream, &m_mI[0][0], 12);
    return SAVE_BYTES;
}

int cPhysMass::Load(cStream* stream)
{
    m_fMass = physblock::GetFloat(stream, 0.0f);
    physblock::GetFloats(stream, m_vCenter, 3);
    physblock::GetFloats(stream, &m_mI[0][0], 12);
    return SAVE_BYTES;
}
