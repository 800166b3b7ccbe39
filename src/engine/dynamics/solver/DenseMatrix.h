#pragma once
// Small dense matrices of the rigid world's solvers, in single precision:
// - a matrix is stored by rows; element (i, j) sits at i * nskip + j, nskip being
//   n rounded up to a multiple of 4 when n > 1 (MatrixSkip);
// - a symmetric matrix is given by its lower triangle; the upper one is not read;
// - LDL^T: L is unit lower triangular and replaces the strictly lower triangle of
//   A (its diagonal is implied), d holds the reciprocals 1 / D_ii;
// - Cholesky: the lower triangle holds L with A = L * L^T, diagonal included;
// - Jacobian rows are eight floats: linear x, y, z, a spare, angular x, y, z, a
//   spare; the products read and write only the six real entries.
// Scratch lives on the call stack; nothing here allocates on the heap.

#include <cstdint>

// The row stride of an n x n matrix.
constexpr int32_t MatrixSkip(int32_t n)
{
    return n > 1 ? (n + 3) & ~3 : n;
}

// The sum of row[j] * x[j] for j < n, in two interleaved sums.
float RowDot(const float* row, const float* x, int32_t n);

// Replaces the lower triangle of A by L and fills d. A zero pivot answers 0 before
// its reciprocal is taken: d from that row on is left as it was, the rows already
// factored hold L. Otherwise 1.
int32_t FactorLDLT(float* A, float* d, int32_t n, int32_t nskip);
// L * x = b and L^T * x = b in place, L unit lower triangular.
void SolveL1(const float* L, float* b, int32_t n, int32_t nskip);
void SolveL1T(const float* L, float* b, int32_t n, int32_t nskip);
// A * x = b in place from the factors of A.
void SolveLDLT(const float* L, const float* d, float* b, int32_t n, int32_t nskip);
// L * X = B for the two right-hand sides B and B + nskip, and for one.
void SolveL1_2(const float* L, float* B, int32_t n, int32_t nskip);
void SolveL1_1(const float* L, float* b, int32_t n, int32_t nskip);
// From the factors of A, columns 1 .. n-1 of L and d[1 .. n-1] become those of A with
// a added to its first row and column (the corner takes a[0] once). Column 0 and d[0]
// are not written: every caller drops row 0 next.
void LDLTAddTL(float* L, float* d, const float* a, int32_t n, int32_t nskip);
// The same with the two work vectors of n floats given: inline for the fast step,
// which calls it for a joint's few rows.
inline void LDLTAddTLWith(float* L, float* d, const float* a, int32_t n, int32_t nskip, float* W1, float* W2)
{
    if (n <= 1)
        return;
    // a e0^T + e0 a^T (a[0] halved) = W1 W1^T - W2 W2^T; both rank-one changes of the
    // factors run together, column by column.
    const float k = 0.70710677f;
    W1[0] = (0.5f * a[0] + 1.0f) * k;
    W2[0] = (0.5f * a[0] - 1.0f) * k;
    for (int32_t j = 1; j < n; j++)
        W1[j] = W2[j] = a[j] * k;

    float alpha1 = 1.0f, alpha2 = -1.0f;
    for (int32_t j = 0; j < n; j++) {
        const float p1 = W1[j], p2 = W2[j];
        const float D = 1.0f / d[j];
        const float D1 = D + alpha1 * p1 * p1;
        const float beta1 = alpha1 * p1 / D1;
        alpha1 = alpha1 * D / D1;
        const float D2 = D1 + alpha2 * p2 * p2;
        const float beta2 = alpha2 * p2 / D2;
        alpha2 = alpha2 * D1 / D2;
        // Column 0 and d[0] are the caller's to drop.
        const bool write = j > 0;
        if (write)
            d[j] = 1.0f / D2;
        for (int32_t r = j + 1; r < n; r++) {
            float Lrj = L[r * nskip + j];
            W1[r] -= p1 * Lrj;
            Lrj += beta1 * W1[r];
            W2[r] -= p2 * Lrj;
            Lrj += beta2 * W2[r];
            if (write)
                L[r * nskip + j] = Lrj;
        }
    }
}
// Removes row and column r from the factors of the size x size matrix whose element
// (i, j) is A(p[i], p[j]), A read through row pointers in its lower triangle.
void LDLTRemove(float** A, const int32_t* p, float* L, float* d, int32_t size, int32_t r, int32_t nskip);
// Deletes row and column r, moving the later rows up and columns left; nothing for r >= n - 1.
void RemoveRowCol(float* A, int32_t n, int32_t nskip, int32_t r);

// In-place Cholesky of the lower triangle; 0 at the first pivot that is not positive
// (A then partly overwritten), else 1.
int32_t FactorCholesky(float* A, int32_t n);
// 1 when A is positive definite; A is not changed.
int32_t IsPositiveDefinite(const float* A, int32_t n);

namespace PHYSICS {
// L * L^T * x = b in place.
void SolveCholesky(const float* L, float* b, int32_t n);
// The inverse of a symmetric positive-definite matrix, n x nskip floats each. Fails
// with 0 and Ainv untouched when A does not factor.
int32_t InvertMatrix(const float* A, float* Ainv, int32_t n);
} // namespace PHYSICS

// Products on Jacobian rows (a dot between two rows is their six-term product).
// R[i] = X row i . Y for i < p.
void Multiply0_p81(float* R, const float* X, const float* Y, int32_t p);
void MultiplyAdd0_p81(float* R, const float* X, const float* Y, int32_t p);
// R[k] = sum over i < q of X[i][k] * Y[i], for k = 0, 1, 2, 4, 5, 6.
void Multiply1_8q1(float* R, const float* X, const float* Y, int32_t q);
void MultiplyAdd1_8q1(float* R, const float* X, const float* Y, int32_t q);
// R[i][j] = X row i . Y row j for i < p, j < r; R of row stride nskip.
void Multiply2_p8r(float* R, const float* X, const float* Y, int32_t p, int32_t r, int32_t nskip);
void MultiplyAdd2_p8r(float* R, const float* X, const float* Y, int32_t p, int32_t r, int32_t nskip);
// The same for r = p, computed for j >= i and mirrored.
void Multiply2_sym_p8p(float* R, const float* X, const float* Y, int32_t p, int32_t nskip);
void MultiplyAdd2_sym_p8p(float* R, const float* X, const float* Y, int32_t p, int32_t nskip);
