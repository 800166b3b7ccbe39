#pragma once
// Running a script file or a script text in a state the caller has prepared,
// with interpreter failures raised as engine errors.

#include <cstdint>

#include "engine/lua/LuaApi.h"

// 1 when the script ran; 0, silently, when the state is null or the file
// manager has no such file. A failing script raises an engine error.
int32_t ExecuteScript(lua_State* L, const char* fileName);
// 1 when the text ran; 0 for a null state or text. A failure of the
// interpreter raises an engine error with the text of its code.
int32_t ExecuteBuffer(lua_State* L, const char* text);
// The text of a result code of lua_dofile, lua_dobuffer, lua_dostring and lua_call.
const char* EngLuaGetErrorMessage(int code);
