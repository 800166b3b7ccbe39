#pragma once
// The front end's story movies.
// Stand-ins until the movie hooks land: no intermediate movie is ever due, the demo
// check is empty, and a movie asked for is kept by name, not played.

#include <cstdint>
#include <string>

struct tMenuMovies
{
    int32_t m_bInterMovie = 0;     // the world script asked for the intermediate movie
    int32_t m_bEndMoviePlayed = 0; // the end movie was shown since the flags were cleared
    std::string m_LastPlayed;      // the last movie asked for, relative to the game directory
};
extern tMenuMovies g_MenuMovies;

// 1 when it played the intermediate movie; the stand-in's is never due: 0.
int CheckInterMovie();
// Each main-menu update, with the frame time in seconds.
void CheckDemoMovies(float frameTime);
// Plays the movie named relative to the game directory.
void MOD_PlayMovie(const char* name);
