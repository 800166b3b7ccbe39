/*
 * Gives the cylinder body its weight, its step, its rest test and its collision responses. Init
 * runs at the end of each constructor and again when the size changes, so it reuses the force ids
 * it already has. Integrate turns forces into movement and then clears what was meant for one
 * step. The collision methods change the speeds directly, and a floor contact sets the ground
 * level that TestStop reads.
 */
#include "engine/physics/body/PhysCilinder.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/ContactMath.h"

namespace {

int32_t s_nCylinderInits = 0;

} // namespace

cPhysCilinder::cPhysCilinder()
{
    guard(cPhysCilinder::cPhysCilinder);
    Init();
    unguard;
}

cPhysCilinder::cPhysCilinder(float mass)
{
    guard(cPhysCilinder::cPhysCilinder1);
    // An inverse mass of 0 marks an immovable body; a mass of 4 gives 0.25.
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    Init();
    unguard;
}

cPhysCilinder::cPhysCilinder(float mass, float radius, float height)
{
    guard(cPhysCilinder::cPhysCilinder2);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    m_fHeight = height;
    Init();
    unguard;
}

cPhysCilinder::cPhysCilinder(float mass, float radius, float height, const tVect3& position)
{
    guard(cPhysCilinder::cPhysCilinder3);
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_fRadius = radius;
    m_fHeight = height;
    m_vPosition = position;
    Init();
    unguard;
}

void cPhysCilinder::Init()
{
    guard(cPhysCilinder::Init);
    if (m_fInvMass != 0.0f) {
        m_fMass = 1.0f / m_fInvMass;
        // The weight is mass times the negated gravity: for mass 2 and -9.81 it is -19.62 along y.
        // It is worked out here, so a new mass or gravity needs another Init.
        SetPermForce(&m_nWeightForceId, tVect3(0.0f, g_WorldConstants.m_fGravity * m_fMass, 0.0f));
    } else if (m_nWeightForceId == -1) {
        // A weight registered before stays: it cannot move an immovable body.
        m_nWeightForceId = AddPermForce2(g_vZero);
    }
    // Registered once and then kept, so repeated Init calls do not use up the body's few places
    // for permanent forces.
    if (m_nSecondForceId == -1)
        m_nSecondForceId = AddPermForce2(g_vZero);
    // Every Init takes a new number, including one that follows a change of size.
    m_nInitSerial = s_nCylinderInits++;
    m_nBodyKind = 5;
    unguard;
}

void cPhysCilinder::ComputeForcesAndTorques()
{
    guard(cPhysCilinder::ComputeForcesAndTorques);
    totalResultantOfForces();
    unguard;
}

// Translation only: no torque, no speed increment, no rounding.
void cPhysCilinder::Integrate(float dt)
{
    guard(cPhysCilinder::Integrate);
    // The order matters: air friction and the speed filter act on the speed this step's forces
    // have already changed, and the move uses the result.
    AccelerateLinear(dt);
    ApplyLinearAirFriction();
    FilterSpeeds(0, 12.0f, 5.0f);
    MovePosition(dt);
    m_vLastPosition = m_vPosition;
    // Instant forces count for one step, so they are dropped once used; the permanent ones are
    // left registered.
    m_nInstForces = 0;
    m_vTotalForce = g_vZero;
    m_vSpeedIncrement = g_vZero;
    unguard;
}

int32_t cPhysCilinder::TestStop()
{
    guard(cPhysCilinder::TestStop);
    // Untouched in this pass it may rest, awake or not; a sleeping cylinder that a
    // contact of this pass touched is judged by its speeds like any body.
    if (!(m_dwFlags & PHYS_TOUCHED))
        return 1;
    tVect3 speed;
    VecAdd(&speed, &m_vLinearSpeed, &m_vSpeedIncrement);
    // The limit is on the squared speed, so it means 0.5: a speed of 0.4 gives 0.16 and may rest,
    // 0.6 gives 0.36 and may not.
    if (VecLengthSq(&speed) < 0.25f && m_nLevelFromGround == 0)
        return 1;
    // Leaves out the pending increment, but in return asks for a contact and some link to the
    // ground.
    if (VecLengthSq(&m_vLinearSpeed) < 0.25f && m_nLevelFromGround < LEVEL_NO_GROUND && m_nContacts > 0)
        return 1;
    return 0;
    unguard;
}

void cPhysCilinder::SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysCilinder::SolveColisions);
    // A contact that can be handled as a plane ends here, before the two-body response moves or
    // turns anything.
    if (SolveAsPlaneContact(other, record, surfaceSpeed, true))
        return;
    int32_t q1 = 0, q2 = 0;
    GetOutOfColisionWithBody(record, other, &q1, &q2);
    if (q1 || q2) {
        SolveColisionAcording2ColisionPlanes(q1, q2, other, record);
        return;
    }
    tVect3 impulse;
    // One impulse serves both bodies, added to this one and subtracted from the other. An inverse
    // mass of 0 leaves that body's linear speed as it was.
    ComputeB2BColisionImpulse(record->m_vNormal, record->m_vPoint, &impulse, other);
    const tVect3 rA = VecDiff(record->m_vPoint, m_vPosition), rB = VecDiff(record->m_vPoint, other->m_vPosition);
    // Straight into the velocities: neither the impulse records nor the damage change.
    m_vLinearSpeed = VecSum(m_vLinearSpeed, VecTimes(impulse, m_fInvMass));
    m_vAngularSpeed = VecSum(m_vAngularSpeed, TimesMat33(VecCross(rA, impulse), m_mWorldInvInertia));
    other->m_vLinearSpeed = VecDiff(other->m_vLinearSpeed, VecTimes(impulse, other->m_fInvMass));
    other->m_vAngularSpeed =
        VecDiff(other->m_vAngularSpeed, TimesMat33(VecCross(rB, impulse), other->m_mWorldInvInertia));
    m_dwFlags |= PHYS_COLLIDED;
    other->m_dwFlags |= PHYS_COLLIDED;
    for (cPhysObj* body : { static_cast<cPhysObj*>(this), other }) {
        Truncate5(&body->m_vLinearSpeed, 5);
        Truncate5(&body->m_vAngularSpeed, 5);
    }
    FilterColisionSpeeds();
    other->FilterColisionSpeeds();
    unguard;
}

void cPhysCilinder::SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysCilinder::SolveColisionWithPlane);
    // An immovable cylinder has no response to give: it neither moves out nor turns back.
    if (m_fInvMass == 0.0f)
        return;
    // The qualified name calls the base class version directly, whatever a derived class
    // overrides.
    cPhysObj::GetOutOfColisionWithPlane(record, g_vZero);
    const tVect3 n = record->m_vNormal;
    const bool ground = IsGroundNormal(n);
    // Recorded before the speed test below, so a cylinder already leaving the floor still counts
    // as touching ground.
    if (ground) {
        m_nLevelFromGround = 0;
        m_nGroundTouch = 1;
    }
    // Negative when the cylinder closes in on the surface; the surface's own speed is taken off,
    // so a moving floor is met at the relative speed.
    const float wn = VecDot(VecDiff(m_vLinearSpeed, surfaceSpeed), n);
    if (wn >= 0.0f)
        return;
    const tVect3 slide = Tangential(m_vLinearSpeed, n);
    // With inverse mass 0.5, restitution 0.3 and a closing speed of -4, the impulse is 1.3 * 4 /
    // 0.5 = 10.4. Applied further down it adds 5.2, so the cylinder leaves at 1.2.
    const tVect3 impulse = VecTimes(n, -((1.0f + m_fRestitution) * wn / m_fInvMass));
    const float dt = m_fTimeStep;
    if (VecLengthSq(&slide) > 0.0005f && m_fFriction != 0.0f && ground) {
        tVect3 t = slide;
        VecNormalize(&t);
        ComputeForcesAndTorques();
        m_vTotalForce = VecSum(m_vTotalForce, VecTimes(impulse, 1.0f / dt));
        // Friction times the impulse, spread over the step: 0.5 * 10.4 / 0.02 = 260 against the
        // slide. The step length must not be zero here.
        const tVect3 friction = VecTimes(t, -(m_fFriction * VecLength(&impulse)) / dt);
        const tVect3 a = VecTimes(VecSum(friction, m_vTotalForce), m_fInvMass);
        const float along = VecDot(t, a);
        // The time at which the slide would reach zero: a slide of 1 slowed at 100 stops after
        // 0.01, inside a step of 0.02. Without this case, friction would push the cylinder
        // backwards. A negative value means no stop.
        const float stop = along != 0.0f ? -VecDot(t, m_vLinearSpeed) / along : -1.0f;
        if (stop > 0.0f && stop < dt)
            m_vLinearSpeed = VecTimes(n, VecDot(m_vLinearSpeed, n));  // the slide ends within the step
        else
            m_vLinearSpeed = VecSum(m_vLinearSpeed, VecTimes(t, along * dt));
    }
    // Comes after friction, which changes the speed along the surface and leaves the part along
    // the normal that the impulse was computed from.
    m_vLinearSpeed = VecSum(m_vLinearSpeed, VecTimes(impulse, m_fInvMass));
    Truncate5(&m_vLinearSpeed, m_nRoundDigits);
    FilterColisionSpeeds();
    unguard;
}
