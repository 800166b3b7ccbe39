/*
 * Exercises the vector helpers where a plain formula would go wrong: zero length, an output that
 * is also an input, angles across 180 degrees and directions that span no angle. The tests share
 * no changing state and can run in any order.
 */
#include "engine/core/math/Vector.h"

#include <gtest/gtest.h>

TEST(Vector, NormalizeLeavesZeroVectorAndReportsIt)
{
    tVect3 v(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(VecNormalize(&v), 0);
    EXPECT_EQ(v.x, 0.0f);
    tVect3 w(3.0f, 0.0f, 4.0f);
    EXPECT_EQ(VecNormalize(&w), 1);
    EXPECT_FLOAT_EQ(w.x, 0.6f);
    EXPECT_FLOAT_EQ(w.z, 0.8f);
    tVect3 out;
    const tVect3 zero(0.0f, 0.0f, 0.0f);
    VecNormalized(&out, &zero);
    EXPECT_EQ(VecLengthSq(&out), 0.0f);
}

TEST(Vector, CrossIntoItsOwnInput)
{
    tVect3 a(1.0f, 2.0f, 3.0f);
    const tVect3 b(-4.0f, 5.0f, 0.5f);
    tVect3 expected;
    VecCross(&expected, &a, &b);
    // The output is also the first factor, so a component stored too early would spoil those still
    // to be computed.
    VecCross(&a, &a, &b);
    EXPECT_EQ(a.x, expected.x);
    EXPECT_EQ(a.y, expected.y);
    EXPECT_EQ(a.z, expected.z);
    // x cross y is z: the right-handed convention.
    tVect3 z;
    VecCross(&z, &g_vAxisX, &g_vAxisY);
    EXPECT_EQ(z.z, 1.0f);
}

TEST(Vector, LerpEulerTakesTheShorterWayRound)
{
    // From 170 to -170 the difference of -340 becomes 20, and half of it gives 180. The result is
    // not folded back into a range: -90 to 180 turns by -90 and ends at -180.
    const struct { float a, b, t, expected; } cases[] = {
        { 170.0f, -170.0f, 0.5f, 180.0f },
        { -170.0f, 170.0f, 0.5f, -180.0f },
        { 10.0f, 50.0f, 0.25f, 20.0f },
        { -90.0f, 180.0f, 1.0f, -180.0f },
        { 0.0f, 180.0f, 0.5f, 90.0f },      // exactly 180 is not wrapped
    };
    for (const auto& c : cases) {
        const tVect3 a(c.a, 0.0f, c.a), b(c.b, 0.0f, c.b);
        tVect3 out;
        LerpEulerDeg(&out, &a, &b, c.t);
        EXPECT_FLOAT_EQ(out.x, c.expected) << c.a << " -> " << c.b;
        EXPECT_FLOAT_EQ(out.z, c.expected) << c.a << " -> " << c.b;
        EXPECT_EQ(out.y, 0.0f);
    }
}

TEST(Vector, AngleAroundAxis)
{
    // -1 reports that there is no angle to give. The axis need not have unit length: the third
    // row's is 5 long.
    const struct { tVect3 a, b, n; float expected; } cases[] = {
        { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, 90.0f },
        { { 2, 0, 0 }, { 0, -3, 0 }, { 0, 0, 1 }, 90.0f },   // the sign of the turn is not kept
        { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 0, 5 }, 45.0f },
        { { 1, 0, 0 }, { -1, 0.1f, 0 }, { 0, 0, 1 }, 174.28940f },
        { { 1, 2, 3 }, { 1, 2, 3 }, { 0, 0, 1 }, -1.0f },    // a vector with itself
        { { 1, 0, 0 }, { 0, 1, 0 }, { 1, 0, 0 }, -1.0f },    // coplanar with the axis
        { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetAngleAroundAxis(&c.a, &c.b, &c.n), c.expected, 1e-3f) << c.expected;
}
