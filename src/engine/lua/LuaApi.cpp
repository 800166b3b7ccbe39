// The interface's calls, each handed to its implementation.

#include "engine/lua/LuaApi.h"

#include "engine/lua/LuaCore.h"

// The two sides number alike; compared as ints, since they are different enums.
constexpr bool Same(int ours, int core) { return ours == core; }

// The calls below return the core's results without translating them, so a code that differed
// would reach callers as another error. Here it stops the build instead.
static_assert(Same(LUA_ERRRUN, lua_core::RUN_ERROR) && Same(LUA_ERRFILE, lua_core::FILE_ERROR) &&
              Same(LUA_ERRSYNTAX, lua_core::SYNTAX_ERROR) && Same(LUA_ERRMEM, lua_core::MEMORY_ERROR) &&
              Same(LUA_ERRERR, lua_core::HANDLER_ERROR));
// lua_type passes the core's number straight on, and helpers such as lua_istable compare it with
// the LUA_T* values.
static_assert(Same(LUA_TNONE, lua_core::TYPE_NONE) && Same(LUA_TUSERDATA, lua_core::TYPE_USERDATA) &&
              Same(LUA_TNIL, lua_core::TYPE_NIL) && Same(LUA_TNUMBER, lua_core::TYPE_NUMBER) &&
              Same(LUA_TSTRING, lua_core::TYPE_STRING) && Same(LUA_TTABLE, lua_core::TYPE_TABLE) &&
              Same(LUA_TFUNCTION, lua_core::TYPE_FUNCTION) && Same(LUA_TBOOLEAN, lua_core::TYPE_BOOLEAN) &&
              Same(LUA_TTHREAD, lua_core::TYPE_THREAD));
// These travel inwards as well: lua_pushuserdata hands LUA_ANYTAG to the core as the tag.
static_assert(Same(LUA_ANYTAG, lua_core::ANY_TAG) && Same(LUA_NOTAG, lua_core::NO_TAG) &&
              Same(LUA_NOREF, lua_core::NO_REF) && Same(LUA_REFNIL, lua_core::NIL_REF));
static_assert(Same(LUA_TAG_USERDATA, lua_core::TAG_USERDATA) && Same(LUA_TAG_NIL, lua_core::TAG_NIL) &&
              Same(LUA_TAG_NUMBER, lua_core::TAG_NUMBER) && Same(LUA_TAG_STRING, lua_core::TAG_STRING) &&
              Same(LUA_TAG_TABLE, lua_core::TAG_TABLE) && Same(LUA_TAG_LFUNCTION, lua_core::TAG_LFUNCTION) &&
              Same(LUA_TAG_CFUNCTION, lua_core::TAG_CFUNCTION));

lua_State* lua_open(int stackSize, const char* name) { return lua_core::Open(stackSize, name); }
void lua_close(lua_State* L) { lua_core::Close(L); }
void lua_gc_allstates() { lua_core::CollectAll(); }
void lua_dumpstates() { lua_core::DumpStates(); }

// A size below 0 or from 0x7fffffff up gives LUA_ERRFILE too, as does a failed read. The chunk is
// named after the file with '@' in front.
int lua_dofile(lua_State* L, const char* fileName) { return lua_core::DoFile(L, fileName); }
// The text serves as its own chunk name and ends at its first zero byte. A null text or state
// gives LUA_ERRRUN.
int lua_dostring(lua_State* L, const char* text) { return lua_core::DoString(L, text); }
int lua_dobuffer(lua_State* L, const char* buffer, size_t size, const char* name)
{
    // The length comes from size, so the buffer needs no terminator.
    return lua_core::DoBuffer(L, buffer, size, name);
}
// The function lies below its arguments: with 5 values and nargs 2 it is at index 3, and a failed
// call leaves the 2 values under it. A negative nargs, or one that leaves no function, gives
// LUA_ERRRUN with the stack untouched.
int lua_call(lua_State* L, int nargs, int nresults) { return lua_core::Call(L, nargs, nresults); }

int lua_gettop(lua_State* L) { return lua_core::GetTop(L); }
// A negative index counts from the top, which lua_pop builds on: with 5 values, popping 2 passes
// -3 and leaves 3.
void lua_settop(lua_State* L, int index) { lua_core::SetTop(L, index); }
void lua_pushvalue(lua_State* L, int index) { lua_core::PushValue(L, index); }
void lua_remove(lua_State* L, int index) { lua_core::Remove(L, index); }
void lua_insert(lua_State* L, int index) { lua_core::Insert(L, index); }

int lua_type(lua_State* L, int index) { return lua_core::Type(L, index); }
int lua_isnumber(lua_State* L, int index) { return lua_core::IsNumber(L, index); }
int lua_isstring(lua_State* L, int index) { return lua_core::IsString(L, index); }
int lua_iscfunction(lua_State* L, int index) { return lua_core::IsCFunction(L, index); }
lua_Number lua_tonumber(lua_State* L, int index) { return lua_core::ToNumber(L, index); }
const char* lua_tostring(lua_State* L, int index) { return lua_core::ToString(L, index); }
size_t lua_strlen(lua_State* L, int index) { return lua_core::StrLen(L, index); }
void* lua_touserdata(lua_State* L, int index) { return lua_core::ToUserdata(L, index); }

void lua_pushnil(lua_State* L) { lua_core::PushNil(L); }
void lua_pushnumber(lua_State* L, lua_Number n) { lua_core::PushNumber(L, n); }
void lua_pushstring(lua_State* L, const char* s) { lua_core::PushString(L, s); }
void lua_pushlstring(lua_State* L, const char* s, size_t length) { lua_core::PushLString(L, s, length); }
// The core puts two upvalues of its own, the function and the count n, before the caller's, and
// takes an n of 0 to 250 that the stack can supply. A native called with 2 arguments finds its
// first upvalue at index 3.
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n) { lua_core::PushCClosure(L, fn, n); }

void lua_getglobal(lua_State* L, const char* name) { lua_core::GetGlobal(L, name); }
void lua_setglobal(lua_State* L, const char* name) { lua_core::SetGlobal(L, name); }

int lua_newtag(lua_State* L) { return lua_core::NewTag(L); }
void lua_pushusertag(lua_State* L, void* u, int tag) { lua_core::PushUserTag(L, u, tag); }
void lua_settag(lua_State* L, int tag) { lua_core::SetTag(L, tag); }
int lua_tag(lua_State* L, int index) { return lua_core::Tag(L, index); }

int lua_ref(lua_State* L, int lock) { return lua_core::Ref(L, lock); }
// Check the result before popping: after a 0 nothing was pushed, and a pop would take one of the
// caller's own values.
int lua_getref(lua_State* L, int ref) { return lua_core::GetRef(L, ref); }
void lua_unref(lua_State* L, int ref) { lua_core::Unref(L, ref); }

// A null message raises nil, which is no string, so _ERRORMESSAGE is not called for it. The core's
// function ends in abort() after the raise, which keeps the header's noreturn promise.
void lua_error(lua_State* L, const char* message) { lua_core::Error(L, message); }

// lua_getstack picks the level that ar stands for and lua_getinfo then fills in details about it,
// so they are called in this order with the same ar, and the second only when the first found a
// level.
int lua_getstack(lua_State* L, int level, lua_Debug* ar) { return lua_core::GetStack(L, level, ar); }
int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar) { return lua_core::GetInfo(L, what, ar); }
