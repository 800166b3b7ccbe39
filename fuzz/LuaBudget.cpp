// A budget of instructions and memory for a Lua state under the fuzzer: a
// script runs what it says, so a loop that never ends or a string of a
// gigabyte is the script's, not the entry's. Kept apart from the harness: the
// library's own hooks, which the program does not use, need its own headers.

#include "LuaBudget.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>

namespace fuzz {

namespace {

constexpr int kInstructionBudget = 2000000;
constexpr int kHookEvery = 1000;
constexpr int64_t kMemoryBudget = int64_t{ 64 } << 20;

struct tBudget
{
    int64_t m_iUsed = 0;
    int64_t m_iLimit = kMemoryBudget;
    int m_nSteps = 0;
};

tBudget g_Budget;

void* BudgetAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0) {
        free(block);
        g_Budget.m_iUsed -= static_cast<int64_t>(oldSize);
        return nullptr;
    }
    const int64_t grow = static_cast<int64_t>(newSize) - static_cast<int64_t>(block ? oldSize : 0);
    if (grow > 0 && g_Budget.m_iUsed + grow > g_Budget.m_iLimit)
        return nullptr;
    void* moved = realloc(block, newSize);
    if (moved)
        g_Budget.m_iUsed += grow;
    return moved;
}

void BudgetHook(lua_State* L, lua_Debug*)
{
    g_Budget.m_nSteps += kHookEvery;
    if (g_Budget.m_nSteps > kInstructionBudget)
        luaL_error(L, "instruction budget spent");
}

constexpr char kBoundRep[] = "local rep = string.rep\n"
                             "string.rep = function(s, n)\n"
                             "  if type(n) == 'number' and n > 100000 then error('repetition budget spent') end\n"
                             "  return rep(s, n)\n"
                             "end\n";

} // namespace

void BudgetLua(lua_State* L)
{
    lua_setallocf(L, BudgetAlloc, nullptr);
    g_Budget = tBudget();
    g_Budget.m_iUsed = lua_gc(L, LUA_GCCOUNT, 0) * int64_t{ 1024 } + lua_gc(L, LUA_GCCOUNTB, 0);
    RenewLuaBudget();
    if (luaL_dostring(L, kBoundRep) != 0)
        abort();
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookEvery);
}

void RenewLuaBudget()
{
    g_Budget.m_nSteps = 0;
    g_Budget.m_iLimit = g_Budget.m_iUsed + kMemoryBudget;
}

} // namespace fuzz
