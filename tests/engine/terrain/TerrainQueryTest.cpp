// The terrain's height, normal, ray and segment queries on the full grid.

#include "engine/terrain/Terrain.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "engine/core/math/RayHit.h"
#include "support/TerrainFixture.h"

namespace {

// 3 x 2 slots of L = 3 (slot (2, 1) empty), bumpy heights, origin (-20, 5, 10), cells 2 x 0.01 x 3; one cell cut out.
constexpr float kOx = -20.0f, kOy = 5.0f, kOz = 10.0f, kCx = 2.0f, kCy = 0.01f, kCz = 3.0f;
constexpr int kHoleGx = 11, kHoleGz = 4;   // in block (1, 0)

uint16_t Bumps(int gx, int gz)
{
    return uint16_t(2000 + 300 * ((gx * 7 + gz * 13) % 11) + 50 * gx);
}

tools::tTerrainPlan BumpyPlan()
{
    tools::tTerrainPlan plan = tools::TerrainOf(3, 2, 3, Bumps);
    plan.blocks.pop_back();
    plan.heights.resize(5 * 81);
    plan.blockMap[5] = cTerrain::EMPTY_SLOT;
    plan.blocks[1].holes = { tools::TerrainHole(3, kHoleGx - 8, kHoleGz) };
    tools::PlaceTerrain(plan, kOx, kOy, kOz, kCx, kCy, kCz);
    return plan;
}

class TerrainQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pTerrain = test::FinishedTerrain(BumpyPlan());
        ASSERT_NE(m_pTerrain, nullptr);
    }

    static tVect3 World(float gx, float h, float gz) { return tVect3(kOx + gx * kCx, kOy + h * kCy, kOz + gz * kCz); }

    // The height of the plane through the cell's triangle under grid point (fx, fz), from the stored heights.
    static float PlaneHeight(float fx, float fz)
    {
        const int ix = int(std::floor(fx)), iz = int(std::floor(fz));
        const float tx = fx - float(ix), tz = fz - float(iz);
        const float h00 = Bumps(ix, iz) & ~1, h10 = Bumps(ix + 1, iz) & ~1, h01 = Bumps(ix, iz + 1) & ~1,
                    h11 = Bumps(ix + 1, iz + 1) & ~1;
        if (((ix + iz) & 1) == 0)
            return tz < tx ? h00 + (h10 - h00) * tx + (h11 - h10) * tz : h00 + (h01 - h00) * tz + (h11 - h01) * tx;
        return 1.0f - tz < tx ? h11 + (h10 - h11) * (1.0f - tz) + (h01 - h11) * (1.0f - tx)
                              : h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    }

    // Every crossing of the segment with the cell triangles, brute force, as parameter t along it;
    // downward only or both ways; holes left out.
    static bool Crossing(const tVect3& s, const tVect3& e, bool downwardOnly, float* firstT)
    {
        bool any = false;
        *firstT = 2.0f;
        for (int gz = 0; gz < 16; ++gz)
            for (int gx = 0; gx < 24; ++gx) {
                if ((gx >= 16 && gz >= 8) || (gx == kHoleGx && gz == kHoleGz))
                    continue;
                tVect3 c[4];
                for (int k = 0; k < 4; ++k) {
                    const int vx = gx + (k & 1), vz = gz + (k >> 1);
                    c[k] = tVect3(float(vx), float(Bumps(vx, vz) & ~1), float(vz));
                }
                static constexpr int kTris[4][3] = { { 0, 2, 3 }, { 3, 1, 0 }, { 1, 0, 2 }, { 2, 3, 1 } };
                const int p = (gx + gz) & 1;
                for (int t = 2 * p; t < 2 * p + 2; ++t) {
                    const tVect3 &a = c[kTris[t][0]], &b = c[kTris[t][1]], &d = c[kTris[t][2]];
                    const tVect3 u(a.x - b.x, a.y - b.y, a.z - b.z), v(b.x - d.x, b.y - d.y, b.z - d.z);
                    const tVect3 m(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
                    const double dist = double(m.x) * a.x + double(m.y) * a.y + double(m.z) * a.z;
                    const double f0 = double(m.x) * s.x + double(m.y) * s.y + double(m.z) * s.z - dist;
                    const double f1 = double(m.x) * e.x + double(m.y) * e.y + double(m.z) * e.z - dist;
                    if (downwardOnly ? !(f0 > 0 && f1 <= 0) : !(f0 * f1 <= 0))
                        continue;
                    const double at = f0 / (f0 - f1);
                    const double hx = s.x + (e.x - s.x) * at, hz = s.z + (e.z - s.z) * at;
                    auto edge = [&](const tVect3& p0, const tVect3& p1) {
                        return (p1.x - p0.x) * (hz - p0.z) - (p1.z - p0.z) * (hx - p0.x);
                    };
                    const double e0 = edge(a, b), e1 = edge(b, d), e2 = edge(d, a);
                    const bool inside = (e0 >= -1e-6 && e1 >= -1e-6 && e2 >= -1e-6) || (e0 <= 1e-6 && e1 <= 1e-6 && e2 <= 1e-6);
                    if (!inside)
                        continue;
                    any = true;
                    *firstT = std::min(*firstT, float(at));
                }
            }
        return any;
    }

    std::unique_ptr<cTerrain> m_pTerrain;
};

TEST_F(TerrainQueryTest, HeightsOnTheGrid)
{
    float y = 0.0f;
    // Vertices.
    for (int gz : { 0, 5, 8, 15 })
        for (int gx : { 0, 3, 8, 16, 23 }) {
            if (gx >= 16 && gz >= 8)
                continue;
            const tVect3 p = World(float(gx), 0.0f, float(gz));
            ASSERT_EQ(m_pTerrain->GetHeight(&y, p.x, p.z), 1) << gx << ", " << gz;
            EXPECT_NEAR(y, kOy + float(Bumps(gx, gz) & ~1) * kCy, 1e-3f) << gx << ", " << gz;
            EXPECT_EQ(m_pTerrain->GetVertexHeight(gx, gz), Bumps(gx, gz) & ~1);
        }
    // Inside cells, both parities, and on both sides of the diagonals.
    const float points[][2] = { { 0.25f, 0.75f }, { 0.75f, 0.25f }, { 1.25f, 0.75f }, { 1.75f, 0.25f },
                                { 7.9f, 3.1f },   { 8.1f, 3.1f },   { 20.5f, 7.2f },  { 12.3f, 13.6f } };
    for (const auto& pt : points) {
        const tVect3 p = World(pt[0], 0.0f, pt[1]);
        ASSERT_EQ(m_pTerrain->GetHeight(&y, p.x, p.z), 1) << pt[0];
        EXPECT_NEAR(y, kOy + PlaneHeight(pt[0], pt[1]) * kCy, 2e-3f) << pt[0] << ", " << pt[1];
        float yn = 0.0f;
        tVect3 normal;
        ASSERT_EQ(m_pTerrain->GetHeightAndNormal(&yn, p.x, p.z, &normal), 1);
        EXPECT_NEAR(yn, y, 2e-3f);
        EXPECT_NEAR(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z, 1.0f, 1e-5f);
        EXPECT_GT(normal.y, 0.0f);
    }
    // Both triangles of a cell agree on its diagonal.
    for (float t : { 0.1f, 0.5f, 0.9f }) {
        const tVect3 even = World(2.0f + t, 0.0f, 4.0f + t), odd = World(3.0f + t, 0.0f, 5.0f - t);
        float a = 0.0f, b = 0.0f;
        ASSERT_TRUE(m_pTerrain->GetHeight(&a, even.x, even.z) && m_pTerrain->GetHeight(&b, odd.x, odd.z));
        EXPECT_NEAR(a, kOy + PlaneHeight(2.0f + t, 4.0f + t) * kCy, 2e-3f);
        EXPECT_NEAR(b, kOy + PlaneHeight(3.0f + t, 5.0f - t) * kCy, 2e-3f);
    }
    // Holes are not consulted.
    const tVect3 hole = World(kHoleGx + 0.5f, 0.0f, kHoleGz + 0.5f);
    EXPECT_EQ(m_pTerrain->GetHeight(&y, hole.x, hole.z), 1);
}

TEST_F(TerrainQueryTest, GridEdges)
{
    const struct
    {
        float gx, gz;
        int inside;
    } cases[] = {
        { -0.5f, 2.0f, 1 },    // truncates to cell 0
        { -1.0f, 2.0f, 0 },
        { 24.0f, 2.0f, 0 },    // the far edge: outside for the height
        { 23.99f, 2.0f, 1 },
        { 2.0f, 16.0f, 0 },
        { 18.0f, 9.0f, 0 },    // the empty slot
        { 15.99f, 9.0f, 1 },
        { 1e30f, 2.0f, 0 },
        { std::nanf(""), 2.0f, 0 },
    };
    for (const auto& c : cases) {
        const tVect3 p = World(c.gx, 0.0f, c.gz);
        float y = -1234.0f;
        EXPECT_EQ(m_pTerrain->GetHeight(&y, p.x, p.z), c.inside) << c.gx << ", " << c.gz;
        if (!c.inside) {
            EXPECT_EQ(y, -1234.0f);
        }
    }
    // The vertex on the far edge is stored by the last column.
    EXPECT_EQ(m_pTerrain->GetVertexHeight(24, 2), Bumps(24, 2) & ~1);
    EXPECT_EQ(m_pTerrain->GetVertexHeight(25, 2), -1);
    EXPECT_EQ(m_pTerrain->GetVertexHeight(-1, 2), -1);
    EXPECT_EQ(m_pTerrain->GetVertexHeight(20, 12), -1);
    // The far corner of block (1, 1) is looked up in its own slot, the empty (2, 1).
    EXPECT_EQ(m_pTerrain->GetVertexHeight(16, 16), -1);
    EXPECT_EQ(m_pTerrain->GetVertexHeight(15, 16), Bumps(15, 16) & ~1);
}

TEST_F(TerrainQueryTest, VertexWritesReachEveryBlockThatStoresTheVertex)
{
    // Corner (8, 8): blocks (0, 0), (1, 0), (0, 1), (1, 1) all store it.
    m_pTerrain->SetVertexHeight(8, 8, 777);
    const int n = m_pTerrain->m_nBlockVerts;
    EXPECT_EQ(m_pTerrain->m_Blocks[0].m_pHeights[n * n - 1], 777);
    EXPECT_EQ(m_pTerrain->m_Blocks[1].m_pHeights[(n - 1) * n], 777);
    EXPECT_EQ(m_pTerrain->m_Blocks[3].m_pHeights[n - 1], 777);
    EXPECT_EQ(m_pTerrain->m_Blocks[4].m_pHeights[0], 777);
    // The right edge of the grid lives only in the last column.
    m_pTerrain->SetVertexHeight(24, 3, 555);
    EXPECT_EQ(m_pTerrain->GetVertexHeight(24, 3), 555);
    EXPECT_EQ(m_pTerrain->m_Blocks[2].m_pHeights[3 * n + n - 1], 555);
    m_pTerrain->SetVertexHeight(25, 3, 1);   // outside: nothing
    EXPECT_EQ(m_pTerrain->GetVertexHeight(24, 3), 555);
}

TEST_F(TerrainQueryTest, GroundRaisedByAVertexWriteStopsRaysAndSegments)
{
    // A spike of some 400 m at vertex (5, 5), inside block (0, 0), over ground below 70 m.
    m_pTerrain->SetVertexHeight(5, 5, 40000);
    const tVect3 p = World(4.2f, 20000.0f, 5.0f), q = World(5.8f, 20000.0f, 5.0f);
    EXPECT_EQ(m_pTerrain->Point2Point(&p, &q), 0);
    tRayHit hit{};
    const tVect3 high = World(4.0f, 30000.0f, 5.0f), low = World(5.0f, 10000.0f, 5.0f);
    ASSERT_EQ(m_pTerrain->RayHit(&high, &low, &hit), 1);
    EXPECT_GT(hit.m_vPoint.y, World(0.0f, 10000.0f, 0.0f).y);
    // Across three slots, far above the rest of the ground: the walks keep to the heights the
    // ground now reaches.
    const tVect3 across0 = World(-2.0f, 20000.0f, 5.0f), across1 = World(20.0f, 20000.0f, 5.0f);
    EXPECT_EQ(m_pTerrain->Point2Point(&across0, &across1), 0);
    const tVect3 from = World(-2.0f, 30000.0f, 5.0f), to = World(12.0f, 10000.0f, 5.0f);
    tRayHit far{};
    ASSERT_EQ(m_pTerrain->RayHit(&from, &to, &far), 1);
    EXPECT_GT(far.m_vPoint.x, World(4.0f, 0.0f, 0.0f).x);
    EXPECT_LT(far.m_vPoint.x, World(5.0f, 0.0f, 0.0f).x);
    // Off the grid lines, a long ray takes another walk over the bounds.
    const tVect3 slant0 = World(-2.0f, 30000.0f, 4.7f), slant1 = World(12.0f, 10000.0f, 5.3f);
    ASSERT_EQ(m_pTerrain->RayHit(&slant0, &slant1, &far), 1);
    EXPECT_GT(far.m_vPoint.x, World(4.0f, 0.0f, 0.0f).x);
    EXPECT_LT(far.m_vPoint.x, World(5.0f, 0.0f, 0.0f).x);
    // Lowered again, the same segments are clear.
    m_pTerrain->SetVertexHeight(5, 5, Bumps(5, 5) & ~1);
    EXPECT_EQ(m_pTerrain->Point2Point(&p, &q), 1);
    EXPECT_EQ(m_pTerrain->Point2Point(&across0, &across1), 1);
    EXPECT_EQ(m_pTerrain->RayHit(&from, &to, &far), 0);
    EXPECT_EQ(m_pTerrain->RayHit(&slant0, &slant1, &far), 0);
}

TEST_F(TerrainQueryTest, RaysMeetTheGroundFromAbove)
{
    const tVect3 over = World(5.3f, 0.0f, 6.6f);
    float ground = 0.0f;
    ASSERT_EQ(m_pTerrain->GetHeight(&ground, over.x, over.z), 1);
    tRayHit hit{};
    // A slanted ray down meets the ground where GetHeight says.
    const tVect3 start(over.x - 1.0f, ground + 10.0f, over.z - 0.5f), end(over.x + 1.0f, ground - 10.0f, over.z + 0.5f);
    ASSERT_EQ(m_pTerrain->RayHit(&start, &end, &hit), 1);
    float there = 0.0f;
    ASSERT_EQ(m_pTerrain->GetHeight(&there, hit.m_vPoint.x, hit.m_vPoint.z), 1);
    EXPECT_NEAR(hit.m_vPoint.y, there, 1e-3f);
    EXPECT_GT(hit.m_vNormal.y, 0.0f);
    EXPECT_EQ(hit.m_anReserved[0], 2);   // y negative
    EXPECT_EQ(hit.m_anReserved[1], 0);
    // The same segment upward never hits, but it is blocked.
    EXPECT_EQ(m_pTerrain->RayHit(&end, &start, &hit), 0);
    EXPECT_EQ(m_pTerrain->Point2Point(&end, &start), 0);
    EXPECT_EQ(m_pTerrain->Point2Point(&start, &end), 0);
    // Vertical: a hit only when start.y > h > end.y strictly.
    const struct
    {
        float top, bottom;
        int hits, clear;
    } vertical[] = {
        { 10.0f, -10.0f, 1, 0 }, { 0.0f, -10.0f, 0, 1 }, { 10.0f, 0.0f, 0, 1 }, { -10.0f, 10.0f, 0, 1 },
        { 10.0f, 1.0f, 0, 1 },
    };
    for (const auto& v : vertical) {
        const tVect3 a(over.x, ground + v.top, over.z), b(over.x, ground + v.bottom, over.z);
        EXPECT_EQ(m_pTerrain->RayHit(&a, &b, &hit), v.hits) << v.top << " to " << v.bottom;
        EXPECT_EQ(m_pTerrain->Point2Point(&a, &b), v.clear) << v.top << " to " << v.bottom;
        if (v.hits) {
            EXPECT_EQ(hit.m_vPoint.y, ground);
        }
    }
    // From the grid's edge outward, far: nothing, and quickly.
    const tVect3 edge = World(0.0f, 0.0f, 3.0f);
    const tVect3 from(edge.x, 100.0f, edge.z), away(edge.x - 1e12f, -100.0f, edge.z + 5.0f);
    EXPECT_EQ(m_pTerrain->RayHit(&from, &away, &hit), 0);
    EXPECT_EQ(m_pTerrain->Point2Point(&from, &away), 1);
    // Over the empty slot and outside the grid nothing is met.
    const tVect3 empty = World(20.0f, 0.0f, 12.0f);
    const tVect3 a(empty.x - 1.0f, 1000.0f, empty.z), b(empty.x + 1.0f, -1000.0f, empty.z);
    EXPECT_EQ(m_pTerrain->RayHit(&a, &b, &hit), 0);
    EXPECT_EQ(m_pTerrain->Point2Point(&a, &b), 1);
}

TEST_F(TerrainQueryTest, RaysPassThroughHoles)
{
    // A short steep segment through the middle of a cell, inside it.
    const struct
    {
        int gx, gz;
        int hits;
    } cells[] = { { kHoleGx, kHoleGz, 0 }, { kHoleGx + 1, kHoleGz, 1 }, { kHoleGx, kHoleGz + 1, 1 } };
    for (const auto& c : cells) {
        const tVect3 mid = World(c.gx + 0.5f, 0.0f, c.gz + 0.5f);
        float ground = 0.0f;
        ASSERT_EQ(m_pTerrain->GetHeight(&ground, mid.x, mid.z), 1);
        const tVect3 a(mid.x - 0.2f, ground + 5.0f, mid.z - 0.2f), b(mid.x + 0.2f, ground - 5.0f, mid.z + 0.2f);
        tRayHit hit{};
        EXPECT_EQ(m_pTerrain->RayHit(&a, &b, &hit), c.hits) << c.gx << ", " << c.gz;
        EXPECT_EQ(m_pTerrain->Point2Point(&a, &b), 1 - c.hits) << c.gx << ", " << c.gz;
    }
}

TEST_F(TerrainQueryTest, SegmentsAcrossSlotsFromAboveToBelowPassThroughAHoleOrASeam)
{
    // Flat ground of two slots, the same cell cut out: from just above the ground over block (0, 0)
    // to just below it in block (1, 0), meeting the ground's level in the cut-out cell, either way,
    // is clear; a row over whole cells is blocked.
    tools::tTerrainPlan flat = tools::TerrainOf(2, 1, 3, [](int, int) { return uint16_t(3000); });
    flat.blocks[1].holes = { tools::TerrainHole(3, kHoleGx - 8, kHoleGz) };
    tools::PlaceTerrain(flat, kOx, kOy, kOz, kCx, kCy, kCz);
    const std::unique_ptr<cTerrain> holed = test::FinishedTerrain(flat);
    ASSERT_NE(holed, nullptr);
    EXPECT_TRUE(holed->m_bWholeSeams);
    for (const float z : { 4.5f, 2.5f }) {
        const tVect3 s = World(7.5f, 3100.0f, z), e = World(11.9f, 2990.0f, z);
        const int clear = z == 4.5f ? 1 : 0;
        EXPECT_EQ(holed->Point2Point(&s, &e), clear) << z;
        EXPECT_EQ(holed->Point2Point(&e, &s), clear) << z;
    }
    // Block (0, 0)'s last column 1000 steps below block (1, 0)'s first: a segment passing the
    // seam between them goes from above the one to below the other and meets neither.
    tools::tTerrainPlan plan = BumpyPlan();
    for (int z = 0; z <= 8; ++z)
        plan.heights[size_t(z * 9 + 8)] = uint16_t(plan.heights[size_t(z * 9 + 8)] - 1000);
    const std::unique_ptr<cTerrain> cracked = test::FinishedTerrain(plan);
    ASSERT_NE(cracked, nullptr);
    EXPECT_FALSE(cracked->m_bWholeSeams);
    const float seam = float(Bumps(8, 2) & ~1) - 500.0f;
    const tVect3 above = World(7.9f, seam + 100.0f, 2.0f), below = World(8.1f, seam - 100.0f, 2.0f);
    float ya = 0.0f, yb = 0.0f;
    ASSERT_TRUE(cracked->GetHeight(&ya, above.x, above.z) && cracked->GetHeight(&yb, below.x, below.z));
    ASSERT_GT(above.y, ya);
    ASSERT_LT(below.y, yb);
    EXPECT_EQ(cracked->Point2Point(&above, &below), 1);
    // Where the ground is whole, the same ends across it are blocked.
    const tVect3 over = World(7.9f, 60000.0f, 2.0f), under = World(8.1f, 0.0f, 2.0f);
    EXPECT_EQ(cracked->Point2Point(&over, &under), 0);
}

TEST_F(TerrainQueryTest, RaysAndSegmentsAgreeWithEveryTriangle)
{
    // Random segments in grid units, short and across the map; the walk and the quadtree must find
    // exactly the crossings a test of every triangle finds.
    std::mt19937 random(59);
    std::uniform_real_distribution<float> across(-3.0f, 27.0f), down(-3.0f, 19.0f), height(1500.0f, 6000.0f),
        shortStep(-3.0f, 3.0f);
    int hits = 0, blocked = 0;
    for (int i = 0; i < 400; ++i) {
        tVect3 s(across(random), height(random), down(random)), e;
        if (i % 2)
            e = tVect3(across(random), height(random), down(random));
        else
            e = tVect3(s.x + shortStep(random), height(random), s.z + shortStep(random));
        const tVect3 ws = World(s.x, s.y, s.z), we = World(e.x, e.y, e.z);
        float firstT = 0.0f;
        const bool downward = Crossing(s, e, true, &firstT);
        tRayHit hit{};
        const int r = m_pTerrain->RayHit(&ws, &we, &hit);
        ASSERT_EQ(r, downward ? 1 : 0) << "ray " << i;
        if (r) {
            const tVect3 expected = World(s.x + (e.x - s.x) * firstT, s.y + (e.y - s.y) * firstT, s.z + (e.z - s.z) * firstT);
            EXPECT_NEAR(hit.m_vPoint.x, expected.x, 1e-3f) << "ray " << i;
            EXPECT_NEAR(hit.m_vPoint.y, expected.y, 1e-3f) << "ray " << i;
            EXPECT_NEAR(hit.m_vPoint.z, expected.z, 1e-3f) << "ray " << i;
            ++hits;
        }
        const bool crosses = Crossing(s, e, false, &firstT);
        ASSERT_EQ(m_pTerrain->Point2Point(&ws, &we), crosses ? 0 : 1) << "segment " << i;
        blocked += crosses ? 1 : 0;
    }
    // The set holds both answers of both queries.
    EXPECT_GT(hits, 40);
    EXPECT_LT(hits, 360);
    EXPECT_GT(blocked, hits);
}

TEST(TerrainClip, SegmentsClipToTheGrid)
{
    const struct
    {
        tVect3 p, q;
        int kept;
        tVect3 cp, cq;
    } cases[] = {
        { { 1, 0, 1 }, { 2, 0, 2 }, 1, { 1, 0, 1 }, { 2, 0, 2 } },
        { { -1, 0, 1 }, { 3, 0, 1 }, 1, { 0, 0, 1 }, { 3, 0, 1 } },
        { { 1, 0, 1 }, { 5, 0, 1 }, 1, { 1, 0, 1 }, { 4, 0, 1 } },
        { { -1, 0, 1 }, { 0, 0, 1 }, 0, {}, {} },   // p outside, q on the side
        { { -1, 0, 1 }, { -2, 0, 1 }, 0, {}, {} },
        { { 0, 0, 1 }, { -5e11f, 0, 1 }, 0, {}, {} },   // p on the side, q beyond it: only a point is left
        { { 1, 0, 3 }, { 1, 0, 9 }, 0, {}, {} },
        { { 0, 0, 1 }, { 3, 0, 1 }, 1, { 0, 0, 1 }, { 3, 0, 1 } },
        { { 2, 0, -2 }, { 2, 0, 5 }, 1, { 2, 0, 0 }, { 2, 0, 3 } },
    };
    for (const auto& c : cases) {
        tVect3 p = c.p, q = c.q;
        ASSERT_EQ(cTerrain::ClipSegment2D(p, q, 4.0f, 3.0f), c.kept) << c.p.x << ", " << c.p.z;
        if (c.kept) {
            EXPECT_FLOAT_EQ(p.x, c.cp.x);
            EXPECT_FLOAT_EQ(p.z, c.cp.z);
            EXPECT_FLOAT_EQ(q.x, c.cq.x);
            EXPECT_FLOAT_EQ(q.z, c.cq.z);
        }
    }
}

} // namespace
