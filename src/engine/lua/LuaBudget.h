#pragma once
// What one run of a script may spend. A run is a chunk or a call that the
// program enters a state with (lua_dofile, lua_dobuffer, lua_dostring or
// lua_call while no run of that state is under way); what it enters the state
// with again from inside, through natives, shares the budget of that run.
//
// - Instructions: a hook counts them in steps of LUA_BUDGET_STEP. Past the
//   budget, or once a quit signal waits, the run fails with a run error whose
//   text names the chunk and line. No pcall inside the script keeps it: from
//   then on every instruction of the run fails again.
// - Time: the hook also fails the run once the thread has spent
//   lua_maxSeconds of CPU time in it, for runs whose few instructions are
//   costly (a loop of pcall(error), of large library calls).
// - Pattern matching (string.find, match, gmatch, gsub) charges its matching
//   steps to the instruction budget, since one call may backtrack for hours.
// - Memory: while a run lasts, the state may grow by at most the memory budget
//   over what it held when the run started; an allocation past it fails the run
//   with LUA_ERRMEM. string.rep refuses a count whose result could not fit the
//   budget, before it loops. Outside runs the program's own values are not capped.
// - A run stopped by either is logged on the script channel with the chunk's
//   name, unless the state's _ERRORMESSAGE, a native, was handed the text.
//   Handlers written in Lua (_ERRORMESSAGE, xpcall's) do not run for a stop.
// The budgets are read when a run starts.

#include <cstdint>

enum : int32_t
{
    LUA_BUDGET_STEP = 1000,
    LUA_DEFAULT_MAX_INSTRUCTIONS = 250000000,   // a second or two of a script that does nothing else
    LUA_DEFAULT_MAX_MEMORY_MB = 256,
    LUA_DEFAULT_MAX_SECONDS = 5,
};

// The console variables of the same names link to these.
extern int32_t lua_maxInstructions;
extern int32_t lua_maxMemoryMB;
extern int32_t lua_maxSeconds;
