#pragma once
// A line of text in the menus' first font, for the menu items and the HUD alike.

#include <cstdint>

// Text at a point of the virtual screen with the menus' first font; nothing without one.
void PrintStr(float x, float y, const char* text, float scale, uint32_t colour);
