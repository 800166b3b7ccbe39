// The two-bone limb solver: the goal clamped into reach, the elbow circle and
// its side, the bone frames and their rolls, the elbow-angle limits, and the
// inputs that keep the last pose.

#include "engine/anim/LimbSolver.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

tVect3 Row(const float* m, int row)
{
    return tVect3(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]);
}

float Length(const tVect3& v)
{
    return VecLength(&v);
}

// Lengths 3 and 4 from the origin, the goal on the x axis, bending in the x-y plane.
struct tArm : cLimbSolver
{
    explicit tArm(float goal)
    {
        m_fUpperLen = 3.0f;
        m_fLowerLen = 4.0f;
        m_vHinge = tVect3(0, 0, 1);
        m_mGoal[12] = goal;
    }
    float Angle() const
    {
        const tVect3 a = Row(m_mUpper, 0), b = Row(m_mLower, 0);
        return std::acos(-VecDot(&a, &b));
    }
};

} // namespace

TEST(LimbSolver, ClampsTheGoalAndCutsTheElbowCircle)
{
    const struct { float goal; int check; float end, centre, radius, within; } cases[] = {
        { 5.0f, cLimbSolver::GOAL_REACHED, 5.0f, 1.8f, 2.4f, 0.0012f },
        { 10.0f, cLimbSolver::GOAL_MOVED, 6.99993f, 3.0f, 0.0f, 0.06f },  // nearly straight
        { 0.5f, cLimbSolver::GOAL_MOVED, 1.0001f, -3.0f, 0.0f, 0.06f },   // nearly folded back
    };
    for (const auto& c : cases) {
        tArm arm(c.goal);
        memcpy(arm.m_mEnd, arm.m_mGoal, sizeof arm.m_mEnd);
        EXPECT_EQ(arm.CheckGoal(), c.check) << c.goal;
        arm.Solve();
        EXPECT_NEAR(arm.m_mGoal[12], c.end, 1e-5f) << c.goal;
        EXPECT_NEAR(arm.m_mEnd[12], c.end, 1e-5f) << c.goal;
        EXPECT_NEAR(arm.m_vCenter.x, c.centre, 0.01f) << c.goal;
        EXPECT_NEAR(arm.m_fRadius, c.radius, c.within) << c.goal;
        // The elbow sits on both spheres; the lower bone ends at the goal.
        const tVect3 elbow = Row(arm.m_mLower, 3);
        EXPECT_NEAR(Length(elbow), 3.0f, 0.01f) << c.goal;
        tVect3 rest, end = Row(arm.m_mEnd, 3);
        VecSub(&rest, &end, &elbow);
        EXPECT_NEAR(Length(rest), 4.0f, 0.01f) << c.goal;
    }
    tArm exact(5.0f);
    exact.Solve();
    EXPECT_NEAR(exact.m_fRadius, 2.4f, 2.4f * 0.0005f);
    EXPECT_NEAR(exact.m_vCenter.x, 1.8f, 1e-5f);
}

TEST(LimbSolver, TheElbowSideAndTheRollsShapeTheFrames)
{
    tArm positive(5.0f), negative(5.0f);
    negative.m_bElbowSide = 0;
    positive.Solve();
    negative.Solve();
    EXPECT_NEAR(positive.m_mLower[13], -negative.m_mLower[13], 1e-5f) << "mirrored through the axis";
    EXPECT_NEAR(positive.m_mLower[12], negative.m_mLower[12], 1e-5f);
    for (const float* m : { positive.m_mUpper, positive.m_mLower }) {
        const tVect3 y = Row(m, 1);
        EXPECT_EQ(y.x, 0.0f);
        EXPECT_EQ(y.y, 0.0f);
        EXPECT_EQ(y.z, 1.0f) << "the Y row is the hinge";
    }
    // A quarter roll of the lower bone turns its Y onto its old Z.
    tArm rolled(5.0f);
    const float quarter[9] = { 1, 0, 0, 0, 0, 1, 0, -1, 0 };
    memcpy(rolled.m_mLowerRoll, quarter, sizeof quarter);
    rolled.Solve();
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(rolled.m_mLower[4 + i], positive.m_mLower[8 + i], 1e-5f) << i;
}

TEST(LimbSolver, ElbowLimitsBendAStraightArmAndOpenAFoldedOne)
{
    const struct { float goal; int result; float angle; } cases[] = {
        { 10.0f, cLimbSolver::LIMIT_MAX, 2.5f },
        { 0.5f, cLimbSolver::LIMIT_MIN, 1.0f },
        { 5.0f, cLimbSolver::LIMIT_WITHIN, 1.5707964f },  // 3-4-5: a right angle
    };
    for (const auto& c : cases) {
        tArm arm(c.goal);
        arm.m_bCheckLimits = 1;
        arm.m_fMinAngle = 1.0f;
        arm.m_fMaxAngle = 2.5f;
        arm.Solve();
        EXPECT_NEAR(arm.Angle(), c.angle, 0.001f) << c.goal;
        // The limb turned back about the hinge: its end lies on the goal's line again.
        const tVect3 end = Row(arm.m_mEnd, 3);
        EXPECT_NEAR(end.y / Length(end), 0.0f, 0.001f) << c.goal;
        tArm check(c.goal);
        check.m_fMinAngle = 1.0f;
        check.m_fMaxAngle = 2.5f;
        memcpy(check.m_mEnd, check.m_mGoal, sizeof check.m_mEnd);
        check.CheckGoal();
        check.ConstructElbowCircle();
        check.FindElbowPosition();
        check.ConstructTM();
        EXPECT_EQ(check.CheckValidity(), c.result) << c.goal;
    }
}

TEST(LimbSolver, AGoalAtTheRootOrInputsNotFiniteKeepTheLastPose)
{
    tArm arm(5.0f);
    arm.Solve();
    float upper[16], lower[16];
    memcpy(upper, arm.m_mUpper, sizeof upper);
    memcpy(lower, arm.m_mLower, sizeof lower);
    const float goals[] = { 0.00005f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (const float goal : goals) {
        arm.m_mGoal[12] = goal;
        arm.Solve();
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(arm.m_mUpper[i], upper[i]) << goal << " upper " << i;
            EXPECT_EQ(arm.m_mLower[i], lower[i]) << goal << " lower " << i;
        }
    }
    arm.m_mGoal[12] = 0.00005f;
    EXPECT_EQ(arm.CheckGoal(), cLimbSolver::GOAL_AT_ROOT);
}
