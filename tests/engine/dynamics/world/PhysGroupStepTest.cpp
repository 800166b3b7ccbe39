// One joint's rows solved against its body: bounds and friction limits clamp the
// forces, and the rows left free are solved again with the clamped ones fixed.

#include <cmath>
#include <gtest/gtest.h>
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

// The force a unit-mass body at rest takes from the rows over h = 0.1; whole: the
// rows read four floats at once, as a contact's are.
tVect3 Solve(tRows& rows, int32_t n, bool whole = false)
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
    world.InternalStep(bodies, invI, &info, &rows.ext, 0.1f, whole);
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

TEST(PhysGroupStep, RowsTakenOutKeepTheirOwnBoundsAndEntries)
{
    // Once a first or middle row leaves the factors, the rows after it move up a
    // place; each must still be held by its own bounds and read its own entries.
    const struct
    {
        const char* what;
        tVect3 rows[3];
        float targets[3], lo[3], hi[3];
        tVect3 force;
    } cases[] = {
        // Unbounded 35, -25 and 15 on the rows; row 0 held at 2, then -3 and 4.
        { "the first row out, the last still free",
          { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 1 } },
          { 1, 0, 0.5f },
          { -Infinity, -Infinity, -Infinity },
          { 2, Infinity, Infinity },
          { -1, 1, 4 } },
        // A separating normal row gives nothing; its friction rows keep their own
        // bounds of plus and minus 5 and push 1 and -1.
        { "a separating contact keeps its friction",
          { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } },
          { -1, 0.1f, -0.1f },
          { 0, -5, -5 },
          { Infinity, 5, 5 },
          { 1, 0, -1 } },
        // Rows 0 and 1 out at once, held at 2 and -1: row 2 alone gives 3.
        { "two rows out at once",
          { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 1 } },
          { 1, 0, 0.5f },
          { -Infinity, -1, -Infinity },
          { 2, Infinity, Infinity },
          { 1, 2, 3 } },
        // Row 0 out at 2 first (unbounded 70, -60, 25), then row 2 falls to 7/3 and
        // is held at 3: row 1 gives -4 against row 2's own coupling.
        { "a row out in a later pass",
          { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 2, 1 } },
          { 1, 0, 0.5f },
          { -Infinity, -Infinity, 3 },
          { 2, Infinity, Infinity },
          { -2, 2, 3 } },
    };
    for (const auto& c : cases) {
        tRows rows;
        for (int r = 0; r < 3; r++) {
            rows.Row(r, { c.rows[r].x, c.rows[r].y, c.rows[r].z }, c.targets[r]);
            rows.lo[r] = c.lo[r];
            rows.hi[r] = c.hi[r];
        }
        const tVect3 f = Solve(rows, 3);
        EXPECT_NEAR(f.x, c.force.x, 1e-3f) << c.what;
        EXPECT_NEAR(f.y, c.force.y, 1e-3f) << c.what;
        EXPECT_NEAR(f.z, c.force.z, 1e-3f) << c.what;
    }
}

TEST(PhysGroupStep, ThreeRowsClampAsEachRowsBoundsSay)
{
    // Rows along y, x and z, each force ten times its target when free.
    const struct
    {
        const char* what;
        float targets[3], lo[3], hi[3];
        int32_t findex[3];
        tVect3 force;
    } cases[] = {
        // Within their own bounds of 0.5, yet held to 0.5 times the normal force.
        { "friction rows held to hi times the normal row",
          { 0.02f, 0.03f, -0.03f },
          { -Infinity, -Infinity, -Infinity },
          { Infinity, 0.5f, 0.5f },
          { -1, 0, 0 },
          { 0.1f, 0.2f, -0.1f } },
        { "every row held at its own bound",
          { 1, 1, 1 },
          { -Infinity, -Infinity, -Infinity },
          { 3, 2, 4 },
          { -1, -1, -1 },
          { 2, 3, 4 } },
        // Above high takes high first, else below low takes low.
        { "a low above its high",
          { 0.1f, 1, 1 },
          { 3, -Infinity, -Infinity },
          { 2, 5, 4 },
          { -1, -1, -1 },
          { 5, 3, 4 } },
    };
    for (bool whole : { false, true })
        for (const auto& c : cases) {
            tRows rows;
            rows.Row(0, { 0, 1, 0 }, c.targets[0]);
            rows.Row(1, { 1, 0, 0 }, c.targets[1]);
            rows.Row(2, { 0, 0, 1 }, c.targets[2]);
            for (int r = 0; r < 3; r++) {
                rows.lo[r] = c.lo[r];
                rows.hi[r] = c.hi[r];
                rows.findex[r] = c.findex[r];
            }
            const tVect3 f = Solve(rows, 3, whole);
            EXPECT_NEAR(f.x, c.force.x, 1e-3f) << c.what << (whole ? ", whole rows" : "");
            EXPECT_NEAR(f.y, c.force.y, 1e-3f) << c.what << (whole ? ", whole rows" : "");
            EXPECT_NEAR(f.z, c.force.z, 1e-3f) << c.what << (whole ? ", whole rows" : "");
        }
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
