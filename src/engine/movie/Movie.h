#pragma once
// Movie playback. Stand-in until the movie player lands: a missing file is
// reported; a present one is not played.

#include "platform/window/Window.h"

// Plays the movie into the rectangle of the window, pumping window messages until it ends.
void PlayIntroMovie(const char* path, void* window, const platform::tRect* rect, float value, int count);
void MovieReleaseResources();
