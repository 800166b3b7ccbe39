/*
 * Narrows the built-in batch list to the maps found on disk and hands it out, with fixed settings,
 * through GetBatchModeParametersMod. That call also passes out BatchLevelSetupCalbackMod, which
 * turns an index into the same narrowed list into a game type and weather. Both rely on one static
 * array and its count, so an index has meaning only against the list of the latest query.
 */
#include "game/module/BatchMode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"

// The game's lakes, then the sample lake the content generator writes.
const char* const g_apszBatchMaps[BATCH_MAP_COUNT] = { "ak1", "ak2", "am",  "an", "cl1", "cl2", "dd",
                                                       "fl1", "fl2", "mn1", "mn2", "tt", "tx",  "sl" };

namespace {

constexpr const char* kStartCommand = "StartSPGame";
constexpr int kPauseKey = 210; // "insert"
constexpr float kProfileValue = 1.7f;
constexpr int kProfileCount = 3;

// The entries of the list whose map the game directory holds, in list order: a batch
// over maps that are not there would only log their failures.
const char* s_apszPresentMaps[BATCH_MAP_COUNT];
int s_nPresentMaps = 0;

void FindPresentMaps()
{
    // Every query scans again; without this reset a second scan would append past the end of the
    // array.
    s_nPresentMaps = 0;
    for (const char* entry : g_apszBatchMaps) {
        const char* space = strchr(entry, ' ');
        char path[64];
        // The precision cuts the entry at its space, so "ak1 t" and "ak1" both look for
        // "Bsp\ak1.bsp".
        snprintf(path, sizeof(path), "Bsp\\%.*s.bsp", int(space ? space - entry : strlen(entry)), entry);
        if (g_pFileManager && g_pFileManager->FileExists(path))
            s_apszPresentMaps[s_nPresentMaps++] = entry;
    }
    if (s_nPresentMaps < BATCH_MAP_COUNT)
        Printf(CH_MOD_GAME, "batch mode: %d of the %d maps of its list are in the game directory\n", s_nPresentMaps,
               BATCH_MAP_COUNT);
}

} // namespace

void GetBatchModeParametersMod(const char* const** maps, int* count, int* first, const char** command,
                               int* pauseKey, float* profileValue, int* profileCount, tBatchLevelCallback* callback)
{
    guard(GetBatchModeParametersMod);
    FindPresentMaps();
    if (maps)
        *maps = s_apszPresentMaps;
    if (count)
        *count = s_nPresentMaps;
    if (first)
        *first = 0;
    if (command)
        *command = kStartCommand;
    if (pauseKey)
        *pauseKey = kPauseKey;
    if (profileValue)
        *profileValue = kProfileValue;
    if (profileCount)
        *profileCount = kProfileCount;
    if (callback)
        *callback = BatchLevelSetupCalbackMod;
    g_GameSettings.m_byGameType = GAME_TYPE_FREE;
    unguard;
}

void BatchLevelSetupCalbackMod(int index, const char* mapName)
{
    guard(BatchLevelSetupCalbackMod);
    const char* entry = index >= 0 && index < s_nPresentMaps ? s_apszPresentMaps[index] : "";
    const char* space = strchr(entry, ' ');
    // The settings are global, so both defaults are written first; otherwise the previous map's
    // values would carry over.
    g_GameSettings.m_byGameType = GAME_TYPE_FREE;
    g_GameSettings.m_byWeather = 0;
    // "cl1 t" gives a tournament in weather 0, "cl1 3" a free game in weather 3.
    if (space && space[1] == 't')
        g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
    else if (space)
        g_GameSettings.m_byWeather = uint8_t(atoi(space + 1));
    SetMapName(mapName);
    unguard;
}
