/*
 * Checks how a vehicle body answers a contact with a plane. SolveColisionWithPlane separates the
 * body, keeps the contact arm and, if the body is closing in, applies a normal impulse at once; a
 * sliding contact then gets friction as a force of the next step and a damping that depends on the
 * contact kind. A recording subclass replaces the separation and the impulse so that each stage
 * can be seen by itself. Friction is also called directly, with numbers simple enough to work out
 * by hand.
 */
#include "engine/physics/object/PhysObjVehicle.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/physics/WorldConstants.h"

namespace {

class PhysObjVehicleTest : public ::testing::Test
{
protected:
    PhysObjVehicleTest() { PhysWorldInit(); }
};

void ExpectVect(const tVect3& got, const tVect3& want, const char* what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// asForce tells the two uses apart: 0 changes the speeds at once, non-zero is a force for the next
// step.
struct tImpulse
{
    tVect3 impulse;
    int32_t asForce;
};

// A vehicle body whose level separation is recorded and whose impulses act as a
// body's do: at once on both speeds, or as a force of the next step.
class cRecordingVehicle : public cPhysObjVehicle
{
public:
    // Counts only and moves nothing. The body stays at the origin, so the contact arm equals the
    // contact point in these tests.
    void GetOutOfColisionWithPlane(tColisionData*, tVect3) override { ++m_nSeparations; }
    void ApplyColisionImpulse(const tVect3& impulse, int32_t asForce, const tVect3& arm, int32_t) override
    {
        m_Impulses.push_back({ impulse, asForce });
        // A force leaves the speeds alone for now, so what a test reads after the call comes from
        // the normal impulse and the damping.
        if (asForce)
            return;
        // The linear speed changes by the impulse over the mass, the angular speed by the inverse
        // inertia times (arm × impulse).
        tVect3 change, torque, spin;
        VecScaleTo(&change, &impulse, m_fInvMass);
        VectAddTo(&m_vLinearSpeed, &change);
        VecCross(&torque, &arm, &impulse);
        VecMulMat33To(&spin, &torque, m_mWorldInvInertia);
        VectAddTo(&m_vAngularSpeed, &spin);
    }
    void ComputeFrictionImpulse(const tVect3& impulse, float dt, tVect3* friction, const tVect3& direction,
                                const tVect3& sliding, int32_t* stops) override
    {
        ++m_nFrictions;
        // The real computation still runs; the override only counts that the solver asked for
        // friction.
        cPhysObjVehicle::ComputeFrictionImpulse(impulse, dt, friction, direction, sliding, stops);
    }
    int m_nSeparations = 0;
    int m_nFrictions = 0;
    std::vector<tImpulse> m_Impulses;
};

// kind is stored in m_dwEdgeFlag, the field from which the vehicle reads the sort of contact.
tColisionData Contact(const tVect3& point, const tVect3& normal, uint32_t kind)
{
    tColisionData contact = {};
    contact.m_vPoint = point;
    contact.m_vNormal = normal;
    contact.m_fDepth = 0.1f;
    contact.m_dwEdgeFlag = kind;
    return contact;
}

// The restitution acts only as far as the normal lies along the arm's horizontal
// direction: a floor never bounces the body, a wall beside the arm fully.
TEST_F(PhysObjVehicleTest, TheRestitutionFollowsTheArm)
{
    // ratio is the impulse at restitution 1 over the impulse at restitution 0. The floor's arm
    // (0.3, -1, 0.4) has the horizontal direction (0.6, 0, 0.8), which is at right angles to the
    // normal (0, 1, 0), so the factor is 1 + 0. Along the wall's arm the two are parallel and it
    // is 1 + 1 = 2.
    const struct { const char* what; tVect3 point, normal, speed; float ratio; } cases[] = {
        { "a floor", { 0.3f, -1, 0.4f }, { 0, 1, 0 }, { 0, -2, 0 }, 1.0f },
        { "a wall along the arm", { 1, 0, 0 }, { -1, 0, 0 }, { 2, 0, 0 }, 2.0f },
    };
    for (const auto& c : cases) {
        // The two bodies differ only in their restitution, 0 and 1, so their mass and inertia
        // cancel out of the ratio.
        cRecordingVehicle bodies[2];
        for (int i = 0; i < 2; ++i) {
            bodies[i].m_fRestitution = static_cast<float>(i);
            bodies[i].m_vLinearSpeed = c.speed;
            bodies[i].m_nLevelFromGround = 1000;
            tColisionData contact = Contact(c.point, c.normal, 2);
            bodies[i].SolveColisionWithPlane(&contact, g_vZero);
            EXPECT_EQ(bodies[i].m_nSeparations, 1) << c.what;
            ExpectVect(bodies[i].m_vContactArm, c.point, "the arm is kept");
            // The first impulse is read below, so the test must end here if there is none.
            ASSERT_FALSE(bodies[i].m_Impulses.empty()) << c.what;
        }
        const tVect3 elastic = bodies[1].m_Impulses[0].impulse, plain = bodies[0].m_Impulses[0].impulse;
        ExpectVect(elastic, tVect3(plain.x * c.ratio, plain.y * c.ratio, plain.z * c.ratio), c.what);
    }
    cRecordingVehicle floor;
    floor.m_fRestitution = 1.0f;
    floor.m_vLinearSpeed = tVect3(0, -2, 0);
    // An arm straight down has no horizontal part, so there is no direction to normalise. It must
    // still count as no bounce.
    tColisionData contact = Contact(tVect3(0, -1, 0), tVect3(0, 1, 0), 0);
    floor.SolveColisionWithPlane(&contact, g_vZero);
    EXPECT_EQ(floor.m_nLevelFromGround, 0) << "a floor grounds it";
    EXPECT_EQ(floor.m_nGroundTouch, 1);
    EXPECT_NEAR(floor.m_vLinearSpeed.y, 0.0f, 1e-6f) << "stopped, not bounced, at e = 1";
}

TEST_F(PhysObjVehicleTest, ALeavingContactOnlySeparates)
{
    // Both no speed along the normal and a speed away from the plane count as leaving. Neither may
    // produce an impulse.
    for (float vy : { 0.0f, 1.0f }) {
        cRecordingVehicle body;
        body.m_vLinearSpeed = tVect3(1, vy, 0);
        tColisionData contact = Contact(tVect3(0, -1, 0), tVect3(0, 1, 0), 0);
        body.SolveColisionWithPlane(&contact, g_vZero);
        EXPECT_EQ(body.m_nSeparations, 1);
        EXPECT_TRUE(body.m_Impulses.empty()) << vy;
        ExpectVect(body.m_vLinearSpeed, tVect3(1, vy, 0), "unchanged");
        ExpectVect(body.m_vContactArm, tVect3(0, -1, 0), "the arm is kept");
    }
    cRecordingVehicle wall;
    // The body falls along the wall, so its speed along the normal is 0 and only the level is of
    // interest.
    wall.m_vLinearSpeed = tVect3(0, -1, 0);
    tColisionData side = Contact(tVect3(1, 0, 0), tVect3(-1, 0, 0), 0);
    wall.SolveColisionWithPlane(&side, g_vZero);
    EXPECT_EQ(wall.m_nLevelFromGround, 1000) << "a wall-like plane grounds nothing";
}

// Sliding on a floor: friction as a force of the next step, then the damping of the kind.
TEST_F(PhysObjVehicleTest, TheContactKindChoosesTheDamping)
{
    // A quarter turn about x, which lays the body on its side.
    const float quarter[9] = { 1, 0, 0, 0, 0, 1, 0, -1, 0 }; // up axis lies along z
    // v and w are the factors left on the linear and angular speeds. Contact kind 1 damps both,
    // kind 2 neither. Kind 0 damps only when the body lies on its side, and then only the linear
    // speed.
    const struct { const char* what; uint32_t kind; const float* reference; float v, w; } cases[] = {
        { "the level, upright", 0, g_mIdentity33, 1.0f, 1.0f },
        { "under the body, a wheel missing", 1, g_mIdentity33, 0.7f, 0.8f },
        { "a suspension's bottom", 2, g_mIdentity33, 1.0f, 1.0f },
        { "the level, lying on its side", 0, quarter, 0.987f, 1.0f },
    };
    // Each run has the same speeds and contact. The arm's 0.5 along z puts the normal impulse off
    // centre, so there is also spin for the damping to act on.
    auto slide = [](uint32_t kind, const float* reference, cRecordingVehicle* body) {
        Mat33Copy(body->m_mBasis2, reference);
        body->m_vLinearSpeed = tVect3(2, -1, 0);
        body->m_vAngularSpeed = tVect3(0, 0, 0.5f);
        tColisionData contact = Contact(tVect3(0, -1, 0.5f), tVect3(0, 1, 0), kind);
        body->SolveColisionWithPlane(&contact, g_vZero);
    };
    cRecordingVehicle plain;
    // The undamped kind 2 is the baseline. Comparing against it leaves just the damping factor,
    // whatever the impulses were.
    slide(2, g_mIdentity33, &plain);
    ASSERT_EQ(plain.m_nFrictions, 1);
    // The first entry is the normal impulse, the second the friction.
    ASSERT_EQ(plain.m_Impulses.size(), 2u);
    EXPECT_EQ(plain.m_Impulses[1].asForce, 1) << "friction acts over the next step";
    for (const auto& c : cases) {
        cRecordingVehicle body;
        slide(c.kind, c.reference, &body);
        const tVect3 v = plain.m_vLinearSpeed, w = plain.m_vAngularSpeed;
        ExpectVect(body.m_vLinearSpeed, tVect3(v.x * c.v, v.y * c.v, v.z * c.v), c.what);
        ExpectVect(body.m_vAngularSpeed, tVect3(w.x * c.w, w.y * c.w, w.z * c.w), c.what);
    }

    // Barely sliding: no friction, no damping, the normal part of v goes.
    cRecordingVehicle slow;
    slow.m_vLinearSpeed = tVect3(0.0005f, -1, 0);
    // Kind 1 is chosen on purpose: had its damping run, x would be 0.0005 * 0.7 = 0.00035, well
    // outside the tolerance.
    tColisionData contact = Contact(tVect3(0, -1, 0), tVect3(0, 1, 0), 1);
    slow.SolveColisionWithPlane(&contact, g_vZero);
    EXPECT_EQ(slow.m_nFrictions, 0);
    ExpectVect(slow.m_vLinearSpeed, tVect3(0.0005f, 0, 0), "no damping of kind 1");
}

TEST_F(PhysObjVehicleTest, FrictionStopsTheSlidingWithinTheStep)
{
    // No inertia and no other force: the contact point accelerates by F / m.
    const struct { float sliding, share; int stops; } cases[] = {
        { 1.0f, 0.005f, 1 }, // k = 0.005
        { 6.0f, 0.02f, 0 },  // k = 0.03, beyond the step
    };
    // At mass 1 the friction force is 0.5 * 8 / 0.02 = 200, which slows the contact point by 200
    // per second. A sliding speed of 1 is gone after 1 / 200 = 0.005 s, inside the step, so the
    // force acts for that share and stops is 1. A speed of 6 would take 0.03 s, so the whole step
    // of 0.02 s is used and stops is 0.
    for (const auto& c : cases) {
        cPhysObjVehicle body;
        Mat33Copy(body.m_mWorldInvInertia, g_mZero33);
        body.m_fInvMass = 1.0f;
        body.m_fFriction = 0.5f;
        // The arm lies along the impulse (8, 0, 0), so the full 8 counts as the normal load.
        body.m_vContactArm = tVect3(1, 0, 0);
        tVect3 friction;
        // Starts at neither answer, so both 0 and 1 have to be written by the call.
        int32_t stops = -1;
        const tVect3 dir(0, 0, 1);
        body.ComputeFrictionImpulse(tVect3(8, 0, 0), 0.02f, &friction, dir, tVect3(0, 0, c.sliding), &stops);
        const tVect3 force(0, 0, -0.5f * 8 / 0.02f); // -μ N dir
        ExpectVect(friction, tVect3(0, 0, force.z * c.share), "k F or dt F", 1e-3f);
        EXPECT_EQ(stops, c.stops) << c.sliding;
    }

    // Slow sliding takes the static multiplier; an impulse across the arm's direction none.
    cPhysObjVehicle body;
    Mat33Copy(body.m_mWorldInvInertia, g_mZero33);
    body.m_fFriction = 0.5f;
    // Now the arm is at right angles to the impulse. The normal load is 0 and with it the
    // friction.
    body.m_vContactArm = tVect3(0, 0, 1);
    tVect3 friction;
    int32_t stops = 0;
    body.ComputeFrictionImpulse(tVect3(8, 0, 0), 0.02f, &friction, tVect3(0, 0, 1), tVect3(0, 0, 0.5f), &stops);
    ExpectVect(friction, g_vZero, "the impulse lies across the arm's direction");
}

// An immovable body makes K singular: it takes no impulse and keeps finite speeds.
TEST_F(PhysObjVehicleTest, AnImmovableBodyTakesNoImpulse)
{
    cRecordingVehicle body;
    body.m_fInvMass = 0.0f;
    // With no inverse mass and no inverse inertia an impulse changes nothing at the contact, so
    // the matrix that relates the two is zero and has no inverse.
    Mat33Copy(body.m_mWorldInvInertia, g_mZero33);
    body.m_vLinearSpeed = tVect3(1, -2, 0);
    // An off-centre contact of kind 1, which would normally both spin and damp the body. The
    // unchanged speed below shows that the damping is left out too.
    tColisionData contact = Contact(tVect3(0.5f, -1, 0), tVect3(0, 1, 0), 1);
    body.SolveColisionWithPlane(&contact, g_vZero);
    EXPECT_TRUE(body.m_Impulses.empty());
    EXPECT_EQ(body.m_nFrictions, 0);
    EXPECT_TRUE(std::isfinite(body.m_vLinearSpeed.x) && std::isfinite(body.m_vLinearSpeed.y));
    ExpectVect(body.m_vLinearSpeed, tVect3(1, -2, 0), "untouched");
}

} // namespace
