// Rain on the headless GL device: a streak in front of the camera over a black clear
// lights a column of pixels between its two ends and none beside it.

#include <gtest/gtest.h>
#include <vector>

#include "engine/render/front/RenderCamera.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"
#include "support/FakeClock.h"
#include "support/LevelFixture.h"
#include "support/RenderDXPixels.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

constexpr int kSide = 64;

test::cWhiteShader s_White;

class BspRainPixels : public test::cRenderDXPixels
{
protected:
    BspRainPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        g_pfnDXFindShader = [](int) -> cDXDrawShader* { return &s_White; };
        ASSERT_TRUE(test::ReadLevel(m_Level, tools::RoomsLevel(tools::tRoomsPlan())));
        m_Rain.SetTree(&m_Level);
        // One streak, a unit wide, from 1 above to 1 below the eye's height, 5 ahead of the
        // camera; it never splashes.
        tBspRainStreak streak{};
        streak.m_Upper.m_vPos = tVect3(100, 201, 105);
        streak.m_Lower.m_vPos = tVect3(100, 199, 105);
        streak.m_nSurf = -1;
        m_Rain.m_Streaks.push_back(streak);
        m_Rain.m_fWidth = 1.0f;
        m_Rain.m_LeafStreaks.assign(m_Level.m_Leafs.size(), {});
        m_Rain.m_LeafStreaks[0] = { 0 };
        m_Rain.m_nRainShader = 1;
        m_Rain.m_nSplashShader = 2;
        m_Visible = { 0, 0 };
        m_Level.m_pLastVisLeafs = &m_Visible;
        m_Level.m_nLastVisLeafs = 1;
    }
    void TearDown() override
    {
        g_pfnDXFindShader = nullptr;
        m_Level.m_pLastVisLeafs = nullptr;
        m_Level.m_nLastVisLeafs = 0;
        cRenderDXPixels::TearDown();
    }
    // The frame of the rain seen from (100, 200, 100) along +z.
    std::vector<uint32_t> Frame()
    {
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, 0xFF000000, 0);
        cRenderCamera camera = m_pRender->GetCamera();
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPerspective(90.0f, 1.0f, 1.0f);
        camera.SetPosLookAt(tVect3(100, 200, 100), tVect3(100, 200, 110), 0.0f);
        m_pRender->SetCamera(&camera);
        ++m_Level.m_dwDrawCount;
        m_Rain.Draw();
        m_pRender->Flush();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }

    test::cFakeClockScope m_Clock;
    cBspTree m_Level;
    cBspRain m_Rain;
    tBspVisLeaf m_Visible{};
};

} // namespace

TEST_F(BspRainPixels, AStreakLightsAColumnBetweenItsEndsAndNoneBesideIt)
{
    if (!Opened())
        return;
    const std::vector<uint32_t> pixels = Frame();
    // At 5 ahead through 90 degrees, 64 pixels span 10 units: the streak's half width of
    // 0.5 is 3.2 pixels either side of the middle, its ends 6.4 pixels above and below it.
    auto lit = [&](int x, int y) { return (pixels[size_t(y * kSide + x)] & 0xFFFFFF) != 0; };
    for (int y = 28; y < 36; ++y)
        for (int x = 30; x < 34; ++x)
            EXPECT_TRUE(lit(x, y)) << x << "," << y;
    int beside = 0, beyond = 0, inside = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!lit(x, y))
                continue;
            const bool column = x >= 27 && x < 37, between = y >= 24 && y < 40;
            inside += column && between;
            beside += !column;
            beyond += column && !between;
        }
    EXPECT_GT(inside, 32);
    EXPECT_EQ(beside, 0) << "nothing lit beside the column";
    EXPECT_EQ(beyond, 0) << "nothing above or below its ends";
}
