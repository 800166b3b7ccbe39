#include "engine/lua/LuaBudget.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>

#include "platform/window/Window.h"
#include "support/script/LuaFixture.h"

namespace {

// Small budgets, so that a runaway script fails at once; the defaults come back after each test.
class LuaBudget : public test::cLuaTest
{
protected:
    LuaBudget()
    {
        lua_maxInstructions = 1000000;
        lua_maxMemoryMB = 16;
    }
    ~LuaBudget() override
    {
        lua_maxInstructions = LUA_DEFAULT_MAX_INSTRUCTIONS;
        lua_maxMemoryMB = LUA_DEFAULT_MAX_MEMORY_MB;
    }
};

TEST_F(LuaBudget, RunawayScriptsFailAndTheStateRunsOn)
{
    Write("spin.lua", "while true do end");
    const char* const instructions = "the run passed its budget of 1000000 instructions (lua_maxInstructions)";
    // The log line, once; a nested run's handler and its caller's each see it.
    const struct { const char* what; const char* text; int code; std::string log; int times = 1; } cases[] = {
        { "endless loop", "while true do end", LUA_ERRRUN,
          std::string("LUA: '[string \"while true do end\"]:1: ") + instructions + "'\n" },
        { "kept by pcall", "while true do pcall(function() while true do end end) end", LUA_ERRRUN, instructions },
        { "kept by coroutines", "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
          LUA_ERRRUN, instructions },
        // dofile gives nil for a chunk that failed; the loop around it is stopped too.
        { "kept by a nested run", "while true do dofile('spin.lua') end", LUA_ERRRUN,
          std::string("LUA: 'spin.lua:1: ") + instructions, 2 },
        // Handlers in Lua would run without the budget: they do not run for a stop, and the layer logs it.
        { "handler in Lua", "_ERRORMESSAGE = function(m) while true do end end\nwhile true do end", LUA_ERRRUN,
          std::string("]:2: ") + instructions },
        { "xpcall's handler", "xpcall(function() while true do end end, function(m) while true do end end)",
          LUA_ERRRUN, instructions },
        { "xpcall's handler spins", "xpcall(error, function(m) while true do end end)", LUA_ERRRUN, instructions },
        { "growing table", "local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 4096) .. i end", LUA_ERRMEM,
          "...\"]': the run passed its memory budget of 16 MiB (lua_maxMemoryMB)\n" },
        { "string.rep bomb", "return string.rep('x', 2000000000)", LUA_ERRRUN,
          ":1: string.rep: 2000000000 repetitions of 1 bytes pass the memory budget of 16 MiB (lua_maxMemoryMB)" },
        { "empty repetitions", "return string.rep('', 2000000000)", LUA_ERRRUN, "2000000000 repetitions of 0 bytes" },
        { "method form", "return ('ab'):rep(1e12)", LUA_ERRRUN, "1000000000000 repetitions of 2 bytes" },
        // Pattern matching that backtracks without end spends the instruction budget.
        { "gsub backtracks", "local s = string.rep('a', 100000)\ns:gsub('a*a*a*a*b', '')", LUA_ERRRUN,
          std::string("\"]:2: ") + instructions + "'\n" },
        { "find backtracks", "return string.find(string.rep('a', 100000), '.-.-.-b')", LUA_ERRRUN,
          std::string("\"]:1: ") + instructions + "'\n" },
        { "match kept by pcall", "while true do pcall(string.match, string.rep('a', 50000), '(a*)*b') end",
          LUA_ERRRUN, instructions },
        { "gmatch backtracks", "for w in string.gmatch(string.rep('a', 100000), 'a-a-a-b') do end", LUA_ERRRUN,
          instructions },
        { "older name", "gsub(string.rep('(', 100000), '%b()', '')", LUA_ERRRUN, instructions },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        lua_State* S = lua_open(0, "budget");
        EXPECT_EQ(lua_dostring(S, c.text), c.code) << c.what;
        EXPECT_EQ(m_Log.Count(c.log), c.times) << c.what << "\n" << m_Log.Get();
        EXPECT_EQ(lua_gettop(S), 0) << c.what;
        // The next run has a budget of its own.
        EXPECT_EQ(lua_dostring(S, "local n = 0 for i = 1, 200000 do n = n + 1 end return n"), 0) << c.what;
        EXPECT_EQ(lua_tonumber(S, -1), 200000) << c.what;
        lua_close(S);
    }
}

TEST_F(LuaBudget, TheBudgetIsPerRunOfTheProgramAndReadWhenItStarts)
{
    ASSERT_EQ(lua_dostring(L, "function spin(n) for i = 1, n do end end"), 0);
    for (int run = 0; run < 3; ++run) {
        lua_getglobal(L, "spin");
        lua_pushnumber(L, 600000);
        EXPECT_EQ(lua_call(L, 1, 0), 0) << run;
    }
    EXPECT_EQ(lua_dostring(L, "spin(600000) spin(600000)"), LUA_ERRRUN);

    // What a native runs from inside a run spends the budget of that run.
    lua_register(L, "nested", [](lua_State* state) -> int {
        lua_dostring(state, "spin(600000)");
        return 0;
    });
    m_Log.Clear();
    EXPECT_EQ(lua_dostring(L, "spin(600000) nested() after = 1"), LUA_ERRRUN);
    EXPECT_EQ(Global("after"), "(none)");
    EXPECT_TRUE(m_Log.Has("the run passed its budget of 1000000 instructions")) << m_Log.Get();

    lua_maxInstructions = 2000000;
    EXPECT_EQ(lua_dostring(L, "spin(600000) spin(600000)"), 0);
    // The memory budget is what one run adds: five runs that keep 4 MiB each fit a budget of 16.
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(lua_dostring(L, ("big" + std::to_string(run) + " = string.rep('x', 4 * 1024 * 1024)").c_str()), 0)
            << run << m_Log.Get();
    EXPECT_EQ(lua_dostring(L, "big = string.rep('x', 20 * 1024 * 1024)"), LUA_ERRRUN);
    lua_maxMemoryMB = 64;
    EXPECT_EQ(lua_dostring(L, "big = string.rep('x', 20 * 1024 * 1024)"), 0) << m_Log.Get();
}

TEST_F(LuaBudget, CpuTimeEndsARunOfFewCostlyInstructions)
{
    lua_maxInstructions = 2000000000;
    lua_maxSeconds = 1;
    const char* const cases[] = {
        "while true do pcall(error, {}) end",
        "local s = string.rep('x', 1000000) while true do local t = s:upper() end",
    };
    for (const char* text : cases) {
        m_Log.Clear();
        EXPECT_EQ(lua_dostring(L, text), LUA_ERRRUN) << text;
        EXPECT_TRUE(m_Log.Has("]:1: the run passed its budget of 1 seconds (lua_maxSeconds)'")) << text << m_Log.Get();
        EXPECT_EQ(lua_dostring(L, "return 1"), 0) << text;
        lua_pop(L, 1);
    }
    lua_maxSeconds = LUA_DEFAULT_MAX_SECONDS;
}

TEST_F(LuaBudget, TheProgramsOwnValuesOutsideARunAreNotCapped)
{
    // Outside a run nothing could catch a memory error: the interpreter would end the process.
    const std::string big(32 << 20, 'x');
    lua_pushlstring(L, big.data(), big.size());
    EXPECT_EQ(lua_strlen(L, -1), big.size());
    lua_setglobal(L, "big");
    EXPECT_EQ(lua_dostring(L, "return #big .. ''"), 0);
    EXPECT_STREQ(lua_tostring(L, -1), std::to_string(big.size()).c_str());
}

TEST_F(LuaBudget, AQuitSignalStopsARunningScriptAndStaysForTheLoop)
{
    lua_maxInstructions = 2000000000;
    platform::InstallQuitSignals();
    lua_register(L, "interrupt", [](lua_State*) -> int {
        raise(SIGINT);
        return 0;
    });
    EXPECT_EQ(lua_dostring(L, "for i = 1, 5000 do end interrupt() while true do end"), LUA_ERRRUN);
    EXPECT_TRUE(m_Log.Has(":1: the run was stopped: the program was asked to quit'")) << m_Log.Get();
    EXPECT_TRUE(platform::QuitRequested());
    platform::tMessage message;
    EXPECT_TRUE(platform::PeekMessage(&message));
    EXPECT_FALSE(platform::QuitRequested());
    platform::GetMessage(&message);
    // A pattern under way stops too, without waiting for the hook.
    EXPECT_EQ(lua_dostring(L, "interrupt() return string.rep('a', 100000):gsub('a*a*a*a*b', '')"), LUA_ERRRUN);
    EXPECT_TRUE(m_Log.Has(":1: the run was stopped: the program was asked to quit'")) << m_Log.Get();
    EXPECT_TRUE(platform::PeekMessage(&message));
    platform::GetMessage(&message);
    platform::RemoveQuitSignals();
    EXPECT_EQ(lua_dostring(L, "for i = 1, 5000 do end"), 0);
}

} // namespace
