/*
 * Checks that the slider joint holds two bodies on a common line at equal orientation and leaves
 * travel along that line to its limit unit. The fixture links two bodies and sets the axis; a test
 * then moves body 1, asks for the row count and the rows, and compares them with values computed
 * separately. Where stops matter GetInfo goes before GetExtInfo, since it settles the limit state
 * that decides whether there is a sixth row.
 */
#include "engine/dynamics/joints/PhysJointLinear.h"

#include <gtest/gtest.h>

#include "JointRowArrays.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/solver/SolverGeometry.h"

namespace {

using test::tJointRows;
using test::TurnAboutZ;

constexpr float kEps = 1e-5f;

// Body 1 slides along x from body 2, both turned alike.
struct tSlide
{
    // The bodies are declared before the joint, so the joint is destroyed first and can unlink
    // itself while their lists still exist.
    cPhysObject a, b;
    cPhysJointLinear joint;
    explicit tSlide(bool second = true)
    {
        TurnAboutZ(a, 0.3f, tVect3(1, 2, 0));
        TurnAboutZ(b, 0.3f, tVect3(0, 2, 0));
        joint.SetBodies(&a, second ? &b : nullptr);
        const float x[3] = { 3, 0, 0 };
        // SetAxis takes the current poses as the zero of the slide, so it must come after the
        // bodies are placed and linked: they stand 1 apart, yet GetPosition starts at 0.
        joint.SetAxis(x);
    }
    void MoveA(const tVect3& p) { a.SetPosition(&p); }
};

TEST(PhysJointLinear, StopsActOnTheSlidePosition)
{
    // The error is the slide minus the stop that was passed: 1.5 - 1 = 0.5 above, -0.25 - 0 =
    // -0.25 below.
    const struct { float lo, hi, fmax, slide; int32_t rows, state; float error; const char* what; } cases[] = {
        { -Infinity, Infinity, 0, 1.5f, 5, cPhysJointLimit::FREE, 0, "no stops" },
        { -Infinity, Infinity, 2, 1.5f, 6, cPhysJointLimit::FREE, 0, "motor" },
        { 0, 1, 0, 1.5f, 6, cPhysJointLimit::AT_HI, 0.5f, "past the high stop" },
        { 0, 1, 0, -0.25f, 6, cPhysJointLimit::AT_LO, -0.25f, "past the low stop" },
        { 0, 1, 0, 0.5f, 5, cPhysJointLimit::FREE, 0, "between the stops" },
        { 1, 1, 0, 1.5f, 5, cPhysJointLimit::FREE, 0, "equal stops never test" },
        { -Infinity, 1, 0, 1.5f, 6, cPhysJointLimit::AT_HI, 0.5f, "one open stop" },
    };
    for (const auto& c : cases) {
        tSlide s;
        EXPECT_NEAR(s.joint.GetPosition(), 0.0f, kEps) << c.what;
        cPhysJointLimit& l = *s.joint.m_pLimit;
        l.m_nState = cPhysJointLimit::AT_LO; // left over from an earlier step
        l.m_fLoStop = c.lo;
        l.m_fHiStop = c.hi;
        l.m_fFMax = c.fmax;
        s.MoveA(tVect3(1 + c.slide, 2, 0));
        EXPECT_NEAR(s.joint.GetPosition(), c.slide, kEps) << c.what;
        tPhysJointInfo count;
        s.joint.GetInfo(&count);
        EXPECT_EQ(count.m_nRows, c.rows) << c.what;
        // The stop or motor row has bounds, so it adds to m_nRows but not here.
        EXPECT_EQ(count.m_nUnbounded, 5) << c.what;
        EXPECT_EQ(l.m_nState, c.state) << c.what;
        if (c.state != cPhysJointLimit::FREE) {
            EXPECT_NEAR(l.m_fError, c.error, kEps) << c.what;
        }
        tJointRows rows;
        s.joint.GetExtInfo(&rows.info);
        EXPECT_NEAR(rows.J1L(5)[0], c.rows == 6 ? 1.0f : 0.0f, kEps) << c.what << ": row 5 as counted";
        EXPECT_NEAR(rows.rhs[3] * rows.rhs[3] + rows.rhs[4] * rows.rhs[4], 0.0f, kEps) << c.what << ": on the line";
    }
}

TEST(PhysJointLinear, RowsRemoveRotationAndSidewaysMotion)
{
    tSlide s;
    tJointRows still;
    s.joint.GetExtInfo(&still.info);
    for (int r = 0; r < 5; r++)
        EXPECT_NEAR(still.rhs[r], 0.0f, kEps) << "no error right after SetAxis, row " << r;
    for (int r = 0; r < 3; r++) {
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(still.J1A(r)[i], r == i ? 1.0f : 0.0f);
            EXPECT_EQ(still.J2A(r)[i], r == i ? -1.0f : 0.0f);
            EXPECT_EQ(still.J2L(r)[i], 0.0f);
            EXPECT_EQ(still.J1L(r)[i], 0.0f);
        }
    }
    // Rows 3 and 4 along the plane space of the world axis, body 2's arm half the gap.
    const float ax[3] = { 1, 0, 0 };
    float p[3], q[3];
    PlaneSpace(ax, p, q);
    const float g[3] = { -1, 0, 0 };
    // Half the cross product g x p. With p = (0, 1, 0) it comes to (0, 0, -0.5).
    float half[3] = { 0.5f * (g[1] * p[2] - g[2] * p[1]), 0.5f * (g[2] * p[0] - g[0] * p[2]), 0.5f * (g[0] * p[1] - g[1] * p[0]) };
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(still.J1L(3)[i], p[i], kEps);
        EXPECT_NEAR(still.J2L(4)[i], -q[i], kEps);
        EXPECT_NEAR(still.J2A(3)[i], half[i], kEps);
        EXPECT_EQ(still.J1A(3)[i], 0.0f);
    }

    // Body 1 twisted about z by 0.1 and pushed sideways by 0.5 along q.
    TurnAboutZ(s.a, 0.4f, tVect3(1 + 0.5f * q[0], 2 + 0.5f * q[1], 0.5f * q[2]));
    tJointRows moved;
    s.joint.GetExtInfo(&moved.info);
    // An error turns into a correcting speed by 10 * 0.2 = 2. The push of 0.5 thus asks for -1,
    // and the twist of 0.1 for -4 * sin(0.05), about -0.2.
    const float k = 10 * 0.2f;
    EXPECT_NEAR(moved.rhs[2], 2 * k * -std::sin(0.05f), kEps) << "turned back about z";
    EXPECT_NEAR(moved.rhs[4], k * -0.5f, kEps) << "pushed back along q";
}

TEST(PhysJointLinear, AloneTheOffsetIsAWorldPoint)
{
    tSlide s(false);
    s.MoveA(tVect3(1, 3, 0));
    tJointRows rows;
    s.joint.GetExtInfo(&rows.info);
    const float ax[3] = { 1, 0, 0 };
    float p[3], q[3];
    PlaneSpace(ax, p, q);
    const float k = 10 * 0.2f;
    // Body 1 is 1 off the line in y and p is (0, 1, 0), so row 3 asks for 2 * -1 = -2 and row 4
    // for 0.
    EXPECT_NEAR(rows.rhs[3], k * -p[1], kEps) << "back onto the line";
    EXPECT_NEAR(rows.rhs[4], k * -q[1], kEps);
    EXPECT_TRUE(rows.Body2Untouched());
}

TEST(PhysJointLinear, WithoutBodyOneNothingChanges)
{
    cPhysJointLinear joint;
    const float x[3] = { 1, 0, 0 };
    joint.SetAxis(x);
    EXPECT_EQ(joint.m_vAxis[0], 0.0f);
    tPhysJointInfo count;
    joint.GetInfo(&count);
    EXPECT_EQ(count.m_nRows, 0);
    tJointRows rows;
    joint.GetExtInfo(&rows.info);
    EXPECT_EQ(rows.lo[0], -Infinity);
    EXPECT_EQ(rows.j1a[0], 0.0f);

    tSlide s;
    s.joint.SetLimitParam(LIMIT_LO_STOP, -2);
    s.joint.Scale(3);
    EXPECT_NEAR(s.joint.m_vOffset[0] * s.joint.m_vOffset[0] + s.joint.m_vOffset[1] * s.joint.m_vOffset[1], 1.0f, kEps) << "Scale changes nothing";
    s.joint.RemoveReferences();
    test::ExpectRecordRoundTrips(s.joint, 96);
}

} // namespace
