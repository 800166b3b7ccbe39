// The island step: the world split into islands of joined bodies, each island's joint
// rows gathered into one bounded system and solved together.

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Vector.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/dynamics/world/PhysWorldScratch.h"

namespace {

// One body's part of a joint row: three linear floats, a spare, three angular floats, a spare. A
// joint row has two such parts, hence the 16 in the sizes below.
constexpr int32_t ROW = 8;

// out = M * v for three rows of four floats.
void MulTensor(const float* M, const float* v, float* out)
{
    const float x = v[0], y = v[1], z = v[2];
    out[0] = M[0] * x + M[1] * y + M[2] * z;
    out[1] = M[4] * x + M[5] * y + M[6] * z;
    out[2] = M[8] * x + M[9] * y + M[10] * z;
}

// out = R * B * R^T, all three rows of four floats.
void Rotated(const float R[3][4], const float B[3][4], float out[3][4])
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

} // namespace

void cPhysWorld::FormGroups(float step)
{
    guard(cPhysWorld::FormGroups);
    if (m_nBodies <= 0)
        return;
    Reserve(m_nBodies, m_nJoints);
    tScratch& s = *m_pScratch;
    for (cPhysicsBase* b = m_pBodies; b; b = b->m_pNext)
        b->m_nTag = 0;
    for (cPhysicsBase* j = m_pJoints; j; j = j->m_pNext)
        j->m_nTag = 0;
    cPhysObject** stack = s.m_Stack.data();
    cPhysObject** bodies = s.m_Bodies.data();
    cPhysJoint** joints = s.m_Joints.data();
    const int32_t maxBodies = int32_t(s.m_Bodies.size()), maxJoints = int32_t(s.m_Joints.size());
    for (cPhysicsBase* base = m_pBodies; base; base = base->m_pNext) {
        // A disabled body does not start an island, but one reached through a joint is taken in
        // below and enabled again after the solve.
        if (base->m_nTag != 0 || (base->m_dwFlags & PHYS_BODY_DISABLED))
            continue;
        cPhysObject* b = static_cast<cPhysObject*>(base);
        b->m_nTag = 1;
        int32_t nb = 0, nj = 0, depth = 0;
        bodies[nb++] = b;
        // Depth-first walk. In a chain A-B-C started at A, A's list pushes B, B is popped and its
        // list pushes C, and the joint A-B, met again from B's side, is skipped by its tag. The
        // island ends with three bodies and two joints.
        for (;;) {
            for (tPhysJointNode* n = b->m_pJointList; n; n = n->m_pNext) {
                cPhysJoint* joint = n->m_pJoint;
                if (joint->m_nTag != 0 || nj >= maxJoints)
                    continue;
                joint->m_nTag = 1;
                joints[nj++] = joint;
                // Tagged when pushed, not when popped, so a body reached through two joints goes
                // on the stack once.
                if (n->m_pBody && n->m_pBody->m_nTag == 0 && depth < maxBodies) {
                    n->m_pBody->m_nTag = 1;
                    stack[depth++] = n->m_pBody;
                }
            }
            if (depth == 0 || nb >= maxBodies)
                break;
            b = stack[--depth];
            bodies[nb++] = b;
        }
        ProcessGroup(bodies, nb, joints, nj, step);
        // ProcessGroup reuses body tags as array indices, so the first body can come back with tag
        // 0 and would look unvisited to the outer loop. Setting the tags to 1 again keeps it from
        // starting a second island.
        for (int32_t i = 0; i < nb; i++) {
            bodies[i]->m_nTag = 1;
            bodies[i]->m_dwFlags &= ~PHYS_BODY_DISABLED;
        }
        for (int32_t i = 0; i < nj; i++)
            joints[i]->m_nTag = 1;
    }
    unguard;
}

void cPhysWorld::ProcessGroup(cPhysObject** bodies, int32_t nb, cPhysJoint** joints, int32_t nj, float step)
{
    guard(cPhysWorld::ProcessGroup);
    // Also keeps the division below away from zero. Forces and torques are not cleared on this
    // path, so they stay for the next step.
    if (step < 0.0001f)
        return;
    Reserve(nb, nj);
    tScratch& w = *m_pScratch;
    const float invH = 1.0f / step;

    // Row counts first: an island past the system's limit takes the fast step instead.
    int32_t m = 0;
    const int32_t active = GatherJoints(joints, nj, &m);
    // Tested before this method adds gravity or the gyroscopic torque, so the fast step gets force
    // sums that do not hold them yet.
    if (m > MAX_LCP_ROWS) {
        ProcessGroupFast(bodies, nb, joints, nj, step, ITERATIONS);
        return;
    }
    w.ReserveSystem(m);

    for (int32_t i = 0; i < nb; i++) {
        cPhysObject* b = bodies[i];
        b->m_nTag = i;
        tIslandBody& ib = w.m_Island[size_t(i)];
        Rotated(b->m_mR, b->m_Mass.m_mI, ib.m_mI);
        Rotated(b->m_mR, b->m_mInvI, ib.m_mInvI);
        float Iw[3];
        MulTensor(&ib.m_mI[0][0], b->m_vAngVel, Iw);
        const float* o = b->m_vAngVel;
        b->m_vTorque[0] -= o[1] * Iw[2] - o[2] * Iw[1];
        b->m_vTorque[1] -= o[2] * Iw[0] - o[0] * Iw[2];
        b->m_vTorque[2] -= o[0] * Iw[1] - o[1] * Iw[0];
        if (!(b->m_dwFlags & PHYS_BODY_NO_GRAVITY)) {
            for (int k = 0; k < 3; k++)
                b->m_vForce[k] += b->m_Mass.m_fMass * m_vGravity[k];
            b->m_vForce[3] = 0.0f;
        }
        // Cleared even for an island with no rows, because the velocity loop at the end reads it
        // in either case.
        std::memset(ib.m_afForce, 0, sizeof(ib.m_afForce));
    }
    // A body outside this call's array counts as absent.
    const auto present = [&](cPhysObject* b) {
        // The tag alone is not enough: a body left out by FormGroups can hold 0 or 1, which are
        // also valid indices here. Comparing the pointer at that index settles it.
        return b && b->m_nTag >= 0 && b->m_nTag < nb && bodies[b->m_nTag] == b;
    };
    const auto inGroup = [&](const cPhysJoint* j) {
        return j->m_nTag >= 0 && j->m_nTag < active && w.m_Group[size_t(j->m_nTag)] == j;
    };

    // Unbounded joints first, then the mixed ones, then the bounded ones.
    int32_t nub = 0, at = 0;
    // Only the offsets are ordered; the joints keep their places in m_Group. Joints with (rows,
    // unbounded) of (3, 0), (6, 6) and (2, 1) get offsets 8, 0 and 6, and nub becomes 6.
    for (int pass = 0; pass < 3; pass++) {
        for (int32_t i = 0; i < active; i++) {
            const tPhysJointInfo& info = w.m_Info[size_t(i)];
            const int kind = info.m_nUnbounded == info.m_nRows ? 0 : info.m_nUnbounded > 0 ? 1 : 2;
            if (kind != pass)
                continue;
            w.m_Offset[size_t(i)] = at;
            at += info.m_nRows;
        }
        if (pass == 0)
            nub = at;
    }

    if (m > 0) {
        // Has to come before GetExtInfo, which is handed pointers into the row arrays; a later
        // reset would lose what the joints wrote.
        w.ResetRows(m, m_fCFM);
        float* J = w.m_J.data();
        float* JinvM = w.m_JinvM.data();
        std::memset(J, 0, size_t(m) * 16 * sizeof(float));
        // JinvM is filled below just for present bodies and the six used columns, so these zeros
        // stand for the rest.
        std::memset(JinvM, 0, size_t(m) * 16 * sizeof(float));
        for (int32_t i = 0; i < active; i++) {
            cPhysJoint* joint = w.m_Group[size_t(i)];
            const int32_t o = w.m_Offset[size_t(i)], r = w.m_Info[size_t(i)].m_nRows;
            // The joint's rows for its first body come first, then those for its second. With r =
            // 3 and o = 6, block starts at float 96 and block2 at 96 + 24 = 120.
            float* block = J + size_t(o) * 16;
            float* block2 = block + r * ROW;
            w.m_Ext[size_t(i)] = { invH,    m_fERP, block,   block + 4, block2,           block2 + 4,
                                   ROW,     &w.m_Target[size_t(o)],     &w.m_Cfm[size_t(o)],
                                   &w.m_Lo[size_t(o)],  &w.m_Hi[size_t(o)], &w.m_FrictionIdx[size_t(o)] };
            joint->GetExtInfo(&w.m_Ext[size_t(i)]);
            // A joint counts friction indices from its own first row; here they become rows of the
            // whole system. With o = 8, index 0 turns into 8, while a negative index is left
            // alone.
            for (int32_t k = 0; k < r; k++) {
                int32_t& f = w.m_FrictionIdx[size_t(o + k)];
                if (f >= 0)
                    f += o;
            }
            cPhysObject* pair[2] = { joint->Body1(), joint->Body2() };
            for (int side = 0; side < 2; side++) {
                if (!present(pair[side]))
                    continue;
                const tIslandBody& ib = w.m_Island[size_t(pair[side]->m_nTag)];
                for (int32_t k = 0; k < r; k++) {
                    const float* src = block + size_t(side * r + k) * ROW;
                    float* dst = JinvM + size_t(o) * 16 + size_t(side * r + k) * ROW;
                    for (int c = 0; c < 3; c++) {
                        dst[c] = src[c] * pair[side]->m_fInvMass;
                        dst[4 + c] = src[4] * ib.m_mInvI[0][c] + src[5] * ib.m_mInvI[1][c] + src[6] * ib.m_mInvI[2][c];
                    }
                }
            }
        }

        const int32_t s = MatrixSkip(m);
        float* A = w.m_A.data();
        std::memset(A, 0, size_t(m) * size_t(s) * sizeof(float));
        // The block of joint j's rows on the side of body b.
        const auto sideOf = [](const cPhysJoint* j, const cPhysObject* b) { return j->Body2() == b ? 1 : 0; };
        const auto rowsOf = [&](const float* base, const cPhysJoint* j, int side) {
            const int32_t t = j->m_nTag;
            return base + size_t(w.m_Offset[size_t(t)]) * 16 + size_t(side * w.m_Info[size_t(t)].m_nRows) * ROW;
        };
        // A is J M^-1 J^T, so two different joints have a block in common only if they share a
        // body. As n2 starts after n1, a pair comes up once in a body's list; two joints between
        // the same two bodies come up from both, which is why the product is added.
        for (int32_t bi = 0; bi < nb; bi++) {
            const cPhysObject* b = bodies[bi];
            for (tPhysJointNode* n1 = b->m_pJointList; n1; n1 = n1->m_pNext)
                for (tPhysJointNode* n2 = n1->m_pNext; n2; n2 = n2->m_pNext) {
                    const cPhysJoint* j1 = n1->m_pJoint;
                    const cPhysJoint* j2 = n2->m_pJoint;
                    if (j1 == j2 || !inGroup(j1) || !inGroup(j2))
                        continue;
                    // The joint with the larger offset supplies the rows, so these blocks fall
                    // below the diagonal and the ones above it are not written.
                    if (w.m_Offset[size_t(j1->m_nTag)] < w.m_Offset[size_t(j2->m_nTag)])
                        std::swap(j1, j2);
                    const int32_t o1 = w.m_Offset[size_t(j1->m_nTag)], o2 = w.m_Offset[size_t(j2->m_nTag)];
                    MultiplyAdd2_p8r(A + size_t(o1) * size_t(s) + size_t(o2), rowsOf(JinvM, j1, sideOf(j1, b)),
                                     rowsOf(J, j2, sideOf(j2, b)), w.m_Info[size_t(j1->m_nTag)].m_nRows,
                                     w.m_Info[size_t(j2->m_nTag)].m_nRows, s);
                }
        }
        for (int32_t i = 0; i < active; i++) {
            const cPhysJoint* joint = w.m_Group[size_t(i)];
            const int32_t o = w.m_Offset[size_t(i)], r = w.m_Info[size_t(i)].m_nRows;
            float* Ablock = A + size_t(o) * size_t(s) + size_t(o);
            bool first = true;
            for (int side = 0; side < 2; side++) {
                if (!present(side == 0 ? joint->Body1() : joint->Body2()))
                    continue;
                const float* X = JinvM + size_t(o) * 16 + size_t(side * r) * ROW;
                const float* Y = J + size_t(o) * 16 + size_t(side * r) * ROW;
                if (first)
                    Multiply2_sym_p8p(Ablock, X, Y, r, s);
                else
                    MultiplyAdd2_sym_p8p(Ablock, X, Y, r, s);
                first = false;
            }
        }
        // A positive mixing value makes the row slightly soft and keeps the system solvable when
        // rows repeat one another.
        for (int32_t i = 0; i < m; i++)
            A[size_t(i) * size_t(s) + size_t(i)] += w.m_Cfm[size_t(i)] * invH;

        for (int32_t i = 0; i < nb; i++) {
            const cPhysObject* b = bodies[i];
            tIslandBody& ib = w.m_Island[size_t(i)];
            // The velocity the body would reach without joint forces, divided by the step: M^-1 f
            // + v / h.
            for (int k = 0; k < 3; k++)
                ib.m_afTerm[k] = b->m_vForce[k] * b->m_fInvMass + b->m_vLinVel[k] * invH;
            MulTensor(&ib.m_mInvI[0][0], b->m_vTorque, ib.m_afTerm + 4);
            for (int k = 0; k < 3; k++)
                ib.m_afTerm[4 + k] += b->m_vAngVel[k] * invH;
            ib.m_afTerm[3] = ib.m_afTerm[7] = 0.0f;
        }
        float* rhs = w.m_Rhs.data();
        for (int32_t i = 0; i < active; i++) {
            const cPhysJoint* joint = w.m_Group[size_t(i)];
            const int32_t o = w.m_Offset[size_t(i)], r = w.m_Info[size_t(i)].m_nRows;
            std::memset(rhs + o, 0, size_t(r) * sizeof(float));
            for (int side = 0; side < 2; side++) {
                cPhysObject* b = side == 0 ? joint->Body1() : joint->Body2();
                if (present(b))
                    MultiplyAdd0_p81(rhs + o, J + size_t(o) * 16 + size_t(side * r) * ROW,
                                     w.m_Island[size_t(b->m_nTag)].m_afTerm, r);
            }
        }
        // One unlimited row with J = 1, target 0, no mixing, inverse mass 0.5, speed 1 and step
        // 0.1: the term is 10, rhs -10, A 0.5 and lambda -20. The velocity loop then adds 0.5 *
        // (-20 * 0.1) = -1, which stops the body.
        for (int32_t i = 0; i < m; i++)
            rhs[i] = w.m_Target[size_t(i)] * invH - rhs[i];

        float* lambda = w.m_Lambda.data();
        // nub tells the solver how many leading rows have no limits, which is what the three
        // passes over the joints prepared.
        SolveLCP(m, A, lambda, rhs, w.m_W.data(), nub, w.m_Lo.data(), w.m_Hi.data(), w.m_FrictionIdx.data());

        for (int32_t i = 0; i < active; i++) {
            const cPhysJoint* joint = w.m_Group[size_t(i)];
            const int32_t o = w.m_Offset[size_t(i)], r = w.m_Info[size_t(i)].m_nRows;
            for (int side = 0; side < 2; side++) {
                cPhysObject* b = side == 0 ? joint->Body1() : joint->Body2();
                if (present(b))
                    MultiplyAdd1_8q1(w.m_Island[size_t(b->m_nTag)].m_afForce,
                                     J + size_t(o) * 16 + size_t(side * r) * ROW, lambda + o, r);
            }
        }
    }

    for (int32_t i = 0; i < nb; i++) {
        cPhysObject* b = bodies[i];
        tIslandBody& ib = w.m_Island[size_t(i)];
        float* f = ib.m_afForce;
        for (int k = 0; k < 3; k++) {
            // Joint force and applied force together, times the step, give an impulse. The inverse
            // inertia used next is still that of the orientation before the move.
            f[k] = (f[k] + b->m_vForce[k]) * step;
            f[4 + k] = (f[4 + k] + b->m_vTorque[k]) * step;
        }
        float dw[3];
        MulTensor(&ib.m_mInvI[0][0], f + 4, dw);
        for (int k = 0; k < 3; k++) {
            b->m_vLinVel[k] += b->m_fInvMass * f[k];
            b->m_vAngVel[k] += dw[k];
        }
    }
    // The move uses the velocities just updated, so a speed the rows brought to zero gives no
    // displacement in this same step.
    for (int32_t i = 0; i < nb; i++)
        bodies[i]->MoveAndRotate(step);
    // The sums hold gravity and the gyroscopic torque as well as applied forces; left in place
    // they would act again next step.
    for (int32_t i = 0; i < nb; i++) {
        std::memset(bodies[i]->m_vForce, 0, sizeof(bodies[i]->m_vForce));
        std::memset(bodies[i]->m_vTorque, 0, sizeof(bodies[i]->m_vTorque));
    }
    unguard;
}
