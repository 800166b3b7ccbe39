/*
 * Runs Lua text, either given directly or read whole from a file, and turns a nonzero interpreter
 * result into an engine error. ExecuteScript loads the file into a zero-terminated buffer that it
 * owns, then hands it to ExecuteBuffer, which does the running. The file is closed before the
 * script starts, and the buffer lives until the script has ended or thrown.
 */
#include "engine/lua/ScriptFile.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"

const char* EngLuaGetErrorMessage(int code)
{
    switch (code) {
    case LUA_ERRRUN:
        return "Error while running the chunk in script";
    case LUA_ERRFILE:
        return "Error opening file";
    case LUA_ERRSYNTAX:
        return "Syntax error during pre-compilation in script";
    case LUA_ERRMEM:
        return "Memory allocation error in script";
    case LUA_ERRERR:
        return "Error while running _ERRORMESSAGE in script";
    default:
        return "Unknown lua error";
    }
}

int32_t ExecuteBuffer(lua_State* L, const char* text)
{
    guard(ExecuteBuffer);
    if (!L || !text)
        return 0;
    int code = 0;
    // An exception out of the interpreter takes the whole script text into the log.
    try {
        code = lua_dostring(L, text);
    } catch (const cBackTraceException& e) {
        Printf(CH_SYSTEM, "lua crash in script :\n%s\n", text);
        cDebugSystem::CatchBackTrace(e, "lua_dostring");
    } catch (const cStructuredException& e) {
        Printf(CH_SYSTEM, "lua crash in script :\n%s\n", text);
        cDebugSystem::CatchStructured(e, "lua_dostring");
    } catch (...) {
        Printf(CH_SYSTEM, "lua crash in script :\n%s\n", text);
        cDebugSystem::CatchUnknown("lua_dostring");
    }
    if (code != 0)
        error_exit(CH_SCRIPT, "%s\n", EngLuaGetErrorMessage(code));
    return 1;
    unguard;
}

int32_t ExecuteScript(lua_State* L, const char* fileName)
{
    guard(ExecuteScript);
    if (!L || !fileName || !g_pFileManager)
        return 0;
    cFile* file = g_pFileManager->Open(fileName, FILE_MODE_READ);
    if (!file)
        return 0;
    const int64_t size = file->GetSize();
    // The upper limit also leaves room for the terminator: the largest size taken is INT32_MAX -
    // 1, which makes a buffer of INT32_MAX bytes.
    if (size < 0 || size >= INT32_MAX) {
        Printf(CH_SCRIPT, "script '%s': a size of %lld bytes is not taken\n", fileName, static_cast<long long>(size));
        g_pFileManager->Close(&file);
        return 0;
    }
    char* text = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(size) + 1));
    const int64_t read = file->Read(text, size);
    g_pFileManager->Close(&file);
    if (read < 0) {
        Printf(CH_SCRIPT, "script '%s' could not be read\n", fileName);
        cDebugSystem::SafeFree(text);
        return 0;
    }
    // The terminator goes after what was actually read: if 80 of 100 bytes arrive, it is text[80],
    // so the unset tail is not run as script.
    text[read] = 0;
    int32_t result = 0;
    try {
        result = ExecuteBuffer(L, text) ? 1 : 0;
    } catch (...) {
        // An exception passing through would otherwise lose the buffer; it is rethrown unchanged
        // for the caller.
        cDebugSystem::SafeFree(text);
        throw;
    }
    cDebugSystem::SafeFree(text);
    return result;
    unguard;
}
