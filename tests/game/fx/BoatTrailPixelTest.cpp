// The boat's wake strips drawn with the sample "BoatTrailSides" and "BoatTrailCenter"
// shaders through the device back end on the headless GL device: the water behind
// a boat that has travelled shows the strips in the trail texture's colour.

#include "game/fx/BoatFxs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/front/RenderCamera.h"
#include "engine/shader/ShaderManager.h"
#include "game/boat/ObjBaseBoat.h"
#include "game/server/GameServer.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF000000;

class BoatTrailPixels : public test::cRenderDXPixels
{
protected:
    BoatTrailPixels() : cRenderDXPixels(kSide, kSide), m_fWater(g_fWaterLevel) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        std::string game;
        m_pManagers = test::SampleShaders(game);
        ASSERT_TRUE(m_pManagers);
        g_fWaterLevel = 0.0f;
    }
    void TearDown() override
    {
        g_fWaterLevel = m_fWater;
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }

    test::cLogCapture m_Log;
    std::unique_ptr<test::cShaderManagers> m_pManagers;
    float m_fWater;
};

} // namespace

TEST_F(BoatTrailPixels, TheWaterBehindATravelledBoatShowsItsWakeInTheTrailColour)
{
    if (!Opened())
        return;
    cObjBaseBoat boat;
    boat.m_fSpeed = 15.0f; // full speed: the strips fade in fully and spread fast
    cBoatFxs fxs;
    fxs.Init(&boat, "boat");
    ASSERT_NE(fxs.m_nSideShader, -1) << "the sample content has the wake's shaders";
    ASSERT_NE(fxs.m_nWakeShader, -1);
    fxs.m_bTrailEnabled = 1; // no model: every cross-section point is the boat's position
    for (int i = 0; i < 20; ++i) {
        boat.m_vPos.z = float(i);
        fxs.Update(0.1f);
    }
    ASSERT_GE(fxs.m_nSegments, 8);

    cRenderCamera camera;
    camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
    camera.SetPosLookAt(tVect3(0, 14, -6), tVect3(0, 0, 10), 0.0f);
    camera.SetFov(90.0f);
    m_pRender->SetCameraAndRestoreTarget(&camera, 0);
    ASSERT_EQ(m_pRender->BeginFrame(), 1);
    m_pRender->Clear(3, 1.0f, kClear, 0);
    m_pRender->SetView(camera.m_mView);
    m_pRender->SetProj(camera.m_mProj);
    fxs.DrawBoatTrail();
    m_pRender->Flush();
    const std::vector<uint32_t> pixels = Back();
    m_pRender->EndFrame();

    int lit = 0, grey = 0;
    for (uint32_t p : pixels) {
        if ((p & 0xFFFFFF) == (kClear & 0xFFFFFF))
            continue;
        ++lit;
        const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        if (std::abs(r - g) <= 2 && std::abs(g - b) <= 2)
            ++grey;
    }
    EXPECT_GT(lit, 40) << "the strips cover the water behind the boat";
    EXPECT_EQ(grey, lit) << "white texture and vertices, faded over black";
}
