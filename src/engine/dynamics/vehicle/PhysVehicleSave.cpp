// The saved records of a vehicle, its wheels and its suspensions: little-endian fields
// one after the other, each piece read whole before it is decoded.

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/dynamics/vehicle/PhysGearbox.h"
#include "engine/dynamics/vehicle/PhysVehicle.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/pointmass/PointMassRecord.h"

namespace {

// Each size is the sum of what its writer puts out, so a field added to a Put or Save function
// must also go into its Take or Load twin, at the same place, and into the size here.
constexpr int CONTACT_BYTES = 244;
// Five vectors and the radius take 64 bytes, eight corners 96 and six planes of 20 bytes 120,
// together 280.
constexpr int BOX_BYTES = 280;
// Three floats, two vectors, the surface, the grip and one flag byte: 12 + 24 + 4 + 4 + 1 = 45.
constexpr int WHEEL_TAIL_BYTES = 45;
constexpr int VEHICLE_FIELD_BYTES = 26;
constexpr int AXLE_BYTES = 20;

static_assert(cPhysVehicle::BOX_ENTRY_BYTES == BOX_BYTES + 12, "a box entry is the box and its offset");
// The sum is 353 bytes. A change to the contact's layout shows up here through CONTACT_BYTES.
static_assert(cPhysSuspension::RECORD_BYTES == 8 + 4 * 12 + 4 + 3 * 12 + 8 + CONTACT_BYTES + 1 + 4,
              "the suspension's fields, its bottom contact, flag byte and length");

void PutContact(tRecordOut& out, const tColisionData& c)
{
    out.Vect(c.m_vPoint);
    out.Vect(c.m_vPoint2);
    out.Vect(c.m_vNormal);
    out.F32(c.m_fDepth);
    for (const tVect3& p : c.m_aPoints)
        out.Vect(p);
    // The count's byte, then three bytes nobody reads.
    out.U32(c.m_nPointCount);
    out.U32(c.m_dwEdgeFlag);
    out.U32(c.m_dwFaceFlag);
    for (uint32_t w : c.m_adwFurther)
        out.U32(w);
}

void TakeContact(tRecordIn& in, tColisionData& c)
{
    c.m_vPoint = in.Vect();
    c.m_vPoint2 = in.Vect();
    c.m_vNormal = in.Vect();
    c.m_fDepth = in.F32();
    for (tVect3& p : c.m_aPoints)
        p = in.Vect();
    // Only the low byte is the count: a word of 0xABCDEF04 gives 4, so whatever the other three
    // bytes hold does not matter.
    c.m_nPointCount = uint8_t(in.U32() & 0xFF);
    c.m_dwEdgeFlag = in.U32();
    c.m_dwFaceFlag = in.U32();
    for (uint32_t& w : c.m_adwFurther)
        w = in.U32();
}

void PutBox(tRecordOut& out, const tOOBB& b)
{
    for (const tVect3* v : { &b.m_vPosition, &b.m_vExtents, &b.m_vAxisX, &b.m_vAxisY, &b.m_vAxisZ })
        out.Vect(*v);
    out.F32(b.m_fRadius);
    for (const tVect3& corner : b.m_avCorners)
        out.Vect(corner);
    for (const tPlane& plane : b.m_aPlanes) {
        out.Vect(plane.normal);
        out.F32(plane.dist);
        // Two 16-bit fields share one word, type in the low half and signbits in the high half:
        // type 2 with signbits 5 is written as 0x00050002. TakeBox splits it the same way.
        out.U32(uint32_t(plane.type) | uint32_t(plane.signbits) << 16);
    }
}

void TakeBox(tRecordIn& in, tOOBB& b)
{
    for (tVect3* v : { &b.m_vPosition, &b.m_vExtents, &b.m_vAxisX, &b.m_vAxisY, &b.m_vAxisZ })
        *v = in.Vect();
    b.m_fRadius = in.F32();
    for (tVect3& corner : b.m_avCorners)
        corner = in.Vect();
    for (tPlane& plane : b.m_aPlanes) {
        plane.normal = in.Vect();
        plane.dist = in.F32();
        const uint32_t word = in.U32();
        plane.type = uint16_t(word);
        plane.signbits = uint16_t(word >> 16);
    }
}

// Load does not return after calling this; it goes on to use the count it has just refused. The
// checks there hold only as long as error_exit_in does not come back.
void LoadError(const char* what)
{
    error_exit_in("cPhysVehicle::Load", CH_PHYS, "[PHYS] ERROR reading object: %s\n", what);
}

} // namespace

bool cPhysWheel::Save(cStream* stream)
{
    guard(cPhysWheel::Save);
    // The base record goes first and the wheel's own 45 bytes follow. Load reads them in the same
    // order, since nothing in the stream marks where one ends.
    cPhysicsObject::Save(stream);
    SaveRecord<WHEEL_TAIL_BYTES>(stream, [&](tRecordOut& out) {
        out.F32(m_fRadius);
        out.F32(m_fTyreFriction);
        out.F32(m_fSideGrip);
        out.Vect(m_vContactPoint);
        out.Vect(m_vContactNormal);
        out.I32(m_nSurface);
        out.F32(m_fGrip);
        *out.p++ = uint8_t(m_dwWheelFlags);
    });
    return true;
    unguard;
}

bool cPhysWheel::Load(cStream* stream)
{
    guard(cPhysWheel::Load);
    cPhysicsObject::Load(stream);
    LoadRecord<WHEEL_TAIL_BYTES>(stream, "cPhysWheel::Load", [&](tRecordIn& in) {
        m_fRadius = in.F32();
        m_fTyreFriction = in.F32();
        m_fSideGrip = in.F32();
        m_vContactPoint = in.Vect();
        m_vContactNormal = in.Vect();
        m_nSurface = in.I32();
        m_fGrip = in.F32();
        // Only the low byte of the flags is in the record, so the higher bits keep their present
        // value: 0x1234 with a saved byte of 0x56 becomes 0x1256.
        m_dwWheelFlags = (m_dwWheelFlags & ~0xFFu) | *in.p++;
    });
    return true;
    unguard;
}

// The pointers to the wheel and the vehicle are not part of the record. cPhysVehicle::Load sets
// them again after each suspension is read.
bool cPhysSuspension::Save(cStream* stream)
{
    guard(cPhysSuspension::Save);
    SaveRecord<RECORD_BYTES>(stream, [&](tRecordOut& out) {
        out.F32(m_fElasticity);
        out.F32(m_fDamping);
        for (const tVect3* v : { &m_vForce, &m_vReserved, &m_vPrevMount, &m_vMount })
            out.Vect(*v);
        out.F32(m_fRestLength);
        for (const tVect3* v : { &m_vSpring, &m_vScratch, &m_vMountSpeed })
            out.Vect(*v);
        out.F32(m_fMaxLength);
        out.F32(m_fMinLength);
        PutContact(out, m_BottomContact);
        *out.p++ = m_bHasBottomContact ? 1 : 0;
        out.F32(m_fLength);
    });
    return true;
    unguard;
}

bool cPhysSuspension::Load(cStream* stream)
{
    guard(cPhysSuspension::Load);
    LoadRecord<RECORD_BYTES>(stream, "cPhysSuspension::Load", [&](tRecordIn& in) {
        m_fElasticity = in.F32();
        m_fDamping = in.F32();
        for (tVect3* v : { &m_vForce, &m_vReserved, &m_vPrevMount, &m_vMount })
            *v = in.Vect();
        m_fRestLength = in.F32();
        for (tVect3* v : { &m_vSpring, &m_vScratch, &m_vMountSpeed })
            *v = in.Vect();
        m_fMaxLength = in.F32();
        m_fMinLength = in.F32();
        TakeContact(in, m_BottomContact);
        // Save writes exactly 0 or 1 here. The contact before it is stored whether or not the flag
        // is set, so the record keeps one length.
        m_bHasBottomContact = *in.p++;
        m_fLength = in.F32();
    });
    return true;
    unguard;
}

// Writes the base record, the wheel count, then suspension, wheel and two vectors for each wheel,
// the vehicle's own fields, the box count with its boxes, and last the axles. Load depends on this
// exact order.
bool cPhysVehicle::Save(cStream* stream)
{
    guard(cPhysVehicle::Save);
    cPhysicsObject::Save(stream);
    StreamWriteI32(stream, int32_t(m_nWheels));
    for (uint32_t i = 0; i < m_nWheels; i++) {
        m_ppSuspensions[i]->Save(stream);
        m_ppWheels[i]->Save(stream);
        SaveRecord<24>(stream, [&](tRecordOut& out) {
            out.Vect(m_pSpareVectors[i]);
            out.Vect(m_pMountOffsets[i]);
        });
    }
    SaveRecord<VEHICLE_FIELD_BYTES>(stream, [&](tRecordOut& out) {
        out.F32(m_fSteeringInput);
        out.F32(m_fMaxSteering);
        out.F32(m_fEngineSpeed);
        *out.p++ = uint8_t(m_wFlags);
        *out.p++ = uint8_t(m_wFlags >> 8);
        out.F32(m_fLateralArm);
        out.F32(m_fBrake);
        // Element 0 is the only final drive value the record carries.
        out.F32(m_afFinalDrive[0]);
    });
    // Without a box array the count goes out as 0, whatever m_nBoxes says, so the loop below never
    // touches a null pointer.
    const int32_t boxes = m_pBoxes ? m_nBoxes : 0;
    StreamWriteI32(stream, boxes);
    for (int32_t b = 0; b < boxes; b++)
        SaveRecord<BOX_ENTRY_BYTES>(stream, [&](tRecordOut& out) {
            PutBox(out, m_pBoxes[b]);
            out.Vect(m_pBoxOffsets[b]);
        });
    // No axle count is written. Load goes by m_nAxles as it stands after SetNumWheels, so both
    // sides must arrive at the same number or the reads go out of step.
    for (int32_t a = 0; a < m_nAxles; a++)
        SaveRecord<AXLE_BYTES>(stream, [&](tRecordOut& out) {
            out.Vect(m_pAxleCentres[a]);
            out.F32(m_pAxleDrops[a]);
            out.F32(m_pAxleHalfTracks[a]);
        });
    return true;
    unguard;
}

bool cPhysVehicle::Load(cStream* stream)
{
    guard(cPhysVehicle::Load);
    cPhysicsObject::Load(stream);
    // The record's kind word does not turn a vehicle into another kind.
    m_iType = KIND;
    int32_t wheels = -1;
    // The drive train serves four wheels, and the record says nothing else.
    if (!StreamReadI32(stream, wheels) || wheels != WHEELS)
        LoadError("the wheel count must be 4");
    // The gearbox follows the constructor's flags: the saved word comes later.
    m_nWheels = uint32_t(wheels);
    // Must come after the wheel count is set and before the loop, which uses the suspension, wheel
    // and vector arrays at once.
    Create();
    for (uint32_t i = 0; i < m_nWheels; i++) {
        m_ppSuspensions[i]->Load(stream);
        m_ppWheels[i]->Load(stream);
        m_ppSuspensions[i]->m_pWheel = m_ppWheels[i];
        m_ppSuspensions[i]->m_pVehicle = this;
        LoadRecord<24>(stream, "cPhysVehicle::Load", [&](tRecordIn& in) {
            m_pSpareVectors[i] = in.Vect();
            m_pMountOffsets[i] = in.Vect();
        });
    }
    LoadRecord<VEHICLE_FIELD_BYTES>(stream, "cPhysVehicle::Load", [&](tRecordIn& in) {
        m_fSteeringInput = in.F32();
        m_fMaxSteering = in.F32();
        m_fEngineSpeed = in.F32();
        // The low byte comes first, as Save wrote it: bytes 02 01 give 0x0102. These bytes are
        // read directly, so the cursor has to be moved by hand on the next line.
        m_wFlags = uint16_t(in.p[0] | in.p[1] << 8);
        in.p += 2;
        m_fLateralArm = in.F32();
        m_fBrake = in.F32();
        m_afFinalDrive[0] = in.F32();
    });
    int32_t boxes = -1;
    // The count is checked before it sizes any allocation. Dividing the bytes left, rather than
    // multiplying the count, cannot overflow: with 1000 bytes left and 292 per entry, 3 boxes pass
    // and 4 do not. The axle records still to come are among those bytes, so this is only an upper
    // limit.
    if (!StreamReadI32(stream, boxes) || boxes < 0 || boxes > StreamBytesLeft(stream) / BOX_ENTRY_BYTES)
        LoadError("the box count does not fit the record");
    // Has to run before the assignments below, while the members still describe the old boxes.
    ClearCollBoxes();
    m_nBoxes = boxes;
    // The parentheses zero the new boxes. A count of 0 gives an empty array, not a null pointer,
    // and Save then writes 0 from m_nBoxes.
    m_pBoxes = new tOOBB[size_t(boxes)]();
    m_pBoxOffsets = new tVect3[size_t(boxes)]();
    for (int32_t b = 0; b < boxes; b++)
        LoadRecord<BOX_ENTRY_BYTES>(stream, "cPhysVehicle::Load", [&](tRecordIn& in) {
            TakeBox(in, m_pBoxes[b]);
            m_pBoxOffsets[b] = in.Vect();
        });
    // Placed before the axle loop so that the saved centres, drops and half tracks are the last
    // values written.
    SetNumWheels(m_nWheels);
    for (int32_t a = 0; a < m_nAxles; a++)
        LoadRecord<AXLE_BYTES>(stream, "cPhysVehicle::Load", [&](tRecordIn& in) {
            m_pAxleCentres[a] = in.Vect();
            m_pAxleDrops[a] = in.F32();
            m_pAxleHalfTracks[a] = in.F32();
        });
    return true;
    unguard;
}
