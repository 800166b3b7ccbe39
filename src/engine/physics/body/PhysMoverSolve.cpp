// The mover's answer to a contact, by the kinds of the two bodies:
// - a player: its own player flag and a finite mass;
// - an elevator: infinite mass, whatever the flags; it is met as a moving plane;
// - a mover: any other body of kind 2;
// - an object: every other body.
// The normal of a pair points from this body towards the other, a plane's out of the
// plane; a rule that hands the record to the other body turns the normal first.

#include "engine/physics/body/PhysMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/ContactMath.h"

namespace {

enum class eMoverKind
{
    Player,
    Elevator,
    Mover,
    Object,
};

eMoverKind KindOf(const cPhysObj* body, bool self)
{
    if (body->m_fInvMass == 0.0f)
        return self || body->m_nBodyKind == 2 ? eMoverKind::Elevator : eMoverKind::Object;
    if (!self && body->m_nBodyKind != 2)
        return eMoverKind::Object;
    return body->m_dwFlags & PHYS_PLAYER ? eMoverKind::Player : eMoverKind::Mover;
}

// The mass field keeps what Init found and SetMass leaves it: the rules weigh by the
// inverse mass the body has now, which the callers have found finite.
float MassOf(const cPhysObj* body)
{
    return 1.0f / body->m_fInvMass;
}

void Wake(cPhysObj* body)
{
    if (!(body->m_dwFlags & PHYS_ACTIVE))
        body->ForceActivate();
}

// The normal's share of a body's velocity taken away, or put back as another's.
void SetNormalSpeed(cPhysObj* body, const tVect3& n, float speed)
{
    body->m_vLinearSpeed = VecSum(Tangential(body->m_vLinearSpeed, n), VecTimes(n, speed));
}

void TurnNormal(tColisionData* record)
{
    record->m_vNormal = VecTimes(record->m_vNormal, -1.0f);
}

// The impulse to the first body and its opposite to the second.
void Exchange(cPhysObj* a, cPhysObj* b, const tVect3& impulse, int32_t friction)
{
    a->ApplyColisionImpulse(impulse, friction, g_vZero, 0);
    b->ApplyColisionImpulse(VecTimes(impulse, -1.0f), friction, g_vZero, 0);
}

// Friction against the pair's sliding, bounded and never more than stops it.
void SlideFriction(cPhysObj* a, cPhysObj* b, const tVect3& sliding, float bound, float invMasses)
{
    if (!(VecLengthSq(&sliding) > 0.0f))
        return;
    const float f = std::min(bound, VecLength(&sliding) / invMasses);
    tVect3 direction = sliding;
    VecNormalize(&direction);
    Exchange(a, b, VecTimes(direction, -f), 1);
}

// Wakes both; whether they move apart along the normal, so that there is nothing to solve.
bool WakeAndPart(cPhysObj* a, cPhysObj* b, const tVect3& n)
{
    Wake(a);
    Wake(b);
    return VecDot(a->m_vLinearSpeed, n) < 0.0f && VecDot(b->m_vLinearSpeed, n) > 0.0f;
}

// The pair's impulse along the normal that stops the closing part of the relative velocity.
tVect3 PairImpulse(const tVect3& relative, const tVect3& n, float invMasses)
{
    return VecTimes(n, -VecDot(relative, n) / invMasses);
}

} // namespace

void cPhysMover::SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysMover::SolveColisions);
    if (!other) {
        SolveColisionWithPlane(record, surfaceSpeed);
        return;
    }
    int32_t q1 = 0, q2 = 0;
    GetOutOfColisionWithBody(record, other, &q1, &q2);
    if ((q1 || q2) && m_fInvMass != 0.0f && other->m_fInvMass != 0.0f) {
        SolveColisionAcording2ColisionPlanes(q1, q2, other, record);
        return;
    }
    cPhysMover* const mover = dynamic_cast<cPhysMover*>(other);
    const eMoverKind self = KindOf(this, true);
    // A foreign body of kind 2 is treated as an object: only a mover has the rules.
    const eMoverKind kind = mover ? KindOf(other, false) : eMoverKind::Object;
    switch (self) {
    case eMoverKind::Player:
        switch (kind) {
        case eMoverKind::Player: SolvePlayerVSPlayer(record, other); break;
        case eMoverKind::Elevator: SolvePlayerVSElevator(record, other); break;
        case eMoverKind::Mover: SolvePlayerVSMover(record, other); break;
        case eMoverKind::Object:
            if (other->m_fInvMass == 0.0f) {
                // The immovable object answers by its own rules.
                TurnNormal(record);
                other->SolveColisions(this, record, g_vZero);
            } else {
                SolvePlayerVSObject(record, other);
            }
            break;
        }
        break;
    case eMoverKind::Elevator:
        switch (kind) {
        case eMoverKind::Player:
            TurnNormal(record);
            mover->SolvePlayerVSElevator(record, this);
            break;
        case eMoverKind::Elevator: break;
        case eMoverKind::Mover:
            TurnNormal(record);
            mover->SolveMoverVsElevator(record, this);
            break;
        case eMoverKind::Object:
            // The elevator is a plane moving with its velocity.
            record->m_vRefPos = other->m_vPosition;
            other->SolveColisions(nullptr, record, m_vLinearSpeed);
            break;
        }
        break;
    case eMoverKind::Mover:
    case eMoverKind::Object:
        switch (kind) {
        case eMoverKind::Player:
            TurnNormal(record);
            mover->SolvePlayerVSMover(record, this);
            break;
        case eMoverKind::Elevator: SolveMoverVsElevator(record, other); break;
        case eMoverKind::Mover: SolveMoverVsMover(record, other); break;
        case eMoverKind::Object: SolveMoverVSObject(record, other); break;
        }
        break;
    }
    unguard;
}

void cPhysMover::SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysMover::SolveColisionWithPlane);
    if (m_dwFlags & PHYS_PLAYER)
        SolvePlayerVSPlane(record, surfaceSpeed);
    else
        SolveMoverVSPlane(record, surfaceSpeed);
    unguard;
}

void cPhysMover::ApplyColisionImpulse(const tVect3& impulse, int32_t friction, const tVect3& arm, int32_t mode)
{
    guard(cPhysMover::ApplyColisionImpulse);
    ApplyImpulse(impulse, friction, arm, true, mode);
    unguard;
}

void cPhysMover::ApplyAbsoluteImpulse(float* impulse, int32_t friction, int32_t mode)
{
    guard(cPhysMover::ApplyAbsoluteImpulse);
    float value = *impulse;
    if (mode == 0)
        value *= 3.0f;
    cPhysObj::ApplyAbsoluteImpulse(&value, friction, 1);
    unguard;
}

void cPhysMover::GetOutOfColisionWithPlane(tColisionData* record, tVect3 surfaceSpeed)
{
    guard(cPhysMover::GetOutOfColisionWithPlane);
    const tVect3 n = record->m_vNormal;
    if (n.y < PHYS_GROUND_NORMAL_Y) {
        m_dwFlags |= PHYS_STEEP;
        cPhysObj::GetOutOfColisionWithPlane(record, surfaceSpeed);
        return;
    }
    AddContact(nullptr, n, surfaceSpeed, record->m_fDepth, record->m_vPoint);
    // Straight up by the vertical share of the penetration: a player does not slide off a slope.
    m_vPosition.y = record->m_vRefPos.y + record->m_fDepth * n.y;
    record->m_fDepth = 0.0f;
    unguard;
}

void cPhysMover::GetOutOfColisionWithBody(tColisionData* record, cPhysObj* other, int32_t* q1, int32_t* q2)
{
    guard(cPhysMover::GetOutOfColisionWithBody);
    const float ny = record->m_vNormal.y;
    if (ny < PHYS_GROUND_NORMAL_Y || ((other->m_dwFlags & PHYS_PLAYER) && ny > -PHYS_GROUND_NORMAL_Y))
        m_dwFlags |= PHYS_STEEP;
    cPhysObj::GetOutOfColisionWithBody(record, other, q1, q2);
    unguard;
}

void cPhysMover::SolvePlayerVSPlane(tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysMover::SolvePlayerVSPlane);
    GetOutOfColisionWithPlane(record, surfaceSpeed);
    const tVect3 n = record->m_vNormal;
    const float dt = m_fTimeStep;
    const tVect3 pending = *ComputeTotalResultantOfInstantaneousForces();
    const tVect3 w = VecSum(VecDiff(m_vLinearSpeed, surfaceSpeed), VecTimes(pending, dt * m_fInvMass));
    const float wn = VecDot(w, n);
    if (wn < 0.0f) {
        if (IsCrushed() && (m_dwFlags & PHYS_TAKES_DAMAGE)) {
            m_fDamage += 100.0f;
            return;
        }
        if (m_pNewState->m_nLevelFromGround < 100)
            TakeNoDamage();
    } else {
        if (n.y > 0.0f)
            m_vLinearSpeed = Tangential(m_vLinearSpeed, n);
        TakeNoDamage();
    }
    const bool ground = IsGroundNormal(n);
    if (ground) {
        m_nLevelFromGround = 0;
        m_nGroundTouch = 1;
    }
    if (m_fInvMass == 0.0f) {
        m_vLinearSpeed = g_vZero;
        return;
    }
    tVect3 impulse = g_vZero;
    // A swimmer rising is not held under by the plane.
    if (!((m_dwFlags & PHYS_IN_WATER) && m_vLinearSpeed.y >= 0.0f))
        impulse = VecTimes(n, -wn * MassOf(this));
    const float coefficient = ground ? 100.0f : 0.0f;
    ApplyColisionImpulse(impulse, 0, g_vZero, 1);
    const tVect3 sliding = Tangential(w, n);
    if (VecLengthSq(&sliding) > 1e-5f && coefficient > 0.01f) {
        tVect3 friction;
        ComputePlayerFriction(sliding, impulse, coefficient, &friction);
        ApplyColisionImpulse(friction, 1, g_vZero, 1);
    }
    unguard;
}

void cPhysMover::ComputePlayerFriction(const tVect3& sliding, const tVect3& impulse, float coefficient,
                                       tVect3* friction)
{
    *friction = VecTimes(sliding, -1.0f / m_fInvMass);
}

void cPhysMover::SolvePlayerVSPlayer(tColisionData* record, cPhysObj* other)
{
    guard(cPhysMover::SolvePlayerVSPlayer);
    const float invMasses = m_fInvMass + other->m_fInvMass;
    if (invMasses == 0.0f)
        return;  // two immovable bodies exchange nothing
    const tVect3 n = record->m_vNormal;
    const tVect3 vA0 = m_vLinearSpeed, vB0 = other->m_vLinearSpeed;
    const tVect3 sliding = Tangential(VecDiff(vA0, vB0), n);
    const float a = VecDot(vA0, n), b = VecDot(vB0, n);
    if (a < 0.0f && b > 0.0f)
        return;
    if (a * b < 0.0f) {
        SetNormalSpeed(this, n, 0.0f);
        SetNormalSpeed(other, n, 0.0f);
    } else if (std::fabs(a) < std::fabs(b)) {
        SetNormalSpeed(other, n, a);
    } else {
        SetNormalSpeed(this, n, b);
    }
    // One on top of the other grips; side by side they slip.
    const float coefficient = std::fabs(n.y) > PHYS_GROUND_NORMAL_Y ? 50.0f : 0.0f;
    const tVect3 change = VecSum(VecTimes(VecDiff(vB0, other->m_vLinearSpeed), MassOf(other)),
                                 VecTimes(VecDiff(vA0, m_vLinearSpeed), MassOf(this)));
    if (VecLengthSq(&change) != 0.0f && coefficient != 0.0f)
        SlideFriction(this, other, sliding, coefficient * VecLength(&change), invMasses);
    unguard;
}

void cPhysMover::SolvePlayerVSMover(tColisionData* record, cPhysObj* mover)
{
    guard(cPhysMover::SolvePlayerVSMover);
    const float invMasses = mover->m_fInvMass + m_fInvMass;
    if (invMasses == 0.0f)
        return;
    const tVect3 n = record->m_vNormal;
    if (WakeAndPart(this, mover, n))
        return;
    // The player leans into the push with four fifths of its speed.
    const tVect3 w = VecDiff(VecTimes(m_vLinearSpeed, 0.8f), mover->m_vLinearSpeed);
    const tVect3 impulse = PairImpulse(w, n, invMasses);
    Exchange(this, mover, impulse, 0);
    unguard;
}

void cPhysMover::SolveMoverVsMover(tColisionData* record, cPhysObj* other)
{
    guard(cPhysMover::SolveMoverVsMover);
    const float invMasses = m_fInvMass + other->m_fInvMass;
    if (invMasses == 0.0f)
        return;  // two immovable bodies exchange nothing
    const tVect3 n = record->m_vNormal;
    if (WakeAndPart(this, other, n))
        return;
    const tVect3 d = VecDiff(m_vLinearSpeed, other->m_vLinearSpeed);
    const tVect3 sliding = Tangential(d, n);
    const tVect3 impulse = PairImpulse(d, n, invMasses);
    Exchange(this, other, impulse, 0);
    if (VecLengthSq(&impulse) > 0.0f)
        SlideFriction(this, other, sliding, 0.7f * VecLength(&impulse), invMasses);
    unguard;
}

void cPhysMover::SolvePlayerVSElevator(tColisionData* record, cPhysObj* elevator)
{
    guard(cPhysMover::SolvePlayerVSElevator);
    TurnNormal(record);
    record->m_vRefPos = m_vPosition;
    SolveColisionWithPlane(record, elevator->m_vLinearSpeed);
    unguard;
}

void cPhysMover::SolveMoverVsElevator(tColisionData* record, cPhysObj* elevator)
{
    guard(cPhysMover::SolveMoverVsElevator);
    SolvePlayerVSElevator(record, elevator);
    unguard;
}

void cPhysMover::SolvePlayerVSObject(tColisionData* record, cPhysObj* object)
{
    guard(cPhysMover::SolvePlayerVSObject);
    TakeNoDamage();
    if (BodiesSeparating(object, record))
        return;
    if (object->m_fInvMass != 0.0f && object->m_fInvMass > 0.5f * m_fInvMass && (object->m_dwFlags & PHYS_KEEP_SPEEDS)) {
        // A light body held by a constraint is simply carried along.
        object->m_vLinearSpeed = m_vLinearSpeed;
        object->m_vAngularSpeed = g_vZero;
        return;
    }
    const tVect3 n = record->m_vNormal;
    const tVect3 rO = VecDiff(record->m_vPoint, object->m_vPosition);
    const tVect3 w = VecDiff(VecTimes(m_vLinearSpeed, 0.8f),
                             PointVelocity(object->m_vLinearSpeed, object->m_vAngularSpeed, rO));
    m_vPosition = VecDiff(m_vPosition, VecTimes(n, 0.2f * m_fTimeStep * VecDot(m_vLinearSpeed, n)));
    const float k = m_fInvMass + object->m_fInvMass + AngularShare(rO, n, object->m_mWorldInvInertia);
    if (k == 0.0f)
        return;
    const tVect3 impulse = PairImpulse(w, n, k);
    Exchange(this, object, impulse, 0);
    unguard;
}

void cPhysMover::SolveMoverVSObject(tColisionData* record, cPhysObj* object)
{
    guard(cPhysMover::SolveMoverVSObject);
    SolvePlayerVSObject(record, object);
    unguard;
}

void cPhysMover::SolveMoverVSPlane(tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysMover::SolveMoverVSPlane);
    GetOutOfColisionWithPlane(record, g_vZero);
    record->m_fDepth = 0.0f;
    if (m_fInvMass == 0.0f)
        return;
    const tVect3 n = record->m_vNormal;
    const bool ground = IsGroundNormal(n);
    if (ground) {
        m_nLevelFromGround = 0;
        m_nGroundTouch = 1;
    }
    const tVect3 w = VecDiff(m_vLinearSpeed, surfaceSpeed);
    const float wn = VecDot(w, n);
    const tVect3 sliding = Tangential(w, n);
    if (wn > 0.0f)
        return;
    const tVect3 impulse = VecTimes(n, -wn * MassOf(this));
    const float slide = VecLength(&sliding);
    // Slow sliding grips harder.
    const float coefficient = slide < 2.0f ? 0.7f * m_fFrictionSpeedFactor : 0.7f;
    ApplyColisionImpulse(impulse, 0, g_vZero, 0);
    if (slide == 0.0f || coefficient == 0.0f || !ground)
        return;
    tVect3 friction = VecTimes(sliding, -coefficient * VecLength(&impulse) / slide);
    const tVect3 stop = VecTimes(sliding, -MassOf(this));
    if (VecLengthSq(&friction) > VecLengthSq(&stop))
        friction = stop;
    ApplyColisionImpulse(friction, 1, g_vZero, 0);
    unguard;
}
