#pragma once
// The window's message pump hands every SDL event here: keyboard, mouse and joystick
// events reach the live input devices, the rest are left alone.

union SDL_Event;

namespace platform {

void DeliverInputEvent(const SDL_Event& event);

} // namespace platform
