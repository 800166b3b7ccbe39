// The saved record of a physics object: 868 little-endian bytes, no header.

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

constexpr int FORCE_ENTRY_BYTES = 28;

// A cursor over the record's bytes, written or read in the record's order.
class cRecord
{
public:
    explicit cRecord(uint8_t* bytes) : m_pBytes(bytes) {}

    void PutU32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_pBytes[m_nAt++] = uint8_t(v >> (8 * i));
    }
    void PutI32(int32_t v) { PutU32(static_cast<uint32_t>(v)); }
    void PutF32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        PutU32(bits);
    }
    void PutVec(const tVect3& v)
    {
        PutF32(v.x);
        PutF32(v.y);
        PutF32(v.z);
    }
    void PutMat(const float* m)
    {
        for (int i = 0; i < 9; ++i)
            PutF32(m[i]);
    }
    void PutForce(const tForceEntry& f)
    {
        PutI32(f.m_nId);
        PutVec(f.m_vForce);
        PutVec(f.m_vPoint);
    }

    uint32_t GetU32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(m_pBytes[m_nAt++]) << (8 * i);
        return v;
    }
    int32_t GetI32() { return static_cast<int32_t>(GetU32()); }
    float GetF32()
    {
        const uint32_t bits = GetU32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    tVect3 GetVec()
    {
        const float x = GetF32();
        const float y = GetF32();
        return tVect3(x, y, GetF32());
    }
    void GetMat(float* m)
    {
        for (int i = 0; i < 9; ++i)
            m[i] = GetF32();
    }
    void GetForce(tForceEntry& f)
    {
        f.m_nId = GetI32();
        f.m_vForce = GetVec();
        f.m_vPoint = GetVec();
    }
    void Skip(int bytes) { m_nAt += bytes; }
    int At() const { return m_nAt; }

private:
    uint8_t* m_pBytes;
    int m_nAt = 0;
};

// The class-wide settings the record carries, in its order.
float* const g_apSavedSettings[] = { &g_fForwardSpeed, &g_fBackwardSpeed, &g_fStrafeSpeed, &g_fJumpSpeed,
                                     &g_fRunCoef,      &g_fStrafeRunCoef, &g_fOnAirCoef,   &g_fCrouchCoef };

} // namespace

bool cPhysicsObject::Save(cStream* stream)
{
    guard(cPhysicsObject::Save);
    const cPhysObj& b = *m_pBody;
    uint8_t bytes[RECORD_BYTES];
    cRecord r(bytes);
    r.PutI32(b.m_nObjIndex);
    r.PutI32(m_iType);
    r.PutF32(b.m_fInvMass);
    r.PutVec(b.m_vPosition);
    r.PutMat(b.m_mBasis);
    r.PutMat(b.m_mBasis2);
    r.PutMat(b.m_mBodyInertia);
    r.PutVec(b.m_vLinearSpeed);
    r.PutVec(b.m_vAngularSpeed);
    r.PutI32(b.m_nPermForces);
    for (const tForceEntry& f : b.m_aPermForces)
        r.PutForce(f);
    r.PutI32(b.m_nInstForces);
    for (const tForceEntry& f : b.m_aInstForces)
        r.PutForce(f);
    r.PutVec(b.m_vTotalTorque);
    for (const float* setting : g_apSavedSettings)
        r.PutF32(*setting);
    for (const tVect3& axis : b.m_aAxes)
        r.PutVec(axis);
    r.PutVec(m_vDimensions);
    r.PutF32(b.m_fRestitution);
    r.PutF32(b.m_fFriction);
    r.PutF32(b.m_afPenalty[0]);
    r.PutF32(b.m_afPenalty[2]);
    r.PutF32(b.m_fLinearFriction);
    r.PutI32(b.m_nSecondForceId);
    r.PutI32(b.m_nWeightForceId);
    r.PutI32(b.m_nThirdForceId);
    r.PutU32(b.m_dwFlags);
    r.PutU32(m_dwTestMask);
    r.PutU32(m_dwSolveMask);
    r.PutU32(m_dwIgnoreMask);
    r.PutU32(m_dwTestFlags);
    StreamWrite(stream, bytes, RECORD_BYTES);
    return true;
    unguard;
}

bool cPhysicsObject::Load(cStream* stream)
{
    guard(cPhysicsObject::Load);
    uint8_t bytes[RECORD_BYTES];
    if (!m_pBody || !StreamRead(stream, bytes, RECORD_BYTES))
        error_exit(CH_PHYS, "[PHYS] ERROR reading object\n");
    cPhysObj& b = *m_pBody;
    cRecord r(bytes);
    b.m_nObjIndex = r.GetI32();
    m_iType = r.GetI32();
    b.m_fInvMass = r.GetF32();
    b.m_vPosition = r.GetVec();
    r.GetMat(b.m_mBasis);
    r.GetMat(b.m_mBasis2);
    r.Skip(36); // the body-frame inertia is the one the construction computed
    b.m_vLinearSpeed = r.GetVec();
    b.m_vAngularSpeed = r.GetVec();
    r.Skip(4); // the force counts stay as the constructor made them
    for (tForceEntry& f : b.m_aPermForces)
        r.GetForce(f);
    r.Skip(4);
    for (tForceEntry& f : b.m_aInstForces)
        r.GetForce(f);
    b.m_vTotalTorque = r.GetVec();
    for (float* setting : g_apSavedSettings)
        *setting = r.GetF32();
    for (tVect3& axis : b.m_aAxes)
        axis = r.GetVec();
    m_vDimensions = r.GetVec();
    b.m_fRestitution = r.GetF32();
    b.m_fFriction = r.GetF32();
    b.m_afPenalty[0] = r.GetF32();
    b.m_afPenalty[2] = r.GetF32();
    b.m_fLinearFriction = r.GetF32();
    b.m_nSecondForceId = r.GetI32();
    b.m_nWeightForceId = r.GetI32();
    b.m_nThirdForceId = r.GetI32();
    b.m_dwFlags = r.GetU32();
    m_dwTestMask = r.GetU32();
    m_dwSolveMask = r.GetU32();
    m_dwIgnoreMask = r.GetU32();
    m_dwTestFlags = r.GetU32();
    if (b.m_dwFlags & PHYS_ACTIVE)
        ForceActivateObject();
    // The world tensor is the inverse of the body-frame one, turned with the body.
    b.SetInvInertia();
    b.m_dwFlags |= PHYS_STOPPED | PHYS_USER_SPEEDS;
    switch (b.m_nBodyKind) {
    case 2:
    case 4: m_iGeometricType = 4; break;
    case 5: m_iGeometricType = 5; break;
    case 6: m_iGeometricType = 6; break;
    default: break;
    }
    return true;
    unguard;
}
