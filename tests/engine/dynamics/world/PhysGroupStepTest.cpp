// One joint's rows solved against its body: bounds and friction limits clamp the
// forces, and the rows left free are solved again with the clamped ones fixed.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"

namespace {

const float IDENTITY[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };

// Rows on body 1 alone, linear parts only, in the world's layout of eight floats.
struct tRows
{
    float J1[48] = {}, J2[48] = {}, target[6] = {}, cfm[6] = {}, lo[6], hi[6];
    int32_t findex[6];
    tPhysJointExtInfo ext{ 1, 0.2f, J1, J1 + 4, J2, J2 + 4, 8, target, cfm, lo, hi, findex };

    tRows()
    {
        for (int r = 0; r < 6; r++) {
            lo[r] = -Infinity;
            hi[r] = Infinity;
            findex[r] = -1;
        }
    }
    void Row(int r, std::initializer_list<float> lin, float t)
    {
        int k = 0;
        for (float v : lin)
            J1[r * 8 + k++] = v;
        target[r] = t;
    }
};

// The force a unit-mass body at rest takes from the rows over h = 0.1.
tVect3 Solve(tRows& rows, int32_t n)
{
    cPhysWorld world;
    cPhysObject body;
    cPhysMass mass;
    mass.SetSphere(1.0f, 1.0f);
    mass.AdjustMass(1.0f);
    body.SetMass(mass);
    cPhysObject* bodies[2] = { &body, nullptr };
    const float* invI[2] = { IDENTITY, nullptr };
    const tPhysJointInfo info = { n, n };
    world.InternalStep(bodies, invI, &info, &rows.ext, 0.1f);
    return tVect3(body.m_vForce[0], body.m_vForce[1], body.m_vForce[2]);
}

TEST(PhysGroupStep, BoundsAndFrictionClampTheForces)
{
    const struct
    {
        const char* what;
        float target0, target1, lo0, hi1;
        int32_t findex1;
        tVect3 force;
    } cases[] = {
        // Row 0 along y pushes 10 (target 1 over h 0.1); row 1 along x wants 1000.
        { "free", 1, 100, -Infinity, Infinity, -1, { 1000, 10, 0 } },
        { "a row's own bound", 1, 100, -Infinity, 3, -1, { 3, 10, 0 } },
        { "a friction row is held to hi times its normal row", 1, 100, -Infinity, 0.5f, 0, { 5, 10, 0 } },
        { "a normal row at 0 holds its friction row at 0", 0, 100, -Infinity, 0.5f, 0, { 0, 0, 0 } },
        { "a pushing-only row that would pull gives nothing", -1, 100, 0, 0.5f, 0, { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        tRows rows;
        rows.Row(0, { 0, 1, 0 }, c.target0);
        rows.Row(1, { 1, 0, 0 }, c.target1);
        rows.lo[0] = c.lo0;
        rows.hi[1] = c.hi1;
        rows.findex[1] = c.findex1;
        const tVect3 f = Solve(rows, 2);
        EXPECT_NEAR(f.x, c.force.x, 1e-3f) << c.what;
        EXPECT_NEAR(f.y, c.force.y, 1e-3f) << c.what;
    }
}

TEST(PhysGroupStep, AClampedMiddleRowLeavesTheOthersSolvedWithoutIt)
{
    // Coupled rows: unbounded, row 1 would take 17; held at 2, rows 0 and 2 still
    // meet their targets: -1 and -0.5.
    tRows rows;
    rows.Row(0, { 1, 0, 0 }, 0.1f);
    rows.Row(1, { 1, 1, 0 }, 1.0f);
    rows.Row(2, { 0, 1, 1 }, 0.1f);
    rows.hi[1] = 2;
    const tVect3 f = Solve(rows, 3);
    EXPECT_NEAR(f.x, -1 + 2, 1e-3f);
    EXPECT_NEAR(f.y, 2 - 0.5f, 1e-3f);
    EXPECT_NEAR(f.z, -0.5f, 1e-3f);

    tRows free;
    free.Row(0, { 1, 0, 0 }, 0.1f);
    free.Row(1, { 1, 1, 0 }, 1.0f);
    free.Row(2, { 0, 1, 1 }, 0.1f);
    const tVect3 g = Solve(free, 3);
    // Unbounded: -16, 17 and -8 on the rows.
    EXPECT_NEAR(g.x, -16 + 17, 1e-2f);
    EXPECT_NEAR(g.y, 17 - 8, 1e-2f);
    EXPECT_NEAR(g.z, -8, 1e-2f);
}

TEST(PhysGroupStep, ThreeRowsThatRepeatOneAnotherGiveFiniteForces)
{
    // Without CFM the system is singular; the first row still meets its target.
    tRows rows;
    rows.Row(0, { 1, 0, 0 }, 0.1f);
    rows.Row(1, { 1, 0, 0 }, 0.1f);
    rows.Row(2, { 0, 0, 1 }, 0.1f);
    const tVect3 f = Solve(rows, 3);
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
    EXPECT_NEAR(f.x, 1, 1e-3f);
}

} // namespace
