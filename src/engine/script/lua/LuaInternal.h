#pragma once
// What the implementation files of the Lua interface share. Included only by
// files that are compiled against the Lua library's headers.

#include <lua.hpp>

#include <string>
#include <vector>

namespace lua_core::internal {

// What the program keeps of one state beside the interpreter.
struct tStateInfo
{
    lua_State* m_pState = nullptr;
    std::string m_Name;
    int m_nStackSize = 0;
    int m_nLastTag = 6;                 // user tags follow the tags of the built-in types
    std::vector<char> m_aRefUsed;       // per reference number: 1 while it holds a value
    std::vector<int> m_aFreeRefs;
};

// Registry keys: the addresses of these bytes.
extern char g_cInfoKey;
extern char g_cTagsKey;     // tag -> metatable
extern char g_cTagOfKey;    // metatable -> tag
extern char g_cCacheKey;    // tag -> weak table pointer -> userdata
extern char g_cRefsKey;     // reference number -> value

tStateInfo* Info(lua_State* L);
// Pushes the table the registry holds under the key.
void PushRegistryTable(lua_State* L, void* key);
// Makes room for n more values; an engine error when the stack cannot grow.
void Room(lua_State* L, int n);
// The absolute index of a value on the stack, or 0 when the index names none.
int Absolute(lua_State* L, int index);

// The running of chunks and calls (LuaCall.cpp).
int ProtectedCall(lua_State* L, int nargs, int nresults);
void PushNative(lua_State* L, int (*fn)(lua_State*), int upvalues);
bool IsTrampoline(lua_CFunction fn);
// The tables of tags and references of a new state (LuaTags.cpp).
void OpenTags(lua_State* L);
// The libraries and globals of a new state (LuaLibrary.cpp).
void OpenLibraries(lua_State* L);

} // namespace lua_core::internal
