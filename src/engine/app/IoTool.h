#pragma once
// The movie glue of the framework.

#include "platform/window/Window.h"

// Resizes the window to the full screen in full-screen mode, then plays the movie; 1.
int EngIoToolPlayIntroMovie(const char* path, void* window, const platform::tRect* rect, float value, int count);
// Plays a movie over the game with the renderer and sound suspended; 1.
int EngIoToolPlayMovieInGame(const char* path, float value, int count);
void EngIoToolMovieReleaseResources();
