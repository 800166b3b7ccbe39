#pragma once
// The menu scripts' bindings. Stand-in until the bindings land: pages are made
// and flagged, fonts and sounds registered, and the constants of page flags,
// fonts, text alignment, menu sounds and truth values are set; nothing else.
// CreateMenu(name); SetFlag(bits) and ResetFlag(bits) on the page made last;
// RegisterFont(id, file); RegisterSound(id, name).

struct lua_State;

void RegisterMenusLua(lua_State* L);
