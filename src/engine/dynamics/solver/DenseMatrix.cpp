/*
 * Factors, solves, inverts and shrinks small matrices, and multiplies eight-float rows. A system
 * goes through FactorLDLT and then SolveLDLT with the same n and stride; LDLTRemove takes one
 * index out of such a factor without factoring again, by way of LDLTAddTL and RemoveRowCol. The
 * Cholesky functions are a separate path: they derive the stride from n and keep the diagonal
 * itself, not its reciprocal, so the factors of one path do not fit the solver of the other.
 */
#include "engine/dynamics/solver/DenseMatrix.h"

#include <alloca.h>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

// Scratch of n floats on the caller's stack.
#define STACK_FLOATS(n) static_cast<float*>(alloca(sizeof(float) * static_cast<size_t>((n) > 0 ? (n) : 1)))

// An odd last element joins the first sum: for n = 5, s0 takes elements 0, 2 and 4, s1 takes 1 and
// 3. With n = 0 the result is 0, which the Cholesky loops rely on for their first row.
float RowDot(const float* row, const float* x, int32_t n)
{
    // Two sums keep the dependency chains short.
    float s0 = 0.0f, s1 = 0.0f;
    int32_t j = 0;
    for (; j + 1 < n; j += 2) {
        s0 += row[j] * x[j];
        s1 += row[j + 1] * x[j + 1];
    }
    if (j < n)
        s0 += row[j] * x[j];
    return s0 + s1;
}

namespace {

float Dot6(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[4] * b[4] + a[5] * b[5] + a[6] * b[6];
}

// R[k] (+)= sum over i < q of X[i][k] * Y[i] for the six real entries of a row.
void ColumnSums(float* R, const float* X, const float* Y, int32_t q, bool add)
{
    static constexpr int32_t kReal[6] = { 0, 1, 2, 4, 5, 6 };
    for (const int32_t k : kReal) {
        float sum = 0.0f;
        for (int32_t i = 0; i < q; i++)
            sum += X[8 * i + k] * Y[i];
        R[k] = add ? R[k] + sum : sum;
    }
}

// The element (i, j) of the permuted matrix, read from the lower triangle of A.
float PermutedElement(float* const* A, const int32_t* p, int32_t i, int32_t j)
{
    // Taking the larger index as the row stays in the lower triangle: p[i] = 1 and p[j] = 3 read
    // A[3][1].
    const int32_t pi = p[i], pj = p[j];
    return pi > pj ? A[pi][pj] : A[pj][pi];
}

} // namespace

void SolveL1(const float* L, float* b, int32_t n, int32_t nskip)
{
    for (int32_t i = 1; i < n; i++)
        b[i] -= RowDot(L + i * nskip, b, i);
}

void SolveL1T(const float* L, float* b, int32_t n, int32_t nskip)
{
    for (int32_t i = n - 2; i >= 0; i--) {
        float sum = 0.0f;
        for (int32_t j = i + 1; j < n; j++)
            sum += L[j * nskip + i] * b[j];
        b[i] -= sum;
    }
}

// The right-hand sides lie along rows, so FactorLDLT can pass two rows of its own matrix and have
// them solved in place.
void SolveL1_2(const float* L, float* B, int32_t n, int32_t nskip)
{
    float* b1 = B;
    float* b2 = B + nskip;
    for (int32_t i = 1; i < n; i++) {
        const float* row = L + i * nskip;
        float s1 = 0.0f, s2 = 0.0f;
        for (int32_t j = 0; j < i; j++) {
            s1 += row[j] * b1[j];
            s2 += row[j] * b2[j];
        }
        b1[i] -= s1;
        b2[i] -= s2;
    }
}

void SolveL1_1(const float* L, float* b, int32_t n, int32_t nskip)
{
    SolveL1(L, b, n, nskip);
}

void SolveLDLT(const float* L, const float* d, float* b, int32_t n, int32_t nskip)
{
    SolveL1(L, b, n, nskip);
    for (int32_t i = 0; i < n; i++)
        b[i] *= d[i];
    SolveL1T(L, b, n, nskip);
}

// Each row is solved against the factor above it, which gives L * D, and then scaled by d into L;
// the Z sums are what the pivots lose. For the rows (4) and (2, 5): d[0] = 0.25, t = 2, q = 0.5,
// pivot2 = 5 - 0.5 * 2 = 4, d[1] = 0.25. The diagonal cells of A keep their old values.
int32_t FactorLDLT(float* A, float* d, int32_t n, int32_t nskip)
{
    guard(FactorLDLT);
    int32_t i = 0;
    // Two rows a pass: their solves share the reads of the factor above them.
    for (; i + 1 < n; i += 2) {
        float* row1 = A + i * nskip;
        float* row2 = row1 + nskip;
        SolveL1_2(A, row1, i, nskip);
        float Z11 = 0.0f, Z21 = 0.0f, Z22 = 0.0f;
        for (int32_t k = 0; k < i; k++) {
            const float z1 = row1[k], z2 = row2[k];
            const float q1 = z1 * d[k], q2 = z2 * d[k];
            row1[k] = q1;
            row2[k] = q2;
            Z11 += q1 * z1;
            Z21 += q1 * z2;
            Z22 += q2 * z2;
        }
        const float pivot1 = row1[i] - Z11;
        // Only an exact zero is refused; a negative pivot goes through, so a result of 1 does not
        // mean positive definite.
        if (pivot1 == 0.0f)
            return 0;
        d[i] = 1.0f / pivot1;
        // The paired solve stopped before column i, so row2's entry there is finished separately,
        // once row1's pivot is known.
        const float t = row2[i] - Z21;
        const float q = d[i] * t;
        const float pivot2 = (row2[i + 1] - Z22) - q * t;
        if (pivot2 == 0.0f)
            return 0;
        row2[i] = q;
        d[i + 1] = 1.0f / pivot2;
    }
    if (i == n - 1) {
        float* row = A + i * nskip;
        SolveL1_1(A, row, i, nskip);
        float Z11 = 0.0f;
        for (int32_t k = 0; k < i; k++) {
            const float z = row[k];
            const float q = z * d[k];
            row[k] = q;
            Z11 += q * z;
        }
        const float pivot = row[i] - Z11;
        if (pivot == 0.0f)
            return 0;
        d[i] = 1.0f / pivot;
    }
    return 1;
    unguard;
}

void LDLTAddTL(float* L, float* d, const float* a, int32_t n, int32_t nskip)
{
    guard(LDLTAddTL);
    if (n <= 1)
        return;
    LDLTAddTLWith(L, d, a, n, nskip, STACK_FLOATS(n), STACK_FLOATS(n));
    unguard;
}

void RemoveRowCol(float* A, int32_t n, int32_t nskip, int32_t r)
{
    guard(RemoveRowCol);
    if (r >= n - 1)
        return;
    const size_t tail = static_cast<size_t>(n - r - 1) * sizeof(float);
    if (r > 0) {
        for (int32_t i = 0; i < r; i++) {
            float* row = A + i * nskip;
            memmove(row + r, row + r + 1, tail);
        }
    }
    // Going downwards, each row is copied up before it is overwritten itself. For n = 4 and r = 1,
    // rows 1 and 2 receive columns 0, 2 and 3 of rows 2 and 3.
    for (int32_t i = r; i < n - 1; i++) {
        float* row = A + i * nskip;
        const float* below = row + nskip;
        memcpy(row, below, static_cast<size_t>(r) * sizeof(float));
        memcpy(row + r, below + r + 1, tail);
    }
    unguard;
}

// Dropping the last index needs no work, since no earlier row of the factor depends on it. For the
// rows (4) and (2, 5) with r = 0, a becomes (-3, -2), which turns the matrix into a diagonal of 1
// and 5; d[1] goes from 0.25 to 0.2 and then moves into d[0].
void LDLTRemove(float** A, const int32_t* p, float* L, float* d, int32_t size, int32_t r, int32_t nskip)
{
    guard(LDLTRemove);
    if (r < 0 || r >= size - 1)
        return;
    // Row r of the trailing block is made a unit row, whose factor then drops out.
    float* a = STACK_FLOATS(size - r);
    if (r == 0) {
        for (int32_t i = 0; i < size; i++)
            a[i] = -PermutedElement(A, p, i, 0);
        a[0] += 1.0f;
        LDLTAddTL(L, d, a, size, nskip);
    } else {
        float* t = STACK_FLOATS(r);
        const float* Lr = L + r * nskip;
        // d holds reciprocals, so this division multiplies by D. The dot products below then give
        // the share of column r that the first r columns account for, and subtracting A leaves
        // minus the trailing block's own first column.
        for (int32_t j = 0; j < r; j++)
            t[j] = Lr[j] / d[j];
        for (int32_t i = 0; i < size - r; i++)
            a[i] = RowDot(L + (r + i) * nskip, t, r) - PermutedElement(A, p, r + i, r);
        a[0] += 1.0f;
        LDLTAddTL(L + r * nskip + r, d + r, a, size - r, nskip);
    }
    RemoveRowCol(L, size, nskip, r);
    memmove(d + r, d + r + 1, static_cast<size_t>(size - r - 1) * sizeof(float));
    unguard;
}

int32_t FactorCholesky(float* A, int32_t n)
{
    guard(FactorCholesky);
    const int32_t nskip = MatrixSkip(n);
    for (int32_t i = 0; i < n; i++) {
        float* rowi = A + i * nskip;
        for (int32_t j = 0; j <= i; j++) {
            const float* rowj = A + j * nskip;
            // The rows (4) and (2, 5) give 2, then 2 / 2 = 1, then the root of 5 - 1 * 1, which is
            // 2.
            const float sum = rowi[j] - RowDot(rowi, rowj, j);
            if (j < i) {
                rowi[j] = sum / rowj[j];
            } else {
                // Not greater than zero, or not a number.
                if (!(sum > 0.0f))
                    return 0;
                rowi[i] = std::sqrt(sum);
            }
        }
    }
    return 1;
    unguard;
}

int32_t IsPositiveDefinite(const float* A, int32_t n)
{
    guard(IsPositiveDefinite);
    const int32_t count = n * MatrixSkip(n);
    // The copy includes the padding and sits on the stack, so it grows with the square of n: 6
    // rows take 6 * 8 = 48 floats.
    float* copy = STACK_FLOATS(count);
    memcpy(copy, A, static_cast<size_t>(count > 0 ? count : 0) * sizeof(float));
    return FactorCholesky(copy, n);
    unguard;
}

namespace PHYSICS {

void SolveCholesky(const float* L, float* b, int32_t n)
{
    guard(PHYSICS::SolveCholesky);
    const int32_t nskip = MatrixSkip(n);
    for (int32_t i = 0; i < n; i++)
        b[i] = (b[i] - RowDot(L + i * nskip, b, i)) / L[i * nskip + i];
    for (int32_t i = n - 1; i >= 0; i--) {
        float sum = 0.0f;
        for (int32_t j = i + 1; j < n; j++)
            sum += L[j * nskip + i] * b[j];
        b[i] = (b[i] - sum) / L[i * nskip + i];
    }
    unguard;
}

int32_t InvertMatrix(const float* A, float* Ainv, int32_t n)
{
    guard(PHYSICS::InvertMatrix);
    const int32_t nskip = MatrixSkip(n);
    const int32_t count = n * nskip;
    float* L = STACK_FLOATS(count);
    // A is copied whole before Ainv is written, so the two may share storage.
    memcpy(L, A, static_cast<size_t>(count > 0 ? count : 0) * sizeof(float));
    if (!FactorCholesky(L, n))
        return 0;
    float* x = STACK_FLOATS(n);
    memset(Ainv, 0, static_cast<size_t>(count) * sizeof(float));
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = 0; j < n; j++)
            x[j] = 0.0f;
        x[i] = 1.0f;
        SolveCholesky(L, x, n);
        for (int32_t j = 0; j < n; j++)
            Ainv[j * nskip + i] = x[j];
    }
    return 1;
    unguard;
}

} // namespace PHYSICS

void Multiply0_p81(float* R, const float* X, const float* Y, int32_t p)
{
    for (int32_t i = 0; i < p; i++)
        R[i] = Dot6(X + 8 * i, Y);
}

void MultiplyAdd0_p81(float* R, const float* X, const float* Y, int32_t p)
{
    for (int32_t i = 0; i < p; i++)
        R[i] += Dot6(X + 8 * i, Y);
}

void Multiply1_8q1(float* R, const float* X, const float* Y, int32_t q)
{
    ColumnSums(R, X, Y, q, false);
}

void MultiplyAdd1_8q1(float* R, const float* X, const float* Y, int32_t q)
{
    ColumnSums(R, X, Y, q, true);
}

void Multiply2_p8r(float* R, const float* X, const float* Y, int32_t p, int32_t r, int32_t nskip)
{
    for (int32_t i = 0; i < p; i++)
        for (int32_t j = 0; j < r; j++)
            R[i * nskip + j] = Dot6(X + 8 * i, Y + 8 * j);
}

void MultiplyAdd2_p8r(float* R, const float* X, const float* Y, int32_t p, int32_t r, int32_t nskip)
{
    for (int32_t i = 0; i < p; i++)
        for (int32_t j = 0; j < r; j++)
            R[i * nskip + j] += Dot6(X + 8 * i, Y + 8 * j);
}

void Multiply2_sym_p8p(float* R, const float* X, const float* Y, int32_t p, int32_t nskip)
{
    // Only one product of each pair is computed, so X row i . Y row j has to equal X row j . Y row
    // i.
    for (int32_t i = 0; i < p; i++)
        for (int32_t j = i; j < p; j++)
            R[i * nskip + j] = R[j * nskip + i] = Dot6(X + 8 * i, Y + 8 * j);
}

void MultiplyAdd2_sym_p8p(float* R, const float* X, const float* Y, int32_t p, int32_t nskip)
{
    for (int32_t i = 0; i < p; i++)
        for (int32_t j = i; j < p; j++) {
            // The old value is read from the upper triangle and the sum replaces both cells, so R
            // has to be valid above its diagonal on entry.
            const float v = R[i * nskip + j] + Dot6(X + 8 * i, Y + 8 * j);
            R[i * nskip + j] = R[j * nskip + i] = v;
        }
}
