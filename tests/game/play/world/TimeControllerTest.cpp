// The time controller: time keys and the sun, the time-of-day and visibility keys,
// the rain ramps, the fog handed to the console and the late-draw list; and the
// script class that feeds it.
#include "game/play/world/ObjTimeController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleVar.h"
#include "engine/render/null/RenderNULL.h"
#include "game/base/data/GameSettings.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/script/ScrTimeController.h"
#include "game/play/world/LensFlare.h"
#include "support/LogCapture.h"

namespace {

// Runs one controller with a clock set by hand and no game loop. The controller reads several
// globals, so SetUp gives them known values and TearDown puts them back or clears them for the
// next test.
class TimeController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PrevAi = g_pAiManager;
        g_pAiManager = &m_Ai;
        m_fPrevMulti = timeMulti;
        timeMulti = 5.0f;
        g_bCameraInWater = 0;
        g_GameSettings.m_byWeather = MAP_WEATHER_CLEAR;
    }
    void TearDown() override
    {
        g_pAiManager = m_PrevAi;
        timeMulti = m_fPrevMulti;
        g_bCameraInWater = 0;
        g_GameSettings.m_byWeather = MAP_WEATHER_CLEAR;
    }
    // The first value is the time of day in game seconds. The step is what the controller's key
    // timer adds up, so with a step of 0 the timer stands still.
    void SetClock(float seconds, float step = 0.0f)
    {
        m_Ai.m_fGameTime = seconds;
        m_Ai.m_fGameTimeStep = step;
    }
    // A new time-key choice at the present clock, then the sun.
    void Choose()
    {
        // A full timer makes UpdateKey choose at once. UpdateSun has to come second, since it
        // works with the interval that was chosen.
        m_Ctrl.m_fKeyTimer = cObjTimeController::KEY_PERIOD;
        m_Ctrl.UpdateKey();
        m_Ctrl.UpdateSun();
    }

    cAiManager m_Ai;
    cAiManager* m_PrevAi = nullptr;
    float m_fPrevMulti = 5.0f;
    cObjTimeController m_Ctrl;
};

TEST_F(TimeController, ScriptTimeKeysAreMinutesAndThousandthsAndActOnTheOneController)
{
    cScrTimeController script;
    // 1080 minutes are 64800 s, 500 and 250 thousandths are 0.5 and 0.25, and the angle stays in
    // degrees. The later key at 360 minutes lands at index 1: keys keep the order in which they
    // were added and are not sorted.
    script.AddTimeKey(1080, 500, 180, 250);
    script.AddTimeKey(360, 1000, 0, 0);
    ASSERT_EQ(m_Ctrl.m_TimeKeys.GetCount(), 2);
    const tTimeKey& k = *m_Ctrl.m_TimeKeys.GetAt(0);
    EXPECT_FLOAT_EQ(k.m_fTime, 64800.0f);
    EXPECT_FLOAT_EQ(k.m_fPower, 0.5f);
    EXPECT_FLOAT_EQ(k.m_fAngle, 180.0f);
    EXPECT_FLOAT_EQ(k.m_fFourth, 0.25f);
    EXPECT_FLOAT_EQ(m_Ctrl.m_TimeKeys.GetAt(1)->m_fTime, 21600.0f);

    // The amplitude is given in percent, so 50 arrives as 0.5, while the time passes unchanged.
    script.MakeRainBurst(10.0f, 50.0f);
    EXPECT_FLOAT_EQ(m_Ctrl.m_RainFx.m_fBurstTime, 10.0f);
    EXPECT_FLOAT_EQ(m_Ctrl.m_RainFx.m_fBurstAmplitude, 0.5f);
    script.SetRefAngles(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(m_Ctrl.m_afRefAngles[2], 3.0f);
    script.StopRain();
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_GATHERING) << "StopRain on a dry sky gathers";
}

TEST_F(TimeController, ScriptWithoutAControllerDoesNothingButTheFlareChoice)
{
    cScrTimeController script;
    // Without the global controller the calls return without effect, although m_Ctrl still exists.
    // That is how the test can check that nothing reached it.
    g_pTimeController = nullptr;
    script.AddTimeKey(60, 1000, 90, 0);
    script.StartRain();
    script.MakeThunder();
    EXPECT_EQ(m_Ctrl.m_TimeKeys.GetCount(), 0);
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_DRY);
    EXPECT_EQ(m_Ctrl.m_RainFx.m_bStarted, 0);

    // An overcast sky overrides the name asked for and selects the null flare; the flare choice is
    // static and needs no controller.
    g_GameSettings.m_byWeather = MAP_WEATHER_OVERCAST;
    cScrTimeController::SetLensFlare("x");
    EXPECT_STREQ(cLensFlare::GetLensFlareClass(), "cLensFlareNULL");
    g_GameSettings.m_byWeather = MAP_WEATHER_CLEAR;
    cScrTimeController::SetLensFlare("x");
    EXPECT_STREQ(cLensFlare::GetLensFlareClass(), "x");
    cScrTimeController::SetLensFlare("");
    EXPECT_STREQ(cLensFlare::GetLensFlareClass(), "x") << "an empty name changes nothing";
    cLensFlare::SetLensFlareClass(nullptr);
    // Put back, together with the static flare class above, so the following teardown and tests
    // start from the usual state.
    g_pTimeController = &m_Ctrl;
}

TEST_F(TimeController, TheSunMovesForwardThroughZeroAndIsExtrapolatedOutsideItsInterval)
{
    // The angle from 350 to 10 is taken as 20 degrees forward. Half an hour is t = 0.5, so the sun
    // is at 360, which is brought back to 0. Power and the fourth value are blended plainly
    // between the two keys.
    m_Ctrl.AddTimeKey(0.0f, 1.0f, 350.0f, 0.0f);
    m_Ctrl.AddTimeKey(3600.0f, 0.0f, 10.0f, 1.0f);
    SetClock(1800.0f);
    Choose();
    EXPECT_EQ(m_Ctrl.m_nCurrentKey, 0);
    EXPECT_NEAR(m_Ctrl.m_fSunAngle, 0.0f, 1e-3f) << "350 to 10 passes through 0, never 180";
    EXPECT_FLOAT_EQ(m_Ctrl.m_fSunPower, 0.5f);
    EXPECT_FLOAT_EQ(m_Ctrl.m_fSunFourth, 0.5f);

    // 5400 s is t = 1.5 of the first interval: 350 + 30 = 380, thus 20. t is not held at 1, and no
    // wrapping interval from the last key to the first is made.
    SetClock(5400.0f);
    Choose();
    EXPECT_NEAR(m_Ctrl.m_fSunAngle, 20.0f, 1e-3f) << "past the last key the first interval extrapolates";
}

TEST_F(TimeController, KeysAreChosenOnceAMinuteAndASingleKeyIsDoubled)
{
    EXPECT_EQ(m_Ctrl.m_nCurrentKey, -1);
    m_Ctrl.AddTimeKey(600.0f, 0.25f, 45.0f, 0.0f);
    // The first choice does not wait for the timer, since no key is current yet. The lone key is
    // doubled so that there is an interval to work with, and both ends are equal.
    SetClock(30000.0f, 10.0f);
    m_Ctrl.UpdateKey();
    ASSERT_EQ(m_Ctrl.m_TimeKeys.GetCount(), 2);
    m_Ctrl.UpdateSun();
    EXPECT_FLOAT_EQ(m_Ctrl.m_fSunAngle, 45.0f) << "two equal keys: t is 0, no division by zero";
    EXPECT_FLOAT_EQ(m_Ctrl.m_fSunPower, 0.25f);

    m_Ctrl.ClearTimeKeys();
    m_Ctrl.AddTimeKey(0.0f, 1, 0, 0);
    m_Ctrl.AddTimeKey(1000.0f, 1, 0, 0);
    m_Ctrl.AddTimeKey(2000.0f, 1, 0, 0);
    SetClock(1500.0f, 10.0f);
    // The clock already lies in the second interval, but five steps of 10 s make 50 s. Two more
    // bring the timer to 70 s, past the minute, and the key moves on.
    for (int i = 0; i < 5; ++i)
        m_Ctrl.UpdateKey();
    EXPECT_EQ(m_Ctrl.m_nCurrentKey, 0) << "the timer has not reached a minute";
    for (int i = 0; i < 2; ++i)
        m_Ctrl.UpdateKey();
    EXPECT_EQ(m_Ctrl.m_nCurrentKey, 1);
}

TEST_F(TimeController, AGameHourAtSixHundredTimesMovesTheCurrentKeyOnByOne)
{
    timeMulti = 600.0f;
    // Keys at 6, 7, 8 and 9 hours with angles of 0, 15, 30 and 45 degrees.
    for (int hour = 6; hour <= 9; ++hour)
        m_Ctrl.AddTimeKey(float(hour) * 3600.0f, 1.0f, float(hour - 6) * 15.0f, 0.0f);
    const float dt = 0.1f;
    SetClock(6.5f * 3600.0f, 0.0f);
    m_Ctrl.Update(dt);
    EXPECT_EQ(m_Ctrl.m_nCurrentKey, 0);
    // One real second is ten game minutes: six real seconds make the hour.
    for (int tick = 0; tick < 60; ++tick) {
        // Nothing else moves the clock here. One tick of 0.1 s at 600 times is 60 game seconds, so
        // 60 ticks make the hour. At 7.5 hours the sun is halfway between 15 and 30, at 22.5.
        SetClock(m_Ai.m_fGameTime + timeMulti * dt, timeMulti * dt);
        m_Ctrl.Update(dt);
    }
    EXPECT_NEAR(m_Ai.m_fGameTime, 7.5f * 3600.0f, 1.0f);
    EXPECT_EQ(m_Ctrl.m_nCurrentKey, 1);
    EXPECT_NEAR(m_Ctrl.m_fSunAngle, 22.5f, 0.5f);
}

TEST_F(TimeController, TimeOfDayAndVisibilityFollowTheirSegments)
{
    // A key holds the angle at which its segment begins, the value there and the value at the
    // segment's end. At 45 degrees the first segment is half done, from 0 to 1, which gives 0.5.
    m_Ctrl.AddTODKey(0.0f, 0.0f, 1.0f);
    m_Ctrl.AddTODKey(90.0f, 1.0f, 2.0f);
    m_Ctrl.AddTODKey(90.0f, 5.0f, 5.0f); // zero width
    m_Ctrl.AddTODKey(180.0f, 2.0f, 2.0f);
    m_Ctrl.m_fSunAngle = 45.0f;
    EXPECT_FLOAT_EQ(m_Ctrl.UpdateTOD(), 0.5f);
    EXPECT_EQ(m_Ctrl.m_nTODCursor, 0);
    // 135 lies between 90 and 180. The segment of the third key applies, running from 5 to 5; the
    // second has no width and is passed over without a division by zero.
    m_Ctrl.m_fSunAngle = 135.0f;
    EXPECT_FLOAT_EQ(m_Ctrl.UpdateTOD(), 5.0f) << "the segment after the zero-width one";
    m_Ctrl.m_fSunAngle = 270.0f;
    EXPECT_FLOAT_EQ(m_Ctrl.UpdateTOD(), 0.0f) << "outside every segment";

    m_Ctrl.AddVisFactorKey(0.0f, 0.2f);
    m_Ctrl.AddVisFactorKey(0.0f, 0.4f);
    m_Ctrl.AddVisFactorKey(2.0f, 1.0f);
    EXPECT_FLOAT_EQ(m_Ctrl.UpdateVisFactor(0.0f), 0.2f) << "a zero-width segment takes its start";
    // Here a key holds one value and the next key supplies the end: halfway from 0.4 to 1.0 is
    // 0.7. Beyond the last key the answer is -1, which tells the caller that no key applies.
    EXPECT_FLOAT_EQ(m_Ctrl.UpdateVisFactor(1.0f), 0.7f);
    EXPECT_FLOAT_EQ(m_Ctrl.UpdateVisFactor(3.0f), -1.0f);
    g_bCameraInWater = 1;
    EXPECT_FLOAT_EQ(m_Ctrl.UpdateVisFactor(1001.0f), 0.7f) << "under water the values start at 1000";
}

TEST_F(TimeController, TheSeventeenthKeyIsRefusedWithALogLine)
{
    test::cLogCapture log;
    // Both lists are filled to the same limit, but each counts for itself. The next key is refused
    // with a 0 and a line in the log, and the counts stay at 16.
    for (int i = 0; i < cObjTimeController::MAX_KEYS; ++i) {
        EXPECT_EQ(m_Ctrl.AddTODKey(float(i), 0, 0), 1);
        EXPECT_EQ(m_Ctrl.AddVisFactorKey(float(i), 0), 1);
    }
    EXPECT_EQ(m_Ctrl.AddTODKey(99.0f, 0, 0), 0);
    EXPECT_EQ(m_Ctrl.AddVisFactorKey(99.0f, 0), 0);
    EXPECT_EQ(m_Ctrl.m_nTODKeys, 16);
    EXPECT_EQ(m_Ctrl.m_nVisKeys, 16);
    EXPECT_NE(test::cLogCapture::Text().find("time-of-day key 99 refused"), std::string::npos) << test::cLogCapture::Text();
    EXPECT_NE(test::cLogCapture::Text().find("visibility key 99 refused"), std::string::npos);
}

TEST_F(TimeController, RainGathersAcrossMidnightAndStartsWhenTheRampCompletes)
{
    // 86040 s is 23.9 hours. The ramp takes 1/6 hour, so its end at 24.0667 is stored as 0.0667
    // and lies before its start.
    SetClock(86040.0f);
    m_Ctrl.ToggleRain();
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_GATHERING);
    EXPECT_NEAR(m_Ctrl.m_fRainStart, 23.9f, 1e-4f);
    EXPECT_NEAR(m_Ctrl.m_fRainEnd, 0.0667f, 1e-4f);

    m_Ctrl.UpdateRainStatus(23.95f);
    EXPECT_NEAR(m_Ctrl.m_fRainFactor, 0.05f / (1.0f / 6.0f), 1e-3f);
    // After midnight the elapsed time has to be 0.1 + 0.05 = 0.15 hours, which is 0.9 of the ramp.
    // A plain difference of the hours would be negative.
    m_Ctrl.UpdateRainStatus(0.05f);
    EXPECT_NEAR(m_Ctrl.m_fRainFactor, 0.15f / (1.0f / 6.0f), 1e-3f);
    EXPECT_EQ(m_Ctrl.m_RainFx.m_bStarted, 0);
    // 0.07 is past the end at 0.0667. The factor is held at 1, and the rain effect starts here,
    // not when the sky begins to gather.
    m_Ctrl.UpdateRainStatus(0.07f);
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_RAINING);
    EXPECT_FLOAT_EQ(m_Ctrl.m_fRainFactor, 1.0f);
    EXPECT_EQ(m_Ctrl.m_RainFx.m_bStarted, 1);

    SetClock(3600.0f);
    m_Ctrl.ToggleRain();
    EXPECT_EQ(m_Ctrl.m_RainFx.m_bStarted, 0) << "toggled while raining, the effect stops at once";
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_CLEARING);
    // Clearing takes the same 1/6 hour from the toggle at 1:00. The drops have stopped by then,
    // and just the factor runs down to 0.
    m_Ctrl.UpdateRainStatus(1.0f + 1.0f / 6.0f);
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_DRY);
    EXPECT_FLOAT_EQ(m_Ctrl.m_fRainFactor, 0.0f);
}

TEST_F(TimeController, ToggledHalfwayTheRainFactorTurnsBackWithoutAJump)
{
    SetClock(36000.0f); // 10:00, a ramp of 1/6 hour
    m_Ctrl.ToggleRain();
    // 1/24 hour is 2.5 minutes, a quarter of the 10-minute ramp, so the factor is 0.25 when the
    // rain is toggled back.
    const float half = 10.0f + 1.0f / 24.0f;
    m_Ctrl.UpdateRainStatus(half);
    const float factor = m_Ctrl.m_fRainFactor;
    EXPECT_NEAR(factor, 0.25f, 1e-3f);
    SetClock(half * 3600.0f);
    m_Ctrl.ToggleRain();
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_CLEARING);
    m_Ctrl.UpdateRainStatus(half);
    EXPECT_NEAR(m_Ctrl.m_fRainFactor, factor, 1e-3f);
    // Clearing starts from 0.25 and not from 1, so it too needs 1/24 hour. Half of that time
    // brings it to 0.125, and a little past the whole makes the sky dry.
    m_Ctrl.UpdateRainStatus(half + 1.0f / 48.0f);
    EXPECT_NEAR(m_Ctrl.m_fRainFactor, 0.125f, 1e-3f);
    m_Ctrl.UpdateRainStatus(half + 1.0f / 24.0f + 0.001f);
    EXPECT_EQ(m_Ctrl.m_byRainState, cObjTimeController::RAIN_DRY) << "it clears in as long as it rose";
}

// The callback is a plain function with one number as argument, so it records into a static list
// that the test has to clear first.
std::vector<int32_t> s_Drawn;
void NoteDraw(intptr_t arg)
{
    s_Drawn.push_back(int32_t(arg));
}

TEST_F(TimeController, OfSeventeenLateDrawsTheFirstSixteenDrawInOrder)
{
    s_Drawn.clear();
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(m_Ctrl.AddLateDraw(&NoteDraw, i), i < 16 ? 1 : 0);
    // An entry is found by the function and its argument together, since all of them share the
    // same function. Removing number 3 frees a place, and 16 is then added at the end, so the
    // others keep their order.
    EXPECT_EQ(m_Ctrl.RemoveLateDraw(&NoteDraw, 3), 1);
    EXPECT_EQ(m_Ctrl.AddLateDraw(&NoteDraw, 16), 1);
    const uint8_t dirt = g_GameSettings.m_byDirt;
    g_GameSettings.m_byDirt = 0;  // the drawn mark is not advanced away
    m_Ctrl.DrawLast();
    g_GameSettings.m_byDirt = dirt;
    std::vector<int32_t> expected;
    for (int i = 0; i <= 16; ++i)
        if (i != 3)
            expected.push_back(i);
    EXPECT_EQ(s_Drawn, expected);
    EXPECT_EQ(m_Ctrl.m_byLateDraws, 0);
    EXPECT_EQ(m_Ctrl.m_CameraFx.m_bDrawn, 1) << "the effects drew first";
    m_Ctrl.DrawLast();
    EXPECT_EQ(s_Drawn.size(), expected.size()) << "the list is empty afterwards";
}

TEST_F(TimeController, UnderWaterTheEffectsSwap)
{
    // The state follows g_bCameraInWater at the moment of the call. Above water the rain runs
    // while the camera effect is paused and the rays are hidden; below, all three change over.
    m_Ctrl.UpdateFXState();
    EXPECT_EQ(m_Ctrl.m_CameraFx.m_bPaused, 1);
    EXPECT_EQ(m_Ctrl.m_RainFx.m_bPaused, 0);
    EXPECT_EQ(m_Ctrl.m_RaysFx.m_bVisible, 0);
    g_bCameraInWater = 1;
    m_Ctrl.UpdateFXState();
    EXPECT_EQ(m_Ctrl.m_CameraFx.m_bPaused, 0);
    EXPECT_EQ(m_Ctrl.m_RainFx.m_bPaused, 1);
    EXPECT_EQ(m_Ctrl.m_RaysFx.m_bVisible, 1);
}

std::vector<std::string> s_FogCalls;
std::string Whole(float v)
{
    // Converting a float beyond the range of int is undefined, so huge values become a word before
    // the cast.
    return v > 1e9f ? "huge" : std::to_string(int(v));
}
void FogStart(float v)
{
    s_FogCalls.push_back("start " + Whole(v));
}
void FogEnd(float v)
{
    s_FogCalls.push_back("end " + Whole(v));
}

// Adds a console and a null renderer to the controller's fixture. The recording functions stand
// under the names of the fog commands, so s_FogCalls shows what was executed and in which order.
class TimeControllerFog : public TimeController
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the extra globals are in place
        // just while its own are.
        TimeController::SetUp();
        m_PrevConsole = g_pConsole;
        g_pConsole = &m_Console;
        m_PrevRender = g_pRender;
        g_pRender = &m_Render;
        m_Console.AddStaticFunc("FogStart", &FogStart, CVAR_FLOAT);
        m_Console.AddStaticFunc("FogEnd", &FogEnd, CVAR_FLOAT);
        s_FogCalls.clear();
    }
    void TearDown() override
    {
        g_pConsole = m_PrevConsole;
        g_pRender = m_PrevRender;
        TimeController::TearDown();
    }
    cConsole m_Console;
    cRenderNULL m_Render;
    cConsole* m_PrevConsole = nullptr;
    cRender* m_PrevRender = nullptr;
};

TEST_F(TimeControllerFog, AFartherEndIsAppliedAtOnceANearerOneIsQueued)
{
    // The renderer's present fog end is what the new one is measured against: 400 is farther than
    // 300 and takes effect within the call.
    m_Render.m_fFogEnd = 300.0f;
    cObjTimeController::SetFogStartEnd(50.0f, 400.0f);
    EXPECT_EQ(s_FogCalls, (std::vector<std::string>{ "end 400", "start 50" }));
    EXPECT_FLOAT_EQ(g_fLastFogEnd, 400.0f);

    s_FogCalls.clear();
    // 100 is nearer, so the commands are queued as console text and nothing is recorded until the
    // console's next Update. The end still comes before the start.
    cObjTimeController::SetFogStartEnd(20.0f, 100.0f);
    EXPECT_TRUE(s_FogCalls.empty()) << "a nearer end waits for the console";
    m_Console.Update();
    EXPECT_EQ(s_FogCalls, (std::vector<std::string>{ "end 100", "start 20" }));

    s_FogCalls.clear();
    // Under water nothing is queued for this farther end, but the order turns round.
    g_bCameraInWater = 1;
    cObjTimeController::SetFogStartEnd(5.0f, 1e30f);
    EXPECT_EQ(s_FogCalls, (std::vector<std::string>{ "start 5", "end huge" }))
        << "in water the start comes first; a huge end still makes a line that fits";
}

TEST_F(TimeControllerFog, ABrightFogColourIsClampedPerChannel)
{
    m_Ctrl.m_bSkyValid = 1;
    g_GameSettings.m_byAdvancedSky = 1;
    m_Ctrl.m_fFogEndScale = 600.0f;
    m_Ctrl.UpdateSkyAndFogEffect();
    g_GameSettings.m_byAdvancedSky = 0;
    EXPECT_EQ(m_Ctrl.m_nUpdateCount, 1);
    // The mask leaves out the top byte. Without the clamp a channel of 2.0 would come to 510, more
    // than its 8 bits can hold, and would not read as full white.
    EXPECT_EQ(m_Render.m_dwFogColour & 0x00FFFFFFu, 0x00FFFFFFu) << "a channel of 2.0 stays 255";
    // The first two ticks update in any case. The third finds neither the sun nor the fog changed
    // and leaves the count alone.
    m_Ctrl.UpdateSkyAndFogEffect();
    EXPECT_EQ(m_Ctrl.m_nUpdateCount, 2) << "the second tick after spawning updates again";
    m_Ctrl.UpdateSkyAndFogEffect();
    EXPECT_EQ(m_Ctrl.m_nUpdateCount, 2) << "nothing moved";
}

} // namespace
