#pragma once
// The batch test mode's maps: the list it runs in turn, its start command, pause key
// and profile values, and the set-up of each map before it starts.
//
// - An entry is a map name, optionally followed by a space and a suffix: "t..." makes
//   the map a tournament's, any other suffix is the weather's number. The built-in
//   entries carry none: each runs as a free game in weather 0.

#include "engine/modules/ModuleTables.h"

constexpr int BATCH_MAP_COUNT = 14;
extern const char* const g_apszBatchMaps[BATCH_MAP_COUNT];

// Fills the eight outputs and sets the game type to a free game. The maps are the
// entries whose "Bsp\<map>.bsp" the game directory holds, none when it holds none.
void GetBatchModeParametersMod(const char* const** maps, int* count, int* first, const char** command,
                               int* pauseKey, float* profileValue, int* profileCount, tBatchLevelCallback* callback);
// The game type and weather of the entry at index of the maps last given (none outside them: a free
// game in weather 0), then the map name.
void BatchLevelSetupCalbackMod(int index, const char* mapName);
