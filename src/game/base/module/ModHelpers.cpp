#include "game/base/module/ModHelpers.h"

#include <cstdio>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptFile.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMachine.h"
#include "game/base/core/ModChannels.h"

namespace {

constexpr int LUA_STACK_SIZE = 1024;
// The buffer the precompiled form's name is made in, its terminator included.
constexpr int PRECOMPILED_NAME_SIZE = 128;

// The message of the last failure in the script that runs, kept by LuaErrorHandler.
std::string s_LastLuaMessage;

// A file's whole text, terminated; null when it cannot be read.
char* ReadWholeFile(cFile* file, const char* fileName, size_t* size)
{
    const int64_t length = file->GetSize();
    if (length < 0 || length >= INT32_MAX) {
        Printf(CH_MOD_GAME, "script '%s': a size of %lld bytes is not taken\n", fileName,
               static_cast<long long>(length));
        return nullptr;
    }
    char* text = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(length) + 1));
    const int64_t read = file->Read(text, length);
    if (read < 0) {
        Printf(CH_MOD_GAME, "script '%s' could not be read\n", fileName);
        cDebugSystem::SafeFree(text);
        return nullptr;
    }
    text[read] = 0;
    *size = static_cast<size_t>(read);
    return text;
}

void LogFailure(const char* fileName, const char* where, int code)
{
    const std::string message = s_LastLuaMessage.empty() ? EngLuaGetErrorMessage(code) : s_LastLuaMessage;
    Printf(CH_MOD_GAME, "script '%s' failed%s: %s\n", fileName, where, message.c_str());
}

// Runs what the body does on the state; an engine error inside ends it like a Lua
// error, logged once (its own message is already on the log).
template <class F>
int Guarded(const char* fileName, const char* where, const char* leaves, F body)
{
    s_LastLuaMessage.clear();
    int code = 0;
    try {
        code = body();
    } catch (...) {
        // The error and its back trace are on the log; it must not stand as the run's end.
        cDebugSystem::EnableMsgStorage(0);
        Printf(CH_MOD_GAME, "script '%s' stopped by an error%s; %s\n", fileName, where, leaves);
        return LUA_EXECUTE_FAILED;
    }
    if (code != 0) {
        LogFailure(fileName, where, code);
        return LUA_EXECUTE_FAILED;
    }
    return LUA_EXECUTE_OK;
}

} // namespace

int LuaErrorHandler(lua_State* L)
{
    const char* message = lua_tostring(L, 1);
    s_LastLuaMessage = message ? message : "";
    return 0;
}

int LuaExecute(const char* fileName, tLuaRegister registerFunction, std::initializer_list<const char*> entryFunctions,
               const char* failureLeaves)
{
    guard(LuaExecute);
    if (!fileName || !*fileName || !g_pFileManager)
        return LUA_EXECUTE_NO_FILE;
    char precompiled[PRECOMPILED_NAME_SIZE];
    if (snprintf(precompiled, sizeof precompiled, "%s.out", fileName) >= int(sizeof precompiled)) {
        Printf(CH_MOD_GAME, "script '%s': the name is longer than its precompiled form's name may be\n", fileName);
        return LUA_EXECUTE_NO_FILE;
    }
    // The precompiled form first, as it would run in the script's place; but a chunk is
    // bytecode, which the Lua layer refuses, so the script's text runs when there is one.
    const bool hasChunk = g_pFileManager->FileExists(precompiled);
    const bool hasText = g_pFileManager->FileExists(fileName);
    if (!hasChunk && !hasText)
        return LUA_EXECUTE_NO_FILE;
    if (hasChunk && hasText)
        Printf(CH_MOD_GAME, "'%s' is not run: precompiled chunks are refused; the script text '%s' runs\n",
               precompiled, fileName);
    const char* runName = hasText ? fileName : precompiled;
    cFile* file = g_pFileManager->Open(runName, FILE_MODE_READ);
    if (!file)
        return LUA_EXECUTE_NO_FILE;

    size_t size = 0;
    char* text = ReadWholeFile(file, runName, &size);
    g_pFileManager->Close(&file);
    if (!text)
        return LUA_EXECUTE_FAILED;

    lua_State* L = lua_open(LUA_STACK_SIZE);
    const std::string chunkName = std::string("@") + runName;
    int result = Guarded(runName, "", failureLeaves, [&]() -> int {
        if (registerFunction)
            registerFunction(L);
        lua_register(L, "_ERRORMESSAGE", LuaErrorHandler);
        return lua_dobuffer(L, text, size, chunkName.c_str());
    });
    for (const char* entry : entryFunctions) {
        if (result != LUA_EXECUTE_OK || !entry)
            break;
        const std::string where = std::string(" in '") + entry + "'";
        result = Guarded(runName, where.c_str(), failureLeaves, [&]() -> int {
            lua_getglobal(L, entry);
            if (!lua_isfunction(L, -1)) {
                lua_pop(L, 1);
                s_LastLuaMessage = "no such function";
                return LUA_ERRRUN;
            }
            return lua_call(L, 0, 0);
        });
    }
    lua_close(L);
    cDebugSystem::SafeFree(text);
    s_LastLuaMessage.clear();
    return result;
    unguard;
}

int ScrExecute(int id, const char* function)
{
    return ScrBoolExecute(id, function, nullptr);
}

int ScrBoolExecute(int id, const char* function, int* result)
{
    guard(ScrBoolExecute);
    if (id == -1 || !g_pClassManager || !function)
        return 0;
    cFncHandle* handle = g_pClassManager->GetFunctionHandle(id, function);
    if (!handle)
        return 0;
    g_pClassManager->ExecuteByClass(handle, id);
    handle->Destroy();
    cVMachine* machine = g_pClassManager->GetVM();
    if (machine && result)
        *result = machine->GetReturnValue()[0];
    return 1;
    unguard;
}

int ScrClassExecute(const char* className, const char* function)
{
    guard(ScrClassExecute);
    if (!className || !*className || !function || !*function || !g_pClassManager)
        return 0;
    const int id = g_pClassManager->CreateInstance(className, 1, nullptr);
    // The class comes with a project the map may not load: say so rather than run nothing unseen.
    if (id < 0)
        Printf(CH_MOD_GAME, "Script class '%s' not found: '%s' not run\n", className, function);
    const int result = ScrExecute(id, function);
    if (id >= 0 && g_pClassManager)
        g_pClassManager->RemoveObject(id);
    return result;
    unguard;
}

