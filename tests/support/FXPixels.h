#pragma once
// What the effects' pixel tests share: the headless GL device with the
// effects' log channels, a texture of one colour, one effect definition and
// its shader written into the test's home, the effect made, and the reading of
// the screen.

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/front/RenderScreenShot.h"
#include "engine/render/texture/Texture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/ShaderManagers.h"

namespace test {

inline constexpr int kFXPixelSize = 128;
inline constexpr uint32_t kFXPixelClear = 0xFF000000;

inline int FXChannel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

// Red, green and blue each within 2.
inline bool FXNear(uint32_t a, uint32_t b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(FXChannel(a, c) - FXChannel(b, c)) > 2)
            return false;
    return true;
}

// The point in pixels, y down, through the camera's view and projection.
inline void FXToScreen(const cRenderCamera& camera, const tVect3& p, float* x, float* y)
{
    const float v[4] = { p.x, p.y, p.z, 1.0f };
    float c[4], clip[4];
    for (int j = 0; j < 4; ++j)
        c[j] = v[0] * camera.m_mView[j] + v[1] * camera.m_mView[4 + j] + v[2] * camera.m_mView[8 + j] +
               v[3] * camera.m_mView[12 + j];
    for (int j = 0; j < 4; ++j)
        clip[j] = c[0] * camera.m_mProj[j] + c[1] * camera.m_mProj[4 + j] + c[2] * camera.m_mProj[8 + j] +
                  c[3] * camera.m_mProj[12 + j];
    *x = (clip[0] / clip[3] * 0.5f + 0.5f) * float(kFXPixelSize);
    *y = (0.5f - clip[1] / clip[3] * 0.5f) * float(kFXPixelSize);
}

// The effect "<effect>.fx" of the text, the shader of that name and the texture
// "<texture>" of 16 x 16 texels of one colour.
struct tFXPixelScene
{
    const char* effect;
    const char* effectText;
    const char* shader;
    const char* texture;
    uint32_t texel;
};

// The shader script of the texture times the vertex colour, opaque.
inline std::string FXTexturedShader(const char* name, const char* texture)
{
    return std::string("function ") + name + R"(()
    BeginShader()
    BufferType(SHADER_FX)
    BeginPass()
    Cull(SHADER_NONE)
    ZWriteDisable()
    BeginStage()
    Texture(")" + texture + R"(")
    ColorGen(SHADER_VERTEX_COLOR)
    EndStage()
    EndPass()
    EndShader()
end
)";
}

class cFXPixels : public cRenderDXPixels
{
protected:
    explicit cFXPixels(const tFXPixelScene& scene) : cRenderDXPixels(kFXPixelSize, kFXPixelSize), m_Scene(scene) {}
    void SetUp() override
    {
        cDebugSystem::AddChannel(CH_FX, "FX");
        if (!SetUpWithShaderChannels())
            return;
        const std::string home = m_Log.Dir().Path().string() + "/";
        const std::vector<uint32_t> texels(16 * 16, m_Scene.texel);
        cTexture::SaveTga((home + m_Scene.texture).c_str(), 16, 16, texels.data());
        WriteFile(home + "fx/scripts/" + m_Scene.effect + ".fx", m_Scene.effectText);
        m_pManagers = std::make_unique<cShaderManagers>(home);
        ASSERT_TRUE(m_pManagers->Run(FXTexturedShader(m_Scene.shader, m_Scene.texture)));
        cRender::SetScreenShotCallback([] {});
    }
    void TearDown() override
    {
        cRender::SetScreenShotCallback(nullptr);
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }

    // The scene's effect loaded by fx and made, under the random seed 0, as a T;
    // null, the failure recorded, where a step fails.
    template <class T>
    T* MadeEffect(cFXManager& fx, cFXBase*& instance)
    {
        SetRandomSeed(0);
        fx.Init();
        EXPECT_EQ(fx.LoadFX(m_Scene.effect), 1);
        instance = fx.CreateFX(m_Scene.effect);
        T* made = dynamic_cast<T*>(instance);
        EXPECT_NE(made, nullptr);
        return made;
    }

    // Draws a frame through draw, seen from the origin along +z, and gives its shot;
    // null when there is none of the frame's size.
    template <class Draw>
    const uint32_t* DrawnShot(Draw draw)
    {
        m_Camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
        m_Camera.SetPosLookAt(g_vZero, tVect3(0.0f, 0.0f, 10.0f), 0.0f);
        m_pRender->SetCamera(&m_Camera);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, kFXPixelClear, 0);
        EXPECT_EQ(draw(), 0);
        m_pRender->EndFrame();
        EXPECT_EQ(m_pRender->Flip(), 1);
        m_pRender->TakeScreenShot(&m_Shot, 0);
        EXPECT_EQ(m_Shot.GetWidth(), kFXPixelSize);
        return m_Shot.GetWidth() == kFXPixelSize ? m_Shot.GetPixels() : nullptr;
    }

    tFXPixelScene m_Scene;
    cRenderCamera m_Camera;
    cRenderScreenShot m_Shot;
    cLogCapture m_Log{ cLogCapture::TEMP_DIR };
    std::unique_ptr<cShaderManagers> m_pManagers;
};

} // namespace test
