// The body's step: force totals, the explicit Euler integration, the numeric filters
// and the test whether the body may sleep.

#include "engine/physics/body/PhysObj.h"

#include <climits>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"

namespace {

// 10^d for d = 0..9, each exact in a float.
constexpr float s_afDecimalScale[10] = { 1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f };

// Scales v back to the limit without changing its direction: (3, 0, 4) with limit 2.5 has length 5
// and becomes (1.5, 0, 2). With a limit of zero or more, a zero vector never reaches the division.
void ClampLength(tVect3* v, float limit)
{
    const float length = VecLength(v);
    if (length > limit)
        VecSet(v, v->x / length * limit, v->y / length * limit, v->z / length * limit);
}

} // namespace

// A dead zone applied to each axis on its own, limit included, so the direction can shift
// slightly: (0.001, 0, 5) with limit 0.001 becomes (0, 0, 5).
void cPhysObj::Truncate1(tVect3* v, float limit)
{
    for (int axis = 0; axis < 3; ++axis)
        if (FAbs((*v)[axis]) <= limit)
            (*v)[axis] = 0.0f;
}

void cPhysObj::Truncate2(float* x, float limit)
{
    if (FAbs(*x) <= limit)
        *x = 0.0f;
}

void cPhysObj::Truncate3(float* m, int digits)
{
    for (int i = 0; i < 9; ++i)
        Truncate4(&m[i], digits);
}

void cPhysObj::Truncate4(float* x, int digits)
{
    if (digits < 0 || digits > 9)
        return;
    // The product stays a float: in double, -0.1962f * 1e5 lies just above -19620
    // and would truncate to -0.19619. The integer saturates at its bounds, and a
    // value that is not a number becomes 0.
    const float scale = s_afDecimalScale[digits];
    const float scaled = *x * scale;
    int32_t whole;
    // This test has to come first: a NaN fails both range comparisons and would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(scaled))
        whole = 0;
    else if (scaled >= 2147483648.0f)
        whole = INT32_MAX;
    else if (scaled < -2147483648.0f)
        whole = INT32_MIN;
    else
        whole = static_cast<int32_t>(scaled);
    *x = static_cast<float>(whole) / scale;
}

void cPhysObj::Truncate5(tVect3* v, int digits)
{
    Truncate4(&v->x, digits);
    Truncate4(&v->y, digits);
    Truncate4(&v->z, digits);
}

// The totals must be built first, because the integration reads them and zeroes them at its end. A
// frozen body skips both halves, so this path does not clear its accumulated forces either.
void cPhysObj::Update(float dt)
{
    guard(cPhysObj::Update);
    ComputeForcesAndTorques();
    Integrate(dt);
    unguard;
}

void cPhysObj::ComputeForcesAndTorques()
{
    guard(cPhysObj::ComputeForcesAndTorques);
    if (m_dwFlags & PHYS_FROZEN)
        return;
    totalResultantOfForces();
    totalMomentumOfForces(g_vZero);
    unguard;
}

void cPhysObj::Integrate(float dt)
{
    guard(cPhysObj::Integrate);
    if (m_dwFlags & PHYS_FROZEN)
        return;
    IntegrateBody(dt);
    unguard;
}

// Speeds change before the pose, so the body moves with its new speed: from rest, an acceleration
// of 10 over dt 0.1 gives speed 1 and a move of 0.1 in the same step. The caps come after the
// carried speed, which therefore cannot lift the body past its maximum.
void cPhysObj::IntegrateBody(float dt)
{
    AccelerateLinear(dt);
    AccelerateAngular(dt);
    TakeCarriedSpeed();
    Truncate5(&m_vLinearSpeed, 5);
    Truncate5(&m_vAngularSpeed, 5);
    FilterSpeeds(0, 12.0f, 5.0f);
    MovePosition(dt);
    m_vLastPosition = m_vPosition;
    m_vLastSpeed = m_vLinearSpeed;
    TurnOrientation(dt);
    ClearStepForces();
}

void cPhysObj::AccelerateLinear(float dt)
{
    // Kept for the contact code, which divides a friction impulse by this step to queue it as a
    // force and rolls the body back by it.
    m_fTimeStep = dt;
    tVect3 change;
    VecScaleTo(&change, &m_vTotalForce, m_fInvMass);
    VecScale(&change, dt);
    VectAddTo(&m_vLinearSpeed, &change);
}

void cPhysObj::AccelerateAngular(float dt)
{
    tVect3 alpha;
    VecMulMat33To(&alpha, &m_vTotalTorque, m_mWorldInvInertia);
    VecScale(&alpha, dt);
    VectAddTo(&m_vAngularSpeed, &alpha);
}

// The carried speed is a minimum along its own direction, not an addition. With (3, 0, 0) carried,
// a speed of (1, 2, 0) becomes (3, 2, 0), while (4, 2, 0) stays; the part across is untouched.
void cPhysObj::TakeCarriedSpeed()
{
    const float carried = VecLength(&m_vSpeedIncrement);
    if (carried == 0.0f)
        return;
    tVect3 along;
    VecScaleTo(&along, &m_vSpeedIncrement, 1.0f / carried);
    const float now = VecDot(&m_vLinearSpeed, &along);
    if (now >= carried)
        return;
    VecScale(&along, carried - now);
    VectAddTo(&m_vLinearSpeed, &along);
}

void cPhysObj::DragLinearSpeed(float dt)
{
    // Past a share of 1 the explicit step would turn the body round: a light body would
    // rise against its own weight. There the implicit step's share takes its place, which
    // never passes 1 and lets the body fall at its terminal speed.
    float share = m_fLinearFriction * 61.3f * m_fInvMass * dt;
    // A raw share of 3 becomes 0.75, leaving a quarter of the speed; a share of 0.2 is used as it
    // is and leaves 80 percent.
    if (share > 1.0f)
        share /= 1.0f + share;
    tVect3 drag;
    VecScaleTo(&drag, &m_vLinearSpeed, share);
    VecSub(&m_vLinearSpeed, &drag);
}

void cPhysObj::MovePosition(float dt)
{
    tVect3 move;
    VecScaleTo(&move, &m_vLinearSpeed, dt);
    VectAddTo(&m_vPosition, &move);
}

void cPhysObj::TurnOrientation(float dt)
{
    tVect3 turn;
    VecScaleTo(&turn, &m_vAngularSpeed, dt);
    Rotate(turn);
}

// Permanent forces stay listed and are summed again next step. Friction that contacts queue after
// this point survives until the next integration.
void cPhysObj::ClearStepForces()
{
    m_nInstForces = 0;
    m_vTotalForce = g_vZero;
    m_vTotalTorque = g_vZero;
    m_vSpeedIncrement = g_vZero;
}

// Rebuilds the total from zero, so a repeated call does not double it, but it does run the
// callbacks again.
void cPhysObj::totalResultantOfForces()
{
    guard(cPhysObj::totalResultantOfForces);
    ComputeTotalResultantOfInstantaneousForces();
    ComputeTotalResultantOfPermanentForces();
    VecAdd(&m_vTotalForce, &m_vInstForce, &m_vPermForce);
    for (int i = 0; i < m_nForceCallbacks; ++i) {
        // Each callback starts from a zero force and a zeroed work array, so none sees what
        // another one wrote.
        tVect3 force = g_vZero;
        uint32_t work[7] = {};
        m_apfnForceCallbacks[i](this, PHYS_STEP, &force, work, m_pForceCallbackData);
        VectAddTo(&m_vTotalForce, &force);
    }
    unguard;
}

void cPhysObj::totalMomentumOfForces(const tVect3& point)
{
    guard(cPhysObj::totalMomentumOfForces);
    ComputeTotalMomentumOfPermanentForces(g_vZero);
    ComputeTotalMomentumOfInstantaneousForces(g_vZero);
    VecAdd(&m_vTotalTorque, &m_vPermTorque, &m_vInstTorque);
    unguard;
}

// Also called while a contact is being solved, so that the friction there takes account of the
// forces already queued.
tVect3* cPhysObj::ComputeTotalResultantOfInstantaneousForces()
{
    guard(cPhysObj::ComputeTotalResultantOfInstantaneousForces);
    m_vInstForce = g_vZero;
    for (int i = 0; i < m_nInstForces; ++i)
        VectAddTo(&m_vInstForce, &m_aInstForces[i].m_vForce);
    return &m_vInstForce;
    unguard;
}

tVect3* cPhysObj::ComputeTotalResultantOfPermanentForces()
{
    guard(cPhysObj::ComputeTotalResultantOfPermanentForces);
    m_vPermForce = g_vZero;
    for (int i = 0; i < m_nPermForces; ++i)
        VectAddTo(&m_vPermForce, &m_aPermForces[i].m_vForce);
    return &m_vPermForce;
    unguard;
}

// The callers here pass the zero vector, so the stored points serve directly as arms: point (1, 0,
// 0) with force (0, 2, 0) gives torque (0, 0, 2).
void cPhysObj::ComputeTotalMomentumOfInstantaneousForces(const tVect3& point)
{
    guard(cPhysObj::ComputeTotalMomentumOfInstantaneousForces);
    m_vInstTorque = g_vZero;
    tVect3 arm, torque;
    for (int i = 0; i < m_nInstForces; ++i) {
        VecSub(&arm, &m_aInstForces[i].m_vPoint, &point);
        VecCross(&torque, &arm, &m_aInstForces[i].m_vForce);
        VectAddTo(&m_vInstTorque, &torque);
    }
    unguard;
}

void cPhysObj::ComputeTotalMomentumOfPermanentForces(const tVect3& point)
{
    guard(cPhysObj::ComputeTotalMomentumOfPermanentForces);
    m_vPermTorque = g_vZero;
    tVect3 arm, torque;
    for (int i = 0; i < m_nPermForces; ++i) {
        VecSub(&arm, &m_aPermForces[i].m_vPoint, &point);
        VecCross(&torque, &arm, &m_aPermForces[i].m_vForce);
        VectAddTo(&m_vPermTorque, &torque);
    }
    unguard;
}

// Overwrites the stored total force as a side effect.
void cPhysObj::ComputeLinearAcceleration(tVect3* out)
{
    guard(cPhysObj::ComputeLinearAcceleration);
    totalResultantOfForces();
    VecScaleTo(out, &m_vTotalForce, m_fInvMass);
    unguard;
}

void cPhysObj::ComputeAngularAcceleration(tVect3* out)
{
    guard(cPhysObj::ComputeAngularAcceleration);
    totalMomentumOfForces(g_vZero);
    VecMulMat33To(out, &m_vTotalTorque, m_mWorldInvInertia);
    unguard;
}

void cPhysObj::Filter1(float* x, float limit)
{
    if (*x > limit)
        *x = limit;
    else if (*x < -limit)
        *x = -limit;
}

// Limits each component separately and so can bend the direction, unlike ClampLength: (10, 1, 0)
// with limit 5 becomes (5, 1, 0).
void cPhysObj::Filter2(tVect3* v, float limit)
{
    guard(cPhysObj::Filter2);
    Filter1(&v->x, limit);
    Filter1(&v->y, limit);
    Filter1(&v->z, limit);
    unguard;
}

void cPhysObj::FilterSpeeds(int32_t mode, float unused1, float unused2)
{
    guard(cPhysObj::FilterSpeeds);
    if (mode != 0)
        return;
    ClampLength(&m_vLinearSpeed, m_fMaxLinearSpeed);
    ClampLength(&m_vAngularSpeed, m_fMaxAngularSpeed);
    unguard;
}

// The threshold is a squared length, so damping starts above speed 2.5. The loss is a fixed 2
// percent per call, whatever the step length.
void cPhysObj::ApplyLinearAirFriction()
{
    if (VecLengthSq(&m_vLinearSpeed) > 6.25f)
        VecScale(&m_vLinearSpeed, 0.98f);
}

void cPhysObj::ApplyAngularAirFriction()
{
    if (VecLengthSq(&m_vAngularSpeed) > 6.25f)
        VecScale(&m_vAngularSpeed, 0.97f);
}

// Returns 1 when the body may sleep, 0 when it must stay awake.
int32_t cPhysObj::TestStop()
{
    guard(cPhysObj::TestStop);
    // A sleeping body sleeps on, unless a contact of this pass asks for its speeds.
    if (!(m_dwFlags & PHYS_ACTIVE) && !(m_dwFlags & PHYS_TOUCHED))
        return 1;
    // The carried speed counts too, so a body being carried along is not put to sleep for lack of
    // speed of its own.
    tVect3 speed;
    VecAdd(&speed, &m_vLinearSpeed, &m_vSpeedIncrement);
    // Squared again: the limit is speed 0.5. Written as a negated comparison, it also keeps a body
    // with a NaN speed awake.
    if (!(VecLengthSq(&speed) < 0.25f))
        return 0;
    if (m_fInvMass == 0.0f)
        return 1;
    // A slow body also needs spin below 1.5 and support under it; otherwise one at the top of its
    // flight, briefly almost still, could fall asleep in the air.
    if (VecLengthSq(&m_vAngularSpeed) < 2.25f && m_nLevelFromGround < LEVEL_NO_GROUND && GravityInRestingSurface())
        return 1;
    return 0;
    unguard;
}
