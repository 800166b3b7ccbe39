// The stack, its values and the globals, in the older interface's numbering of
// types. Every push makes sure of its room first, so that a native pushing more
// than it was given room for gets an engine error rather than a damaged state.

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaInternal.h"

namespace lua_core {

using namespace internal;

namespace {

// The absolute index of a value the caller must name, else an engine error.
int Existing(lua_State* L, int index, const char* function)
{
    const int at = Absolute(L, index);
    // Absolute gives 0 for index 0 and for anything past either end. With 3 values, -3 becomes 1
    // and -4 is refused; pseudo-indices such as LUA_GLOBALSINDEX are refused too.
    if (at == 0)
        error_exit_in(function, CH_SCRIPT, "%s: index %d outside the stack of %d values\n", function, index,
                      lua_gettop(L));
    return at;
}

} // namespace

int GetTop(lua_State* L)
{
    return lua_gettop(L);
}

void SetTop(lua_State* L, int index)
{
    const int top = lua_gettop(L);
    // With 5 values, -3 gives 5 - 3 + 1 = 3, so two are dropped. Absolute would not do here,
    // because 0 (empty the stack) and an index above the top are both valid.
    const int at = index < 0 ? top + index + 1 : index;
    if (at < 0)
        error_exit_in("lua_settop", CH_SCRIPT, "lua_settop: index %d below the stack of %d values\n", index, top);
    // lua_settop fills new slots with nil but does not grow the stack itself.
    if (at > top)
        Room(L, at - top);
    lua_settop(L, at);
}

void PushValue(lua_State* L, int index)
{
    Room(L, 1);
    const int at = Absolute(L, index);
    // An index that names no value pushes nil, so the stack grows by one either way.
    if (at)
        lua_pushvalue(L, at);
    else
        lua_pushnil(L);
}

void Remove(lua_State* L, int index)
{
    lua_remove(L, Existing(L, index, "lua_remove"));
}

void Insert(lua_State* L, int index)
{
    lua_insert(L, Existing(L, index, "lua_insert"));
}

int Type(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    if (!at)
        return TYPE_NONE;
    switch (lua_type(L, at)) {
    case LUA_TNIL:
        return TYPE_NIL;
    case LUA_TBOOLEAN:
        return TYPE_BOOLEAN;
    // Both kinds of userdata report as one type, though ToUserdata gives a pointer only for a full
    // one with a tag.
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA:
        return TYPE_USERDATA;
    case LUA_TNUMBER:
        return TYPE_NUMBER;
    case LUA_TSTRING:
        return TYPE_STRING;
    case LUA_TTABLE:
        return TYPE_TABLE;
    case LUA_TFUNCTION:
        return TYPE_FUNCTION;
    case LUA_TTHREAD:
        return TYPE_THREAD;
    default:
        return TYPE_NONE;
    }
}

int IsNumber(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    // A string that converts, such as "10", counts as a number.
    return at && lua_isnumber(L, at);
}

int IsString(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    // Numbers count as strings, since they convert.
    return at && lua_isstring(L, at);
}

int IsCFunction(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    return at && lua_iscfunction(L, at);
}

double ToNumber(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    // A value that does not convert gives 0 as well, so 0 alone does not tell a number from a
    // failure.
    return at ? lua_tonumber(L, at) : 0.0;
}

const char* ToString(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    // A number is turned into a string in its stack slot, which would confuse a lua_next walk if
    // it were a key.
    return at ? lua_tostring(L, at) : nullptr;
}

size_t StrLen(lua_State* L, int index)
{
    const int at = Absolute(L, index);
    if (!at || !lua_isstring(L, at))
        return 0;
    size_t length = 0;
    // This converts in place too: the number 10 becomes "10" and the length is 2.
    lua_tolstring(L, at, &length);
    return length;
}

void PushNil(lua_State* L)
{
    Room(L, 1);
    lua_pushnil(L);
}

void PushNumber(lua_State* L, double n)
{
    Room(L, 1);
    lua_pushnumber(L, n);
}

void PushString(lua_State* L, const char* s)
{
    Room(L, 1);
    lua_pushstring(L, s);
}

void PushLString(lua_State* L, const char* s, size_t length)
{
    Room(L, 1);
    // The length is explicit, so embedded zeros are kept; a null pointer becomes nil whatever the
    // length.
    if (s)
        lua_pushlstring(L, s, length);
    else
        lua_pushnil(L);
}

void GetGlobal(lua_State* L, const char* name)
{
    Room(L, 2);
    if (!name) {
        lua_pushnil(L);
        return;
    }
    lua_pushstring(L, name);
    // The value replaces the name, a net push of one. The access is raw, so an __index on the
    // globals table is not consulted.
    lua_rawget(L, LUA_GLOBALSINDEX);
}

void SetGlobal(lua_State* L, const char* name)
{
    if (lua_gettop(L) < 1 || !name)
        error_exit_in("lua_setglobal", CH_SCRIPT, "lua_setglobal '%s' with %d values on the stack\n",
                      name ? name : "", lua_gettop(L));
    Room(L, 2);
    lua_pushstring(L, name);
    // lua_rawset wants the key below the value, so the name goes under it; both are then popped,
    // and the caller's value is consumed.
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

} // namespace lua_core
