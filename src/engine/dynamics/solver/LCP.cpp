/*
 * Finds x within lo and hi such that A * x = b + w, where w is zero between the bounds and has a
 * fixed sign at each bound. SolveLCP brings in one variable at a time, while cLCP keeps the
 * positions in order: first the clamped set C, whose w is held at zero and whose factor is in L
 * and d, then the set N resting on bounds, then those still waiting. Each move swaps rows and
 * columns, and p leads back to the original numbering. Friction variables wait until last because
 * their bounds depend on other results.
 */
#include "engine/dynamics/solver/LCP.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Vector.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/dynamics/world/PhysWorldScratch.h"


void tLCPScratch::Reserve(int32_t n)
{
    if (n <= m_nCapacity)
        return;
    const size_t rows = size_t(n), cells = rows * size_t(MatrixSkip(n));
    m_L.assign(cells, 0.0f);
    for (std::vector<float>* v : { &m_d, &m_DeltaX, &m_DeltaW, &m_Dell, &m_Ell, &m_Copy })
        v->assign(rows, 0.0f);
    m_Rows.assign(rows, nullptr);
    for (std::vector<int32_t>* v : { &m_P, &m_C, &m_State })
        v->assign(rows, 0);
    // Recorded last, so a growth that throws does not claim room the arrays lack. A call that
    // needs no growth leaves old contents in place, so users must initialise what they read.
    m_nCapacity = n;
}

// Needs i1 < i2 and a valid lower triangle, and keeps that triangle valid; upper cells may hold
// leftovers. With fast set only the row pointers change places, so rows must afterwards be reached
// through A and not by stride.
void SwapRowsAndCols(float** A, int32_t n, int32_t i1, int32_t i2, int32_t nskip, int32_t fast)
{
    (void)nskip;
    float* Ai1 = A[i1];
    float* Ai2 = A[i2];
    // The upper cells of row i1 hold column i1 while it is rebuilt from row i2.
    for (int32_t j = i1 + 1; j < i2; j++)
        Ai1[j] = A[j][i1];
    for (int32_t j = i1 + 1; j < i2; j++)
        A[j][i1] = Ai2[j];
    // Each of these cells is copied onward before it is overwritten; another order would lose a
    // diagonal element.
    Ai1[i2] = Ai1[i1];
    Ai1[i1] = Ai2[i1];
    Ai2[i1] = Ai2[i2];
    if (fast) {
        A[i1] = Ai2;
        A[i2] = Ai1;
    } else {
        for (int32_t k = 0; k < n; k++)
            std::swap(Ai1[k], Ai2[k]);
    }
    for (int32_t j = i2 + 1; j < n; j++)
        std::swap(A[j][i1], A[j][i2]);
}

// L, d and C are not touched, so whoever moves a clamped variable has to mend them. Entries of
// findex move along, but their values go on naming variables by original number.
void SwapLCP(float** Arows, float* x, float* b, float* w, float* lo, float* hi, int32_t* p, int32_t* state,
             int32_t* findex, int32_t n, int32_t i1, int32_t i2, int32_t nskip, int32_t fast)
{
    if (i1 == i2)
        return;
    SwapRowsAndCols(Arows, n, i1, i2, nskip, fast);
    std::swap(x[i1], x[i2]);
    std::swap(b[i1], b[i2]);
    std::swap(w[i1], w[i2]);
    std::swap(lo[i1], lo[i2]);
    std::swap(hi[i1], hi[i2]);
    std::swap(p[i1], p[i2]);
    std::swap(state[i1], state[i2]);
    if (findex)
        std::swap(findex[i1], findex[i2]);
}

cLCP::cLCP(int32_t n, int32_t nub, float* A, float* x, float* b, float* w, float* lo, float* hi, float* L, float* d,
           float* Dell, float* ell, float* tmp, int32_t* state, int32_t* findex, int32_t* p, int32_t* C, float** Arows)
    : m_n(n), m_nNub(nub), m_nSkip(MatrixSkip(n)), m_pState(state), m_pFindex(findex), m_p(p), m_C(C), m_x(x),
      m_b(b), m_w(w), m_lo(lo), m_hi(hi), m_L(L), m_d(d), m_Dell(Dell), m_ell(ell), m_tmp(tmp), m_Arows(Arows)
{
    std::fill(x, x + n, 0.0f);
    for (int32_t k = 0; k < n; k++) {
        Arows[k] = A + size_t(k) * size_t(m_nSkip);
        p[k] = k;
        state[k] = 0;
    }
    // Unbounded variables lead; a friction variable keeps its place whatever its bounds.
    for (int32_t j = m_nNub; j < n; j++) {
        if (findex && findex[j] >= 0)
            continue;
        if (lo[j] == -Infinity && hi[j] == Infinity) {
            SwapLCP(Arows, x, b, w, lo, hi, p, state, findex, n, m_nNub, j, m_nSkip, 0);
            m_nNub++;
        }
    }
    // The unbounded block is solved outright with w = 0 and starts the clamped set. It stays
    // there, having no bound to reach.
    if (m_nNub > 0) {
        for (int32_t k = 0; k < m_nNub; k++)
            std::memcpy(L + size_t(k) * size_t(m_nSkip), Arows[k], size_t(k + 1) * sizeof(float));
        FactorLDLT(L, d, m_nNub, m_nSkip);
        std::memcpy(x, b, size_t(m_nNub) * sizeof(float));
        SolveLDLT(L, d, x, m_nNub, m_nSkip);
        std::fill(w, w + m_nNub, 0.0f);
        for (int32_t k = 0; k < m_nNub; k++)
            C[k] = k;
        m_nC = m_nNub;
    }
    // Friction variables go last, in their order: their bounds wait for the others.
    if (findex) {
        int32_t atEnd = 0;
        // Going backwards keeps their order: with n = 6 and friction variables at 2 and 4, first 4
        // goes to place 5, then 2 to place 4.
        for (int32_t j = n - 1; j >= m_nNub; j--)
            if (findex[j] >= 0) {
                SwapLCP(Arows, x, b, w, lo, hi, p, state, findex, n, j, n - 1 - atEnd, m_nSkip, 1);
                atEnd++;
            }
    }
}

float cLCP::AiC_times_qC(int32_t i, const float* q) const
{
    return RowDot(m_Arows[i], q, m_nC);
}

float cLCP::AiN_times_qN(int32_t i, const float* q) const
{
    return RowDot(m_Arows[i] + m_nC, q + m_nC, m_nN);
}

void cLCP::pN_equals_ANC_times_qC(float* p, const float* q) const
{
    for (int32_t k = 0; k < m_nN; k++)
        p[m_nC + k] = RowDot(m_Arows[m_nC + k], q, m_nC);
}

void cLCP::p_n_plusEq_A_N_i(float* q, int32_t i, int32_t sign) const
{
    const float* Ai = m_Arows[i];
    for (int32_t k = 0; k < m_nN; k++)
        q[m_nC + k] += sign > 0 ? Ai[m_nC + k] : -Ai[m_nC + k];
}

// Leaves in Dell the solution of L * Dell = row i over C, and in ell the same scaled by d, which
// is the row that i would add to L. C maps factor order to positions, since removals disturb it;
// the first nub entries keep their places and skip the map.
void cLCP::FactorRow(int32_t i)
{
    const float* Ai = m_Arows[i];
    for (int32_t r = 0; r < m_nNub; r++)
        m_Dell[r] = Ai[r];
    for (int32_t r = m_nNub; r < m_nC; r++)
        m_Dell[r] = Ai[m_C[r]];
    SolveL1(m_L, m_Dell, m_nC, m_nSkip);
    for (int32_t r = 0; r < m_nC; r++)
        m_ell[r] = m_Dell[r] * m_d[r];
}

// Finds how the clamped variables must change, per unit of x[i] moving in direction dir, for their
// w to stay zero. Dell and ell remain for a following Transfer_i2C. m_tmp is overwritten, and
// SolveLCP passes its dw array for it, so dw has to be filled after this call.
void cLCP::Solve1(float* a, int32_t i, int32_t dir, int32_t onlyTransfer)
{
    if (m_nC <= 0)
        return;
    FactorRow(i);
    if (onlyTransfer)
        return;
    std::memcpy(m_tmp, m_ell, size_t(m_nC) * sizeof(float));
    SolveL1T(m_L, m_tmp, m_nC, m_nSkip);
    for (int32_t r = 0; r < m_nC; r++)
        a[m_C[r]] = dir > 0 ? -m_tmp[r] : m_tmp[r];
}

// Dell and ell must belong to this i and the present C. L gains ell as a row and d the reciprocal
// of A_ii minus ell . Dell, both taken before the swap moves row i. The variable displaced from
// place nC lands at i, which keeps N in one piece.
void cLCP::Transfer_i2C(int32_t i)
{
    if (m_nC > 0) {
        std::memcpy(m_L + size_t(m_nC) * size_t(m_nSkip), m_ell, size_t(m_nC) * sizeof(float));
        m_d[m_nC] = 1.0f / (m_Arows[i][i] - RowDot(m_ell, m_Dell, m_nC));
    } else {
        m_d[0] = 1.0f / m_Arows[i][i];
    }
    SwapLCP(m_Arows, m_x, m_b, m_w, m_lo, m_hi, m_p, m_pState, m_pFindex, m_n, m_nC, i, m_nSkip, 1);
    m_C[m_nC] = m_nC;
    m_nC++;
}

void cLCP::Transfer_iFromN2C(int32_t i)
{
    if (m_nC > 0)
        FactorRow(i);
    Transfer_i2C(i);
    m_nN--;
}

void cLCP::Transfer_iFromC2N(int32_t i)
{
    int32_t r = 0;
    while (r < m_nC && m_C[r] != i)
        r++;
    if (r < m_nC) {
        // The factor is cut before the swap, while C still matches the rows of A. C is then
        // adjusted for the swap: (0, 1, 2, 3) with i = 1 becomes (0, 2, 1), as the variable at 3
        // moves to 1.
        LDLTRemove(m_Arows, m_C, m_L, m_d, m_nC, r, m_nSkip);
        // The variable at the clamped set's last position is about to move to i.
        for (int32_t k = 0; k < m_nC; k++)
            if (m_C[k] == m_nC - 1) {
                m_C[k] = m_C[r];
                break;
            }
        if (r < m_nC - 1)
            std::memmove(m_C + r, m_C + r + 1, size_t(m_nC - r - 1) * sizeof(int32_t));
    }
    SwapLCP(m_Arows, m_x, m_b, m_w, m_lo, m_hi, m_p, m_pState, m_pFindex, m_n, i, m_nC - 1, m_nSkip, 1);
    m_nC--;
    m_nN++;
}

// Only x and w return to the original numbering; A, b, lo, hi and findex stay in working order.
void cLCP::Unpermute(float* copy)
{
    std::memcpy(copy, m_x, size_t(m_n) * sizeof(float));
    for (int32_t k = 0; k < m_n; k++)
        m_x[m_p[k]] = copy[k];
    std::memcpy(copy, m_w, size_t(m_n) * sizeof(float));
    for (int32_t k = 0; k < m_n; k++)
        m_w[m_p[k]] = copy[k];
}

void cPhysWorld::SolveLCP(int32_t n, float* A, float* x, float* b, float* w, int32_t nub, float* lo, float* hi,
                          int32_t* findex)
{
    guard(cPhysWorld::SolveLCP);
    try {
        if (n <= 0)
            return;
        const int32_t s = MatrixSkip(n);
        // With every variable unbounded this is a plain solve. w serves as d before it is cleared,
        // and A and b are both overwritten.
        if (nub >= n) {
            FactorLDLT(A, w, n, s);
            SolveLDLT(A, w, b, n, s);
            std::memcpy(x, b, size_t(n) * sizeof(float));
            std::fill(w, w + n, 0.0f);
            return;
        }
        tLCPScratch& k = m_pScratch->m_LCP;
        k.Reserve(n);
        float* dx = k.m_DeltaX.data();
        float* dw = k.m_DeltaW.data();
        cLCP lcp(n, std::max(nub, 0), A, x, b, w, lo, hi, k.m_L.data(), k.m_d.data(), k.m_Dell.data(),
                 k.m_Ell.data(), dw, k.m_State.data(), findex, k.m_P.data(), k.m_C.data(), k.m_Rows.data());
        int32_t* state = k.m_State.data();
        const int32_t* p = k.m_P.data();
        bool frictionDone = false;
        bool stopped = false;
        for (int32_t i = lcp.GetNub(); i < n && !stopped; i++) {
            if (!frictionDone && findex && findex[i] >= 0) {
                // Runs once, at the first friction variable. dw is borrowed for x in original
                // numbering, which is what findex refers to. The hi passed in acts as a
                // coefficient: 0.5 with a result of 20 gives bounds of -10 and 10.
                for (int32_t j = 0; j < n; j++)
                    dw[p[j]] = x[j];
                for (int32_t j = i; j < n; j++)
                    if (findex[j] >= 0) {
                        const float f = dw[findex[j]];
                        // Zero bounds let the tests below put the variable straight into N;
                        // multiplying instead would turn an infinite hi into a NaN.
                        if (f == 0.0f) {
                            hi[j] = lo[j] = 0.0f;
                        } else {
                            hi[j] = std::fabs(hi[j] * f);
                            lo[j] = -hi[j];
                        }
                    }
                frictionDone = true;
            }
            // Variables after i are still zero, so C and N make up the whole product.
            w[i] = lcp.AiC_times_qC(i, x) + lcp.AiN_times_qN(i, x) - b[i];
            if (lo[i] == 0.0f && w[i] >= 0.0f) {
                state[i] = 0;
                lcp.Transfer_i2N();
                continue;
            }
            if (hi[i] == 0.0f && w[i] <= 0.0f) {
                state[i] = 1;
                lcp.Transfer_i2N();
                continue;
            }
            if (w[i] == 0.0f) {
                lcp.Solve1(dx, i, 0, 1);
                lcp.Transfer_i2C(i);
                continue;
            }
            for (;;) {
                const int32_t dir = w[i] <= 0.0f ? 1 : -1;
                const float dirf = float(dir);
                lcp.Solve1(dx, i, dir, 0);
                const int32_t nC = lcp.NumC(), nN = lcp.NumN();
                lcp.pN_equals_ANC_times_qC(dw, dx);
                lcp.p_n_plusEq_A_N_i(dw, i, dir);
                dw[i] = lcp.AiC_times_qC(i, dx) + lcp.AiiOf(i) * dirf;

                // The step starts as the one that brings w[i] to zero, and each test below
                // shortens it if something happens sooner. w[i] = -6 and dw[i] = 2 give 3; with
                // x[i] = 0 and hi[i] = 2 the bound comes first, so step is 2 and event 3.
                float step = -w[i] / dw[i];
                int32_t event = 1, at = 0;
                if (dir > 0) {
                    if (hi[i] < Infinity) {
                        const float s2 = (hi[i] - x[i]) / dirf;
                        if (s2 < step) {
                            step = s2;
                            event = 3;
                        }
                    }
                } else if (lo[i] > -Infinity) {
                    const float s2 = (lo[i] - x[i]) / dirf;
                    if (s2 < step) {
                        step = s2;
                        event = 2;
                    }
                }
                for (int32_t j = 0; j < nN; j++) {
                    const int32_t q = nC + j;
                    // State 0, at lo, needs w >= 0 and state 1, at hi, needs w <= 0, so only a w
                    // heading for the other sign can end the step. A variable with both bounds
                    // zero cannot move and is passed over.
                    if (((state[q] == 0 && dw[q] < 0.0f) || (state[q] != 0 && dw[q] > 0.0f)) &&
                        !(lo[q] == 0.0f && hi[q] == 0.0f)) {
                        const float s2 = -w[q] / dw[q];
                        if (s2 < step) {
                            step = s2;
                            event = 4;
                            at = q;
                        }
                    }
                }
                for (int32_t q = lcp.GetNub(); q < nC; q++) {
                    if (dx[q] < 0.0f && lo[q] > -Infinity) {
                        const float s2 = (lo[q] - x[q]) / dx[q];
                        if (s2 < step) {
                            step = s2;
                            event = 5;
                            at = q;
                        }
                    }
                    if (dx[q] > 0.0f && hi[q] < Infinity) {
                        const float s2 = (hi[q] - x[q]) / dx[q];
                        if (s2 < step) {
                            step = s2;
                            event = 6;
                            at = q;
                        }
                    }
                }
                // Without a positive step the whole solve ends. Variables before i keep their
                // values; those from i on become zero unless i is the last.
                if (step <= 0.0f) {
                    if (i < n - 1) {
                        std::fill(x + i, x + n, 0.0f);
                        std::fill(w + i, w + n, 0.0f);
                    }
                    stopped = true;
                    break;
                }
                for (int32_t q = 0; q < nC; q++)
                    x[q] += step * dx[q];
                x[i] += step * dirf;
                for (int32_t j = 0; j < nN; j++)
                    w[nC + j] += step * dw[nC + j];
                w[i] += step * dw[i];
                switch (event) {
                case 1:
                    // Set exactly, since the update above may leave a rounding remainder.
                    w[i] = 0.0f;
                    lcp.Transfer_i2C(i);
                    break;
                case 2:
                    x[i] = lo[i];
                    state[i] = 0;
                    lcp.Transfer_i2N();
                    break;
                case 3:
                    x[i] = hi[i];
                    state[i] = 1;
                    lcp.Transfer_i2N();
                    break;
                case 4:
                    w[at] = 0.0f;
                    lcp.Transfer_iFromN2C(at);
                    break;
                case 5:
                    x[at] = lo[at];
                    state[at] = 0;
                    lcp.Transfer_iFromC2N(at);
                    break;
                default:
                    x[at] = hi[at];
                    state[at] = 1;
                    lcp.Transfer_iFromC2N(at);
                    break;
                }
                // Events 1 to 3 settle variable i. The others changed C and N, so the same i is
                // driven on with a newly solved direction.
                if (event <= 3)
                    break;
            }
        }
        lcp.Unpermute(k.m_Copy.data());
    } catch (...) {
        Printf(CH_PHYS, "Stack size = %d for a n = %d\n", 0, n);
        throw;
    }
    unguard;
}
