// The lake's loading screen of the generated tree drawn on the headless GL device:
// its picture of the lake fills the screen in many colours, not a flat gradient.

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "engine/render/front/RenderCamera.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "interface/LoadingScreen.h"
#include "support/LogCapture.h"
#include "support/SampleLake.h"
#include "support/SampleShaderPixels.h"

namespace {

class LoadingScreenPixels : public test::cSampleShaderPixels
{
protected:
    LoadingScreenPixels() : cSampleShaderPixels(640, 480) {}
    void SetUp() override
    {
        cSampleShaderPixels::SetUp();
        if (!Opened())
            return;
        ZeroGameSettings();
        SetMapName("sl");
    }
    void TearDown() override
    {
        MOD_LoadingScreen(0, nullptr);
        SetMapName(nullptr);
        ZeroGameSettings();
        cSampleShaderPixels::TearDown();
    }

};

} // namespace

TEST_F(LoadingScreenPixels, TheLakesPictureFillsTheScreen)
{
    if (!Opened())
        return;
    MOD_LoadingScreen(1, "sl");
    ASSERT_NE(g_LoadingScreen.m_nPicture, -1) << m_Log.Get();
    cRenderCamera camera;
    camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
    camera.SetPosRot(tVect3(0.0f, 0.0f, 0.0f), tVect3(0.0f, 0.0f, 0.0f), 90.0f);
    m_pRender->SetCameraAndRestoreTarget(&camera, 0);
    // The screen makes its own frame and shows it.
    EXPECT_EQ(MOD_DrawLoadingScreen(), 1);
    const std::vector<uint32_t> pixels = Back();
    // Each quarter of the screen holds its own part of the picture.
    for (int quarter = 0; quarter < 4; ++quarter) {
        std::set<uint32_t> colours;
        int black = 0;
        const int x0 = quarter % 2 * 320, y0 = quarter / 2 * 240;
        for (int y = y0; y < y0 + 240; ++y)
            for (int x = x0; x < x0 + 320; ++x) {
                const uint32_t p = pixels[size_t(y * 640 + x)] & 0xFFFFFF;
                colours.insert(p);
                black += p == 0;
            }
        EXPECT_GE(colours.size(), 64u) << "quarter " << quarter;
        EXPECT_LT(black, 320 * 240 / 10) << "quarter " << quarter << " is mostly unpainted";
    }
}
