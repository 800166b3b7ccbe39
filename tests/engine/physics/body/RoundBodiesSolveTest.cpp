// Cylinders and spheres answering planes and other bodies by their own rules.

#include <gtest/gtest.h>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysCilinder.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "engine/physics/body/PhysSphere.h"
#include "support/ColisionRecords.h"

using test::ColisionRecord;
using test::ExpectNear;

namespace {

class RoundBodiesSolve : public ::testing::Test
{
protected:
    // A fixture is built for each test, so the world setup runs again after a test has changed
    // g_WorldConstants.
    RoundBodiesSolve() { PhysWorldInit(); }
};

const tVect3 kUp(0, 1, 0);

// A box that only notes how a pair reached it.
struct tNotingBox : cPhysParalelipiped
{
    using cPhysParalelipiped::cPhysParalelipiped;
    // Notes the call and solves nothing, so the box keeps its motion. The normal is copied at
    // once, because the record belongs to the caller.
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override
    {
        m_pFrom = other;
        m_vNormal = record->m_vNormal;
    }
    cPhysObj* m_pFrom = nullptr;
    tVect3 m_vNormal = g_vZero;
};

} // namespace

TEST_F(RoundBodiesSolve, ACylinderStopsSlidingWithinTheStepOrIsSlowed)
{
    const struct
    {
        const char* what;
        // 35 N over 0.02 s can take 0.7 of speed from mass 1. From 5.0 this leaves 4.3; from 0.05
        // the full amount would turn the slide into -0.65, so friction may at most stop it.
        float slide, expected;
    } cases[] = {
        // Normal impulse 1, friction 0.7 over the step: 35 N, 0.7 of speed a step.
        { "stops within the step", 0.05f, 0.0f },
        { "keeps sliding, slowed", 5.0f, 4.3f },
    };
    for (const auto& k : cases) {
        cPhysCilinder cylinder(1.0f, 1.0f, 2.0f, tVect3(0, 1, 0));
        // The speed of -1 into the floor is what gives the normal impulse, and without it there
        // would be no friction.
        cylinder.m_vLinearSpeed = tVect3(k.slide, -1, 0);
        tColisionData floor = ColisionRecord(g_vZero, kUp, 0.0f, cylinder.m_vPosition);
        cylinder.SolveColisions(nullptr, &floor, g_vZero);
        EXPECT_NEAR(cylinder.m_vLinearSpeed.x, k.expected, 1e-4f) << k.what;
        EXPECT_NEAR(cylinder.m_vLinearSpeed.y, 0.0f, 1e-5f) << k.what;
        EXPECT_EQ(cylinder.m_nLevelFromGround, 0) << k.what;
    }
}

TEST_F(RoundBodiesSolve, ACylinderMeetsAMoverAsAMovingPlaneAndOthersWithoutTurning)
{
    cPhysCilinder cylinder(1.0f, 1.0f, 2.0f, tVect3(0, 1, 0));
    cPhysMover mover(1.0f, tVect3(2, 1, 0), tVect3(-1, 0, 0));
    // The normal from the cylinder towards the mover.
    tColisionData record = ColisionRecord(tVect3(1, 1, 0), tVect3(1, 0, 0), 0.0f);
    // The mover counts as unaffected by the hit: the cylinder at rest takes the whole closing
    // speed of 1 and leaves at -1.
    cylinder.SolveColisions(&mover, &record, g_vZero);
    EXPECT_NEAR(cylinder.m_vLinearSpeed.x, -1.0f, 1e-5f) << "pushed to the mover's speed";
    ExpectNear(mover.m_vLinearSpeed, tVect3(-1, 0, 0), "the mover gets nothing");

    // An immovable cylinder stays and is the plane that stops the mover.
    cPhysCilinder post(0.0f, 1.0f, 2.0f, tVect3(0, 1, 0));
    cPhysMover walker(1.0f, tVect3(1.9f, 1, 0), tVect3(-1, 0, 0));
    tColisionData again = ColisionRecord(tVect3(1, 1, 0), tVect3(1, 0, 0), 0.1f);
    // With an immovable cylinder the roles turn round. The walker takes the whole depth of 0.1,
    // from x 1.9 to 2.0, and loses its speed towards the post.
    post.SolveColisions(&walker, &again, g_vZero);
    ExpectNear(post.m_vPosition, tVect3(0, 1, 0), "still");
    ExpectNear(post.m_vLinearSpeed, g_vZero, "still");
    EXPECT_NEAR(walker.m_vPosition.x, 2.0f, 1e-5f) << "pushed out";
    EXPECT_NEAR(walker.m_vLinearSpeed.x, 0.0f, 1e-5f) << "stopped";

    // Against a box hit off centre the cylinder does not turn.
    cPhysCilinder runner(1.0f, 1.0f, 2.0f, g_vZero);
    runner.m_vLinearSpeed = tVect3(1, 0, 0);
    cPhysParalelipiped box(1.0f, 2, 2, 2, tVect3(2, 0.8f, 0));
    // The contact is 0.5 above the runner's centre, an arm that would spin a body with inertia.
    // One call serves both bodies, so each ends up flagged and with a changed speed.
    tColisionData hit = ColisionRecord(tVect3(1, 0.5f, 0), tVect3(1, 0, 0), 0.0f);
    runner.SolveColisions(&box, &hit, g_vZero);
    ExpectNear(runner.m_vAngularSpeed, g_vZero, "no spin");
    EXPECT_LT(runner.m_vLinearSpeed.x, 1.0f);
    EXPECT_GT(box.m_vLinearSpeed.x, 0.0f);
    EXPECT_NE(runner.m_dwFlags & PHYS_COLLIDED, 0u);
    EXPECT_NE(box.m_dwFlags & PHYS_COLLIDED, 0u);
}

TEST_F(RoundBodiesSolve, ARollingSphereTakesOnlyTheImpulseThroughItsCentre)
{
    // Contact point at rest along the floor: rolling without slipping at 1 along x.
    const tVect3 spin(0, 0, -1);
    cPhysSphere sphere(1.0f, 1.0f, tVect3(0, 1, 0));
    sphere.m_vLinearSpeed = tVect3(1, -1, 0);
    // At the contact arm (0, -1, 0) this spin gives a velocity of (-1, 0, 0), which cancels the 1
    // along x.
    sphere.m_vAngularSpeed = spin;
    // A reference body with the same motion that gets ApplyPenalty alone. Its contact arm is
    // filled in by hand, since no SolveColisions runs before. Matching it shows that the solver
    // added no friction.
    cPhysSphere damped(1.0f, 1.0f, tVect3(0, 1, 0));
    damped.m_vLinearSpeed = sphere.m_vLinearSpeed;
    damped.m_vAngularSpeed = spin;
    damped.m_vContactArm = tVect3(0, -1, 0);
    damped.ApplyPenalty(kUp, 1);

    tColisionData floor = ColisionRecord(g_vZero, kUp, 0.0f, sphere.m_vPosition);
    sphere.SolveColisions(nullptr, &floor, g_vZero);
    EXPECT_EQ(sphere.m_nInstForces, 0) << "no friction";
    ExpectNear(sphere.m_vAngularSpeed, damped.m_vAngularSpeed, "only the penalty turns it");
    EXPECT_NEAR(sphere.m_vLinearSpeed.x, damped.m_vLinearSpeed.x, 1e-5f);
    EXPECT_GT(sphere.m_vLinearSpeed.y, -1.0f) << "the floor pushed";

    // Sliding, the friction acts at the contact point.
    cPhysSphere slider(1.0f, 1.0f, tVect3(0, 1, 0));
    slider.m_vLinearSpeed = tVect3(1, -1, 0);
    tColisionData again = ColisionRecord(g_vZero, kUp, 0.0f, slider.m_vPosition);
    slider.SolveColisions(nullptr, &again, g_vZero);
    ASSERT_EQ(slider.m_nInstForces, 1);
    EXPECT_LT(slider.m_aInstForces[0].m_vForce.x, 0.0f);
    // The point is relative to the centre: the contact at the origin minus the centre at (0, 1,
    // 0).
    ExpectNear(slider.m_aInstForces[0].m_vPoint, tVect3(0, -1, 0), "at the contact point");
}

TEST_F(RoundBodiesSolve, TwoSpheresBounceByTheirInverseMasses)
{
    g_WorldConstants.m_fBodyRestitCoef = 0.5f;
    const struct
    {
        const char* what;
        tVect3 a, b;
        // With restitution 0.5 and closing speed 2 the impulse is 1.5 * 2 = 3. Inverse masses 1
        // and 0.5 turn it into -3 and +1.5, so the first sphere goes from 1 to -2 and the second
        // from -1 to 0.5. Spheres already parting must get nothing.
        float changeA, changeB;  // along x
    } cases[] = {
        { "approaching at 2", tVect3(1, 0, 0), tVect3(-1, 0, 0), -1.5f * 2.0f, 0.5f * 1.5f * 2.0f },
        { "moving apart", tVect3(-1, 0, 0), tVect3(1, 0, 0), 0.0f, 0.0f },
    };
    for (const auto& k : cases) {
        cPhysSphere a(1.0f, 1.0f, g_vZero), b(2.0f, 1.0f, tVect3(2, 0, 0));
        a.m_vLinearSpeed = k.a;
        b.m_vLinearSpeed = k.b;
        tColisionData record = ColisionRecord(tVect3(1, 0, 0), tVect3(1, 0, 0), 0.0f);
        a.SolveColisions(&b, &record, g_vZero);
        EXPECT_NEAR(a.m_vLinearSpeed.x - k.a.x, k.changeA, 1e-5f) << k.what;
        EXPECT_NEAR(b.m_vLinearSpeed.x - k.b.x, k.changeB, 1e-5f) << k.what;
        ExpectNear(a.m_vAngularSpeed, g_vZero, k.what);
    }
}

TEST_F(RoundBodiesSolve, ASphereHandsOtherShapesTheirOwnSolvingWithTheNormalTurned)
{
    cPhysSphere sphere(1.0f, 1.0f, g_vZero);
    tNotingBox box(1.0f, 2, 2, 2, tVect3(2, 0, 0));
    tColisionData record = ColisionRecord(tVect3(1, 0, 0), tVect3(1, 0, 0), 0.0f);
    // The sphere passes the pair on with the roles exchanged, so the normal must be reversed to
    // keep pointing from the receiver to the other body.
    sphere.SolveColisions(&box, &record, g_vZero);
    EXPECT_EQ(box.m_pFrom, &sphere);
    ExpectNear(box.m_vNormal, tVect3(-1, 0, 0), "from the box towards the sphere");

    // A mover is a moving plane: the sphere is pushed, the mover keeps its speed.
    cPhysSphere ball(1.0f, 1.0f, g_vZero);
    ball.m_vLinearSpeed = tVect3(1, 0, 0);
    cPhysMover mover(1.0f, tVect3(2, 0, 0), tVect3(-1, 0, 0));
    tColisionData push = ColisionRecord(tVect3(1, 0, 0), tVect3(1, 0, 0), 0.0f, ball.m_vPosition);
    // The closing speed is 2, yet all of the change falls on the ball.
    ball.SolveColisions(&mover, &push, g_vZero);
    EXPECT_LT(ball.m_vLinearSpeed.x, 1.0f);
    ExpectNear(mover.m_vLinearSpeed, tVect3(-1, 0, 0), "the mover gets nothing");
}
