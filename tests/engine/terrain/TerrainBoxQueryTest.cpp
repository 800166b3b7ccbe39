// The drawn triangles in a box: what the last level-of-detail update drew, clipped
// to the box when asked, bounded by the caller's arrays; the full-resolution
// triangles a bound hands the collision; and segments in a prepared box.

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/CollDatas.h"
#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"
#include "support/TerrainFixture.h"

namespace {

// 2 x 2 blocks of 16 x 16 cells of 4 units on a gentle slope, refined for a camera above the middle.
std::unique_ptr<cTerrain> Refined()
{
    tools::tTerrainPlan plan =
        tools::TerrainOf(2, 2, 4, [](int gx, int gz) { return uint16_t(20000 + 100 * gx + 50 * gz); });
    plan.cell[0] = plan.cell[2] = 4.0f;
    plan.cell[1] = 0.002f;
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(plan);
    if (t) {
        t->m_bLodDirty = 1;
        t->UpdateLod(tVect3(64.0f, 120.0f, 64.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 400.0f);
    }
    return t;
}

struct tList
{
    std::vector<tVect3> verts;
    std::vector<uint16_t> indices;
    tPolyList list;
    tList(int maxVerts, int maxIndices) : verts(size_t(maxVerts)), indices(size_t(maxIndices))
    {
        list = { -1, maxVerts, -1, maxIndices, verts.data(), indices.data() };
    }
};

bool Inside(const tVect3& p, const tAABB& box, float slack)
{
    for (int a = 0; a < 3; ++a)
        if (p[a] < box.min[a] - slack || p[a] > box.max[a] + slack)
            return false;
    return true;
}

TEST(TerrainBoxQuery, CollectsAndClipsTheDrawnTriangles)
{
    std::unique_ptr<cTerrain> t = Refined();
    ASSERT_NE(t, nullptr);
    const tAABB box(30.0f, 0.0f, 34.0f, 50.0f, 100.0f, 47.0f);
    tList whole(512, 1024), clipped(512, 1024);
    ASSERT_EQ(t->GetPolysInBox(box, &whole.list, 0), 1);
    ASSERT_GT(whole.list.m_nIndices, 0);
    EXPECT_EQ(whole.list.m_nIndices % 3, 0);
    bool outside = false;
    for (int i = 0; i < whole.list.m_nVerts; ++i)
        outside |= !Inside(whole.verts[size_t(i)], box, 0.0f);
    EXPECT_TRUE(outside) << "unclipped, the nodes reach past the box";
    for (int i = 0; i < whole.list.m_nIndices; ++i)
        ASSERT_LT(whole.indices[size_t(i)], whole.list.m_nVerts);

    ASSERT_EQ(t->GetPolysInBox(box, &clipped.list, 1), 1);
    ASSERT_GT(clipped.list.m_nIndices, 0);
    float area = 0.0f;
    for (int i = 0; i < clipped.list.m_nVerts; ++i)
        EXPECT_TRUE(Inside(clipped.verts[size_t(i)], box, 1e-3f)) << i;
    for (int i = 0; i + 2 < clipped.list.m_nIndices; i += 3) {
        const tVect3& a = clipped.verts[clipped.indices[size_t(i)]];
        const tVect3& b = clipped.verts[clipped.indices[size_t(i + 1)]];
        const tVect3& c = clipped.verts[clipped.indices[size_t(i + 2)]];
        area += std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) / 2.0f;
    }
    EXPECT_NEAR(area, 20.0f * 13.0f, 0.5f) << "the clipped ground covers the box's floor plan once";
}

TEST(TerrainBoxQuery, EmptyOrFullListsStillAnswerOne)
{
    std::unique_ptr<cTerrain> t = Refined();
    ASSERT_NE(t, nullptr);
    const struct { tAABB box; int maxVerts, maxIndices; bool empty; } cases[] = {
        { tAABB(500.0f, 0.0f, 500.0f, 520.0f, 100.0f, 520.0f), 128, 256, true },   // past the grid
        { tAABB(30.0f, 90.0f, 30.0f, 50.0f, 100.0f, 50.0f), 128, 256, true },      // above the ground
        { tAABB(0.0f, 0.0f, 0.0f, 128.0f, 100.0f, 128.0f), 9, 12, false },          // room for one node
    };
    for (const auto& c : cases)
        for (int clip : { 0, 1 }) {
            tList out(c.maxVerts, c.maxIndices);
            EXPECT_EQ(t->GetPolysInBox(c.box, &out.list, clip), 1);
            EXPECT_EQ(out.list.m_nVerts == 0, c.empty) << clip;
            EXPECT_LE(out.list.m_nVerts, c.maxVerts);
            EXPECT_LE(out.list.m_nIndices, c.maxIndices);
        }
}

// Flat ground at y = 1 over 4 x 4 slots of 4 x 4 cells of 1 m, the last slot empty, cell (1, 1) cut out.
std::unique_ptr<cTerrain> Flat()
{
    tools::tTerrainPlan plan = tools::TerrainOf(4, 4, 2, [](int, int) { return uint16_t(2); });
    plan.blocks.pop_back();
    plan.heights.resize(15 * 25);
    plan.blockMap[15] = cTerrain::EMPTY_SLOT;
    plan.blocks[0].holes = { tools::TerrainHole(2, 1, 1) };
    plan.cell[1] = 0.5f;
    return test::FinishedTerrain(plan);
}

TEST(TerrainBoxQuery, CollisionTrianglesAreThoseWhosePlaneCrossesTheBound)
{
    std::unique_ptr<cTerrain> t = Flat();
    ASSERT_NE(t, nullptr);
    const struct { const char* what; tAABB bound; uint32_t triangles; } cases[] = {
        { "three by two cells", { 0.5f, 0.5f, 2.5f, 2.5f, 1.5f, 3.5f }, 12 },
        { "the cut-out cell is left out", { 0.5f, 0.5f, 0.5f, 2.5f, 1.5f, 1.5f }, 10 },
        { "across two slots", { 3.5f, 0.5f, 5.5f, 4.5f, 1.5f, 6.5f }, 8 },
        { "the ground on the bound's floor", { 0.5f, 1.0f, 2.5f, 2.5f, 1.5f, 3.5f }, 0 },
        { "the ground on the bound's top", { 0.5f, 0.5f, 2.5f, 2.5f, 1.0f, 3.5f }, 0 },
        { "over the empty slot", { 12.5f, 0.5f, 12.5f, 15.5f, 1.5f, 15.5f }, 0 },
        { "beyond the terrain", { 20.0f, 0.5f, 2.0f, 22.0f, 1.5f, 3.0f }, 0 },
    };
    cCollDatas store;
    for (const auto& c : cases) {
        store.Clear();
        t->CollDataInBound(c.bound, &store);
        ASSERT_EQ(store.m_Polys.m_nCount, c.triangles) << c.what;
        EXPECT_EQ(store.m_Verts.m_nCount, 3 * c.triangles) << c.what;
        for (uint32_t i = 0; i < store.m_Polys.m_nCount; ++i) {
            const tCollPoly& poly = store.m_Polys.m_pData[i];
            EXPECT_EQ(poly.m_pVerts, store.m_Verts.m_pData + 3 * i) << c.what;
            EXPECT_EQ(poly.m_nNumVerts, 3u);
            EXPECT_EQ(poly.m_dwGap, 0u);
            EXPECT_EQ(poly.m_vNormal.y, 1.0f) << c.what << ": the normal points up";
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(poly.m_pVerts[k].y, 1.0f) << c.what;
        }
    }

    // A store with 508 vertices takes one triangle more; one with 509 none.
    for (const uint32_t held : { 508u, 509u }) {
        store.Clear();
        ASSERT_NE(store.AddVerts(held), nullptr);
        t->CollDataInBound(cases[0].bound, &store);
        EXPECT_EQ(store.m_Polys.m_nCount, held == 508u ? 1u : 0u) << held;
    }
}

TEST(TerrainBoxQuery, SegmentsInAPreparedBoxHitTheGroundFromAbove)
{
    std::unique_ptr<cTerrain> t = Flat();
    ASSERT_NE(t, nullptr);
    t->PrepareBoxQuery(tAABB(0.0f, 0.0f, 0.0f, 8.0f, 3.0f, 8.0f));
    ASSERT_EQ(t->m_bQueryPrepared, 1u);
    const struct { const char* what; tVect3 s, e; int hit; tVect3 at; } cases[] = {
        { "down across a cell corner", { 2.5f, 2, 2.5f }, { 3.5f, 0, 3.5f }, 1, { 3, 1, 3 } },
        { "down over many cells", { 0.1f, 1.5f, 0.1f }, { 7.9f, 0.5f, 6.3f }, 1, { 4.0f, 1, 3.2f } },
        { "straight down", { 5.5f, 2, 5.5f }, { 5.5f, 0, 5.5f }, 1, { 5.5f, 1, 5.5f } },
        { "ending on the ground", { 2.2f, 2, 2.2f }, { 2.6f, 1, 2.6f }, 1, { 2.6f, 1, 2.6f } },
        { "starting on the ground", { 2.5f, 1, 2.5f }, { 2.5f, 0, 2.7f }, 0, {} },
        { "from below", { 2.5f, 0, 2.5f }, { 3, 2, 3 }, 0, {} },
        { "above it all the way", { 0.5f, 2, 0.5f }, { 7.5f, 1.5f, 7.5f }, 0, {} },
        { "into the cut-out cell", { 1.5f, 2, 1.5f }, { 1.6f, 0, 1.4f }, 0, {} },
    };
    for (const auto& c : cases) {
        tRayHit hit{};
        ASSERT_EQ(t->RayHitInBox(&c.s, &c.e, &hit), c.hit) << c.what;
        if (!c.hit)
            continue;
        EXPECT_EQ(hit.m_nStaticModel, -1) << c.what;
        EXPECT_EQ(hit.m_vNormal.y, 1.0f) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(hit.m_vPoint[k], c.at[k], 1e-5f) << c.what;
    }

    // 128 cells are cached, a row more is handed to the full test, which still hits.
    t->PrepareBoxQuery(tAABB(0.0f, 0.0f, 0.0f, 16.0f, 3.0f, 8.0f));
    EXPECT_EQ(t->m_bQueryPrepared, 1u);
    t->PrepareBoxQuery(tAABB(0.0f, 0.0f, 0.0f, 16.0f, 3.0f, 8.5f));
    EXPECT_EQ(t->m_bQueryPrepared, 0u);
    tRayHit hit{};
    EXPECT_EQ(t->RayHitInBox(&cases[0].s, &cases[0].e, &hit), 1);

    // Nothing can be hit over the empty slot, and the box says so at once.
    t->PrepareBoxQuery(tAABB(12.2f, 0.0f, 12.2f, 15.8f, 3.0f, 15.8f));
    EXPECT_EQ(t->m_bQueryEmpty, 1u);
    const tVect3 s(13, 2, 13), e(14, 0, 14);
    EXPECT_EQ(t->RayHitInBox(&s, &e, &hit), 0);
}

// The cells a box query takes run from its low corner rounded down to its high corner rounded
// up, clamped to the grid of 16 x 16 unit cells: whole numbers stay, a side left of the grid
// or far beyond it keeps to its edge.
TEST(TerrainBoxQuery, TheCellsAreTheBoxRoundedOutwardOnTheGrid)
{
    std::unique_ptr<cTerrain> t = Flat();
    ASSERT_NE(t, nullptr);
    const struct { const char* what; float lo, hi; int32_t first, last; } cases[] = {
        { "on cell lines", 2.0f, 5.0f, 2, 5 },
        { "within cells", 2.5f, 5.2f, 2, 6 },
        { "a hair past cell lines", 2.999999f, 5.000001f, 2, 6 },
        { "from left of the grid", -0.5f, 1.5f, 0, 2 },
        { "wholly left of it", -3.7f, -0.2f, 0, 0 },
        { "past its far edge", 14.5f, 40.0f, 14, 16 },
        { "far left, past whole floats", -1e9f, -3e7f, 0, 0 },
        { "far beyond", 3e7f, 1e9f, 16, 16 },
    };
    for (const auto& c : cases) {
        t->PrepareBoxQuery(tAABB(c.lo, 0.0f, c.lo, c.hi, 3.0f, c.hi));
        EXPECT_EQ(t->m_nQueryX0, c.first) << c.what;
        EXPECT_EQ(t->m_nQueryX1, c.last) << c.what;
        EXPECT_EQ(t->m_nQueryZ0, c.first) << c.what;
        EXPECT_EQ(t->m_nQueryZ1, c.last) << c.what;
    }
}

// A box whose heights miss the whole of every block it reaches prepares no cell, and one that
// reaches a block's heights still answers as the full test: two blocks of 4 x 4 cells, the
// left one flat at y 2, the right one rising from it to y 40 past its first column.
TEST(TerrainBoxQuery, BoxesClearOfTheBlocksHeightsPrepareNoCell)
{
    tools::tTerrainPlan plan = tools::TerrainOf(2, 1, 2, [](int gx, int) { return uint16_t(gx <= 5 ? 2000 : 40000); });
    plan.cell[1] = 0.001f;
    std::unique_ptr<cTerrain> t = test::FinishedTerrain(plan);
    ASSERT_NE(t, nullptr);
    const struct { const char* what; tAABB box; uint32_t empty; } cases[] = {
        { "above both blocks", { 0.5f, 45.0f, 0.5f, 7.5f, 50.0f, 3.5f }, 1 },
        { "below both blocks", { 0.5f, -9.0f, 0.5f, 7.5f, -1.0f, 3.5f }, 1 },
        { "over the flat block at its height", { 0.5f, 1.0f, 0.5f, 3.5f, 3.0f, 3.5f }, 0 },
        { "over the flat block above it, the rising one beside", { 0.5f, 10.0f, 0.5f, 3.9f, 12.0f, 3.5f }, 1 },
        { "over both at the high ground's height", { 2.5f, 38.0f, 0.5f, 7.5f, 42.0f, 3.5f }, 0 },
        { "over the rising block between its heights", { 4.2f, 10.0f, 0.5f, 7.5f, 30.0f, 3.5f }, 0 },
    };
    for (const auto& c : cases) {
        t->PrepareBoxQuery(c.box);
        ASSERT_EQ(t->m_bQueryPrepared, 1u) << c.what;
        EXPECT_EQ(t->m_bQueryEmpty, c.empty) << c.what;
        // Segments from the box's top to its floor across it answer as the full test.
        int hits = 0;
        for (int i = 0; i < 16; ++i) {
            const float u = (float(i) + 0.5f) / 16.0f, v = float((i * 7) % 16) / 16.0f;
            const tVect3 s(c.box.min.x + (c.box.max.x - c.box.min.x) * u, c.box.max.y - 0.01f, c.box.min.z + 0.1f);
            const tVect3 e(c.box.min.x + (c.box.max.x - c.box.min.x) * v, c.box.min.y + 0.01f, c.box.max.z - 0.1f);
            tRayHit full{}, cached{};
            const int want = t->RayHit(&s, &e, &full);
            ASSERT_EQ(t->RayHitInBox(&s, &e, &cached), want) << c.what << ", segment " << i;
            hits += want;
            for (int k = 0; k < 3 && want; ++k)
                EXPECT_NEAR(cached.m_vPoint[k], full.m_vPoint[k], 1e-4f) << c.what << ", segment " << i;
        }
        EXPECT_EQ(hits > 0, c.empty == 0) << c.what;
    }
}

} // namespace
