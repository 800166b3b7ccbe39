/*
 * Answers a pending request for the intermediate movie by checking the region's state and playing
 * the file, and offers MOD_PlayMovie, which turns a name into a full path for the engine's player.
 */
#include "interface/menu/MenuMovies.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"

tMenuMovies g_MenuMovies;

namespace {

constexpr const char* kInterMovieRegion = "am";
constexpr const char* kInterMovie = "Movies\\amazon.avi";

} // namespace

int CheckInterMovie()
{
    guard(CheckInterMovie);
    if (!g_MenuMovies.m_bInterMovie || !g_pGameDataManager)
        return 0;
    const tMapStruct* region = g_pGameDataManager->GetMapStruct(kInterMovieRegion, nullptr);
    // The whole byte is compared, not single bits: a value that combines either flag with another
    // bit plays nothing.
    if (!region || (region->m_byFlags != HIDE_MAP_FLAG && region->m_byFlags != LOCK_MAP_FLAG))
        return 0;
    MOD_PlayMovie(kInterMovie);
    // The request is used up even when MOD_PlayMovie could not place the file.
    g_MenuMovies.m_bInterMovie = 0;
    return 1;
    unguard;
}

void CheckDemoMovies(float) {}

void MOD_PlayMovie(const char* name)
{
    guard(MOD_PlayMovie);
    if (!name || !g_pFileManager)
        return;
    const char* path = g_pFileManager->GetFullPath(name);
    if (path && *path && g_EngineTable.PlayInGameMovie)
        g_EngineTable.PlayInGameMovie(path, -1.0f, -1);
    unguard;
}
