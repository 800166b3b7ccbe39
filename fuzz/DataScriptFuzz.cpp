// The regions', tournaments' and tips' data scripts: the input's first byte picks the
// registration, the rest is the script, run as the game module's loaders run it, over
// the generator's guide texts; then the tables are read as the menus read them and
// emptied. The seeds are the generator's three scripts.

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/DataScripts.h"
#include "game/module/GameDataLoad.h"

namespace {

struct tScript
{
    const char* m_pszName;
    tLuaRegister m_pfnRegister;
};

const tScript kScripts[] = {
    { "maps", RegisterMapsLua },
    { "tournaments", RegisterTournamentsLua },
    { "tips", RegisterTipsLua },
};

// Every record the counts admit, each text to its end.
void ReadTables()
{
    size_t length = 0;
    for (int r = 0; r < g_GameData.m_byMaps; ++r) {
        const tMapStruct& region = g_GameData.m_aMaps[r];
        length += strlen(region.m_szName) + strlen(region.m_szCode);
        for (int s = 0; s < region.m_bySubregions; ++s)
            length += strlen(region.m_aSubregions[s].m_szName);
    }
    for (int t = 0; t < g_GameData.m_byTours; ++t) {
        const tTourStruct& tour = g_GameData.m_aTours[t];
        length += strlen(tour.m_szMap) + strlen(tour.m_szScoring) + strlen(tour.m_szTag);
        fuzz::Keep(g_pGameDataManager->GetTournamentTime(tour.m_wId));
    }
    for (int i = 0; g_GameData.m_pTips && i < g_GameData.m_pTips->GetCount(); ++i) {
        const tTipStruct& tip = *g_GameData.m_pTips->GetAt(i);
        length += tip.m_pszFileName ? strlen(tip.m_pszFileName) : 0;
    }
    fuzz::Keep(length);
    fuzz::Keep(GetLastTournament());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    std::filesystem::create_directories(fuzz::ScratchDir() + "/scripts");
    std::filesystem::copy(std::string(TOLVAR_CONTENT_SOURCES) + "/scripts/Guide", fuzz::ScratchDir() + "/scripts/Guide",
                          std::filesystem::copy_options::recursive);
    fuzz::HomeOnScratch();
    ZeroGameData();
    g_pGameDataManager = new cGameDataManager;
    for (size_t i = 0; i < std::size(kScripts); ++i) {
        const std::string source = fuzz::ContentSource(std::string("scripts/") + kScripts[i].m_pszName + ".lua");
        fuzz::WriteSeed(kScripts[i].m_pszName, std::string(1, char(i)) + source);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const tScript& script = kScripts[data[0] % std::size(kScripts)];
    fuzz::WriteScratch("scripts/fuzz.lua", data + 1, size - 1);
    fuzz::Load([&] {
        LuaExecute("scripts/fuzz.lua", script.m_pfnRegister);
        ReadTables();
    });
    ClearGameMaps();
    ClearGameTournaments();
    ClearFishingTips();
    return 0;
}
