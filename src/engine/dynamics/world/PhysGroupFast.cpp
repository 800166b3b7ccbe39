// The world's fast step: equal sub-steps in which every joint in turn solves its
// own rows against its own bodies and adds the forces to their accumulators, and
// then every body integrates.

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Vector.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/dynamics/world/PhysWorldScratch.h"

namespace {

constexpr int32_t MAX_ROWS = cPhysWorld::MAX_JOINT_ROWS;
constexpr int32_t ROW = 8;

// out = R * B * R^T, all three rows of four floats.
void RotateTensor(const float R[3][4], const float B[3][4], float out[3][4])
{
    float RB[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            RB[i][j] = R[i][0] * B[0][j] + R[i][1] * B[1][j] + R[i][2] * B[2][j];
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            out[i][j] = RB[i][0] * R[j][0] + RB[i][1] * R[j][1] + RB[i][2] * R[j][2];
        out[i][3] = 0.0f;
    }
}

// out = M * v for a tensor of three rows of four floats.
void MulTensor(const float* M, const float* v, float* out)
{
    const float x = v[0], y = v[1], z = v[2];
    out[0] = M[0] * x + M[1] * y + M[2] * z;
    out[1] = M[4] * x + M[5] * y + M[6] * z;
    out[2] = M[8] * x + M[9] * y + M[10] * z;
}

// Two Jacobian rows multiplied, summed over np pairs (rows of the first operands
// and of the second, their spare entries 0 in one of the two).
inline float RowProducts(const float* const* a, const float* const* b, int np)
{
#if defined(__SSE__)
    __m128 sum = _mm_setzero_ps();
    for (int k = 0; k < np; k++) {
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(a[k]), _mm_loadu_ps(b[k])));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(a[k] + 4), _mm_loadu_ps(b[k] + 4)));
    }
    sum = _mm_add_ps(sum, _mm_movehl_ps(sum, sum));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(sum, sum, 1));
    return _mm_cvtss_f32(sum);
#else
    float sum = 0.0f;
    for (int k = 0; k < np; k++)
        for (int i : { 0, 1, 2, 4, 5, 6 })
            sum += a[k][i] * b[k][i];
    return sum;
#endif
}

// Rows of J scaled by the body's inverse mass and turned by its inverse inertia.
void ScaleRows(const float* J, const cPhysObject* body, const float* invI, int32_t rows, float* out)
{
    for (int32_t r = 0; r < rows; r++) {
        const float* src = J + r * ROW;
        float* dst = out + r * ROW;
        for (int k = 0; k < 3; k++)
            dst[k] = src[k] * body->m_fInvMass;
        dst[3] = 0.0f;
        // A row vector times the symmetric tensor.
        MulTensor(invI, src + 4, dst + 4);
        dst[7] = 0.0f;
    }
}

// What the body's velocity becomes without constraint forces, over h.
void VelocityTerm(const cPhysObject* body, const float* invI, float invH, float* out)
{
    for (int k = 0; k < 3; k++)
        out[k] = body->m_vForce[k] * body->m_fInvMass + body->m_vLinVel[k] * invH;
    out[3] = 0.0f;
    MulTensor(invI, body->m_vTorque, out + 4);
    for (int k = 0; k < 3; k++)
        out[4 + k] += body->m_vAngVel[k] * invH;
    out[7] = 0.0f;
}

void AddForces(cPhysObject* body, const float* J, const float* lambda, int32_t rows)
{
    float f[ROW] = {};
    for (int32_t i = 0; i < rows; i++) {
        const float* row = J + i * ROW;
        for (int k = 0; k < ROW; k++)
            f[k] += row[k] * lambda[i];
    }
    for (int k = 0; k < 3; k++) {
        body->m_vForce[k] += f[k];
        body->m_vTorque[k] += f[4 + k];
    }
    body->m_vForce[3] = body->m_vTorque[3] = 0.0f;
}

} // namespace

void cPhysWorld::InternalStep(cPhysObject* body[2], const float* invI[2], const tPhysJointInfo* info,
                              const tPhysJointExtInfo* ext, float h)
{
    guard(cPhysWorld::InternalStep);
    const int32_t r = info->m_nRows;
    if (r <= 0 || r > MAX_ROWS)
        return;
    const float invH = 1.0f / h;
    const int32_t s = MatrixSkip(r);
    const float* J[2] = { ext->m_pJ1Lin, ext->m_pJ2Lin };

    // A = J M^-1 J^T over the present bodies, both triangles; rhs from the bodies'
    // unconstrained velocities.
    float JinvM[2][MAX_ROWS * ROW];
    float term[2][ROW];
    const float* rows[2];
    const float* scaled[2];
    const float* terms[2];
    int np = 0;
    for (int b = 0; b < 2; b++) {
        if (!body[b])
            continue;
        ScaleRows(J[b], body[b], invI[b], r, JinvM[b]);
        VelocityTerm(body[b], invI[b], invH, term[b]);
        rows[np] = J[b];
        scaled[np] = JinvM[b];
        terms[np] = term[b];
        np++;
    }
    float A[MAX_ROWS * 8], L[MAX_ROWS * 8];
    float rhs[MAX_ROWS];
    for (int32_t i = 0; i < r; i++) {
        const float* ai[2] = { scaled[0] + i * ROW, np > 1 ? scaled[1] + i * ROW : nullptr };
        for (int32_t j = 0; j <= i; j++) {
            const float* bj[2] = { rows[0] + j * ROW, np > 1 ? rows[1] + j * ROW : nullptr };
            A[i * s + j] = A[j * s + i] = RowProducts(ai, bj, np);
        }
        A[i * s + i] += ext->m_pCfm[i] * invH;
        const float* ji[2] = { rows[0] + i * ROW, np > 1 ? rows[1] + i * ROW : nullptr };
        rhs[i] = ext->m_pRhs[i] * invH - RowProducts(ji, terms, np);
    }

    std::memcpy(L, A, size_t(r * s) * sizeof(float));
    float d[MAX_ROWS] = {};
    FactorLDLT(L, d, r, s);
    int32_t index[MAX_ROWS], identity[MAX_ROWS];
    for (int32_t k = 0; k < MAX_ROWS; k++)
        index[k] = identity[k] = k;
    float* Arows[MAX_ROWS];
    for (int32_t k = 0; k < r; k++)
        Arows[k] = A + k * s;
    const float* hi = ext->m_pHigh;
    const float* lo = ext->m_pLow;
    const int32_t* findex = ext->m_pFrictionIdx;

    float lambda[MAX_ROWS] = {};
    int32_t n = r;
    for (;;) {
        std::memcpy(lambda, rhs, size_t(n) * sizeof(float));
        SolveLDLT(L, d, lambda, n, s);
        bool clamped[MAX_ROWS] = {};
        int32_t nClamped = 0;
        for (int32_t i = 0; i < n; i++) {
            const int32_t q = index[i];
            const int32_t f = findex[q];
            const float before = lambda[i];
            if (f >= 0) {
                const float limit = std::fabs(lambda[index[f]] * hi[q]);
                if (lambda[i] > limit)
                    lambda[i] = limit;
                else if (lambda[i] < -limit)
                    lambda[i] = -limit;
            } else if (lambda[i] > hi[q]) {
                lambda[i] = hi[q];
            } else if (lambda[i] < lo[q]) {
                lambda[i] = lo[q];
            }
            if (lambda[i] != before) {
                clamped[i] = true;
                nClamped++;
            }
        }
        if (nClamped == 0 || nClamped == n)
            break;
        for (int32_t i = 0; i < n; i++) {
            if (!clamped[i])
                continue;
            for (int32_t j = 0; j < n; j++)
                if (!clamped[j])
                    rhs[j] -= A[j * s + i] * lambda[i];
        }
        for (int32_t i = n - 1; i >= 0; i--) {
            if (!clamped[i])
                continue;
            if (i == n - 1) {
                n--;
                continue;
            }
            // Drops row i from the factors and d (A read by position, as assembled),
            // then moves the right-hand side.
            LDLTRemove(Arows, identity, L, d, n, i, s);
            n--;
            const float kept = lambda[i];
            std::memmove(rhs + i, rhs + i + 1, size_t(n - i) * sizeof(float));
            lambda[n] = kept;
            for (int32_t k = 0; k < r; k++)
                if (index[k] > i && index[k] <= n)
                    index[k]--;
            index[i] = n;
        }
    }

    float forces[MAX_ROWS];
    for (int32_t k = 0; k < r; k++)
        forces[k] = lambda[index[k]];
    for (int b = 0; b < 2; b++)
        if (body[b])
            AddForces(body[b], J[b], forces, r);
    unguard;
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

    int32_t m = 0, active = 0;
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
        w.m_Offset[size_t(active)] = m;
        m += info.m_nRows;
        active++;
    }
    for (int32_t i = 0; i < m; i++) {
        w.m_Target[size_t(i)] = 0.0f;
        w.m_Cfm[size_t(i)] = m_fCFM;
        w.m_Lo[size_t(i)] = -Infinity;
        w.m_Hi[size_t(i)] = Infinity;
        w.m_FrictionIdx[size_t(i)] = -1;
    }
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
        std::memcpy(s.m_vForce, bodies[i]->m_vForce, sizeof(s.m_vForce));
        std::memcpy(s.m_vTorque, bodies[i]->m_vTorque, sizeof(s.m_vTorque));
        bodies[i]->m_nTag = i;
    }

    for (int32_t it = 0; it < iterations; it++) {
        for (int32_t i = 0; i < nb; i++) {
            cPhysObject* body = bodies[i];
            tPhysBodyScratch& s = w.m_BodyState[size_t(i)];
            RotateTensor(body->m_mR, body->m_mInvI, s.m_mInvI);
            // I w = R I_body R^T w, without forming the world tensor.
            const float* wv = body->m_vAngVel;
            const float(&R)[3][4] = body->m_mR;
            float local[3], Ilocal[3], Iw[3], gyro[3];
            for (int k = 0; k < 3; k++)
                local[k] = R[0][k] * wv[0] + R[1][k] * wv[1] + R[2][k] * wv[2];
            MulTensor(&body->m_Mass.m_mI[0][0], local, Ilocal);
            MulTensor(&R[0][0], Ilocal, Iw);
            gyro[0] = wv[1] * Iw[2] - wv[2] * Iw[1];
            gyro[1] = wv[2] * Iw[0] - wv[0] * Iw[2];
            gyro[2] = wv[0] * Iw[1] - wv[1] * Iw[0];
            const bool gravity = !(body->m_dwFlags & PHYS_BODY_NO_GRAVITY);
            for (int k = 0; k < 3; k++) {
                body->m_vTorque[k] = s.m_vTorque[k] - gyro[k];
                body->m_vForce[k] = s.m_vForce[k] + (gravity ? body->m_Mass.m_fMass * m_vGravity[k] : 0.0f);
            }
            body->m_vTorque[3] = body->m_vForce[3] = 0.0f;
        }
        for (int32_t i = 0; i < active; i++) {
            cPhysJoint* joint = w.m_Group[size_t(i)];
            cPhysObject* pair[2] = { joint->m_aNodes[0].m_pBody, joint->m_aNodes[1].m_pBody };
            const float* invI[2] = { nullptr, nullptr };
            for (int b = 0; b < 2; b++) {
                // A disabled body, or one outside the group, counts as absent.
                if (pair[b] && ((pair[b]->m_dwFlags & PHYS_BODY_DISABLED) || pair[b]->m_nTag < 0 ||
                                pair[b]->m_nTag >= nb || bodies[pair[b]->m_nTag] != pair[b]))
                    pair[b] = nullptr;
                if (pair[b])
                    invI[b] = &w.m_BodyState[size_t(pair[b]->m_nTag)].m_mInvI[0][0];
            }
            if (!pair[0] && !pair[1])
                continue;
            joint->GetExtInfo(&w.m_Ext[size_t(i)]);
            InternalStep(pair, invI, &w.m_Info[size_t(i)], &w.m_Ext[size_t(i)], h);
        }
        for (int32_t i = 0; i < nb; i++) {
            cPhysObject* body = bodies[i];
            const tPhysBodyScratch& s = w.m_BodyState[size_t(i)];
            for (int k = 0; k < 3; k++) {
                body->m_vForce[k] *= h;
                body->m_vTorque[k] *= h;
            }
            body->m_vForce[3] = body->m_vTorque[3] = 0.0f;
            float dw[3];
            MulTensor(&s.m_mInvI[0][0], body->m_vTorque, dw);
            for (int k = 0; k < 3; k++) {
                body->m_vAngVel[k] += dw[k];
                body->m_vLinVel[k] += body->m_fInvMass * body->m_vForce[k];
            }
            body->m_vLinVel[3] = 0.0f;
            body->MoveAndRotate(h);
        }
    }
    for (int32_t i = 0; i < nb; i++) {
        std::memset(bodies[i]->m_vForce, 0, sizeof(bodies[i]->m_vForce));
        std::memset(bodies[i]->m_vTorque, 0, sizeof(bodies[i]->m_vTorque));
    }
    unguard;
}
