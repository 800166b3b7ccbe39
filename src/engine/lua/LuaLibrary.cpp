// What scripts find in a new state: the base, string and table libraries, the
// older global names of their functions that the data scripts call, a dofile
// that reads through the file manager, the default _ERRORMESSAGE, and the
// budget of runs.

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaInternal.h"

namespace lua_core::internal {

namespace {

// Global name, library, name in the library.
constexpr struct
{
    const char* m_pszGlobal;
    const char* m_pszLibrary;
    const char* m_pszName;
} OLDER_NAMES[] = {
    { "tinsert", "table", "insert" },    { "tremove", "table", "remove" },   { "getn", "table", "getn" },
    { "foreach", "table", "foreach" },   { "foreachi", "table", "foreachi" }, { "strlen", "string", "len" },
    { "strsub", "string", "sub" },       { "strfind", "string", "find" },    { "strupper", "string", "upper" },
    { "strlower", "string", "lower" },   { "format", "string", "format" },   { "gsub", "string", "gsub" },
};

// The base library's loaders read files beside the file manager and take
// precompiled chunks, which the interpreter does not check: scripts go without
// them. newproxy gives a script a collector of its own, which would run its
// code outside every run and so outside every budget.
constexpr const char* REMOVED[] = { "loadfile", "loadstring", "load", "newproxy" };

// dofile(name): the chunk's results, or nil when the file does not run.
int DoFileGlobal(lua_State* L)
{
    const char* name = lua_tostring(L, 1);
    const int base = lua_gettop(L);
    if (!name || DoFile(L, name) != 0) {
        lua_settop(L, base);
        lua_pushnil(L);
        return 1;
    }
    return lua_gettop(L) - base;
}

int DefaultErrorMessage(lua_State* L)
{
    const char* text = lua_tostring(L, 1);
    Printf(CH_SCRIPT, "LUA: '%s'\n", text ? text : "");
    return 0;
}

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

} // namespace

void OpenLibraries(lua_State* L)
{
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    OpenPatterns(L);
    for (const auto& name : OLDER_NAMES) {
        lua_getfield(L, LUA_GLOBALSINDEX, name.m_pszLibrary);
        lua_getfield(L, -1, name.m_pszName);
        lua_setfield(L, LUA_GLOBALSINDEX, name.m_pszGlobal);
        lua_pop(L, 1);
    }
    for (const char* name : REMOVED) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    PushNative(L, DoFileGlobal, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, "dofile");
    PushNative(L, DefaultErrorMessage, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, "_ERRORMESSAGE");
    OpenBudget(L);
}

} // namespace lua_core::internal
