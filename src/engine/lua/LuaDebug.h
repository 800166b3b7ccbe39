#pragma once
// Debug information of one active Lua function, as lua_getstack and
// lua_getinfo fill it. Shared by the interface and its implementation.

enum : int { LUA_DEBUG_SOURCE_SIZE = 60 };

struct tLuaDebug
{
    const char* event;      // always null: no hooks
    int currentline;        // (l) -1 when unknown
    const char* name;       // (n) null when unknown
    const char* namewhat;   // (n) "global", "local", "field", "method" or ""
    int nups;               // (u)
    int linedefined;        // (S)
    const char* what;       // (S) "Lua", "C", "main"
    const char* source;     // (S)
    char short_src[LUA_DEBUG_SOURCE_SIZE];
    int m_nLevel;           // set by lua_getstack
};
