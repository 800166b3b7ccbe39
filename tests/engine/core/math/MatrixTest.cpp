/*
 * Compares the matrix builders, products and inverses with results obtained another way: products
 * of single-axis rotations, transforms applied one after the other, or numbers worked out by hand.
 * Vectors are rows multiplied from the left, so each row of a rotation is the image of one axis,
 * and a 4x4 matrix keeps its translation in elements 12 to 14. The helpers build the reference
 * rotations in radians, while the Euler and direction functions work in degrees. Several tests
 * also write a result over its own input, which must not change the outcome.
 */
#include "engine/core/math/Matrix.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace
{
// Row by row this sends y to (0, c, s) and z to (0, -s, c), so a positive angle turns y towards z.
// The two below follow the same cycle: z towards x, then x towards y.
void Rx(float* m, float a) { const float s = std::sin(a), c = std::cos(a); const float r[9] = { 1, 0, 0, 0, c, s, 0, -s, c }; Mat33Copy(m, r); }
void Ry(float* m, float a) { const float s = std::sin(a), c = std::cos(a); const float r[9] = { c, 0, -s, 0, 1, 0, s, 0, c }; Mat33Copy(m, r); }
void Rz(float* m, float a) { const float s = std::sin(a), c = std::cos(a); const float r[9] = { c, s, 0, -s, c, 0, 0, 0, 1 }; Mat33Copy(m, r); }

void Product(float* out, void (*f)(float*, float), float a, void (*g)(float*, float), float b)
{
    // The factors go into local arrays, so the output never overlaps them. Mat33Mul takes its
    // output as the middle argument, between the left and the right factor.
    float p[9], q[9];
    f(p, a);
    g(q, b);
    Mat33Mul(p, out, q);
}

void Expect33(const float* actual, const float* expected, float tolerance, const char* what)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " element " << i;
}

// Each row is used as the angles about y, x and z, in that order. Some lie beyond a quarter turn,
// where cosines are negative and a wrong sign shows; the zero row must give the identity.
const float kAngles[][3] = { { 0.3f, -1.1f, 2.0f }, { -2.5f, 0.7f, -0.2f }, { 1.5f, 1.2f, 3.0f }, { 0, 0, 0 } };
} // namespace

TEST(Matrix, BuildersMatchProductsOfElementaryRotations)
{
    for (const auto& a : kAngles) {
        const float y = a[0], p = a[1], r = a[2];
        float expected[9], yx[9], rz[9], built[9];
        Product(yx, Ry, y, Rx, p);
        Rz(rz, r);
        Mat33Mul(yx, expected, rz);
        Mat33FromSinCos3(built, std::sin(y), std::cos(y), std::sin(p), std::cos(p), std::sin(r), std::cos(r));
        Expect33(built, expected, 1e-6f, "Ry Rx Rz");

        float m4[16];
        MatRotYXZ(m4, std::sin(y), std::cos(y), std::sin(p), std::cos(p), std::sin(r), std::cos(r));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(m4[4 * i + j], expected[3 * i + j], 1e-6f);
        // The fourth column and the translation must be exactly zero, since they are not computed
        // from the angles.
        for (int i : { 3, 7, 11, 12, 13, 14 })
            EXPECT_EQ(m4[i], 0.0f);
        EXPECT_EQ(m4[15], 1.0f);

        MatRotYX(m4, std::sin(y), std::cos(y), std::sin(p), std::cos(p));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(m4[4 * i + j], yx[3 * i + j], 1e-6f);

        float xy[9];
        // The same two angles in the opposite order give a different matrix, so expected is
        // refilled here. These builders take the sine and cosine of the x angle first.
        Product(expected, Rx, p, Ry, y);
        Mat33FromSinCos2(xy, std::sin(p), std::cos(p), std::sin(y), std::cos(y));
        Expect33(xy, expected, 1e-6f, "Rx Ry");
        Matrix4FromSinCos(m4, std::sin(p), std::cos(p), std::sin(y), std::cos(y));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(m4[4 * i + j], expected[3 * i + j], 1e-6f);
    }
}

TEST(Matrix, EulerAnglesOfRzRxRy)
{
    float angles[3];
    // The outputs are roll about z, pitch about x and yaw about y, matching the order of the
    // product Rz Rx Ry.
    Mat33ToEulerDeg(g_mIdentity33, &angles[0], &angles[1], &angles[2]);
    EXPECT_EQ(angles[0], 0.0f);
    EXPECT_EQ(angles[1], 0.0f);
    EXPECT_EQ(angles[2], 0.0f);

    // Pitch stays inside -90 to 90, since beyond it the same rotation has a second set of angles
    // and the input could not be expected back. At exactly 90 only a combination of roll and yaw
    // is determined, so 89 is the closest case.
    const float cases[][3] = { { 30, 20, 10 }, { -150, -80, 170 }, { 90, 45, -90 }, { 0, 89, 0 }, { 179, -10, -179 } };
    for (const auto& c : cases) {
        float zx[9], ry[9], m[9];
        Product(zx, Rz, c[0] * DEG2RAD, Rx, c[1] * DEG2RAD);
        Ry(ry, c[2] * DEG2RAD);
        Mat33Mul(zx, m, ry);
        float roll, pitch, yaw;
        Mat33ToEulerDeg(m, &roll, &pitch, &yaw);
        EXPECT_NEAR(roll, c[0], 2e-3f) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_NEAR(pitch, c[1], 2e-3f) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_NEAR(yaw, c[2], 2e-3f) << c[0] << " " << c[1] << " " << c[2];
    }
}

TEST(Matrix, RotationAboutADirection)
{
    float m[9];
    const tVect3 z(0, 0, 1);
    MatFromDirRoll(&z, m, 90.0f);
    const float quarter[9] = { 0, 1, 0, -1, 0, 0, 0, 0, 1 };
    Expect33(m, quarter, 1e-6f, "z 90");

    // The length of 2 shows that the direction is normalised before use. Turning by 40 about the
    // downward axis equals turning by -40 about the upward one.
    const tVect3 up(0, 2, 0), down(0, -1, 0);
    float ry[9];
    MatFromDirRoll(&up, m, 40.0f);
    Ry(ry, 40.0f * DEG2RAD);
    Expect33(m, ry, 1e-6f, "up 40");
    MatFromDirRoll(&down, m, 40.0f);
    Ry(ry, -40.0f * DEG2RAD);
    Expect33(m, ry, 1e-6f, "down 40");

    const tVect3 zero(0, 0, 0);
    // A zero vector names no axis, and the result must be the exact identity, hence the tolerance
    // of 0.
    MatFromDirRoll(&zero, m, 33.0f);
    Expect33(m, g_mIdentity33, 0.0f, "zero direction");

    const tVect3 dirs[] = { { 1, 2, 3 }, { -0.3f, 0.1f, -5 }, { 0, 0, -1 }, { 7, 0, 0 } };
    for (const auto& d : dirs) {
        MatFromDirRoll(&d, m, 0.0f);
        Expect33(m, g_mIdentity33, 1e-6f, "roll 0");
        MatFromDirRoll(&d, m, 123.0f);
        tVect3 turned;
        // A rotation leaves its own axis where it is, whatever the angle. The determinant of 1
        // below also rules out scaling and mirroring.
        VecMulMat33To(&turned, &d, m);
        EXPECT_NEAR(turned.x, d.x, 1e-5f);
        EXPECT_NEAR(turned.y, d.y, 1e-5f);
        EXPECT_NEAR(turned.z, d.z, 1e-5f);
        EXPECT_NEAR(Mat33Determinant(m), 1.0f, 1e-5f);
    }
}

TEST(Matrix, AffineProductComposesTransforms)
{
    // The fixed seed repeats the same cases on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int n = 0; n < 20; ++n) {
        float a[16], b[16], ab[16];
        const float y = u(rng), p = u(rng), r = u(rng), y2 = u(rng), p2 = u(rng);
        MatRotYXZ(a, std::sin(y), std::cos(y), std::sin(p), std::cos(p), std::sin(r), std::cos(r));
        MatRotYX(b, std::sin(y2), std::cos(y2), std::sin(p2), std::cos(p2));
        // The translations go in after the builders, which fill elements 12 to 14 with zero
        // themselves.
        for (int i = 12; i < 15; ++i) {
            a[i] = u(rng);
            b[i] = u(rng);
        }
        // The product applies a first and then b, so a single pass with ab must land where the two
        // passes land.
        MatMulMat43(a, b, ab);
        const tVect3 v(u(rng), u(rng), u(rng));
        tVect3 once, twice;
        VecMulMat43(&v, a, &twice);
        VecMulMat43InPlace(&twice, b);
        VecMulMat43(&v, ab, &once);
        EXPECT_NEAR(once.x, twice.x, 1e-5f);
        EXPECT_NEAR(once.y, twice.y, 1e-5f);
        EXPECT_NEAR(once.z, twice.z, 1e-5f);
        tVect3 dir;
        // The direction form leaves out the translation, so it differs from the transformed point
        // by exactly that row, here ab[12] for x.
        VecMulMat43Rot(&v, ab, &dir);
        EXPECT_NEAR(dir.x, once.x - ab[12], 1e-5f);
        // Into one of its own inputs.
        MatMulMat43Ret(a, a, b);
        // Equality is exact here because the same arithmetic must run whether or not the output
        // overlaps an input. This check comes last in the round, as a is overwritten.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(a[i], ab[i]);
    }
}

TEST(Matrix, InverseOfRandomAffineMatrices)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-3.14f, 3.14f), scale(0.25f, 4.0f), shift(-50.0f, 50.0f), shear(-0.5f, 0.5f);
    for (int n = 0; n < 200; ++n) {
        // Rotation, scale along each axis, a shear and a translation.
        float m[16];
        const float y = angle(rng), p = angle(rng), r = angle(rng);
        MatRotYXZ(m, std::sin(y), std::cos(y), std::sin(p), std::cos(p), std::sin(r), std::cos(r));
        for (int i = 0; i < 3; ++i) {
            const float s = scale(rng);
            for (int j = 0; j < 3; ++j)
                m[4 * i + j] *= s;
        }
        // The shear is added after the scaling, so the rows are no longer perpendicular and a
        // transposed rotation would not do as the inverse.
        m[1] += shear(rng);
        m[12] = shift(rng);
        m[13] = shift(rng);
        m[14] = shift(rng);
        float inv[16];
        MatInverse(inv, m);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // Summing in double keeps the check from adding float rounding of its own to the
                // error being measured.
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += static_cast<double>(inv[4 * i + k]) * m[4 * k + j];
                ASSERT_NEAR(sum, g_mIdentity44[4 * i + j], 1e-5) << "matrix " << n << " element " << 4 * i + j;
            }
        float again[16];
        std::copy(m, m + 16, again);
        // The inverse written over its source must match the separate one bit for bit, which fails
        // if an element is overwritten before its last use.
        MatInverse(again, again);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(again[i], inv[i]);
    }
}

TEST(Matrix, InverseOfASingularMatrixLeavesTheOutput)
{
    float out[16];
    std::copy(g_mIdentity44, g_mIdentity44 + 16, out);
    // The identity put in beforehand shows whether anything was written. The function returns the
    // output pointer even when there is no inverse, so that pointer does not tell a caller about
    // failure.
    EXPECT_EQ(MatInverse(out, g_mZero44), out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], g_mIdentity44[i]);
}

TEST(Matrix, FullProductKeepsTheFourthColumn)
{
    // A projection-like matrix (w taken from z) after a translation: every column counts.
    const float a[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1 };
    const float b[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, -1, 0 };
    float out[16];
    MatMulMat44(a, b, out);
    // The last row shows the fourth column at work: z is 4 * 2 + 1 * -1 = 7 and w is 4 * 1 + 1 * 0
    // = 4. An affine product that assumes a column of 0, 0, 0, 1 would lose both the -1 or the 4.
    const float expected[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 2, 3, 7, 4 };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    float inPlace[16];
    std::copy(a, a + 16, inPlace);
    MatMulMat44(inPlace, b, inPlace);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inPlace[i], expected[i]) << i;
}
