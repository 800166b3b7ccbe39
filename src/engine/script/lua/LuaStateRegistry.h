#pragma once
// The registry of the Lua states the program opens.
// Stand-in until the Lua glue lands: no state is registered yet.

// Logs the memory in use of every registered state.
void lua_dumpstates();
