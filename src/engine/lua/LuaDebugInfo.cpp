// Debug information of active functions, for the error handlers of scripts.

#include <cstdio>
#include <cstring>

#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaDebug.h"
#include "engine/lua/LuaInternal.h"

namespace lua_core {

using namespace internal;

int GetStack(lua_State* L, int level, tLuaDebug* ar)
{
    if (!ar || level < 0)
        return 0;
    lua_Debug real;
    if (!lua_getstack(L, level, &real))
        return 0;
    *ar = tLuaDebug{};
    ar->currentline = -1;
    ar->m_nLevel = level;
    return 1;
}

int GetInfo(lua_State* L, const char* what, tLuaDebug* ar)
{
    if (!ar || !what)
        return 0;
    lua_Debug real;
    if (!lua_getstack(L, ar->m_nLevel, &real))
        return 0;
    // Only the options that fill fields; "f" would push a value the caller does not expect.
    char options[8] = {};
    int n = 0;
    for (const char* c = what; *c && n < 7; c++)
        if ((*c == 'l' || *c == 'n' || *c == 'u' || *c == 'S') && !strchr(options, *c)) {
            options[n++] = *c;
            options[n] = 0;
        }
    Room(L, 2);
    if (!lua_getinfo(L, options, &real))
        return 0;
    if (strchr(options, 'u')) {
        // A native's own upvalues follow the two of its trampoline.
        lua_getinfo(L, "f", &real);
        if (IsTrampoline(lua_tocfunction(L, -1)))
            real.nups -= 2;
        lua_pop(L, 1);
    }
    for (const char* c = options; *c; c++) {
        switch (*c) {
        case 'l':
            ar->currentline = real.currentline;
            break;
        case 'n':
            ar->name = real.name;
            ar->namewhat = real.namewhat;
            break;
        case 'u':
            ar->nups = real.nups;
            break;
        case 'S':
            ar->what = real.what;
            ar->source = real.source;
            ar->linedefined = real.linedefined;
            snprintf(ar->short_src, sizeof ar->short_src, "%s", real.short_src);
            break;
        }
    }
    return 1;
}

} // namespace lua_core
