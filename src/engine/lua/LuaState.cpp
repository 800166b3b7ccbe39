// Opening and closing states, and the registry of every state the program opened.

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaInternal.h"

namespace lua_core {

using namespace internal;

namespace internal {

char g_cInfoKey;
char g_cTagsKey;
char g_cTagOfKey;
char g_cCacheKey;
char g_cRefsKey;

} // namespace internal

namespace {

// All states open, oldest first. States are opened and closed on the main thread only.
std::vector<tStateInfo*>& States()
{
    static std::vector<tStateInfo*> states;
    return states;
}

// An error outside every protected call: the interpreter ends the process when this returns.
int Panic(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    Printf(CH_SCRIPT, "LUA: unprotected error '%s'\n", text ? text : "?");
    return 0;
}

// Runs protected, so that a memory error while the libraries open is a result, not a panic.
int OpenContents(lua_State* L)
{
    tStateInfo* info = static_cast<tStateInfo*>(lua_touserdata(L, 1));
    lua_pushlightuserdata(L, &g_cInfoKey);
    lua_pushlightuserdata(L, info);
    lua_rawset(L, LUA_REGISTRYINDEX);
    for (char* key : { &g_cTagsKey, &g_cTagOfKey, &g_cCacheKey, &g_cRefsKey }) {
        lua_pushlightuserdata(L, key);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    OpenTags(L);
    OpenLibraries(L);
    return 0;
}

} // namespace

namespace internal {

tStateInfo* Info(lua_State* L)
{
    lua_pushlightuserdata(L, &g_cInfoKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    tStateInfo* info = static_cast<tStateInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return info;
}

void PushRegistryTable(lua_State* L, void* key)
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void Room(lua_State* L, int n)
{
    if (!lua_checkstack(L, n))
        error_exit_in("lua_checkstack", CH_SCRIPT, "Lua stack overflow: no room for %d more values above %d\n", n,
                      lua_gettop(L));
}

int Absolute(lua_State* L, int index)
{
    const int top = lua_gettop(L);
    const int at = index < 0 ? top + index + 1 : index;
    return at >= 1 && at <= top ? at : 0;
}

} // namespace internal

lua_State* Open(int stackSize, const char* name)
{
    guard(lua_open);
    // The allocator keeps the state's memory budget in the info.
    tStateInfo* info = new tStateInfo;
    lua_State* L = lua_newstate(BudgetAlloc, info);
    if (!L) {
        delete info;
        error_exit(CH_SCRIPT, "Lua state '%s': out of memory\n", name ? name : "");
    }
    lua_atpanic(L, Panic);
    info->m_pState = L;
    info->m_Name = name ? name : "";
    info->m_nStackSize = stackSize;
    if (lua_cpcall(L, OpenContents, info) != 0) {
        const char* text = lua_tostring(L, -1);
        Printf(CH_SCRIPT, "Lua state '%s' does not open: %s\n", info->m_Name.c_str(), text ? text : "?");
        lua_close(L);
        delete info;
        error_exit(CH_SCRIPT, "Lua state '%s': out of memory\n", name ? name : "");
    }
    States().push_back(info);
    return L;
    unguard;
}

void Close(lua_State* L)
{
    guard(lua_close);
    if (!L)
        return;
    tStateInfo* info = Info(L);
    std::vector<tStateInfo*>& states = States();
    states.erase(std::remove(states.begin(), states.end(), info), states.end());
    // The last state closed gives the list's block back too.
    if (states.empty())
        std::vector<tStateInfo*>().swap(states);
    lua_close(L);
    delete info;
    unguard;
}

void CollectAll()
{
    for (tStateInfo* info : States())
        lua_gc(info->m_pState, LUA_GCCOLLECT, 0);
}

void DumpStates()
{
    Printf(CH_SCRIPT, "%d Lua states\n", static_cast<int>(States().size()));
    for (const tStateInfo* info : States()) {
        const int kilobytes = lua_gc(info->m_pState, LUA_GCCOUNT, 0);
        const int bytes = lua_gc(info->m_pState, LUA_GCCOUNTB, 0);
        Printf(CH_SCRIPT, "Lua state '%s': %d bytes in use\n", info->m_Name.c_str(), kilobytes * 1024 + bytes);
    }
}

} // namespace lua_core
