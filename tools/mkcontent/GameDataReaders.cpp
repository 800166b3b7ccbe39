#include "tools/mkcontent/GameDataReaders.h"

#include <string>

#include "game/module/GameDll.h"
#include "game/base/data/GameData.h"

namespace mkcontent {

namespace {

// The scripts run together, in the module's order, since later ones name what earlier
// ones registered (species name lures): the first of them that verify reaches runs all.
const char* const kDataScripts[] = {
    "Tolvar/scripts/misc.lua",       "Tolvar/scripts/items.lua", "Tolvar/scripts/gamefishes.lua",
    "Tolvar/scripts/maps.lua",       "Tolvar/scripts/tournaments.lua", "Tolvar/scripts/tips.lua",
};

bool s_bRan = false;

// Each table is blamed on the script that registers it.
void ReadGameData(cVerify& verify, const std::string&)
{
    if (s_bRan)
        return;
    s_bRan = true;
    GameDll::InitGameDll();
    if (!g_GameData.m_pItems || g_GameData.m_pItems->GetCount() == 0)
        verify.Fault(kDataScripts[1], "the data scripts registered no tackle item");
    if (!g_GameData.m_pFishes || g_GameData.m_pFishes->GetCount() == 0)
        verify.Fault(kDataScripts[2], "the data scripts registered no species");
    if (g_GameData.m_byProfiles == 0)
        verify.Fault(kDataScripts[0], "the data scripts registered no profile");
    if (g_GameData.m_byMaps == 0)
        verify.Fault(kDataScripts[3], "the data scripts registered no region");
    GameDll::DoneGameDll();
}

} // namespace

std::vector<tReader> GameDataReaders()
{
    std::vector<tReader> readers;
    for (const char* path : kDataScripts)
        readers.push_back({ path, ReadGameData });
    return readers;
}

} // namespace mkcontent
