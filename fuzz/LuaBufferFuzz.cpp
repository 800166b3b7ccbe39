// The Lua layer's buffer entry: whatever the bytes, lua_dobuffer returns 0 or
// one of the LUA_ERR* codes, refuses a precompiled chunk, leaves nothing of a
// failed run on the stack, and the state still runs a text after it; the same
// holds for ExecuteBuffer, whose failures are engine errors.
//
// Every run has the layer's budget (LuaBudget.h), here a small one: a script's
// own loops are not the entry's.

#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/LuaBudget.h"
#include "engine/lua/ScriptFile.h"

namespace {

// A text that needs nothing the script could have changed, in a run of its own.
void CheckUsable(lua_State* L)
{
    lua_settop(L, 0);
    if (lua_dostring(L, "local t = { 20 } return t[1] + 22") != 0 || lua_gettop(L) != 1 || lua_tonumber(L, 1) != 42)
        abort();
    lua_settop(L, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    lua_maxInstructions = 2000000;
    lua_maxMemoryMB = 64;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    lua_State* L = lua_open(0, nullptr);
    lua_pushnumber(L, 7);   // a caller's value below the run
    const int code = lua_dobuffer(L, size > 0 ? bytes : "", size, "fuzz.lua");
    if (code < 0 || code > LUA_ERRERR)
        abort();
    if (size > 0 && bytes[0] == '\x1b' && code != LUA_ERRSYNTAX)
        abort();
    if (code != 0 && lua_gettop(L) != 1)
        abort();
    if (lua_gettop(L) < 1 || lua_tonumber(L, 1) != 7)
        abort();
    CheckUsable(L);

    // The text entry reads up to the first zero byte.
    const std::string text(bytes, strnlen(bytes, size));
    fuzz::Load([&] { ExecuteBuffer(L, text.c_str()); });
    CheckUsable(L);
    lua_close(L);
    return 0;
}
