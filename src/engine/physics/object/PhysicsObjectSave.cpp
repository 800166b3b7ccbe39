// The saved record of a physics object: 868 little-endian bytes, no header.

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/physics/pointmass/PointMassRecord.h"

namespace {

// Nine floats in the order they lie in memory, 36 bytes; Load's skip over the inertia counts on
// that size.
void PutMat(tRecordOut& r, const float* m)
{
    for (int i = 0; i < 9; ++i)
        r.F32(m[i]);
}

void GetMat(tRecordIn& r, float* m)
{
    for (int i = 0; i < 9; ++i)
        m[i] = r.F32();
}

void WriteForce(tRecordOut& r, const tForceEntry& f)
{
    r.I32(f.m_nId);
    r.Vect(f.m_vForce);
    r.Vect(f.m_vPoint);
}

void ReadForce(tRecordIn& r, tForceEntry& f)
{
    f.m_nId = r.I32();
    f.m_vForce = r.Vect();
    f.m_vPoint = r.Vect();
}

// The class-wide settings the record carries, in its order.
float* const g_apSavedSettings[] = { &g_fForwardSpeed, &g_fBackwardSpeed, &g_fStrafeSpeed, &g_fJumpSpeed,
                                     &g_fRunCoef,      &g_fStrafeRunCoef, &g_fOnAirCoef,   &g_fCrouchCoef };

} // namespace

// Load reads the fields by position alone, so a field added, dropped or moved here needs the same
// change there and in RECORD_BYTES. The object must have a body.
bool cPhysicsObject::Save(cStream* stream)
{
    guard(cPhysicsObject::Save);
    const cPhysObj& b = *m_pBody;
    uint8_t bytes[RECORD_BYTES];
    tRecordOut r{ bytes };
    r.I32(b.m_nObjIndex);
    r.I32(m_iType);
    r.F32(b.m_fInvMass);
    r.Vect(b.m_vPosition);
    PutMat(r, b.m_mBasis);
    PutMat(r, b.m_mBasis2);
    PutMat(r, b.m_mBodyInertia);
    r.Vect(b.m_vLinearSpeed);
    r.Vect(b.m_vAngularSpeed);
    r.I32(b.m_nPermForces);
    // Every slot is written, used or not, which keeps the record at a fixed size whatever the
    // count says.
    for (const tForceEntry& f : b.m_aPermForces)
        WriteForce(r, f);
    r.I32(b.m_nInstForces);
    for (const tForceEntry& f : b.m_aInstForces)
        WriteForce(r, f);
    r.Vect(b.m_vTotalTorque);
    for (const float* setting : g_apSavedSettings)
        r.F32(*setting);
    for (const tVect3& axis : b.m_aAxes)
        r.Vect(axis);
    r.Vect(m_vDimensions);
    r.F32(b.m_fRestitution);
    r.F32(b.m_fFriction);
    // Elements 0 and 2 are the ones the record carries; Load leaves the element between them as it
    // is.
    r.F32(b.m_afPenalty[0]);
    r.F32(b.m_afPenalty[2]);
    r.F32(b.m_fLinearFriction);
    r.I32(b.m_nSecondForceId);
    r.I32(b.m_nWeightForceId);
    r.I32(b.m_nThirdForceId);
    r.U32(b.m_dwFlags);
    r.U32(m_dwTestMask);
    r.U32(m_dwSolveMask);
    r.U32(m_dwIgnoreMask);
    r.U32(m_dwTestFlags);
    StreamWrite(stream, bytes, RECORD_BYTES);
    return true;
    unguard;
}

bool cPhysicsObject::Load(cStream* stream)
{
    guard(cPhysicsObject::Load);
    uint8_t bytes[RECORD_BYTES];
    // The whole record is read before any field changes, so a failed read reaches error_exit with
    // the object as it was.
    if (!m_pBody || !StreamRead(stream, bytes, RECORD_BYTES))
        error_exit(CH_PHYS, "[PHYS] ERROR reading object\n");
    cPhysObj& b = *m_pBody;
    tRecordIn r{ bytes };
    b.m_nObjIndex = r.I32();
    m_iType = r.I32();
    b.m_fInvMass = r.F32();
    b.m_vPosition = r.Vect();
    GetMat(r, b.m_mBasis);
    GetMat(r, b.m_mBasis2);
    r.p += 36; // the body-frame inertia is the one the construction computed
    b.m_vLinearSpeed = r.Vect();
    b.m_vAngularSpeed = r.Vect();
    r.p += 4; // the force counts stay as the constructor made them
    for (tForceEntry& f : b.m_aPermForces)
        ReadForce(r, f);
    // This skips the second count, four bytes, so that the entries after it line up.
    r.p += 4;
    for (tForceEntry& f : b.m_aInstForces)
        ReadForce(r, f);
    b.m_vTotalTorque = r.Vect();
    // These are globals: loading one object changes the movement settings of all of them, and the
    // last record loaded wins. The range checks of the setters are not applied.
    for (float* setting : g_apSavedSettings)
        *setting = r.F32();
    for (tVect3& axis : b.m_aAxes)
        axis = r.Vect();
    m_vDimensions = r.Vect();
    b.m_fRestitution = r.F32();
    b.m_fFriction = r.F32();
    b.m_afPenalty[0] = r.F32();
    b.m_afPenalty[2] = r.F32();
    b.m_fLinearFriction = r.F32();
    b.m_nSecondForceId = r.I32();
    b.m_nWeightForceId = r.I32();
    b.m_nThirdForceId = r.I32();
    // The saved flags replace the current ones whole, so the flags forced on below have to come
    // after this.
    b.m_dwFlags = r.U32();
    m_dwTestMask = r.U32();
    m_dwSolveMask = r.U32();
    m_dwIgnoreMask = r.U32();
    m_dwTestFlags = r.U32();
    if (b.m_dwFlags & PHYS_ACTIVE)
        ForceActivateObject();
    // The world tensor is the inverse of the body-frame one, turned with the body.
    b.SetInvInertia();
    // Whatever was saved, a loaded object has PHYS_STOPPED set, which Move requires before it
    // accepts a velocity.
    b.m_dwFlags |= PHYS_STOPPED | PHYS_USER_SPEEDS;
    // The shape follows the kind of the body that already exists, not the m_iType just read. Kinds
    // 2 and 4 share one shape, and a kind not listed keeps its current type.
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
