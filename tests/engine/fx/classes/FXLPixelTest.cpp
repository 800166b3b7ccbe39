// A beam effect written as a definition script, loaded and built by the
// effects manager, drawn through the device back end on the headless GL
// device: the beam across the view covers its band in the colour of the
// shader's texture, and nothing else is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXL.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/front/RenderScreenShot.h"
#include "engine/render/texture/Texture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/ShaderManagers.h"

namespace {

constexpr int kSize = 128;
constexpr uint32_t kClear = 0xFF000000;
constexpr uint32_t kTexture = 0xFFE08020;

// A beam of 12 along +X from (-6, 0, 10), half a unit wide at both ends, white.
const char* const kEffect = R"(
function px_beam()
  FXInfo(901, "px_beam", CLASSID_CFXL)
  FXLife(10, 10, 0, 1, 0, 0)
  LShader("PxBeamShader")
  LLength(12, 12)
  LSize(0.5, 0.5)
end
)";

// The texture times the vertex colour, opaque.
const char* const kShader = R"(
function PxBeamShader()
    BeginShader()
    BufferType(SHADER_FX)
    BeginPass()
    Cull(SHADER_NONE)
    ZWriteDisable()
    BeginStage()
    Texture("px_beam.tga")
    ColorGen(SHADER_VERTEX_COLOR)
    EndStage()
    EndPass()
    EndShader()
end
)";

int Channel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

bool Near(uint32_t a, uint32_t b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(Channel(a, c) - Channel(b, c)) > 2)
            return false;
    return true;
}

class FXLPixels : public test::cRenderDXPixels
{
protected:
    FXLPixels() : cRenderDXPixels(kSize, kSize) {}
    void SetUp() override
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_SHADERMAN, "SHADERMAN");
        cDebugSystem::AddChannel(CH_FX, "FX");
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        const std::string home = m_Log.Dir().Path().string() + "/";
        const std::vector<uint32_t> texels(16 * 16, kTexture);
        cTexture::SaveTga((home + "px_beam.tga").c_str(), 16, 16, texels.data());
        test::WriteFile(home + "fx/scripts/px_beam.fx", kEffect);
        m_pManagers = std::make_unique<test::cShaderManagers>(home);
        ASSERT_TRUE(m_pManagers->Run(kShader));
        cRender::SetScreenShotCallback([] {});
    }
    void TearDown() override
    {
        cRender::SetScreenShotCallback(nullptr);
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    std::unique_ptr<test::cShaderManagers> m_pManagers;
};

// The point in pixels, y down, through the camera's view and projection.
void ToScreen(const cRenderCamera& camera, const tVect3& p, float* x, float* y)
{
    const float v[4] = { p.x, p.y, p.z, 1.0f };
    float c[4], clip[4];
    for (int j = 0; j < 4; ++j)
        c[j] = v[0] * camera.m_mView[j] + v[1] * camera.m_mView[4 + j] + v[2] * camera.m_mView[8 + j] +
               v[3] * camera.m_mView[12 + j];
    for (int j = 0; j < 4; ++j)
        clip[j] = c[0] * camera.m_mProj[j] + c[1] * camera.m_mProj[4 + j] + c[2] * camera.m_mProj[8 + j] +
                  c[3] * camera.m_mProj[12 + j];
    *x = (clip[0] / clip[3] * 0.5f + 0.5f) * float(kSize);
    *y = (0.5f - clip[1] / clip[3] * 0.5f) * float(kSize);
}

} // namespace

TEST_F(FXLPixels, ABeamAcrossTheViewCoversItsBandInTheTexturesColour)
{
    SetRandomSeed(0);
    cFXManager fx;
    fx.Init();
    ASSERT_EQ(fx.LoadFX("px_beam"), 1);
    cFXBase* instance = fx.CreateFX("px_beam");
    ASSERT_NE(instance, nullptr);
    auto* beam = dynamic_cast<cFXL*>(instance);
    ASSERT_NE(beam, nullptr);
    beam->pos = tVect3(-6.0f, 0.0f, 10.0f);
    beam->rot = tVect3(0.0f, 90.0f, 0.0f);
    ASSERT_EQ(beam->Init(), 0);
    ASSERT_NE(beam->shader, -1);
    beam->SendCmd(FXCMD_PLAY);
    ASSERT_EQ(beam->Update(0.0f), 0);

    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    camera.SetPosLookAt(g_vZero, tVect3(0.0f, 0.0f, 10.0f), 0.0f);
    m_pRender->SetCamera(&camera);
    ASSERT_EQ(m_pRender->BeginFrame(), 1);
    m_pRender->Clear(3, 1.0f, kClear, 0);
    EXPECT_EQ(beam->Draw(), 0);
    m_pRender->EndFrame();
    ASSERT_EQ(m_pRender->Flip(), 1);
    cRenderScreenShot shot;
    m_pRender->TakeScreenShot(&shot, 0);
    ASSERT_EQ(shot.GetWidth(), kSize);
    const uint32_t* pixels = shot.GetPixels();

    // The band faces the camera: half a unit above and below the beam's line.
    float x0, top, x1, bottom;
    ToScreen(camera, tVect3(-6.0f, 0.5f, 10.0f), &x0, &top);
    ToScreen(camera, tVect3(6.0f, -0.5f, 10.0f), &x1, &bottom);
    ASSERT_GT(bottom - top, 4.0f) << "the band is wide enough to show";
    ASSERT_GT(top, 0.0f);
    ASSERT_LT(bottom, float(kSize));
    const int left = std::max(0, int(x0) + 1), right = std::min(kSize, int(x1));
    ASSERT_GT(right - left, kSize / 2) << "the beam crosses most of the view";
    int inside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t pixel = pixels[y * kSize + x];
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            if (cy > top + 1.0f && cy < bottom - 1.0f && x >= left && x < right) {
                EXPECT_TRUE(Near(pixel, kTexture)) << "in the band at " << x << "," << y << ": " << std::hex << pixel;
                ++inside;
            } else if (cy < top - 1.0f || cy > bottom + 1.0f || cx < x0 - 1.0f || cx > x1 + 1.0f) {
                EXPECT_TRUE(Near(pixel, kClear)) << "outside the band at " << x << "," << y << ": " << std::hex << pixel;
            }
        }
    EXPECT_GT(inside, 0);
    fx.DestroyFX(&instance);
    fx.UnloadFX("px_beam");
}
