/*
 * Runs scripts and native functions through the lua_* calls on the fixture's state L and checks
 * three things after them: the return code, the height of the stack, and the text handed to the
 * script global _ERRORMESSAGE. Script errors come back as codes, while engine errors and misuse of
 * the stack leave as cBackTraceException. Many tests walk a table of cases and empty the stack
 * with lua_settop(L, 0) in between, since the indexes they check count from the bottom.
 */
#include "engine/lua/LuaApi.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "support/script/LuaFixture.h"

namespace {

// Adds a recording error handler to the Lua fixture. A test that wants to read messages calls
// KeepMessages first; without that call the default handler stays in place and the text goes to
// the log.
class LuaApi : public test::cLuaTest
{
protected:
    // What _ERRORMESSAGE was given, in order.
    static std::vector<std::string>& Messages()
    {
        // A native function is a plain function pointer with no object behind it, so the list is
        // static. It outlives a single test, which is why KeepMessages empties it.
        static std::vector<std::string> messages;
        return messages;
    }
    static int KeepMessage(lua_State* L)
    {
        // lua_tostring gives null for a value that is neither string nor number, and a std::string
        // cannot be built from null.
        Messages().push_back(lua_tostring(L, 1) ? lua_tostring(L, 1) : "(none)");
        return 0;
    }
    void KeepMessages()
    {
        Messages().clear();
        lua_register(L, "_ERRORMESSAGE", KeepMessage);
    }
};

TEST_F(LuaApi, RunResultsAndWhatTheErrorHandlerSees)
{
    KeepMessages();
    Write("ok.lua", "from_file = 1");
    Write("bad.lua", "x = = 2");
    // The length 5 covers the escape byte, "Lua" and the version byte, whose two hex digits are
    // the major and minor version: 0x40 for 4.0, 0x51 for 5.1. The zeros only give the header a
    // body.
    const std::string chunk40 = std::string("\x1bLua\x40", 5) + std::string(20, '\0');
    const std::string chunk51 = std::string("\x1bLua\x51", 5) + std::string(20, '\0');
    // A null message means the handler must not be called at all, which holds for a missing file
    // as well as for success. Otherwise message is a part of the expected text. The argument
    // travels as std::string so that the zero bytes of the chunks survive.
    const struct { const char* what; int (*run)(lua_State*, const std::string&); std::string arg; int code; const char* message; } cases[] = {
        { "empty text", [](lua_State* state, const std::string& s) { return lua_dostring(state, s.c_str()); }, "", 0, nullptr },
        { "syntax", [](lua_State* state, const std::string& s) { return lua_dostring(state, s.c_str()); }, "x = = 1", LUA_ERRSYNTAX, "near '='" },
        { "run time", [](lua_State* state, const std::string& s) { return lua_dostring(state, s.c_str()); }, "local t = nil\nt.x = 1", LUA_ERRRUN, "attempt to index" },
        { "error call", [](lua_State* state, const std::string& s) { return lua_dostring(state, s.c_str()); }, "error('halt')", LUA_ERRRUN, "halt" },
        { "file", [](lua_State* state, const std::string& s) { return lua_dofile(state, s.c_str()); }, "OK.LUA", 0, nullptr },
        { "file syntax", [](lua_State* state, const std::string& s) { return lua_dofile(state, s.c_str()); }, "bad.lua", LUA_ERRSYNTAX, "bad.lua:1:" },
        { "no file", [](lua_State* state, const std::string& s) { return lua_dofile(state, s.c_str()); }, "none.lua", LUA_ERRFILE, nullptr },
        { "buffer", [](lua_State* state, const std::string& s) { return lua_dobuffer(state, s.data(), s.size(), "named"); }, "y = 2", 0, nullptr },
        { "buffer error", [](lua_State* state, const std::string& s) { return lua_dobuffer(state, s.data(), s.size(), "named"); }, "error('in buffer')", LUA_ERRRUN, "[string \"named\"]:1: in buffer" },
        { "4.0 chunk", [](lua_State* state, const std::string& s) { return lua_dobuffer(state, s.data(), s.size(), "old.out"); }, chunk40, LUA_ERRSYNTAX, "'old.out' is a precompiled chunk of Lua 4.0" },
        { "5.1 chunk", [](lua_State* state, const std::string& s) { return lua_dobuffer(state, s.data(), s.size(), nullptr); }, chunk51, LUA_ERRSYNTAX, "precompiled chunk of Lua 5.1" },
    };
    for (const auto& c : cases) {
        Messages().clear();
        lua_pushnumber(L, 99);   // a caller's value below the run stays
        EXPECT_EQ(c.run(L, c.arg), c.code) << c.what;
        // Only the 99 is left, so neither a finished nor a failed run adds or takes a value here.
        EXPECT_EQ(lua_gettop(L), 1) << c.what;
        lua_settop(L, 0);
        if (c.message) {
            // Exactly one message: an error must not be reported twice on its way out.
            ASSERT_EQ(Messages().size(), 1u) << c.what;
            EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << c.what << ": " << Messages()[0];
        } else {
            // The text after << is evaluated only when the check fails, and then there is a first
            // message to show.
            EXPECT_TRUE(Messages().empty()) << c.what << ": " << Messages()[0];
        }
    }
    EXPECT_EQ(Global("from_file"), "1");
    EXPECT_EQ(Global("y"), "2");
}

TEST_F(LuaApi, DefaultErrorHandlerLogsTheMessage)
{
    // The chunk is named after its own text, so that text appears in the position before the
    // message.
    EXPECT_EQ(lua_dostring(L, "error('plain')"), LUA_ERRRUN);
    EXPECT_TRUE(m_Log.Has("LUA: '[string \"error('plain')\"]:1: plain'\n")) << m_Log.Get();
}

TEST_F(LuaApi, ChunkResultsStayAndCallsAreProtected)
{
    // Returned values stay on the caller's stack in order, and the caller has to remove them.
    ASSERT_EQ(lua_dostring(L, "return 1, 'two'"), 0);
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(lua_tonumber(L, 1), 1);
    EXPECT_STREQ(lua_tostring(L, 2), "two");
    lua_settop(L, 0);

    ASSERT_EQ(lua_dostring(L, "function add(a, b) return a + b end"), 0);
    // The function goes on the stack first and its arguments after it, in order; lua_call replaces
    // them all with the results.
    lua_getglobal(L, "add");
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    ASSERT_EQ(lua_call(L, 2, 1), 0);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tonumber(L, 1), 5);

    KeepMessages();
    // The 5 from the call above is still at index 1, so a height of 1 after each failure means
    // that nothing was left behind, not even the result asked for.
    lua_getglobal(L, "add");
    lua_pushstring(L, "x");
    EXPECT_EQ(lua_call(L, 1, 1), LUA_ERRRUN);
    EXPECT_EQ(lua_gettop(L), 1) << "the failed call takes its function and arguments";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("perform arithmetic"), std::string::npos);

    lua_getglobal(L, "no_such_function");
    EXPECT_EQ(lua_call(L, 0, 0), LUA_ERRRUN);
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaApi, ValuesReadFromTheStack)
{
    ASSERT_EQ(lua_dostring(L, "return nil, 3, 0.5, 1/3, 1e15, -2, '12', 'text', {}, print, true"), 0);
    // The chunk returned 11 values and this makes 12, so -12 is the lowest valid index and 13, 0
    // and -13 name no value.
    lua_pushusertag(L, this, LUA_ANYTAG);
    const struct { int index; int type; bool number; const char* text; } cases[] = {
        { 1, LUA_TNIL, false, nullptr },
        { 2, LUA_TNUMBER, true, "3" },
        { 3, LUA_TNUMBER, true, "0.5" },
        { 4, LUA_TNUMBER, true, "0.33333333333333" },
        { 5, LUA_TNUMBER, true, "1e+15" },
        { 6, LUA_TNUMBER, true, "-2" },
        { 7, LUA_TSTRING, true, "12" },
        { 8, LUA_TSTRING, false, "text" },
        { 9, LUA_TTABLE, false, nullptr },
        { 10, LUA_TFUNCTION, false, nullptr },
        { 11, LUA_TBOOLEAN, false, nullptr },
        { 12, LUA_TUSERDATA, false, nullptr },
        { 13, LUA_TNONE, false, nullptr },
        { 0, LUA_TNONE, false, nullptr },
        { -12, LUA_TNIL, false, nullptr },
        { -13, LUA_TNONE, false, nullptr },
    };
    for (const auto& c : cases) {
        // The type is read before the text, because lua_tostring in standard Lua turns a number
        // into a string in its stack slot.
        EXPECT_EQ(lua_type(L, c.index), c.type) << c.index;
        EXPECT_EQ(lua_isnumber(L, c.index) != 0, c.number) << c.index;
        if (c.text)
            EXPECT_STREQ(lua_tostring(L, c.index), c.text) << c.index;
        else
            EXPECT_EQ(lua_tostring(L, c.index), nullptr) << c.index;
    }
    EXPECT_EQ(lua_strlen(L, 8), 4u);
    EXPECT_EQ(lua_strlen(L, 9), 0u);
    EXPECT_TRUE(lua_iscfunction(L, 10));
    EXPECT_EQ(lua_touserdata(L, 12), this);
    EXPECT_EQ(lua_touserdata(L, 9), nullptr);
    EXPECT_EQ(lua_gettop(L), 12);
}

TEST_F(LuaApi, NativesSeeTheirArgumentsThenTheirUpvalues)
{
    // Upvalues are pushed before the closure is made, and the count given to lua_pushcclosure says
    // how many it takes off the stack.
    lua_pushstring(L, "first");
    lua_pushnumber(L, 2);
    lua_pushcclosure(L, [](lua_State* state) -> int {
        // Echoes everything it sees, in order, as one text.
        std::string seen;
        // lua_gettop counts arguments and upvalues together: two of each make 4 here. A native
        // with upvalues therefore cannot use it as its number of arguments.
        for (int i = 1; i <= lua_gettop(state); i++)
            seen += std::string(lua_tostring(state, i) ? lua_tostring(state, i) : "?") + ";";
        lua_pushstring(state, seen.c_str());
        return 1;
    }, 2);
    EXPECT_EQ(lua_gettop(L), 1) << "the upvalues were taken";
    lua_setglobal(L, "echo");
    ASSERT_EQ(lua_dostring(L, "seen = echo('a', 'b')"), 0);
    EXPECT_EQ(Global("seen"), "a;b;first;2;");
}

TEST_F(LuaApi, UserTagsAreMetatablesAndOnePointerWithOneTagIsOneValue)
{
    int a = 0, b = 0, c = 0, d = 0;
    const int tag = lua_newtag(L);
    const int other = lua_newtag(L);
    EXPECT_GT(tag, LUA_TAG_CFUNCTION);
    EXPECT_EQ(other, tag + 1);
    ASSERT_EQ(lua_dostring(L, "function same(x, y) return x == y and 1 or 0 end"), 0);
    // Whether the script sees the two pushed values as one.
    auto Same = [this](void* first, int firstTag, void* second, int secondTag) {
        // Both values are pushed before the script compares them, so the second push may find the
        // value that the first one made.
        lua_getglobal(L, "same");
        lua_pushusertag(L, first, firstTag);
        lua_pushusertag(L, second, secondTag);
        EXPECT_EQ(lua_call(L, 2, 1), 0);
        const bool same = lua_tonumber(L, -1) == 1;
        lua_settop(L, 0);
        return same;
    };
    // LUA_ANYTAG takes the value the pointer already has, whatever its tag, and gives a new
    // pointer the plain userdata tag. That is why c and d appear in no other case: an earlier push
    // would change what LUA_ANYTAG finds.
    const struct { void* first; int firstTag; void* second; int secondTag; bool same; } cases[] = {
        { &a, tag, &a, tag, true },
        { &a, tag, &a, other, false },
        { &a, tag, &b, tag, false },
        { &c, tag, &c, LUA_ANYTAG, true },
        { &d, LUA_ANYTAG, &d, LUA_TAG_USERDATA, true },
    };
    for (const auto& x : cases)
        EXPECT_EQ(Same(x.first, x.firstTag, x.second, x.secondTag), x.same) << x.firstTag << " " << x.secondTag;

    lua_pushusertag(L, &a, tag);
    EXPECT_EQ(lua_tag(L, -1), tag);
    EXPECT_EQ(lua_touserdata(L, -1), &a);
    // lua_settag works on the value at the top and leaves it there.
    lua_settag(L, other);
    EXPECT_EQ(lua_tag(L, -1), other);
    lua_setglobal(L, "retagged");
    lua_pushusertag(L, &a, other);
    lua_setglobal(L, "pushed");
    ASSERT_EQ(lua_dostring(L, "result = same(retagged, pushed); hidden = tostring(getmetatable(pushed))"), 0);
    EXPECT_EQ(Global("result"), "1") << "the retagged value is the one of its new tag";
    EXPECT_EQ(Global("hidden"), "false") << "scripts do not reach a tag's metatable";

    ASSERT_EQ(lua_dostring(L, "return {}, 1, 'x', print, same, nil"), 0);
    // The tag is set through a copy at index 7, yet index 1 shows it, since both refer to one
    // table. Index 8 lies above the top and has no tag.
    lua_pushvalue(L, 1);
    lua_settag(L, tag);
    const struct { int index; int tag; } tags[] = {
        { 1, tag }, { 2, LUA_TAG_NUMBER }, { 3, LUA_TAG_STRING }, { 4, LUA_TAG_CFUNCTION },
        { 5, LUA_TAG_LFUNCTION }, { 6, LUA_TAG_NIL }, { 8, LUA_NOTAG },
    };
    for (const auto& t : tags)
        EXPECT_EQ(lua_tag(L, t.index), t.tag) << t.index;
    lua_settag(L, LUA_TAG_TABLE);
    EXPECT_EQ(lua_tag(L, 1), LUA_TAG_TABLE);
    // A user pointer cannot carry the tag of another basic type, nor a number that lua_newtag has
    // not handed out: other is the last one so far.
    EXPECT_THROW(lua_pushusertag(L, &a, LUA_TAG_NUMBER), cBackTraceException);
    EXPECT_THROW(lua_pushusertag(L, &a, other + 1), cBackTraceException);
    EXPECT_THROW(lua_settag(L, other + 1), cBackTraceException);
}

TEST_F(LuaApi, ReferencesHoldTheirValuesUntilReleased)
{
    lua_pushstring(L, "kept");
    // lua_ref takes the value off the stack and returns a number for it. The second argument asks
    // for a lock; the 5 below is stored without one and still has to survive the collection.
    const int kept = lua_ref(L, 1);
    lua_pushnumber(L, 5);
    const int unlocked = lua_ref(L, 0);
    lua_pushnil(L);
    EXPECT_EQ(lua_ref(L, 1), LUA_REFNIL);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_NE(kept, unlocked);
    lua_dostring(L, "collectgarbage('collect')");
    lua_settop(L, 0);

    const struct { int ref; int result; const char* text; } cases[] = {
        { kept, 1, "kept" }, { unlocked, 1, "5" }, { LUA_REFNIL, 1, nullptr }, { LUA_NOREF, 0, nullptr }, { 999, 0, nullptr },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lua_getref(L, c.ref), c.result) << c.ref;
        // The result doubles as the number of values pushed: a failed lookup pushes nothing, while
        // LUA_REFNIL succeeds and pushes nil.
        EXPECT_EQ(lua_gettop(L), c.result) << c.ref;
        if (c.result) {
            if (c.text)
                EXPECT_STREQ(lua_tostring(L, -1), c.text) << c.ref;
            else
                EXPECT_TRUE(lua_isnil(L, -1)) << c.ref;
        }
        lua_settop(L, 0);
    }
    // After this the number may go to another value, so a caller that keeps it would read
    // something else.
    lua_unref(L, kept);
    EXPECT_EQ(lua_getref(L, kept), 0);
    lua_pushstring(L, "again");
    EXPECT_EQ(lua_ref(L, 1), kept) << "a released number is handed out again";
}

TEST_F(LuaApi, OlderLibraryNames)
{
    // The dofile case below asks for this file with other letter case and a backslash. It joins
    // the returned 'done' with part_ran, which the file has just set to 1, giving "done1".
    Write("scripts/part.lua", "part_ran = (part_ran or 0) + 1\nreturn 'done'");
    const struct { const char* expression; const char* value; } cases[] = {
        { "(function() local t = {1, 3}; tinsert(t, 2, 2); tinsert(t, 4); return table.concat(t, ',') end)()", "1,2,3,4" },
        { "(function() local t = {1, 2, 3}; local x = tremove(t, 1); return x .. ':' .. getn(t) end)()", "1:2" },
        { "strlen('abc')", "3" },
        { "strsub('abcdef', 2, 4)", "bcd" },
        { "strfind('hello world', 'o w')", "5" },
        { "strupper('MiX') .. strlower('MiX')", "MIXmix" },
        { "format('%d-%s-%.2f', 7, 'x', 0.5)", "7-x-0.50" },
        { "gsub('a.b.c', '%.', '/')", "a/b/c" },
        { "(function() local s = ''; foreach({a = 1}, function(k, v) s = s .. k .. v end); return s end)()", "a1" },
        { "(function() local s = ''; foreachi({'x', 'y'}, function(i, v) s = s .. i .. v end); return s end)()", "1x2y" },
        { "dofile('Scripts\\\\PART.lua') .. part_ran", "done1" },
        { "tostring(dofile('missing.lua'))", "nil" },
        { "tostring(loadfile) .. tostring(loadstring) .. tostring(load) .. tostring(newproxy)", "nilnilnilnil" },
        { "string.rep('ab', 3) .. ('x'):rep(2) .. string.rep('y', 0)", "abababxx" },
        { "3 .. ''", "3" },
    };
    for (const auto& c : cases) {
        // Assigning to one variable keeps the first result only: strfind gives 5 and drops the end
        // position, and gsub drops its count.
        ASSERT_EQ(lua_dostring(L, (std::string("value = ") + c.expression).c_str()), 0) << c.expression << m_Log.Get();
        EXPECT_EQ(Global("value"), c.value) << c.expression;
    }
}

TEST_F(LuaApi, ErrorsOfNativesAndNestedRuns)
{
    KeepMessages();
    // lua_error does not return, so the lambda needs no return statement. The text arrives without
    // a position in front.
    lua_register(L, "fail", [](lua_State* state) -> int { lua_error(state, "native says no"); });
    EXPECT_EQ(lua_dostring(L, "fail()"), LUA_ERRRUN);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "native says no");

    // A native running a script that throws: the exception leaves both runs.
    lua_register(L, "nested", [](lua_State* state) -> int {
        lua_dostring(state, lua_tostring(state, 1));
        return 0;
    });
    lua_register(L, "throw", [](lua_State*) -> int {
        // error_exit raises the engine's exception, not a Lua error, so the script error handler
        // is not told of it.
        guard(ThrowFromLua);
        error_exit(CH_SCRIPT, "thrown inside\n");
        unguard;
    });
    Messages().clear();
    EXPECT_THROW(lua_dostring(L, "nested('throw()')"), cBackTraceException);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(lua_gettop(L), 0);
    // Caught by a script's pcall, the exception still leaves the run when it ends.
    EXPECT_THROW(lua_dostring(L, "pcall(throw); went_on = 1"), cBackTraceException);
    // The pcall did return and the script ran to its end; the exception was held back until then.
    EXPECT_EQ(Global("went_on"), "1");
    EXPECT_EQ(lua_dostring(L, "nested('x = 4')"), 0);
    EXPECT_EQ(Global("x"), "4");
}

TEST_F(LuaApi, DebugInformationOfTheFailingFunction)
{
    // The lambda must convert to a plain function pointer and so cannot capture; static variables
    // need no capture.
    static int s_nLine;
    static std::string s_Source;
    lua_register(L, "_ERRORMESSAGE", [](lua_State* state) -> int {
        lua_Debug ar;
        // Level 0 is the handler itself and the levels above it are its callers. The walk passes
        // native functions such as error and stops at the first level that is script code.
        for (int level = 0; lua_getstack(state, level, &ar); level++) {
            lua_getinfo(state, "lnuS", &ar);
            if (std::string(ar.what) == "Lua" || std::string(ar.what) == "main") {
                s_nLine = ar.currentline;
                s_Source = ar.short_src;
                return 0;
            }
        }
        return 0;
    });
    s_nLine = 0;
    const char* text = "x = 1\n\nerror('third')\n";
    // A leading '=' makes the rest of the name appear as it stands, without the [string "..."]
    // form.
    EXPECT_EQ(lua_dobuffer(L, text, strlen(text), "=debugged"), LUA_ERRRUN);
    EXPECT_EQ(s_nLine, 3);
    EXPECT_EQ(s_Source, "debugged");
}

TEST_F(LuaApi, RegistryOfStates)
{
    lua_State* named = lua_open(128, "Named");
    lua_dumpstates();
    EXPECT_TRUE(m_Log.Has("Lua state 'test'"));
    EXPECT_TRUE(m_Log.Has("Lua state 'Named'"));
    lua_gc_allstates();
    lua_close(named);
    // The first dump already named the closed state, so the log has to be emptied before its
    // absence can be checked.
    m_Log.Clear();
    lua_dumpstates();
    EXPECT_FALSE(m_Log.Has("'Named'"));
    EXPECT_TRUE(m_Log.Has("Lua state 'test'"));
}

TEST_F(LuaApi, StackMisuseIsAnEngineError)
{
    lua_pushnumber(L, 1);
    // Two upvalues are asked for while the stack holds one value.
    EXPECT_THROW(lua_pushcclosure(L, KeepMessage, 2), cBackTraceException);
    EXPECT_THROW(lua_remove(L, 3), cBackTraceException);
    // With one value, -2 would empty the stack; -3 would put the top below its bottom.
    EXPECT_THROW(lua_settop(L, -3), cBackTraceException);
    // The refused calls left the stack as it was.
    EXPECT_EQ(lua_gettop(L), 1);
}

} // namespace
