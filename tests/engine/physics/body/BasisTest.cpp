/*
 * Checks the 3x3 rotation matrix that cBasis builds from an angle and axis or from a single
 * rotation vector. Elements are stored row by row and vectors multiply from the left, so row i is
 * where axis i ends up.
 */
#include "engine/physics/body/Basis.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

void ExpectRows(const cBasis& basis, const float (&rows)[9], const char* what)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(basis.m_mBasis[i], rows[i], 1e-6f) << what << " element " << i;
}

} // namespace

TEST(Basis, RotateBuildsTheRowVectorRotation)
{
    const float quarter = static_cast<float>(M_PI / 2);
    // Row 0 sends x to -z, row 1 keeps y, and row 2 sends z to x.
    const float yQuarter[9] = { 0, 0, -1, 0, 1, 0, 1, 0, 0 };
    const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };

    cBasis basis;
    const tVect3 y(0, 1, 0);
    basis.rotate(&quarter, &y);
    ExpectRows(basis, yQuarter, "a quarter turn about y");
    // The row vector (1, 0, 0) turned right-handed about y ends on -z.
    tVect3 x(1, 0, 0), turned;
    turned.x = x.x * basis.m_mBasis[0] + x.y * basis.m_mBasis[3] + x.z * basis.m_mBasis[6];
    turned.y = x.x * basis.m_mBasis[1] + x.y * basis.m_mBasis[4] + x.z * basis.m_mBasis[7];
    turned.z = x.x * basis.m_mBasis[2] + x.y * basis.m_mBasis[5] + x.z * basis.m_mBasis[8];
    EXPECT_NEAR(turned.x, 0, 1e-6f);
    EXPECT_NEAR(turned.z, -1, 1e-6f);

    const tVect3 longY(0, 2, 0);
    // The same object is reused: rotate replaces the matrix rather than adding a second quarter
    // turn to it.
    basis.rotate(&quarter, &longY);
    ExpectRows(basis, yQuarter, "an axis of length 2");

    // Here the vector's length is the angle and its direction the axis.
    const tVect3 vector(0, quarter, 0);
    basis.rotate(&vector);
    ExpectRows(basis, yQuarter, "the rotation vector form");

    // A zero vector has no direction to normalise, so the result must be the identity and not NaN.
    basis.rotate(&g_vZero);
    ExpectRows(basis, identity, "the zero vector");
    basis.rotate(&quarter, &g_vZero);
    ExpectRows(basis, identity, "a zero axis");
}

TEST(Basis, ANegativeAngleGivesTheTransposeAndTheColumnsStayOrthonormal)
{
    const float angle = 0.7f, back = -0.7f;
    // The axis has squared length 5.25, so leaving it unnormalised would break the orthonormal
    // columns.
    const tVect3 axis(1, -2, 0.5f);
    cBasis forward, backward;
    forward.rotate(&angle, &axis);
    backward.rotate(&back, &axis);
    // Turning back is the inverse, which for a rotation is the transpose: element (i, j) must
    // equal (j, i).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(forward.m_mBasis[3 * i + j], backward.m_mBasis[3 * j + i], 1e-6f) << i << "," << j;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            float dot = 0;
            for (int k = 0; k < 3; ++k)
                dot += forward.m_mBasis[3 * k + a] * forward.m_mBasis[3 * k + b];
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-6f) << "columns " << a << " and " << b;
        }
}
