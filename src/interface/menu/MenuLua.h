#pragma once
// The menu scripts' bindings: the page functions act on the page the script made
// last, the item functions on that page's last item; the text setters only on text
// items. Getters return one value, the rest none.
// Integer arguments pass through MenuScriptU32, so colours of 0x80000000 and up survive.

#include <cstdint>

struct lua_State;

void RegisterMenusLua(lua_State* L);

// NaN and infinities 0; otherwise truncated through 64 bits and wrapped to 32.
uint32_t MenuScriptU32(double value);
