// Running chunks and functions, and the trampoline through which the
// interpreter calls every native function of the program.
//
// The interpreter unwinds its own frames with longjmp, so no C++ exception may
// travel through them. The trampoline catches whatever a native function throws,
// parks it for the running thread and raises a plain Lua error instead; the
// protected call that ran the script throws the parked exception again once the
// interpreter has unwound.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaInternal.h"

namespace lua_core {

using namespace internal;

namespace {

// The exception of a native function on its way out of the interpreter.
thread_local std::exception_ptr t_Parked;

constexpr char ENGINE_EXCEPTION_TEXT[] = "engine exception in a native function";

// Upvalue 1 holds the native function, upvalue 2 the number of its own upvalues.
int Trampoline(lua_State* L)
{
    tNative fn;
    std::memcpy(&fn, lua_touserdata(L, lua_upvalueindex(1)), sizeof fn);
    const int upvalues = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    if (!lua_checkstack(L, upvalues + LUA_MINSTACK))
        return luaL_error(L, "stack overflow");
    // The older interface hands a native its upvalues after its arguments.
    for (int i = 0; i < upvalues; i++)
        lua_pushvalue(L, lua_upvalueindex(3 + i));

    int results = 0;
    bool thrown = false;
    try {
        results = fn(L);
    } catch (...) {
        if (!t_Parked)
            t_Parked = std::current_exception();
        thrown = true;
    }
    if (thrown) {
        // Nothing with a destructor is alive in this frame any more.
        lua_pushstring(L, ENGINE_EXCEPTION_TEXT);
        return lua_error(L);
    }
    const int top = lua_gettop(L);
    return results < 0 ? 0 : (results > top ? top : results);
}

// Set while _ERRORMESSAGE runs for the innermost protected run, and when an
// error came out of it. Each protected run keeps its caller's apart.
thread_local int t_nHandlerDepth = 0;
thread_local bool t_bHandlerFailed = false;

// Hands the error text of a failing run to the state's _ERRORMESSAGE, as the
// older interpreter did before unwinding. An error inside it fails the run
// with LUA_ERRERR, without calling it again.
int MessageHandler(lua_State* L)
{
    if (t_Parked || !lua_isstring(L, 1))
        return 1;
    if (t_nHandlerDepth > 0) {
        t_bHandlerFailed = true;
        return 1;
    }
    lua_pushliteral(L, "_ERRORMESSAGE");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    // A handler in Lua would run unbudgeted in a run the budget stopped; a native sees the text.
    if (!lua_iscfunction(L, -1) && RunStopped(L)) {
        lua_pop(L, 1);
        return 1;
    }
    if (lua_iscfunction(L, -1))
        NoteNativeHandler(L);
    lua_pushvalue(L, 1);
    t_nHandlerDepth++;
    lua_call(L, 1, 0);
    t_nHandlerDepth--;
    return 1;
}

int MapStatus(int status)
{
    switch (status) {
    case 0:
        return 0;
    case LUA_ERRSYNTAX:
        return SYNTAX_ERROR;
    case LUA_ERRMEM:
        return MEMORY_ERROR;
    case LUA_ERRERR:
        return HANDLER_ERROR;
    default:
        return RUN_ERROR;
    }
}

// Calls the function below its nargs arguments; with a handler, errors pass
// through MessageHandler first. A parked exception is thrown again here. A
// call from outside every run of the state starts a run with its own budget.
int RunProtected(lua_State* L, int nargs, int nresults, bool handler)
{
    const int function = lua_gettop(L) - nargs;
    if (nargs < 0 || function < 1)
        return RUN_ERROR;
    Room(L, 2);
    tStateInfo* info = BudgetInfo(L);
    EnterRun(L, info, function);
    int errorFunction = 0;
    if (handler) {
        lua_pushcfunction(L, MessageHandler);
        lua_insert(L, function);
        errorFunction = function;
    }
    // A call nested in a native function keeps the exceptions of its caller apart.
    std::exception_ptr outer = std::exchange(t_Parked, nullptr);
    const int outerDepth = std::exchange(t_nHandlerDepth, 0);
    const bool outerFailed = std::exchange(t_bHandlerFailed, false);
    int status = lua_pcall(L, nargs, nresults, errorFunction);
    LeaveRun(info, status);
    std::exception_ptr parked = std::exchange(t_Parked, std::move(outer));
    t_nHandlerDepth = outerDepth;
    if (std::exchange(t_bHandlerFailed, outerFailed) && status != 0)
        status = LUA_ERRERR;
    if (status != 0 || parked)
        lua_settop(L, function - 1);
    else if (handler)
        lua_remove(L, function);
    if (parked)
        std::rethrow_exception(parked);
    return MapStatus(status);
}

// A chunk that did not load: the older interpreter showed the text to
// _ERRORMESSAGE too. The text is on top and is popped.
void ReportLoadError(lua_State* L)
{
    Room(L, 2);
    lua_pushliteral(L, "_ERRORMESSAGE");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, -2);
        const int top = lua_gettop(L) - 3;
        try {
            RunProtected(L, 1, 0, false);
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// The text a message shows for a chunk name.
const char* Shown(const char* chunkName)
{
    return (chunkName[0] == '@' || chunkName[0] == '=') ? chunkName + 1 : chunkName;
}

// Precompiled chunks are refused: the interpreter cannot run those of the
// older version and does not verify its own well enough to take them from files.
int RefusePrecompiled(lua_State* L, const char* buffer, size_t size, const char* shownName)
{
    char text[256];
    if (size >= 5 && std::memcmp(buffer + 1, "Lua", 3) == 0) {
        const unsigned version = static_cast<unsigned char>(buffer[4]);
        snprintf(text, sizeof text, "'%s' is a precompiled chunk of Lua %u.%u: precompiled chunks are refused, "
                 "only script texts run", shownName, version >> 4, version & 15);
    } else {
        snprintf(text, sizeof text, "'%s' is a precompiled chunk: precompiled chunks are refused, only script "
                 "texts run", shownName);
    }
    Printf(CH_SCRIPT, "%s\n", text);
    lua_pushstring(L, text);
    ReportLoadError(L);
    return SYNTAX_ERROR;
}

// Runs a buffer as one chunk; results stay on the stack.
int RunBuffer(lua_State* L, const char* buffer, size_t size, const char* chunkName, const char* shownName)
{
    Room(L, 3);
    if (size > 0 && buffer[0] == LUA_SIGNATURE[0])
        return RefusePrecompiled(L, buffer, size, shownName);
    const int status = luaL_loadbuffer(L, buffer, size, chunkName);
    if (status != 0) {
        if (status == LUA_ERRSYNTAX)
            ReportLoadError(L);
        else
            lua_pop(L, 1);
        return MapStatus(status);
    }
    return RunProtected(L, 0, LUA_MULTRET, true);
}

struct tFreeBlock
{
    void operator()(char* block) const { cDebugSystem::SafeFree(block); }
};

} // namespace

namespace internal {

int ProtectedCall(lua_State* L, int nargs, int nresults)
{
    return RunProtected(L, nargs, nresults, true);
}

void PushNative(lua_State* L, int (*fn)(lua_State*), int upvalues)
{
    Room(L, 3);
    std::memcpy(lua_newuserdata(L, sizeof fn), &fn, sizeof fn);
    lua_pushinteger(L, upvalues);
    // The function and the count go below the upvalues, in that order.
    lua_insert(L, -(upvalues + 2));
    lua_insert(L, -(upvalues + 2));
    lua_pushcclosure(L, Trampoline, upvalues + 2);
}

bool IsTrampoline(lua_CFunction fn)
{
    return fn == Trampoline;
}

} // namespace internal

int DoBuffer(lua_State* L, const char* buffer, size_t size, const char* name)
{
    if (!L || !buffer)
        return RUN_ERROR;
    if (!name)
        return RunBuffer(L, buffer, size, "=?", "?");
    return RunBuffer(L, buffer, size, name, Shown(name));
}

int DoString(lua_State* L, const char* text)
{
    if (!L || !text)
        return RUN_ERROR;
    return RunBuffer(L, text, strlen(text), text, "(string)");
}

int DoFile(lua_State* L, const char* fileName)
{
    guard(lua_dofile);
    if (!L || !fileName || !g_pFileManager)
        return FILE_ERROR;
    Room(L, 3);
    cFile* file = g_pFileManager->Open(fileName, FILE_MODE_READ);
    if (!file)
        return FILE_ERROR;
    const int64_t size = file->GetSize();
    if (size < 0 || size >= 0x7fffffff) {
        Printf(CH_SCRIPT, "script '%s': a size of %lld bytes is not taken\n", fileName, static_cast<long long>(size));
        g_pFileManager->Close(&file);
        return FILE_ERROR;
    }
    std::unique_ptr<char, tFreeBlock> text(static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(size) + 1)));
    const int64_t read = file->Read(text.get(), size);
    g_pFileManager->Close(&file);
    if (read < 0)
        return FILE_ERROR;
    char chunkName[260];
    snprintf(chunkName, sizeof chunkName, "@%s", fileName);
    return RunBuffer(L, text.get(), static_cast<size_t>(read), chunkName, fileName);
    unguard;
}

int Call(lua_State* L, int nargs, int nresults)
{
    return RunProtected(L, nargs, nresults, true);
}

void PushCClosure(lua_State* L, tNative fn, int n)
{
    if (!fn || n < 0 || n > 250 || n > lua_gettop(L))
        error_exit_in("lua_pushcclosure", CH_SCRIPT, "lua_pushcclosure: %d upvalues asked with %d values on the stack\n",
                      n, lua_gettop(L));
    PushNative(L, fn, n);
}

void Error(lua_State* L, const char* message)
{
    lua_checkstack(L, 1);
    if (message)
        lua_pushstring(L, message);
    else
        lua_pushnil(L);
    lua_error(L);
    std::abort(); // lua_error does not return
}

} // namespace lua_core
