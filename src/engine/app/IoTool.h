#pragma once
// The movie glue of the framework.

#include <functional>

#include "platform/window/Window.h"

// Resizes the window to the full screen in full-screen mode, then plays the movie; 1.
int EngIoToolPlayIntroMovie(const char* path, void* window, const platform::tRect* rect, float value, int count);
// Plays a movie over the game with the renderer and sound suspended; 1.
int EngIoToolPlayMovieInGame(const char* path, float value, int count);
// Where a movie plays: the whole screen in full-screen mode; in a window its client area,
// which the renderer sized to what the desktop holds of the configured size (that size
// itself before there is a window).
platform::tRect IoToolMovieRect();
// Sound and rendering come back after an in-game movie, also one that failed.
void IoToolResumeAfterMovie();
void EngIoToolMovieReleaseResources();
// Runs play, which plays a movie. A movie that fails by an exception never ends the
// program: the message store is turned off, the failure is logged on SYSTEM and the
// movie resources are released. False after such a failure.
bool IoToolPlayMovieGuarded(const std::function<void()>& play);
