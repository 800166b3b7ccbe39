// A career save slot: the container parsed, then every chunk the profile knows
// read back into a fresh profile, as loading a slot does. With TOLVAR_FUZZ_SEEDS
// set to a directory, the save of a fresh career is written there first.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/io/ByteStream.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "support/CareerTables.h"

namespace {

// Profile scripts do not run here: every event answers as a class without it.
int NoScript(const char*, const char*)
{
    return 0;
}

// The tables a career is read against: a rod, a lure and a line, one tournament, one region.
void MakeGameData()
{
    ZeroGameData();
    ZeroGameSettings();
    ZeroGameState();
    g_pGameDataManager = new cGameDataManager;
    test::AddCareerTables();
    cProfileManager::s_pfnExecute = &NoScript;
}

void WriteSeed(const char* directory)
{
    cProfileManager profile;
    g_pProfileManager = &profile;
    cMenuManager menus;
    profile.DumpGame(menus);
    cByteStream file;
    menus.SaveChuncks(file);
    std::ofstream(std::string(directory) + "/fresh_career", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.GetBuffer()), file.GetSize());
    g_pProfileManager = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    MakeGameData();
    if (const char* seeds = std::getenv("TOLVAR_FUZZ_SEEDS"))
        WriteSeed(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Load([&] {
        cByteStream file(int(size) + 1);
        if (size)
            file.InternalWrite(int(size), data);
        file.Rewind();
        cMenuManager menus;
        menus.LoadChuncks(file);
        cProfileManager profile;
        g_pProfileManager = &profile;
        fuzz::Keep(profile.LoadGame(menus));
        g_pProfileManager = nullptr;
    });
    return 0;
}
