// The body's frozen bit and its contact bookkeeping. Time of impact, impulses and
// collision solving live in PhysObjSolve.cpp.

#include "engine/physics/body/PhysObj.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/ContactMath.h"

// Any non-zero value freezes. Only the flag changes here: velocities, forces and contacts stay as
// they are.
void cPhysObj::SetFrozen(int frozen)
{
    if (frozen)
        m_dwFlags |= PHYS_FROZEN;
    else
        m_dwFlags &= ~PHYS_FROZEN;
}

// Contact bookkeeping. Other bodies are named by object and manager index, never by
// pointer; removal copies the last record into the freed place.

namespace {

// Smallest dot product at which two plane normals count as one plane; for unit normals that is an
// angle below about 18 degrees.
constexpr float SAME_PLANE_DOT = 0.95f;
// Squared limit, compared with a squared length so that no root is needed: surface speeds less
// than about 0.032 apart count as equal.
constexpr float SAME_SPEED_SQ = 0.001f;

// A null pointer and a body with index -1 both stand for a plane, so the callers below take the
// plane branch for either.
bool NamesBody(const cPhysObj* other)
{
    return other && other->m_nObjIndex != -1;
}

} // namespace

// Prepares the body for a new collision pass. The impulse, damage, touch and resting point resets
// apply to every body; what happens to the contacts then depends on whether it is asleep, awake
// with PHYS_EXTERNAL, or simply awake.
void cPhysObj::ResetColisionParameters()
{
    guard(cPhysObj::ResetColisionParameters);
    ResetColisionImpulses();
    TakeDamage();
    m_dwFlags &= ~PHYS_TOUCHED;
    m_nRestingPoints = 0;
    if (!(m_dwFlags & PHYS_ACTIVE)) {
        // A sleeping body keeps resting where it was: its contacts come back from its bodies.
        m_nContacts = m_nBodies;
        // Both lists hold sixteen records, so the copy always fits. Depth and point are not
        // written and keep whatever the slot held before; the stale mark lets the pass tell these
        // contacts from confirmed ones.
        for (int32_t k = 0; k < m_nBodies; ++k) {
            tContactEntry& contact = m_aContacts[k];
            contact.m_bStale = 1;
            contact.m_nOtherObjIndex = m_aBodiesInContact[k].m_nObjIndex;
            contact.m_nOtherManIndex = m_aBodiesInContact[k].m_nManIndex;
            contact.m_vNormal = m_aBodiesInContact[k].m_vNormal;
            contact.m_vSurfaceSpeed = g_vZero;
        }
        return;
    }
    // An awake body with this flag keeps its contacts, its body list, its level from ground and
    // its collided bit from before.
    if (m_dwFlags & PHYS_EXTERNAL)
        return;
    // Body contacts are dropped first, so only plane contacts remain to be marked stale. Those
    // wait for AddContact to confirm them, or for ResetPlaneContacts to remove them.
    ResetBodyContacts();
    MarkPrevContacts();
    ResetLevelFromGround();
    m_nBodies = 0;
    m_dwFlags &= ~PHYS_COLLIDED;
    unguard;
}

void cPhysObj::ResetColisionImpulses()
{
    m_fLastColImpulse = 0.0f;
    m_fLastFrictionImpulse = 0.0f;
}

// Meant to run after the pass has had its chance to confirm contacts through AddContact; called
// straight after MarkPrevContacts it would treat every plane contact as unconfirmed.
void cPhysObj::ResetPlaneContacts()
{
    guard(cPhysObj::ResetPlaneContacts);
    int32_t i = 0;
    while (i < m_nContacts) {
        const tContactEntry& contact = m_aContacts[i];
        if (contact.m_nOtherObjIndex == -1 && contact.m_bStale != 0) {
            // RemoveContact searches by normal, and a normal much shorter than unit length does
            // not even match itself: a zero normal gives a dot product of 0, not above 0.95. The
            // count shows whether a record went. After a removal the index stays, because the last
            // record may now be in this place.
            const int32_t before = m_nContacts;
            RemoveContact(nullptr, contact.m_vNormal);
            if (m_nContacts == before)
                ++i; // nothing matched: never loop on the same record
        } else {
            ++i;
        }
    }
    unguard;
}

void cPhysObj::ResetBodyContacts()
{
    int32_t i = 0;
    while (i < m_nContacts) {
        const tContactEntry& contact = m_aContacts[i];
        // The index does not advance after a removal, since the record moved in from the end has
        // not been examined yet. If this was the last record it is copied onto itself and the
        // smaller count ends the loop.
        if (contact.m_nOtherObjIndex != -1)
            m_aContacts[i] = m_aContacts[--m_nContacts];
        else
            ++i;
    }
}

void cPhysObj::MarkPrevContacts()
{
    for (int32_t i = 0; i < m_nContacts; ++i)
        m_aContacts[i].m_bStale = 1;
}

// All sixteen slots are reset, whatever the count. The default other index of -2 matches neither a
// plane (-1) nor a body, so a cleared slot cannot pass for a plane contact.
void cPhysObj::ResetColisionInfo()
{
    for (int32_t i = 0; i < PHYS_CONTACTS; ++i) {
        tContactEntry& contact = m_aContacts[i];
        const float depth = contact.m_fDepth;
        contact = tContactEntry{};
        contact.m_fDepth = depth;
        m_aBodiesInContact[i] = tBodyInContact{};
    }
}

void cPhysObj::AddBodyInContact(cPhysObj* other, const tVect3& normal)
{
    guard(cPhysObj::AddBodyInContact);
    // A full list returns before the lookup, so a record already held does not get its new normal
    // either.
    if (m_nBodies >= PHYS_CONTACTS)
        return;
    if (!NamesBody(other)) {
        const int32_t i = NewBodyInContact(nullptr, normal);
        if (i != -2) {
            m_aBodiesInContact[i].m_vNormal = normal;
            return;
        }
        m_aBodiesInContact[m_nBodies++] = tBodyInContact{ -1, normal, m_nManIndex };
        return;
    }
    // A body is found by its two indices alone, so the normal passed here is a dummy. There is one
    // record per body, carrying the latest normal.
    const int32_t i = NewBodyInContact(other, g_vZero);
    if (i != -2) {
        m_aBodiesInContact[i].m_vNormal = normal;
        return;
    }
    m_aBodiesInContact[m_nBodies++] = tBodyInContact{ other->m_nObjIndex, normal, other->m_nManIndex };
    unguard;
}

// Confirms a known contact or appends a new one. Planes are told apart by normal and surface
// speed, so one body can hold several plane contacts, but only one contact per other body.
void cPhysObj::AddContact(cPhysObj* other, const tVect3& normal, const tVect3& surfaceSpeed, float depth,
                          tVect3 point)
{
    guard(cPhysObj::AddContact);
    if (m_nContacts >= PHYS_CONTACTS)
        return;
    if (!NamesBody(other)) {
        const int32_t i = NewContact(nullptr, normal, surfaceSpeed);
        // A plane seen again is only confirmed: normal, depth and point stay those of its first
        // record.
        if (i != -2) {
            m_aContacts[i].m_bStale = 0;
            return;
        }
        tContactEntry& contact = m_aContacts[m_nContacts++];
        contact.m_bStale = 0;
        contact.m_nOtherObjIndex = -1;
        contact.m_vNormal = normal;
        contact.m_fDepth = depth;
        contact.m_vPoint = point;
        contact.m_vSurfaceSpeed = surfaceSpeed;
        contact.m_nOtherManIndex = m_nManIndex;
        return;
    }
    const int32_t i = NewContact(other, g_vZero, g_vZero);
    if (i != -2) {
        // A body seen again takes the new normal, depth and point, while the surface speed stays
        // as first recorded.
        tContactEntry& contact = m_aContacts[i];
        contact.m_bStale = 0;
        contact.m_vNormal = normal;
        contact.m_fDepth = depth;
        contact.m_vPoint = point;
        return;
    }
    tContactEntry& contact = m_aContacts[m_nContacts++];
    contact.m_bStale = 0;
    contact.m_nOtherObjIndex = other->m_nObjIndex;
    contact.m_nOtherManIndex = other->m_nManIndex;
    contact.m_vNormal = normal;
    contact.m_fDepth = depth;
    contact.m_vPoint = point;
    contact.m_vSurfaceSpeed = surfaceSpeed;
    unguard;
}

// Removes at most one record, the first match. With a body given the normal is ignored; with null
// the first plane contact of nearly the same normal goes, whatever its surface speed. Removal
// changes the order, so indices held by a caller are no longer valid.
void cPhysObj::RemoveContact(cPhysObj* other, const tVect3& normal)
{
    guard(cPhysObj::RemoveContact);
    for (int32_t i = 0; i < m_nContacts; ++i) {
        const tContactEntry& contact = m_aContacts[i];
        const bool match = other ? contact.m_nOtherObjIndex == other->m_nObjIndex &&
                                       contact.m_nOtherManIndex == other->m_nManIndex
                                 : contact.m_nOtherObjIndex == -1 &&
                                       VecDot(&contact.m_vNormal, &normal) > SAME_PLANE_DOT;
        if (match) {
            m_aContacts[i] = m_aContacts[--m_nContacts];
            return;
        }
    }
    unguard;
}

void cPhysObj::RemoveExternContact(int32_t objIndex, int32_t manIndex)
{
    // Planes all share index -1, so the index pair could not tell one from another; they are left
    // to RemoveContact.
    if (objIndex == -1)
        return;
    for (int32_t i = 0; i < m_nContacts; ++i)
        if (m_aContacts[i].m_nOtherObjIndex == objIndex && m_aContacts[i].m_nOtherManIndex == manIndex) {
            m_aContacts[i] = m_aContacts[--m_nContacts];
            return;
        }
}

// Touches only the list of bodies rested against; the contact list keeps its record.
void cPhysObj::RemoveBodyFromContact(cPhysObj* other)
{
    if (other)
        RemoveExternBodyFromContact(other->m_nObjIndex, other->m_nManIndex);
}

void cPhysObj::RemoveExternBodyFromContact(int32_t objIndex, int32_t manIndex)
{
    if (objIndex == -1)
        return;
    for (int32_t i = 0; i < m_nBodies; ++i)
        if (m_aBodiesInContact[i].m_nObjIndex == objIndex && m_aBodiesInContact[i].m_nManIndex == manIndex) {
            m_aBodiesInContact[i] = m_aBodiesInContact[--m_nBodies];
            return;
        }
}

void cPhysObj::RemoveContacts()
{
    // Only the counts are cleared. The old records stay in the arrays, out of reach of the loops
    // that run up to the counts.
    m_nContacts = 0;
    m_nBodies = 0;
}

void cPhysObj::RemoveExternContacts()
{
    int32_t obj = -1;
    int32_t man = -1;
    // The search restarts after each removal because the last record has moved. It ends because
    // the search returns only pairs that the removal matches exactly, so the list shrinks each
    // time.
    for (GetFirstExternContact(&obj, &man); obj != -1; GetFirstExternContact(&obj, &man))
        RemoveExternContact(obj, man);
}

void cPhysObj::RemoveExternBodiesInContact()
{
    int32_t obj = -1;
    int32_t man = -1;
    for (GetFirstExternBodyInContact(&obj, &man); obj != -1; GetFirstExternBodyInContact(&obj, &man))
        RemoveExternBodyFromContact(obj, man);
}

void cPhysObj::GetFirstExternContact(int32_t* objIndex, int32_t* manIndex)
{
    *objIndex = -1;
    *manIndex = -1;
    // Extern means held by another manager. Planes are skipped by their negative index, which also
    // keeps -1 free to mean that nothing was found.
    for (int32_t i = 0; i < m_nContacts; ++i)
        if (m_aContacts[i].m_nOtherManIndex != m_nManIndex && m_aContacts[i].m_nOtherObjIndex >= 0) {
            *objIndex = m_aContacts[i].m_nOtherObjIndex;
            *manIndex = m_aContacts[i].m_nOtherManIndex;
            return;
        }
}

void cPhysObj::GetFirstExternBodyInContact(int32_t* objIndex, int32_t* manIndex)
{
    *objIndex = -1;
    *manIndex = -1;
    for (int32_t i = 0; i < m_nBodies; ++i)
        if (m_aBodiesInContact[i].m_nManIndex != m_nManIndex && m_aBodiesInContact[i].m_nObjIndex >= 0) {
            *objIndex = m_aBodiesInContact[i].m_nObjIndex;
            *manIndex = m_aBodiesInContact[i].m_nManIndex;
            return;
        }
}

// Despite the name, returns the index of the record already held, or -2 when there is none and the
// caller may append.
int32_t cPhysObj::NewBodyInContact(cPhysObj* other, const tVect3& normal)
{
    for (int32_t i = 0; i < m_nBodies; ++i) {
        const tBodyInContact& body = m_aBodiesInContact[i];
        if (NamesBody(other)) {
            if (body.m_nObjIndex == other->m_nObjIndex && body.m_nManIndex == other->m_nManIndex)
                return i;
        } else if (body.m_nObjIndex == -1 && VecDot(&body.m_vNormal, &normal) > SAME_PLANE_DOT) {
            return i;
        }
    }
    return -2;
}

int32_t cPhysObj::NewContact(cPhysObj* other, const tVect3& normal, const tVect3& surfaceSpeed)
{
    for (int32_t i = 0; i < m_nContacts; ++i) {
        const tContactEntry& contact = m_aContacts[i];
        if (NamesBody(other)) {
            if (contact.m_nOtherObjIndex == other->m_nObjIndex && contact.m_nOtherManIndex == other->m_nManIndex)
                return i;
        } else if (contact.m_nOtherObjIndex == -1 && VecDot(&contact.m_vNormal, &normal) > SAME_PLANE_DOT) {
            // Planes with similar normals but different surface speeds stay separate contacts, so
            // a still floor and a moving one at the same angle are both kept.
            tVect3 gap;
            VecSub(&gap, &contact.m_vSurfaceSpeed, &surfaceSpeed);
            if (VecLengthSq(&gap) < SAME_SPEED_SQ)
                return i;
        }
    }
    return -2;
}

// Looks only within the body's own manager. Index -1 asks for any plane, since planes are recorded
// with that manager's index. Stale contacts count too.
int32_t cPhysObj::IsInContact(int32_t objIndex, int32_t unused)
{
    for (int32_t i = 0; i < m_nContacts; ++i)
        if (m_aContacts[i].m_nOtherObjIndex == objIndex && m_aContacts[i].m_nOtherManIndex == m_nManIndex)
            return 1;
    return 0;
}

// Compares with the other body's own manager index, so unlike the index overload it also finds
// bodies of another manager.
int32_t cPhysObj::IsInContact(cPhysObj* other, int32_t unused)
{
    if (!other)
        return 0;
    for (int32_t i = 0; i < m_nContacts; ++i)
        if (m_aContacts[i].m_nOtherObjIndex == other->m_nObjIndex &&
            m_aContacts[i].m_nOtherManIndex == other->m_nManIndex)
            return 1;
    return 0;
}

int32_t cPhysObj::IsInBodyContact(int32_t objIndex, int32_t unused)
{
    for (int32_t i = 0; i < m_nBodies; ++i)
        if (m_aBodiesInContact[i].m_nObjIndex == objIndex && m_aBodiesInContact[i].m_nManIndex == m_nManIndex)
            return 1;
    return 0;
}

int32_t cPhysObj::IsInBodyContact(cPhysObj* other, int32_t unused)
{
    if (!other)
        return 0;
    for (int32_t i = 0; i < m_nBodies; ++i)
        if (m_aBodiesInContact[i].m_nObjIndex == other->m_nObjIndex &&
            m_aBodiesInContact[i].m_nManIndex == other->m_nManIndex)
            return 1;
    return 0;
}

// Looks for two plane contacts that face each other and close in on the body. Contacts with bodies
// are not considered.
int32_t cPhysObj::IsCrushed()
{
    guard(cPhysObj::IsCrushed);
    for (int32_t i = 0; i < m_nContacts; ++i) {
        const tContactEntry& a = m_aContacts[i];
        if (a.m_nOtherObjIndex != -1)
            continue;
        for (int32_t j = i + 1; j < m_nContacts; ++j) {
            const tContactEntry& b = m_aContacts[j];
            if (b.m_nOtherObjIndex != -1 || VecDot(&a.m_vNormal, &b.m_vNormal) >= 0.0f)
                continue;
            // Both speeds are measured along the first normal. A floor with normal (0,1,0) rising
            // at 1 under a still ceiling with normal (0,-1,0) gives di = 1 and dj = 0, so the body
            // is crushed. Taken in the other order the values are 0 and -1, with the same result.
            float di = VecDot(&a.m_vNormal, &a.m_vSurfaceSpeed);
            float dj = VecDot(&a.m_vNormal, &b.m_vSurfaceSpeed);
            // Dropping all but three decimals keeps tiny speed differences from counting: 0.0004
            // against 0 becomes 0 against 0.
            Truncate4(&di, 3);
            Truncate4(&dj, 3);
            if (dj < di)
                return 1;
        }
    }
    return 0;
    unguard;
}

// The other body must not be null. Spin counts as well as linear speed, since each velocity is
// taken at the contact point with the arm from that body's own position. Equal speeds along the
// normal give 1, so two bodies moving together count as separating.
int32_t cPhysObj::BodiesSeparating(cPhysObj* other, tColisionData* record)
{
    const tVect3& p = record->m_vPoint;
    const tVect3& n = record->m_vNormal;
    const tVect3 mine = PointVelocity(m_vLinearSpeed, m_vAngularSpeed, VecDiff(p, m_vPosition));
    const tVect3 theirs = PointVelocity(other->m_vLinearSpeed, other->m_vAngularSpeed, VecDiff(p, other->m_vPosition));
    return VecDot(theirs, n) >= VecDot(mine, n) ? 1 : 0;
}
