#pragma once
// The buttons of the user command: the client sets them from the key actions, the
// angler and the boat read them on the server.

#include <cstdint>

enum eCommandButton : uint32_t
{
    BUTTON_FORWARD = 0x1,
    BUTTON_BACKWARD = 0x2,
    BUTTON_LEFT = 0x4,
    BUTTON_RIGHT = 0x8,
    BUTTON_TURN_LEFT = 0x40,
    BUTTON_TURN_RIGHT = 0x80,
    BUTTON_RESET = 0x100,
    BUTTON_CAST = 0x200,  // a pause makes it count as newly pressed
    BUTTON_REEL = 0x800,
    BUTTON_DRAG_PLUS = 0x10000,
    BUTTON_DRAG_MINUS = 0x20000,
    BUTTON_TOGGLE_POS = 0x40000,
    BUTTON_BLOCK_X = 0x80000,
    BUTTON_BLOCK_Y = 0x100000,
};
