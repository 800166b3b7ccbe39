// The level ambience script class: CTB sizes, fog colour and fog sets, the screen
// tint, bush speeds and the time controller's rain constraint.
#include "game/play/script/ScrCTB.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "engine/render/null/RenderNULL.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/play/world/ObjTimeController.h"
#include "game/play/world/RainFxs.h"
#include "support/LogCapture.h"

namespace {

// Starts at a value that neither expected tint equals, so a hook that was not called cannot pass
// for one that was.
uint32_t s_ScreenColor = 0xDEADBEEF;
void NoteScreenColor(uint32_t colour)
{
    s_ScreenColor = colour;
}

class ScrCTB : public ::testing::Test
{
protected:
    // Puts the fixture's own level and renderer behind the globals and keeps the old pointers for
    // TearDown(). The level gets a single model name, "n"; the tests address it as "N", so the
    // lookup has to ignore case.
    void SetUp() override
    {
        m_PrevLevel = g_pLevel;
        g_pLevel = &m_Level;
        m_PrevRender = g_pRender;
        g_pRender = &m_Render;
        tBspModelName model{};
        snprintf(model.m_szName, sizeof model.m_szName, "%s", "n");
        m_Level.m_ModelNames.push_back(model);
        m_PrevHooks = GetInterfaceHooks();
        // The hooks are copied first and one entry replaced, so the others keep working as before.
        tInterfaceHooks hooks = m_PrevHooks;
        hooks.SetScreenColor = &NoteScreenColor;
        SetInterfaceHooks(&hooks);
    }
    // Runs before m_Level and m_Render are destroyed, so the globals do not outlive what they
    // point to. The reflect setting and the weather go back to fixed values, not to saved ones.
    void TearDown() override
    {
        g_pLevel = m_PrevLevel;
        g_pRender = m_PrevRender;
        SetInterfaceHooks(&m_PrevHooks);
        rWaterReflect = 0;
        g_GameSettings.m_byWeather = MAP_WEATHER_CLEAR;
    }
    float Size() const { return m_Level.m_ModelNames[0].m_fCTBSize; }

    cBspTree m_Level;
    cRenderNULL m_Render;
    cBspTree* m_PrevLevel = nullptr;
    cRender* m_PrevRender = nullptr;
    tInterfaceHooks m_PrevHooks{};
    cScrCTB m_Script;
};

TEST_F(ScrCTB, CTBValuesGiveSizesAndZeroClears)
{
    // With reflect off the size is 1000 / value: 500 gives 2 and 250 gives 4. With reflect on, 503
    // gives 1/3 instead of about 1.99, while 500 still gives 2. The 0 row is last, so it has the
    // 4.0 of the row before to clear.
    const struct
    {
        int reflect;
        int value;
        float size;
    } cases[] = { { 0, 500, 2.0f }, { 1, 503, 1.0f / 3.0f }, { 1, 500, 2.0f }, { 0, 250, 4.0f }, { 0, 0, 0.0f } };
    for (const auto& c : cases) {
        rWaterReflect = c.reflect;
        m_Script.SetCTB("N", c.value);
        EXPECT_FLOAT_EQ(Size(), c.size) << c.value << " reflect " << c.reflect;
    }
    EXPECT_EQ(m_Level.m_ModelNames[0].m_dwFlags & BSP_NAME_CTB, 0u) << "0 clears the entry";
    // The size is 0 at this point, so a value that was taken would show as 2.
    m_Script.SetCTB("", 500);
    EXPECT_FLOAT_EQ(Size(), 0.0f) << "an empty name changes nothing";
}

TEST_F(ScrCTB, FogSetsFollowTheWeatherAndRenewTheControllerFromSetsZeroAndOne)
{
    cObjTimeController controller;
    // The set number is cut to a whole number, 0.9 to 0, and colours are scaled by 255: 255
    // becomes 1.0 and 51 becomes 0.2.
    m_Script.InitFogSet(0.9f, 255.0f, 0.0f, 51.0f, 5.0f, 40.0f);
    EXPECT_FLOAT_EQ(controller.m_afWaterFogColor[0], 1.0f) << "0.9 defines set 0";
    EXPECT_FLOAT_EQ(controller.m_afWaterFogColor[2], 0.2f);
    EXPECT_FLOAT_EQ(controller.m_fWaterFogEnd, 40.0f);
    m_Script.InitFogSet(1.0f, 10.0f, 20.0f, 30.0f, 100.0f, 800.0f);
    EXPECT_FLOAT_EQ(controller.m_fFogStartScale, 100.0f);
    EXPECT_FLOAT_EQ(controller.m_fFogEndScale, 800.0f);
    m_Script.InitFogSet(2.0f, 1.0f, 2.0f, 3.0f, 7.0f, 70.0f);
    m_Script.InitFogSet(3.0f, 4.0f, 5.0f, 6.0f, 9.0f, 90.0f);
    EXPECT_FLOAT_EQ(controller.m_fFogEndScale, 800.0f) << "set 2 is only stored";

    {
        test::cLogCapture log;
        // 4 and -1 lie just outside the valid sets 0 to 3.
        m_Script.InitFogSet(4.0f, 1, 1, 1, 1, 1);
        m_Script.InitFogSet(-1.0f, 1, 1, 1, 1, 1);
        EXPECT_NE(test::cLogCapture::Text().find("fog set 4 ignored"), std::string::npos);
        EXPECT_NE(test::cLogCapture::Text().find("fog set -1 ignored"), std::string::npos);
    }

    // Without a valid sky the script's fog is applied directly.
    const struct
    {
        // Clear weather picks set 1, overcast set 2 and rain set 3. The colour is packed red
        // first: 10, 20, 30 becomes 0x0A141E.
        uint8_t weather;
        uint32_t colour;
        float end;
    } cases[] = { { MAP_WEATHER_CLEAR, 0x0A141E, 800.0f },
                  { MAP_WEATHER_OVERCAST, 0x010203, 70.0f },
                  { MAP_WEATHER_RAIN, 0x040506, 90.0f } };
    for (const auto& c : cases) {
        g_GameSettings.m_byWeather = c.weather;
        m_Script.SetMapFog();
        EXPECT_EQ(g_dwGameFogColour, c.colour) << int(c.weather);
        EXPECT_FLOAT_EQ(g_fLastFogEnd, c.end) << int(c.weather);
        EXPECT_FLOAT_EQ(m_Level.m_Fog.m_fEnd, c.end);
    }
    m_Script.SetFog(255, 0, 0);
    EXPECT_EQ(g_dwGameFogColour, 0xFF0000u);
    EXPECT_EQ(m_Render.m_dwFogColour & 0xFFFFFFu, 0xFF0000u);

    // The renderer still holds the red of the call before; had the green gone through, it would
    // read 0x00FF00.
    controller.m_bSkyValid = 1;
    m_Script.SetFog(0, 255, 0);
    EXPECT_EQ(m_Render.m_dwFogColour & 0xFFFFFFu, 0xFF0000u) << "a valid sky keeps the fog to itself";

    m_Script.AddRainConstraint(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(controller.m_RainFx.m_pRain, nullptr) << "no rain particles yet: nothing to shelter";
    controller.m_RainFx.Init(nullptr);
    ASSERT_NE(controller.m_RainFx.m_pRain, nullptr);
    m_Script.AddRainConstraint(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(controller.m_RainFx.m_pRain->m_bShelter, 1);
    // The radius is kept squared: 3 becomes 9.
    EXPECT_FLOAT_EQ(controller.m_RainFx.m_pRain->m_fShelterRadiusSq, 9.0f);
}

TEST_F(ScrCTB, ScreenTintAndBushSpeeds)
{
    // The first argument is the top byte, followed by red, green and blue: 0x80, 1, 2, 3 packs to
    // 0x80010203.
    m_Script.SetScreenColor(0x80, 1, 2, 3);
    EXPECT_EQ(s_ScreenColor, 0x80010203u);
    m_Script.SetScreenColor(0, 0, 0, 0);
    EXPECT_EQ(s_ScreenColor, 0u);
    // Speeds are stored as reciprocals, 4 as 0.25, and 0 stays 0 instead of being divided by.
    m_Script.SetBushSpdMul(0.0f, 4.0f);
    EXPECT_FLOAT_EQ(m_Level.m_fBushSpd1, 0.0f);
    EXPECT_FLOAT_EQ(m_Level.m_fBushSpd2, 0.25f);
}

} // namespace
