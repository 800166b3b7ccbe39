#include "game/module/BatchMode.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/data/GameData.h"
#include "game/module/MapName.h"
#include "game/core/GameSettings.h"

const char* const g_apszBatchMaps[BATCH_MAP_COUNT] = { "ak1", "ak2", "am",  "an",  "cl1", "cl2", "dd",
                                                       "fl1", "fl2", "mn1", "mn2", "tt",  "tx" };

namespace {

constexpr const char* kStartCommand = "StartSPGame";
constexpr int kPauseKey = 210; // "insert"
constexpr float kProfileValue = 1.7f;
constexpr int kProfileCount = 3;

} // namespace

void GetBatchModeParametersMod(const char* const** maps, int* count, int* first, const char** command,
                               int* pauseKey, float* profileValue, int* profileCount, tBatchLevelCallback* callback)
{
    guard(GetBatchModeParametersMod);
    if (maps)
        *maps = g_apszBatchMaps;
    if (count)
        *count = BATCH_MAP_COUNT;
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
    const char* entry = index >= 0 && index < BATCH_MAP_COUNT ? g_apszBatchMaps[index] : "";
    const char* space = strchr(entry, ' ');
    g_GameSettings.m_byGameType = GAME_TYPE_FREE;
    g_GameSettings.m_byWeather = 0;
    if (space && space[1] == 't')
        g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
    else if (space)
        g_GameSettings.m_byWeather = uint8_t(atoi(space + 1));
    SetMapName(mapName);
    unguard;
}
