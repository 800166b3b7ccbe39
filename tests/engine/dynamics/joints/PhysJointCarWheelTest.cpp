/*
 * Checks the car wheel joint: with both bodies bound it has four standing rows, three at the
 * anchor and one holding the axle perpendicular to the steering axis, and motors or a steering
 * stop add more after them. tWheel builds one pose that the tests then disturb by steering,
 * sagging or tipping the wheel. GetInfo comes before GetExtInfo where motors or stops matter,
 * because it settles the stop states that decide which optional rows are written.
 */
#include "engine/dynamics/joints/PhysJointCarWheel.h"

#include <gtest/gtest.h>

#include "JointRowArrays.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "support/Raises.h"

namespace {

using test::tJointRows;

constexpr float kEps = 1e-5f;

// A wheel below the chassis, steering about z, its axle along y.
struct tWheel
{
    cPhysObject chassis, wheel;
    cPhysJointCarWheel joint;
    tWheel()
    {
        const tVect3 below(0, 0, -1);
        wheel.SetPosition(&below);
        joint.SetBodies(&chassis, &wheel);
        // The axle is given with length 2 and is expected to come back as a unit vector in the
        // wheel motor's row.
        const float centre[3] = { 0, 0, -1 }, z[3] = { 0, 0, 1 }, y[3] = { 0, 2, 0 };
        joint.SetAnchor(centre);
        joint.SetAxis1(z);
        joint.SetAxis2(y);
    }
    // The wheel steered by a radians about z.
    void Steer(float a)
    {
        const float c = std::cos(a), s = std::sin(a);
        const float m[9] = { c, s, 0, -s, c, 0, 0, 0, 1 };
        wheel.SetOrientation(m);
    }
    tPhysJointInfo Count()
    {
        tPhysJointInfo count;
        joint.GetInfo(&count);
        return count;
    }
};

TEST(PhysJointCarWheel, MotorsAddTheirRowsInOrder)
{
    // Optional rows are packed from row 4: with just the wheel motor on, its row is 4, and with
    // both on, steering takes 4 and the wheel moves to 5.
    const struct { float steer, wheel; int32_t rows, steerRow, wheelRow; } cases[] = {
        { 0, 0, 4, -1, -1 }, { 2, 3, 6, 4, 5 }, { 0, 3, 5, -1, 4 }, { 2, 0, 5, 4, -1 },
    };
    for (const auto& c : cases) {
        tWheel w;
        w.joint.SetLimitParam(LIMIT_FMAX, c.steer);
        w.joint.SetLimitParam(cPhysJointCarWheel::PARAM_WHEEL + LIMIT_FMAX, c.wheel);
        const tPhysJointInfo count = w.Count();
        EXPECT_EQ(count.m_nRows, c.rows) << c.steer << " " << c.wheel;
        EXPECT_EQ(count.m_nUnbounded, 4);
        tJointRows rows;
        w.joint.GetExtInfo(&rows.info);
        if (c.steerRow >= 0) {
            EXPECT_NEAR(rows.J1A(c.steerRow)[2], 1.0f, kEps) << "steering about z";
        }
        if (c.wheelRow >= 0) {
            EXPECT_NEAR(rows.J1A(c.wheelRow)[1], 1.0f, kEps) << "spinning about the axle";
        }
        for (int r = c.rows; r < tJointRows::ROWS; r++)
            EXPECT_EQ(rows.J1A(r)[0] + rows.J1A(r)[1] + rows.J1A(r)[2], 0.0f) << "row " << r << " beyond the count";
    }
}

TEST(PhysJointCarWheel, ParametersReachTheirTargets)
{
    tWheel w;
    w.joint.SetLimitParam(0x100 + LIMIT_VEL, 5);
    w.joint.SetLimitParam(LIMIT_VEL, -2);
    w.joint.SetLimitParam(cPhysJointCarWheel::PARAM_SUSPENSION_ERP, 0.3f);
    w.joint.SetLimitParam(cPhysJointCarWheel::PARAM_SUSPENSION_CFM, 0.05f);
    cPhysJointLimit* unit = nullptr;
    w.joint.GetLimit(1, &unit);
    ASSERT_EQ(unit, w.joint.m_pWheelLimit);
    EXPECT_EQ(unit->m_fVel, 5.0f);
    EXPECT_EQ(w.joint.m_pLimit->m_fVel, -2.0f);
    w.joint.GetLimit(2, &unit);
    EXPECT_EQ(unit, nullptr);

    // The suspension row: the wheel sagged by 0.5 along the steering axis.
    const tVect3 sagged(0, 0, -1.5f);
    w.wheel.SetPosition(&sagged);
    w.Count();
    tJointRows rows;
    w.joint.GetExtInfo(&rows.info);
    // The sag is -1.5 - (-1) = -0.5, and the joint's own ERP replaces the default 0.2: 10 * 0.3 *
    // -0.5 = -1.5. The sideways rows see no error.
    EXPECT_NEAR(rows.rhs[0], 10 * 0.3f * -0.5f, kEps);
    EXPECT_FLOAT_EQ(rows.cfm[0], 0.05f);
    EXPECT_NEAR(rows.rhs[1] * rows.rhs[1] + rows.rhs[2] * rows.rhs[2], 0.0f, kEps);
}

TEST(PhysJointCarWheel, SteeringAngleAndAxleRow)
{
    const float k = 10 * 0.2f;
    for (float a : { 0.0f, 0.3f, -1.0f }) {
        tWheel w;
        // The axes start at a right angle, so the resting cosine is 0 and the sine 1.
        EXPECT_FLOAT_EQ(w.joint.m_fRestCos, 0.0f);
        EXPECT_FLOAT_EQ(w.joint.m_fRestSin, 1.0f);
        w.Steer(a);
        EXPECT_NEAR(w.joint.GetAngle(), -a, kEps) << a;
        tJointRows rows;
        w.Count();
        w.joint.GetExtInfo(&rows.info);
        EXPECT_NEAR(rows.rhs[3], 0.0f, kEps) << "still perpendicular " << a;
    }
    // The axle tipped by 0.2 towards the steering axis.
    tWheel w;
    const float c = std::cos(0.2f), s = std::sin(0.2f);
    const float tipped[9] = { 1, 0, 0, 0, c, s, 0, -s, c };
    w.wheel.SetOrientation(tipped);
    tJointRows rows;
    w.joint.GetExtInfo(&rows.info);
    // The tipped axle is (0, cos 0.2, sin 0.2); its product with z is 0.199, and the row asks for
    // -2 * 0.199 = -0.397.
    EXPECT_NEAR(rows.rhs[3], -k * std::sin(0.2f), kEps);
}

TEST(PhysJointCarWheel, ASkippedStopTestClearsTheStopState)
{
    tWheel w;
    w.joint.SetLimitParam(LIMIT_HI_STOP, 0.1f);
    // The angle runs against the wheel's turn, so steering by -0.5 reads as +0.5, past the high
    // stop at 0.1.
    w.Steer(-0.5f);
    EXPECT_EQ(w.Count().m_nRows, 5);
    EXPECT_EQ(w.joint.m_pLimit->m_nState, cPhysJointLimit::AT_HI);
    w.joint.SetLimitParam(LIMIT_HI_STOP, 4.0f); // both stops beyond pi now
    // A measured angle stays within pi, so the stop test is skipped. The AT_HI left from before
    // has to be cleared too, or GetExtInfo would write row 4 against a count of 4.
    EXPECT_EQ(w.Count().m_nRows, 4);
    tJointRows rows;
    w.joint.GetExtInfo(&rows.info);
    EXPECT_EQ(rows.J1A(4)[2], 0.0f) << "no uncounted stop row";

    w.joint.m_pWheelLimit->m_nState = cPhysJointLimit::AT_LO;
    w.Count();
    EXPECT_EQ(w.joint.m_pWheelLimit->m_nState, cPhysJointLimit::FREE) << "the wheel's stops never act";
}

TEST(PhysJointCarWheel, NeedsBothBodiesAndItsOwnAxisSetters)
{
    tWheel w;
    const std::string before = test::SavedBytes(w.joint);
    const float x[3] = { 1, 0, 0 };
    EXPECT_TRUE(test::RaisesError([&] { w.joint.SetAxis(x); }));
    EXPECT_EQ(test::SavedBytes(w.joint), before);

    cPhysObject chassis;
    cPhysJointCarWheel alone;
    alone.SetBodies(&chassis, nullptr);
    const std::string fresh = test::SavedBytes(alone);
    alone.SetAxis1(x);
    alone.SetAxis2(x);
    const float at[3] = { 1, 2, 3 };
    alone.SetAnchor(at);
    // Anchors are stored even without body 2, so they are put back here; what remains to compare
    // is that the axis setters changed nothing.
    alone.SetAnchors(0, 0, 0, alone.m_vAnchor1, alone.m_vAnchor2); // back to where it was
    EXPECT_EQ(test::SavedBytes(alone), fresh);
    tPhysJointInfo count;
    alone.GetInfo(&count);
    EXPECT_EQ(count.m_nRows, 0);
    tJointRows rows;
    alone.GetExtInfo(&rows.info);
    EXPECT_EQ(rows.j1l[0], 0.0f);
}

TEST(PhysJointCarWheel, RecordsRoundTripWhole)
{
    tWheel w;
    w.joint.SetLimitParam(cPhysJointCarWheel::PARAM_SUSPENSION_ERP, 0.4f);
    w.joint.SetLimitParam(0x100 + LIMIT_FMAX, 7);
    w.joint.RemoveReferences();
    EXPECT_EQ(w.joint.GetType(), PHYS_JOINT_CARWHEEL);
    test::ExpectRecordRoundTrips(w.joint, 204);
}

} // namespace
