// A body's answer to a contact: separation, time of impact, impulses and solving.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/math/Matrix.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "support/ColisionRecords.h"

namespace {

// A body of mass 1 in slot `slot`, its world inverse inertia the identity when asked.
struct tBody
{
    explicit tBody(int32_t slot, const tVect3& position = g_vZero, const tVect3& speed = g_vZero, bool inertia = false)
        : m_Body(1.0f, position, speed)
    {
        m_Body.m_nObjIndex = slot;
        m_Body.m_nManIndex = 0;
        if (inertia)
            Mat33Copy(m_Body.m_mWorldInvInertia, g_mIdentity33);
    }
    cPhysObj m_Body;
};

using test::ColisionRecord;
using test::ExpectNear;

} // namespace

// The expected height 2.1 is the 2 of the record's last vector plus the depth 0.1, not the body's
// own 1.95 plus 0.1. Along x and z that vector holds 0, yet the body keeps its 1 and 3, so only
// the part along the normal is corrected.
TEST(PhysObjSolve, PushedOutOfAPlane)
{
    tBody body(0, tVect3(1, 1.95f, 3));
    tColisionData record = ColisionRecord(tVect3(1, 1.45f, 3), g_vAxisY, 0.1f, tVect3(0, 2, 0));
    body.m_Body.GetOutOfColisionWithPlane(&record, tVect3(0.5f, 0, 0));
    ExpectNear(body.m_Body.m_vPosition, tVect3(1, 2.1f, 3), "along the normal only");
    // A zero depth marks the overlap as resolved, so solving the same record further does not push
    // the body again; the contact still holds the 0.1 found before.
    EXPECT_EQ(record.m_fDepth, 0.0f);
    ASSERT_EQ(body.m_Body.m_nContacts, 1);
    EXPECT_EQ(body.m_Body.m_aContacts[0].m_nOtherObjIndex, -1);
    EXPECT_FLOAT_EQ(body.m_Body.m_aContacts[0].m_fDepth, 0.1f);
    EXPECT_FLOAT_EQ(body.m_Body.m_aContacts[0].m_vSurfaceSpeed.x, 0.5f);
}

// Each body takes a part of the push that matches its share of the closing speed: for 1 and -3
// that is 0.2 * 1/4 = 0.05 and 0.2 * 3/4 = 0.15. Two still bodies take half each, and at speeds 2
// and 1 the second one is moving off, so the first takes all. An immovable body, mass 0, leaves
// the whole push to a movable partner.
TEST(PhysObjSolve, TwoBodiesShareThePushByTheirSpeeds)
{
    const tVect3 n = g_vAxisX;
    const float depth = 0.2f;
    const struct
    {
        const char* what;
        float speed1, speed2, mass1, mass2;
        // Signed along n, which points from this body to the other: this one moves by zero or
        // less, the other by zero or more, and in each row the two distances add up to the depth
        // 0.2.
        float move1, move2;  // along n
        // Expected 1 for a body that was held in place; with two zero masses both stay 0, because
        // then neither is held.
        int32_t q1, q2;
    } cases[] = {
        { "resting, the other closing", 0, -1, 1, 1, 0, 0.2f, 0, 0 },
        { "closing 1 and -3", 1, -3, 1, 1, -0.05f, 0.15f, 0, 0 },
        { "both still", 0, 0, 1, 1, -0.1f, 0.1f, 0, 0 },
        { "the faster takes it", 2, 1, 1, 1, -0.2f, 0, 0, 0 },
        { "this one immovable", 0, 0, 0, 1, 0, 0.2f, 1, 0 },
        { "the other immovable", 0, 0, 1, 0, -0.2f, 0, 0, 1 },
        { "both immovable: shared as movable", 0, 0, 0, 0, -0.1f, 0.1f, 0, 0 },
    };
    for (const auto& c : cases) {
        tBody a(0, g_vZero, tVect3(c.speed1, 0, 0)), b(1, tVect3(1, 0, 0), tVect3(c.speed2, 0, 0));
        a.m_Body.SetMass(c.mass1);
        b.m_Body.SetMass(c.mass2);
        tColisionData record = ColisionRecord(tVect3(0.5f, 0, 0), n, depth);
        int32_t q1 = 7, q2 = 7;
        a.m_Body.GetOutOfColisionWithBody(&record, &b.m_Body, &q1, &q2);
        EXPECT_NEAR(a.m_Body.m_vPosition.x, c.move1, 1e-6f) << c.what;
        EXPECT_NEAR(b.m_Body.m_vPosition.x - 1.0f, c.move2, 1e-6f) << c.what;
        EXPECT_EQ(q1, c.q1) << c.what;
        EXPECT_EQ(q2, c.q2) << c.what;
        EXPECT_EQ(record.m_fDepth, 0.0f) << c.what;
        EXPECT_TRUE(a.m_Body.IsInContact(&b.m_Body, 0)) << c.what;
        EXPECT_TRUE(b.m_Body.IsInContact(&a.m_Body, 0)) << c.what;
    }

    // A body resting on a floor is a plane for the one landing on it.
    tBody low(0), high(1, tVect3(0, 1, 0), tVect3(0, -1, 0));
    // This plane contact is what makes the lower body act as immovable although its mass is 1;
    // without it the pair would share the push by speed.
    low.m_Body.AddContact(nullptr, g_vAxisY, g_vZero, 0, g_vZero);
    tColisionData record = ColisionRecord(tVect3(0, 0.5f, 0), g_vAxisY, 0.1f);
    int32_t q1 = 0, q2 = 0;
    low.m_Body.GetOutOfColisionWithBody(&record, &high.m_Body, &q1, &q2);
    EXPECT_EQ(q1, 1);
    EXPECT_EQ(q2, 0);
    ExpectNear(low.m_Body.m_vPosition, g_vZero, "the floor holds the lower body");
    ExpectNear(high.m_Body.m_vPosition, tVect3(0, 1.1f, 0), "the upper body takes the push");
    bool plane = false;
    for (int32_t k = 0; k < high.m_Body.m_nContacts; ++k)
        plane |= high.m_Body.m_aContacts[k].m_nOtherObjIndex == -1 && high.m_Body.m_aContacts[k].m_vNormal.y == 1.0f;
    EXPECT_TRUE(plane) << "the upper body gets a plane contact along the normal";
}

// The result is how far back in time to go, between 0 and the step, until the depth along the
// normal is undone: a depth of 0.01 at speed 1 takes 0.01 s. The search narrows the step by
// halves, so the answer is only near, here within 0.0005 of a step of 0.02.
TEST(PhysObjSolve, TurnsBackToTheTimeOfImpact)
{
    const struct { const char* what; tVect3 speed; float t, depth, want; } cases[] = {
        { "half a step removes the depth", tVect3(0, -1, 0), 0.02f, 0.01f, 0.01f },
        { "the whole step", tVect3(0, -1, 0), 0.02f, 0.02f, 0.02f },
        { "a quarter", tVect3(0, -1, 0), 0.02f, 0.005f, 0.005f },
        { "three quarters", tVect3(0, -1, 0), 0.02f, 0.015f, 0.015f },
        // Never moving along the normal: each half goes on into the earlier one, the whole step.
        { "sliding", tVect3(1, 0, 0), 0.02f, 0.01f, 0.02f },
    };
    for (const auto& c : cases) {
        tBody body(0, g_vZero, c.speed);
        const float back = body.m_Body.TurnBackToColisionTime(c.t, c.depth, g_vAxisY, tVect3(0, -0.5f, 0),
                                                              tVect3(0, -0.5f, 0));
        EXPECT_NEAR(back, c.want, 0.0005f) << c.what;
        EXPECT_GE(back, 0.0f) << c.what;
        EXPECT_LE(back, c.t) << c.what;
        ExpectNear(body.m_Body.m_vContactArm, tVect3(0, -0.5f, 0), c.what);
    }
    // A spin turns the arm back with the pose.
    tBody spinning(0, g_vZero, tVect3(0, -1, 0));
    spinning.m_Body.m_vAngularSpeed = tVect3(0, 0, 1);
    spinning.m_Body.TurnBackToColisionTime(0.02f, 0.01f, g_vAxisY, tVect3(0.5f, 0, 0), tVect3(0.5f, 0, 0));
    EXPECT_LT(spinning.m_Body.m_vContactArm.y, 0.0f) << "turned about z by a negative angle";
}

// A collision impulse acts on the speeds at once: 10 / 2 kg = 5, and the arm (1, 0, 0) crossed
// with (0, 10, 0) gives a spin of 10 about z. A friction impulse leaves the speeds alone and is
// queued as a force, 10 / 0.02 s = 500, which yields the 10 again when it acts over one step.
TEST(PhysObjSolve, ImpulsesChangeTheSpeedsOrWaitAsForces)
{
    const struct { const char* what; int32_t friction; tVect3 dv, dw, force; } cases[] = {
        { "collision", 0, tVect3(0, 5, 0), tVect3(0, 0, 10), g_vZero },
        { "friction", 1, g_vZero, g_vZero, tVect3(0, 500, 0) },
    };
    for (const auto& c : cases) {
        tBody body(0, g_vZero, g_vZero, true);
        body.m_Body.SetMass(2.0f);
        Mat33Copy(body.m_Body.m_mWorldInvInertia, g_mIdentity33);
        body.m_Body.ApplyColisionImpulse(tVect3(0, 10, 0), c.friction, tVect3(1, 0, 0), 1);
        ExpectNear(body.m_Body.m_vLinearSpeed, c.dv, c.what);
        ExpectNear(body.m_Body.m_vAngularSpeed, c.dw, c.what);
        if (c.friction) {
            ASSERT_EQ(body.m_Body.m_nInstForces, 1) << c.what;
            ExpectNear(body.m_Body.m_aInstForces[0].m_vForce, c.force, c.what, 1e-3f);
            ExpectNear(body.m_Body.m_aInstForces[0].m_vPoint, tVect3(1, 0, 0), c.what);
            EXPECT_FLOAT_EQ(body.m_Body.m_fLastFrictionImpulse, 10.0f);
        } else {
            EXPECT_EQ(body.m_Body.m_nInstForces, 0) << c.what;
            EXPECT_FLOAT_EQ(body.m_Body.m_fLastColImpulse, 10.0f);
        }
    }

    // Spins of length 1.41 and 1 keep nine tenths; the slower one, length 0.71, is also divided by
    // 1.15 and ends at 0.391 per axis. With convert set, the lost 0.1 about z crossed with the arm
    // (0, -1, 0) becomes a linear speed of 0.1 along x.
    const struct { const char* what; tVect3 spin; int32_t convert; tVect3 wantSpin, wantSpeed; } penalties[] = {
        { "fast", tVect3(1, 1, 0), 0, tVect3(0.9f, 0.9f, 0), g_vZero },
        { "slow", tVect3(0.5f, 0.5f, 0), 0, tVect3(0.5f * 0.9f / 1.15f, 0.5f * 0.9f / 1.15f, 0), g_vZero },
        { "into the slide", tVect3(0, 0, 1), 1, tVect3(0, 0, 0.9f), tVect3(0.1f, 0, 0) },
    };
    for (const auto& c : penalties) {
        tBody body(0);
        body.m_Body.m_vAngularSpeed = c.spin;
        body.m_Body.m_vContactArm = tVect3(0, -1, 0);
        body.m_Body.ApplyPenalty(g_vAxisY, c.convert);
        ExpectNear(body.m_Body.m_vAngularSpeed, c.wantSpin, c.what);
        ExpectNear(body.m_Body.m_vLinearSpeed, c.wantSpeed, c.what);
    }

    tBody falling(0, g_vZero, tVect3(0, -2, 0), true);
    falling.m_Body.m_vContactArm = tVect3(0, -1, 0);
    tVect3 impulse;
    falling.m_Body.ComputeColisionImpulse(g_vAxisY, &impulse, g_vZero);
    ExpectNear(impulse, tVect3(0, 1, 0), "half the textbook impulse");

    // The world constants are shared by the tests of the process, so the changed restitution is
    // put back right after the call, before the next check.
    const float restitution = g_WorldConstants.m_fBodyRestitCoef;
    g_WorldConstants.m_fBodyRestitCoef = 0.0f;
    tBody a(0, g_vZero, tVect3(1, 0, 0)), b(1, tVect3(2, 0, 0), tVect3(-1, 0, 0));
    a.m_Body.ComputeB2BColisionImpulse(g_vAxisX, tVect3(1, 0, 0), &impulse, &b.m_Body);
    g_WorldConstants.m_fBodyRestitCoef = restitution;
    ExpectNear(impulse, tVect3(-1, 0, 0), "head-on");
}

// The normal impulse of 1 over 0.02 s is a normal force of 50 N. For the fast slide 0.7 * 50 = 35
// N act for the whole step, an impulse of 0.7, too little to stop 1 kg at 1.5. For the slow one
// the full step would reverse the slide, so the impulse is cut to the 0.5 that stops it and stops
// becomes 1.
TEST(PhysObjSolve, FrictionActsUntilTheSlidingStopsAndNeverLonger)
{
    const struct { const char* what; float slide; bool inertia; float want; int32_t stops; } cases[] = {
        // Slow sliding multiplies the coefficient by 7: 0.7 * 7 * 50 N stops 0.5 m/s in 0.00286 s.
        { "slow", 0.5f, false, -24.5f * 0.5f / 24.5f, 1 },
        // 0.7 * 50 N over the whole step: 1.5 m/s does not stop within it.
        { "fast", 1.5f, false, -35.0f * 0.02f, 0 },
        // No acceleration along the slide (a zero inverse mass): bounded by the step.
        { "no stopping time", 1.5f, false, -35.0f * 0.02f, 0 },
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        tBody body(0, g_vZero, g_vZero, c.inertia);
        // Rows are picked by index, 0 for the slow slide and 2 for the zero inverse mass, so they
        // must keep their order. With no acceleration a stopping time would be a division by zero;
        // the finite check covers the fallback to the full step.
        if (i == 2)
            body.m_Body.m_fInvMass = 0.0f;
        body.m_Body.m_vContactArm = g_vZero;
        tVect3 friction;
        int32_t stops = 7;
        body.m_Body.ComputeFrictionImpulse(tVect3(0, 1, 0), 0.02f, &friction, g_vAxisX, tVect3(c.slide, 0, 0), &stops);
        EXPECT_EQ(stops, c.stops) << c.what;
        EXPECT_TRUE(std::isfinite(friction.x)) << c.what;
        if (i == 0) {
            // f * t_s = -m * slide: exactly the impulse that stops the slide.
            EXPECT_NEAR(friction.x, -0.5f, 1e-4f) << c.what;
        } else {
            EXPECT_NEAR(friction.x, c.want, 1e-4f) << c.what;
        }
        EXPECT_EQ(friction.y, 0.0f) << c.what;
    }
}

// The body is 0.05 deep and ends at 0.45 + 0.05 = 0.5. The speed into the floor is removed, even
// with a restitution of 0.5, and what remains keeps 98%: 3 becomes 2.94 along the floor and 1
// becomes 0.98 upwards. Only a sliding body is left with a queued force, its friction.
TEST(PhysObjSolve, BodiesComeToRestOnAFloor)
{
    const struct { const char* what; tVect3 speed; float restitution; tVect3 want; bool pending; } cases[] = {
        { "falling", tVect3(0, -2, 0), 0.0f, g_vZero, false },
        { "bouncing, not sliding", tVect3(0, -2, 0), 0.5f, g_vZero, false },
        { "sliding", tVect3(3, -1, 0), 0.0f, tVect3(2.94f, 0, 0), true },
        { "sliding with inertia", tVect3(3, -1, 0), 0.0f, tVect3(2.94f, 0, 0), true },
        { "leaving the floor", tVect3(0, 1, 0), 0.0f, tVect3(0, 0.98f, 0), false },
    };
    for (const auto& c : cases) {
        // The inertia is switched on by the case's name, so renaming that row quietly turns it
        // into a copy of the one before.
        tBody body(0, tVect3(0, 0.45f, 0), c.speed, std::strcmp(c.what, "sliding with inertia") == 0);
        body.m_Body.m_fRestitution = c.restitution;
        tColisionData record = ColisionRecord(tVect3(0, -0.05f, 0), g_vAxisY, 0.05f, tVect3(0, 0.45f, 0));
        body.m_Body.SolveColisions(nullptr, &record, g_vZero);
        ExpectNear(body.m_Body.m_vLinearSpeed, c.want, c.what);
        ExpectNear(body.m_Body.m_vPosition, tVect3(0, 0.5f, 0), c.what);
        EXPECT_EQ(body.m_Body.m_nLevelFromGround, 0) << c.what;
        EXPECT_EQ(body.m_Body.m_nGroundTouch, 1) << c.what;
        EXPECT_TRUE(body.m_Body.m_dwFlags & PHYS_COLLIDED) << c.what;
        ASSERT_EQ(body.m_Body.m_nInstForces, c.pending ? 1 : 0) << c.what;
        if (c.pending) {
            EXPECT_LT(body.m_Body.m_aInstForces[0].m_vForce.x, 0.0f) << "friction against the slide";
            // The arm from the centre pushed out to the point where the contact was found.
            ExpectNear(body.m_Body.m_aInstForces[0].m_vPoint, tVect3(0, -0.55f, 0), c.what);
        }
    }
    // An immovable body is not moved by a floor.
    tBody fixed(0, tVect3(0, 0.45f, 0));
    fixed.m_Body.SetMass(0.0f);
    tColisionData record = ColisionRecord(tVect3(0, -0.05f, 0), g_vAxisY, 0.05f, tVect3(0, 0.45f, 0));
    fixed.m_Body.SolveColisions(nullptr, &record, g_vZero);
    ExpectNear(fixed.m_Body.m_vPosition, tVect3(0, 0.45f, 0), "immovable");
}

TEST(PhysObjSolve, BodyPairsTakeTheirImpulseAndStacksTheirLevels)
{
    // Centres on the normal, this one moving into the other at rest.
    tBody a(0, g_vZero, tVect3(1, 0, 0)), b(1, tVect3(0.9f, 0, 0));
    tColisionData record = ColisionRecord(tVect3(0.45f, 0, 0), g_vAxisX, 0.1f);
    // Equal masses, one at speed 1 and one at rest, would share the speed as 0.5 each; the other
    // body gets that, while the body whose method runs ends at nine tenths of it, 0.45.
    a.m_Body.SolveColisions(&b.m_Body, &record, g_vZero);
    ExpectNear(a.m_Body.m_vLinearSpeed, tVect3(0.45f, 0, 0), "this one");
    ExpectNear(b.m_Body.m_vLinearSpeed, tVect3(0.5f, 0, 0), "the other");

    // Moving apart: separated, no impulse.
    tBody c(0, g_vZero, tVect3(-1, 0, 0)), d(1, tVect3(0.9f, 0, 0), tVect3(1, 0, 0));
    record = ColisionRecord(tVect3(0.45f, 0, 0), g_vAxisX, 0.1f);
    c.m_Body.SolveColisions(&d.m_Body, &record, g_vZero);
    ExpectNear(c.m_Body.m_vLinearSpeed, tVect3(-1, 0, 0), "apart");
    ExpectNear(d.m_Body.m_vLinearSpeed, tVect3(1, 0, 0), "apart");
    EXPECT_LT(c.m_Body.m_vPosition.x, 0.0f) << "still separated";

    // Two immovable bodies: no response, nothing that is not a number.
    tBody e(0), f(1, tVect3(0.9f, 0, 0));
    e.m_Body.SetMass(0.0f);
    f.m_Body.SetMass(0.0f);
    e.m_Body.m_vLinearSpeed = tVect3(1, 0, 0);
    record = ColisionRecord(tVect3(0.45f, 0, 0), g_vAxisX, 0.1f);
    e.m_Body.SolveColisions(&f.m_Body, &record, g_vZero);
    EXPECT_TRUE(std::isfinite(e.m_Body.m_vLinearSpeed.x));
    EXPECT_TRUE(std::isfinite(f.m_Body.m_vLinearSpeed.x));

    // A body landing on one that rests on the ground is solved as on a floor, one level up.
    tBody ground(0, g_vZero, g_vZero, true), landing(1, tVect3(0, 0.95f, 0), tVect3(0, -2, 0), true);
    tColisionData floor = ColisionRecord(tVect3(0, -0.5f, 0), g_vAxisY, 0.0f, g_vZero);
    // This solve must come first: it gives the lower body its plane contact and level 0, without
    // which the landing body would meet it as one of a free pair.
    ground.m_Body.SolveColisions(nullptr, &floor, g_vZero);
    ASSERT_EQ(ground.m_Body.m_nLevelFromGround, 0);
    record = ColisionRecord(tVect3(0, 0.475f, 0), g_vAxisY, 0.05f);
    // Called on the lower body, yet it is the other one that is solved, with the lower one as its
    // floor: its level is 0 + 1 = 1 and its height 0.95 + 0.05 = 1. A second push for the same
    // overlap would give 1.05.
    ground.m_Body.SolveColisions(&landing.m_Body, &record, g_vZero);
    EXPECT_EQ(landing.m_Body.m_nLevelFromGround, 1);
    ExpectNear(landing.m_Body.m_vPosition, tVect3(0, 1.0f, 0), "pushed out once");
    EXPECT_NEAR(landing.m_Body.m_vLinearSpeed.y, 0.0f, 1e-5f) << "landed";
    ExpectNear(ground.m_Body.m_vPosition, g_vZero, "the lower body stays");
}

// Each row of the basis is one body axis. The axis closest to the normal is set exactly, hence
// EXPECT_EQ, and keeps its own direction: for the normal (0, -1, 0) row 1 becomes (0, 1, 0), so
// the body is levelled and not turned over.
TEST(PhysObjSolve, OrizontalizeLevelsTheNearestAxis)
{
    const float angle = 5.0f * DEG2RAD;
    const struct { const char* what; tVect3 normal; int row; float sign; } cases[] = {
        { "up", g_vAxisY, 1, 1.0f },
        { "down", g_vAxisNegY, 1, -1.0f },
        { "a wall", g_vAxisX, 0, 1.0f },
    };
    for (const auto& c : cases) {
        tBody body(0, g_vZero, g_vZero, true);
        body.m_Body.Rotate(angle, g_vAxisX);
        body.m_Body.m_vContactArm = tVect3(0, -0.5f, 0);
        body.m_Body.Orizontalize(0, 0, c.normal);
        const float* m = body.m_Body.m_mBasis;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m[3 * c.row + j], c.sign * c.normal[j]) << c.what << " element " << j;
        // Element (r, c) goes to (c, r), for example index 1 to index 3. The basis times its
        // transpose is the identity only when the rows have length 1 and stand at right angles, so
        // the other two axes must follow the levelled one.
        float product[9], transposed[9];
        for (int i = 0; i < 9; ++i)
            transposed[i] = m[(i % 3) * 3 + i / 3];
        Mat33Mul(m, product, transposed);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(product[i], g_mIdentity33[i], 1e-5f) << c.what << " orthonormal";
    }
    // Held by a constraint without leave: nothing changes.
    tBody held(0);
    held.m_Body.Rotate(angle, g_vAxisX);
    held.m_Body.m_dwFlags |= PHYS_KEEP_SPEEDS;
    float before[9];
    Mat33Copy(before, held.m_Body.m_mBasis);
    held.m_Body.Orizontalize(0, 0, g_vAxisY);
    EXPECT_EQ(std::memcmp(before, held.m_Body.m_mBasis, sizeof before), 0);
}

// The turn needs a spin, a zero face word and an arm that is not along the normal, since such an
// arm has a zero cross product with the normal and gives no axis to turn about. Each of the last
// three rows takes away one of these.
TEST(PhysObjSolve, RollBackTurnsTowardsThePlaneOrLeavesTheBody)
{
    const struct { const char* what; tVect3 spin; uint32_t word; tVect3 arm; bool turns; } cases[] = {
        { "spinning", tVect3(0, 0, 2), 0, tVect3(0.3f, -0.5f, 0), true },
        { "no spin", g_vZero, 0, tVect3(0.3f, -0.5f, 0), false },
        { "the record's word asks for none", tVect3(0, 0, 2), 1, tVect3(0.3f, -0.5f, 0), false },
        { "an arm along the normal", tVect3(0, 0, 2), 0, tVect3(0, -0.5f, 0), false },
    };
    for (const auto& c : cases) {
        tBody body(0);
        body.m_Body.m_vAngularSpeed = c.spin;
        body.m_Body.m_vContactArm = c.arm;
        tColisionData record = ColisionRecord(tVect3(0.3f, -0.5f, 0), g_vAxisY, 0.01f);
        record.m_dwFaceFlag = c.word;
        body.m_Body.RollBack(&record);
        const bool turned = std::memcmp(body.m_Body.m_mBasis, g_mIdentity33, sizeof g_mIdentity33) != 0;
        EXPECT_EQ(turned, c.turns) << c.what;
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(std::isfinite(body.m_Body.m_mBasis[i])) << c.what;
        EXPECT_NEAR(VecLength(&body.m_Body.m_vContactArm), VecLength(&c.arm), 1e-5f) << c.what;
    }
}
