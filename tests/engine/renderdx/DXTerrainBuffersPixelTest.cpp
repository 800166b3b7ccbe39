// The terrain buffers on the GL device: each batch is written from the start of
// both buffers after a discarding lock, and each draw reads its own batch.

#include "engine/renderdx/DXTerrainBuffers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "platform/gfx/GlCore.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"

namespace {

namespace pg = platform::gfx;

// Wide enough for two batches side by side, each 16 columns.
constexpr int kWidth = 32;
constexpr int kHeight = 16;

class DXTerrainBufferPixels : public test::cRenderDXPixels
{
protected:
    DXTerrainBufferPixels() : cRenderDXPixels(kWidth, kHeight) {}
    void TearDown() override
    {
        // The buffers go first, before the base class takes down what it set up.
        ReleaseTerrainBuffers();
        cRenderDXPixels::TearDown();
    }

    test::cLogCapture m_Log;
};

// One quad of grid vertices over the columns, from the start of both buffers.
void FillBatch(float left, float right)
{
    auto* vertices = static_cast<float*>(LockTerrainVB());
    ASSERT_NE(vertices, nullptr);
    // Three floats to a vertex and no colour, which matches the D3DFVF_XYZ format set by the test;
    // the colour comes from the texture factor.
    const float quad[12] = { left, 0, 50, right, 0, 50, left, kHeight, 50, right, kHeight, 50 };
    memcpy(vertices, quad, sizeof(quad));
    ASSERT_EQ(UnlockTerrainVB(), 1);
    auto* indices = static_cast<uint16_t*>(LockTerrainIB());
    ASSERT_NE(indices, nullptr);
    // The two triangles share the edge 1-2 and have the same winding. Indices start at 0 in both
    // batches, since each batch overwrites the start of the vertex buffer.
    const uint16_t triangles[6] = { 0, 1, 2, 1, 3, 2 };
    memcpy(indices, triangles, sizeof(triangles));
    ASSERT_EQ(UnlockTerrainIB(), 1);
}

TEST_F(DXTerrainBufferPixels, EveryBatchGetsFreshStorageAndDrawsItsOwnVertices)
{
    CreateTerrainBuffers();
    ASSERT_NE(g_pDXTerrainVB, nullptr);
    ASSERT_NE(g_pDXTerrainIB, nullptr);
    pg::Device* d = g_pDXDevice;
    ASSERT_EQ(m_pRender->BeginFrame(), 1);
    m_pRender->Clear(3, 1.0f, 0xFF000000, 0);
    SetPixelSpace();
    d->SetTransform(pg::D3DTS_WORLD, test::kIdentity);
    test::DXPlainStates(d);
    DXSetRenderState(d, RSI_VERTEXBLEND, pg::D3DVBF_DISABLE);
    DXSetTexture(d, 0, nullptr);
    // Colour and alpha are both taken from the texture factor, and stage 1 is switched off, so the
    // factor set before a draw is exactly the colour that reaches the screen.
    DXSetTextureStageState(d, 0, TSI_COLOROP, pg::D3DTOP_SELECTARG1);
    DXSetTextureStageState(d, 0, TSI_COLORARG1, pg::D3DTA_TFACTOR);
    DXSetTextureStageState(d, 0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG1);
    DXSetTextureStageState(d, 0, TSI_ALPHAARG1, pg::D3DTA_TFACTOR);
    DXSetTextureStageState(d, 1, TSI_COLOROP, pg::D3DTOP_DISABLE);
    DXSetTextureStageState(d, 1, TSI_ALPHAOP, pg::D3DTOP_DISABLE);
    DXSetVertexShader(d, pg::D3DFVF_XYZ);
    // Both buffers are bound once, before either batch is filled. The draws must therefore follow
    // the storage that a discarding lock puts behind the same buffer object.
    d->SetStreamSource(0, g_pDXTerrainVB, DX_TERRAIN_VERTEX_STRIDE);
    d->SetIndices(g_pDXTerrainIB, 0);

    // The counter is static and keeps what earlier draws added, so the test compares the
    // difference: two draws of 2 triangles.
    const int triangles = cRender::s_anStats[RENDER_STAT_TRIS_BUFFER];
    FillBatch(0, 16);
    DXSetRenderState(d, RSI_TEXTUREFACTOR, 0xFFFF0000);
    EXPECT_EQ(DXDrawIndexedPrimitive(pg::D3DPT_TRIANGLELIST, 0, 4, 0, 2), pg::D3D_OK);
    FillBatch(16, 32);
    DXSetRenderState(d, RSI_TEXTUREFACTOR, 0xFF00FF00);
    EXPECT_EQ(DXDrawIndexedPrimitive(pg::D3DPT_TRIANGLELIST, 0, 4, 0, 2), pg::D3D_OK);
    EXPECT_EQ(cRender::s_anStats[RENDER_STAT_TRIS_BUFFER], triangles + 4);

    const std::vector<uint32_t> pixels = Back();
    // Column 4 lies in the first batch and column 28 in the second. Had the second fill reached
    // the vertices of the first draw, the left half would not be red.
    EXPECT_EQ(pixels[8 * kWidth + 4] & 0xFFFFFF, 0xFF0000u) << "the first batch";
    EXPECT_EQ(pixels[8 * kWidth + 28] & 0xFFFFFF, 0x00FF00u) << "the second batch";
    // Each discarding lock made new storage for its batch: one for each of the two.
    auto* vertices = dynamic_cast<pg::gl::GlVertexBuffer*>(g_pDXTerrainVB);
    auto* indices = dynamic_cast<pg::gl::GlIndexBuffer*>(g_pDXTerrainIB);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(vertices->m_Buffer.m_dwStorageCount, 2u);
    EXPECT_EQ(indices->m_Buffer.m_dwStorageCount, 2u);
    // Unbound here, so that the device's slots no longer name the buffers when TearDown releases
    // them.
    d->SetStreamSource(0, nullptr, 0);
    d->SetIndices(nullptr, 0);
    m_pRender->EndFrame();
}

} // namespace
