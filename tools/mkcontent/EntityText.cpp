#include "tools/mkcontent/EntityText.h"

#include <lua.hpp>

#include <utility>

namespace mkcontent {

namespace {

std::vector<tPlacedEntity>* Out(lua_State* L)
{
    return static_cast<std::vector<tPlacedEntity>*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int Entity(lua_State* L)
{
    Out(L)->push_back({ luaL_checkstring(L, 1), {} });
    return 0;
}

// A property before any entity belongs to none, as on the server.
int Property(lua_State* L)
{
    std::vector<tPlacedEntity>* out = Out(L);
    const char* key = luaL_checkstring(L, 1);
    const char* value = luaL_checkstring(L, 2);
    if (!out->empty())
        out->back().m_Keys.emplace_back(key, value);
    return 0;
}

} // namespace

bool ReadEntityText(const char* text, std::vector<tPlacedEntity>& out, std::string& why)
{
    out.clear();
    lua_State* L = luaL_newstate();
    const std::pair<const char*, lua_CFunction> commands[] = { { "entity", Entity }, { "property", Property } };
    for (const auto& [name, fn] : commands) {
        lua_pushlightuserdata(L, &out);
        lua_pushcclosure(L, fn, 1);
        lua_setglobal(L, name);
    }
    const bool ran = luaL_loadstring(L, text) == 0 && lua_pcall(L, 0, 0, 0) == 0;
    if (!ran)
        why = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown error";
    lua_close(L);
    return ran;
}

} // namespace mkcontent
