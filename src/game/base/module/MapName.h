#pragma once
// The current and the last map name, kept in the game data: "menu" while the
// menus run, the map's name while one is played.
//
// - A map name is 1 to 5 letters, digits or underscores: it becomes part of a
//   console line, so nothing else may enter it.
// - A null or empty name empties the buffer.
// - Any other name is refused with a log line on the game's channel, which the
//   console shows; the buffer keeps its text.

#include <cstdint>

#include "game/base/data/GameData.h"

constexpr int MAP_NAME_MAX = MAP_NAME_SIZE - 1;

// The map the menus run on, behind the front end.
inline constexpr const char* kMenuMapName = "menu";
// The tutorial's map: its fish carry indicators, its HUD and cameras are the tutorial's.
inline constexpr const char* kTutorialMapName = "tt";

// True for 1 to MAP_NAME_MAX letters, digits or underscores.
bool IsMapName(const char* name);

// 1 stored, 0 refused.
int SetMapName(const char* name);
int SetLastMapName(const char* name);
// The buffers themselves.
const char* GetMapName();
const char* GetLastMapName();
// True while the current map is the tutorial's.
bool OnTutorialMap();

// The region and stretch chosen before the map of a hidden region (the tutorial)
// started: a start on a hidden region keeps them unless some are kept already, a
// start elsewhere forgets them. RestoreChosenRegion chooses the kept ones again;
// the main menu calls it as it opens.
void KeepChosenRegion(uint8_t region, uint8_t stretch, bool hidden);
void RestoreChosenRegion();
