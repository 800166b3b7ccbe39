/*
 * Checks the ball, hinge and universal joints, which share three anchor rows; the hinge and
 * universal add their own from row 3 on. Expected right-hand sides are frames per second times ERP
 * times the error, which with tJointRows' defaults is 10 * 0.2 = 2 per unit of error. The row and
 * angle tests set a joint up in one pose, disturb it, and read what the joint makes of the
 * difference. Without body 2, its side of the joint is held in world coordinates and its row
 * arrays stay zero.
 */
#include "engine/dynamics/joints/PhysJointBS.h"

#include <gtest/gtest.h>

#include "JointRowArrays.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/solver/SolverGeometry.h"

namespace {

using test::tJointRows;
using test::TurnAboutZ;

constexpr float kEps = 1e-5f;

TEST(PhysJointBS, RowsPullTheAnchorsTogether)
{
    cPhysObject a, b;
    TurnAboutZ(a, 1.5707964f, tVect3(1, 0, 0));
    TurnAboutZ(b, 0, tVect3(3, 0, 0));
    cPhysJointBS joint;
    joint.SetBodies(&a, &b);
    const float at[3] = { 2, 0, 0 };
    joint.SetAnchor(at);
    // Body 2 drifts up by 1: the rows ask for the anchors to meet again.
    const tVect3 drifted(3, 1, 0);
    b.SetPosition(&drifted);
    tPhysJointInfo count;
    joint.GetInfo(&count);
    EXPECT_EQ(count.m_nRows, 3);
    EXPECT_EQ(count.m_nUnbounded, 3);
    tJointRows rows;
    joint.GetExtInfo(&rows.info);
    // a1 = (1, 0, 0), a2 = (-1, 0, 0) in the world.
    const float j1a[3][3] = { { 0, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } };
    // Body 2's arm is opposite to body 1's and its block has the opposite sign, so the two cancel
    // and both angular blocks are equal.
    const float j2a[3][3] = { { 0, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } };
    for (int r = 0; r < 3; r++) {
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(rows.J1L(r)[i], r == i ? 1.0f : 0.0f) << r << i;
            EXPECT_EQ(rows.J2L(r)[i], r == i ? -1.0f : 0.0f) << r << i;
            EXPECT_NEAR(rows.J1A(r)[i], j1a[r][i], kEps) << r << i;
            EXPECT_NEAR(rows.J2A(r)[i], j2a[r][i], kEps) << r << i;
        }
    }
    EXPECT_NEAR(rows.rhs[0], 0.0f, kEps);
    // Anchor 2 now lies at (2, 1, 0) and anchor 1 at (2, 0, 0), so the error is 1 along y and the
    // row asks for 10 * 0.2 * 1 = 2.
    EXPECT_NEAR(rows.rhs[1], 10 * 0.2f * 1, kEps);
    EXPECT_EQ(rows.lo[0], -Infinity);

    float w1[3], w2[3];
    joint.GetAnchors(w1, w2);
    EXPECT_NEAR(w1[0], 2, kEps);
    EXPECT_NEAR(w2[1], 1, kEps);

    joint.Scale(2);
    // Anchors are kept in body frames: body 1's y axis points along world -x, so the arm (1, 0, 0)
    // is stored as (0, -1, 0) and doubles to -2.
    EXPECT_NEAR(joint.m_vAnchor1[1], -2, kEps) << "body 1's frame is turned";
    EXPECT_NEAR(joint.m_vAnchor2[0], -2, kEps);
}

TEST(PhysJointBS, WithoutBodyTwoTheAnchorIsAWorldPoint)
{
    cPhysObject a;
    cPhysJointBS joint;
    joint.SetBodies(&a, nullptr);
    const float at[3] = { 0, 0, 1 };
    joint.SetAnchor(at);
    const tVect3 moved(0, 0, -1);
    a.SetPosition(&moved);
    tJointRows rows;
    joint.GetExtInfo(&rows.info);
    EXPECT_NEAR(rows.rhs[2], 10 * 0.2f * 1, kEps);
    EXPECT_TRUE(rows.Body2Untouched());

    cPhysJointBS none;
    tPhysJointInfo count;
    none.GetInfo(&count);
    EXPECT_EQ(count.m_nRows, 0) << "no body 1, no rows";
}

// A hinge about z between a at the origin and b, both set up unturned.
struct tHinge
{
    cPhysObject a, b;
    cPhysJointHinge joint;
    explicit tHinge(bool second = true)
    {
        joint.SetBodies(&a, second ? &b : nullptr);
        const float z[3] = { 0, 0, 1 };
        joint.SetAxis(z);
    }
};

TEST(PhysJointHinge, AngleCountsAgainstBodyTwosTurn)
{
    // The angle is turn 1 minus turn 2: 0.3 - 0.8 = -0.5.
    const struct { float turn1, turn2, angle; } cases[] = {
        { 0, 0, 0 }, { 0, 0.5f, -0.5f }, { 0.5f, 0, 0.5f }, { 0.3f, 0.8f, -0.5f }, { 0, -3.0f, 3.0f },
    };
    for (const auto& c : cases) {
        tHinge h;
        TurnAboutZ(h.a, c.turn1);
        TurnAboutZ(h.b, c.turn2);
        EXPECT_NEAR(h.joint.GetAngle(), c.angle, kEps) << c.turn1 << " " << c.turn2;
    }
    // Set up on turned bodies: the angle starts from 0.
    tHinge h;
    TurnAboutZ(h.a, 0.4f);
    TurnAboutZ(h.b, -1.0f);
    const float z[3] = { 0, 0, 1 };
    // Setting the axis again makes the present pose the zero: 0.4 + 1.0 = 1.4 is taken as 0. With
    // body 2 at -0.5 the difference is 0.9, giving 0.9 - 1.4 = -0.5.
    h.joint.SetAxis(z);
    EXPECT_NEAR(h.joint.GetAngle(), 0.0f, kEps);
    TurnAboutZ(h.b, -0.5f);
    EXPECT_NEAR(h.joint.GetAngle(), -0.5f, kEps);

    const tVect3 spin(0, 0, 2);
    h.b.SetAngularSpeed(&spin);
    EXPECT_NEAR(h.joint.GetAngleRate(), -2.0f, kEps) << "the sign of the angle";
}

TEST(PhysJointHinge, RowCountsFollowStopsAndMotor)
{
    // The measured angle is -turn2. In the crossed case it is -2, below the low stop of 1, yet no
    // row is added since the low stop exceeds the high one.
    const struct { float lo, hi, fmax, turn2; int32_t rows, state; const char* what; } cases[] = {
        { -Infinity, Infinity, 0, 0.5f, 5, cPhysJointLimit::FREE, "default stops" },
        { -Infinity, Infinity, 3, 0.5f, 6, cPhysJointLimit::FREE, "motor" },
        { 1, -1, 0, 2.0f, 5, cPhysJointLimit::FREE, "crossed stops never test" },
        { -0.2f, 0.2f, 0, 0.5f, 6, cPhysJointLimit::AT_LO, "past the low stop" },
        { -0.2f, 0.2f, 0, 0.1f, 5, cPhysJointLimit::FREE, "within the stops" },
    };
    for (const auto& c : cases) {
        tHinge h;
        cPhysJointLimit& l = *h.joint.m_pLimit;
        // GetInfo has to overwrite this stale state; if it stayed, GetExtInfo could write a sixth
        // row that was not counted.
        l.m_nState = cPhysJointLimit::AT_HI; // left over from an earlier step
        l.m_fLoStop = c.lo;
        l.m_fHiStop = c.hi;
        l.m_fFMax = c.fmax;
        TurnAboutZ(h.b, c.turn2);
        tPhysJointInfo count;
        h.joint.GetInfo(&count);
        EXPECT_EQ(count.m_nRows, c.rows) << c.what;
        EXPECT_EQ(count.m_nUnbounded, 5) << c.what;
        EXPECT_EQ(l.m_nState, c.state) << c.what;
        tJointRows rows;
        h.joint.GetExtInfo(&rows.info);
        EXPECT_EQ(rows.J1A(5)[2], c.rows == 6 ? 1.0f : 0.0f) << c.what << ": row 5 as counted";
    }
}

TEST(PhysJointHinge, AxisRowsKeepTheAxesAligned)
{
    const float p[3] = { 0, 0, 1 }, tilt[3] = { 0, 0.6f, 0.8f };
    for (bool second : { true, false }) {
        tHinge h(second);
        if (second) {
            // Body 2 tipped about x: its copy of the axis leans away.
            const float c = 0.8f, s = 0.6f;
            const float m[9] = { 1, 0, 0, 0, c, s, 0, -s, c };
            h.b.SetOrientation(m);
        } else {
            memcpy(h.joint.m_vAxis2, tilt, sizeof(tilt));
        }
        tJointRows rows;
        h.joint.GetExtInfo(&rows.info);
        float t1[3], t2[3];
        PlaneSpace(p, t1, t2);
        // Only x is non-zero: z x (0, 0.6, 0.8) = (-0.6, 0, 0), and body 2's tipped axis (0, -0.6,
        // 0.8) gives +0.6. That is why the right-hand sides below need just the x parts of t1 and
        // t2.
        float u[3] = { -0.6f, 0, 0 }; // z x the leaning axis
        if (second)
            u[0] = 0.6f;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(rows.J1A(3)[i], t1[i]) << i;
            EXPECT_EQ(rows.J1A(4)[i], t2[i]) << i;
            EXPECT_EQ(rows.J2A(3)[i], second ? -t1[i] : 0.0f) << i;
            EXPECT_EQ(rows.J1L(3)[i], 0.0f) << i;
        }
        const float k = 10 * 0.2f;
        EXPECT_NEAR(rows.rhs[3], k * (u[0] * t1[0]), kEps) << second;
        EXPECT_NEAR(rows.rhs[4], k * (u[0] * t2[0]), kEps) << second;
    }
}

TEST(PhysJointUniversal, RowThreeHoldsTheAxesPerpendicular)
{
    // The row works against the dot product of the axes: at 0.5 axis 2 is (sin 0.5, cos 0.5, 0),
    // its product with x is 0.479, and -2 times that is the expected value.
    const struct { float turn2, rhs; } cases[] = { { 0, 0 }, { 0.5f, -2 * std::sin(0.5f) } };
    for (const auto& c : cases) {
        cPhysObject a, b;
        cPhysJointUniversal joint;
        EXPECT_EQ(joint.GetType(), PHYS_JOINT_UNIVERSAL);
        joint.SetBodies(&a, &b);
        const float x[3] = { 2, 0, 0 }, y[3] = { 0, 3, 0 };
        joint.SetAxis1(x);
        joint.SetAxis2(y);
        // Body 2 turned about z by -turn: its axis leans towards x.
        TurnAboutZ(b, -c.turn2);
        tPhysJointInfo count;
        joint.GetInfo(&count);
        EXPECT_EQ(count.m_nRows, 4);
        tJointRows rows;
        joint.GetExtInfo(&rows.info);
        EXPECT_NEAR(rows.rhs[3], c.rhs, kEps) << c.turn2;
        // The cross product of the axes has length cos 0.5 = 0.878 in the second case, so an
        // expected 1 means the row's direction is normalised.
        EXPECT_NEAR(rows.J1A(3)[2], 1.0f, kEps) << c.turn2;
        EXPECT_NEAR(rows.J2A(3)[2], -1.0f, kEps) << c.turn2;
        float w1[3], w2[3];
        joint.GetAxis(w1, w2);
        EXPECT_NEAR(w1[0], 1.0f, kEps);
        EXPECT_NEAR(w2[0], std::sin(c.turn2), kEps);
    }
}

TEST(PhysJointBS, RecordsRoundTripWhole)
{
    cPhysObject a, b;
    TurnAboutZ(a, 0.3f, tVect3(1, 2, 3));
    // The turned body and the skew axis give stored values that differ from a fresh joint's, so a
    // field that Load misses would show up in the byte comparison.
    const float at[3] = { 0, 1, 0 }, axis[3] = { 0, 1, 1 };

    cPhysJointBS ball;
    ball.SetBodies(&a, &b);
    ball.SetAnchor(at);
    ball.RemoveReferences();
    test::ExpectRecordRoundTrips(ball, 80);

    cPhysJointHinge hinge;
    EXPECT_EQ(hinge.m_pLimit->m_nReserved, 1);
    hinge.SetBodies(&a, &b);
    hinge.SetAnchor(at);
    hinge.SetAxis(axis);
    hinge.SetLimitParam(LIMIT_LO_STOP, -1);
    hinge.RemoveReferences();
    test::ExpectRecordRoundTrips(hinge, 120);

    cPhysJointUniversal universal;
    universal.SetBodies(&a, &b);
    universal.SetAnchor(at);
    universal.SetAxis1(axis);
    universal.RemoveReferences();
    test::ExpectRecordRoundTrips(universal, 104);
}

} // namespace
