// The body's speeds, resting surface, filters and force callbacks, and the stand-ins
// of its contact bookkeeping, time of impact, impulses and collision solving: until
// those land a body records no contact, receives no impulse and solves nothing.

#include "engine/physics/body/PhysObj.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"

namespace {

// A shade above pi: a half turn still counts as below it.
constexpr float HALF_TURN = 3.1416f;
constexpr float FULL_TURN = 6.2831855f;

} // namespace

void cPhysObj::AddForceCallback(tForceCallback callback, void* user)
{
    if (m_nForceCallbacks >= PHYS_FORCE_CALLBACKS)
        return;
    m_apfnForceCallbacks[m_nForceCallbacks++] = callback;
    m_pForceCallbackData = user;
}

void cPhysObj::SetFrozen(int frozen)
{
    if (frozen)
        m_dwFlags |= PHYS_FROZEN;
    else
        m_dwFlags &= ~PHYS_FROZEN;
}

void cPhysObj::SetLinearSpeed1(float x, float y, float z)
{
    guard(cPhysObj::SetLinearSpeed1);
    SetLinearSpeed(tVect3(x, y, z));
    unguard;
}

void cPhysObj::SetLinearSpeed(const tVect3& speed)
{
    m_vLinearSpeed = speed;
    m_dwFlags |= PHYS_ACTIVE;
}

void cPhysObj::SetAngularSpeed(float x, float y, float z)
{
    guard(cPhysObj::SetAngularSpeed1);
    SetAngularSpeed(tVect3(x, y, z));
    unguard;
}

void cPhysObj::SetAngularSpeed(const tVect3& speed)
{
    m_vAngularSpeed = speed;
    m_dwFlags |= PHYS_ACTIVE;
}

void cPhysObj::AddColisionPoint(const tVect3& point)
{
    if (m_nRestingPoints < PHYS_RESTING_POINTS)
        m_aRestingPoints[m_nRestingPoints++] = point;
}

void cPhysObj::AddColision(const tColisionData& record)
{
    guard(cPhysObj::AddColision);
    AddContact(nullptr, record.m_vNormal, g_vZero, 0.0f, g_vZero);
    unguard;
}

void cPhysObj::AddPlaneColision(const tVect3& normal, int32_t twoSided)
{
    guard(cPhysObj::AddPlaneColision);
    AddContact(nullptr, normal, g_vZero, 0.0f, g_vZero);
    if (twoSided) {
        tVect3 back;
        VectNegate(&back, &normal);
        AddContact(nullptr, back, g_vZero, 0.0f, g_vZero);
    }
    unguard;
}

void cPhysObj::FilterColisionSpeeds()
{
    guard(cPhysObj::FilterColisionSpeeds);
    FilterSpeeds(0, 12.0f, 5.0f);
    m_dwFlags |= PHYS_COLLIDED;
    unguard;
}

void cPhysObj::DecrementFilters()
{
    m_afSpeedFilters[0] -= 0.0075f;
    m_afSpeedFilters[1] -= 0.0075f;
    if (m_afSpeedFilters[0] < 4.0f)
        m_afSpeedFilters[0] = 4.0f;
    if (m_afSpeedFilters[1] < 2.5f)
        m_afSpeedFilters[1] = 2.5f;
}

namespace {

// The direction of the body's weight, or the zero vector without one.
tVect3 GravityDirection(const cPhysObj& body)
{
    tVect3 down = g_vZero;
    if (body.m_nWeightForceId >= 0 && body.m_nWeightForceId < PHYS_PERM_FORCES)
        VecNormalized(&down, &body.m_aPermForces[body.m_nWeightForceId].m_vForce);
    return down;
}

// p less its part along the unit (or zero) direction.
tVect3 Across(const tVect3& p, const tVect3& direction)
{
    tVect3 along;
    VecScaleTo(&along, &direction, VecDot(&p, &direction));
    tVect3 out;
    VecSub(&out, &p, &along);
    return out;
}

} // namespace

void cPhysObj::PrepareRestingSurface()
{
    guard(cPhysObj::PrepareRestingSurface);
    const tVect3 down = GravityDirection(*this);
    m_bRestingSurfaceValid = 0;
    if (m_nRestingPoints <= 2 || m_nLevelFromGround >= LEVEL_NO_GROUND)
        return;
    m_bRestingSurfaceValid = 1;
    for (int i = 0; i < m_nRestingPoints; ++i)
        m_aRestingProjected[i] = Across(m_aRestingPoints[i], down);
    unguard;
}

int32_t cPhysObj::GravityInRestingSurface()
{
    guard(cPhysObj::GravityInRestingSurface);
    PrepareRestingSurface();
    if (!m_bRestingSurfaceValid)
        return 0;
    const tVect3 down = GravityDirection(*this);
    const tVect3 centre = Across(m_vPosition, down);
    tVect3 first;
    VecSub(&first, &m_aRestingProjected[0], &centre);
    VecNormalize(&first);
    m_afRestingAngles[0] = 0.0f;
    float low = 0.0f;
    float high = FULL_TURN;
    for (int i = 1; i < m_nRestingPoints; ++i) {
        tVect3 u;
        VecSub(&u, &m_aRestingProjected[i], &centre);
        VecNormalize(&u);
        float cosine = VecDot(&u, &first);
        Truncate4(&cosine, 5);
        float angle = std::acos(cosine);
        tVect3 side;
        VecCross(&side, &u, &first);
        if (VecDot(&side, &down) > 0.0f)
            angle = FULL_TURN - angle;
        m_afRestingAngles[i] = angle;
        if (angle < HALF_TURN)
            low = low > angle ? low : angle;
        else
            high = high < angle ? high : angle;
    }
    return high - low < HALF_TURN ? 1 : 0;
    unguard;
}

void cPhysObj::SortRestingPoints()
{
    guard(cPhysObj::SortRestingPoints);
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int i = 0; i + 1 < m_nRestingPoints; ++i)
            if (m_afRestingAngles[i] > m_afRestingAngles[i + 1]) {
                const float angle = m_afRestingAngles[i];
                m_afRestingAngles[i] = m_afRestingAngles[i + 1];
                m_afRestingAngles[i + 1] = angle;
                exchanged = true;
            }
    }
    unguard;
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
