#include "interface/menu/MenuMovies.h"

tMenuMovies g_MenuMovies;

int CheckInterMovie()
{
    return 0;
}

void CheckDemoMovies(float) {}

void MOD_PlayMovie(const char* name)
{
    g_MenuMovies.m_LastPlayed = name ? name : "";
}
