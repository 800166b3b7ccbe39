/*
 * Resolves a vehicle box's contact with a plane by impulses. SolveColisionWithPlane pushes the
 * body out, finds the speed of the contact point, solves a 3x3 system for the impulse that changes
 * it as wanted, then asks ComputeFrictionImpulse for the friction and applies that too. The two
 * share m_vContactArm, which has to be stored before the friction is computed. Damping by contact
 * kind comes last and is reached only when there was sliding and friction.
 */
#include "engine/physics/object/PhysObjVehicle.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"

namespace {

// Below it K cannot be inverted: an immovable body takes no impulse from the level.
constexpr double SINGULAR_DETERMINANT = 1e-12;
constexpr float FLOOR_NORMAL_Y = 0.70710677f;
constexpr float SLIDING_SPEED = 0.001f;

// Compared with the record's m_dwEdgeFlag; a value not listed here, such as 2, falls to the
// default case and gets no damping.
enum eContactKind : uint32_t
{
    CONTACT_LEVEL = 0,
    CONTACT_NO_WHEEL = 1,
};

// 3x3 matrices here are row-major and act on column vectors; W is symmetric, so this
// agrees with the row-vector convention of the rest.
void MulMatVec(tVect3* out, const float* m, const tVect3& v)
{
    VecSet(out, m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
           m[6] * v.x + m[7] * v.y + m[8] * v.z);
}

void MulMat(float* out, const float* a, const float* b)
{
    // The product is built in a local array because callers pass the same matrix as input and
    // output, as in MulMat(k, k, cross).
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    for (int i = 0; i < 9; ++i)
        out[i] = r[i];
}

// The horizontal direction of the arm, or zero for a vertical arm.
tVect3 HorizontalOf(const tVect3& arm)
{
    tVect3 t(arm.x, 0.0f, arm.z);
    VecNormalize(&t);
    return t;
}

} // namespace

void cPhysObjVehicle::SolveColisionWithPlane(tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysObjVehicle::SolveColisionWithPlane);
    const float e = m_fRestitution;
    GetOutOfColisionWithPlane(record, g_vZero);
    const tVect3 n = record->m_vNormal;
    // The normal is steeper than 45 degrees here, so the plane counts as ground. This is noted
    // before the test of vn, so a body already moving away is still on the ground.
    if (n.y > FLOOR_NORMAL_Y) {
        m_nLevelFromGround = 0;
        m_nGroundTouch = 1;
    }
    tVect3 r;
    VecSub(&r, &record->m_vPoint, &m_vPosition);
    Truncate5(&r, 5);
    m_vContactArm = r;
    ApplyPenalty(n, 0);

    tVect3 rel, spin;
    VecCross(&spin, &m_vAngularSpeed, &r);
    VecAdd(&rel, &m_vLinearSpeed, &spin);
    VecSub(&rel, &surfaceSpeed);
    const float vn = VecDot(&rel, &n);
    // The contact point is already leaving the plane or moving along it, so no impulse is due.
    if (vn >= 0.0f)
        return;
    const tVect3 t = HorizontalOf(r);

    // K = m⁻¹ I − [r]× W [r]×: the velocity change of the contact point per unit impulse.
    const float cross[9] = { 0.0f, -r.z, r.y, r.z, 0.0f, -r.x, -r.y, r.x, 0.0f };
    float k[9];
    MulMat(k, cross, m_mWorldInvInertia);
    MulMat(k, k, cross);
    for (int i = 0; i < 9; ++i)
        k[i] = -k[i];
    k[0] += m_fInvMass;
    k[4] += m_fInvMass;
    k[8] += m_fInvMass;

    tVect3 dv;
    // With vn = -4 and e = 0.5, a level floor has no part along the horizontal t and the change is
    // 4, which just stops the approach. A wall facing straight along t gives 4 * 1.5 = 6, a
    // bounce.
    VecScaleTo(&dv, &n, -vn * (1.0f + e * FAbs(VecDot(&t, &n))));
    const float det = k[0] * (k[4] * k[8] - k[5] * k[7]) - k[1] * (k[3] * k[8] - k[5] * k[6]) +
                      k[2] * (k[3] * k[7] - k[4] * k[6]);
    // Written as a negated comparison so that a NaN determinant is turned away as well.
    if (!(std::fabs(static_cast<double>(det)) >= SINGULAR_DETERMINANT))
        return;
    const float adj[9] = {
        k[4] * k[8] - k[5] * k[7], k[2] * k[7] - k[1] * k[8], k[1] * k[5] - k[2] * k[4],
        k[5] * k[6] - k[3] * k[8], k[0] * k[8] - k[2] * k[6], k[2] * k[3] - k[0] * k[5],
        k[3] * k[7] - k[4] * k[6], k[1] * k[6] - k[0] * k[7], k[0] * k[4] - k[1] * k[3],
    };
    tVect3 j;
    MulMatVec(&j, adj, dv);
    VecScale(&j, 1.0f / det);

    tVect3 along, vt;
    VecScaleTo(&along, &n, vn);
    VecSub(&vt, &rel, &along);
    const float s = VecLength(&vt);
    ApplyColisionImpulse(j, 0, r, 1);
    // Without sliding or friction, what is left of the linear speed along the normal is removed,
    // and the return skips the damping below.
    if (s <= SLIDING_SPEED || m_fFriction <= 0.0f) {
        tVect3 normalPart;
        VecScaleTo(&normalPart, &n, VecDot(&m_vLinearSpeed, &n));
        VecSub(&m_vLinearSpeed, &normalPart);
        ApplyPenalty(n, 1);
        return;
    }
    tVect3 dir;
    VecScaleTo(&dir, &vt, 1.0f / s);
    tVect3 friction;
    int32_t stops = 0;
    ComputeFrictionImpulse(j, m_fTimeStep, &friction, dir, vt, &stops);
    ApplyColisionImpulse(friction, 1, r, 1);

    switch (record->m_dwEdgeFlag) {
    case CONTACT_NO_WHEEL:
        VecScale(&m_vLinearSpeed, 0.7f);
        VecScale(&m_vAngularSpeed, 0.8f);
        break;
    case CONTACT_LEVEL: {
        // Lying on its side: the normal more than about 78 degrees off the body's up axis.
        const tVect3 up(m_mBasis2[3], m_mBasis2[4], m_mBasis2[5]);
        if (VecDot(&n, &up) < 0.2f)
            VecScale(&m_vLinearSpeed, 0.987f);
        break;
    }
    default:
        break;
    }
    unguard;
}

void cPhysObjVehicle::ComputeFrictionImpulse(const tVect3& impulse, float dt, tVect3* friction,
                                             const tVect3& direction, const tVect3& sliding, int32_t* stops)
{
    guard(cPhysObjVehicle::ComputeFrictionImpulse);
    *stops = 0;
    float mu = m_fFriction;
    if (VecDot(&sliding, &sliding) < 1.0f)
        mu *= m_fFrictionSpeedFactor;
    const tVect3& r = m_vContactArm;
    const tVect3 t = HorizontalOf(r);
    tVect3 unit = impulse;
    VecNormalize(&unit);
    mu *= FAbs(VecDot(&unit, &t));
    // An impulse spread over the step is a force: length 2 over 0.02 gives 100, and with mu 0.5
    // friction pulls with 50 against the sliding.
    const float normal = VecLength(&impulse) / dt;
    tVect3 force;
    VecScaleTo(&force, &direction, -mu * normal);
    tVect3 torque;
    VecCross(&torque, &r, &force);

    ComputeTotalResultantOfInstantaneousForces();
    ComputeTotalMomentumOfInstantaneousForces(g_vZero);
    // The acceleration of the contact point under these forces.
    tVect3 u;
    VecAdd(&u, &m_vInstForce, &force);
    VecScale(&u, m_fInvMass);
    tVect3 w, term;
    MulMatVec(&w, m_mWorldInvInertia, m_vPermTorque);
    VecCross(&term, &w, &r);
    VectAddTo(&u, &term);
    MulMatVec(&w, m_mWorldInvInertia, torque);
    VecCross(&term, &w, &r);
    VectAddTo(&u, &term);

    // The time at which the sliding would reach zero under the acceleration u. Sliding at 1 with u
    // of -100 along it stops after 0.01, so in a step of 0.02 friction acts for 0.01 only. A
    // negative, infinite or NaN k fails the test and friction acts for the whole step.
    const float k = -VecDot(&sliding, &direction) / VecDot(&u, &direction);
    if (k >= 0.0f && k < dt) {
        VecScaleTo(friction, &force, k);
        *stops = 1;
    } else {
        VecScaleTo(friction, &force, dt);
    }
    unguard;
}
