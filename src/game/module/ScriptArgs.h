#pragma once
// Reading the data scripts' arguments into the records' fields.

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaApi.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"

namespace script_args {

// Truncated toward zero and saturated to 32 bits; NaN is 0.
inline int32_t Int(lua_State* L, int index)
{
    const double value = lua_tonumber(L, index);
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The low bits of the integer.
inline uint8_t Byte(lua_State* L, int index)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(Int(L, index)) & 0xFFu);
}
inline uint16_t Word(lua_State* L, int index)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(Int(L, index)) & 0xFFFFu);
}

// A 32-bit float; a finite value beyond the float range is the infinity of its sign.
inline float Float(double value)
{
    constexpr double maxFloat = std::numeric_limits<float>::max();
    if (value > maxFloat)
        return std::numeric_limits<float>::infinity();
    if (value < -maxFloat)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
inline float Float(lua_State* L, int index)
{
    return Float(lua_tonumber(L, index));
}

inline const char* Text(lua_State* L, int index)
{
    return lua_tostring(L, index);
}

// Whether the number, truncated toward zero, lies in the range (NaN never does).
inline bool IntIn(double value, double low, double high)
{
    return std::trunc(value) >= low && std::trunc(value) <= high;
}

// A number as a refusal shows it: NaN without the sign its bits may carry.
inline double Shown(double value)
{
    return std::isnan(value) ? std::fabs(value) : value;
}

// Whether the text fits a fixed field of that capacity, its terminator included.
inline bool Fits(const char* text, int capacity)
{
    return !text || std::strlen(text) < static_cast<size_t>(capacity);
}

// A refusal's log line, led by the script and line that made the call, so that a
// damaged data file is named where it is damaged.
inline void Refuse(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void Refuse(lua_State* L, const char* format, ...)
{
    char what[512];
    va_list args;
    va_start(args, format);
    vsnprintf(what, sizeof what, format, args);
    va_end(args);
    // The innermost level with a line: the natives under way have none.
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar) && lua_getinfo(L, "Sl", &ar); ++level)
        if (ar.currentline > 0) {
            Printf(CH_MOD_GAME, "%s:%d: %s\n", ar.short_src, ar.currentline, what);
            return;
        }
    Printf(CH_MOD_GAME, "%s\n", what);
}

// A heap text in place of the field's earlier one; a missing text leaves null.
inline void ReplaceText(char** field, const char* text)
{
    if (*field)
        cDebugSystem::SafeFree(*field);
    *field = text ? GetStringCopy(text) : nullptr;
}

// The last record a script began in a fixed table of the capacity, or null while that
// one was refused or the count is out of the table.
template <typename T>
T* LastRecord(T* table, int count, int capacity, bool refused)
{
    return refused || count == 0 || count > capacity ? nullptr : &table[count - 1];
}

struct tConstant
{
    const char* m_pszName;
    double m_dValue;
};

// The menu flags of regions and tournaments, under the same names in both scripts.
inline constexpr tConstant MAP_FLAG_CONSTANTS[] = {
    { "SHOW_MAP_FLAG", SHOW_MAP_FLAG },
    { "HIDE_MAP_FLAG", HIDE_MAP_FLAG },
    { "LOCK_MAP_FLAG", LOCK_MAP_FLAG },
};

struct tNative
{
    const char* m_pszName;
    lua_CFunction m_pfnFunction;
};

// Binds the natives in the order given, each as a closure without upvalues.
template <int N>
void Register(lua_State* L, const tNative (&natives)[N])
{
    for (const tNative& native : natives) {
        lua_pushcclosure(L, native.m_pfnFunction, 0);
        lua_setglobal(L, native.m_pszName);
    }
}

// The natives, then the constants, in the order given.
template <int N, int M>
void Register(lua_State* L, const tNative (&natives)[N], const tConstant (&constants)[M])
{
    Register(L, natives);
    for (const tConstant& constant : constants) {
        lua_pushnumber(L, constant.m_dValue);
        lua_setglobal(L, constant.m_pszName);
    }
}

} // namespace script_args
