#pragma once
// The movie glue of the framework and the directory-creation tools.

#include <functional>

#include "platform/window/Window.h"

// Resizes the window to the full screen in full-screen mode, then plays the movie; 1.
int EngIoToolPlayIntroMovie(const char* path, void* window, const platform::tRect* rect, float value, int count);
// Plays a movie over the game with the renderer and sound suspended; 1.
int EngIoToolPlayMovieInGame(const char* path, float value, int count);
// Sound and rendering come back after an in-game movie, also one that failed.
void IoToolResumeAfterMovie();
void EngIoToolMovieReleaseResources();
// Runs play, which plays a movie. A movie that fails by an exception never ends the
// program: the message store is turned off, the failure is logged on SYSTEM and the
// movie resources are released. False after such a failure.
bool IoToolPlayMovieGuarded(const std::function<void()>& play);

// 1 when the directory exists or was created, 0 otherwise.
int IoToolMakeDirectory(const char* path);
// Creates every directory along a path whose last component is a file name.
void IoToolMakePath(const char* path);
// 1 for a non-empty relative name that stays under the working directory: no leading
// separator, no drive or stream colon, no ".." component. Names from data files and the
// console pass here before anything is written under them.
int IoToolIsSafeOutputName(const char* name);
