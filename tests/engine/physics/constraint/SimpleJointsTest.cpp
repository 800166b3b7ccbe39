// The spring, the plane, the pendulum, the rail and the rod.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "JointFixture.h"
#include "engine/core/io/ByteStream.h"
#include "engine/physics/constraint/Pendulum.h"
#include "engine/physics/constraint/Planar.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/constraint/Spring.h"
#include "engine/physics/constraint/UniversalJoint.h"

using test::ExpectNearVec;

TEST(Spring, ForceAlongTheSpringFromStretchAndRelativeSpeed)
{
    // Stiffness is 10 and damping 0.5. A moved to x -1 has its point at 0, which is 3 from B: a
    // stretch of 1 gives a force of 10. A moving at 2 towards B gives 0.5 * 2 = 1 with the other
    // sign, which slows A.
    const struct
    {
        const char* what;
        tVect3 aAt, aSpeed;
        bool withB;
        tVect3 expected;  // the force stored for the step: A gets its opposite
    } cases[] = {
        // Rest length 2 between A at (0,0,0)+(1,0,0) and B at (3,0,0)+(0,0,0).
        { "at rest and still", tVect3(0, 0, 0), g_vZero, true, g_vZero },
        { "stretched by 1", tVect3(-1, 0, 0), g_vZero, true, tVect3(-10, 0, 0) },
        { "closing at 2 m/s: damped", tVect3(0, 0, 0), tVect3(2, 0, 0), true, tVect3(1, 0, 0) },
        // Without B the second point is the world point (3,0,0).
        { "towards a world point", tVect3(-1, 0, 0), g_vZero, false, tVect3(-10, 0, 0) },
    };
    for (const auto& c : cases) {
        auto a = test::JointBox(tVect3(0, 0, 0));
        auto b = test::JointBox(tVect3(3, 0, 0));
        cSpring spring;
        spring.SetBodies(a.get(), c.withB ? b.get() : nullptr);
        // Init takes the rest length from where the bodies stand, so it runs while they are at
        // their first places; the row's place and speed are written afterwards.
        spring.Init(10.0f, 0.5f, tVect3(1, 0, 0), c.withB ? g_vZero : tVect3(3, 0, 0));
        EXPECT_FLOAT_EQ(spring.m_fRestLength, 2.0f) << c.what;
        a->m_pBody->m_vPosition = c.aAt;
        a->m_pBody->m_vLinearSpeed = c.aSpeed;
        spring.ComputeConstraint();
        ExpectNearVec(spring.m_vConstraint, c.expected, 1e-5f, c.what);
    }
}

TEST(Spring, AStretchedSpringPullsBothBodiesTogetherThroughTheStep)
{
    test::cJointWorld world;
    cPhysicsObject* a = world.Add(tVect3(0, 10, 0));
    cPhysicsObject* b = world.Add(tVect3(4, 10, 0));
    cJoint* joint = world.Join(cJoint::TYPE_SPRING, a, b);
    static_cast<cSpring*>(joint->m_pConstraint)->Init(50.0f, 1.0f, g_vZero, g_vZero);
    // Init leaves the spring at rest at 4, the distance between the centres. Shortening that to 2
    // by hand has it stretched by 2 from the first step.
    static_cast<cSpring*>(joint->m_pConstraint)->m_fRestLength = 2.0f;
    world.Steps(5);
    EXPECT_GT(a->m_pBody->m_vLinearSpeed.x, 0.0f);
    EXPECT_LT(b->m_pBody->m_vLinearSpeed.x, 0.0f);
}

TEST(Planar, KeepsTheBodyOnItsPlaneUnderGravity)
{
    test::cJointWorld world;
    cPhysicsObject* a = world.Add(tVect3(1, 20, 2));
    // The joint is made by hand, not through world.Join, so that the plane's own SetBodies can be
    // looked at before the manager takes the joint.
    auto* joint = new cJoint(cJoint::TYPE_PLANAR);
    auto* plane = static_cast<cPlanar*>(joint->m_pConstraint);
    // The mark is cleared first; otherwise finding it clear afterwards would depend on how the
    // body was made.
    a->m_pBody->m_dwFlags &= ~PHYS_KEEP_SPEEDS;
    plane->SetBodies(a);
    EXPECT_EQ(a->m_pBody->m_dwFlags & PHYS_KEEP_SPEEDS, 0u) << "its own SetBodies marks nothing";
    // (0,2,2) is scaled to length 1. The offset is minus the normal times the body's place
    // (1,20,2): -(20 + 2) * 0.7071 = -15.56, and the given 123 has no effect.
    const float given[4] = { 0.0f, 2.0f, 2.0f, 123.0f };
    plane->Init(given);
    ExpectNearVec(plane->m_vNormal, tVect3(0, 0.70710677f, 0.70710677f), 1e-6f);
    EXPECT_NEAR(plane->m_fOffset, -22.0f * 0.70710677f, 1e-4f) << "through the body, not the given offset";
    ASSERT_EQ(world.m_Manager.AddJoint(joint), 1);
    a->SetLinearSpeed(tVect3(1, 0, 3));
    for (int i = 0; i < 50; ++i) {
        world.Steps(1);
        const cPhysObj& body = *a->m_pBody;
        // Place and speed are both checked at each step: a body could lie on the plane for a
        // moment while moving through it. The assert stops at the first step that fails and names
        // it.
        ASSERT_NEAR(VecDot(plane->m_vNormal, body.m_vPosition) + plane->m_fOffset, 0.0f, 1e-3f) << i;
        ASSERT_NEAR(VecDot(plane->m_vNormal, body.m_vLinearSpeed), 0.0f, 1e-3f) << i;
    }
    EXPECT_LT(a->m_pBody->m_vPosition.y, 20.0f) << "it slides down the plane";
}

TEST(Pendulum, HoldsTheBodyOnItsRopeWithoutRadialSpeedOrSpin)
{
    test::cJointWorld world;
    cPhysicsObject* a = world.Add(tVect3(3, 6, 0));
    cJoint* joint = world.Join(cJoint::TYPE_PENDULUM, a, nullptr);
    auto* rope = static_cast<cPendulum*>(joint->m_pConstraint);
    // From the pivot to the body is (3,-4,0), so the length comes out as 5 from the body's place;
    // no such length is passed in.
    rope->Init(tVect3(0, 10, 0), 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(rope->m_fLength, 5.0f);
    for (int i = 0; i < 30; ++i) {
        world.Steps(1);
        const cPhysObj& body = *a->m_pBody;
        const tVect3 fromPivot = VecDiff(body.m_vPosition, tVect3(0, 10, 0));
        ASSERT_NEAR(Length(fromPivot), 5.0f, 1e-3f) << i;
        ASSERT_NEAR(VecDot(Unit(fromPivot), body.m_vLinearSpeed), 0.0f, 1e-3f) << i;
        ASSERT_EQ(Length(body.m_vAngularSpeed), 0.0f) << i;
        // The body's up axis points at the pivot.
        const tVect3 up(body.m_mBasis2[3], body.m_mBasis2[4], body.m_mBasis2[5]);
        ASSERT_NEAR(VecDot(up, Unit(fromPivot)), -1.0f, 1e-4f) << i;
    }
    EXPECT_LT(a->m_pBody->m_vPosition.x, 3.0f) << "it swings down towards the middle";
}

TEST(Prismatic, RailStatesAtTheEndsAndOnTarget)
{
    // State 1 is the start, 2 the end and 0 the stretch between. The last two rows share one place
    // and differ in the direction of the speed: moving back settles into state 1 and stops, moving
    // away keeps both place and speed.
    const struct
    {
        const char* what;
        tVect3 at, speed;
        int32_t state;
        tVect3 placed, speedAfter;
    } cases[] = {
        { "moving along", tVect3(0, 0, 4), tVect3(0, 0, 1), 0, tVect3(0, 0, 4), tVect3(0, 0, 1) },
        { "past the end", tVect3(0.2f, 0, 10.5f), tVect3(0, 0, 3), 2, tVect3(0, 0, 10), g_vZero },
        { "back at the start", tVect3(0, 0, 0.05f), tVect3(0, 0, -1), 1, g_vZero, g_vZero },
        { "leaving the start", tVect3(0, 0, 0.05f), tVect3(0, 0, 1), 0, tVect3(0, 0, 0.05f), tVect3(0, 0, 1) },
    };
    for (const auto& c : cases) {
        auto a = test::JointBox(tVect3(0, 0, 2));
        cPrismatic rail;
        rail.SetBodies(a.get(), nullptr);
        rail.Init(g_vZero, tVect3(0, 0, 10));
        rail.m_nStepFlag = 5;
        a->m_pBody->m_vPosition = c.at;
        a->m_pBody->m_vLinearSpeed = c.speed;
        rail.ApplyConstraint();
        EXPECT_EQ(rail.m_nState, c.state) << c.what;
        ExpectNearVec(a->m_pBody->m_vPosition, c.placed, 1e-5f, c.what);
        ExpectNearVec(a->m_pBody->m_vLinearSpeed, c.speedAfter, 1e-5f, c.what);
        EXPECT_EQ(rail.m_nStepFlag, 0) << c.what;
        EXPECT_EQ(a->m_pBody->m_nLevelFromGround, 0) << c.what;
        EXPECT_EQ(rail.onTarget(2), c.state == 2 ? 1 : 0) << c.what;
        // IsAt goes by the place, not by the state: "leaving the start" ends in state 0, yet at z
        // 0.05 it still counts as at the start.
        EXPECT_EQ(rail.IsAt(1), c.placed.z < rail.m_fTolerance) << c.what;
    }
}

TEST(Prismatic, OnlyMotionAlongTheRailSurvivesAndARailOfLengthZeroHolds)
{
    test::cJointWorld world;
    cPhysicsObject* cart = world.Add(tVect3(0, 10, 0));
    cJoint* joint = world.Join(cJoint::TYPE_PRISMATIC, cart, nullptr);
    auto* rail = static_cast<cPrismatic*>(joint->m_pConstraint);
    rail->Init(tVect3(0, 10, 0), tVect3(10, 10, 0));
    // Of (2,5,1) just the 2 along x may survive, and the spin set next has to go entirely.
    cart->SetLinearSpeed(tVect3(2, 5, 1));
    cart->SetAngularSpeed(tVect3(1, 1, 1));
    world.Steps(10);
    EXPECT_NEAR(cart->m_pBody->m_vPosition.y, 10.0f, 1e-4f) << "gravity does not pull it off";
    EXPECT_NEAR(cart->m_pBody->m_vPosition.z, 0.0f, 1e-4f);
    EXPECT_GT(cart->m_pBody->m_vPosition.x, 0.3f);
    EXPECT_EQ(Length(cart->m_pBody->m_vAngularSpeed), 0.0f);

    // Two equal points give a zero axis. No motion has a part along it, so even an impulse on all
    // three axes leaves the body where it is.
    rail->Init(cart->m_pBody->m_vPosition, cart->m_pBody->m_vPosition);
    const tVect3 held = cart->m_pBody->m_vPosition;
    cart->AddImpulse(tVect3(30, 30, 30), g_vZero);
    world.Steps(10);
    ExpectNearVec(cart->m_pBody->m_vPosition, held, 1e-4f, "a rail of length zero holds it");
}

TEST(Prismatic, TheDirectionFormSlidesAlongALineThroughTheBody)
{
    auto a = test::JointBox(tVect3(5, 1, 0));
    cPrismatic rail;
    rail.SetBodies(a.get(), nullptr);
    // The one-vector form takes a direction, and its line runs through the place where the body
    // stands, (5,1,0). It has no ends: z 3 is past the vector's length and -2 behind the body's
    // first place, and both are kept.
    rail.Init(tVect3(0, 0, 2));
    ExpectNearVec(rail.m_vAxis, g_vAxisZ, 0.0f);
    for (float z : { 0.0f, 3.0f, -2.0f }) {
        a->m_pBody->m_vPosition = tVect3(5.5f, 1.5f, z);
        rail.ApplyConstraint();
        ExpectNearVec(a->m_pBody->m_vPosition, tVect3(5, 1, z), 1e-5f, "kept on the line, either way");
    }
}

TEST(Prismatic, TheRecordsLastStateAndToleranceWin)
{
    auto a = test::JointBox(tVect3(1, 2, 3));
    cPrismatic rail;
    rail.SetBodies(a.get(), nullptr);
    rail.Init(tVect3(1, 2, 3), tVect3(1, 2, 13));
    rail.m_nState = 2;
    rail.m_nStepFlag = 7;
    rail.m_fTolerance = 0.01f;
    cByteStream stream(256);
    ASSERT_EQ(rail.Save(&stream), 1);
    ASSERT_EQ(stream.GetSize(), cPrismatic::RECORD_BYTES);
    // The 12-byte block says state 1 and tolerance 0.5; the trailing copies win.
    uint8_t* bytes = stream.GetBuffer();
    // The record holds tolerance and state twice. Changing just the earlier copies, at bytes 52
    // and 56, tells which pair Load keeps in the end.
    const float half = 0.5f;
    const int32_t one = 1;
    std::memcpy(bytes + 52, &half, 4);
    std::memcpy(bytes + 56, &one, 4);
    stream.Rewind();
    cPrismatic back;
    ASSERT_EQ(back.Load(&stream), 1);
    ExpectNearVec(back.m_vEnd, tVect3(1, 2, 13), 0.0f);
    ExpectNearVec(back.m_vInitialPos, tVect3(1, 2, 3), 0.0f);
    EXPECT_EQ(back.m_fLength, 10.0f);
    EXPECT_EQ(back.m_nState, 2);
    EXPECT_EQ(back.m_nStepFlag, 7);
    EXPECT_EQ(back.m_fTolerance, 0.01f);

    // A record cut in its last 12 bytes raises.
    cByteStream cut(256);
    // With 64 of the 72 bytes the cut falls 4 bytes into the last 12, so the earlier fields are
    // complete and the throw comes from the trailing ones.
    cut.InternalWrite(64, bytes);
    cut.Rewind();
    EXPECT_ANY_THROW(back.Load(&cut));
}

TEST(UniversalJoint, KeepsTheCentresApartAboutTheirMiddleAndLeavesTheSpeeds)
{
    auto a = test::JointBox(tVect3(0, 0, 0));
    auto b = test::JointBox(tVect3(0, 0, 4));
    cUniversalJoint rod;
    rod.SetBodies(a.get(), b.get());
    rod.Init();
    EXPECT_FLOAT_EQ(rod.m_fHalfDistance, 2.0f);
    // The middle of (1,0,0) and (1,0,2) is (1,0,1), and the half distance of 2 along z puts the
    // centres at z -1 and 3. The sideways speed given to A must come through unchanged, as the rod
    // corrects places alone.
    a->m_pBody->m_vPosition = tVect3(1, 0, 0);
    b->m_pBody->m_vPosition = tVect3(1, 0, 2);
    a->m_pBody->m_vLinearSpeed = tVect3(0, 3, 0);
    rod.ApplyConstraint();
    ExpectNearVec(a->m_pBody->m_vPosition, tVect3(1, 0, -1), 1e-5f);
    ExpectNearVec(b->m_pBody->m_vPosition, tVect3(1, 0, 3), 1e-5f);
    ExpectNearVec(a->m_pBody->m_vLinearSpeed, tVect3(0, 3, 0), 0.0f);
}
