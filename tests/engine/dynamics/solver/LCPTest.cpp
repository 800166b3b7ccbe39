// The bounded complementarity solver: random systems of every kind of variable meet
// their conditions in the caller's order, and the one-variable cases.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/world/PhysWorld.h"

namespace {

// Each kind fixes a pair of bounds. FREE has none, PUSH runs from 0 to infinity and BOX from -c to
// c. FRICTION starts as -mu to mu, to be scaled by the value of the PUSH variable it names.
enum eKind { FREE, PUSH, BOX, FRICTION };

// One problem in the caller's order. A is stored row by row without padding, so it can't go to the
// solver as it is; Solve copies it into padded rows. A findex of -1 means fixed bounds, any other
// value is the index of a PUSH variable. The solver is never given kind, which serves only the
// checks.
struct tSystem
{
    int32_t n = 0, nub = 0;
    std::vector<float> A, b, lo, hi; // A full, n x n
    std::vector<int32_t> findex;
    std::vector<int> kind;
};

// Builds A as M times its transpose plus 0.1 on the diagonal. That makes it symmetric and positive
// definite, so a solution exists for every draw.
tSystem Random(std::mt19937& rng, int32_t n)
{
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    tSystem s;
    s.n = n;
    std::vector<float> M(size_t(n * n));
    for (float& v : M)
        v = u(rng);
    s.A.assign(size_t(n * n), 0.0f);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            // Without this 0.1 a nearly singular M would give a nearly singular A, and the
            // residuals could outgrow the tolerance.
            float sum = i == j ? 0.1f : 0.0f;
            for (int k = 0; k < n; k++)
                sum += M[size_t(i * n + k)] * M[size_t(j * n + k)];
            s.A[size_t(i * n + j)] = sum;
        }
    // About one draw in three gets a leading block of unbounded variables, 0 to n - 1 long. With n
    // = 1 the block is always empty.
    s.nub = int32_t(rng() % 3) < 1 ? int32_t(rng() % size_t(n)) : 0;
    std::vector<int> pushes;
    for (int i = 0; i < n; i++) {
        s.b.push_back(u(rng) * 2.0f);
        // FREE can also be drawn after the leading block, so unbounded variables turn up behind
        // bounded ones and nub doesn't count them.
        int k = i < s.nub ? FREE : int(rng() % 4);
        if (k == FRICTION && pushes.empty())
            k = PUSH;
        s.kind.push_back(k);
        s.findex.push_back(-1);
        switch (k) {
        case FREE: s.lo.push_back(-Infinity); s.hi.push_back(Infinity); break;
        case PUSH: s.lo.push_back(0.0f); s.hi.push_back(Infinity); pushes.push_back(i); break;
        case BOX: {
            const float c = 0.1f + std::fabs(u(rng));
            s.lo.push_back(-c);
            s.hi.push_back(c);
            break;
        }
        default: {
            const float mu = 0.2f + 0.8f * std::fabs(u(rng));
            s.lo.push_back(-mu);
            s.hi.push_back(mu);
            // The list holds only variables already made, so findex always points to a smaller
            // index than the friction variable's own.
            s.findex.back() = pushes[rng() % pushes.size()];
            break;
        }
        }
    }
    return s;
}

// The system without its friction variables.
tSystem WithoutFriction(const tSystem& s, std::vector<int>& kept)
{
    tSystem r;
    for (int i = 0; i < s.n; i++)
        if (s.kind[size_t(i)] != FRICTION)
            kept.push_back(i);
    r.n = int32_t(kept.size());
    // The first nub variables are all FREE, so none of them is dropped and they keep their places
    // at the front.
    r.nub = std::min(s.nub, r.n);
    for (int i : kept) {
        for (int j : kept)
            r.A.push_back(s.A[size_t(i * s.n + j)]);
        r.b.push_back(s.b[size_t(i)]);
        r.lo.push_back(s.lo[size_t(i)]);
        r.hi.push_back(s.hi[size_t(i)]);
        r.findex.push_back(-1);
        r.kind.push_back(s.kind[size_t(i)]);
    }
    return r;
}

// Solves a copy of the system; x and w in the caller's order.
void Solve(cPhysWorld& world, const tSystem& s, std::vector<float>& x, std::vector<float>& w, bool friction = true)
{
    const int32_t n = s.n, skip = MatrixSkip(n);
    std::vector<float> A(size_t(n * skip), 0.0f);
    // Only the lower triangle is filled, and the upper one stays 0. A solver that read above the
    // diagonal would see a different matrix and fail the checks.
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++)
            A[size_t(i * skip + j)] = s.A[size_t(i * n + j)];
    // The solver takes writable pointers, so it gets copies. The tests still need the untouched
    // system to recompute the residual.
    std::vector<float> b = s.b, lo = s.lo, hi = s.hi;
    std::vector<int32_t> findex = s.findex;
    x.assign(size_t(n), 0.0f);
    w.assign(size_t(n), 0.0f);
    world.SolveLCP(n, A.data(), x.data(), b.data(), w.data(), s.nub, lo.data(), hi.data(),
                   friction ? findex.data() : nullptr);
}

} // namespace

TEST(LCP, RandomSystemsMeetComplementarityInTheCallersOrder)
{
    std::mt19937 rng(1234);
    cPhysWorld world;
    int solved = 0;
    for (int trial = 0; trial < 400; trial++) {
        // The size runs from 1 to 16 and starts again, so each size gets 25 of the 400 trials.
        const int32_t n = 1 + int32_t(trial % 16);
        const tSystem s = Random(rng, n);
        std::vector<float> x, w;
        Solve(world, s, x, w);
        // Friction bounds follow the normal forces the other variables alone give: the
        // friction variables are solved last, against those.
        std::vector<int> kept;
        const tSystem normals = WithoutFriction(s, kept);
        // xn is indexed like the full system, with 0 left at the friction variables. For kinds
        // PUSH, FRICTION, BOX, kept is {0, 2} and sub[1] lands in xn[2].
        std::vector<float> xn(size_t(n), 0.0f), sub, subw;
        if (normals.n > 0)
            Solve(world, normals, sub, subw);
        for (size_t k = 0; k < kept.size(); k++)
            xn[size_t(kept[k])] = sub[k];
        float big = 1.0f;
        for (float v : s.b)
            big = std::max(big, std::fabs(v));
        float ax = 0.0f, xa = 0.0f;
        for (float v : s.A)
            ax = std::max(ax, std::fabs(v));
        for (float v : x)
            xa = std::max(xa, std::fabs(v));
        // The rounding error grows with the terms that are summed, so the tolerance does too. With
        // a largest entry of 5 in A and of 4 in x it is 0.02, and it never falls below 0.001.
        const float tol = 1e-3f * std::max(big, ax * xa);
        for (int i = 0; i < n; i++) {
            // The residual A x - b is worked out anew from the full matrix, so the check doesn't
            // lean on the w the solver reports.
            float wi = -s.b[size_t(i)];
            for (int j = 0; j < n; j++)
                wi += s.A[size_t(i * n + j)] * x[size_t(j)];
            float lo = s.lo[size_t(i)], hi = s.hi[size_t(i)];
            if (s.kind[size_t(i)] == FRICTION) {
                // With a bound of 0.5 and a normal force of 4 the range is -2 to 2. With a normal
                // force of 0 it shrinks to the single value 0.
                hi = std::fabs(s.hi[size_t(i)] * xn[size_t(s.findex[size_t(i)])]);
                lo = -hi;
            }
            const float xi = x[size_t(i)];
            SCOPED_TRACE(::testing::Message() << "trial " << trial << " n " << n << " variable " << i << " kind "
                                              << s.kind[size_t(i)] << " x " << xi << " w " << wi);
            ASSERT_GE(xi, lo - tol);
            ASSERT_LE(xi, hi + tol);
            // Where the range is narrower than the tolerance both flags are true. The variable
            // can't move then, so its residual may have either sign and no branch checks it.
            const bool atLo = xi <= lo + tol, atHi = xi >= hi - tol;
            if (!atLo && !atHi) {
                ASSERT_LE(std::fabs(wi), tol);
            } else if (atLo && !atHi) {
                ASSERT_GE(wi, -tol);
            } else if (atHi && !atLo) {
                ASSERT_LE(wi, tol);
            }
        }
        solved++;
    }
    EXPECT_EQ(solved, 400);
}

TEST(LCP, OneBoundedVariable)
{
    // With A = 3 the free answer is b / 3. For b = -2 that is negative, so x stays at 0 and w = 0
    // + 2. For b = 3 it is 1, and w is 0.
    const struct { float b, x, w; } cases[] = { { -2.0f, 0.0f, 2.0f }, { 0.0f, 0.0f, 0.0f }, { 3.0f, 1.0f, 0.0f } };
    cPhysWorld world;
    for (const auto& c : cases) {
        tSystem s;
        s.n = 1;
        s.A = { 3.0f };
        s.b = { c.b };
        s.lo = { 0.0f };
        s.hi = { Infinity };
        s.findex = { -1 };
        std::vector<float> x, w;
        Solve(world, s, x, w);
        EXPECT_FLOAT_EQ(x[0], c.x) << c.b;
        EXPECT_FLOAT_EQ(w[0], c.w) << c.b;
    }
}

TEST(LCP, UnboundedSystemsAreOneSolve)
{
    tSystem s;
    s.n = 3;
    s.nub = 3;
    s.A = { 4, 1, 0, 1, 3, 1, 0, 1, 2 };
    s.b = { 1, 2, 3 };
    s.lo.assign(3, -Infinity);
    s.hi.assign(3, Infinity);
    s.findex.assign(3, -1);
    cPhysWorld world;
    std::vector<float> x, w;
    Solve(world, s, x, w, false);
    for (int i = 0; i < 3; i++) {
        float r = -s.b[size_t(i)];
        for (int j = 0; j < 3; j++)
            r += s.A[size_t(i * 3 + j)] * x[size_t(j)];
        EXPECT_NEAR(r, 0.0f, 1e-5f) << i;
        EXPECT_EQ(w[size_t(i)], 0.0f);
    }
    // The same unbounded variables given after a bounded one are moved to the front.
    s.nub = 0;
    // The full solution is 2/9, 1/9, 13/9. Its first value is positive, so a lower bound of 0
    // doesn't bind and the answer must stay the same.
    s.lo[0] = 0.0f;
    std::vector<float> x2, w2;
    Solve(world, s, x2, w2, false);
    EXPECT_NEAR(x2[1], x[1], 1e-4f);
}

// Alone, the first variable is pushed below 0 by b = -1 and stops at 0. The second one's bound is
// then 0.5 x 0, so it stays at 0 too, although its own b is 5.
TEST(LCP, AFrictionVariableOfANormalAtZeroIsZero)
{
    tSystem s;
    s.n = 2;
    s.A = { 2, 0.5f, 0.5f, 2 };
    s.b = { -1, 5 };
    s.lo = { 0, -0.5f };
    s.hi = { Infinity, 0.5f };
    s.findex = { -1, 0 };
    cPhysWorld world;
    std::vector<float> x, w;
    Solve(world, s, x, w);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[1], 0.0f);
}
