/*
 * Runs script text in a Lua state and reads command arguments back out of it. A script by file
 * name is opened, read whole into a buffer and handed to FXExecuteBuffer, and each layer frees
 * what it acquired even when an exception passes through. cFXArgs hides the upvalue from the
 * argument readers.
 */
#include "engine/fx/core/FXScript.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptFile.h"

int32_t FXToInt(double value)
{
    // Tested first because NaN fails both comparisons below and would reach the cast, which is
    // undefined for it. Otherwise 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

int32_t FXExecuteBuffer(lua_State* L, const char* text, int32_t size, char* errorText, const char* name)
{
    if (!L || !text)
        return 0;
    int result = 0;
    try {
        // A leading "@" tells Lua that the chunk's name is a file name, which its messages then
        // show as such.
        const std::string chunk = name ? std::string("@") + name : std::string();
        result = lua_dobuffer(L, text, size > 0 ? size_t(size) : 0, name ? chunk.c_str() : nullptr);
    } catch (...) {
        // lua_buffer
        Printf(CH_SYSTEM, "lua crash in script :\n%s\n", text);
        throw;
    }
    if (result == 0)
        return 1;
    if (errorText)
        std::snprintf(errorText, kFXErrorTextSize, "%s\n", EngLuaGetErrorMessage(result));
    return 0;
}

int32_t FXExecuteScriptFile(cFile* file, lua_State* L, char* errorText, const char* name)
{
    if (!file)
        return 0;
    const int64_t size = file->GetSize();
    if (size < 0 || size >= int64_t(std::numeric_limits<int32_t>::max()))
        return 0;
    // One byte more than the file for the closing zero, which the log line in FXExecuteBuffer
    // needs to print the text.
    char* buffer = new char[size_t(size) + 1];
    const int64_t read = file->Read(buffer, size);
    buffer[read > 0 ? read : 0] = 0;
    int32_t result = 0;
    try {
        result = FXExecuteBuffer(L, buffer, int32_t(read > 0 ? read : 0), errorText, name);
    } catch (...) {
        delete[] buffer;
        throw;
    }
    delete[] buffer;
    return result;
}

int32_t FXExecuteScript(lua_State* L, const char* fileName, char* errorText)
{
    cFile* file = g_pFileManager && fileName ? g_pFileManager->Open(fileName, FILE_MODE_READ) : nullptr;
    if (!file) {
        if (errorText)
            std::snprintf(errorText, kFXErrorTextSize, "FX Error while opening script file : '%s'\n",
                          fileName ? fileName : "");
        return 0;
    }
    int32_t result = 0;
    try {
        result = FXExecuteScriptFile(file, L, errorText, fileName);
    } catch (...) {
        g_pFileManager->Close(&file);
        throw;
    }
    g_pFileManager->Close(&file);
    return result;
}

// Lua puts a closure's upvalue on top of the arguments, hence one less. FXLife(1, 2) has three
// values on the stack and a count of 2, so Int(3) reads 0 and not the pointer. Build this before
// pushing anything.
cFXArgs::cFXArgs(lua_State* L) : m_pLua(L), m_nCount(lua_gettop(L) - 1) {}

double cFXArgs::Number(int32_t i) const
{
    return i >= 1 && i <= m_nCount ? lua_tonumber(m_pLua, i) : 0.0;
}

float cFXArgs::Float(int32_t i) const
{
    const double value = Number(i);
    if (std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max()))
        return float(value);
    // Every instance made runs its definition again: each place is named once.
    static std::set<std::string> s_Named;
    lua_Debug ar;
    std::string command = "a command";
    // Level 0 is the running command and level 1 below is the script that called it, which
    // supplies the line.
    if (lua_getstack(m_pLua, 0, &ar) && lua_getinfo(m_pLua, "n", &ar) && ar.name)
        command = ar.name;
    std::string place = "an effect script";
    if (lua_getstack(m_pLua, 1, &ar) && lua_getinfo(m_pLua, "Sl", &ar) && ar.currentline > 0)
        place = std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
    char number[32];
    snprintf(number, sizeof number, "%g", value);
    char text[320];
    snprintf(text, sizeof text, "%s: %s argument %d of %s refused: no float holds it; 0 is taken", place.c_str(),
             command.c_str(), int(i), std::isnan(value) ? "nan" : number);
    // After 1000 different lines no more are stored or printed, which bounds both the set and the
    // log.
    if (s_Named.size() < 1000 && s_Named.insert(text).second)
        Printf(CH_FX, "%s\n", text);
    return 0.0f;
}

const char* cFXArgs::Text(int32_t i) const
{
    return i >= 1 && i <= m_nCount ? lua_tostring(m_pLua, i) : nullptr;
}

void* cFXArgs::Upvalue() const
{
    return lua_touserdata(m_pLua, lua_gettop(m_pLua));
}
