// The hinge: its limits and their codes, the bounce, the drag, rest, and its record.

#include "engine/physics/constraint/Hinge.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "JointFixture.h"
#include "engine/core/io/ByteStream.h"
#include "support/LogCapture.h"

using test::ExpectNearVec;

namespace {

// A door body that writes down what the hinge asks of it.
class cWatchedDoor : public cPhysicsObject
{
public:
    explicit cWatchedDoor(const tVect3& at) : cPhysicsObject(1.0f, 0.5f, 0.5f, 0.5f, 0) { SetPosition(at); }
    // Counts the request without passing it on, so the door is not really put to rest and later
    // requests can be counted too.
    void DeactivateObject(int32_t) override { ++m_nDeactivated; }
    // Keeps the latest force instead of adding it up or handing it to the body, so a test reads
    // exactly what the hinge asked for.
    void AddInstForce(const tVect3& force) override { m_vDrag = force; }
    using cPhysicsObject::AddInstForce;

    int m_nDeactivated = 0;
    tVect3 m_vDrag = g_vZero;
};

// A hinge on its own fixed first body, along the axis through the origin, with the door
// at (2, 0, 0): the zero angle.
struct tDoor
{
    explicit tDoor(const tVect3& axis = g_vAxisZ) : door(tVect3(2, 0, 0))
    {
        // The door must be known before Init, which measures its radius and zero angle from the
        // door's position. The null first body makes Init create a fixed one.
        hinge.SetBodies(nullptr, &door);
        hinge.Init(axis, g_vZero);
    }
    // The door turned to the angle (degrees) as the hinge measures it, moving along
    // its circle at the speed.
    void TurnTo(float degrees, float speed)
    {
        // The hinge's angle runs against the usual sense about Z, hence the minus: 90 degrees puts
        // the door at (0, -2, 0). A positive speed there is along +x, back towards angle 0, so
        // positive speeds lower the angle.
        const float r = -degrees * DEG2RAD;
        const tVect3 n(std::cos(r), std::sin(r), 0.0f);
        door.m_pBody->m_vPosition = VecTimes(n, 2.0f);
        door.m_pBody->m_vLinearSpeed = VecTimes(tVect3(-n.y, n.x, 0.0f), speed);
    }
    void Step()
    {
        // The compute phase comes first, as it does in the manager.
        hinge.ComputeConstraint();
        hinge.ApplyConstraint();
    }
    // Declared before the hinge, so it outlives the hinge that points to it.
    cWatchedDoor door;
    cHinge hinge;
};

} // namespace

TEST(Hinge, InitMakesItsOwnFixedFirstBodyAndMeasuresTheDoor)
{
    tDoor d;
    ASSERT_NE(d.hinge.m_pFirst, nullptr);
    EXPECT_EQ(d.hinge.m_bOwnsFirst, 1);
    EXPECT_EQ(d.hinge.m_pFirst->m_pBody->m_fInvMass, 0.0f);
    ExpectNearVec(d.hinge.m_pFirst->m_pBody->m_vPosition, g_vZero, 0.0f);
    // The radius is the door's distance from the axis through the origin, here 2.
    EXPECT_FLOAT_EQ(d.hinge.m_fRadius, 2.0f);
    ExpectNearVec(d.hinge.m_vInitialPos, tVect3(2, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(d.hinge.m_fRestitution, 0.95f);
    EXPECT_TRUE(d.hinge.OwnsFirstBody());
}

TEST(Hinge, TheLimitsPutTheDoorBackOntoThem)
{
    const struct
    {
        const char* what;
        float lower, upper, angle;
        float placed;    // the angle the door stands at after the step
        int32_t hit;     // LimitHit after it
    } cases[] = {
        { "default limits, turned forward", 0, 0, 30, 0, 2 },
        { "default limits, turned back the short way", 0, 0, 330, 0, 2 },
        { "inside", 0, 90, 45, 45, 0 },
        { "past the upper limit", 0, 90, 100, 90, 2 },
        { "just below 360 goes forward to the lower limit", 2, 90, 358, 2, 2 },
        { "below the lower limit", 20, 90, 10, 20, 1 },
        { "lower limit above 5: back to the upper one", 20, 90, 350, 90, 2 },
    };
    // Default limits of 0 and 0 leave no room, so both 30 and 330 come back to 0. Above the upper
    // limit the choice depends on the lower one: 358 with a lower limit of 2 is 4 short of it and
    // goes forward, while 350 with a lower limit of 20 returns to 90. Both report 2, the code of
    // the upper side, whichever limit the door lands on.
    for (const auto& c : cases) {
        tDoor d;
        d.hinge.SetAngleConstraint(c.lower, c.upper);
        d.TurnTo(c.angle, 1.0f);
        d.Step();
        EXPECT_EQ(d.hinge.LimitHit(), c.hit) << c.what;
        // A second door placed by the same helper gives the expected position, so the helper's
        // sign convention cancels out.
        tDoor expected;
        expected.TurnTo(c.placed, 0.0f);
        ExpectNearVec(d.door.m_pBody->m_vPosition, expected.door.m_pBody->m_vPosition, 1e-4f, c.what);
        EXPECT_NEAR(d.hinge.m_fAngle, c.angle, 1e-3f) << c.what << ": the angle measured before the correction";
    }
}

TEST(Hinge, ADoorPastItsLimitBouncesByItsRestitutionAndReportsItUntilBackInside)
{
    tDoor d;
    d.hinge.SetAngleConstraint(0, 90);
    d.TurnTo(100, 1.0f);
    const tVect3 before = d.door.m_pBody->m_vLinearSpeed;
    d.Step();
    // The whole speed is reversed and scaled by the default restitution of 0.95.
    ExpectNearVec(d.door.m_pBody->m_vLinearSpeed, VecTimes(before, -0.95f), 1e-5f, "bounced");
    EXPECT_EQ(Length(d.door.m_pBody->m_vAngularSpeed), 0.0f);
    EXPECT_EQ(d.hinge.LimitHit(), 2);
    // The hit is cleared by the next step that finds the door inside the limits, so it can be read
    // between steps.
    d.TurnTo(45, -1.0f);
    d.Step();
    EXPECT_EQ(d.hinge.LimitHit(), 0);
    EXPECT_NEAR(d.hinge.m_fAngle, 45.0f, 1e-3f);
}

TEST(Hinge, LimitsGivenInReverseOrRelativeSetTheirCodes)
{
    const struct
    {
        const char* what;
        bool relative;
        float a, b;
        float lower, upper;
        int32_t code;
    } cases[] = {
        { "plain", false, 0, 90, 0, 90, 0 },
        { "reversed", false, 90, 0, 0, 90, 1 },
        { "relative from 180", true, 180, 90, 90, 180, 2 },
        { "relative from 0", true, 0, 90, 0, 90, 0 },
        { "relative, second limit 0, reversed", true, 90, 0, 0, 90, 1 },
        { "relative that does not wrap", true, 300, 90, 60, 90, 0 },
    };
    // Reversed limits are swapped so that the lower comes first, and the code remembers the swap.
    // The relative cases fit a first limit taken as 360 less its value: 300 gives 60, already
    // below 90, so code 0; 180 stays 180, above 90, so the pair is swapped with code 2. A second
    // limit of 0 is taken as it stands.
    for (const auto& c : cases) {
        cHinge hinge;
        if (c.relative)
            hinge.SetAngleConstraintRel(c.a, c.b);
        else
            hinge.SetAngleConstraint(c.a, c.b);
        EXPECT_EQ(hinge.m_fLower, c.lower) << c.what;
        EXPECT_EQ(hinge.m_fUpper, c.upper) << c.what;
        EXPECT_EQ(hinge.m_nLimitCode, c.code) << c.what;
    }
    // With the reversed code the upper limit reports 1 and the lower 2.
    cHinge hinge;
    hinge.SetAngleConstraint(90, 0);
    // LimitHit works from the flag, the angle and the code when it is asked, so setting these
    // fields replaces a step.
    hinge.m_bLimitHit = 1;
    hinge.m_fAngle = 100.0f;
    EXPECT_EQ(hinge.LimitHit(), 1);
    hinge.m_fAngle = -10.0f;
    EXPECT_EQ(hinge.LimitHit(), 2);
}

TEST(Hinge, DragGrowsWithSpeedAboveTwo)
{
    for (float speed : { 1.0f, 4.0f }) {
        tDoor d;
        d.hinge.SetAngleConstraint(0, 90);
        // 45 degrees is well inside the limits, so no bounce changes the speed that the drag is
        // worked out from.
        d.TurnTo(45, speed);
        d.Step();
        const tVect3 v = d.door.m_pBody->m_vLinearSpeed;
        // The drag opposes the speed with a factor of 0.75 times the speed, taken as at least 2:
        // 1.5 at a speed of 1, and 3 at a speed of 4.
        ExpectNearVec(d.door.m_vDrag, VecTimes(v, -0.75f * std::max(speed, 2.0f)), 1e-4f, "drag");
    }
}

TEST(Hinge, DoorsComeToRest)
{
    // A slow door on a vertical axis rests in the first phase every step, and from its
    // second step on the second phase stops there too.
    tDoor slow(g_vAxisY);
    slow.hinge.SetAngleConstraint(0, 90);
    slow.door.m_pBody->m_vLinearSpeed = tVect3(0, 0, -0.2f);
    slow.hinge.ComputeConstraint();
    EXPECT_EQ(slow.door.m_nDeactivated, 1);
    slow.hinge.ApplyConstraint();
    EXPECT_EQ(slow.hinge.m_bFirstStep, 0);
    EXPECT_EQ(slow.door.m_nDeactivated, 1) << "the first step goes on";
    // This place is about 1.41 from the axis, off the radius of 2. Any correction would move the
    // door, so its staying put shows that the phase stopped early.
    slow.door.m_pBody->m_vPosition = tVect3(1, 0, 1);
    slow.hinge.ApplyConstraint();
    EXPECT_EQ(slow.door.m_nDeactivated, 2);
    ExpectNearVec(slow.door.m_pBody->m_vPosition, tVect3(1, 0, 1), 0.0f, "and does nothing else");

    // Both bodies touching something and all slow: both rest, nothing moves.
    tDoor touching;
    // With the default limits, a door at 45 degrees would be put back to 0. It stays because both
    // bodies are marked as touching something, and this rest applies even on the first step.
    touching.TurnTo(45, 1.0f);
    const tVect3 at = touching.door.m_pBody->m_vPosition;
    touching.door.m_pBody->m_dwFlags |= PHYS_TOUCHED;
    touching.hinge.m_pFirst->m_pBody->m_dwFlags |= PHYS_TOUCHED;
    touching.hinge.ApplyConstraint();
    EXPECT_EQ(touching.door.m_nDeactivated, 1);
    ExpectNearVec(touching.door.m_pBody->m_vPosition, at, 0.0f);
}

TEST(Hinge, TheRecordBringsBackTheHingeAndItsOwnFirstBody)
{
    tDoor d;
    // Reversed on purpose, so the record has to carry a limit code other than 0.
    d.hinge.SetAngleConstraint(90, 0);
    d.hinge.SetFriction(0.5f);
    d.hinge.SetReferenceDirection(tVect3(0, 1, 0));
    cByteStream stream(256);
    ASSERT_EQ(d.hinge.Save(&stream), 1);
    ASSERT_EQ(stream.GetSize(), cHinge::RECORD_BYTES);
    stream.Rewind();
    cPhysicsObject door(1.0f, 0.5f, 0.5f, 0.5f, 0);
    cHinge back;
    // The second body is supplied by the caller, while the first is made by Load. This door was
    // never placed at (2, 0, 0), so the radius and initial position checked below must come from
    // the record.
    back.SetBodies(nullptr, &door);
    ASSERT_EQ(back.Load(&stream), 1);
    EXPECT_EQ(back.m_bOwnsFirst, 1);
    ASSERT_NE(back.m_pFirst, nullptr);
    EXPECT_EQ(back.m_pFirst->m_iGeometricType, 4);
    ExpectNearVec(back.m_pFirst->m_vDimensions, tVect3(1, 1, 1), 0.0f);
    ExpectNearVec(back.m_pFirst->m_pBody->m_vPosition, g_vZero, 0.0f);
    ExpectNearVec(back.m_vAxis, g_vAxisZ, 0.0f);
    ExpectNearVec(back.m_vReference, g_vAxisY, 0.0f);
    ExpectNearVec(back.m_vInitialPos, tVect3(2, 0, 0), 0.0f);
    EXPECT_EQ(back.m_fRadius, 2.0f);
    EXPECT_EQ(back.m_fUpper, 90.0f);
    EXPECT_EQ(back.m_fFriction, 0.5f);
    EXPECT_EQ(back.m_nLimitCode, 1);

    // Cut in its last integer field, the record raises.
    cByteStream cut(256);
    // The first 70 bytes of a good record, which leave the last 4-byte integer incomplete.
    cut.InternalWrite(70, stream.GetBuffer());
    cut.Rewind();
    cHinge shortOne;
    test::cLogCapture log;
    // The location is printed to standard output and the message goes to the log, so each needs
    // its own capture, started before the load.
    testing::internal::CaptureStdout();
    EXPECT_ANY_THROW(shortOne.Load(&cut));
    const std::string location = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.Has("Couldn't load structure")) << log.Get();
    EXPECT_TRUE(log.Has("with size 4 from Stream")) << log.Get();
    EXPECT_NE(location.find("in function 'cHinge::Load'"), std::string::npos) << location;
}
