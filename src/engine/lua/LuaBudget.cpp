// The budget of runs: an instruction count through the count hook, a cap on
// what a run adds to its state through the allocator, a string.rep that refuses
// a count whose result could not fit, since it loops on the count without
// running an instruction, and an xpcall whose handler cannot outrun a stop.

#include "engine/lua/LuaBudget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaInternal.h"
#include "platform/window/Window.h"

int32_t lua_maxInstructions = LUA_DEFAULT_MAX_INSTRUCTIONS;
int32_t lua_maxMemoryMB = LUA_DEFAULT_MAX_MEMORY_MB;
int32_t lua_maxSeconds = LUA_DEFAULT_MAX_SECONDS;

namespace lua_core::internal {

namespace {

void BudgetHook(lua_State* L, lua_Debug*);

int64_t Ns(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t{ now.tv_sec } * 1000000000 + now.tv_nsec;
}

// The CPU time of the calling thread, which runs the script. Reading it costs
// a system call, so the hook reads it only once the cheap coarse clock has
// moved by CPU_CHECK_NS: CPU time never runs ahead of the wall clock, so a run
// is stopped at most that much past its budget.
int64_t ThreadCpuNs()
{
    return Ns(CLOCK_THREAD_CPUTIME_ID);
}
int64_t CoarseNs()
{
    return Ns(CLOCK_MONOTONIC_COARSE);
}
constexpr int64_t CPU_CHECK_NS = 50000000;

// Fails the run from inside the hook or a native. The text is kept first,
// without allocating, since the state may be at its memory budget; it names
// the innermost script line, past the natives under way.
void Stop(lua_State* L, tStateInfo* info, const char* reason)
{
    lua_Debug ar;
    int level = 0;
    while (lua_getstack(L, level, &ar) && lua_getinfo(L, "Sl", &ar) && ar.currentline <= 0)
        ++level;
    if (lua_getstack(L, level, &ar) && ar.currentline > 0)
        snprintf(info->m_szStop, sizeof info->m_szStop, "%s:%d: %s", ar.short_src, ar.currentline, reason);
    else
        snprintf(info->m_szStop, sizeof info->m_szStop, "%s", reason);
    info->m_bStopped = true;
    // A pcall of the script may catch the error; the next instruction raises it again.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
    lua_pushstring(L, info->m_szStop);
    lua_error(L);
}

void BudgetHook(lua_State* L, lua_Debug*)
{
    ChargeBudget(L);
}

// string.rep(s, n): the library's, once n copies of s (or n empty steps) fit the memory budget.
int BoundedRep(lua_State* L)
{
    size_t length = 0;
    if (lua_isstring(L, 1))
        lua_tolstring(L, 1, &length);
    const lua_Number count = lua_tonumber(L, 2);
    const lua_Number bytes = count * static_cast<lua_Number>(std::max<size_t>(length, 1));
    const int64_t budget = BudgetInfo(L)->m_nByteBudget;
    if (count > 0 && !(bytes <= static_cast<lua_Number>(budget)))
        return luaL_error(L, "string.rep: %f repetitions of %d bytes pass the memory budget of %d MiB (lua_maxMemoryMB)",
                          count, static_cast<int>(length), static_cast<int>(budget >> 20));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// The handler of xpcall runs only in a run the budget has not stopped: the
// stop is raised inside the count hook, and the interpreter runs the handler of
// an error raised there without its hook.
int GuardedHandler(lua_State* L)
{
    if (RunStopped(L))
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall(f, handler): the library's, with the handler guarded.
int BoundedXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushcclosure(L, GuardedHandler, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, LUA_MULTRET);
    return lua_gettop(L);
}

// Replaces the library function with fn, which holds the library's as its upvalue.
void Bound(lua_State* L, int table, const char* name, lua_CFunction fn)
{
    lua_getfield(L, table, name);
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, table, name);
}

} // namespace

void ChargeBudget(lua_State* L)
{
    tStateInfo* info = BudgetInfo(L);
    // Outside a run there is no protected call to unwind to.
    if (info->m_nRunDepth == 0)
        return;
    if (info->m_bStopped) {
        lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
        lua_pushstring(L, info->m_szStop);
        lua_error(L);
    }
    if (platform::QuitRequested())
        Stop(L, info, "the run was stopped: the program was asked to quit");
    char reason[128];
    if (--info->m_nStepsLeft <= 0) {
        snprintf(reason, sizeof reason, "the run passed its budget of %d instructions (lua_maxInstructions)",
                 static_cast<int>(info->m_nInstructionBudget));
        Stop(L, info, reason);
    }
    const int64_t wall = CoarseNs();
    if (wall < info->m_nNextCpuCheckNs)
        return;
    info->m_nNextCpuCheckNs = wall + CPU_CHECK_NS;
    if (ThreadCpuNs() > info->m_nCpuLimitNs) {
        snprintf(reason, sizeof reason, "the run passed its budget of %d seconds (lua_maxSeconds)",
                 static_cast<int>((info->m_nCpuLimitNs - info->m_nCpuStartNs) / 1000000000));
        Stop(L, info, reason);
    }
}

void* BudgetAlloc(void* ud, void* block, size_t oldSize, size_t newSize)
{
    tStateInfo* info = static_cast<tStateInfo*>(ud);
    const int64_t held = block ? static_cast<int64_t>(oldSize) : 0;
    if (newSize == 0) {
        free(block);
        info->m_nBytes -= held;
        return nullptr;
    }
    const int64_t grow = static_cast<int64_t>(newSize) - held;
    if (grow > 0 && info->m_nRunDepth > 0 && info->m_nBytes + grow > info->m_nByteLimit) {
        info->m_bMemoryRefused = true;
        return nullptr;
    }
    void* moved = realloc(block, newSize);
    if (moved)
        info->m_nBytes += grow;
    return moved;
}

tStateInfo* BudgetInfo(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<tStateInfo*>(ud);
}

void OpenBudget(lua_State* L)
{
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, LUA_BUDGET_STEP);
    Bound(L, LUA_GLOBALSINDEX, "xpcall", BoundedXpcall);
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    Bound(L, lua_gettop(L), "rep", BoundedRep);
    lua_pop(L, 1);
}

void EnterRun(lua_State* L, tStateInfo* info, int function)
{
    if (info->m_nRunDepth++ > 0)
        return;
    info->m_nInstructionBudget = std::max<int32_t>(lua_maxInstructions, LUA_BUDGET_STEP);
    info->m_nStepsLeft = info->m_nInstructionBudget / LUA_BUDGET_STEP;
    info->m_nByteBudget = int64_t{ std::max<int32_t>(lua_maxMemoryMB, 1) } << 20;
    info->m_nCpuStartNs = ThreadCpuNs();
    info->m_nNextCpuCheckNs = CoarseNs() + CPU_CHECK_NS;
    info->m_nCpuLimitNs = info->m_nCpuStartNs + int64_t{ std::max<int32_t>(lua_maxSeconds, 1) } * 1000000000;
    info->m_nByteLimit = info->m_nBytes + info->m_nByteBudget;
    info->m_bMemoryRefused = false;
    info->m_bStopped = false;
    info->m_bStopHandled = false;
    info->m_szStop[0] = '\0';
    lua_Debug ar;
    lua_pushvalue(L, function);
    if (lua_getinfo(L, ">S", &ar))
        snprintf(info->m_szRunName, sizeof info->m_szRunName, "%s", ar.short_src);
    else
        snprintf(info->m_szRunName, sizeof info->m_szRunName, "?");
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, LUA_BUDGET_STEP);
}

void LeaveRun(tStateInfo* info, int status)
{
    if (--info->m_nRunDepth > 0)
        return;
    if (info->m_bStopped && !info->m_bStopHandled)
        Printf(CH_SCRIPT, "LUA: '%s'\n", info->m_szStop);
    else if (status == LUA_ERRMEM && info->m_bMemoryRefused)
        Printf(CH_SCRIPT, "LUA: '%s': the run passed its memory budget of %d MiB (lua_maxMemoryMB)\n",
               info->m_szRunName, static_cast<int>(info->m_nByteBudget >> 20));
}

bool RunStopped(lua_State* L)
{
    return BudgetInfo(L)->m_bStopped;
}

void NoteNativeHandler(lua_State* L)
{
    tStateInfo* info = BudgetInfo(L);
    if (info->m_bStopped)
        info->m_bStopHandled = true;
}

} // namespace lua_core::internal
