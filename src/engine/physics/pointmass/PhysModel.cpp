/*
 * Adds turning to the particle: the forces are gathered into a torque about the position, and an
 * Euler step turns that torque into angular speed and the speed into a new orientation.
 * EulerIntegrate uses the sums stored by the last ComputeForces, so that call comes first in a
 * step. The record puts the particle's fields ahead of the ones added here, and loading takes them
 * back in the same order.
 */
#include "engine/physics/pointmass/PhysModel.h"

#include "engine/core/math/Matrix.h"
#include "engine/physics/pointmass/PointMassRecord.h"

static_assert(cPhysModel::RECORD_BYTES == 176, "the oriented particle's record");

namespace {

// The right-handed turn by angle radians about the unit axis n, for row vectors
// (v turned = v x R): R[i][j] = c d(ij) + (1 - c) n(i) n(j) + s e(ijk) n(k).
void AxisRotation(float* r, const tVect3& n, float angle)
{
    // For n = (0, 0, 1) and a quarter turn, c = 0, s = 1 and t = 1, so the first row is (0, 1, 0):
    // x turns into y.
    const float c = FCos(angle), s = FSin(angle), t = 1.0f - c;
    r[0] = c + t * n.x * n.x;       r[1] = t * n.x * n.y + s * n.z; r[2] = t * n.x * n.z - s * n.y;
    r[3] = t * n.y * n.x - s * n.z; r[4] = c + t * n.y * n.y;       r[5] = t * n.y * n.z + s * n.x;
    r[6] = t * n.z * n.x + s * n.y; r[7] = t * n.z * n.y - s * n.x; r[8] = c + t * n.z * n.z;
}

void AddTorque(tVect3* sum, const tVect3& position, const tPhysForce& force)
{
    tVect3 arm, torque;
    VecSub(&arm, &position, &force.m_vPoint);
    VecCross(&torque, &arm, &force.m_vForce);
    VectAddTo(sum, &torque);
}

} // namespace

cPhysModel::cPhysModel() : m_vAngularSpeed(g_vZero), m_vTorqueSum(g_vZero)
{
    m_dwTypeFlags |= PHYS_MODEL_MODEL;
    Mat33Copy(m_mOrientation, g_mIdentity33);
    // With a zero matrix a torque gives no angular acceleration, and SetMass merely scales the
    // zeros, until SetInertia or a load stores another matrix.
    Mat33Copy(m_mInertia, g_mZero33);
}

void cPhysModel::ComputeForces()
{
    m_vTorqueSum = g_vZero;
    for (int i = 0; i < m_lPermForces.GetCount(); i++)
        AddTorque(&m_vTorqueSum, m_vPosition, *m_lPermForces.GetAt(i));
    for (int i = 0; i < m_lInstForces.GetCount(); i++)
        AddTorque(&m_vTorqueSum, m_vPosition, *m_lInstForces.GetAt(i));
    // The particle's sum empties the instantaneous list, after both sums.
    cPhysMov::ComputeForces();
}

void cPhysModel::EulerIntegrate(float dt)
{
    cPhysMov::EulerIntegrate(dt);
    tVect3 acceleration;
    // The stored matrix multiplies the torque as it is; nothing is inverted here.
    VecMulMat33To(&acceleration, &m_vTorqueSum, m_mInertia);
    VecScale(&acceleration, dt);
    VectAddTo(&m_vAngularSpeed, &acceleration);
    const float length = VecLength(&m_vAngularSpeed);
    // A zero speed has no axis and would divide by zero below. A speed of (0, 90, 0) gives the
    // axis (0, 1, 0) and a quarter turn.
    if (length > 0.0f) {
        tVect3 axis;
        VecScaleTo(&axis, &m_vAngularSpeed, 1.0f / length);
        float turn[9], turned[9];
        AxisRotation(turn, axis, length * DEG2RAD);
        // The product needs its own buffer, because the orientation is still being read as a
        // factor.
        Mat33Mul(m_mOrientation, turned, turn);
        Mat33Copy(m_mOrientation, turned);
    }
}

void cPhysModel::SetOrientation(const float* matrix)
{
    Mat33Copy(m_mOrientation, matrix);
}

void cPhysModel::SetInertia(const float* matrix)
{
    Mat33Copy(m_mInertia, matrix);
}

void cPhysModel::SetMass(float mass)
{
    // The particle's call stores the mass that ComputeInertia reads, so it must come first.
    cPhysMov::SetMass(mass);
    ComputeInertia();
}

void cPhysModel::ComputeInertia()
{
    for (float& element : m_mInertia)
        element *= m_fMass;
}

float* cPhysModel::GetOrientation(float* out)
{
    return Mat33Copy(out, m_mOrientation);
}

tVect3* cPhysModel::GetAngularSpeed(tVect3* out)
{
    *out = m_vAngularSpeed;
    return out;
}

void cPhysModel::MemSave(cStream* stream)
{
    uint8_t bytes[RECORD_BYTES];
    tRecordOut out{ bytes };
    PutMov(out);
    for (float element : m_mOrientation)
        out.F32(element);
    for (float element : m_mInertia)
        out.F32(element);
    out.Vect(m_vAngularSpeed);
    out.Vect(m_vTorqueSum);
    PutRecord(stream, bytes, RECORD_BYTES);
}

void cPhysModel::MemLoad(cStream* stream)
{
    uint8_t bytes[RECORD_BYTES];
    // A short stream raises the error here, before a field of the model has changed.
    GetRecord(stream, bytes, RECORD_BYTES, "cPhysModel::MemLoad");
    tRecordIn in{ bytes };
    TakeMov(in);
    for (float& element : m_mOrientation)
        element = in.F32();
    for (float& element : m_mInertia)
        element = in.F32();
    m_vAngularSpeed = in.Vect();
    m_vTorqueSum = in.Vect();
}
