// The two ball-and-socket joints.

#include <cmath>
#include <gtest/gtest.h>

#include "JointFixture.h"
#include "engine/physics/constraint/BallAndSocket.h"
#include "engine/physics/constraint/BallAndSocket2.h"

using test::ExpectNearVec;

namespace {

// B hangs 2 below A's centre, the joint point at A's centre.
struct tHanging
{
    // The bodies have to be set before the parameters, because the rod's length and the reference
    // direction are measured from where the bodies stand at that moment.
    tHanging(float lower, float upper) : a(test::JointBox(g_vZero)), b(test::JointBox(tVect3(0, -2, 0)))
    {
        joint.SetBodies(a.get(), b.get());
        joint.SetJointParameters(g_vZero, lower, upper);
    }
    cPhysObj& B() { return *b->m_pBody; }
    // Declared before the joint, so the joint, which is given plain pointers to them, is destroyed
    // first.
    std::unique_ptr<cPhysicsObject> a, b;
    cBallAndSocket2 joint;
};

} // namespace

TEST(BallAndSocket2, WithOpenLimitsTheRodOnlyHoldsItsLength)
{
    // A failed angle measurement leaves -1, which is not below a lower limit of -1, and 360 leaves
    // the upper end open, so neither limit acts.
    tHanging h(-1.0f, 360.0f);
    EXPECT_FLOAT_EQ(h.joint.m_fLength, 2.0f);
    ExpectNearVec(h.joint.m_vReference, tVect3(0, -2, 0), 0.0f);
    const struct { tVect3 at, speed; } cases[] = {
        { tVect3(0.5f, -2.5f, 0.0f), tVect3(1, -1, 0) },
        { tVect3(2.0f, 0.0f, 2.0f), tVect3(0, 3, 1) },
        { tVect3(0.0f, -1.0f, 0.0f), tVect3(0, 0, 2) },
    };
    // The rod both pulls and pushes: (2, 0, 2) is about 2.83 away and comes in to 2, while (0, -1,
    // 0) is too near and goes out to (0, -2, 0).
    for (const auto& c : cases) {
        h.B().m_vPosition = c.at;
        h.B().m_vLinearSpeed = c.speed;
        h.B().m_vAngularSpeed = tVect3(1, 2, 3);
        h.joint.ApplyConstraint();
        const tVect3 u = Unit(h.B().m_vPosition);
        ExpectNearVec(h.B().m_vPosition, VecTimes(Unit(c.at), 2.0f), 1e-5f, "moved only along the rod");
        EXPECT_NEAR(VecDot(u, h.B().m_vLinearSpeed), 0.0f, 1e-5f) << "no radial speed";
        EXPECT_EQ(Length(h.B().m_vAngularSpeed), 0.0f) << "no spin";
        EXPECT_GT(Length(h.B().m_vLinearSpeed), 0.0f) << "the swing speed stays";
    }
}

TEST(BallAndSocket2, ABodyOutsideTheLimitsLandsOnThemWithATenthOfItsSpeedBack)
{
    tHanging h(0.0f, 30.0f);
    const float r = 45.0f * DEG2RAD;
    // B stands 45 degrees from its reference straight down, at about (1.41, -1.41, 0). The limit
    // of 30 brings it to (1, -1.73, 0), still 2 from A.
    h.B().m_vPosition = tVect3(2 * std::sin(r), -2 * std::cos(r), 0);
    const tVect3 tangent(std::cos(r), std::sin(r), 0);
    h.B().m_vLinearSpeed = tangent;
    h.joint.ApplyConstraint();
    EXPECT_NEAR(h.joint.m_fAngle, 45.0f, 1e-3f) << "measured about A's Z when the world up cannot";
    const float t = 30.0f * DEG2RAD;
    ExpectNearVec(h.B().m_vPosition, tVect3(2 * std::sin(t), -2 * std::cos(t), 0), 1e-4f, "on the limit");
    // The speed keeps the line it had at 45 degrees. It is reversed and scaled but not turned to
    // the tangent at the limit.
    ExpectNearVec(h.B().m_vLinearSpeed, VecTimes(tangent, -0.1f), 1e-5f, "a tenth of its speed back");

    // Along the reference every measurement fails: below a lower limit of 0, it is not
    // turned but still bounces.
    tHanging straight(0.0f, 30.0f);
    straight.B().m_vLinearSpeed = tVect3(0, 0, 1);
    straight.joint.ApplyConstraint();
    // -1 is the angle left by a failed measurement.
    EXPECT_EQ(straight.joint.m_fAngle, -1.0f);
    ExpectNearVec(straight.B().m_vPosition, tVect3(0, -2, 0), 1e-5f);
    ExpectNearVec(straight.B().m_vLinearSpeed, tVect3(0, 0, -0.1f), 1e-5f);
}

TEST(BallAndSocket2, UnderGravityBHangsAtItsDistance)
{
    test::cJointWorld world;
    cPhysicsObject* a = world.Add(tVect3(0, 10, 0), 0.0f);
    cPhysicsObject* b = world.Add(tVect3(1.5f, 8.0f, 0));
    cJoint* joint = world.Join(cJoint::TYPE_BALL_AND_SOCKET, a, b);
    // This joint type holds a cBallAndSocket2, not a cBallAndSocket, so the cast depends on the
    // type passed to Join.
    auto* ball = static_cast<cBallAndSocket2*>(joint->m_pConstraint);
    ball->SetJointParameters(g_vZero, -1.0f, 360.0f);
    const float length = ball->m_fLength;
    // The length is checked after every step, since a check at the end could miss a rod that
    // stretches and recovers.
    for (int i = 0; i < 40; ++i) {
        world.Steps(1);
        ASSERT_NEAR(Length(VecDiff(b->m_pBody->m_vPosition, a->m_pBody->m_vPosition)), length, 1e-3f) << i;
    }
    EXPECT_LT(b->m_pBody->m_vPosition.x, 1.5f) << "it swings";
}

TEST(BallAndSocket, TheBallHoldsBothRodsAndTheModeTurnsTheBodies)
{
    for (int32_t mode : { 0, 1, 2, 3 }) {
        auto a = test::JointBox(tVect3(0, 3, 0));
        auto b = test::JointBox(tVect3(0, -1, 0));
        cBallAndSocket joint;
        joint.SetBodies(a.get(), b.get());
        joint.SetOrientationMode(mode, g_vZero, g_vZero);
        // The rods are measured here, while the bodies are still at their starting places: 3 for A
        // and 1 for B. Moving the bodies first would change the lengths that are held.
        joint.SetJointPosition(g_vZero);
        a->m_pBody->m_vPosition = tVect3(0, 5, 0);
        b->m_pBody->m_vPosition = tVect3(1, -1, 0);
        // The rods are put back one after the other: B's holds at once, A's within a few steps.
        for (int i = 0; i < 20; ++i) {
            joint.ComputeConstraint();
            joint.ApplyConstraint();
        }
        const tVect3 ball = joint.m_pBall->m_pBody->m_vPosition;
        // A's rod gets the wider tolerance because B's is restored last, and moving the ball for
        // one rod disturbs the other.
        EXPECT_NEAR(Length(VecDiff(a->m_pBody->m_vPosition, ball)), 3.0f, 0.02f) << mode;
        EXPECT_NEAR(Length(VecDiff(b->m_pBody->m_vPosition, ball)), 1.0f, 1e-4f) << mode;
        const auto up = [](const cPhysicsObject& o) {
            // Elements 3 to 5 of the basis are the body's up axis.
            return tVect3(o.m_pBody->m_mBasis[3], o.m_pBody->m_mBasis[4], o.m_pBody->m_mBasis[5]);
        };
        const auto away = [&](const cPhysicsObject& o) { return Unit(VecDiff(o.m_pBody->m_vPosition, ball)); };
        // The mode works as two bits, 1 for turning A and 2 for turning B, so 3 turns both and 0
        // neither. A body that is not turned must keep its axis exactly.
        const bool turnsA = mode == 1 || mode == 3, turnsB = mode == 2 || mode == 3;
        if (turnsA)
            ExpectNearVec(up(*a), away(*a), 1e-5f, "A's up axis away from the ball");
        else
            ExpectNearVec(up(*a), g_vAxisY, 0.0f, "A not turned");
        if (turnsB)
            ExpectNearVec(up(*b), away(*b), 1e-5f, "B's up axis away from the ball");
        else
            ExpectNearVec(up(*b), g_vAxisY, 0.0f, "B not turned");
    }
}
