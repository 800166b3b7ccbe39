// The lens flare drawn on the headless GL device at 1024 x 768 with the generated
// tree's shaders: a flare element covers its size scaled from the 640 x 480 screen and
// takes its colour faded by the sun's intensity; the glare and the night lay their
// white overlays of the right strength over the screen.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "game/play/fish/managers/AiManager.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/ObjTimeController.h"
#include "interface/hud/PostEffects.h"
#include "support/Files.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"
#include "support/ShaderManagers.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The vertex colour as it is, alpha included; the same blended by its alpha; the same tested
// against the depth; and a wall that writes the depth.
constexpr const char* kTestShaders = R"(
function PlainShader(depthTest, depthWrite)
    BeginShader()
    BufferType(SHADER_FX)
    BeginPass()
    Cull(SHADER_NONE)
    if not depthTest then
        ZFunc(SHADER_ALWAYS)
    end
    if not depthWrite then
        ZWriteDisable()
    end
    FogDisable()
    BeginStage()
    Texture("textures/white.tga")
    ColorGen(SHADER_VERTEX_COLOR)
    EndStage()
    EndPass()
    EndShader()
end
function FlareOpaque() PlainShader(false, false) end
function FlareBlended() ScreenShader("textures/white.tga") end
function FlareWorld() PlainShader(true, false) end
function Occluder() PlainShader(true, true) end
)";

bool NearRgb(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -1 || d > 1)
            return false;
    }
    return true;
}

class LensFlarePixels : public test::cRenderDXPixels
{
protected:
    LensFlarePixels() : cRenderDXPixels(kWidth, kHeight) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        m_pManagers = test::BaseShaders(kTestShaders);
        ASSERT_NE(m_pManagers, nullptr);
        m_pPrevAi = g_pAiManager;
        g_pAiManager = &m_Ai;
        m_Ai.m_fGameTime = 12.0f * 3600.0f;
        // The sun straight up, the camera looking up at it.
        m_pCtrl = std::make_unique<cObjTimeController>();
        m_pCtrl->m_fSunAngle = 90.0f;
        CreateLensFlare();
        ASSERT_NE(g_pLensFlare, nullptr);
        g_pLensFlare->m_vSunDir = tVect3(0.0f, 1.0f, 0.0f);
    }
    void TearDown() override
    {
        if (Opened()) {
            DeleteLensFlare();
            m_pCtrl.reset();
            g_pAiManager = m_pPrevAi;
            m_pManagers.reset();
        }
        cRenderDXPixels::TearDown();
    }

    tLensFlareElement& AddElement(float position, float halfSize, uint32_t colour, uint32_t flags,
                                  const char* shader)
    {
        tLensFlareElement element{};
        element.m_dwFlags = flags;
        element.m_afMap[2] = element.m_afMap[3] = 1.0f;
        element.m_afSize[0] = element.m_afSize[1] = halfSize;
        element.m_fPosition = position;
        element.m_dwColor = colour;
        element.m_nShader = g_pShaderManager->LoadShader(shader);
        element.m_fDotFactor = 1.0f;
        EXPECT_NE(element.m_nShader, -1) << shader;
        return *g_pLensFlare->m_MapFlares.GetAt(g_pLensFlare->m_MapFlares.Add(element));
    }

    // One pass of one frame over the clear colour, after the world's drawing.
    template <class World>
    std::vector<uint32_t> Frame(uint32_t clear, int pass, World world)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(tVect3(0.0f, 0.0f, 0.0f), tVect3(-90.0f, 0.0f, 0.0f), 90.0f);
        m_pRender->SetCameraAndRestoreTarget(&camera, 0);
        m_pRender->SetCamera(&camera);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, clear, 0);
        world(camera);
        DrawLensFlare(pass);
        m_pRender->Flush();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }
    std::vector<uint32_t> Frame(uint32_t clear)
    {
        return Frame(clear, 0, [](const cRenderCamera&) {});
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y * kWidth + x)]; }
    // The pixels of a row, or of a column, that differ from the clear colour.
    static int Covered(const std::vector<uint32_t>& frame, int row, int column, uint32_t clear)
    {
        int n = 0;
        for (int i = 0; i < (row >= 0 ? kWidth : kHeight); ++i)
            n += (At(frame, row >= 0 ? i : column, row >= 0 ? row : i) & 0xFFFFFF) != (clear & 0xFFFFFF);
        return n;
    }

    cAiManager m_Ai;
    cAiManager* m_pPrevAi = nullptr;
    std::unique_ptr<cObjTimeController> m_pCtrl;
    std::unique_ptr<test::cShaderManagers> m_pManagers;
};

} // namespace

TEST_F(LensFlarePixels, AnElementCoversItsScaledSizeInItsColourFadedByTheSunsIntensity)
{
    if (!Opened())
        return;
    g_pLensFlare->m_fSunPower = 0.5f;   // mask value 1: intensity 0.5
    tLensFlareElement& element = AddElement(0.0f, 32.0f, 0xFF808080, FLARE_FADEBYPOWER, "FlareOpaque");
    const std::vector<uint32_t> frame = Frame(0xFF000000);
    // 32 of 640 across 1024 pixels is 51.2 each way around the sun at the screen centre.
    // 102.4 pixels: 102 or 103 whole ones, by where the edges fall on the pixel centres.
    for (const int covered : { Covered(frame, kHeight / 2, -1, 0), Covered(frame, -1, kWidth / 2, 0) }) {
        EXPECT_GE(covered, 102);
        EXPECT_LE(covered, 103);
    }
    EXPECT_EQ(At(frame, 512, 384) & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(At(frame, 461, 384) & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(At(frame, 460, 384) & 0xFFFFFF, 0u);

    // Blended by its alpha over white: alpha 0x80 lets half the white through.
    element.m_nShader = g_pShaderManager->LoadShader("FlareBlended");
    const std::vector<uint32_t> blended = Frame(0xFFFFFFFF);
    const uint32_t expected = 0x9F9F9F;   // 0x40 * 128/255 + 255 * 127/255
    EXPECT_TRUE(NearRgb(At(blended, 512, 384), expected)) << std::hex << At(blended, 512, 384);
}

TEST_F(LensFlarePixels, ElementsFollowTheLineFromTheSunThroughTheCentre)
{
    if (!Opened())
        return;
    // The sun up and a little east: in the camera looking straight up it lies right of the centre.
    const float a = 80.0f * DEG2RAD;
    g_pLensFlare->m_vSunDir = tVect3(std::cos(a), std::sin(a), 0.0f);
    AddElement(0.0f, 4.0f, 0xFFFF0000, 0, "FlareOpaque");
    AddElement(1.0f, 4.0f, 0xFF00FF00, 0, "FlareOpaque");
    AddElement(2.0f, 4.0f, 0xFF0000FF, 0, "FlareOpaque");
    const std::vector<uint32_t> frame = Frame(0xFF000000);
    float sumX[3] = {}, sumY[3] = {};
    int count[3] = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = At(frame, x, y) & 0xFFFFFF;
            const int which = p == 0xFF0000 ? 0 : p == 0x00FF00 ? 1 : p == 0x0000FF ? 2 : -1;
            if (which < 0)
                continue;
            sumX[which] += float(x) + 0.5f;
            sumY[which] += float(y) + 0.5f;
            ++count[which];
        }
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(count[i], 0) << "element " << i;
    const float sunX = sumX[0] / float(count[0]), sunY = sumY[0] / float(count[0]);
    EXPECT_NEAR(sumX[1] / float(count[1]), 512.0f, 1.0f) << "position 1 is the centre";
    EXPECT_NEAR(sumY[1] / float(count[1]), 384.0f, 1.0f);
    EXPECT_GT(std::abs(sunX - 512.0f) + std::abs(sunY - 384.0f), 50.0f) << "the sun is off the centre";
    EXPECT_NEAR(sumX[2] / float(count[2]), 1024.0f - sunX, 1.0f) << "position 2 mirrors the sun";
    EXPECT_NEAR(sumY[2] / float(count[2]), 768.0f - sunY, 1.0f);
}

TEST_F(LensFlarePixels, TheGlareAndTheNightLayWhiteOverTheScreen)
{
    if (!Opened())
        return;
    // Alpha min(trunc(1.2 * 150), 160) = 160 of white over black.
    g_pLensFlare->m_fGlare = 1.2f;
    std::vector<uint32_t> frame = Frame(0xFF000000);
    EXPECT_TRUE(NearRgb(At(frame, 10, 10), 0xA0A0A0)) << std::hex << At(frame, 10, 10);
    EXPECT_TRUE(NearRgb(At(frame, 1000, 700), 0xA0A0A0)) << std::hex << At(frame, 1000, 700);

    // 4:45 without a sky the time controller drives: night factor 0.5, alpha trunc(0.4 * 0.5 * 255) = 51.
    g_pLensFlare->m_fGlare = 0.0f;
    g_pLensFlare->m_fSunPower = 0.0f;   // no flare, only the night
    m_Ai.m_fGameTime = 4.75f * 3600.0f;
    g_pLensFlare->UpdateNight(0.0f);
    frame = Frame(0xFF000000);
    EXPECT_TRUE(NearRgb(At(frame, 512, 384), 0x333333)) << std::hex << At(frame, 512, 384);
    EXPECT_TRUE(NearRgb(At(frame, 1, 766), 0x333333)) << std::hex << At(frame, 1, 766);
}

TEST_F(LensFlarePixels, AWorldElementIsPlacedAsOnTheScreenAndTheLevelInFrontHidesIt)
{
    if (!Opened())
        return;
    AddElement(0.0f, 32.0f, 0xFF00FF00, FLARE_DRAWWORLD, "FlareWorld");
    const int occluder = g_pShaderManager->LoadShader("Occluder");
    ASSERT_NE(occluder, -1);
    // Alone it covers what the screen element would, at the far end of the view.
    std::vector<uint32_t> frame = Frame(0xFF000000, 1, [](const cRenderCamera&) {});
    const int alone = Covered(frame, kHeight / 2, -1, 0);
    EXPECT_GE(alone, 101);
    EXPECT_LE(alone, 104);
    EXPECT_EQ(At(frame, 512, 384) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Frame(0xFF000000, 0, [](const cRenderCamera&) {})[384 * kWidth + 512] & 0xFFFFFF, 0u)
        << "the screen pass leaves world elements out";

    // A wall over the left half of the view, five units up, hides that half of the flare.
    frame = Frame(0xFF000000, 1, [occluder](const cRenderCamera& camera) {
        const tVect3 c = VecTimes(camera.GetForward(), 5.0f);
        const auto at = [&](float right, float up) {
            return VecSum(VecSum(c, VecTimes(camera.GetRight(), right)), VecTimes(camera.GetUp(), up));
        };
        const tVect3 a = at(-20.0f, -20.0f), b = at(0.0f, -20.0f), d = at(0.0f, 20.0f), e = at(-20.0f, 20.0f);
        const float uv[2] = { 0.0f, 0.0f };
        g_pRender->DrawTriangle3D(&a, uv, &b, uv, &d, uv, occluder, 0xFFFF0000);
        g_pRender->DrawTriangle3D(&a, uv, &d, uv, &e, uv, occluder, 0xFFFF0000);
        g_pRender->Flush();
    });
    EXPECT_EQ(At(frame, 490, 384) & 0xFFFFFF, 0xFF0000u) << "behind the wall";
    EXPECT_EQ(At(frame, 540, 384) & 0xFFFFFF, 0x00FF00u) << "beside the wall";
    g_pShaderManager->DeleteShader(occluder);
}
