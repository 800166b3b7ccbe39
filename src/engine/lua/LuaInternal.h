#pragma once
// What the implementation files of the Lua interface share. Included only by
// files that are compiled against the Lua library's headers.

#include <cstdint>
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

    // The budget of the run under way (LuaBudget.h).
    int m_nRunDepth = 0;                // runs the program has entered and not yet left
    int64_t m_nBytes = 0;               // what the state holds
    int64_t m_nByteBudget = 0;          // what the run under way may add to what it held
    int64_t m_nByteLimit = 0;           // what the state may hold while that run lasts
    int32_t m_nInstructionBudget = 0;
    int32_t m_nStepsLeft = 0;
    int64_t m_nCpuStartNs = 0;          // the thread's CPU time when the run started
    int64_t m_nCpuLimitNs = 0;          // and when it fails
    int64_t m_nNextCpuCheckNs = 0;      // on the coarse clock, when the hook next reads the CPU time
    bool m_bMemoryRefused = false;
    bool m_bStopped = false;            // by the instruction budget or a quit signal
    bool m_bStopHandled = false;        // a native _ERRORMESSAGE was handed the text
    char m_szStop[256] = "";
    char m_szRunName[LUA_IDSIZE] = "";  // the chunk or function the run entered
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

// The budget of runs (LuaBudget.cpp). The allocator's user value is the state's info.
void* BudgetAlloc(void* ud, void* block, size_t oldSize, size_t newSize);
tStateInfo* BudgetInfo(lua_State* L);
// One step of LUA_BUDGET_STEP instructions, charged by the count hook and by
// natives that loop without running instructions: a run that passed its budget,
// or that a quit request waits for, fails here with its error.
void ChargeBudget(lua_State* L);
// string.find, match, gmatch and gsub that charge the budget (LuaPattern.cpp).
void OpenPatterns(lua_State* L);
// The count hook, the bounded string.rep and the guarded xpcall of a new state.
void OpenBudget(lua_State* L);
// Entering a run with the function at the absolute index: from outside every
// run, a fresh budget, and the function names the run in the log.
void EnterRun(lua_State* L, tStateInfo* info, int function);
// Leaving it with the interpreter's status; the outermost logs a run the budget stopped.
void LeaveRun(tStateInfo* info, int status);
// True once the budget has stopped the run under way. Its errors are raised in
// the count hook, where the interpreter runs error handlers without the hook:
// no handler in Lua may run for them.
bool RunStopped(lua_State* L);
// The state's _ERRORMESSAGE, a native, is handed the text of the failing run.
void NoteNativeHandler(lua_State* L);

} // namespace lua_core::internal
