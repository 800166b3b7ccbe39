// The body's answer to a contact: pushed out of a plane or of another body, rolled back
// towards the time of impact, then given collision, friction and penalty impulses.
// - a plane's normal points from the wall towards the body, a pair's from this body
//   towards the other;
// - the normal impulses change the velocities now, friction waits as an instantaneous
//   force for the next step;
// - a body resting on another is solved as resting on a plane, one level higher.

#include "engine/physics/body/PhysObj.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/ContactMath.h"

namespace {

constexpr float FLOOR_NORMAL_Y = PHYS_GROUND_NORMAL_Y;
constexpr float TURN_BACK_TOLERANCE = 0.002f;
constexpr float TURN_BACK_SHORTEST = 0.0002f;
constexpr float SLIDING = 0.001f;

// v turned by the rotation of the rotation vector, as the basis builds it.
tVect3 Turned(const tVect3& v, const tVect3& rotation)
{
    cBasis turn;
    turn.rotate(&rotation);
    return TimesMat33(v, turn.m_mBasis);
}

// -[r]x I^-1 [r]x added to k, the contact point's response to an impulse through the arm.
void AddArmResponse(float* k, const tVect3& r, const float* invInertia)
{
    const float c[9] = { 0, -r.z, r.y, r.z, 0, -r.x, -r.y, r.x, 0 };
    float ci[9], cic[9];
    Mat33Mul(c, ci, invInertia);
    Mat33Mul(ci, cic, c);
    for (int i = 0; i < 9; ++i)
        k[i] -= cic[i];
}

// The lean of an arm across the normal: atan((a_t . |unit a_t|) / -(n . a)); false where
// it is not defined (an arm without a part across the normal, or none along it).
bool LeanAngle(const tVect3& a, const tVect3& n, float* angle)
{
    const float along = VecDot(a, n);
    const tVect3 across = VecDiff(a, VecTimes(n, along));
    tVect3 unit = across;
    if (!VecNormalize(&unit) || along == 0.0f)
        return false;
    const tVect3 magnitude(std::fabs(unit.x), std::fabs(unit.y), std::fabs(unit.z));
    *angle = std::atan(VecDot(across, magnitude) / -along);
    return true;
}

} // namespace

// Time of impact and separation

void cPhysObj::GetOutOfColisionWithPlane(tColisionData* record, tVect3 surfaceSpeed)
{
    guard(cPhysObj::GetOutOfColisionWithPlane);
    const tVect3 n = record->m_vNormal;
    AddContact(nullptr, n, surfaceSpeed, record->m_fDepth, record->m_vPoint);
    // Only the coordinate along the normal changes: it becomes the reference's plus the depth.
    const float target = VecDot(record->m_vRefPos, n) + record->m_fDepth;
    m_vPosition = VecSum(VecDiff(m_vPosition, VecTimes(n, VecDot(m_vPosition, n))), VecTimes(n, target));
    record->m_fDepth = 0.0f;
    unguard;
}

void cPhysObj::GetOutOfColisionWithBody(tColisionData* record, cPhysObj* other, int32_t* q1, int32_t* q2)
{
    guard(cPhysObj::GetOutOfColisionWithBody);
    *q1 = 0;
    *q2 = 0;
    const tVect3 n = record->m_vNormal;
    const tVect3 minusN = VecTimes(n, -1.0f);
    const tVect3 point = record->m_vPoint;
    const float d = record->m_fDepth;
    const bool fixed = m_fInvMass == 0.0f, otherFixed = other->m_fInvMass == 0.0f;
    if (fixed && !otherFixed) {
        other->m_vPosition = VecSum(other->m_vPosition, VecTimes(n, d));
        other->AddContact(this, n, g_vZero, d, point);
        AddContact(other, minusN, g_vZero, 0.0f, point);
        *q1 = 1;
        record->m_fDepth = 0.0f;
        return;
    }
    if (!fixed && otherFixed) {
        m_vPosition = VecDiff(m_vPosition, VecTimes(n, d));
        AddContact(other, minusN, g_vZero, d, point);
        other->AddContact(this, n, g_vZero, 0.0f, point);
        *q2 = 1;
        record->m_fDepth = 0.0f;
        return;
    }
    // The walls behind each body take away the part of its push that would drive it into
    // them; a wall square behind one makes that body a plane for the other.
    tVect3 s1 = g_vZero, s2 = g_vZero;
    for (int32_t k = 0; k < m_nContacts; ++k) {
        const tContactEntry& contact = m_aContacts[k];
        const float c = VecDot(n, contact.m_vNormal);
        if (contact.m_nOtherObjIndex != -1 || !(c > 0.0f))
            continue;
        s1 = VecSum(s1, VecTimes(contact.m_vNormal, c));
        if (c > 0.95f) {
            *q1 = 1;
            other->AddContact(nullptr, n, g_vZero, 0.0f, g_vZero);
        }
    }
    for (int32_t k = 0; k < other->m_nContacts; ++k) {
        const tContactEntry& contact = other->m_aContacts[k];
        const float c = VecDot(n, contact.m_vNormal);
        if (contact.m_nOtherObjIndex != -1 || !(c < 0.0f))
            continue;
        s2 = VecSum(s2, VecTimes(contact.m_vNormal, c));
        if (c < -0.95f) {
            *q2 = 1;
            AddContact(nullptr, minusN, g_vZero, 0.0f, g_vZero);
        }
    }
    tVect3 a = VecDiff(VecSum(minusN, s1), s2);
    tVect3 b = VecDiff(VecSum(n, s1), s2);
    if (std::fabs(VecDot(a, b)) > 0.95f) {
        // Shared by the speeds along the normal: the faster body takes the push, bodies
        // closing on each other share it by their speeds.
        const float u1 = VecDot(m_vLinearSpeed, n), u2 = VecDot(other->m_vLinearSpeed, n);
        float k1, k2;
        if (u1 * u2 < 0.0f) {
            k1 = std::fabs(u1);
            k2 = std::fabs(u2);
        } else if (std::fabs(u2) < std::fabs(u1)) {
            k1 = 1.0f;
            k2 = 0.0f;
        } else if (std::fabs(u2) > std::fabs(u1)) {
            k1 = 0.0f;
            k2 = 1.0f;
        } else {
            k1 = k2 = 1.0f;
        }
        if (fixed && !otherFixed) {
            k1 = 0.0f;
            k2 = 1.0f;
        } else if (otherFixed && !fixed) {
            k1 = 1.0f;
            k2 = 0.0f;
        }
        a = VecTimes(a, 2.0f * k1 / (k1 + k2));
        b = VecTimes(b, 2.0f * k2 / (k1 + k2));
    }
    const float h = d / 2.0f;
    a = VecTimes(a, h);
    b = VecTimes(b, h);
    const float la = VecLength(&a), lb = VecLength(&b);
    AddContact(other, la != 0.0f ? VecTimes(a, 1.0f / la) : a, g_vZero, la, point);
    other->AddContact(this, lb != 0.0f ? VecTimes(b, 1.0f / lb) : b, g_vZero, lb, point);
    m_vPosition = VecSum(m_vPosition, a);
    other->m_vPosition = VecSum(other->m_vPosition, b);
    record->m_fDepth = 0.0f;
    unguard;
}

float cPhysObj::TurnBackToColisionTime(float t, float depth, const tVect3& normal, const tVect3& arm,
                                       const tVect3& point)
{
    guard(cPhysObj::TurnBackToColisionTime);
    // The contact point one whole and one half step back, the arm kept to five decimals.
    tVect3 fullArm = Turned(arm, VecTimes(m_vAngularSpeed, -t));
    Truncate5(&fullArm, 5);
    const tVect3 full = VecDiff(VecSum(point, VecDiff(fullArm, arm)), VecTimes(m_vLinearSpeed, t));
    tVect3 halfArm = Turned(arm, VecTimes(m_vAngularSpeed, -t / 2.0f));
    Truncate5(&halfArm, 5);
    const tVect3 half = VecDiff(VecSum(point, VecDiff(halfArm, arm)), VecTimes(m_vLinearSpeed, t / 2.0f));
    const float eFull = depth - VecDot(VecDiff(full, point), normal);
    const float eHalf = depth - VecDot(VecDiff(half, point), normal);
    const bool fullMeets = std::fabs(eFull) < TURN_BACK_TOLERANCE, halfMeets = std::fabs(eHalf) < TURN_BACK_TOLERANCE;
    if (fullMeets || (!halfMeets && t < TURN_BACK_SHORTEST && std::fabs(eFull) < std::fabs(eHalf))) {
        m_vContactArm = fullArm;
        return t;
    }
    if (halfMeets || t < TURN_BACK_SHORTEST) {
        m_vContactArm = halfArm;
        return t / 2.0f;
    }
    // Half a step back already overshoots: search the later half; otherwise go on in the
    // earlier half from the half-step pose.
    if (eHalf < 0.0f)
        return TurnBackToColisionTime(t / 2.0f, depth, normal, arm, point);
    return t / 2.0f + TurnBackToColisionTime(t / 2.0f, eHalf, normal, halfArm, half);
    unguard;
}

void cPhysObj::RollBack(tColisionData* record)
{
    guard(cPhysObj::RollBack);
    // The record's second trailing word, read as a word: non-zero asks for no roll-back.
    if (VecLengthSq(&m_vAngularSpeed) == 0.0f || record->m_dwFaceFlag != 0)
        return;
    const tVect3 n = record->m_vNormal;
    const tVect3 r = m_vContactArm;
    tVect3 axis = m_vAngularSpeed;
    VecNormalize(&axis);
    float lean1, lean2;
    const tVect3 stepBack = Turned(r, VecTimes(m_vAngularSpeed, -m_fTimeStep));
    // An arm without a part across the normal, a spin that leaves the lean as it is, or a
    // depth past the arm's reach has no roll-back: the body stays as it is.
    if (!LeanAngle(r, n, &lean1) || !LeanAngle(stepBack, n, &lean2) || lean1 == lean2)
        return;
    const float length = VecLength(&r);
    const float s = (lean1 - lean2) / std::fabs(lean2 - lean1);
    const float cosine = std::fabs(std::cos(lean1) * length - record->m_fDepth) / length;
    if (!(cosine <= 1.0f))
        return;
    const float phi = std::acos(cosine);
    const float theta = (lean2 + s * phi) * s <= 0.0f ? (-s * phi - lean1) / 2.0f : (lean2 - lean1) / 2.0f;
    cBasis turn;
    const tVect3 rotation = VecTimes(axis, theta);
    turn.rotate(&rotation);
    Mat33Mul(m_mBasis, m_mBasis, turn.m_mBasis);
    m_vContactArm = TimesMat33(r, turn.m_mBasis);
    unguard;
}

void cPhysObj::Orizontalize(int32_t unused1, int32_t unused2, const tVect3& normal)
{
    guard(cPhysObj::Orizontalize);
    if ((m_dwFlags & PHYS_KEEP_SPEEDS) && !(m_dwFlags & PHYS_ORIZONTALIZE))
        return;
    tVect3 rows[3];
    float dots[3];
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        rows[i] = tVect3(m_mBasis[3 * i], m_mBasis[3 * i + 1], m_mBasis[3 * i + 2]);
        VecNormalize(&rows[i]);
        dots[i] = VecDot(rows[i], normal);
        Truncate4(&dots[i], m_nRoundDigits);
        if (std::fabs(dots[i]) >= std::fabs(dots[k]))
            k = i;  // of equal ones the later row
    }
    const float sigma = dots[k] < 0.0f ? -1.0f : 1.0f;
    const float alpha = std::acos(std::fabs(dots[k]));
    tVect3 axis = VecCross(rows[k], normal);
    const float axisLength = VecLength(&axis);
    if (axisLength != 0.0f)
        m_vContactArm = Turned(m_vContactArm, VecTimes(axis, sigma * alpha / axisLength));
    for (int i = 0; i < 3; ++i) {
        tVect3 row = i == k ? VecTimes(normal, sigma) : VecDiff(rows[i], VecTimes(normal, VecDot(rows[i], normal)));
        VecNormalize(&row);
        m_mBasis[3 * i] = row.x;
        m_mBasis[3 * i + 1] = row.y;
        m_mBasis[3 * i + 2] = row.z;
    }
    Truncate3(m_mBasis, m_nRoundDigits);
    Mat33Orthonormalize(m_mBasis);
    SetInvInertia();
    unguard;
}

// Impulses and friction

void cPhysObj::ComputeColisionImpulse(const tVect3& normal, tVect3* impulse, const tVect3& unused)
{
    guard(cPhysObj::ComputeColisionImpulse);
    const tVect3& r = m_vContactArm;
    const tVect3 vp = VecSum(m_vLinearSpeed, VecCross(m_vAngularSpeed, r));
    const float k = m_fInvMass + AngularShare(r, normal, m_mWorldInvInertia);
    // Half the textbook impulse; an immovable body takes none.
    const float j = k != 0.0f ? -(1.0f + m_fRestitution) * VecDot(vp, normal) / (2.0f * k) : 0.0f;
    *impulse = VecTimes(normal, j);
    unguard;
}

void cPhysObj::ComputeB2BColisionImpulse(const tVect3& normal, const tVect3& point, tVect3* impulse,
                                         cPhysObj* other)
{
    guard(cPhysObj::ComputeB2BColisionImpulse);
    const tVect3 rA = VecDiff(point, m_vPosition), rB = VecDiff(point, other->m_vPosition);
    const float k = m_fInvMass + AngularShare(rA, normal, m_mWorldInvInertia) + other->m_fInvMass +
                    AngularShare(rB, normal, other->m_mWorldInvInertia);
    const tVect3 delta = VecDiff(VecSum(m_vLinearSpeed, VecCross(m_vAngularSpeed, rA)),
                             VecSum(other->m_vLinearSpeed, VecCross(other->m_vAngularSpeed, rB)));
    const float e = g_WorldConstants.m_fBodyRestitCoef;
    const float j = k != 0.0f ? -(1.0f + e) * VecDot(delta, normal) / k : 0.0f;
    *impulse = VecTimes(normal, j);
    unguard;
}

void cPhysObj::ComputeFrictionImpulse(const tVect3& impulse, float dt, tVect3* friction, const tVect3& direction,
                                      const tVect3& sliding, int32_t* stops)
{
    guard(cPhysObj::ComputeFrictionImpulse);
    *stops = 0;
    const tVect3& r = m_vContactArm;
    float mu = m_fFriction;
    if (VecLengthSq(&sliding) < 1.0f)
        mu *= m_fFrictionSpeedFactor;
    const float normalForce = VecLength(&impulse) / dt;
    const tVect3 force = VecTimes(direction, -mu * normalForce);
    const tVect3 torque = VecCross(r, force);
    ComputeTotalResultantOfInstantaneousForces();
    ComputeTotalMomentumOfInstantaneousForces(g_vZero);
    const tVect3 accel = VecSum(VecSum(VecTimes(VecSum(m_vInstForce, force), m_fInvMass), VecCross(TimesMat33(m_vInstTorque, m_mWorldInvInertia), r)),
                             VecCross(TimesMat33(torque, m_mWorldInvInertia), r));
    const float along = VecDot(accel, direction);
    // The friction acts until the sliding stops, at most for the whole step.
    const float stop = along != 0.0f ? -VecDot(sliding, direction) / along : -1.0f;
    if (stop >= 0.0f && stop < dt) {
        *friction = VecTimes(force, stop);
        *stops = 1;
    } else {
        *friction = VecTimes(force, dt);
    }
    unguard;
}

void cPhysObj::RecomputeFrictionImpulse(const tVect3& impulse, float* s, tVect3* direction)
{
    guard(cPhysObj::RecomputeFrictionImpulse);
    const tVect3& r = m_vContactArm;
    const tVect3 x = VecCross(TimesMat33(VecCross(r, impulse), m_mWorldInvInertia), r);
    tVect3 unitJ = impulse;
    VecNormalize(&unitJ);
    tVect3 t = VecDiff(x, VecTimes(unitJ, VecDot(x, unitJ)));
    VecNormalize(&t);
    *direction = t;
    const float k = m_fInvMass + VecDot(t, VecCross(TimesMat33(VecCross(r, t), m_mWorldInvInertia), r));
    *s = k != 0.0f ? VecDot(x, t) / k : 0.0f;
    unguard;
}

void cPhysObj::ApplyPenalty(const tVect3& normal, int32_t convert)
{
    guard(cPhysObj::ApplyPenalty);
    const tVect3 spin = m_vAngularSpeed;
    const tVect3 aboutNormal = VecTimes(normal, VecDot(spin, normal));
    const tVect3 rest = VecDiff(spin, aboutNormal);
    // A slow spin loses more: 0.9 / 1.15 of it stays.
    float a = m_afPenalty[0], b = m_afPenalty[2];
    if (VecLengthSq(&aboutNormal) < 0.5f)
        a /= m_afPenalty[1];
    if (VecLengthSq(&rest) < 0.5f)
        b /= m_afPenalty[3];
    m_vAngularSpeed = VecSum(VecTimes(aboutNormal, a), VecTimes(rest, b));
    if (convert)
        m_vLinearSpeed = VecSum(m_vLinearSpeed, VecCross(VecDiff(spin, m_vAngularSpeed), m_vContactArm));
    unguard;
}

void cPhysObj::ApplyColisionImpulse(const tVect3& impulse, int32_t friction, const tVect3& arm, int32_t record)
{
    guard(cPhysObj::ApplyColisionImpulse);
    ApplyImpulse(impulse, friction, arm, record != 0, 1);
    unguard;
}

void cPhysObj::ApplyImpulse(const tVect3& impulse, int32_t friction, const tVect3& arm, bool record,
                            int32_t damageMode)
{
    if (!friction) {
        m_vLinearSpeed = VecSum(m_vLinearSpeed, VecTimes(impulse, m_fInvMass));
        m_vAngularSpeed = VecSum(m_vAngularSpeed, TimesMat33(VecCross(arm, impulse), m_mWorldInvInertia));
        if (record) {
            m_fLastColImpulse = VecLength(&impulse);
            ApplyAbsoluteImpulse(&m_fLastColImpulse, 0, damageMode);
        }
        return;
    }
    // Friction becomes a force at the arm for the next step.
    AddInstForce2(VecTimes(impulse, 1.0f / m_fTimeStep), arm);
    if (record) {
        m_fLastFrictionImpulse = VecLength(&impulse);
        ApplyAbsoluteImpulse(&m_fLastFrictionImpulse, 1, damageMode);
    }
}

// Collision solving

void cPhysObj::SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysObj::SolveColisions);
    m_dwFlags |= PHYS_COLLIDED;
    if (!other) {
        SolveColisionWithPlane(record, surfaceSpeed);
        return;
    }
    const tVect3 r1 = VecDiff(record->m_vPoint, m_vPosition), r2 = VecDiff(record->m_vPoint, other->m_vPosition);
    int32_t q1 = 0, q2 = 0;
    GetOutOfColisionWithBody(record, other, &q1, &q2);
    const tVect3 n = record->m_vNormal;
    const tVect3 vp1 = VecSum(m_vLinearSpeed, VecCross(m_vAngularSpeed, r1));
    const tVect3 vp2 = VecSum(other->m_vLinearSpeed, VecCross(other->m_vAngularSpeed, r2));
    if (VecDot(vp1, n) < 0.0f && VecDot(vp2, n) > 0.0f)
        return;  // the contact points move apart
    if (q1 || q2) {
        SolveColisionAcording2ColisionPlanes(q1, q2, other, record);
        return;
    }
    if (other->m_nBodyKind == 2) {
        // A mover answers by its own rules.
        record->m_vNormal = VecTimes(n, -1.0f);
        other->SolveColisions(this, record, surfaceSpeed);
        return;
    }
    ApplyPenalty(n, 0);
    other->ApplyPenalty(n, 0);
    VecScale(&m_vLinearSpeed, 0.95f);
    VecScale(&other->m_vLinearSpeed, 0.95f);
    const tVect3 delta = VecDiff(vp1, vp2);
    float k[9] = {};
    const float invMass = m_fInvMass + other->m_fInvMass;
    k[0] = k[4] = k[8] = invMass;
    AddArmResponse(k, r1, m_mWorldInvInertia);
    AddArmResponse(k, r2, other->m_mWorldInvInertia);
    // Two immovable bodies have no response: no impulse between them.
    if (std::fabs(Mat33Determinant(k)) >= 1e-12f) {
        float kInv[9];
        Mat33Inverse(kInv, k);
        // The normal relative motion of the contact points is removed, not reflected.
        const tVect3 impulse = TimesMat33(VecTimes(n, -VecDot(delta, n)), kInv);
        ApplyColisionImpulse(impulse, 0, r1, 0);
        other->ApplyColisionImpulse(VecTimes(impulse, -1.0f), 0, r2, 0);
    }
    // No friction between two bodies; a contact that does not slide damps the spins.
    const tVect3 slide = VecDiff(delta, VecTimes(n, VecDot(delta, n)));
    if (VecLength(&slide) <= SLIDING) {
        ApplyPenalty(n, 1);
        other->ApplyPenalty(n, 1);
    }
    unguard;
}

bool cPhysObj::SolveAsPlaneContact(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed,
                                   bool moverRefPos)
{
    if (!other) {
        SolveColisionWithPlane(record, surfaceSpeed);
        return true;
    }
    if (other->m_nBodyKind != 2)
        return false;
    if (m_fInvMass == 0.0f) {
        // No moving-plane answer without a mass: the immovable body is the plane the mover meets.
        cPhysObj::SolveColisions(other, record, surfaceSpeed);
        return true;
    }
    // The player or mover receives nothing.
    record->m_vNormal = VecTimes(record->m_vNormal, -1.0f);
    if (moverRefPos)
        record->m_vRefPos = m_vPosition;
    SolveColisionWithPlane(record, other->m_vLinearSpeed);
    return true;
}

void cPhysObj::SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysObj::SolveColisionWithPlane);
    // An immovable body neither moves out nor takes an impulse.
    if (m_fInvMass == 0.0f)
        return;
    GetOutOfColisionWithPlane(record, g_vZero);
    const tVect3 n = record->m_vNormal;
    if (n.y > FLOOR_NORMAL_Y) {
        m_nLevelFromGround = 0;
        m_nGroundTouch = 1;
    }
    tVect3 r = VecDiff(record->m_vPoint, m_vPosition);
    Truncate5(&r, 5);
    m_vContactArm = r;
    ApplyPenalty(n, 0);
    VecScale(&m_vLinearSpeed, 0.98f);
    const tVect3 delta = VecDiff(VecSum(m_vLinearSpeed, VecCross(m_vAngularSpeed, r)), surfaceSpeed);
    const float closing = VecDot(delta, n);
    if (!(closing < 0.0f))
        return;  // the contact point does not move into the surface
    float k[9] = {};
    k[0] = k[4] = k[8] = m_fInvMass;
    AddArmResponse(k, r, m_mWorldInvInertia);
    float kInv[9];
    Mat33Inverse(kInv, k);
    const tVect3 impulse = TimesMat33(VecTimes(n, -(1.0f + m_fRestitution) * closing), kInv);
    const tVect3 slide = VecDiff(delta, VecTimes(n, closing));
    ApplyColisionImpulse(impulse, 0, r, 1);
    const float slideLength = VecLength(&slide);
    if (slideLength <= SLIDING || !(m_fFriction > 0.0f)) {
        // Resting: the normal motion goes and the spin is damped into the slide.
        m_vLinearSpeed = VecDiff(m_vLinearSpeed, VecTimes(n, VecDot(m_vLinearSpeed, n)));
        ApplyPenalty(n, 1);
        return;
    }
    tVect3 friction;
    int32_t stops = 0;
    ComputeFrictionImpulse(impulse, m_fTimeStep, &friction, VecTimes(slide, 1.0f / slideLength), slide, &stops);
    ApplyColisionImpulse(friction, 1, r, 1);
    unguard;
}

void cPhysObj::SolveColisionAcording2ColisionPlanes(int32_t q1, int32_t q2, cPhysObj* other, tColisionData* record)
{
    guard(cPhysObj::SolveColisionAcording2ColisionPlanes);
    // The supporting body stands still as a surface; the body on it is one level higher.
    if (q1) {
        record->m_fDepth = 0.0f;
        record->m_vRefPos = other->m_vPosition;
        const int32_t level = other->m_nLevelFromGround;
        other->SolveColisionWithPlane(record, g_vZero);
        other->m_nLevelFromGround = record->m_vNormal.y > FLOOR_NORMAL_Y ? m_nLevelFromGround + 1 : level;
    } else if (q2) {
        record->m_vNormal = VecTimes(record->m_vNormal, -1.0f);
        record->m_fDepth = 0.0f;
        record->m_vRefPos = m_vPosition;
        const int32_t level = m_nLevelFromGround;
        SolveColisionWithPlane(record, g_vZero);
        m_nLevelFromGround = record->m_vNormal.y > FLOOR_NORMAL_Y ? other->m_nLevelFromGround + 1 : level;
    }
    unguard;
}
