/*
 * Holds the motion state of one rigid body: callers add forces and torques, the island step turns
 * them into velocities, and MoveAndRotate advances position and orientation from those. The force
 * methods differ in which inputs are given in body axes, and bring them to world axes before
 * summing. The quaternion is what gets integrated, and the matrix is rebuilt from it after a move.
 * Position and orientation are handed out as cached copies, whose flags the move and the setters
 * clear. A bone variant adds a name that it owns.
 */
#include "engine/dynamics/world/PhysObject.h"

#include <cmath>
#include <cstring>

#include "engine/core/io/Stream.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/solver/Quad.h"
#include "engine/dynamics/world/SaveBlock.h"

using namespace physquad;

namespace {

// Three floats stored at once with the spare entry kept: the step reads the
// rotation's rows four floats at a time right after the move.
inline void StoreRow(float* row, float x, float y, float z)
{
    QStore(row, QSet(x, y, z, row[3]));
}

} // namespace

cPhysObject::cPhysObject()
{
    // A default cPhysMass holds NaN and mass -1; zeros keep these out of the gravity and inertia
    // terms of a body that has had no SetMass yet.
    m_Mass.SetZero();
}

tVect3 cPhysObject::ToWorld(const tVect3* v) const
{
    // Rotation only, with no position added, so it suits directions and arms but not points.
    return tVect3(m_mR[0][0] * v->x + m_mR[0][1] * v->y + m_mR[0][2] * v->z,
                  m_mR[1][0] * v->x + m_mR[1][1] * v->y + m_mR[1][2] * v->z,
                  m_mR[2][0] * v->x + m_mR[2][1] * v->y + m_mR[2][2] * v->z);
}

void cPhysObject::AccumulateAt(const tVect3& arm, const tVect3& f)
{
    // The arm runs from the body's position, in world axes. An arm of (1, 0, 0) and a force of (0,
    // 1, 0) give a torque of (0, 0, 1).
    const tVect3 torque = VecCross(arm, f);
    m_vForce[0] += f.x;
    m_vForce[1] += f.y;
    m_vForce[2] += f.z;
    m_vTorque[0] += torque.x;
    m_vTorque[1] += torque.y;
    m_vTorque[2] += torque.z;
}

void cPhysObject::AddForce(const tVect3* f)
{
    m_vForce[0] += f->x;
    m_vForce[1] += f->y;
    m_vForce[2] += f->z;
}

void cPhysObject::AddForceRel(const tVect3* f)
{
    const tVect3 w = ToWorld(f);
    AddForce(&w);
}

void cPhysObject::AddForceAtPos(const tVect3* f, const tVect3* p)
{
    AccumulateAt(tVect3(p->x - m_vPos[0], p->y - m_vPos[1], p->z - m_vPos[2]), *f);
}

void cPhysObject::AddForceRelAtPos(const tVect3* f, const tVect3* p)
{
    AccumulateAt(tVect3(p->x - m_vPos[0], p->y - m_vPos[1], p->z - m_vPos[2]), ToWorld(f));
}

void cPhysObject::AddForceAtPosRel(const tVect3* f, const tVect3* p)
{
    // p is already relative to the body, so it is rotated and the position is not subtracted.
    AccumulateAt(ToWorld(p), *f);
}

void cPhysObject::AddForceRelAtPosRel(const tVect3* f, const tVect3* p)
{
    AccumulateAt(ToWorld(p), ToWorld(f));
}

void cPhysObject::AddTorque(const tVect3* t)
{
    m_vTorque[0] += t->x;
    m_vTorque[1] += t->y;
    m_vTorque[2] += t->z;
}

void cPhysObject::AddTorqueRel(const tVect3* t)
{
    const tVect3 w = ToWorld(t);
    AddTorque(&w);
}

void cPhysObject::MoveAndRotate(float h)
{
    // Whole, the spare entry kept: the contacts read it four floats at a time.
    const tQuad pos = QLoad(m_vPos);
    QStore(m_vPos, QWithLast(QAdd(pos, QMul(QSplat(h), QLoad(m_vLinVel))), pos));

    // q += h/2 * (w (x) q), every term from the old q.
    const float wx = m_vAngVel[0], wy = m_vAngVel[1], wz = m_vAngVel[2];
    const float qw = m_qRot[0], qx = m_qRot[1], qy = m_qRot[2], qz = m_qRot[3];
    const float half = 0.5f * h;
    // From the identity with w = (0, 0, 2) and h = 0.1, half is 0.05 and q becomes (1, 0, 0, 0.1).
    // Its squared length is now 1.01: the step itself lengthens q, so the scaling below is needed.
    m_qRot[0] = qw + half * -(wx * qx + wy * qy + wz * qz);
    m_qRot[1] = qx + half * (wx * qw + wy * qz - wz * qy);
    m_qRot[2] = qy + half * (wy * qw + wz * qx - wx * qz);
    m_qRot[3] = qz + half * (wz * qw + wx * qy - wy * qx);

    const float n = m_qRot[0] * m_qRot[0] + m_qRot[1] * m_qRot[1] + m_qRot[2] * m_qRot[2] + m_qRot[3] * m_qRot[3];
    // A quaternion decayed to nearly nothing has no direction left to keep.
    if (n <= 0.00001f) {
        m_qRot[0] = 1.0f;
        m_qRot[1] = m_qRot[2] = m_qRot[3] = 0.0f;
    } else {
        const float k = 1.0f / std::sqrt(n);
        for (float& c : m_qRot)
            c *= k;
    }

    // Taking the matrix from the unit quaternion keeps its rows orthogonal; turning the matrix
    // itself step by step would let rounding errors build up.
    const float w = m_qRot[0], x = m_qRot[1], y = m_qRot[2], z = m_qRot[3];
    StoreRow(m_mR[0], 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y));
    StoreRow(m_mR[1], 2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x));
    StoreRow(m_mR[2], 2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));

    m_dwFlags &= ~(PHYS_BODY_POS_CACHED | PHYS_BODY_ROT_CACHED);
}

void cPhysObject::SetMass(const cPhysMass& mass)
{
    m_Mass = mass;
    // For a mass of 0.0001 or less there is no division and m_fInvMass keeps the value it had.
    if (mass.m_fMass > 0.0001f)
        m_fInvMass = 1.0f / mass.m_fMass;
    // An inertia that cannot be inverted gets the identity as its inverse. The inverse is kept in
    // body axes; ProcessGroup turns it to world axes for its solve.
    if (!PHYSICS::InvertMatrix(&m_Mass.m_mI[0][0], &m_mInvI[0][0], 3)) {
        memset(m_mInvI, 0, sizeof(m_mInvI));
        m_mInvI[0][0] = m_mInvI[1][1] = m_mInvI[2][2] = 1.0f;
    }
}

void cPhysObject::SetLinearSpeed(const tVect3* v)
{
    m_vLinVel[0] = v->x;
    m_vLinVel[1] = v->y;
    m_vLinVel[2] = v->z;
    m_vLinVel[3] = 0.0f;
}

void cPhysObject::SetAngularSpeed(const tVect3* v)
{
    m_vAngVel[0] = v->x;
    m_vAngVel[1] = v->y;
    m_vAngVel[2] = v->z;
    m_vAngVel[3] = 0.0f;
}

void cPhysObject::SetPosition(const tVect3* p)
{
    m_vPos[0] = p->x;
    m_vPos[1] = p->y;
    m_vPos[2] = p->z;
    m_dwFlags &= ~PHYS_BODY_POS_CACHED;
}

void cPhysObject::SetOrientation(const float m[9])
{
    // m is stored by columns: m[1] lands in R[1][0]. It must already be a pure rotation, as
    // neither the matrix nor the quaternion is normalised here.
    float (&R)[3][4] = m_mR;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            R[i][j] = m[j * 3 + i];
        R[i][3] = 0.0f;
    }
    float& w = m_qRot[0];
    float& x = m_qRot[1];
    float& y = m_qRot[2];
    float& z = m_qRot[3];
    // In each branch s is twice the chosen component. The identity has t = 3, so s = 2 and w = 1.
    // A half turn about x, diag(1, -1, -1), has t = -1 and takes the second branch: s = sqrt(1 + 2
    // + 1) = 2, x = 1, w = 0.
    const float t = R[0][0] + R[1][1] + R[2][2];
    // The largest of w, x, y, z is taken first, so that s never nears zero.
    if (t >= 0.0f) {
        const float s = std::sqrt(t + 1.0f);
        const float k = 0.5f / s;
        w = 0.5f * s;
        x = (R[2][1] - R[1][2]) * k;
        y = (R[0][2] - R[2][0]) * k;
        z = (R[1][0] - R[0][1]) * k;
    } else if (R[1][1] <= R[0][0] && R[2][2] <= R[0][0]) {
        const float s = std::sqrt(R[0][0] - (R[2][2] + R[1][1]) + 1.0f);
        const float k = 0.5f / s;
        x = 0.5f * s;
        y = (R[0][1] + R[1][0]) * k;
        z = (R[0][2] + R[2][0]) * k;
        w = (R[2][1] - R[1][2]) * k;
    } else if (R[1][1] <= R[2][2]) {
        const float s = std::sqrt(R[2][2] - (R[0][0] + R[1][1]) + 1.0f);
        const float k = 0.5f / s;
        z = 0.5f * s;
        x = (R[0][2] + R[2][0]) * k;
        y = (R[1][2] + R[2][1]) * k;
        w = (R[1][0] - R[0][1]) * k;
    } else {
        const float s = std::sqrt(R[1][1] - (R[2][2] + R[0][0]) + 1.0f);
        const float k = 0.5f / s;
        y = 0.5f * s;
        x = (R[0][1] + R[1][0]) * k;
        z = (R[1][2] + R[2][1]) * k;
        w = (R[0][2] - R[2][0]) * k;
    }
    m_dwFlags &= ~PHYS_BODY_ROT_CACHED;
}

const tVect3* cPhysObject::GetPosition()
{
    // The pointer returned is to a member, so after a move its contents stay old until the next
    // call here.
    if (!(m_dwFlags & PHYS_BODY_POS_CACHED)) {
        m_vPosCache = tVect3(m_vPos[0], m_vPos[1], m_vPos[2]);
        m_dwFlags |= PHYS_BODY_POS_CACHED;
    }
    return &m_vPosCache;
}

const float* cPhysObject::GetOrientation()
{
    if (!(m_dwFlags & PHYS_BODY_ROT_CACHED)) {
        // Transposed back to the column order that SetOrientation takes.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                m_mRotCache[i * 3 + j] = m_mR[j][i];
        m_dwFlags |= PHYS_BODY_ROT_CACHED;
    }
    return m_mRotCache;
}

// The float runs of the block around the mass record, in their order.
std::array<cPhysObject::tFloatRun, 8> cPhysObject::StateRuns()
{
    // Save and Load both walk this list, so its order is the stream format: 43 floats, without the
    // spare fourth entry of the vectors but with those of the matrices.
    return { { { m_vPos, 3 }, { m_vLinVel, 3 }, { m_vAngVel, 3 }, { m_vForce, 3 }, { m_vTorque, 3 }, { m_qRot, 4 },
               { &m_mR[0][0], 12 }, { &m_mInvI[0][0], 12 } } };
}

std::array<cPhysObject::tFloatRun, 4> cPhysObject::CacheRuns()
{
    return { { { &m_vPosCache.x, 1 }, { &m_vPosCache.y, 1 }, { &m_vPosCache.z, 1 }, { m_mRotCache, 9 } } };
}

int cPhysObject::Save(cStream* stream)
{
    using namespace physblock;
    cPhysicsBase::Save(stream);
    PutWord(stream, m_dwType);
    PutWord(stream, m_dwReserved);
    PutFloat(stream, m_fInvMass);
    for (const tFloatRun& run : StateRuns())
        PutFloats(stream, run.m_pData, run.m_nCount);
    m_Mass.Save(stream);
    for (const tFloatRun& run : CacheRuns())
        PutFloats(stream, run.m_pData, run.m_nCount);
    return SAVE_BYTES;
}

int cPhysObject::Load(cStream* stream)
{
    using namespace physblock;
    // Nothing is recomputed: flags, caches and inverses come as saved.
    cPhysicsBase::Load(stream);
    m_dwType = GetWord(stream, 0xFFFFFFFFu);
    m_dwReserved = GetWord(stream, 0xFFFFFFFFu);
    m_fInvMass = GetFloat(stream, 0.0f);
    for (const tFloatRun& run : StateRuns())
        GetFloats(stream, run.m_pData, run.m_nCount);
    m_Mass.Load(stream);
    for (const tFloatRun& run : CacheRuns())
        GetFloats(stream, run.m_pData, run.m_nCount);
    return SAVE_BYTES;
}

// The trailing () zeroes the buffer, so the name is a valid empty string from the start.
cPhysObjectBone::cPhysObjectBone()
    : m_pszName(new char[NAME_BYTES]())
{
    m_dwType = TYPE_BONE;
}

cPhysObjectBone::~cPhysObjectBone()
{
    delete[] m_pszName;
}

void cPhysObjectBone::SetBoneName(const char* name)
{
    // Clearing first and copying at most NAME_BYTES - 1 characters keeps the last byte zero, which
    // strncpy does not ensure for a long name. A null name leaves it empty. The argument must not
    // point into this buffer.
    memset(m_pszName, 0, NAME_BYTES);
    if (name)
        strncpy(m_pszName, name, NAME_BYTES - 1);
}

int cPhysObjectBone::Save(cStream* stream)
{
    cPhysObject::Save(stream);
    // The name follows the fixed block, and the result is 1, not a byte count.
    stream->WriteString(m_pszName);
    return 1;
}

int cPhysObjectBone::Load(cStream* stream)
{
    cPhysObject::Load(stream);
    // Bounded by the buffer: a longer name in the stream is cut.
    stream->ReadString(m_pszName, NAME_BYTES);
    return 1;
}
