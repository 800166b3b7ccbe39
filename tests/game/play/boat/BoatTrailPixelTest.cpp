// The boat's wake strips drawn with the sample "BoatTrailSides" and "BoatTrailCenter"
// shaders through the device back end on the headless GL device: the water behind
// a boat that has travelled shows the strips in the trail texture's colour. The
// sample boat's wake models load from the generated tree and fade by their alpha.

#include "game/play/boat/BoatFxs.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/Model.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/shader/ShaderManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "support/SampleShaderPixels.h"
#include "support/WaterLevel.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF000000;

class BoatTrailPixels : public test::cSampleShaderPixels
{
protected:
    BoatTrailPixels() : cSampleShaderPixels(kSide, kSide) {}
    test::cWaterLevelScope m_Water{ 0.0f };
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

    BeginLookingAt(tVect3(0, 14, -6), tVect3(0, 0, 10), kClear);
    fxs.DrawBoatTrail();
    const std::vector<uint32_t> pixels = EndWithPixels();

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

namespace {

// The sample boat's wake models through a model manager of the generated tree, seen
// from straight above.
class BoatWakePixels : public BoatTrailPixels
{
protected:
    void SetUp() override
    {
        BoatTrailPixels::SetUp();
        if (!Opened() || !m_pManagers)
            return;
        m_pModels0 = g_pModelManager;
        g_pModelManager = &m_Models;
        m_bSwapped = true;
    }
    void TearDown() override
    {
        m_Fxs.Release();
        if (m_bSwapped)
            g_pModelManager = m_pModels0;
        BoatTrailPixels::TearDown();
    }
    // The light the wake models add over the black water, summed over the frame.
    long Frame()
    {
        BeginLookingDown(tVect3(0.0f, 8.0f, -1.5f));
        m_Fxs.DrawTrail();
        m_pRender->Flush();
        const std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        long light = 0;
        for (uint32_t p : pixels)
            light += long(p >> 16 & 0xFF) + long(p >> 8 & 0xFF) + long(p & 0xFF);
        return light;
    }

    cModelManager m_Models;
    cModelManager* m_pModels0 = nullptr;
    bool m_bSwapped = false;
    cObjBaseBoat m_Boat;
    cBoatFxs m_Fxs;
};

} // namespace

TEST_F(BoatWakePixels, TheSampleBoatsWakeModelsLoadWithTheirOwnShadersAndFadeByTheirAlpha)
{
    if (!Opened())
        return;
    m_Fxs.Init(&m_Boat, "boat");
    EXPECT_FALSE(m_Log.Has("not found")) << m_Log.Get();
    EXPECT_FALSE(m_Log.Has("Could not load shader")) << m_Log.Get();
    ASSERT_NE(m_Fxs.m_pFrontModel, nullptr);
    ASSERT_NE(m_Fxs.m_pBackModel, nullptr);
    ASSERT_NE(m_Fxs.m_pRingModel, nullptr);
    ASSERT_NE(m_Fxs.m_nWaveShader, -1);
    ASSERT_NE(m_Fxs.m_nRingShader, -1);
    EXPECT_NE(m_Fxs.m_nWaveShader, m_Fxs.m_nRingShader) << "the ring fades apart from the waves";
    ASSERT_NE(m_Fxs.m_pBackModel->m_pMakeup, nullptr);
    EXPECT_EQ(m_Fxs.m_pBackModel->m_pMakeup->GetShader(0), m_Fxs.m_nWaveShader) << "the back wave takes the front's settings";

    // Full speed ahead: the bow wave at its full alpha, the ring faded out.
    m_Boat.m_vVelocity = tVect3(0.0f, 0.0f, 15.8f);
    m_Fxs.m_fFrameTime = 1.0f;
    m_Fxs.UpdateTrail2();
    ASSERT_EQ(m_Fxs.m_nWaveState, 1);
    ASSERT_FLOAT_EQ(m_Fxs.m_fWaveAlpha, 1.0f);
    m_Fxs.m_fFrameTime = 0.0f; // no scroll between the frames compared
    const long full = Frame();
    // Broken foam and faint ripples, not a white sheet: some ten white pixels' light.
    EXPECT_GT(full, 255L * 3 * 10) << "the bow wave lights the water as ten white pixels would";
    m_Fxs.m_fWaveAlpha = 0.25f;
    const long faded = Frame();
    EXPECT_GT(faded, 0L);
    EXPECT_LT(faded, full / 2) << "a quarter of the alpha lets the water through";

    // Still: the wave fades away and the ring fades in around the boat.
    m_Boat.m_vVelocity = g_vZero;
    m_Fxs.m_fFrameTime = 1.0f;
    for (int i = 0; i < 3; ++i)
        m_Fxs.UpdateTrail2();
    ASSERT_EQ(m_Fxs.m_nWaveState, 0);
    ASSERT_EQ(m_Fxs.m_bRingShown, 1);
    ASSERT_GT(m_Fxs.m_fRingAlpha, 0.9f);
    m_Fxs.m_fFrameTime = 0.0f;
    const long ring = Frame();
    EXPECT_GT(ring, 255L * 3 * 5) << "the ring round the still boat";
    m_Fxs.m_fRingAlpha = 0.25f;
    EXPECT_LT(Frame(), ring / 2);
}
