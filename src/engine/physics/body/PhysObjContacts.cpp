// The body's frozen bit, and the stand-ins of its contact bookkeeping, time of impact,
// impulses and collision solving: until those land a body records no contact, receives
// no impulse and solves nothing.

#include "engine/physics/body/PhysObj.h"

#include "engine/core/debug/DebugSystem.h"

void cPhysObj::SetFrozen(int frozen)
{
    if (frozen)
        m_dwFlags |= PHYS_FROZEN;
    else
        m_dwFlags &= ~PHYS_FROZEN;
}

// Contact bookkeeping: stand-ins until it lands. No contact is recorded or found.

void cPhysObj::ResetColisionParameters() {}

void cPhysObj::ResetColisionImpulses()
{
    m_fLastColImpulse = 0.0f;
    m_fLastFrictionImpulse = 0.0f;
}

void cPhysObj::AddBodyInContact(cPhysObj* other, const tVect3& normal) {}

void cPhysObj::AddContact(cPhysObj* other, const tVect3& normal, const tVect3& surfaceSpeed, float depth,
                          tVect3 point)
{
}

void cPhysObj::RemoveContact(cPhysObj* other, const tVect3& normal) {}

void cPhysObj::RemoveExternContact(int32_t objIndex, int32_t manIndex) {}

void cPhysObj::RemoveBodyFromContact(cPhysObj* other) {}

void cPhysObj::RemoveExternBodyFromContact(int32_t objIndex, int32_t manIndex) {}

void cPhysObj::RemoveContacts()
{
    m_nContacts = 0;
    m_nBodies = 0;
}

void cPhysObj::RemoveExternContacts() {}

void cPhysObj::RemoveExternBodiesInContact() {}

void cPhysObj::GetFirstExternContact(int32_t* objIndex, int32_t* manIndex)
{
    *objIndex = -1;
    *manIndex = -1;
}

void cPhysObj::GetFirstExternBodyInContact(int32_t* objIndex, int32_t* manIndex)
{
    *objIndex = -1;
    *manIndex = -1;
}

int32_t cPhysObj::NewBodyInContact(cPhysObj* other, const tVect3& normal)
{
    return -2;
}

int32_t cPhysObj::NewContact(cPhysObj* other, const tVect3& normal, const tVect3& surfaceSpeed)
{
    return -2;
}

int32_t cPhysObj::IsInContact(int32_t objIndex, int32_t unused)
{
    return 0;
}

int32_t cPhysObj::IsInContact(cPhysObj* other, int32_t unused)
{
    return 0;
}

int32_t cPhysObj::IsInBodyContact(int32_t objIndex, int32_t unused)
{
    return 0;
}

int32_t cPhysObj::IsInBodyContact(cPhysObj* other, int32_t unused)
{
    return 0;
}

int32_t cPhysObj::IsCrushed()
{
    return 0;
}

// Time of impact and separation: stand-ins. Nothing is moved or rolled back.

void cPhysObj::GetOutOfColisionWithPlane(tColisionData* record, tVect3 surfaceSpeed) {}

void cPhysObj::RollBack(tColisionData* record) {}

void cPhysObj::GetOutOfColisionWithBody(tColisionData* record, cPhysObj* other, int32_t* q1, int32_t* q2)
{
    *q1 = 0;
    *q2 = 0;
}

float cPhysObj::TurnBackToColisionTime(float t, float depth, const tVect3& normal, const tVect3& arm,
                                       const tVect3& point)
{
    return t;
}

void cPhysObj::Orizontalize(int32_t unused1, int32_t unused2, const tVect3& normal) {}

// Impulses and friction: stand-ins. Every impulse is zero and none is applied.

void cPhysObj::ComputeColisionImpulse(const tVect3& normal, tVect3* impulse, const tVect3& unused)
{
    *impulse = g_vZero;
}

void cPhysObj::ComputeB2BColisionImpulse(const tVect3& normal, const tVect3& point, tVect3* impulse,
                                         cPhysObj* other)
{
    *impulse = g_vZero;
}

void cPhysObj::ComputeFrictionImpulse(const tVect3& impulse, float dt, tVect3* friction, const tVect3& direction,
                                      const tVect3& sliding, int32_t* stops)
{
    *friction = g_vZero;
    *stops = 0;
}

void cPhysObj::RecomputeFrictionImpulse(const tVect3& impulse, float* s, tVect3* direction)
{
    *s = 0.0f;
    *direction = g_vZero;
}

void cPhysObj::ApplyPenalty(const tVect3& normal, int32_t convert) {}

void cPhysObj::ApplyColisionImpulse(const tVect3& impulse, int32_t friction, const tVect3& arm, int32_t record) {}

// Collision solving: stand-ins. A contact changes nothing.

void cPhysObj::SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) {}

void cPhysObj::SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed) {}

void cPhysObj::SolveColisionAcording2ColisionPlanes(int32_t q1, int32_t q2, cPhysObj* other, tColisionData* record)
{
}

int32_t cPhysObj::BodiesSeparating(cPhysObj* other, tColisionData* record)
{
    return 0;
}
