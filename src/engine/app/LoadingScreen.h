#pragma once
// The loading screen: while a map loads on the main thread, a second thread
// lets the interface module draw its loading screen about ten times a second.
// Every frame of that thread holds the render device's lock.

#include <cstdint>

// 1 while the loading screen is shown; written only by the main thread.
extern int32_t g_bLoadingScreen;

// The switch everybody uses. A dedicated server only keeps the flag.
void MenuDrawLoadingScreen(int on, const char* menuName);
// Starts the thread for on when it is not shown, stops it for off when it is.
void EnableLoadingScreen(int on, const char* menuName);
void StartLoadingScreenThread(const char* menuName);
// Returns after the thread's last frame. A failure that ended the thread is raised here as an error.
void StopLoadingScreenThread();
int IsLoadingScreen();
