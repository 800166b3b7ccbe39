#pragma once
// Helpers the game and interface modules share: running a Lua data script
// with its registrations and entry functions, and releasing a shader index.

#include <initializer_list>

struct lua_State;

using tLuaRegister = void (*)(lua_State* L);

enum eLuaExecuteResult : int
{
    LUA_EXECUTE_OK = 0,
    LUA_EXECUTE_NO_FILE = 1,   // no name, no file manager or no such script
    LUA_EXECUTE_FAILED = 2,    // the script or an entry function failed; logged once with the script's name
};

// Runs the script text in a Lua state of its own: the registration function first,
// then the text, then each entry function by name without arguments or results
// (not after a failure). The state is closed before the call returns, whatever
// happened: the records the native functions made are the only result. An engine
// error raised inside the script (an overlong name, say) ends the script like a
// Lua error. A precompiled "<name>.out" beside the script is not run.
int LuaExecute(const char* fileName, tLuaRegister registerFunction,
               std::initializer_list<const char*> entryFunctions = {});
// The scripts' _ERRORMESSAGE: keeps the message for LuaExecute to log.
int LuaErrorHandler(lua_State* L);

// Releases one reference of the shader when the shader manager holds it; the index becomes -1.
void SafeDeleteShader(int* shader);
