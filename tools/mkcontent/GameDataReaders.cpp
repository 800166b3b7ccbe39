/*
 * Runs the game module's start once for all six data scripts, then compares what they registered
 * in g_GameData with the files of the tree. The six paths share one reader: the first call does
 * the work and sets a file-wide flag, and the later calls return at once. The start has to come
 * before the checks and the module's shutdown after them, since the checks read the registered
 * tables. Faults are put on the script or source concerned, not on the path the reader was called
 * with.
 */
#include "tools/mkcontent/GameDataReaders.h"

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>

#include "engine/shader/ShaderManager.h"
#include "game/base/data/GameData.h"
#include "game/module/GameDll.h"
#include "tools/mkcontent/Sources.h"

namespace mkcontent {

namespace {

// The scripts run together, in the module's order, since later ones name what earlier
// ones registered (species name lures): the first of them that verify reaches runs all.
const char* const kDataScripts[] = {
    "Tolvar/scripts/misc.lua",       "Tolvar/scripts/items.lua", "Tolvar/scripts/gamefishes.lua",
    "Tolvar/scripts/maps.lua",       "Tolvar/scripts/tournaments.lua", "Tolvar/scripts/tips.lua",
};

// Set before the module starts and not cleared again, so the process gets a single run even when
// that run registers nothing.
bool s_bRan = false;

// Takes names relative to Tolvar: "Bsp/sl.bsp" is looked for at Tolvar/Bsp/sl.bsp under the root.
// A directory of that name does not count.
bool InTree(const cVerify& verify, const std::string& name)
{
    return std::filesystem::is_regular_file(verify.Root() / "Tolvar" / name);
}

// The shader pack declares the shader; without a loaded pack nothing is said.
bool ShaderDeclared(const char* name)
{
    if (!g_pShaderManager || g_pShaderManager->GetNumShaderNames() == 0)
        return true;
    // Case is ignored here, so "LakeMap" finds "lakemap".
    for (int i = 0; i < g_pShaderManager->GetNumShaderNames(); ++i)
        if (strcasecmp(g_pShaderManager->GetShaderName(i), name) == 0)
            return true;
    return false;
}

// Compares exactly, case included, unlike the shader and tip look-ups. Without a fish table the
// loop does not start and no species is known.
bool SpeciesKnown(const std::string& name)
{
    for (int i = 0; g_GameData.m_pFishes && i < g_GameData.m_pFishes->GetCount(); ++i)
        if (name == g_GameData.m_pFishes->GetAt(i)->m_szName)
            return true;
    return false;
}

// The species a map's world project names in its fish set-up: the first text of each
// call that takes a species.
void CheckMapSpecies(cVerify& verify, const std::string& map, std::set<std::string>& seen)
{
    // A region and a tournament can name the same map; the set both loops of CheckNamedFiles pass
    // in has its project scanned once, so its faults are not repeated for the second mention.
    if (!seen.insert(map).second)
        return;
    const std::string project = ReadBytes(verify.Root() / "Tolvar/scripts/levels" / map / "world.spj");
    // The second group is the species: SetSchoolFish("sunfish" gives sunfish. White space may
    // stand between the parenthesis and the quote, but the first argument has to be a literal
    // string to match.
    static const std::regex call(
        R"re((SpawnFishTable|SpawnTrophyTable|SetSchoolFish|DailyRoutine|SetBiteParams|SetFightParams|AddGameFish)\(\s*"([^"]*)")re");
    std::istringstream lines(project);
    for (std::string source; std::getline(lines, source);) {
        // A project line is a source path relative to Tolvar; a carriage return left on it would
        // become part of the file name.
        if (!source.empty() && source.back() == '\r')
            source.pop_back();
        if (source.empty())
            continue;
        // The match iterators point into this string, so it has to stay a named local for the
        // whole loop.
        const std::string text = ReadBytes(verify.Root() / "Tolvar" / source);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
            if (!SpeciesKnown((*it)[2].str()))
                verify.Fault(source, "names species '" + (*it)[2].str() + "', which gamefishes.lua lacks");
    }
}

// What maps.lua, tournaments.lua and tips.lua name is in the tree: a region's maps with
// their loading texts and pictures, a tournament's map, picture and info text, a tip's
// file, and the species of each map's fish set-up.
void CheckNamedFiles(cVerify& verify)
{
    std::set<std::string> maps;
    for (int r = 0; r < g_GameData.m_byMaps; ++r) {
        const tMapStruct& region = g_GameData.m_aMaps[r];
        // strnlen bounds the copy, so a code that fills all REGION_CODE_SIZE characters needs no
        // terminating zero. The tournament's map and shader below are read the same way.
        const std::string code(region.m_szCode, strnlen(region.m_szCode, REGION_CODE_SIZE));
        for (int s = 0; s < region.m_bySubregions; ++s) {
            // A lone sub-region uses the region's code as its map name; otherwise its number, from
            // 1, is added. Code "sl" with one sub-region gives "sl", code "sr" with two gives
            // "sr1" and "sr2".
            const std::string map = region.m_bySubregions == 1 ? code : code + std::to_string(s + 1);
            const std::string which = "region '" + code + "' sub-region " + std::to_string(s + 1);
            // The species are looked at only for a map that is there; a missing one gets the fault
            // about the map alone.
            if (!InTree(verify, "Bsp/" + map + ".bsp"))
                verify.Fault("maps.lua", which + " needs map '" + map + "', which Bsp/ lacks");
            else
                CheckMapSpecies(verify, map, maps);
            if (!InTree(verify, "scripts/Load_des/Loading_" + map + ".txt"))
                verify.Fault("maps.lua", which + " needs its loading text 'Loading_" + map
                                             + ".txt', which scripts/Load_des/ lacks");
            // A null name means there is no picture to check.
            const char* shader = region.m_aSubregions[s].m_pszShaderName;
            if (shader && !ShaderDeclared(shader))
                verify.Fault("maps.lua", which + " names picture shader '" + shader + "', which the shader pack lacks");
        }
    }
    for (int t = 0; t < g_GameData.m_byTours; ++t) {
        const tTourStruct& tour = g_GameData.m_aTours[t];
        const std::string which = "tournament " + std::to_string(tour.m_wId);
        const std::string map(tour.m_szMap, strnlen(tour.m_szMap, TOUR_MAP_SIZE));
        if (!InTree(verify, "Bsp/" + map + ".bsp"))
            verify.Fault("tournaments.lua", which + " needs map '" + map + "', which Bsp/ lacks");
        else
            CheckMapSpecies(verify, map, maps);
        const std::string shader(tour.m_szShaderName, strnlen(tour.m_szShaderName, TOUR_SHADER_SIZE));
        if (!ShaderDeclared(shader.c_str()))
            verify.Fault("tournaments.lua", which + " names picture shader '" + shader + "', which the shader pack lacks");
        // The info text is found by the tournament's id: number 3 needs "info_3.txt".
        const std::string info = "info_" + std::to_string(tour.m_wId) + ".txt";
        if (!InTree(verify, "scripts/Load_des/" + info))
            verify.Fault("tournaments.lua", which + " needs its info text '" + info + "', which scripts/Load_des/ lacks");
    }
    for (int i = 0; g_GameData.m_pTips && i < g_GameData.m_pTips->GetCount(); ++i) {
        const tTipStruct& tip = *g_GameData.m_pTips->GetAt(i);
        // A tip without a file or a folder names nothing to look for.
        if (!tip.m_pszFileName || !tip.m_pszFolder)
            continue;
        const std::string folder = std::string("scripts/Guide/") + tip.m_pszFolder + "/";
        if (!InTree(verify, folder + tip.m_pszFileName))
            verify.Fault("tips.lua", "tip '" + std::string(tip.m_pszName ? tip.m_pszName : "") + "' names file '"
                                         + tip.m_pszFileName + "', which " + folder + " lacks");
    }
    // The guide's species page lists a species only through its tip.
    for (int f = 0; g_GameData.m_pFishes && f < g_GameData.m_pFishes->GetCount(); ++f) {
        const char* species = g_GameData.m_pFishes->GetAt(f)->m_szName;
        bool tipped = false;
        // The loop stops at the first tip of the right kind whose name equals the species, case
        // ignored; without a tip table each species is reported.
        for (int i = 0; g_GameData.m_pTips && i < g_GameData.m_pTips->GetCount() && !tipped; ++i) {
            const tTipStruct& tip = *g_GameData.m_pTips->GetAt(i);
            tipped = tip.m_byKind == GAME_FISHES_TIPS && tip.m_pszName && strcasecmp(tip.m_pszName, species) == 0;
        }
        if (!tipped)
            verify.Fault("tips.lua", "species '" + std::string(species) + "' has no species tip: the guide leaves it out");
    }
}

// Each table is blamed on the script that registers it.
void ReadGameData(cVerify& verify, const std::string&)
{
    if (s_bRan)
        return;
    s_bRan = true;
    GameDll::InitGameDll();
    // The indexes follow the order of kDataScripts (0 misc, 1 items, 2 gamefishes, 3 maps), so
    // reordering that list moves the blame. An empty table does not end the run: CheckNamedFiles
    // tests the pointers itself, and its loops over a zero count do nothing.
    if (!g_GameData.m_pItems || g_GameData.m_pItems->GetCount() == 0)
        verify.Fault(kDataScripts[1], "the data scripts registered no tackle item");
    if (!g_GameData.m_pFishes || g_GameData.m_pFishes->GetCount() == 0)
        verify.Fault(kDataScripts[2], "the data scripts registered no species");
    if (g_GameData.m_byProfiles == 0)
        verify.Fault(kDataScripts[0], "the data scripts registered no profile");
    if (g_GameData.m_byMaps == 0)
        verify.Fault(kDataScripts[3], "the data scripts registered no region");
    CheckNamedFiles(verify);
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
