#pragma once
// Input events put on SDL's queue, as the window system would deliver them.

#include <SDL.h>

namespace test {

inline void PushKey(SDL_Scancode scancode, bool down, int repeat = 0)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = Uint8(repeat);
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

inline void PushButton(int button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = Uint8(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

} // namespace test
