#pragma once
// How SDL's keys, buttons, hats and axes become the codes and ranges the engine reads:
// keyboard scan codes of the original keyboard layout (Escape 1, A 30, the extended
// keys with bit 7 set: keypad Enter 156, right Ctrl 157), mouse buttons left, right,
// middle, X1, X2 as 0 to 4, hats in hundredths of a degree clockwise from forward
// (-1 centred), axes from 0 to 65535.

#include <cstdint>

namespace platform {

inline constexpr int32_t kHatCentred = -1;

// The scan code of an SDL scancode; 0 for a key the table does not know.
int MapScancode(int sdlScancode);
// The engine's button of an SDL mouse button; -1 for one it does not know.
int MapMouseButton(int sdlButton);
// The direction of an SDL hat position (its up, right, down, left bits).
int32_t MapHat(int sdlHat);
// An SDL axis value (-32768 .. 32767) as 0 .. 65535.
inline int32_t MapAxis(int sdlValue)
{
    return int32_t(sdlValue) + 32768;
}

} // namespace platform
