/*
 * Runs Lua scripts from files and from strings and checks the return code, the globals left
 * behind, the log and the height of the Lua stack. Scripts that run give 1, a missing file or a
 * null argument gives 0 without an exception, and failing scripts raise cBackTraceException. The
 * path of that exception is read back from the log, where guarded functions add their names as it
 * unwinds. The fixture supplies the state, the written files and the log; the log is cleared
 * between cases, so one case's lines can't satisfy the next.
 */
#include "engine/lua/ScriptFile.h"

#include <gtest/gtest.h>

#include "engine/core/debug/DebugSystem.h"
#include "support/script/LuaFixture.h"

namespace {

class ScriptFile : public test::cLuaTest
{
};

int ThrowingNative(lua_State* L)
{
    guard(ThrowingNative);
    error_exit(CH_SCRIPT, "native refuses\n");
    unguard;
}

TEST_F(ScriptFile, RunsFilesAndReturnsZeroSilentlyForMissingOnes)
{
    Write("empty.lua", "");
    Write("no_line_end.lua", "x = 'last'");
    // Lines ending in CR LF have to run as two statements: y becomes 1, then 2. The case opens the
    // file as CRLF.LUA, so the letter case of a name must not matter to the lookup.
    Write("crlf.lua", "y = 1\r\ny = y + 1\r\n");
    const struct { const char* name; int result; const char* global; const char* value; } cases[] = {
        { "empty.lua", 1, nullptr, nullptr },
        { "no_line_end.lua", 1, "x", "last" },
        { "CRLF.LUA", 1, "y", "2" },
        { "missing.lua", 0, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        EXPECT_EQ(ExecuteScript(L, c.name), c.result) << c.name;
        if (c.global) {
            EXPECT_EQ(Global(c.global), c.value) << c.name;
        }
        if (!c.result) {
            EXPECT_FALSE(m_Log.Has("[SCRIPT  ]") || m_Log.Has("Error")) << m_Log.Get();
        }
        EXPECT_EQ(lua_gettop(L), 0) << c.name;
    }
    EXPECT_EQ(ExecuteScript(nullptr, "empty.lua"), 0);
    EXPECT_EQ(ExecuteBuffer(L, nullptr), 0);
    EXPECT_EQ(ExecuteBuffer(nullptr, "x = 1"), 0);
}

TEST_F(ScriptFile, FailingScriptsRaiseTheTextOfTheirCode)
{
    // A handler for _ERRORMESSAGE that raises in its turn, so the plain run error of the script
    // becomes the error text of a failed handler.
    lua_pushcfunction(L, +[](lua_State* state) -> int {
        lua_error(state, "handler fails");
    });
    lua_setglobal(L, "failing_handler");
    const struct { const char* text; const char* message; } cases[] = {
        { "x = = 1", "Syntax error during pre-compilation in script" },
        { "error('stop')", "Error while running the chunk in script" },
        { "_ERRORMESSAGE = failing_handler; error('stop')", "Error while running _ERRORMESSAGE in script" },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        EXPECT_THROW(ExecuteBuffer(L, c.text), cBackTraceException) << c.text;
        EXPECT_TRUE(m_Log.Has(std::string(c.message) + "\nCaught in function ExecuteBuffer")) << m_Log.Get();
        EXPECT_EQ(lua_gettop(L), 0) << c.text;
    }
    Write("broken.lua", "x = = 1");
    m_Log.Clear();
    EXPECT_THROW(ExecuteScript(L, "broken.lua"), cBackTraceException);
    EXPECT_TRUE(m_Log.Has("<-ExecuteScript")) << m_Log.Get();
}

TEST_F(ScriptFile, ErrorTexts)
{
    // Codes 1 to 5 have a text each; 0, 7 and -1 lie outside them on both sides and share the
    // fallback.
    const struct { int code; const char* text; } cases[] = {
        { 1, "Error while running the chunk in script" },
        { 2, "Error opening file" },
        { 3, "Syntax error during pre-compilation in script" },
        { 4, "Memory allocation error in script" },
        { 5, "Error while running _ERRORMESSAGE in script" },
        { 0, "Unknown lua error" },
        { 7, "Unknown lua error" },
        { -1, "Unknown lua error" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EngLuaGetErrorMessage(c.code), c.text) << c.code;
}

TEST_F(ScriptFile, EngineExceptionOfANativeReachesTheCallerAndTheStateStaysUsable)
{
    lua_register(L, "refuse", ThrowingNative);
    // The native raises on the middle line, so "before" gets set and "after" does not.
    const char* text = "before = 1\nrefuse()\nafter = 1\n";
    EXPECT_THROW(ExecuteBuffer(L, text), cBackTraceException);
    EXPECT_TRUE(m_Log.Has(std::string("lua crash in script :\n") + text + "\n")) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("native refuses"));
    EXPECT_TRUE(m_Log.Has("Caught in function ThrowingNative"));
    EXPECT_TRUE(m_Log.Has("<-lua_dostring"));
    EXPECT_TRUE(m_Log.Has("<-ExecuteBuffer"));
    EXPECT_FALSE(m_Log.Has("LUA: '")) << "the error handler does not see engine exceptions";
    EXPECT_EQ(Global("before"), "1");
    EXPECT_EQ(Global("after"), "(none)");

    EXPECT_EQ(lua_gettop(L), 0);
    // The state is used again after an exception passed through it: "before" still holds 1, so
    // "after" becomes 2.
    EXPECT_EQ(ExecuteBuffer(L, "after = before + 1"), 1);
    EXPECT_EQ(Global("after"), "2");
}

} // namespace
