// The colour-mapped terrain draws block by block under each block's shader,
// batching blocks that share one, and its wireframe when the level asks.

#include <gtest/gtest.h>

#include "engine/terrain/Terrain.h"
#include "support/MeshRender.h"
#include "support/ShaderWorld.h"
#include "support/TerrainFixture.h"

namespace {

void OpenPlanes(tTerrainPlane* planes)
{
    for (int i = 0; i < 6; ++i)
        planes[i] = { tVect3(0.0f, 0.0f, 0.0f), 1.0f, { 0, 1, 2 }, { 3, 4, 5 } };
}

class ColormapTerrain : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_World.Run("function DefaultTerrainShader() BeginShader() BufferType(SHADER_TMESH) EndShader() end\n"
                                "function Rock() BeginShader() BufferType(SHADER_TMESH) EndShader() end"));
        m_World.Shaders().UpdateShaderNameList("function DefaultTerrainShader() function Rock()");
        // Three blocks in a row: two that name no shader, then "Rock".
        tools::tTerrainPlan plan = tools::TerrainOf(3, 1, 2, [](int gx, int gz) { return uint16_t(1000 + 10 * gx + gz); });
        plan.blocks[0].shader = "NoSuchShader";
        plan.blocks[2].shader = "Rock";
        plan.origin[0] = 5.0f;
        plan.cell[0] = plan.cell[2] = 2.0f;
        plan.cell[1] = 0.01f;
        m_pTerrain = test::FinishedTerrain(plan);
        ASSERT_NE(m_pTerrain, nullptr);
        m_pTerrain->LoadShaders();
        m_pTerrain->UpdateLod(tVect3(6.0f, 30.0f, 4.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 200.0f);
        ASSERT_EQ(m_pTerrain->m_nDrawBlocks, 3u);
    }

    // The textured ground drawn through open planes. Heights rise along x from 1000 to 1120
    // steps: the water at 1060. The cache takes the nodes' water flags when it is built.
    void WaterAt1060(tTerrainPlane* planes)
    {
        OpenPlanes(planes);
        m_pTerrain->m_dwDrawFlags = 1;
        m_pTerrain->MarkWaterLevel(m_pTerrain->m_vOrigin.y + 1060.0f * m_pTerrain->m_vCellSize.y);
        m_pTerrain->m_bLodDirty = 1;
        m_pTerrain->UpdateLod(tVect3(6.0f, 30.0f, 4.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 200.0f);
    }

    test::cShaderWorld m_World;
    test::cMeshRender m_Render;
    test::cRenderScope m_Scope{ &m_Render };
    std::unique_ptr<cTerrain> m_pTerrain;
};

TEST_F(ColormapTerrain, BlocksSharingAShaderShareOneBatch)
{
    const int fallback = m_World.Shaders().GetShaderIndex("DefaultTerrainShader");
    const int rock = m_World.Shaders().GetShaderIndex("Rock");
    ASSERT_NE(fallback, -1);
    ASSERT_NE(rock, -1);
    EXPECT_EQ(m_pTerrain->GetBlockShader(0), fallback);
    EXPECT_EQ(m_pTerrain->GetBlockShader(1), fallback);
    m_pTerrain->m_dwDrawFlags = 1;
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    m_pTerrain->RenderBlocks(planes);
    ASSERT_EQ(m_Render.m_Meshes.size(), 2u);
    EXPECT_EQ(m_Render.m_Meshes[0].m_nShader, fallback);
    EXPECT_EQ(m_Render.m_Meshes[1].m_nShader, rock);
    // The first batch holds both blocks: grid x from 0 to 8, u across each block.
    float lo = 1e9f, hi = -1e9f;
    for (const tRenderVertexColor& v : m_Render.m_Meshes[0].m_Verts) {
        lo = std::min(lo, v.m_afPos[0]);
        hi = std::max(hi, v.m_afPos[0]);
        EXPECT_GE(v.m_afUV[0], 0.0f);
        EXPECT_LE(v.m_afUV[0], 1.0f);
        EXPECT_EQ(v.m_dwColour, 0xFFFFFFFFu);
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 8.0f);
    const float* world = m_Render.m_Meshes[0].m_mWorld;
    EXPECT_EQ(world[0], 2.0f);
    EXPECT_EQ(world[5], 0.01f);
    EXPECT_EQ(world[12], 5.0f);
}

TEST_F(ColormapTerrain, DrawFlagsChooseTheTexturedGroundAndTheWireframe)
{
    const struct
    {
        uint32_t flags;
        bool meshes, lines;
    } cases[] = { { 0x00, false, false }, { 0x01, true, false }, { 0x10, false, true }, { 0x11, true, true } };
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    for (const auto& c : cases) {
        m_Render.m_Meshes.clear();
        m_Render.m_Batches.clear();
        m_pTerrain->m_dwDrawFlags = c.flags;
        m_pTerrain->RenderBlocks(planes);
        EXPECT_EQ(!m_Render.m_Meshes.empty(), c.meshes) << c.flags;
        EXPECT_EQ(!m_Render.m_Batches.empty(), c.lines) << c.flags;
        EXPECT_EQ(m_Render.GetQueuedVertexCount(), 0) << c.flags << ": the queue is flushed";
    }
}

} // namespace

namespace {

TEST_F(ColormapTerrain, WaterPassesDrawTheNodesBelowOrAboveTheWater)
{
    tTerrainPlane planes[6];
    WaterAt1060(planes);
    const struct
    {
        int pass;
        bool lowest, highest;   // the first and the last grid column drawn
    } cases[] = { { 0, true, true }, { 1, true, false }, { 2, false, true } };
    for (const auto& c : cases) {
        m_pTerrain->m_nWaterPass = c.pass;
        m_Render.m_Meshes.clear();
        m_pTerrain->RenderBlocks(planes);
        bool lowest = false, highest = false;
        for (const auto& mesh : m_Render.m_Meshes)
            for (uint16_t i : mesh.m_Indices) {
                lowest |= mesh.m_Verts[i].m_afPos[0] == 0.0f;
                highest |= mesh.m_Verts[i].m_afPos[0] == 12.0f;
            }
        EXPECT_EQ(lowest, c.lowest) << "pass " << c.pass;
        EXPECT_EQ(highest, c.highest) << "pass " << c.pass;
    }
}

TEST_F(ColormapTerrain, TheBedTheWaterCoversIsLeftOutWhileTheWaterHidesIt)
{
    tTerrainPlane planes[6];
    WaterAt1060(planes);
    // Grid x 0 to 5 lies under the water; world x is 5 + 2 grid x.
    const tAABB whole(-100.0f, -100.0f, -100.0f, 100.0f, 100.0f, 100.0f);
    const tAABB fromGrid4(13.0f, -100.0f, -100.0f, 100.0f, 100.0f, 100.0f);
    const struct
    {
        const char* what;
        const tAABB* cover;
        uint32_t hide;
        float first;   // the lowest grid x drawn
    } cases[] = { { "hidden, covered", &whole, 1, 4.0f },      // the first block, wholly under water, goes
                  { "hidden, the low end bare", &fromGrid4, 1, 0.0f },
                  { "not hidden", &whole, 0, 0.0f },
                  { "nothing covered", nullptr, 1, 0.0f } };
    for (const auto& c : cases) {
        m_pTerrain->SetCoveredBed(c.cover);
        m_pTerrain->m_bHideCoveredBed = c.hide;
        m_Render.m_Meshes.clear();
        m_pTerrain->RenderBlocks(planes);
        float first = 1e9f, last = -1e9f;
        for (const auto& mesh : m_Render.m_Meshes)
            for (uint16_t i : mesh.m_Indices) {
                first = std::min(first, mesh.m_Verts[i].m_afPos[0]);
                last = std::max(last, mesh.m_Verts[i].m_afPos[0]);
            }
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(last, 12.0f) << c.what << ": the ground above the water stays";
    }
    m_pTerrain->m_bHideCoveredBed = 0;
}

// A walk over more nodes than a batch holds draws it early, again and again: every batch keeps
// within its arrays and its indices name its own vertices, and together the batches hold every
// node the walk kept, each with its vertices and its triangles.
TEST_F(ColormapTerrain, FullBatchesAreDrawnEarlyWithEveryNode)
{
    // Rough ground everywhere, so that the nodes near the camera refine.
    tools::tTerrainPlan plan = tools::TerrainOf(12, 12, 4, [](int gx, int gz) {
        return uint16_t(20000 + 9000 * (((gx * 7 + gz * 13) ^ (gx * gz)) % 5));
    });
    plan.cell[0] = plan.cell[2] = 4.0f;
    plan.cell[1] = 0.002f;
    m_pTerrain = test::FinishedTerrain(plan);
    ASSERT_NE(m_pTerrain, nullptr);
    m_pTerrain->UpdateLod(tVect3(384.0f, 80.0f, 384.0f), tVect3(0.0f, -1.0f, 0.0f), 90.0f, 300.0f);
    m_pTerrain->m_dwDrawFlags = 1;
    tTerrainPlane planes[6];
    OpenPlanes(planes);
    m_pTerrain->RenderBlocks(planes);
    ASSERT_GT(m_Render.m_Meshes.size(), 3u) << m_Render.m_Meshes[0].m_Verts.size() << " vertices";
    size_t vertices = 0, indices = 0;
    for (const auto& mesh : m_Render.m_Meshes) {
        EXPECT_LE(mesh.m_Verts.size(), size_t(cTerrain::BATCH_VERTICES));
        EXPECT_LE(mesh.m_Indices.size(), size_t(cTerrain::BATCH_INDICES));
        EXPECT_EQ(mesh.m_Indices.size() % 3, 0u);
        for (uint16_t i : mesh.m_Indices)
            ASSERT_LT(i, mesh.m_Verts.size());
        vertices += mesh.m_Verts.size();
        indices += mesh.m_Indices.size();
    }
    size_t wantVertices = 0, wantIndices = 0;
    for (int i = 0; i < m_pTerrain->m_nCacheNodes; ++i) {
        const tTerrainCacheNode& e = m_pTerrain->m_NodeCache[size_t(i)];
        if ((e.m_wMask >> 7) && (e.m_wFlags & 0x8000)) {
            wantVertices += size_t(__builtin_popcount(e.m_wMask >> 7));
            wantIndices += 3 * size_t(m_pTerrain->m_aIndexTable[size_t(e.m_wMask >> 8)].m_nTriangles);
        }
    }
    EXPECT_EQ(vertices, wantVertices);
    EXPECT_EQ(indices, wantIndices);
}

} // namespace
