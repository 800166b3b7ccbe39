/*
 * Checks a shader function description from script to runtime: Load reads it from Lua arguments,
 * CheckValidation judges its name and values, and GetShaderFunction turns it into a runtime
 * function. The Lua tests use the stack as the argument list, and Load returns the index where the
 * next read should start. The runtime test needs g_pShaderFunctionManager in place before it asks
 * for a function.
 */
#include "engine/shader/model/ShaderInterfaceFunction.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/lua/LuaApi.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"

namespace {

// Gathers the values into a vector so that a single comparison covers both their number and their
// contents.
std::vector<float> ValuesOf(const cShaderInterfaceFunction& function)
{
    std::vector<float> values;
    for (int i = 0; i < function.GetNumValues(); ++i)
        values.push_back(function.GetValue(i));
    return values;
}

// Builds a function without Lua. The caller owns the result, and the name may be null, which one
// validation case relies on.
cShaderInterfaceFunction* Made(const char* name, const std::vector<float>& values)
{
    auto* function = new cShaderInterfaceFunction;
    function->SetName(name);
    for (size_t i = 0; i < values.size(); ++i)
        function->SetParam(int(i), values[i]);
    return function;
}

} // namespace

TEST(ShaderInterfaceFunction, LoadReadsOneFunctionFromTheArguments)
{
    const struct
    {
        // The text is run as a return statement, so the first argument lands at stack index 1, the
        // second at 2 and so on.
        const char* args;  // a Lua argument list
        int from;
        const char* name;
        std::vector<float> values;
        // Index of the first argument not used. For TABLE the name is at 1 and the pair count 2 at
        // index 2, so four values fill 3 to 6 and the 7 at index 7 is left.
        int next;
    } cases[] = {
        { "5, 'SIN'", 1, "Constant", { 5 }, 2 },
        { "'2.5'", 1, "Constant", { 2.5f }, 2 },  // a text Lua reads as a number
        { "'SIN', 0.5, 0.5, 0, 1, 9", 1, "SIN", { 0.5f, 0.5f, 0, 1 }, 6 },
        { "'TABLE', 2, 0, 1, 1, 0, 7", 1, "TABLE", { 0, 1, 1, 0 }, 7 },
        { "'sin', 1, 'x', 3", 1, "sin", { 1 }, 3 },  // stops at a text, short
        { "'Nothing', 1, 7, 8, 9", 1, "Nothing", { 7, 8 }, 5 },  // no kind: a pair count first
        { "1, 'TIME', 2, 3", 2, "TIME", { 2, 3 }, 5 },
    };
    lua_State* L = lua_open(0, "test");
    for (const auto& c : cases) {
        // Results of the previous case are removed, otherwise index 1 would still be its first
        // argument.
        lua_settop(L, 0);
        ASSERT_EQ(lua_dostring(L, (std::string("return ") + c.args).c_str()), 0) << c.args;
        cShaderInterfaceFunction function;
        EXPECT_EQ(function.Load(L, c.from), c.next) << c.args;
        EXPECT_STREQ(function.GetName(), c.name) << c.args;
        EXPECT_EQ(ValuesOf(function), c.values) << c.args;
    }
    lua_close(L);
}

TEST(ShaderInterfaceFunction, AnArgumentOfNoFunctionIsPassedOverAndLeavesTheFunction)
{
    lua_State* L = lua_open(0, "test");
    ASSERT_EQ(lua_dostring(L, "return {}, nil, 3"), 0);
    // Starts at a known constant of 4, so a Load that cleared or changed the function before
    // rejecting its argument would show.
    cShaderInterfaceFunction function(4.0f);
    // A table and a nil are each stepped over by one, so a caller that loops on the returned index
    // still moves forward.
    EXPECT_EQ(function.Load(L, 1), 2);
    EXPECT_EQ(function.Load(L, 2), 3);
    EXPECT_STREQ(function.GetName(), "Constant");
    EXPECT_EQ(ValuesOf(function), std::vector<float>{ 4 });
    lua_close(L);
}

TEST(ShaderInterfaceFunction, ValidationNeedsAKindItsCountAndKeysThatCanBeWalked)
{
    const struct
    {
        const char* name;
        // For the keyed kinds these are times and values by turns: { 0, 1, 1, 0 } is 1 at time 0
        // and 0 at time 1. A single pair or an odd count fails.
        std::vector<float> values;
        bool valid;
    } cases[] = {
        { "SIN", { 0, 1, 1, 0 }, true },
        { "sinParam2", { 0, 1, 1, 0, 5 }, true },
        { "SIN", { 0, 1, 1 }, false },
        { "SINE", { 0, 1, 1, 0 }, false },  // no such kind
        { nullptr, {}, false },
        { "TABLE", { 0, 1, 1, 0 }, true },
        { "KeyFrameParam", { 0, 1, 1, 0, 2, 5 }, true },
        { "TABLE", { 0, 1 }, false },
        { "TABLE", { 0, 1, 1 }, false },
        { "TABLE", { 1, 1, 2, 0 }, false },  // the first key is not at time 0
        { "KEYFRAME", { 0, 1, 2, 0, 2, 1 }, false },  // times not strictly rising
    };
    for (const auto& c : cases) {
        const cShaderInterfaceFunction* function = Made(c.name, c.values);
        // A null name is replaced for the message, since streaming a null character pointer is
        // undefined.
        EXPECT_EQ(function->CheckValidation(), c.valid) << (c.name ? c.name : "(null)") << " " << c.values.size();
        delete function;
    }
    EXPECT_EQ(cShaderInterfaceFunction::GetNumParams("sIn"), 4);
    EXPECT_EQ(cShaderInterfaceFunction::GetNumParams("DISTUVPARAM2"), 5);
    // The answer -1 covers both a kind whose count varies and a name that is no kind, so by itself
    // it does not tell them apart.
    EXPECT_EQ(cShaderInterfaceFunction::GetNumParams("KeyFrame"), -1);
    EXPECT_EQ(cShaderInterfaceFunction::GetNumParams("SINE"), -1);
}

TEST(ShaderInterfaceFunction, SetParamFillsWithZerosAndTheRuntimeFunctionIsShared)
{
    cShaderInterfaceFunction function;
    function.SetName("Time");
    // Setting index 1 alone gives two values, with 0 at index 0.
    function.SetParam(1, 2.0f);
    EXPECT_EQ(ValuesOf(function), (std::vector<float>{ 0, 2 }));

    g_pShaderFunctionManager = new cShaderFunctionManager;
    cShaderFunction* a = function.GetShaderFunction();
    cShaderFunction* b = function.GetShaderFunction();
    ASSERT_NE(a, nullptr);
    // Both requests return the same object and its count is 2, so a caller must not treat the
    // result as its own private copy.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->m_nRefCount, 2);
    EXPECT_EQ(a->m_nParams, 2);
    EXPECT_EQ(a->m_pParams[1], 2.0f);
    delete g_pShaderFunctionManager;
    // Cleared so that a later test does not find a pointer to the deleted manager.
    g_pShaderFunctionManager = nullptr;
}
