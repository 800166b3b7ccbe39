/*
 * Logs a fixed line to the script channel, consulting no state.
 */
#include "engine/script/lua/LuaStateRegistry.h"

#include "engine/core/debug/DebugSystem.h"

void lua_dumpstates()
{
    guard(lua_dumpstates);
    Printf(CH_SCRIPT, "lua states: 0\n");
    unguard;
}
