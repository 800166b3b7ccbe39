#pragma once
// A budget of instructions and memory for a Lua state under the fuzzer, and a
// cap on string.rep, the one library call that loops on a count without
// allocating. A script past its budget fails with a run error.

struct lua_State;

namespace fuzz {

// Once, on a state just opened.
void BudgetLua(lua_State* L);
// A fresh budget for the next run.
void RenewLuaBudget();

} // namespace fuzz
