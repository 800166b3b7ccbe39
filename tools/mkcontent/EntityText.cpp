#include "tools/mkcontent/EntityText.h"

#include <cstring>

#include "engine/lua/LuaApi.h"
#include "engine/lua/LuaBudget.h"
#include "engine/lua/ScriptFile.h"
#include "engine/object/ObjManager.h"

namespace mkcontent {

namespace {

// What a run hands its natives through their one upvalue.
struct tEntityRun
{
    std::vector<tPlacedEntity>* m_pOut;
    std::string m_Why;
};

tEntityRun* RunOf(lua_State* L)
{
    return static_cast<tEntityRun*>(lua_touserdata(L, lua_gettop(L)));
}

int ArgumentCount(lua_State* L)
{
    return lua_gettop(L) - 1;
}

// No object with a destructor may live here: lua_error leaves at once.
int Entity(lua_State* L)
{
    if (ArgumentCount(L) != 1 || !lua_isstring(L, 1))
        lua_error(L, "entity expects one string");
    std::vector<tPlacedEntity>* out = RunOf(L)->m_pOut;
    // The server's table holds no more.
    if (out->size() >= size_t(cObjManager::MAX_ENTITIES))
        lua_error(L, "Too many entities: the entity table holds 1024.");
    out->push_back({ lua_tostring(L, 1), {} });
    return 0;
}

// A property before any entity belongs to none, as on the server.
int Property(lua_State* L)
{
    if (ArgumentCount(L) != 2 || !lua_isstring(L, 1) || !lua_isstring(L, 2))
        lua_error(L, "property expects two strings");
    std::vector<tPlacedEntity>* out = RunOf(L)->m_pOut;
    if (!out->empty())
        out->back().m_Keys.emplace_back(lua_tostring(L, 1), lua_tostring(L, 2));
    return 0;
}

int ErrorMessage(lua_State* L)
{
    const char* text = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    RunOf(L)->m_Why = text ? text : "unknown error";
    return 0;
}

// The checks of one level read its text one after the other: the last reading serves them all.
struct tLastReading
{
    std::string m_Text;
    std::vector<tPlacedEntity> m_Placed;
    std::string m_Why;
    bool m_bRan = false;
    bool m_bValid = false;
};

} // namespace

bool ReadEntityText(const char* text, std::vector<tPlacedEntity>& out, std::string& why)
{
    static tLastReading last;
    if (last.m_bValid && last.m_Text == text) {
        out = last.m_Placed;
        if (!last.m_bRan)
            why = last.m_Why;
        return last.m_bRan;
    }
    out.clear();
    tEntityRun run = { &out, {} };
    // A state of the game's own, so the run has the game's instruction, time and memory budgets.
    lua_State* L = lua_open(128, "SpServer");
    const struct
    {
        const char* name;
        lua_CFunction function;
    } natives[] = { { "entity", Entity }, { "property", Property }, { "_ERRORMESSAGE", ErrorMessage } };
    for (const auto& native : natives) {
        lua_pushuserdata(L, &run);
        lua_pushcclosure(L, native.function, 1);
        lua_setglobal(L, native.name);
    }
    const int code = lua_dobuffer(L, text, std::strlen(text), "=entity text");
    lua_close(L);
    const bool ran = code == 0;
    if (!ran && !run.m_Why.empty())
        why = run.m_Why;
    else if (code == LUA_ERRMEM)
        why = std::string(EngLuaGetErrorMessage(code)) + ": the run passed its memory budget of "
              + std::to_string(lua_maxMemoryMB) + " MiB (lua_maxMemoryMB)";
    else if (!ran)
        why = EngLuaGetErrorMessage(code);
    last = { text, out, why, ran, true };
    return ran;
}

} // namespace mkcontent
