// The level's entity text: a Lua chunk of "entity" calls, each starting the
// entity of the next slot, and "property" calls that hand the last one its
// keys. It runs in a state of its own, named "SpServer", only while the level's
// entities are made.

#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/server/SpServer.h"
#include "engine/world/LevelState.h"

namespace {

constexpr int CLASS_NAME_LENGTH = 255;
constexpr int KEY_LENGTH = 255;
constexpr int VALUE_LENGTH = 1279;
constexpr int ERROR_LENGTH = 500;
constexpr int STACK_SIZE = 128;

// While a text runs: the slot of the entity being made and that entity, which
// enters its slot once the next "entity" call or the end of the text commits it.
int32_t s_nScriptSlot = -1;
cObjEntity* s_pScriptEntity = nullptr;

// A native sees its arguments, then the server as its one upvalue.
cSpServer* ServerOf(lua_State* L)
{
    return static_cast<cSpServer*>(lua_touserdata(L, lua_gettop(L)));
}

int ArgumentCount(lua_State* L)
{
    return lua_gettop(L) - 1;
}

void CopyText(char* buffer, const char* text, int length)
{
    strncpy(buffer, text ? text : "", length);
    buffer[length] = '\0';
}

void CommitScriptEntity(cSpServer* server)
{
    if (s_pScriptEntity)
        server->Set(s_nScriptSlot, s_pScriptEntity);
    ++s_nScriptSlot;
    s_pScriptEntity = nullptr;
}

} // namespace

int cSpServer::SpawnEntityes(const char* entityText)
{
    guard(cSpServer::SpawnEntityes);
    if (!ExecuteEntityScript(g_pLevel ? BspEntityText(*g_pLevel) : entityText,
                             g_pLevel ? BspFileName(*g_pLevel) : nullptr))
        return 0;
    // Only the level's own entities: what their spawning adds is spawned by its maker.
    const int count = m_nCount;
    for (int i = 0; i < count; ++i) {
        cObjEntity* entity = m_ppEntities[i];
        if (!entity)
            continue;
        entity->Precache();
        entity->Spawn();
        LinkEntity(entity);
    }
    return 1;
    unguard;
}

void cSpServer::InitEntityScript()
{
    guard(cSpServer::InitEntityScript);
    m_pEntityScript = lua_open(STACK_SIZE, "SpServer");
    const struct
    {
        const char* name;
        lua_CFunction function;
    } natives[] = {
        { "entity", s_CreateEntity },
        { "property", s_SetEntityProperty },
        { "_ERRORMESSAGE", s_LuaError },
    };
    for (const auto& native : natives) {
        lua_pushuserdata(m_pEntityScript, this);
        lua_pushcclosure(m_pEntityScript, native.function, 1);
        lua_setglobal(m_pEntityScript, native.name);
    }
    unguard;
}

void cSpServer::DoneEntityScript()
{
    guard(cSpServer::DoneEntityScript);
    if (m_pEntityScript)
        lua_close(m_pEntityScript);
    m_pEntityScript = nullptr;
    unguard;
}

int cSpServer::ExecuteEntityScript(const char* text, const char* name)
{
    guard(cSpServer::ExecuteEntityScript);
    if (!text || !text[0])
        return 1;
    s_nScriptSlot = -1;
    s_pScriptEntity = nullptr;
    InitEntityScript();
    try {
        const std::string chunkName = std::string("@") + (name ? name : "");
        const int code = name && name[0] ? lua_dobuffer(m_pEntityScript, text, strlen(text), chunkName.c_str())
                                         : lua_dostring(m_pEntityScript, text);
        if (code != 0 && name && name[0])
            error_exit(CH_SERVER, "%s '%s'\n", EngLuaGetErrorMessage(code), name);
        if (code != 0)
            error_exit(CH_SERVER, "%s\n", EngLuaGetErrorMessage(code));
        if (s_pScriptEntity)
            CommitScriptEntity(this);
    } catch (...) {
        // Neither the state nor the entity still waiting for its slot may outlive the run.
        if (s_pScriptEntity)
            s_pScriptEntity->Release();
        s_pScriptEntity = nullptr;
        DoneEntityScript();
        throw;
    }
    DoneEntityScript();
    return 1;
    unguard;
}

// No object with a destructor may live here: lua_error leaves at once.
int cSpServer::s_CreateEntity(lua_State* L)
{
    if (ArgumentCount(L) != 1)
        lua_error(L, "Invalid parameter count (expecting 1 parameters).");
    if (!lua_isstring(L, 1))
        lua_error(L, "Expecting first parameter to be a string.");
    char className[CLASS_NAME_LENGTH + 1];
    CopyText(className, lua_tostring(L, 1), CLASS_NAME_LENGTH);
    cSpServer* server = ServerOf(L);
    CommitScriptEntity(server);
    if (s_nScriptSlot >= MAX_ENTITIES)
        lua_error(L, "Too many entities: the entity table holds 1024.");
    if (className[0])
        s_pScriptEntity = CreateEntity(className, 0);
    return 0;
}

int cSpServer::s_SetEntityProperty(lua_State* L)
{
    if (!s_pScriptEntity)
        return 0;
    if (ArgumentCount(L) != 2)
        lua_error(L, "Invalid parameter count (expecting 2 parameters).");
    if (!lua_isstring(L, 1))
        lua_error(L, "Expecting first parameter to be a string.");
    if (!lua_isstring(L, 2))
        lua_error(L, "Expecting second parameter to be a string.");
    char key[KEY_LENGTH + 1];
    char value[VALUE_LENGTH + 1];
    CopyText(key, lua_tostring(L, 1), KEY_LENGTH);
    CopyText(value, lua_tostring(L, 2), VALUE_LENGTH);
    s_pScriptEntity->HandleKey(key, value);
    return 0;
}

int cSpServer::s_LuaError(lua_State* L)
{
    char text[ERROR_LENGTH + 1];
    CopyText(text, lua_isstring(L, 1) ? lua_tostring(L, 1) : "", ERROR_LENGTH);
    error_exit_in("cSpServer::s_LuaError", CH_SERVER, "%s\n", text);
}
