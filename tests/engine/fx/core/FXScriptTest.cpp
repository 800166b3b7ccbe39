/*
 * Checks how script numbers turn into integers and how the script runners report failure by a 0
 * and a text in the caller's buffer.
 */
#include "engine/fx/core/FXScript.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "engine/lua/LuaApi.h"

TEST(FXScript, NumbersBecomeIntegersThroughOneSaturatingConversion)
{
    // The fraction is cut towards zero; NaN gives 0 and values out of range stop at the nearest
    // limit, where a plain C++ cast would be undefined.
    const struct { double value; int32_t expected; } cases[] = {
        { 2.9, 2 },
        { -2.9, -2 },
        { 0.0, 0 },
        { std::nan(""), 0 },
        { 1e30, std::numeric_limits<int32_t>::max() },
        { -1e30, std::numeric_limits<int32_t>::min() },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FXToInt(c.value), c.expected) << c.value;
}

TEST(FXScript, RunnersAnswerAndDescribeTheirFailures)
{
    lua_State* L = lua_open(256, nullptr);
    char error[kFXErrorTextSize] = {};
    const std::string good = "x = 1 + 1";
    EXPECT_EQ(FXExecuteBuffer(L, good.c_str(), int32_t(good.size()), error), 1);
    EXPECT_STREQ(error, "");
    const std::string bad = "x = = 1";
    EXPECT_EQ(FXExecuteBuffer(L, bad.c_str(), int32_t(bad.size()), error), 0);
    EXPECT_STREQ(error, "Syntax error during pre-compilation in script\n");
    // A null state, text or path must answer 0 before anything is read from it.
    EXPECT_EQ(FXExecuteBuffer(nullptr, good.c_str(), 1, error), 0);
    EXPECT_EQ(FXExecuteBuffer(L, nullptr, 1, error), 0);
    EXPECT_EQ(FXExecuteScriptFile(nullptr, L, error), 0);
    EXPECT_EQ(FXExecuteScript(L, "fx\\scripts\\none.fx", error), 0);
    EXPECT_STREQ(error, "FX Error while opening script file : 'fx\\scripts\\none.fx'\n");
    lua_close(L);
}
