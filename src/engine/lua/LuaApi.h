#pragma once
// The Lua interface the program is written against: the older calls with their
// result codes, stack conventions and tags, kept on the Lua library the build
// links. Nothing else in the program includes the library's own headers.
//
// Contracts kept from the older interface:
// - lua_dofile, lua_dobuffer and lua_dostring run a chunk and leave its results
//   on the stack; lua_call is protected. All four return 0 or a LUA_ERR* code
//   and leave nothing of a failed run on the stack.
// - Before a failed run ends, the global _ERRORMESSAGE, when it is a function,
//   is called with the error text (also for syntax errors).
// - A native function sees its arguments followed by its closure's upvalues.
// - An engine exception thrown inside a native function is carried across the
//   interpreter and thrown again by the lua_do* or lua_call that ran the script;
//   the state stays usable.
// - lua_error leaves the native function at once, without running the
//   destructors of its locals: natives keep no such objects alive across it.
// - Precompiled chunks are refused; only script texts run.
// - Numbers convert to text with "%.14g".

#include <cstddef>

#include "engine/lua/LuaDebug.h"

struct lua_State;
typedef struct lua_State lua_State;
typedef int (*lua_CFunction)(lua_State* L);
typedef double lua_Number;

// Run results.
enum : int
{
    LUA_ERRRUN = 1,
    LUA_ERRFILE = 2,
    LUA_ERRSYNTAX = 3,
    LUA_ERRMEM = 4,
    LUA_ERRERR = 5,
};

// Value types. Booleans and threads exist only in the language the build links.
enum : int
{
    LUA_TNONE = -1,
    LUA_TUSERDATA = 0,
    LUA_TNIL = 1,
    LUA_TNUMBER = 2,
    LUA_TSTRING = 3,
    LUA_TTABLE = 4,
    LUA_TFUNCTION = 5,
    LUA_TBOOLEAN = 6,
    LUA_TTHREAD = 7,
};

enum : int
{
    LUA_MULTRET = -1,
    LUA_MINSTACK = 20,
    LUA_ANYTAG = -1,
    LUA_NOTAG = -2,
    LUA_NOREF = -2,
    LUA_REFNIL = -1,
    LUA_IDSIZE = LUA_DEBUG_SOURCE_SIZE,
};

// Tags given to values that carry no user tag.
enum : int
{
    LUA_TAG_USERDATA = 0,
    LUA_TAG_NIL = 1,
    LUA_TAG_NUMBER = 2,
    LUA_TAG_STRING = 3,
    LUA_TAG_TABLE = 4,
    LUA_TAG_LFUNCTION = 5,
    LUA_TAG_CFUNCTION = 6,
};

typedef tLuaDebug lua_Debug;

// States. A state opens with the base, string and table libraries, the older
// library names and a default _ERRORMESSAGE that logs "LUA: '%s'\n". Every state
// is entered in the registry of states, under its name when it has one.
lua_State* lua_open(int stackSize = 0, const char* name = nullptr);
void lua_close(lua_State* L);
// A full garbage collection in every state of the registry.
void lua_gc_allstates();
// The memory in use of every state of the registry, on the log.
void lua_dumpstates();

// Running chunks. A null file name or a file the file manager does not find
// gives LUA_ERRFILE. The name of a buffer names it in messages; null for none.
int lua_dofile(lua_State* L, const char* fileName);
int lua_dostring(lua_State* L, const char* text);
int lua_dobuffer(lua_State* L, const char* buffer, size_t size, const char* name);
int lua_call(lua_State* L, int nargs, int nresults);

// The stack. Indices outside 1..top (or -top..-1) read as none.
int lua_gettop(lua_State* L);
void lua_settop(lua_State* L, int index);
void lua_pushvalue(lua_State* L, int index);
void lua_remove(lua_State* L, int index);
void lua_insert(lua_State* L, int index);

int lua_type(lua_State* L, int index);
int lua_isnumber(lua_State* L, int index);
int lua_isstring(lua_State* L, int index);
int lua_iscfunction(lua_State* L, int index);
lua_Number lua_tonumber(lua_State* L, int index);
const char* lua_tostring(lua_State* L, int index);
size_t lua_strlen(lua_State* L, int index);
// The pointer a tagged userdata carries, or null.
void* lua_touserdata(lua_State* L, int index);

void lua_pushnil(lua_State* L);
void lua_pushnumber(lua_State* L, lua_Number n);
void lua_pushstring(lua_State* L, const char* s);
void lua_pushlstring(lua_State* L, const char* s, size_t length);
// Pops n values and pushes a native closure holding them as upvalues.
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n);

// Globals, read and written without metamethods.
void lua_getglobal(lua_State* L, const char* name);
void lua_setglobal(lua_State* L, const char* name);

// Tags. The same pointer pushed with the same tag is the same value.
int lua_newtag(lua_State* L);
void lua_pushusertag(lua_State* L, void* u, int tag);
// Changes the tag of the userdata or table on top, which stays on the stack.
void lua_settag(lua_State* L, int tag);
int lua_tag(lua_State* L, int index);

// References in the state's registry. lua_ref pops the value; every reference
// holds its value until lua_unref. lua_getref pushes the value and returns 1,
// or pushes nothing and returns 0 for a reference that holds nothing.
int lua_ref(lua_State* L, int lock);
int lua_getref(lua_State* L, int ref);
void lua_unref(lua_State* L, int ref);

// Raises a run-time error with the message (or none) from a native function.
[[noreturn]] void lua_error(lua_State* L, const char* message);

int lua_getstack(lua_State* L, int level, lua_Debug* ar);
int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar);

inline void lua_pop(lua_State* L, int n) { lua_settop(L, -n - 1); }
inline void lua_pushcfunction(lua_State* L, lua_CFunction fn) { lua_pushcclosure(L, fn, 0); }
inline void lua_register(lua_State* L, const char* name, lua_CFunction fn)
{
    lua_pushcfunction(L, fn);
    lua_setglobal(L, name);
}
inline void lua_pushuserdata(lua_State* L, void* u) { lua_pushusertag(L, u, LUA_ANYTAG); }
inline int lua_isnil(lua_State* L, int index) { return lua_type(L, index) == LUA_TNIL; }
inline int lua_istable(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
inline int lua_isfunction(lua_State* L, int index) { return lua_type(L, index) == LUA_TFUNCTION; }
inline int lua_isuserdata(lua_State* L, int index) { return lua_type(L, index) == LUA_TUSERDATA; }
