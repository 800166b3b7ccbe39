/*
 * Feeds Lua scripts to cLightAppearance and checks the styles they leave: names, kinds, colours
 * and on/off patterns. One group of tests shares a fixture that loads the built-in script, looks
 * styles up by name and asks for their state at a chosen time. The others write small scripts of
 * their own to reach refused arguments, the style limit and script errors.
 */
#include "engine/terrain/lights/LightAppearance.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/lua/LuaApi.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

struct cBuiltin : ::testing::Test
{
    cBuiltin() { appearance.LoadBuffer(cLightAppearance::BuiltinScript()); }
    // Searches by name and gives -1 if there is no such style. The result goes straight on to
    // Style, GetStyle and UpdateParams, so the names used in the tests must exist.
    int Index(const char* name) const
    {
        for (int i = 0; i < appearance.GetCount(); ++i)
            if (appearance.Style(i).m_Name == name)
                return i;
        return -1;
    }
    // The start is fixed at 100, so a negative elapsed time means a moment before the start.
    // UpdateParams changes the local copy of before, which is then returned; colour is scratch
    // space.
    int OnAt(const char* name, float elapsed, int32_t before) const
    {
        float start = 100.0f;
        float colour[4] = {};
        appearance.UpdateParams(Index(name), 100.0f + elapsed, &start, colour, &before);
        return before;
    }
    cLightAppearance appearance;
};

TEST_F(cBuiltin, DefinesSixteenStylesInOrder)
{
    ASSERT_EQ(appearance.GetCount(), 16);
    EXPECT_EQ(Index("normal"), 0);
    EXPECT_EQ(Index("fire_throb03"), 15);
    EXPECT_EQ(appearance.Style(Index("throb02")).m_nType, APPEARANCE_REPEAT);
    EXPECT_EQ(appearance.Style(Index("throb_on01")).m_nType, APPEARANCE_NORMAL);
}

TEST_F(cBuiltin, KindsAndCombinedKinds)
{
    EXPECT_EQ(appearance.GetStyle(Index("fire_throb01")), 1);
    EXPECT_EQ(appearance.GetStyle(Index("on")), 0);
    EXPECT_EQ(appearance.GetStyle(Index("off")), 0);
    EXPECT_EQ(appearance.GetStyle(Index("normal")), 0);
    EXPECT_EQ(appearance.GetStyle(Index("on"), Index("off")), 1);
    EXPECT_EQ(appearance.GetStyle(Index("on"), Index("on")), 0);
    EXPECT_EQ(appearance.GetStyle(Index("normal"), Index("throb01")), 1);
}

TEST_F(cBuiltin, PatternsOverTime)
{
    // Except for "normal", before is the opposite of the expected result, so a call that left the
    // flag alone would fail. With "10" at 7 characters a unit, 1.5 / 7 falls on character 1, '0',
    // and 2.5 / 7 on character 2, which wraps to 0, '1'. Halves keep clear of rounding at the
    // character edges.
    const struct { const char* style; float elapsed; int32_t before; int32_t on; } cases[] = {
        { "normal", 5.0f, 0, 0 },             // no pattern: unchanged
        { "normal", 5.0f, 1, 1 },
        { "on", 3.0f, 0, 1 },
        { "off", 3.0f, 1, 0 },
        { "throb_on01", 18000.0f, 0, 1 },     // plays once, holds its last character
        { "throb_off01", 18000.0f, 1, 0 },
        { "throb_off02", 18000.0f, 1, 0 },
        { "throb01", 0.0f, 0, 1 },            // "10" at 7 a unit, repeating every 2/7
        { "throb01", 1.5f / 7.0f, 1, 0 },
        { "throb01", 2.5f / 7.0f, 0, 1 },
        { "throb01", 3.5f / 7.0f, 1, 0 },
        { "throb_on01", -5.0f, 0, 1 },        // before its start: the first character
        { "throb01", -1.5f / 7.0f, 0, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnAt(c.style, c.elapsed, c.before), c.on) << c.style << " at " << c.elapsed;
}

TEST(LightAppearance, SettersCheckTheirArguments)
{
    cLightAppearance appearance;
    // Two colours need six numbers: 'a' gives three and gets no colours, 'b' gives all six. The
    // short AppearanceSwitch and AppearanceType calls raise no error.
    appearance.LoadBuffer("CreateAppearance('a') AppearanceColor(2, 1, 0, 0)\n"
                          "CreateAppearance('b') AppearanceColor(2, 1, 0, 0, 0, 1, 0) AppearanceSwitch(5)\n"
                          "AppearanceType()\n");
    ASSERT_EQ(appearance.GetCount(), 2);
    EXPECT_EQ(appearance.Style(0).m_nColors, 0);
    EXPECT_EQ(appearance.GetStyle(0), 0);
    EXPECT_EQ(appearance.Style(1).m_nColors, 2);
    EXPECT_EQ(appearance.GetStyle(1), 2);
    EXPECT_EQ(appearance.Style(1).m_nSwitchLength, 0);
}

TEST(LightAppearance, StopsAtThirtyOneStyles)
{
    cLightAppearance appearance;
    std::string script;
    // Two more creates than the 31 that fit: s31 and s32 are dropped, and the last one leaves no
    // current style.
    for (int i = 0; i < 33; ++i)
        script += "CreateAppearance('s" + std::to_string(i) + "') AppearanceSwitch(1, '10')\n";
    appearance.LoadBuffer(script.c_str());
    EXPECT_EQ(appearance.GetCount(), 31);
    EXPECT_EQ(appearance.m_nCurrent, -1);
    EXPECT_EQ(appearance.Style(30).m_Name, "s30");
}

TEST(LightAppearance, CreateWithoutANameIsAScriptError)
{
    cLightAppearance appearance;
    lua_State* L = appearance.GetState();
    // Static, because a lambda passed as a Lua C function cannot capture a local.
    static std::string message;
    lua_register(L, "_ERRORMESSAGE", [](lua_State* state) {
        message = lua_tostring(state, 1) ? lua_tostring(state, 1) : "";
        return 0;
    });
    EXPECT_EQ(lua_dostring(L, "CreateAppearance()"), LUA_ERRRUN);
    EXPECT_NE(message.find("CreateAppearance need one parameter"), std::string::npos) << message;
}

TEST(LightAppearance, ABrokenBufferRaisesNamingIt)
{
    test::cLogCapture log;
    cLightAppearance appearance;
    EXPECT_TRUE(test::RaisesError([&] { appearance.LoadBuffer("CreateAppearance('x') AppearanceSwitch(1, '1'"); }));
    EXPECT_TRUE(log.Has("Syntax error during pre-compilation in script in buffer: 'CreateAppearance('x') "
                        "AppearanceSwitch(1, '1''"))
        << log.Get();
    // That "y" becomes style 0 also shows 'x' was never made: the first buffer failed to compile,
    // so none of it ran.
    EXPECT_TRUE(test::RaisesError([&] { appearance.LoadBuffer("CreateAppearance('y') CreateAppearance()"); }));
    EXPECT_EQ(appearance.GetCount(), 1);   // what ran before the error stays
    EXPECT_EQ(appearance.Style(0).m_Name, "y");
}

} // namespace
