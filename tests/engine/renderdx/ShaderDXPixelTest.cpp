// Shaders of the sample game's shader script drawn through the device back end on
// the headless GL device: the shader manager makes them as the game does, the
// draws reach them through the finder, and the pixels read back match the
// formulas of their passes.

#include "engine/renderdx/ShaderDX.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/RenderScreenShot.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/stage/ShaderStage.h"
#include "platform/gfx/GlDevice.h"
#include "support/DeviceConfig.h"
#include "support/Files.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/ShaderManagers.h"

namespace {

namespace pg = platform::gfx;

constexpr int kWidth = 64;
constexpr int kHeight = 16;

void ColourQuad(cRenderDX* render, int shader, float left, float right, uint32_t colour)
{
    const tRenderVertexColor quad[4] = { { { left, 0, 1 }, colour, { 0, 0 } },
                                         { { right, 0, 1 }, colour, { 1, 0 } },
                                         { { left, float(kHeight), 1 }, colour, { 0, 1 } },
                                         { { right, float(kHeight), 1 }, colour, { 1, 1 } } };
    static const uint16_t kIndices[6] = { 0, 1, 2, 1, 3, 2 };
    render->DrawMesh(quad, 4, kIndices, 6, 2, test::kIdentity, shader, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST);
}

int Channel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

class ShaderDXPixels : public test::cRenderDXPixels
{
protected:
    ShaderDXPixels() : cRenderDXPixels(kWidth, kHeight) {}
    void SetUp() override
    {
        if (!SetUpWithShaderChannels())
            return;
        m_Managers.Install();
        cRender::SetScreenShotCallback([] {});
    }
    void TearDown() override
    {
        cRender::SetScreenShotCallback(nullptr);
        m_Managers.Restore();
        cRenderDXPixels::TearDown();
    }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    test::cFreshShaderManagers m_Managers;
};

} // namespace

TEST_F(ShaderDXPixels, TheSampleShadersDrawAsTheirPassesSay)
{
    const std::string script = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/scripts/base.script");
    ASSERT_FALSE(script.empty());
    ASSERT_EQ(g_pShaderManager->ExecuteBuffer(script.c_str()), 1);
    const int line = g_pShaderManager->LoadShader("LineShader");
    const int triangle = g_pShaderManager->LoadShader("TriangleShader");
    ASSERT_NE(line, -1);
    ASSERT_NE(triangle, -1);
    ASSERT_NE(dynamic_cast<cShaderDX*>(g_pShaderManager->GetShader(line)), nullptr);

    ASSERT_EQ(m_pRender->BeginFrame(), 1);
    m_pRender->Clear(3, 1.0f, 0xFF202020, 0);
    test::SetPixelSpace(m_pRender, kWidth, kHeight);
    // The vertex colour as it stands.
    ColourQuad(m_pRender, line, 0, 16, 0xFF30C060);
    // The texture (a white placeholder for a file the test tree lacks) times the vertex
    // colour, blended over the background by the vertex alpha.
    ColourQuad(m_pRender, triangle, 16, 32, 0x80FF0000);
    // No shader of the index: nothing is drawn.
    ColourQuad(m_pRender, 9999, 32, 48, 0xFFFFFFFF);
    m_pRender->EndFrame();
    ASSERT_EQ(m_pRender->Flip(), 1);

    cRenderScreenShot shot;
    m_pRender->TakeScreenShot(&shot, 0);
    ASSERT_EQ(shot.GetWidth(), kWidth);
    ASSERT_EQ(shot.GetHeight(), kHeight);
    const struct
    {
        const char* what;
        int x;
        uint32_t expected;
    } points[] = {
        { "vertex colour", 8, 0x30C060 },
        { "half red over the background", 24, 0x901010 },
        { "no shader", 40, 0x202020 },
    };
    for (const auto& p : points) {
        const uint32_t got = shot.GetPixels()[8 * kWidth + p.x] & 0xFFFFFF;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Channel(got, c), Channel(p.expected, c), 2) << p.what << ": " << std::hex << got;
    }
}

// A sprite whose texture draws its shape in alpha (a blade, a puff, a ring) shows as a
// square when its stage takes alpha from the vertex colour alone.
TEST_F(ShaderDXPixels, TheShapedSpritesTakeTheirAlphaFromTheirTexture)
{
    const std::string script = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/scripts/base.script");
    ASSERT_EQ(g_pShaderManager->ExecuteBuffer(script.c_str()), 1);
    for (const char* name : { "TerrainGrass", "FxBubbleShader", "FxRingShader" }) {
        const int index = g_pShaderManager->LoadShader(name);
        ASSERT_NE(index, -1) << name;
        const cShaderStage* stage = g_pShaderManager->GetShader(index)->GetPass(0, 0)->GetStage(0);
        EXPECT_NE(stage->m_dwFlags & SHADER_STAGE_ALPHASOURCE, 0u) << name;
    }
}
