/*
 * Tests the dense matrix routines behind the constraint solver, and its geometry helpers, mainly
 * by comparing a fast path with a slow one. Factors are checked through the residual of a solve,
 * and the updates that remove a row or change the first one are checked against factoring the
 * changed matrix from scratch. Matrices are stored by rows at a stride of MatrixSkip(n), which may
 * exceed n. Factoring and solving work in place, so the tests keep the original and pass copies.
 * Random input has fixed seeds.
 */
#include "engine/dynamics/solver/DenseMatrix.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "engine/dynamics/solver/SolverGeometry.h"

namespace {

// A symmetric positive-definite n x n matrix, full, stride MatrixSkip(n): M M^T + n I.
std::vector<float> RandomSpd(int n, std::mt19937& rng)
{
    // M M^T has no negative eigenvalue, and adding n to the diagonal lifts each of them to at
    // least n. The pivots therefore stay well above zero, and the factorings in these tests must
    // succeed.
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const int s = MatrixSkip(n);
    std::vector<float> m(static_cast<size_t>(n * n));
    for (float& v : m)
        v = u(rng);
    std::vector<float> a(static_cast<size_t>(n * s), 0.0f);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            float sum = i == j ? float(n) : 0.0f;
            for (int k = 0; k < n; k++)
                sum += m[i * n + k] * m[j * n + k];
            a[i * s + j] = sum;
        }
    return a;
}

// The matrix without row and column r, at the stride of its own size.
std::vector<float> Without(const std::vector<float>& a, int n, int r)
{
    const int s = MatrixSkip(n), t = MatrixSkip(n - 1);
    std::vector<float> out(static_cast<size_t>((n - 1) * t), 0.0f);
    // The output indices oi and oj advance only for kept rows and columns, so past r they trail i
    // and j by one.
    for (int i = 0, oi = 0; i < n; i++) {
        if (i == r)
            continue;
        for (int j = 0, oj = 0; j < n; j++)
            if (j != r)
                out[oi * t + oj++] = a[i * s + j];
        oi++;
    }
    return out;
}

TEST(DenseMatrix, FactorAndSolveLeaveASmallResidual)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n = 1; n <= 12; n++) {
        const int s = MatrixSkip(n);
        const std::vector<float> a = RandomSpd(n, rng);
        std::vector<float> b(n), x(n), factored = a, d(n);
        for (float& v : b)
            v = u(rng);
        // SolveLDLT replaces the right-hand side with the solution, so x starts as b and b is kept
        // for the residual.
        x = b;
        ASSERT_EQ(FactorLDLT(factored.data(), d.data(), n, s), 1) << n;
        SolveLDLT(factored.data(), d.data(), x.data(), n, s);
        for (int i = 0; i < n; i++) {
            float sum = 0.0f;
            for (int j = 0; j < n; j++)
                sum += a[i * s + j] * x[j];
            EXPECT_NEAR(sum, b[i], 1e-4f) << "n " << n << " row " << i;
        }
        // The Cholesky inverse agrees.
        std::vector<float> inv(static_cast<size_t>(n * s), 0.0f);
        ASSERT_EQ(PHYSICS::InvertMatrix(a.data(), inv.data(), n), 1) << n;
        for (int i = 0; i < n; i++) {
            float sum = 0.0f;
            for (int j = 0; j < n; j++)
                sum += inv[i * s + j] * b[j];
            EXPECT_NEAR(sum, x[i], 1e-4f) << "n " << n << " row " << i;
        }
    }
}

TEST(DenseMatrix, OneByOneFactorIsTheReciprocal)
{
    float a = 4.0f, d = 0.0f, b = 3.0f;
    ASSERT_EQ(FactorLDLT(&a, &d, 1, MatrixSkip(1)), 1);
    EXPECT_FLOAT_EQ(d, 0.25f);
    // d holds reciprocals, so solving only multiplies: 3 * 0.25 = 0.75.
    SolveLDLT(&a, &d, &b, 1, 1);
    EXPECT_FLOAT_EQ(b, 0.75f);
}

TEST(DenseMatrix, RemovingARowEqualsRefactoring)
{
    std::mt19937 rng(11);
    for (int n = 2; n <= 12; n++) {
        const int s = MatrixSkip(n);
        // A is read through a permutation and its lower triangle only.
        std::vector<int32_t> p(n);
        for (int i = 0; i < n; i++)
            p[i] = n - 1 - i;
        const std::vector<float> base = RandomSpd(n, rng);
        // Entries above the diagonal stay NaN, so reading one would spoil the factor and fail the
        // comparison.
        std::vector<float> stored(static_cast<size_t>(n * s), NAN);
        // Storing in reverse order makes row p[i], column p[j] equal to base(i, j). For n = 3,
        // base(2, 0) maps to stored(0, 2), which is NaN, so LDLTRemove has to take the mirrored
        // entry (2, 0) instead.
        for (int i = 0; i < n; i++)
            for (int j = 0; j <= i; j++)
                stored[i * s + j] = base[(n - 1 - i) * s + (n - 1 - j)];
        std::vector<float*> rows(n);
        for (int i = 0; i < n; i++)
            rows[i] = stored.data() + i * s;
        for (int r = 0; r < n; r++) {
            // The removal alters L and d in place, so each r starts from a fresh factor of the
            // full matrix.
            std::vector<float> L = base, d(n);
            ASSERT_EQ(FactorLDLT(L.data(), d.data(), n, s), 1);
            LDLTRemove(rows.data(), p.data(), L.data(), d.data(), n, r, s);

            std::vector<float> want = Without(base, n, r), wd(n - 1);
            const int t = MatrixSkip(n - 1);
            ASSERT_EQ(FactorLDLT(want.data(), wd.data(), n - 1, t), 1);
            for (int i = 0; i < n - 1; i++) {
                EXPECT_NEAR(d[i], wd[i], 1e-4f) << "n " << n << " r " << r << " d " << i;
                for (int j = 0; j < i; j++)
                    EXPECT_NEAR(L[i * s + j], want[i * t + j], 1e-4f) << "n " << n << " r " << r << " L " << i << "," << j;
            }
        }
    }
}

TEST(DenseMatrix, AddingToTheFirstRowEqualsRefactoring)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (int n = 1; n <= 12; n++) {
        const int s = MatrixSkip(n);
        const std::vector<float> a = RandomSpd(n, rng);
        std::vector<float> add(n);
        for (float& v : add)
            v = u(rng);
        std::vector<float> changed = a;
        // The corner gets add[0] once; each other value goes into both the first column and the
        // first row, which keeps the matrix symmetric. Additions of at most 0.5 cannot make it
        // indefinite, as its eigenvalues are at least n.
        changed[0] += add[0];
        for (int i = 1; i < n; i++) {
            changed[i * s] += add[i];
            changed[i] += add[i];
        }
        std::vector<float> L = a, d(n), want = changed, wd(n);
        ASSERT_EQ(FactorLDLT(L.data(), d.data(), n, s), 1);
        ASSERT_EQ(FactorLDLT(want.data(), wd.data(), n, s), 1);
        const float d0 = d[0];
        LDLTAddTL(L.data(), d.data(), add.data(), n, s);
        EXPECT_EQ(d[0], d0) << "d[0] is the caller's";
        for (int i = 1; i < n; i++) {
            EXPECT_NEAR(d[i], wd[i], 1e-4f) << "n " << n << " d " << i;
            // Column 0 is left out of the comparison along with d[0]; the check covers the factor
            // from the second row and column on.
            for (int j = 1; j < i; j++)
                EXPECT_NEAR(L[i * s + j], want[i * s + j], 1e-4f) << "n " << n << " L " << i << "," << j;
        }
    }
}

TEST(DenseMatrix, RemoveRowColShiftsTheLaterRowsAndColumns)
{
    const int n = 4, s = MatrixSkip(n);
    float a[16];
    for (int i = 0; i < 16; i++)
        a[i] = float(i);
    float same[16];
    std::copy(a, a + 16, same);
    RemoveRowCol(same, n, s, n - 1);
    EXPECT_TRUE(std::equal(a, a + 16, same)) << "the last row changes nothing";

    RemoveRowCol(a, n, s, 1);
    // Entry (i, j) starts as 4 * i + j. Old row 2 is 8, 9, 10, 11 and loses its column 1, leaving
    // 8, 10, 11. The stride stays 4.
    const float want[3][3] = { { 0, 2, 3 }, { 8, 10, 11 }, { 12, 14, 15 } };
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_EQ(a[i * s + j], want[i][j]) << i << "," << j;
}

TEST(DenseMatrix, SingularMatricesAreRefusedWithTheOutputUntouched)
{
    // diag(2, 0, 8) and a rank-one 2 x 2.
    const float singular[12] = { 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0 };
    float out[12];
    // A marker value: a refused inversion must leave it everywhere, so a caller never finds a
    // half-written result.
    std::fill(out, out + 12, 7.0f);
    EXPECT_EQ(IsPositiveDefinite(singular, 3), 0);
    EXPECT_EQ(PHYSICS::InvertMatrix(singular, out, 3), 0);
    for (float v : out)
        EXPECT_EQ(v, 7.0f);
    float copy[12];
    std::copy(singular, singular + 12, copy);
    EXPECT_EQ(FactorCholesky(copy, 3), 0);

    // The first pivot is 1 and the second 1 - 1 * 1 = 0, so the failure appears only after
    // elimination has begun.
    float rankOne[8] = { 1, 1, 0, 0, 1, 1, 0, 0 };
    float d[2] = { 7.0f, 7.0f };
    EXPECT_EQ(FactorLDLT(rankOne, d, 2, MatrixSkip(2)), 0);
    EXPECT_EQ(d[1], 7.0f) << "no reciprocal of the zero pivot";
    float zero = 0.0f, d0 = 7.0f;
    EXPECT_EQ(FactorLDLT(&zero, &d0, 1, 1), 0);
    EXPECT_EQ(d0, 7.0f);
}

TEST(DenseMatrix, InvertsADiagonal)
{
    const float a[12] = { 2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0 };
    float inv[12];
    // The nines also cover the spare fourth column, which the inversion is expected to clear to 0.
    std::fill(inv, inv + 12, 9.0f);
    ASSERT_EQ(PHYSICS::InvertMatrix(a, inv, 3), 1);
    const float want[12] = { 0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0 };
    for (int i = 0; i < 12; i++)
        EXPECT_FLOAT_EQ(inv[i], want[i]) << i;
    EXPECT_EQ(IsPositiveDefinite(a, 3), 1);
}

TEST(DenseMatrix, JacobianProductsReadOnlyTheSixRealEntries)
{
    // Spares hold NaN: none may reach a result.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const int p = 3;
    float X[p * 8], Y[p * 8];
    for (int i = 0; i < p * 8; i++) {
        X[i] = (i % 4 == 3) ? NAN : u(rng);
        Y[i] = (i % 4 == 3) ? NAN : u(rng);
    }
    auto dot = [](const float* a, const float* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[4] * b[4] + a[5] * b[5] + a[6] * b[6];
    };
    // Left uninitialised on purpose of the test: the plain product must overwrite it and the
    // adding one then doubles it, hence the factor 2 in the checks.
    float r0[p];
    Multiply0_p81(r0, X, Y, p);
    MultiplyAdd0_p81(r0, X, Y, p);
    for (int i = 0; i < p; i++)
        EXPECT_FLOAT_EQ(r0[i], 2 * dot(X + 8 * i, Y)) << i;

    const float y[p] = { 1.0f, -2.0f, 0.5f };
    float r1[8];
    // The transposed product has to skip the spare entries 3 and 7 on output too, so they keep
    // this 5.
    std::fill(r1, r1 + 8, 5.0f);
    Multiply1_8q1(r1, X, y, p);
    MultiplyAdd1_8q1(r1, X, y, p);
    for (int k = 0; k < 8; k++) {
        if (k == 3 || k == 7) {
            EXPECT_EQ(r1[k], 5.0f) << k;
            continue;
        }
        float sum = 0.0f;
        for (int i = 0; i < p; i++)
            sum += X[8 * i + k] * y[i];
        EXPECT_NEAR(r1[k], 2 * sum, 1e-6f) << k;
    }

    const int s = 4;
    float r2[p * s], sym[p * s];
    Multiply2_p8r(r2, X, Y, p, p, s);
    MultiplyAdd2_p8r(r2, X, Y, p, p, s);
    Multiply2_sym_p8p(sym, X, X, p, s);
    MultiplyAdd2_sym_p8p(sym, X, X, p, s);
    // Both triangles are compared, so the symmetric variant must fill the full matrix and not just
    // one half.
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) {
            EXPECT_NEAR(r2[i * s + j], 2 * dot(X + 8 * i, Y + 8 * j), 1e-6f) << i << "," << j;
            EXPECT_NEAR(sym[i * s + j], 2 * dot(X + 8 * i, X + 8 * j), 1e-6f) << i << "," << j;
        }
}

TEST(SolverGeometry, PlaneSpaceGivesAnOrthonormalFrame)
{
    // These fix the signs as well, which the random part below leaves open. In both, q is n x p:
    // (0, 0, 1) x (0, -1, 0) = (1, 0, 0).
    const struct { float n[3], p[3], q[3]; } cases[] = {
        { { 0, 0, 1 }, { 0, -1, 0 }, { 1, 0, 0 } },
        { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
    };
    for (const auto& c : cases) {
        float p[3], q[3];
        PlaneSpace(c.n, p, q);
        for (int i = 0; i < 3; i++) {
            EXPECT_FLOAT_EQ(p[i], c.p[i]) << c.n[0] << c.n[1] << c.n[2];
            EXPECT_FLOAT_EQ(q[i], c.q[i]) << c.n[0] << c.n[1] << c.n[2];
        }
    }
    std::mt19937 rng(1);
    std::normal_distribution<float> g;
    for (int k = 0; k < 100; k++) {
        // Three normal samples scaled to unit length give directions spread evenly over the
        // sphere, with no preferred axis.
        float n[3] = { g(rng), g(rng), g(rng) };
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& v : n)
            v /= len;
        float p[3], q[3];
        PlaneSpace(n, p, q);
        auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        EXPECT_NEAR(dot(n, p), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(n, q), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(p, q), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(p, p), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(SolverGeometry, VolumesAndColumnScaling)
{
    EXPECT_FLOAT_EQ(ComputeBoxVolume(1, 2, 3), 6.0f);
    EXPECT_FLOAT_EQ(ComputeSphereVolume(0.5f), 0.5235988f);
    // The cylinder has round caps: its volume is a full sphere plus pi * r * r * length, so length
    // 0 leaves the sphere and length 2 at radius 1 adds 2 * pi.
    EXPECT_EQ(ComputeCylinderVolume(1, 0), ComputeSphereVolume(1));
    EXPECT_FLOAT_EQ(ComputeCylinderVolume(1, 2), 4.1887903f + 2 * 3.1415927f);

    float m[9] = { 1, 1, 1, 2, 2, 2, 3, 3, 3 };
    const float v[3] = { 1, 10, 100 };
    ScaleMatrixColumns(v, m);
    // Each v[j] scales column j: the row 2, 2, 2 becomes 2, 20, 200.
    const float want[9] = { 1, 10, 100, 2, 20, 200, 3, 30, 300 };
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(m[i], want[i]) << i;
}

} // namespace
