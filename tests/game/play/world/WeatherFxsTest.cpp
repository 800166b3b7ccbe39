// The effects that follow the camera: the camera effect's input and angles, the
// rain's intensity ramps and its sound following the camera through the surface,
// and the light rays' brightness, drawing and projection period.

#include "game/play/world/WeatherFxs.h"

#include <gtest/gtest.h>

#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/core/Orientation.h"
#include "game/base/data/GameSettings.h"
#include "game/module/GameConsole.h"
#include "game/play/world/RainFxs.h"
#include "support/FxSounds.h"
#include "support/RainRender.h"
#include "support/RecordingFX.h"
#include "support/VectorExpect.h"

namespace {

// Stands in for the rays' model: it keeps the position cModel gives it but counts draws instead of
// rendering, so a case can tell a model that was moved from one that was also drawn.
class cCountingModel : public cModel
{
public:
    void Draw() override { ++m_nDraws; }
    int m_nDraws = 0;
};

} // namespace

TEST(CameraRainFx, TheInputIsTheCamerasSpeedAndZeroForAZeroFrame)
{
    test::cRainRender render;
    const uint8_t dirt = g_GameSettings.m_byDirt;
    g_GameSettings.m_byDirt = 1;  // whatever an earlier case left
    cCameraRainFx fx;
    EXPECT_EQ(fx.m_bPaused, 1) << "made paused";
    render.Place(tVect3(3.0f, 2.0f, 0.0f), tVect3());
    // The last position is planted two units short of the camera on x, so the half-second update
    // below must read 2 / 0.5 = 4 units a second.
    fx.m_vLastCameraPos = tVect3(1.0f, 2.0f, 0.0f);
    EXPECT_EQ(fx.GetInput(), 0.0f) << "no frame time yet";
    fx.Update(0.5f);
    EXPECT_FLOAT_EQ(fx.GetInput(), 4.0f);
    fx.Draw();
    EXPECT_EQ(fx.m_bDrawn, 0) << "with mod_dirt on the draw runs the update, which clears the mark";
    EXPECT_EQ(fx.GetInput(), 0.0f) << "a camera that does not move";
    tVect3 pos;
    fx.GetPos(&pos);
    test::ExpectNear(pos, tVect3(3.0f, 2.0f, 1.0f), "a unit in front of the camera", 1e-5f);
    g_GameSettings.m_byDirt = dirt;
}

TEST(CameraRainFx, ItAdvancesOncePerDrawnFrameAndOnlyWithTheOptionWhileResumedAndRunning)
{
    test::cRainRender render;
    const tEngineExports engine = g_EngineTable;
    const uint8_t dirt = g_GameSettings.m_byDirt;
    std::vector<std::string> calls;
    auto* effect = new test::cRecordingFX(&calls);
    cCameraRainFx fx;
    fx.m_pEffect = effect;
    fx.Start();
    fx.Resume();
    g_GameSettings.m_byDirt = 1;
    fx.Update(0.02f);
    EXPECT_TRUE(effect->m_Updates.empty()) << "not drawn yet";
    fx.Draw();
    EXPECT_EQ(effect->m_Updates.size(), 1u) << "the draw advances it";
    EXPECT_EQ(effect->m_nDraws, 1);
    fx.Update(0.02f);
    EXPECT_EQ(effect->m_Updates.size(), 1u) << "once per drawn frame";

    g_GameSettings.m_byDirt = 0;
    fx.Draw();
    EXPECT_EQ(effect->m_nDraws, 1) << "mod_dirt off: never drawn";
    EXPECT_EQ(effect->m_Updates.size(), 1u) << "nor advanced by the draw";
    // The draw with the option off showed nothing, yet it still marked a drawn frame, so this
    // update has one to answer and advances the effect once.
    fx.Update(0.02f);
    EXPECT_EQ(effect->m_Updates.size(), 2u) << "the update after a drawn frame still advances it";

    g_GameSettings.m_byDirt = 1;
    // The array is static so that the lambda can name it without a capture; a capturing lambda
    // would not convert to the table's plain function pointer. The 1 in its first element is what
    // reads as a paused game here.
    static int32_t s_aGameData[9] = { 1 };
    g_EngineTable.EngSvGetGameData = [] { return s_aGameData; };
    fx.Draw();
    EXPECT_EQ(effect->m_Updates.size(), 2u) << "a paused game holds it";
    g_EngineTable = engine;

    fx.Update(0.02f);
    EXPECT_EQ(effect->m_Updates.size(), 3u) << "the game's own tick after that frame advances it";
    fx.Pause();
    fx.Draw();
    fx.Update(0.02f);
    EXPECT_EQ(effect->m_Updates.size(), 3u) << "paused: it does not advance";
    // The two are the draw with the option on and the one under the paused game: a paused game
    // stops the advance but not the drawing, while fx.Pause() stops both.
    EXPECT_EQ(effect->m_nDraws, 2);
    g_GameSettings.m_byDirt = dirt;
}

TEST(CameraRainFx, TheAnglesAreThoseOfTheCamerasView)
{
    test::cRainRender render;
    cCameraRainFx fx;
    for (const tVect3 angles : { tVect3(20.0f, 30.0f, 0.0f), tVect3(-40.0f, -120.0f, 0.0f), tVect3(0.0f, 0.0f, 0.0f) }) {
        render.Place(tVect3(), angles);
        tVect3 got;
        fx.GetAngle(&got);
        const tVect3 look = render.GetCamera().GetForward();
        float want[3];
        GetOrientationAngle(&look, want);
        test::ExpectNear(got, tVect3(want[0], want[1], want[2]), "as the view's direction gives", 1e-3f);
    }
}

TEST(RainFx, TheIntensityRampsUpAndDownAndBurstsReturnToSteady)
{
    cRainFx rain;
    rain.Start();
    rain.Update(2.0f);
    EXPECT_FLOAT_EQ(rain.GetInput(), 2.0f) << "starting: the time since the start";
    // GetInput() is not a plain read: the call above finds the start ramp over and moves the state
    // on, so a second call with no Update between them gives a different value.
    EXPECT_FLOAT_EQ(rain.GetInput(), cRainFx::STEADY_INPUT) << "then steady";
    rain.Stop();
    EXPECT_EQ(rain.m_bStarted, 0);
    // Stop() has already cleared the flag; setting it again by hand shows that the 0 expected
    // below comes from the end of the ramp. The ramp falls by one a second from 5: 5 - 1 = 4 after
    // one second, and nothing is left after five.
    rain.m_bStarted = 1;
    rain.Update(1.0f);
    EXPECT_FLOAT_EQ(rain.GetInput(), 4.0f);
    rain.Update(4.0f);
    EXPECT_EQ(rain.GetInput(), 0.0f);
    EXPECT_EQ(rain.m_bStarted, 0) << "the stop ramp has ended";
    rain.Burst(1.0f, 0.5f);
    // A burst speed of zero holds the oscillation at phase 0, which makes the value exact: 5 * (1
    // + 0.5 / 2) = 6.25. The two-second update then outlasts the one-second burst.
    rain.m_fBurstSpeed = 0.0f;
    EXPECT_FLOAT_EQ(rain.GetInput(), 5.0f * 1.25f) << "phase 0: half the amplitude";
    rain.Update(2.0f);
    EXPECT_FLOAT_EQ(rain.GetInput(), cRainFx::STEADY_INPUT);
    EXPECT_EQ(rain.m_nState, cRainFx::STATE_STEADY);
}

TEST(RainFx, TheRainSoundStopsUnderWaterAndPlaysAgainOnSurfacingWhileItRains)
{
    test::cRainRender render;
    test::cFxSoundsScope scope;
    test::cFxSounds& sounds = scope.Sounds();
    {
        cRainFx rain;
        rain.Init("fx_rain_weather");
        ASSERT_NE(rain.m_pRain, nullptr);
        EXPECT_EQ(sounds.Sources("rain"), 1);
        // Playing needs both conditions, rain started and the effect resumed: Resume() alone is
        // silent here, and Start() then plays.
        rain.Resume();
        EXPECT_EQ(sounds.Plays("rain"), 0) << "not raining";
        rain.Start();
        EXPECT_EQ(sounds.Plays("rain"), 1);
        EXPECT_EQ(rain.m_pRain->m_bRaining, 1);
        rain.Pause();
        EXPECT_EQ(sounds.Stops("rain"), 1) << "under water";
        rain.Resume();
        EXPECT_EQ(sounds.Plays("rain"), 2) << "surfacing while raining";
        rain.Resume();
        EXPECT_EQ(sounds.Plays("rain"), 2) << "already playing";
        rain.Stop();
        EXPECT_EQ(rain.m_pRain->m_bRaining, 0);
        rain.Pause();
        rain.Resume();
        EXPECT_EQ(sounds.Plays("rain"), 2) << "it stopped raining";
        rain.Thunder();
        EXPECT_EQ(sounds.Plays("thunder"), 1);

        // A yaw of 90 degrees looks along +x, so the centre lies five units ahead of x = 10, and
        // its height is the water's 0, not the camera's 3.
        render.Place(tVect3(10.0f, 3.0f, 0.0f), tVect3(0.0f, 90.0f, 0.0f));
        rain.Draw();
        test::ExpectNear(rain.m_pRain->m_vCenter, tVect3(15.0f, 0.0f, 0.0f), "ahead on the water", 1e-4f);
    }
}

class CameraRays : public ::testing::Test
{
protected:
    CameraRays() : m_byRays(g_GameSettings.m_byRays)
    {
        m_Rays.m_pModel = &m_Model;
        m_Rays.m_bVisible = 1;
        g_fCamModelDist = 0.0f;
        g_fCamModelMaxAlpha = 0.15f;
        g_fCamModelMinAlpha = 0.05f;
        g_fCamModelDeepFactor = 0.7f;
        g_GameSettings.m_byRays = 1;
        // The counter is static and outlives a case; starting it at the period makes the first
        // draw of a case update the projection whatever ran before.
        cCameraRaysFx::s_nProjCounter = cCameraRaysFx::PROJECTION_PERIOD;
    }
    ~CameraRays() override
    {
        // The model is a member of this fixture, so the pointer is withdrawn before m_Rays is
        // destroyed.
        m_Rays.m_pModel = nullptr;
        g_GameSettings.m_byRays = m_byRays;
    }
    // The brightness drawn with the camera at that height looking by those angles.
    float Drawn(float y, const tVect3& angles)
    {
        m_Render.Place(tVect3(0.0f, y, 0.0f), angles);
        m_Rays.Draw();
        return m_Rays.m_fLastAlpha;
    }

    test::cRainRender m_Render;
    cCountingModel m_Model;
    cCameraRaysFx m_Rays;
    uint8_t m_byRays;
};

TEST_F(CameraRays, BrightestAgainstTheLightNearTheSurfaceLeastDeepOrAlongTheRays)
{
    const tVect3 up(-90.0f, 0.0f, 0.0f);     // against rays falling down
    const tVect3 down(90.0f, 0.0f, 0.0f);    // along them
    const tVect3 level(0.0f, 0.0f, 0.0f);
    // Brightness runs from 0.05 to 0.15. Depth takes its share as 0.7 * depth / 10: at 5 / 0.7
    // units half the range is left, 0.05 + 0.10 / 2 = 0.10, and from 10 / 0.7 units down the
    // least. A level view costs half the range in the same way.
    EXPECT_NEAR(Drawn(0.0f, up), 0.15f, 1e-5f) << "at the water level k = 1";
    EXPECT_NEAR(Drawn(2.0f, up), 0.15f, 1e-5f) << "above it too";
    EXPECT_NEAR(Drawn(-10.0f / 0.7f, up), 0.05f, 1e-5f) << "deep enough: the least";
    EXPECT_NEAR(Drawn(-30.0f, up), 0.05f, 1e-5f);
    EXPECT_NEAR(Drawn(0.0f, down), 0.05f, 1e-5f) << "looking along the rays";
    EXPECT_NEAR(Drawn(0.0f, level), 0.10f, 1e-5f);
    EXPECT_NEAR(Drawn(-5.0f / 0.7f, up), 0.10f, 1e-5f) << "half way down, half the range";
    m_Rays.m_fBrightnessScale = 0.5f;
    EXPECT_NEAR(Drawn(0.0f, up), 0.075f, 1e-5f);
}

TEST_F(CameraRays, TheModelFacesTheCameraAndIsDrawnOnlyWithTheOptionAndWhileVisible)
{
    g_fCamModelDist = 2.0f;
    Drawn(-3.0f, tVect3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(m_Model.m_nDraws, 1);
    tVect3 pos;
    m_Model.GetPos(&pos);
    test::ExpectNear(pos, tVect3(2.0f, -3.0f, 0.0f), "in front of the camera", 1e-4f);

    g_GameSettings.m_byRays = 0;
    Drawn(-3.0f, tVect3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Model.m_nDraws, 1) << "mod_rays 0: not drawn";
    m_Model.GetPos(&pos);
    test::ExpectNear(pos, tVect3(0.0f, -3.0f, 2.0f), "but moved", 1e-4f);

    g_GameSettings.m_byRays = 1;
    m_Rays.m_bVisible = 0;
    // The view turns back to +x, where a moved model would stand at (2, -3, 0); staying at the
    // last place shows that a hidden effect skips the move as well as the draw.
    Drawn(-3.0f, tVect3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(m_Model.m_nDraws, 1);
    m_Model.GetPos(&pos);
    test::ExpectNear(pos, tVect3(0.0f, -3.0f, 2.0f), "not visible: left where it was", 1e-4f);
}

TEST_F(CameraRays, TheProjectionUpdatesOnTheFirstDrawAndThenEverySixtyFirst)
{
    Drawn(-1.0f, tVect3());
    EXPECT_EQ(cCameraRaysFx::s_nProjCounter, 0) << "the first draw updates";
    // Sixty draws take the counter from 0 to 60 without a reset; the next one resets it instead of
    // reaching 61.
    for (int i = 0; i < 60; ++i)
        Drawn(-1.0f, tVect3());
    EXPECT_EQ(cCameraRaysFx::s_nProjCounter, 60);
    Drawn(-1.0f, tVect3());
    EXPECT_EQ(cCameraRaysFx::s_nProjCounter, 0) << "the 61st after it";
}

TEST(CameraRaysOrientation, RowsFollowTheDirectionAndAVerticalOneLeavesThemZero)
{
    float m[16];
    const tVect3 x(2.0f, 0.0f, 0.0f);
    // The length of 2 shows that the direction is normalised: it comes back as (1, 0, 0) in the
    // third row.
    cCameraRaysFx::GetOrientationMat(&x, m);
    const float want[16] = { 0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1 };
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], want[i], 1e-6f) << i;
    const tVect3 up(0.0f, 1.0f, 0.0f);
    cCameraRaysFx::GetOrientationMat(&up, m);
    // A vertical direction gives no horizontal side vector to build from, so the first two rows
    // stay zero, while the third still carries the direction, whose y is m[9].
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m[i], 0.0f) << i;
    EXPECT_EQ(m[9], 1.0f);
}
