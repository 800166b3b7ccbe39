#pragma once
// The front end's movies: a movie played through the engine's in-game player, and the
// two story movies. The intermediate movie is shown once per request of the world
// script, and only while the Amazon region is still hidden or locked; the end movie
// once after the game is over (the main menu decides it). The flags are not saved and
// a profile reset clears them.

#include <cstdint>

struct tMenuMovies
{
    int32_t m_bInterMovie = 0;     // the world script asked for the intermediate movie
    int32_t m_bEndMoviePlayed = 0; // the end movie was shown since the flags were cleared
};
extern tMenuMovies g_MenuMovies;

// 1 when it played the intermediate movie, 0 when none was due; a request made while
// the region is shown waits for the next opening of the main menu.
int CheckInterMovie();
// Each main-menu update, with the frame time in seconds; no demo movie is shown.
void CheckDemoMovies(float frameTime);
// Plays the movie named relative to the game directory and returns when it ends; a
// name the file manager cannot place plays nothing.
void MOD_PlayMovie(const char* name);
