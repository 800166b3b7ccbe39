#pragma once
// The implementation behind LuaApi.h. It is compiled against the Lua library's
// own headers, whose declarations clash with the interface's names, so the
// interface reaches it through these functions. Only LuaApi.cpp includes this.

#include <cstddef>

struct lua_State;
struct tLuaDebug;

namespace lua_core {

typedef int (*tNative)(lua_State* L);

// Run results as the interface numbers them.
enum : int
{
    RUN_ERROR = 1,
    FILE_ERROR = 2,
    SYNTAX_ERROR = 3,
    MEMORY_ERROR = 4,
    HANDLER_ERROR = 5,
};

// Value types as the interface numbers them.
enum : int
{
    TYPE_NONE = -1,
    TYPE_USERDATA = 0,
    TYPE_NIL = 1,
    TYPE_NUMBER = 2,
    TYPE_STRING = 3,
    TYPE_TABLE = 4,
    TYPE_FUNCTION = 5,
    TYPE_BOOLEAN = 6,
    TYPE_THREAD = 7,
};

enum : int
{
    ANY_TAG = -1,
    NO_TAG = -2,
    NO_REF = -2,
    NIL_REF = -1,
    TAG_USERDATA = 0,
    TAG_NIL = 1,
    TAG_NUMBER = 2,
    TAG_STRING = 3,
    TAG_TABLE = 4,
    TAG_LFUNCTION = 5,
    TAG_CFUNCTION = 6,
};

lua_State* Open(int stackSize, const char* name);
void Close(lua_State* L);
void CollectAll();
void DumpStates();

int DoFile(lua_State* L, const char* fileName);
int DoString(lua_State* L, const char* text);
int DoBuffer(lua_State* L, const char* buffer, size_t size, const char* name);
int Call(lua_State* L, int nargs, int nresults);

int GetTop(lua_State* L);
void SetTop(lua_State* L, int index);
void PushValue(lua_State* L, int index);
void Remove(lua_State* L, int index);
void Insert(lua_State* L, int index);

int Type(lua_State* L, int index);
int IsNumber(lua_State* L, int index);
int IsString(lua_State* L, int index);
int IsCFunction(lua_State* L, int index);
double ToNumber(lua_State* L, int index);
const char* ToString(lua_State* L, int index);
size_t StrLen(lua_State* L, int index);
void* ToUserdata(lua_State* L, int index);

void PushNil(lua_State* L);
void PushNumber(lua_State* L, double n);
void PushString(lua_State* L, const char* s);
void PushLString(lua_State* L, const char* s, size_t length);
void PushCClosure(lua_State* L, tNative fn, int n);

void GetGlobal(lua_State* L, const char* name);
void SetGlobal(lua_State* L, const char* name);

int NewTag(lua_State* L);
void PushUserTag(lua_State* L, void* u, int tag);
void SetTag(lua_State* L, int tag);
int Tag(lua_State* L, int index);

int Ref(lua_State* L, int lock);
int GetRef(lua_State* L, int ref);
void Unref(lua_State* L, int ref);

[[noreturn]] void Error(lua_State* L, const char* message);

int GetStack(lua_State* L, int level, tLuaDebug* ar);
int GetInfo(lua_State* L, const char* what, tLuaDebug* ar);

} // namespace lua_core
