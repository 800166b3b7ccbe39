#pragma once
// The game module's state shared by its server and client halves and the
// interface: the game state flags, the player's name, the current tackle and
// the options. Plain data, set to zero when the module starts.

#include <cstdint>

#include "game/data/GameData.h"

enum eGameStateFlag : uint32_t
{
    GAME_STATE_FISHING = 0x1,           // the angler is in fishing position
    GAME_STATE_MAP_LOADED = 0x2,        // a game map with an angler is loaded (not "menu")
    GAME_STATE_START_REQUESTED = 0x4,   // StartGame queued a map start; the main menu's opening clears it
};

struct tGameState
{
    uint32_t m_dwFlags;                     // eGameStateFlag
    char m_szPlayerName[PROFILE_NAME_SIZE]; // the first built-in profile's name until a profile is chosen
    uint8_t m_byAnglerProfile;              // the chosen built-in angler profile
    int32_t m_nCurLure;                     // absolute item indices, -1 none
    int32_t m_nCurRod;
    int32_t m_nCurLine;
    uint8_t m_byVibration;
    uint8_t m_byGuideMessages;
    uint8_t m_byAdvancedSky;
    uint8_t m_byGameOver;                   // set by the world script; the main menu's opening reads it
};

extern tGameState g_GameState;

// Sets every byte of the state to zero, as at the module's start.
void ZeroGameState();
