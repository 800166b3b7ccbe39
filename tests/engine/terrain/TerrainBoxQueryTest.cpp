// The drawn triangles in a box: what the last level-of-detail update drew, clipped
// to the box when asked, bounded by the caller's arrays.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

} // namespace
