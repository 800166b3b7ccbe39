// The water's triangles that hold no pixel centre, left out of its draws, on the headless
// GL device: a fine grid seen far off and at a grazing angle gives the same pixels to the
// bit drawn with only its covering triangles as drawn whole, and again once its wave has
// moved it under the same view; a mesh reaching behind the eye is drawn whole.

#include "engine/renderdx/water/PertRRDXDraw.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/render/Camera.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/water/WaterPassFixture.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"

namespace {

namespace pg = platform::gfx;

// Wider than tall, so that the rows and the columns of centres differ.
constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kQuads = 48;

// A flat grid of kQuads x kQuads quads a unit a side over x and z from 0, facing up,
// its texture repeated every four quads.
test::water::tStreamMesh Grid()
{
    test::water::tStreamMesh mesh;
    for (int z = 0; z <= kQuads; ++z)
        for (int x = 0; x <= kQuads; ++x)
            mesh.m_Vertices.push_back({ { float(x), 0.0f, float(z) }, { 0, 1, 0 }, { x / 4.0f, z / 4.0f } });
    for (int z = 0; z < kQuads; ++z)
        for (int x = 0; x < kQuads; ++x) {
            const int i = z * (kQuads + 1) + x;
            for (const int k : { i, i + kQuads + 1, i + 1, i + 1, i + kQuads + 1, i + kQuads + 2 })
                mesh.m_Indices.push_back(uint16_t(k));
        }
    return mesh;
}

class PertRRDXCoverPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DEVICE(m_World.Open(kWidth, kHeight) ? g_pDXDevice : nullptr);
        ASSERT_TRUE(m_World.Load(1, { Grid() }));
        m_World.SetVisible(1);
        // Sixteen texels of their own, so that every pixel shows where in the grid it lies.
        std::vector<uint32_t> texels;
        for (uint32_t i = 0; i < 16; ++i)
            texels.push_back(0xFF000000u | (i * 15u) << 16 | ((15u - i) * 13u) << 8 | (i * 7u + 40u));
        m_Script.SetTexture(0, m_World.AddTexture(4, 4, texels));
        cCamera camera;
        camera.SetZ(1.0f, 1000.0f, 0.0f, 0.0f);
        camera.SetFov(60.0f);
        m_World.m_Render.SetCamera(&camera);
        ASSERT_EQ(m_World.m_Render.BeginFrame(), 1);
    }
    void TearDown() override
    {
        if (g_pDXDevice)
            m_World.m_Render.EndFrame();
    }
    std::vector<uint32_t> Drawn(bool whole)
    {
        m_World.m_Render.Clear(3, 1.0f, 0xFF204060u, 0);
        const tPipelineDrawData& draw = g_pRender->GetPipelineDrawData();
        // The base layer's states and its draw of the covering triangles; drawn whole
        // over a fresh clear under the same states.
        pertrr::BasePass(draw, *m_World.m_pStream, m_Script.Params());
        if (whole) {
            m_World.m_Render.Clear(3, 1.0f, 0xFF204060u, 0);
            const tPertRRMesh& mesh = m_World.m_pStream->m_pMeshes[0];
            pertrr::BindStream(*m_World.m_pStream);
            DXDrawIndexedPrimitive(pg::D3DPT_TRIANGLELIST, mesh.m_wFirstVertex, mesh.m_wVertices, mesh.m_wFirstIndex,
                                   mesh.m_wPrimitives);
        }
        return test::DXBackPixels(kWidth, kHeight);
    }

    test::cLogCapture m_Log;
    test::water::cWaterWorld m_World;
    test::water::cWaterScript m_Script;
};

} // namespace

TEST_F(PertRRDXCoverPixels, TheCoveringTrianglesDrawWhatTheWholeMeshDraws)
{
    const struct
    {
        const char* what;
        float x, y, z;  // the grid's corner from the eye
        float keptAtMost;  // of the triangles
    } cases[] = {
        { "far off, grazing", -24.0f, -4.0f, 20.0f, 0.5f },
        { "from above", -30.0f, -8.0f, 2.0f, 1.0f },
        { "crossing the near plane", -24.0f, -3.0f, 0.5f, 1.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_World.SetBoneTranslation(0, c.x, c.y, c.z);
        m_World.SetVisible(1);
        float clip[16];
        MatMulMat44(g_pRender->GetPipelineDrawData().m_ppBoneMatrices[0], m_World.m_Render.GetViewProj(), clip);
        std::vector<uint16_t> kept;
        const tPertRRMesh& mesh = m_World.m_pStream->m_pMeshes[0];
        ASSERT_TRUE(pertrr::CoveringTriangles(*m_World.m_pStream, mesh, clip, &kept));
        EXPECT_GT(kept.size(), 0u);
        EXPECT_LE(float(kept.size()), c.keptAtMost * float(mesh.m_wIndices));
        const std::vector<uint32_t> covering = Drawn(false), whole = Drawn(true);
        int differ = 0, grid = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            differ += covering[i] != whole[i] ? 1 : 0;
            grid += (whole[i] & 0xFFFFFF) != 0x204060 ? 1 : 0;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(grid, 2 * kWidth);
    }
}

TEST_F(PertRRDXCoverPixels, AMeshReachingBehindTheEyeIsDrawnWhole)
{
    // The grid runs from behind the eye to in front of it.
    m_World.SetBoneTranslation(0, -24.0f, -2.0f, -10.0f);
    m_World.SetVisible(1);
    float clip[16];
    MatMulMat44(g_pRender->GetPipelineDrawData().m_ppBoneMatrices[0], m_World.m_Render.GetViewProj(), clip);
    std::vector<uint16_t> kept = { 1, 2, 3 };
    EXPECT_FALSE(pertrr::CoveringTriangles(*m_World.m_pStream, m_World.m_pStream->m_pMeshes[0], clip, &kept));
    EXPECT_TRUE(kept.empty());
}

TEST_F(PertRRDXCoverPixels, TheWaveMovingTheGridMakesItsTrianglesAnew)
{
    // Drawn flat, then under the same clip with a wave of half a unit lifting the grid.
    m_World.SetBoneTranslation(0, -24.0f, -4.0f, 20.0f);
    m_World.SetVisible(1);
    Drawn(false);
    ASSERT_TRUE(m_World.m_pStream->Animate(8.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.25f, 7u));
    const std::vector<uint32_t> covering = Drawn(false), whole = Drawn(true);
    int differ = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differ += covering[i] != whole[i] ? 1 : 0;
    EXPECT_EQ(differ, 0);
}
