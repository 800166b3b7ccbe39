/*
 * Steps a rolling sphere and answers its contacts. The constructors set inverse mass and radius
 * first, because Init derives mass, inertia and weight from them. A step gathers forces in
 * ComputeForcesAndTorques, then Integrate turns them into speed and movement and clears them.
 * Contacts change the speeds through impulses: SolveColisions picks the rule by the other body's
 * kind, and SolveColisionWithPlane adds friction limited by the time step.
 */
#include "engine/physics/body/PhysSphere.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/ContactMath.h"

cPhysSphere::cPhysSphere()
{
    guard(cPhysSphere::cPhysSphere);
    Init();
    unguard;
}

cPhysSphere::cPhysSphere(float mass)
{
    guard(cPhysSphere::cPhysSphere1);
    // Inverse mass 0 marks an immovable sphere, so mass 0 means unmoved by forces rather than
    // weightless.
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    Init();
    unguard;
}

cPhysSphere::cPhysSphere(float mass, float radius)
{
    guard(cPhysSphere::cPhysSphere2);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    Init();
    unguard;
}

cPhysSphere::cPhysSphere(float mass, float radius, const tVect3& position)
{
    guard(cPhysSphere::cPhysSphere3);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    m_vPosition = position;
    Init();
    unguard;
}

// The inverse inertia is 2.5 / (m r²), the same about each axis. With mass 2 and radius 1, k is
// 0.5 * 2.5 = 1.25 and the inertia is 0.8.
void cPhysSphere::Init()
{
    guard(cPhysSphere::Init);
    if (m_fInvMass != 0.0f) {
        m_fMass = 1.0f / m_fInvMass;
        // A sphere of radius 0 has no inertia: no rotational response, not an infinite one.
        const float k = m_fRadius != 0.0f ? m_fInvMass * 2.5f / m_fRadius / m_fRadius : 0.0f;
        const float inertia = k != 0.0f ? 1.0f / k : 0.0f;
        for (int i = 0; i < 9; i += 4) {
            m_mWorldInvInertia[i] = k;
            m_mBodyInertia[i] = inertia;
        }
        SetPermForce(&m_nWeightForceId, tVect3(0.0f, g_WorldConstants.m_fGravity * m_fMass, 0.0f));
    } else if (m_nWeightForceId == -1) {
        // An immovable sphere still gets a weight slot holding no force; the test for -1 keeps a
        // repeated Init from adding another.
        m_nWeightForceId = AddPermForce2(g_vZero);
    }
    SetPermForce(&m_nSecondForceId, g_vZero);
    // SolveColisions compares the other body's kind with this value to recognise a sphere pair.
    m_nBodyKind = 6;
    unguard;
}

void cPhysSphere::ComputeForcesAndTorques()
{
    guard(cPhysSphere::ComputeForcesAndTorques);
    totalResultantOfForces();
    totalMomentumOfForces(g_vZero);
    unguard;
}

// Air drags both speeds; no speed increment; rounded to the body's digits.
void cPhysSphere::Integrate(float dt)
{
    // Order matters: drag acts on the newly accelerated speeds, rounding follows drag, and the
    // position moves with the filtered result. Forces are cleared last, once they have been used.
    guard(cPhysSphere::Integrate);
    AccelerateLinear(dt);
    AccelerateAngular(dt);
    ApplyLinearAirFriction();
    ApplyAngularAirFriction();
    Truncate5(&m_vLinearSpeed, m_nRoundDigits);
    Truncate5(&m_vAngularSpeed, m_nRoundDigits);
    FilterSpeeds(0, 12.0f, 5.0f);
    MovePosition(dt);
    m_vLastPosition = m_vPosition;
    TurnOrientation(dt);
    ClearStepForces();
    unguard;
}

int32_t cPhysSphere::TestStop()
{
    guard(cPhysSphere::TestStop);
    if (!(m_dwFlags & PHYS_ACTIVE) && !(m_dwFlags & PHYS_TOUCHED))
        return 1;
    tVect3 speed;
    VecAdd(&speed, &m_vLinearSpeed, &m_vSpeedIncrement);
    return VecLengthSq(&speed) < 0.25f && VecLengthSq(&m_vAngularSpeed) < 0.25f ? 1 : 0;
    unguard;
}

void cPhysSphere::SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysSphere::SolveColisions);
    if (SolveAsPlaneContact(other, record, surfaceSpeed, false))
        return;
    if (other->m_nBodyKind != 6) {
        // The roles swap in the call below, so the normal must be reversed to suit the other body.
        // The caller's record stays changed.
        record->m_vNormal = VecTimes(record->m_vNormal, -1.0f);
        other->SolveColisions(this, record, g_vZero);
        return;
    }
    tVect3 rA = VecDiff(record->m_vPoint, m_vPosition), rB = VecDiff(record->m_vPoint, other->m_vPosition);
    Truncate5(&rA, 5);
    Truncate5(&rB, 5);
    int32_t q1 = 0, q2 = 0;
    GetOutOfColisionWithBody(record, other, &q1, &q2);
    // When either count is set, the collision planes decide the answer and the pair impulse below
    // is skipped.
    if (q1 || q2) {
        SolveColisionAcording2ColisionPlanes(q1, q2, other, record);
        return;
    }
    const tVect3 n = record->m_vNormal;
    // Positive when this sphere's contact point moves along the normal relative to the other's;
    // the plane case below uses the opposite sign.
    const float closing = VecDot(VecDiff(PointVelocity(m_vLinearSpeed, m_vAngularSpeed, rA),
                                         PointVelocity(other->m_vLinearSpeed, other->m_vAngularSpeed, rB)),
                                 n);
    if (!(closing > 0.0f))
        return;  // the contact points do not approach
    // Not divided by the masses: each sphere's velocity changes by its own inverse mass times it.
    const tVect3 impulse = VecTimes(n, -(1.0f + g_WorldConstants.m_fBodyRestitCoef) * closing);
    // The pair gets equal and opposite impulses: with restitution 0.5 and closing speed 2, this
    // sphere takes -3n and the other +3n.
    ApplyColisionImpulse(impulse, 0, rA, 0);
    other->ApplyColisionImpulse(VecTimes(impulse, -1.0f), 0, rB, 0);
    unguard;
}

void cPhysSphere::SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysSphere::SolveColisionWithPlane);
    // An immovable sphere has no inertia to answer with.
    if (m_fInvMass == 0.0f)
        return;
    const tVect3 n = record->m_vNormal;
    // Marked before the approach test, so a sphere resting on or leaving the ground still counts
    // as touching it.
    if (IsGroundNormal(n)) {
        m_nLevelFromGround = 0;
        m_nGroundTouch = 1;
    }
    m_vContactArm = VecDiff(record->m_vPoint, m_vPosition);
    Truncate5(&m_vContactArm, m_nRoundDigits);
    const tVect3 r = m_vContactArm;
    cPhysObj::GetOutOfColisionWithPlane(record, g_vZero);
    tVect3 u = VecDiff(PointVelocity(m_vLinearSpeed, m_vAngularSpeed, r), surfaceSpeed);
    if (VecDot(u, n) >= 0.0f)
        return;
    Truncate5(&u, m_nRoundDigits);
    tVect3 slide = Tangential(u, n);
    Truncate5(&slide, m_nRoundDigits);
    float mu = m_fFriction;
    // Below 1.5 m/s (2.25 is its square) the friction coefficient is scaled by the body's own
    // factor.
    if (VecLengthSq(&u) < 2.25f)
        mu *= m_fFrictionSpeedFactor;
    tVect3 impulse;
    if (VecLength(&slide) <= 0.0005f || mu <= 0.0f) {
        // Rolling: the impulse passes through the centre and leaves the spin alone.
        ApplyPenalty(n, 1);
        ComputeColisionImpulse(n, &impulse, surfaceSpeed);
        Truncate5(&impulse, m_nRoundDigits);
        ApplyColisionImpulse(impulse, 0, g_vZero, 1);
        return;
    }
    const float dt = m_fTimeStep;
    tVect3 t = slide;
    VecNormalize(&t);
    ComputeColisionImpulse(n, &impulse, surfaceSpeed);
    Truncate5(&impulse, m_nRoundDigits);
    // The impulse is spread over the step to compare it with friction as a force, so the time step
    // must not be zero.
    const tVect3 normalForce = VecTimes(impulse, 1.0f / dt);
    tVect3 friction = VecTimes(t, -(VecLength(&normalForce) * mu));
    Truncate5(&friction, m_nRoundDigits);
    // Acceleration of the contact point: the linear part from both forces plus the part each force
    // adds by turning the sphere.
    const tVect3 a = VecSum(VecSum(VecTimes(VecSum(normalForce, friction), m_fInvMass),
                                   VecCross(TimesMat33(VecCross(r, friction), m_mWorldInvInertia), r)),
                            VecCross(TimesMat33(VecCross(r, normalForce), m_mWorldInvInertia), r));
    const float along = VecDot(t, a);
    // With no acceleration along the slide the stop lies beyond the step: the friction stays whole.
    if (along != 0.0f) {
        // Time until friction ends the slide. Sliding at 1 m/s with -50 m/s² along it stops after
        // 0.02 s; in a 0.05 s step only 0.4 of the friction is kept, so it cannot reverse the
        // slide.
        const float stop = -VecDot(t, u) / along;
        if (stop > 0.0f && stop < dt) {
            friction = VecTimes(friction, stop / dt);  // it lasts only until the sliding stops
        } else if (stop == 0.0f) {
            friction = g_vZero;
            m_vLinearSpeed = VecDiff(m_vLinearSpeed, slide);
        }
    }
    ApplyPenalty(n, 0);
    ApplyColisionImpulse(impulse, 0, r, 1);
    // Friction is still a force here and needs the factor dt; the normal impulse above already
    // includes it.
    ApplyColisionImpulse(VecTimes(friction, dt), 1, r, 1);
    unguard;
}
