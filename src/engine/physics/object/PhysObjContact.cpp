// The body's speeds, contacts by normal alone, resting surface, speed filters and force
// callbacks: what a body needs of its support and of its collision speeds.

#include "engine/physics/body/PhysObj.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"

namespace {

// A shade above pi: a half turn still counts as below it.
constexpr float HALF_TURN = 3.1416f;
constexpr float FULL_TURN = 6.2831855f;

} // namespace

// A registration beyond PHYS_FORCE_CALLBACKS is dropped without notice, together with its user
// pointer. The table shares one m_pForceCallbackData, so each accepted call replaces the pointer
// given before.
void cPhysObj::AddForceCallback(tForceCallback callback, void* user)
{
    if (m_nForceCallbacks >= PHYS_FORCE_CALLBACKS)
        return;
    m_apfnForceCallbacks[m_nForceCallbacks++] = callback;
    m_pForceCallbackData = user;
}

void cPhysObj::SetLinearSpeed1(float x, float y, float z)
{
    guard(cPhysObj::SetLinearSpeed1);
    SetLinearSpeed(tVect3(x, y, z));
    unguard;
}

// Marks the body active but does not touch the manager's lists; cPhysicsObject::SetLinearSpeed
// follows this call with ForceActivateObject for that.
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
    // A two-sided plane becomes two contacts with opposite normals, such as (0, 1, 0) and (0, -1,
    // 0).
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

// Both filters sink by 0.0075 a call to floors of their own: 4.005 in the first would become
// 3.9975 and is held at 4.0.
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
    // Cleared before the test, so an early return leaves the surface marked invalid and the
    // projected points must not be used.
    m_bRestingSurfaceValid = 0;
    if (m_nRestingPoints <= 2 || m_nLevelFromGround >= LEVEL_NO_GROUND)
        return;
    m_bRestingSurfaceValid = 1;
    for (int i = 0; i < m_nRestingPoints; ++i)
        m_aRestingProjected[i] = Across(m_aRestingPoints[i], down);
    unguard;
}

// Tells whether the body's centre, seen along its weight, lies within the resting points. Each
// point gets an angle around the centre, measured from point 0. Two neighbours on the same side of
// the half turn are less than half a turn apart, so only the gap that spans it, from low to high,
// can be too wide.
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
        // acos yields only 0 to pi, so the side of the first direction is read from the cross
        // product against the weight: an angle of 1.047 on the other side becomes 5.236.
        if (VecDot(&side, &down) > 0.0f)
            angle = FULL_TURN - angle;
        m_afRestingAngles[i] = angle;
        if (angle < HALF_TURN)
            low = low > angle ? low : angle;
        else
            high = high < angle ? high : angle;
    }
    // Angles 0, 2.09 and 4.19 leave a gap of 2.10 and give 1. Angles 0, 0.5 and 1.0 leave 5.28,
    // all support being on one side, and give 0.
    return high - low < HALF_TURN ? 1 : 0;
    unguard;
}

void cPhysObj::SortRestingPoints()
{
    guard(cPhysObj::SortRestingPoints);
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        // The angles alone are exchanged, so afterwards entry i need not belong to resting point
        // i. The comparison is strict because exchanging equal angles would keep the outer loop
        // running for ever.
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
