#pragma once
// The choices of the game being set up or played: its type, difficulty, time of
// day and weather, the tournament the menus point at, and the option switches the
// menus flip and their owners read every frame. Written by the menus, the menu
// script class and the profile; read by the server, the client and the interface.

#include <cstdint>

enum eGameType : uint8_t
{
    GAME_TYPE_NONE = 0,
    GAME_TYPE_FREE = 1,         // free fishing on one map
    GAME_TYPE_TOURNAMENT = 2,
};

enum eMapWeather : uint8_t
{
    MAP_WEATHER_CLEAR = 0,
    MAP_WEATHER_RAIN = 1,
    MAP_WEATHER_OVERCAST = 2,
};

struct tGameSettings
{
    uint8_t m_byGameType = 0;           // eGameType
    uint8_t m_byDifficulty = 0;         // 0 easy, 1 medium, 2 hard
    uint8_t m_byTimeOfDay = 0;          // 0 morning, 1 afternoon, 2 evening
    uint8_t m_byWeather = 0;            // eMapWeather
    uint8_t m_byCurrentTour = 0;        // the menus' tournament, an index in the table
    uint8_t m_bySelectedTour = 0;       // the tournament chosen to play, an index in the table
    int32_t m_nActiveTour = 0;          // the id of the tournament being played, -1 none
    // Switches, 0 off: the guide's messages, the arcade casting aid, the view from the
    // lure once a fish is hooked, depth of field, the light rays under water, the rain
    // dirt on the camera, the advanced sky.
    uint8_t m_byGuide = 0;
    uint8_t m_byArcade = 0;
    uint8_t m_byCameraUnderwater = 0;
    uint8_t m_byDof = 1;
    uint8_t m_byRays = 1;
    uint8_t m_byDirt = 1;
    uint8_t m_byAdvancedSky = 0;
};

extern tGameSettings g_GameSettings;

// The module's start: every choice 0. Depth of field, rays and dirt stay as they
// are, since the saved configuration links them before the module starts.
void ZeroGameSettings();

// The id of the tournament record at the selected index; -1 when the index lies
// outside the table.
int32_t GetSelectedTournamentId();
