// Tags as metatables, tagged userdata and references.
//
// Every tag has a metatable of its own; what marks it is the registry's map
// from that metatable back to the tag, so the metatables carry no metamethods
// and tagged tables behave as plain tables. A tagged userdata is a box holding
// the pointer; a weak cache per tag makes the same pointer with the same tag
// the same value for as long as a script can still see it.

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaInternal.h"

namespace lua_core {

using namespace internal;

namespace {

// Pushes the table that the registry table under key holds at the number.
void PushEntry(lua_State* L, void* key, int number)
{
    PushRegistryTable(L, key);
    lua_rawgeti(L, -1, number);
    lua_remove(L, -2);
}

// The tag of the metatable on top, which is popped; NO_TAG when it is none of ours.
int PopMetatableTag(lua_State* L)
{
    PushRegistryTable(L, &g_cTagOfKey);
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    const int tag = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : NO_TAG;
    lua_pop(L, 3);
    return tag;
}

// The tag a value at an absolute index carries through its metatable, or NO_TAG.
int MetatableTag(lua_State* L, int at)
{
    if (!lua_getmetatable(L, at))
        return NO_TAG;
    return PopMetatableTag(L);
}

bool IsUserTag(lua_State* L, int tag)
{
    return tag == TAG_USERDATA || (tag > TAG_CFUNCTION && tag <= Info(L)->m_nLastTag);
}

// A weak-valued table, pushed.
void PushWeakTable(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

void MakeTagTable(lua_State* L, int tag)
{
    Room(L, 6);
    lua_newtable(L);
    // Scripts can neither read nor replace a tag's metatable.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");

    PushRegistryTable(L, &g_cTagsKey);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, tag);
    lua_pop(L, 1);

    PushRegistryTable(L, &g_cTagOfKey);
    lua_pushvalue(L, -2);
    lua_pushinteger(L, tag);
    lua_rawset(L, -3);
    lua_pop(L, 2);

    PushRegistryTable(L, &g_cCacheKey);
    PushWeakTable(L);
    lua_rawseti(L, -2, tag);
    lua_pop(L, 1);
}

// cache[tag][pointer] := the userdata at the absolute index.
void CacheUserdata(lua_State* L, int tag, void* u, int at)
{
    PushEntry(L, &g_cCacheKey, tag);
    lua_pushlightuserdata(L, u);
    lua_pushvalue(L, at);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Pushes cache[tag][pointer]; true when it held a value, else nothing is pushed.
bool PushCached(lua_State* L, int tag, void* u)
{
    PushEntry(L, &g_cCacheKey, tag);
    lua_pushlightuserdata(L, u);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

} // namespace

namespace internal {

void OpenTags(lua_State* L)
{
    MakeTagTable(L, TAG_USERDATA);
    // The last userdata made for a pointer, whatever its tag.
    PushRegistryTable(L, &g_cCacheKey);
    PushWeakTable(L);
    lua_rawseti(L, -2, ANY_TAG);
    lua_pop(L, 1);
}

} // namespace internal

int NewTag(lua_State* L)
{
    tStateInfo* info = Info(L);
    MakeTagTable(L, info->m_nLastTag + 1);
    return ++info->m_nLastTag;
}

void PushUserTag(lua_State* L, void* u, int tag)
{
    Room(L, 6);
    if (tag == ANY_TAG) {
        if (PushCached(L, ANY_TAG, u))
            return;
        tag = TAG_USERDATA;
    } else if (!IsUserTag(L, tag)) {
        error_exit_in("lua_pushusertag", CH_SCRIPT, "lua_pushusertag: %d is not a tag for user data\n", tag);
    }
    if (PushCached(L, tag, u))
        return;
    *static_cast<void**>(lua_newuserdata(L, sizeof u)) = u;
    PushEntry(L, &g_cTagsKey, tag);
    lua_setmetatable(L, -2);
    const int at = lua_gettop(L);
    CacheUserdata(L, tag, u, at);
    CacheUserdata(L, ANY_TAG, u, at);
}

void SetTag(lua_State* L, int tag)
{
    Room(L, 6);
    const int at = lua_gettop(L);
    const int type = at ? lua_type(L, at) : LUA_TNONE;
    if (type == LUA_TTABLE && tag == TAG_TABLE) {
        if (MetatableTag(L, at) != NO_TAG) {
            lua_pushnil(L);
            lua_setmetatable(L, at);
        }
        return;
    }
    if (type == LUA_TTABLE && IsUserTag(L, tag) && tag != TAG_USERDATA) {
        PushEntry(L, &g_cTagsKey, tag);
        lua_setmetatable(L, at);
        return;
    }
    const int old = type == LUA_TUSERDATA ? MetatableTag(L, at) : NO_TAG;
    if (old == NO_TAG || !IsUserTag(L, tag))
        error_exit_in("lua_settag", CH_SCRIPT, "lua_settag: tag %d cannot be given to a value of type %s\n", tag,
                      lua_typename(L, type));
    void* u = *static_cast<void**>(lua_touserdata(L, at));
    // The old tag's cache forgets this value unless it already holds another.
    if (PushCached(L, old, u)) {
        const bool same = lua_rawequal(L, -1, at);
        lua_pop(L, 1);
        if (same) {
            PushEntry(L, &g_cCacheKey, old);
            lua_pushlightuserdata(L, u);
            lua_pushnil(L);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
    }
    PushEntry(L, &g_cTagsKey, tag);
    lua_setmetatable(L, at);
    CacheUserdata(L, tag, u, at);
    CacheUserdata(L, ANY_TAG, u, at);
}

int Tag(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    if (!at)
        return NO_TAG;
    Room(L, 4);
    switch (lua_type(L, at)) {
    case LUA_TUSERDATA: {
        const int tag = MetatableTag(L, at);
        return tag == NO_TAG ? TAG_USERDATA : tag;
    }
    case LUA_TLIGHTUSERDATA:
        return TAG_USERDATA;
    case LUA_TTABLE: {
        const int tag = MetatableTag(L, at);
        return tag == NO_TAG ? TAG_TABLE : tag;
    }
    case LUA_TNIL:
        return TAG_NIL;
    case LUA_TNUMBER:
        return TAG_NUMBER;
    case LUA_TSTRING:
        return TAG_STRING;
    case LUA_TFUNCTION:
        return lua_iscfunction(L, at) ? TAG_CFUNCTION : TAG_LFUNCTION;
    default:
        // Booleans and threads have no tag in the older interface.
        return NO_TAG;
    }
}

void* ToUserdata(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    if (!at || lua_type(L, at) != LUA_TUSERDATA)
        return nullptr;
    Room(L, 4);
    if (MetatableTag(L, at) == NO_TAG)
        return nullptr;
    return *static_cast<void**>(lua_touserdata(L, at));
}

int Ref(lua_State* L, int lock)
{
    if (lua_gettop(L) < 1)
        error_exit_in("lua_ref", CH_SCRIPT, "lua_ref with an empty stack\n");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return NIL_REF;
    }
    Room(L, 2);
    tStateInfo* info = Info(L);
    int ref;
    if (!info->m_aFreeRefs.empty()) {
        ref = info->m_aFreeRefs.back();
        info->m_aFreeRefs.pop_back();
    } else {
        // Numbers start at 1, so that a zeroed handle names no reference.
        if (info->m_aRefUsed.empty())
            info->m_aRefUsed.push_back(0);
        ref = static_cast<int>(info->m_aRefUsed.size());
        info->m_aRefUsed.push_back(0);
    }
    PushRegistryTable(L, &g_cRefsKey);
    lua_insert(L, -2);
    lua_rawseti(L, -2, ref);
    lua_pop(L, 1);
    info->m_aRefUsed[ref] = 1;
    return ref;
}

int GetRef(lua_State* L, int ref)
{
    Room(L, 2);
    if (ref == NIL_REF) {
        lua_pushnil(L);
        return 1;
    }
    const tStateInfo* info = Info(L);
    if (ref < 1 || ref >= static_cast<int>(info->m_aRefUsed.size()) || !info->m_aRefUsed[ref])
        return 0;
    PushEntry(L, &g_cRefsKey, ref);
    return 1;
}

void Unref(lua_State* L, int ref)
{
    tStateInfo* info = Info(L);
    if (ref < 1 || ref >= static_cast<int>(info->m_aRefUsed.size()) || !info->m_aRefUsed[ref])
        return;
    Room(L, 2);
    PushRegistryTable(L, &g_cRefsKey);
    lua_pushnil(L);
    lua_rawseti(L, -2, ref);
    lua_pop(L, 1);
    info->m_aRefUsed[ref] = 0;
    info->m_aFreeRefs.push_back(ref);
}

} // namespace lua_core
