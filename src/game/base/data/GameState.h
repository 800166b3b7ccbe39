#pragma once
// The game module's state shared by its server and client halves and the
// interface: the game state flags, the player's name, the current tackle and
// the options. Plain data, set to zero when the module starts.

#include <cstdint>

#include "game/base/data/GameData.h"

enum eGameStateFlag : uint32_t
{
    GAME_STATE_FISHING = 0x1,           // the angler is in fishing position
    GAME_STATE_MAP_LOADED = 0x2,        // a game map with an angler is loaded (not "menu")
    GAME_STATE_START_REQUESTED = 0x4,   // StartGame queued a map start; the main menu's opening clears it
};

// The player name holds at most 11 characters.
constexpr int PLAYER_NAME_SIZE = 12;

// The options that "BackupGameOptions" keeps and "RestoreGameOptions" gives back.
struct tGameOptions
{
    uint8_t m_byControlType;                // 0 driving, 1 fishing: whose scheme the menu changes
    int8_t m_cBoatScheme;
    int8_t m_cFishingScheme;
    uint8_t m_byInvertAxes;
    uint8_t m_byStickAcceleration;          // 0..100
    uint8_t m_byStickSensitivity;           // 0..2
    uint8_t m_byHud;
    uint8_t m_byBiteIndicator;
    uint8_t m_byCastIndicator;
    uint8_t m_byTensionIndicator;
    uint8_t m_byLineLengthIndicator;
    uint8_t m_byVibration;
    uint8_t m_byGuideMessages;
    uint8_t m_byArcadeCast;
    uint8_t m_byGuideTips;
    uint8_t m_byUnderwaterCamera;
};

struct tGameState
{
    uint32_t m_dwFlags;                     // eGameStateFlag
    char m_szPlayerName[PLAYER_NAME_SIZE];  // the first built-in profile's name until a profile is chosen
    int8_t m_cAnglerProfile;                // the chosen built-in angler profile
    uint32_t m_dwProfileTime;               // calendar time the career profile was made
    int32_t m_nCurLure;                     // absolute item indices, -1 none
    int32_t m_nCurRod;
    int32_t m_nCurLine;
    uint8_t m_byVibration;
    uint8_t m_byGameOver;                   // set by the world script; the main menu's opening reads it
    // The option screens' choices: control type, stick, HUD and indicators, guide tips
    // (guide option 3); vibration and guide messages (option 1) are the vibration above and the guide switch of the game settings,
    // the control schemes, inverted axes and arcade cast (option 2) the profile's.
    uint8_t m_byControlType;
    uint8_t m_byStickAcceleration;
    uint8_t m_byStickSensitivity;
    uint8_t m_byHud;
    uint8_t m_byBiteIndicator;
    uint8_t m_byCastIndicator;
    uint8_t m_byTensionIndicator;
    uint8_t m_byLineLengthIndicator;
    uint8_t m_byGuideTips;
    tGameOptions m_BackupOptions;           // the copy of "BackupGameOptions"
};

extern tGameState g_GameState;

// Sets every byte of the state to zero, as at the module's start.
void ZeroGameState();
