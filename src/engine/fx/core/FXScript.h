#pragma once
// Running effect texts in a Lua state, and reading the arguments of the
// effect commands.
// - The runners answer 1 or 0; a failure writes its text, line end included,
//   into the caller's error text when one is given.
// - An exception raised while a chunk runs is logged with the chunk's text
//   and goes on to the caller.

#include <cstdint>

class cFile;
struct lua_State;

// The size of the error texts the callers pass.
inline constexpr int32_t kFXErrorTextSize = 512;

// name, when given, names the chunk in the interpreter's messages.
int32_t FXExecuteBuffer(lua_State* L, const char* text, int32_t size, char* errorText, const char* name = nullptr);
int32_t FXExecuteScriptFile(cFile* file, lua_State* L, char* errorText, const char* name = nullptr);
int32_t FXExecuteScript(lua_State* L, const char* fileName, char* errorText);

// A script number as an integer: truncated toward zero, saturated at the
// limits of 32 bits, NaN 0.
int32_t FXToInt(double value);

// The arguments a command was given: the script's values before the closure's
// one upvalue. A missing number reads 0, a missing text null.
class cFXArgs
{
public:
    explicit cFXArgs(lua_State* L);
    int32_t Count() const { return m_nCount; }
    double Number(int32_t i) const;
    // A number no float holds (NaN, an infinity, past 3.4e38) is refused by a line naming the
    // script's line, the command, the argument and the value (once a place); 0 is taken.
    float Float(int32_t i) const;
    int32_t Int(int32_t i) const { return FXToInt(Number(i)); }
    const char* Text(int32_t i) const;
    // The pointer carried by the closure.
    void* Upvalue() const;

private:
    lua_State* m_pLua;
    int32_t m_nCount;
};
