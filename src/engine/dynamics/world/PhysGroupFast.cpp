// The world's fast step: equal sub-steps in which every joint in turn solves its
// own rows against its own bodies and adds the forces to their accumulators, and
// then every body integrates. The solves run over the group's bodies laid side by side.

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Vector.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/solver/Quad.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/dynamics/world/PhysWorldScratch.h"

using namespace physquad;

namespace {

constexpr int32_t MAX_ROWS = cPhysWorld::MAX_JOINT_ROWS;
constexpr int32_t ROW = 8;

// One present body of a joint: its rows, the rows scaled by its inverse mass and
// inverse inertia, and its velocity term without constraint forces.
struct tJointSide
{
    tQuad rows[MAX_ROWS][2];
    tQuad scaled[MAX_ROWS][2];
    tQuad term[2];
};

// Rows written whole, spare entries 0, are read four floats at once; others float
// by float.
template <bool whole, typename Body>
__attribute__((always_inline)) inline void PrepareSide(tJointSide& side, const float* J, const Body* body,
                                                       const float* invI, int32_t rows, float invH)
{
    tQuad col[3];
    for (int k = 0; k < 3; k++)
        col[k] = QLoad(invI + 4 * k);
    const tQuad invM = QSplat(body->m_fInvMass);
    for (int32_t r = 0; r < rows; r++) {
        side.rows[r][0] = whole ? QLoad(J + r * ROW) : QLoad3(J + r * ROW);
        side.rows[r][1] = whole ? QLoad(J + r * ROW + 4) : QLoad3(J + r * ROW + 4);
        side.scaled[r][0] = QMul(side.rows[r][0], invM);
        side.scaled[r][1] = QMulColumns(col, side.rows[r][1]);
    }
    const tQuad h = QSplat(invH);
    side.term[0] = QClearLast(QAdd(QMul(QLoad(body->m_vForce), invM), QMul(QLoad(body->m_vLinVel), h)));
    side.term[1] = QClearLast(QAdd(QMulColumns(col, QLoad(body->m_vTorque)), QMul(QLoad(body->m_vAngVel), h)));
}

// The factors of a small symmetric matrix in place: unit lower L below the
// diagonal, d the inverse pivots, as FactorLDLT leaves them. Stops at a zero pivot.
inline void FactorSmall(float* L, float* d, int32_t n, int32_t s)
{
    for (int32_t i = 0; i < n; i++) {
        float* row = L + i * s;
        for (int32_t k = 1; k < i; k++) {
            const float* Lk = L + k * s;
            float sum = 0.0f;
            for (int32_t j = 0; j < k; j++)
                sum += Lk[j] * row[j];
            row[k] -= sum;
        }
        float sum = 0.0f;
        for (int32_t k = 0; k < i; k++) {
            const float z = row[k], q = z * d[k];
            row[k] = q;
            sum += q * z;
        }
        const float pivot = row[i] - sum;
        if (pivot == 0.0f)
            return;
        d[i] = 1.0f / pivot;
    }
}

// x = A^-1 b through the factors. The scaling by d is folded into the backward
// pass and b read once in the forward one: separate passes over the few entries
// get turned into wide reads of floats just written one by one, which stall.
inline void SolveSmall(const float* L, const float* d, const float* b, float* x, int32_t n, int32_t s)
{
    for (int32_t i = 0; i < n; i++) {
        const float* row = L + i * s;
        float sum = 0.0f;
        for (int32_t j = 0; j < i; j++)
            sum += row[j] * x[j];
        x[i] = b[i] - sum;
    }
    for (int32_t i = n - 1; i >= 0; i--) {
        float sum = 0.0f;
        for (int32_t j = i + 1; j < n; j++)
            sum += L[j * s + i] * x[j];
        x[i] = x[i] * d[i] - sum;
    }
}

// LDLTRemove for the few rows of one joint, operation for operation as it is,
// without its stack scratch, guards and copying calls: a joint's rows leave their
// bounds often enough for those to show. The factors' position i stands for the
// joint's row rowAt[i], whose entries A holds in both triangles.
template <int32_t size>
void RemoveFixed(const float* A, const int32_t* rowAt, float* L, float* d, int32_t r, int32_t s)
{
    if (r < 0 || r >= size - 1)
        return;
    const auto element = [&](int32_t i, int32_t j) { return A[rowAt[i] * s + rowAt[j]]; };
    float a[MAX_ROWS], W1[MAX_ROWS], W2[MAX_ROWS];
    if (r == 0) {
        for (int32_t i = 0; i < size; i++)
            a[i] = -element(i, 0);
        a[0] += 1.0f;
        LDLTAddTLWith(L, d, a, size, s, W1, W2);
    } else {
        float t[MAX_ROWS];
        const float* Lr = L + r * s;
        for (int32_t j = 0; j < r; j++)
            t[j] = Lr[j] / d[j];
        for (int32_t i = 0; i < size - r; i++)
            a[i] = RowDot(L + (r + i) * s, t, r) - element(r + i, r);
        a[0] += 1.0f;
        LDLTAddTLWith(L + r * s + r, d + r, a, size - r, s, W1, W2);
    }
    // Row and column r out of L, d's entry out of d.
    for (int32_t i = 0; i < r; i++)
        for (int32_t c = r; c < size - 1; c++)
            L[i * s + c] = L[i * s + c + 1];
    for (int32_t i = r; i < size - 1; i++) {
        float* row = L + i * s;
        const float* below = row + s;
        for (int32_t c = 0; c < r; c++)
            row[c] = below[c];
        for (int32_t c = r; c < size - 1; c++)
            row[c] = below[c + 1];
    }
    for (int32_t c = r; c < size - 1; c++)
        d[c] = d[c + 1];
}

// Made for each size, so that its loops over the few rows unroll.
inline void RemoveSmall(const float* A, const int32_t* rowAt, float* L, float* d, int32_t size, int32_t r,
                        int32_t s)
{
    switch (size) {
    case 2: return RemoveFixed<2>(A, rowAt, L, d, r, s);
    case 3: return RemoveFixed<3>(A, rowAt, L, d, r, s);
    case 4: return RemoveFixed<4>(A, rowAt, L, d, r, s);
    case 5: return RemoveFixed<5>(A, rowAt, L, d, r, s);
    case 6: return RemoveFixed<6>(A, rowAt, L, d, r, s);
    default: return;
    }
}

// The same for a row count fixed at compile time. GCC's vectorisers would read
// pairs of the factors' floats just written one by one, which stalls the read;
// these two are compiled without them.
#if defined(__GNUC__) && !defined(__clang__)
#define NO_PAIRED_READS __attribute__((noinline, optimize("no-tree-vectorize")))
#else
#define NO_PAIRED_READS
#endif

template <int32_t n>
NO_PAIRED_READS void FactorFixed(float* L, float* d)
{
    FactorSmall(L, d, n, MatrixSkip(n));
}

template <int32_t n>
NO_PAIRED_READS void SolveFixed(const float* L, const float* d, const float* b, float* x)
{
    SolveSmall(L, d, b, x, n, MatrixSkip(n));
}

// The first n of r rows, the factors laid out for r.
template <int32_t n, int32_t s>
NO_PAIRED_READS void SolveFirst(const float* L, const float* d, const float* b, float* x)
{
    SolveSmall(L, d, b, x, n, s);
}

template <int32_t r>
void SolveFirstOf(const float* L, const float* d, const float* b, float* x, int32_t n)
{
    constexpr int32_t s = MatrixSkip(r);
    switch (n) {
    case 1: return SolveFirst<1, s>(L, d, b, x);
    case 2: if constexpr (r >= 2) return SolveFirst<2, s>(L, d, b, x); break;
    case 3: if constexpr (r >= 3) return SolveFirst<3, s>(L, d, b, x); break;
    case 4: if constexpr (r >= 4) return SolveFirst<4, s>(L, d, b, x); break;
    case 5: if constexpr (r >= 5) return SolveFirst<5, s>(L, d, b, x); break;
    case 6: if constexpr (r >= 6) return SolveFirst<6, s>(L, d, b, x); break;
    default: break;
    }
}

// x = A^-1 b for a symmetric A of three columns through its adjugate; false for a
// singular A, or one whose determinant is not finite.
inline bool SolveThree(const tQuad c[3], tQuad b, tQuad* x)
{
    const tQuad adj[3] = { QCross(c[1], c[2]), QCross(c[2], c[0]), QCross(c[0], c[1]) };
    const float det = QSum(QMul(c[0], adj[0]));
    if (det == 0.0f || !std::isfinite(det))
        return false;
    const tQuad inv = QSplat(1.0f / det);
    *x = QMul(QAdd(QAdd(QMul(adj[0], QLane<0>(b)), QMul(adj[1], QLane<1>(b))), QMul(adj[2], QLane<2>(b))), inv);
    return true;
}

// Three forces clamped at once to bounds of their own, low not above high, as the
// row-by-row clamp does it: bit k set where force k was clamped. -1, and x as it
// was, for rows bound by another's force or bounds out of order.
inline int32_t ClampPlainThree(tQuad* x, const float* lo, const float* hi, const int32_t* findex)
{
    if ((findex[0] & findex[1] & findex[2]) >= 0)
        return -1;
    const tQuad l = QLoad3(lo), u = QLoad3(hi);
    if (!QAtMost3(l, u))
        return -1;
    // A force above high takes high, else one below low takes low; NaN stays.
    const tQuad clamped = QMin(u, QMax(l, *x));
    const int32_t moved = QDiffer3(clamped, *x);
    *x = clamped;
    return moved;
}

// The forces of the rows onto the body, each force splat into four floats.
template <typename Body>
__attribute__((always_inline)) inline void AddSplatForces(Body* body, const tJointSide& side, const tQuad* l,
                                                          int32_t rows)
{
    tQuad f[2] = { QMul(side.rows[0][0], l[0]), QMul(side.rows[0][1], l[0]) };
    for (int32_t i = 1; i < rows; i++) {
        f[0] = QAdd(f[0], QMul(side.rows[i][0], l[i]));
        f[1] = QAdd(f[1], QMul(side.rows[i][1], l[i]));
    }
    // Whole stores: the next joint on this body reads them at once.
    QStore(body->m_vForce, QClearLast(QAdd(QLoad(body->m_vForce), f[0])));
    QStore(body->m_vTorque, QClearLast(QAdd(QLoad(body->m_vTorque), f[1])));
}

template <typename Body>
__attribute__((always_inline)) inline void AddForces(Body* body, const tJointSide& side, const float* lambda,
                                                     int32_t rows)
{
    tQuad l[MAX_ROWS];
    for (int32_t i = 0; i < rows; i++)
        l[i] = QSplat(lambda[i]);
    AddSplatForces(body, side, l, rows);
}

// The joint solve, kept outside the guarded frame as plain code the compiler
// schedules freely; made for each row count and each count of present bodies, so
// that the small loops unroll and the bodies' sides stay out of memory. A body is
// the group step's flat one, or a world body for a joint solved on its own.
template <int32_t r, bool whole, int np, typename Body>
void SolveJointRows(Body* const* body, const float* const* J, const float* const* invI,
                    const tPhysJointExtInfo* ext, float h)
{
    const float invH = 1.0f / h;
    constexpr int32_t s = MatrixSkip(r);

    // A = J M^-1 J^T over the present bodies, both triangles; rhs from the bodies'
    // unconstrained velocities.
    tJointSide sides[np];
    for (int k = 0; k < np; k++)
        PrepareSide<whole>(sides[k], J[k], body[k], invI[k], r, invH);
    // Every product as a quad first, each body's part on its own, then summed four
    // at a time: the lower triangle of A, and apart from it the right-hand side.
    // Only the right-hand side waits on the forces the joints before this one
    // added; A and its factors can be ready before them.
    constexpr int32_t nA = r * (r + 1) / 2, nSumsA = (nA + 3) / 4 * 4, nSumsB = (r + 3) / 4 * 4;
    tQuad products[nSumsA + nSumsB];
    int32_t at = 0;
    const auto product = [](const tQuad* a, const tQuad* b) {
        return QAdd(QMul(a[0], b[0]), QMul(a[1], b[1]));
    };
    for (int32_t i = 0; i < r; i++)
        for (int32_t j = 0; j <= i; j++) {
            tQuad sum = product(sides[0].scaled[i], sides[0].rows[j]);
            if constexpr (np > 1)
                sum = QAdd(sum, product(sides[1].scaled[i], sides[1].rows[j]));
            products[at++] = sum;
        }
    for (; at < nSumsA; at++)
        products[at] = QZero();
    for (int32_t i = 0; i < r; i++) {
        tQuad sum = product(sides[0].rows[i], sides[0].term);
        if constexpr (np > 1)
            sum = QAdd(sum, product(sides[1].rows[i], sides[1].term));
        products[at++] = sum;
    }
    for (; at < nSumsA + nSumsB; at++)
        products[at] = QZero();
    float sums[nSumsA + nSumsB];
    for (int32_t k = 0; k < nSumsA + nSumsB; k += 4)
        QStore(sums + k, QSum4(products[k], products[k + 1], products[k + 2], products[k + 3]));

    float A[MAX_ROWS * 8], L[MAX_ROWS * 8];
    float rhs[MAX_ROWS];
    // A and the right-hand side in arrays, for the general solve; the common case
    // of three rows takes them from the sums in registers.
    bool assembled = false;
    const auto assemble = [&] {
        if (assembled)
            return;
        assembled = true;
        int32_t next = 0;
        for (int32_t i = 0; i < r; i++) {
            for (int32_t j = 0; j <= i; j++)
                A[i * s + j] = A[j * s + i] = sums[next++];
            A[i * s + i] += ext->m_pCfm[i] * invH;
        }
        for (int32_t i = 0; i < r; i++)
            rhs[i] = ext->m_pRhs[i] * invH - sums[nSumsA + i];
    };

    const float* hi = ext->m_pHigh;
    const float* lo = ext->m_pLow;
    const int32_t* findex = ext->m_pFrictionIdx;
    // Rows leave the factors as they leave their bounds: the position of each row,
    // and the row at each position. Positions below n are the free rows.
    int32_t posOf[MAX_ROWS], rowAt[MAX_ROWS];
    const auto order = [&] {
        for (int32_t k = 0; k < MAX_ROWS; k++)
            posOf[k] = rowAt[k] = k;
    };
    // Clamps the first n forces to their rows' bounds; how many it clamped.
    const auto clamp = [&](float* lambda, int32_t n, bool* clamped) {
        int32_t nClamped = 0;
        for (int32_t i = 0; i < n; i++) {
            const int32_t q = rowAt[i];
            const int32_t f = findex[q];
            const float before = lambda[i];
            if (f >= 0) {
                const float limit = std::fabs(lambda[posOf[f]] * hi[q]);
                if (lambda[i] > limit)
                    lambda[i] = limit;
                else if (lambda[i] < -limit)
                    lambda[i] = -limit;
            } else if (lambda[i] > hi[q]) {
                lambda[i] = hi[q];
            } else if (lambda[i] < lo[q]) {
                lambda[i] = lo[q];
            }
            clamped[i] = lambda[i] != before;
            nClamped += clamped[i];
        }
        return nClamped;
    };

    // Mostly no row leaves its bounds, and nothing more is done. Three rows, the
    // most common count, solve through the inverse, ready before the right-hand
    // side: then the solve is one product. A singular system goes the general way.
    float lambda[MAX_ROWS] = {};
    bool solved = false;
    // Some forces of plain bounds clamped, others not: the rows are solved again.
    bool partly = false;
    if constexpr (r == 3) {
        tQuad c[3], b;
#if defined(__SSE2__)
        // A's columns and the right-hand side straight from the sums, as assemble
        // makes them: (a00, a10, a11, a20), (a21, a22), the diagonal plus cfm / h.
        const tQuad S0 = QLoad(sums), S1 = QLoad(sums + 4);
        const tQuad diag = QAdd(_mm_shuffle_ps(S0, S1, _MM_SHUFFLE(1, 1, 2, 0)),
                                QMul(QLoad3(ext->m_pCfm), QSplat(invH)));
        // (a00', a10, a20), (a10, a11', a21), (a20, a21, a22').
        c[0] = QClearLast(_mm_shuffle_ps(_mm_unpacklo_ps(diag, S0), S0, _MM_SHUFFLE(3, 3, 3, 0)));
        c[1] = QClearLast(
            _mm_unpacklo_ps(_mm_unpacklo_ps(_mm_shuffle_ps(S0, S0, 1), S1), _mm_shuffle_ps(diag, diag, 1)));
        c[2] = QClearLast(_mm_movelh_ps(_mm_unpacklo_ps(_mm_shuffle_ps(S0, S0, 3), S1), _mm_shuffle_ps(diag, diag, 2)));
        b = QSub(QMul(QLoad3(ext->m_pRhs), QSplat(invH)), QLoad(sums + nSumsA));
#else
        assemble();
        for (int32_t k = 0; k < 3; k++)
            c[k] = QLoad3(A + k * s);
        b = QLoad3(rhs);
#endif
        tQuad x = QZero();
        solved = SolveThree(c, b, &x);
        // Forces of plain bounds go onto the bodies straight from the registers.
        const int32_t moved = solved ? ClampPlainThree(&x, lo, hi, findex) : -1;
        if (moved == 0 || moved == 7) {
            const tQuad l[3] = { QLane<0>(x), QLane<1>(x), QLane<2>(x) };
            for (int k = 0; k < np; k++)
                AddSplatForces(body[k], sides[k], l, 3);
            return;
        }
        partly = moved > 0;
        QStore(lambda, x);
    }
    order();
    if (!solved) {
        assemble();
        float Lr[r * s], dr[r] = {};
        for (int32_t i = 0; i < r; i++)
            for (int32_t j = 0; j < r; j++)
                Lr[i * s + j] = A[i * s + j];
        FactorFixed<r>(Lr, dr);
        SolveFixed<r>(Lr, dr, rhs, lambda);
    }
    if (!partly) {
        bool clamped[MAX_ROWS];
        const int32_t nClamped = clamp(lambda, r, clamped);
        if (nClamped == 0 || nClamped == r) {
            for (int k = 0; k < np; k++)
                AddForces(body[k], sides[k], lambda, r);
            return;
        }
    }
    assemble();

    // Rows that left their bounds are fixed there and taken out of the factors,
    // the rest solved again.
    for (int32_t i = 0; i < r; i++)
        for (int32_t j = 0; j < r; j++)
            L[i * s + j] = A[i * s + j];
    float d[MAX_ROWS] = {};
    FactorSmall(L, d, r, s);
    int32_t n = r;
    for (;;) {
        SolveFirstOf<r>(L, d, rhs, lambda, n);
        bool clamped[MAX_ROWS] = {};
        const int32_t nClamped = clamp(lambda, n, clamped);
        if (nClamped == 0 || nClamped == n)
            break;
        for (int32_t i = 0; i < n; i++) {
            if (!clamped[i])
                continue;
            const float* Ai = A + rowAt[i] * s;
            for (int32_t j = 0; j < n; j++)
                if (!clamped[j])
                    rhs[j] -= Ai[rowAt[j]] * lambda[i];
        }
        for (int32_t i = n - 1; i >= 0; i--) {
            if (!clamped[i])
                continue;
            if (i == n - 1) {
                n--;
                continue;
            }
            // Drops position i from the factors and d, then moves the right-hand
            // side and the rows after it down one place; its row goes to position n.
            RemoveSmall(A, rowAt, L, d, n, i, s);
            n--;
            const float kept = lambda[i];
            const int32_t q = rowAt[i];
            std::memmove(rhs + i, rhs + i + 1, size_t(n - i) * sizeof(float));
            lambda[n] = kept;
            for (int32_t p = i; p < n; p++) {
                rowAt[p] = rowAt[p + 1];
                posOf[rowAt[p]] = p;
            }
            rowAt[n] = q;
            posOf[q] = n;
        }
    }

    float forces[MAX_ROWS];
    for (int32_t k = 0; k < r; k++)
        forces[k] = lambda[posOf[k]];
    for (int k = 0; k < np; k++)
        AddForces(body[k], sides[k], forces, r);
}

// The present bodies of the joint, their rows and inverse inertia; without a body
// no force goes anywhere.
template <int32_t r, bool whole, typename Body>
void SolveJointRows(Body* const body[2], const float* const invI[2], const tPhysJointExtInfo* ext, float h)
{
    const float* J[2] = { ext->m_pJ1Lin, ext->m_pJ2Lin };
    if (body[0] && body[1])
        return SolveJointRows<r, whole, 2>(body, J, invI, ext, h);
    if (body[0])
        return SolveJointRows<r, whole, 1>(body, J, invI, ext, h);
    if (body[1])
        return SolveJointRows<r, whole, 1>(body + 1, J + 1, invI + 1, ext, h);
}

template <typename Body>
__attribute__((noinline)) void SolveJoint(Body* const body[2], const float* const invI[2], const tPhysJointInfo* info,
                                          const tPhysJointExtInfo* ext, float h, bool wholeRows)
{
    // A contact's at most three rows are written whole.
    if (wholeRows && info->m_nRows <= 3) {
        switch (info->m_nRows) {
        case 1: return SolveJointRows<1, true>(body, invI, ext, h);
        case 2: return SolveJointRows<2, true>(body, invI, ext, h);
        case 3: return SolveJointRows<3, true>(body, invI, ext, h);
        default: return;
        }
    }
    switch (info->m_nRows) {
    case 1: return SolveJointRows<1, false>(body, invI, ext, h);
    case 2: return SolveJointRows<2, false>(body, invI, ext, h);
    case 3: return SolveJointRows<3, false>(body, invI, ext, h);
    case 4: return SolveJointRows<4, false>(body, invI, ext, h);
    case 5: return SolveJointRows<5, false>(body, invI, ext, h);
    case 6: return SolveJointRows<6, false>(body, invI, ext, h);
    default: return;
    }
}

// A sub-step's start for one body: its world inverse inertia, the saved force
// and torque with gravity and the gyroscopic torque. Outside the guarded frame,
// like the joint solve.
__attribute__((noinline)) void PrepareBody(const cPhysObject* body, const tPhysBodyScratch& s, tPhysFlatBody& flat,
                                           const float* gravityAccel)
{
    // I^-1 = R I^-1_body R^T, row by row: (R B) R^T takes R's columns. Kept as
    // columns, which every joint on the body multiplies by.
    tQuad Rcol[3];
    QColumns(&body->m_mR[0][0], Rcol);
    const tQuad B[3] = { QLoad(body->m_mInvI[0]), QLoad(body->m_mInvI[1]), QLoad(body->m_mInvI[2]) };
    tQuad rows[3];
    for (int i = 0; i < 3; i++) {
        const float* Ri = body->m_mR[i];
        const tQuad RB = QAdd(QAdd(QMul(QSplat(Ri[0]), B[0]), QMul(QSplat(Ri[1]), B[1])), QMul(QSplat(Ri[2]), B[2]));
        rows[i] = QMulColumns(Rcol, RB);
    }
    tQuad cols[3];
    QColumnsOf(rows, cols);
    for (int k = 0; k < 3; k++)
        QStore(flat.m_mInvICols[k], cols[k]);
    // I w = R I_body R^T w, without forming the world tensor.
    const float* wv = body->m_vAngVel;
    const tQuad local = QAdd(QAdd(QMul(QLoad(body->m_mR[0]), QSplat(wv[0])), QMul(QLoad(body->m_mR[1]), QSplat(wv[1]))),
                             QMul(QLoad(body->m_mR[2]), QSplat(wv[2])));
    const tQuad Icol[3] = { QLoad(s.m_mICols[0]), QLoad(s.m_mICols[1]), QLoad(s.m_mICols[2]) };
    const tQuad Iw = QMulColumns(Rcol, QMulColumns(Icol, local));
    const tQuad w = QLoad(wv);
    const tQuad gyro = QSub(QMul(QYZX(w), QZXY(Iw)), QMul(QZXY(w), QYZX(Iw)));
    const bool gravity = !(body->m_dwFlags & PHYS_BODY_NO_GRAVITY);
    const tQuad weight = gravity ? QMul(QSplat(body->m_Mass.m_fMass), QLoad(gravityAccel)) : QZero();
    // Built in registers and stored whole: the joints read them four floats at a time.
    QStore(flat.m_vTorque, QClearLast(QSub(QLoad(s.m_vTorque), gyro)));
    QStore(flat.m_vForce, QClearLast(QAdd(QLoad(s.m_vForce), weight)));
}

// A sub-step's end for one body: the accumulated impulse (force and torque times
// h) into its velocities, then the move. The velocities are stored whole, the
// angular spare entry kept: the next start reads them four floats at a time.
__attribute__((noinline)) void IntegrateBody(cPhysObject* body, tPhysFlatBody& flat, float h)
{
    const tQuad hh = QSplat(h);
    const tQuad cols[3] = { QLoad(flat.m_mInvICols[0]), QLoad(flat.m_mInvICols[1]), QLoad(flat.m_mInvICols[2]) };
    const tQuad dw = QMulColumns(cols, QMul(QLoad(flat.m_vTorque), hh));
    const tQuad w = QLoad(flat.m_vAngVel);
    const tQuad angular = QWithLast(QAdd(w, dw), w);
    const tQuad dv = QMul(QSplat(flat.m_fInvMass), QMul(QLoad(flat.m_vForce), hh));
    const tQuad linear = QClearLast(QAdd(QLoad(flat.m_vLinVel), dv));
    QStore(flat.m_vAngVel, angular);
    QStore(flat.m_vLinVel, linear);
    QStore(body->m_vAngVel, angular);
    QStore(body->m_vLinVel, linear);
    body->MoveAndRotate(h);
}

} // namespace

void cPhysWorld::InternalStep(cPhysObject* body[2], const float* invI[2], const tPhysJointInfo* info,
                              const tPhysJointExtInfo* ext, float h, bool wholeRows)
{
    guard(cPhysWorld::InternalStep);
    SolveJoint(body, invI, info, ext, h, wholeRows);
    unguard;
}

int32_t cPhysWorld::GatherJoints(cPhysJoint** joints, int32_t nj, int32_t* rows)
{
    tScratch& w = *m_pScratch;
    int32_t active = 0;
    *rows = 0;
    for (int32_t i = 0; i < nj; i++) {
        cPhysJoint* joint = joints[i];
        tPhysJointInfo info = { 0, 0 };
        joint->GetInfo(&info);
        // A joint of more rows than the solve holds takes no part.
        if (info.m_nRows <= 0 || info.m_nRows > MAX_ROWS) {
            joint->m_nTag = -1;
            continue;
        }
        joint->m_nTag = active;
        w.m_Group[size_t(active)] = joint;
        w.m_Info[size_t(active)] = info;
        *rows += info.m_nRows;
        active++;
    }
    return active;
}

void cPhysWorld::ProcessGroupFast(cPhysObject** bodies, int32_t nb, cPhysJoint** joints, int32_t nj, float step,
                                  int32_t iterations)
{
    guard(cPhysWorld::ProcessGroupFast);
    if (iterations <= 0)
        return;
    Reserve(nb, nj);
    tScratch& w = *m_pScratch;
    const float h = step / float(iterations);

    int32_t m = 0;
    const int32_t active = GatherJoints(joints, nj, &m);
    for (int32_t i = 0, at = 0; i < active; i++) {
        w.m_Offset[size_t(i)] = at;
        at += w.m_Info[size_t(i)].m_nRows;
    }
    w.ResetRows(m, m_fCFM);
    if (m > 0)
        std::memset(w.m_J.data(), 0, size_t(m) * 16 * sizeof(float));
    for (int32_t i = 0; i < active; i++) {
        const int32_t at = w.m_Offset[size_t(i)];
        float* block = w.m_J.data() + size_t(at) * 16;
        float* block2 = block + w.m_Info[size_t(i)].m_nRows * ROW;
        w.m_Ext[size_t(i)] = { 1.0f / step,      m_fERP,          block,
                               block + 4,        block2,          block2 + 4,
                               ROW,              &w.m_Target[size_t(at)], &w.m_Cfm[size_t(at)],
                               &w.m_Lo[size_t(at)], &w.m_Hi[size_t(at)], &w.m_FrictionIdx[size_t(at)] };
    }
    for (int32_t i = 0; i < nb; i++) {
        tPhysBodyScratch& s = w.m_BodyState[size_t(i)];
        tPhysFlatBody& flat = w.m_Flat[size_t(i)];
        std::memcpy(flat.m_vLinVel, bodies[i]->m_vLinVel, sizeof(flat.m_vLinVel));
        std::memcpy(flat.m_vAngVel, bodies[i]->m_vAngVel, sizeof(flat.m_vAngVel));
        flat.m_fInvMass = bodies[i]->m_fInvMass;
        std::memcpy(s.m_vForce, bodies[i]->m_vForce, sizeof(s.m_vForce));
        std::memcpy(s.m_vTorque, bodies[i]->m_vTorque, sizeof(s.m_vTorque));
        tQuad Icol[3];
        QColumns(&bodies[i]->m_Mass.m_mI[0][0], Icol);
        for (int k = 0; k < 3; k++)
            QStore(s.m_mICols[k], Icol[k]);
        bodies[i]->m_nTag = i;
    }

    // Which bodies each joint acts on holds for the whole step: found once.
    int32_t nFast = 0;
    for (int32_t i = 0; i < active; i++) {
        cPhysJoint* joint = w.m_Group[size_t(i)];
        tFastJoint& f = w.m_Fast[size_t(nFast)];
        f = { joint, i, { nullptr, nullptr }, { nullptr, nullptr }, joint->m_nType == PHYS_JOINT_CONTACT };
        for (int b = 0; b < 2; b++) {
            cPhysObject* body = joint->m_aNodes[b].m_pBody;
            // A disabled body, or one outside the group, counts as absent.
            if (body && ((body->m_dwFlags & PHYS_BODY_DISABLED) || body->m_nTag < 0 || body->m_nTag >= nb ||
                         bodies[body->m_nTag] != body))
                body = nullptr;
            if (body) {
                f.m_apBody[b] = &w.m_Flat[size_t(body->m_nTag)];
                f.m_apInvI[b] = &f.m_apBody[b]->m_mInvICols[0][0];
            }
        }
        nFast += f.m_apBody[0] || f.m_apBody[1];
    }

    for (int32_t i = 0; i < nb; i++)
        PrepareBody(bodies[i], w.m_BodyState[size_t(i)], w.m_Flat[size_t(i)], m_vGravity);
    for (int32_t it = 0; it < iterations; it++) {
        for (int32_t k = 0; k < nFast; k++) {
            const tFastJoint& f = w.m_Fast[size_t(k)];
            tPhysJointExtInfo* ext = &w.m_Ext[size_t(f.m_nIndex)];
            f.m_pJoint->GetExtInfo(ext);
            SolveJoint(f.m_apBody, f.m_apInvI, &w.m_Info[size_t(f.m_nIndex)], ext, h, f.m_bWholeRows);
        }
        // Every body moves before any starts again: the moves' square roots and
        // divisions, independent from body to body, overlap.
        for (int32_t i = 0; i < nb; i++)
            IntegrateBody(bodies[i], w.m_Flat[size_t(i)], h);
        if (it + 1 < iterations)
            for (int32_t i = 0; i < nb; i++)
                PrepareBody(bodies[i], w.m_BodyState[size_t(i)], w.m_Flat[size_t(i)], m_vGravity);
    }
    for (int32_t i = 0; i < nb; i++) {
        std::memset(bodies[i]->m_vForce, 0, sizeof(bodies[i]->m_vForce));
        std::memset(bodies[i]->m_vTorque, 0, sizeof(bodies[i]->m_vTorque));
    }
    unguard;
}
