/*
 * Turns the region, character and tip tables of the game data into menu rows, names and shader
 * pointers, and lets the console commands move the current choices. Free fishing and the guide
 * keep separate pairs of region and sub-region indices, and each command changes one pair only.
 * Lookups rest on the bounds checks of RegionCount and MenuSubregionCount, which let the loops
 * index the tables directly. The returned names and pointers refer to those tables or to constant
 * strings, so callers must not free them.
 */
#include "interface/menudata/RegionLinks.h"

#include <strings.h>

#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"

namespace {

const char* const kWeatherNames[] = { "CLEAR", "RAIN", "OVERCAST" };
const char* const kDifficultyNames[] = { "EASY", "NORMAL", "HARD" };
const char* const kDayTimeNames[] = { "MORNING", "AFTERNOON", "EVENING" };

// The length is deduced from the array, so a name added to a table widens the valid range by
// itself.
template <int N>
const char* NameAt(const char* const (&names)[N], int index)
{
    return index >= 0 && index < N ? names[index] : nullptr;
}

int RegionCount()
{
    // The loaded count is capped at the array's size, which keeps the loops over m_aMaps inside
    // it.
    return g_GameData.m_byMaps < MAX_REGIONS ? g_GameData.m_byMaps : MAX_REGIONS;
}

// Ignores case. A null on either side is no match, so two missing shader names do not count as
// equal.
bool SameText(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

int RegionIndex(const char* name)
{
    // Null and empty names match nothing; among regions of the same name the first one wins.
    for (int i = 0; name && *name && i < RegionCount(); ++i)
        if (SameText(g_GameData.m_aMaps[i].m_szName, name))
            return i;
    return -1;
}

int RegionRows(cList<tMenuListRow>* rows)
{
    for (int i = 0; rows && i < RegionCount(); ++i) {
        const tMapStruct& region = g_GameData.m_aMaps[i];
        // The flags are compared as a whole value, not as bits. A hidden region gets no row, while
        // a locked one is listed and marked with 1.
        if (region.m_byFlags != HIDE_MAP_FLAG)
            AddMenuRow(rows, region.m_szName, nullptr, region.m_byFlags == LOCK_MAP_FLAG ? 1 : 0);
    }
    return -2;
}

// (current + count + step) mod count; the guide's sum runs in 8 bits.
uint8_t StepWrapped(uint8_t current, int count, int step, bool bytes)
{
    // Only the low byte of the sum is kept: from 0 with count 3 and step -1, the step becomes 255,
    // the sum 258 is cut to 2, and 2 % 3 is 2. This equals the true remainder as long as current +
    // count + step lies between 0 and 255.
    if (bytes)
        return uint8_t(uint8_t(current + count + uint8_t(step)) % count);
    // The remainder keeps the sign of the sum: from 0 with count 3, a step of -5 gives -2, and
    // adding count makes it 1.
    const int value = (int(current) + count + step) % count;
    return uint8_t(value < 0 ? value + count : value);
}

} // namespace

tMapStruct* MenuRegion(int region)
{
    return region >= 0 && region < RegionCount() ? &g_GameData.m_aMaps[region] : nullptr;
}

// The 0 for a bad region makes the loops over its sub-regions end at once, before m_aMaps is
// indexed with it.
int MenuSubregionCount(int region)
{
    const tMapStruct* map = MenuRegion(region);
    if (!map)
        return 0;
    return map->m_bySubregions < MAX_SUBREGIONS ? map->m_bySubregions : MAX_SUBREGIONS;
}

tSubregionStruct* MenuSubregion(int region, int subregion)
{
    return subregion >= 0 && subregion < MenuSubregionCount(region) ? &g_GameData.m_aMaps[region].m_aSubregions[subregion]
                                                                     : nullptr;
}

const char* WeatherName(int weather) { return NameAt(kWeatherNames, weather); }
const char* DifficultyName(int difficulty) { return NameAt(kDifficultyNames, difficulty); }
const char* DayTimeName(int dayTime) { return NameAt(kDayTimeNames, dayTime); }

int GetProfileNames(cList<tMenuListRow>* rows)
{
    const int count = g_GameData.m_byProfiles < MAX_PROFILES ? g_GameData.m_byProfiles : MAX_PROFILES;
    for (int i = 0; rows && i < count; ++i)
        AddMenuRow(rows, g_GameData.m_aProfiles[i].m_szName, nullptr, 0);
    return -2;
}

int GetGameRegions(cList<tMenuListRow>* rows) { return RegionRows(rows); }

int GetFishGuideRegions(cList<tMenuListRow>* rows)
{
    RegionRows(rows);
    return g_GameData.m_byGuideMap;
}

int GetGameSubRegions(cList<tMenuListRow>* rows)
{
    const int region = g_GameData.m_byCurrentMap;
    // The lock belongs to the region, so all its sub-regions carry the same mark.
    for (int i = 0; rows && i < MenuSubregionCount(region); ++i)
        AddMenuRow(rows, g_GameData.m_aMaps[region].m_aSubregions[i].m_szName, nullptr,
                   g_GameData.m_aMaps[region].m_byFlags == LOCK_MAP_FLAG ? 1 : 0);
    return -2;
}

int GetFishGuideSubRegions(cList<tMenuListRow>* rows)
{
    const cList<tTipStruct>* tips = g_GameData.m_pTips;
    if (!tips || !rows)
        return -2;
    const int region = g_GameData.m_byGuideMap;
    // Sub-regions outside and tips inside put the rows in sub-region order. A row shows the tip's
    // name, and a sub-region without a matching tip gets none.
    for (int s = 0; s < MenuSubregionCount(region); ++s) {
        const tSubregionStruct& subregion = g_GameData.m_aMaps[region].m_aSubregions[s];
        for (int t = 0; t < tips->GetCount(); ++t) {
            const tTipStruct& tip = *tips->GetAt(t);
            if (tip.m_byKind == REGIONS_TIPS && SameText(tip.m_pszShaderName, subregion.m_pszShaderName))
                AddMenuRow(rows, tip.m_pszName ? tip.m_pszName : "", nullptr,
                           g_GameData.m_aMaps[region].m_byFlags == LOCK_MAP_FLAG ? 1 : 0);
        }
    }
    return g_GameData.m_byGuideSubmap;
}

const char* GetRegionName()
{
    const tMapStruct* region = MenuRegion(g_GameData.m_byCurrentMap);
    return region ? region->m_szName : nullptr;
}

const char* GetSubRegionName()
{
    const tSubregionStruct* subregion = MenuSubregion(g_GameData.m_byCurrentMap, g_GameData.m_byCurrentSubmap);
    return subregion ? subregion->m_szName : nullptr;
}

const char* GetTimeName() { return DayTimeName(g_GameSettings.m_byTimeOfDay); }
const char* GetDifficultyLevel() { return DifficultyName(g_GameSettings.m_byDifficulty); }
const char* GetWeatherName() { return WeatherName(g_GameSettings.m_byWeather); }

const char* GetProfileName()
{
    // This corrects the stored choice and not just the answer, so later readers of
    // m_cAnglerProfile see 0 too.
    if (g_GameState.m_cAnglerProfile < 0)
        g_GameState.m_cAnglerProfile = 0;
    const int index = g_GameState.m_cAnglerProfile;
    return index < g_GameData.m_byProfiles && index < MAX_PROFILES ? g_GameData.m_aProfiles[index].m_szName : nullptr;
}

// The result points at the shader index inside the game data, so a write through it changes the
// sub-region's own value.
int32_t* GetMaps()
{
    tSubregionStruct* subregion = MenuSubregion(g_GameData.m_byCurrentMap, g_GameData.m_byCurrentSubmap);
    return subregion ? &subregion->m_nShader : nullptr;
}

int32_t* GetFishingGuideMapShader()
{
    const cList<tTipStruct>* tips = g_GameData.m_pTips;
    const int index = g_GameData.m_acCurTip[REGIONS_TIPS];
    if (!tips || index < 0 || index >= tips->GetCount())
        return nullptr;
    const tTipStruct& tip = *tips->GetAt(index);
    if (tip.m_byKind != REGIONS_TIPS || !tip.m_pszShaderName)
        return nullptr;
    // The tip holds only a shader name. Its index is taken from the first sub-region with that
    // name, searched through all regions and not just the guide's.
    for (int r = 0; r < RegionCount(); ++r)
        for (int s = 0; s < MenuSubregionCount(r); ++s)
            if (SameText(g_GameData.m_aMaps[r].m_aSubregions[s].m_pszShaderName, tip.m_pszShaderName))
                return &g_GameData.m_aMaps[r].m_aSubregions[s].m_nShader;
    return nullptr;
}

void SelectRegion(const char* name)
{
    const int region = RegionIndex(name);
    if (region < 0)
        return;
    g_GameData.m_byCurrentMap = uint8_t(region);
    // A sub-region index has a meaning only within its region, so it starts again at 0, even when
    // the same region is chosen again.
    g_GameData.m_byCurrentSubmap = 0;
}

void SelectSubRegion(const char* name)
{
    // Only the current region is searched, so SelectRegion has to come first. An unknown name
    // leaves the choice alone.
    const int region = g_GameData.m_byCurrentMap;
    for (int i = 0; name && *name && i < MenuSubregionCount(region); ++i)
        if (SameText(g_GameData.m_aMaps[region].m_aSubregions[i].m_szName, name)) {
            g_GameData.m_byCurrentSubmap = uint8_t(i);
            return;
        }
}

void SelectFishGuideRegion(const char* name)
{
    const int region = RegionIndex(name);
    if (region < 0)
        return;
    // The comparison must come before the new region is stored. Choosing the same region again
    // keeps the guide's sub-region.
    if (region != g_GameData.m_byGuideMap)
        g_GameData.m_byGuideSubmap = 0;
    g_GameData.m_byGuideMap = uint8_t(region);
}

void SelectFishGuideSubRegion(int step)
{
    // StepWrapped divides by the count, so a region without sub-regions must leave the choice
    // untouched.
    const int count = MenuSubregionCount(g_GameData.m_byGuideMap);
    if (count > 0)
        g_GameData.m_byGuideSubmap = StepWrapped(g_GameData.m_byGuideSubmap, count, step, true);
}

void SimulateSelectSubRegion(int step)
{
    const int count = MenuSubregionCount(g_GameData.m_byCurrentMap);
    if (count > 0)
        g_GameData.m_byCurrentSubmap = StepWrapped(g_GameData.m_byCurrentSubmap, count, step, false);
}
