// "scripts/maps.lua": the regions and their fishing areas.

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/module/DataScripts.h"
#include "game/module/GameDataLoad.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

// Set while the last region or sub-region the script began was refused.
bool s_bRegionRefused = false;
// A refused record is not counted, so the last counted one is its predecessor. These flags keep
// the setters that follow from writing into that predecessor.
bool s_bSubregionRefused = false;

tMapStruct* CurrentRegion()
{
    return LastRecord(g_GameData.m_aMaps, g_GameData.m_byMaps, MAX_REGIONS, s_bRegionRefused);
}

// Goes through the region first, so a refused region also stops the setters of its sub-regions,
// whatever the sub-region flag says.
tSubregionStruct* CurrentSubregion()
{
    tMapStruct* region = CurrentRegion();
    return region ? LastRecord(region->m_aSubregions, region->m_bySubregions, MAX_SUBREGIONS, s_bSubregionRefused)
                  : nullptr;
}

// BeginRegionSetup(name, code)
int BeginRegionSetup(lua_State* L)
{
    guard(BeginRegionSetup);
    // The count is also the index of the next free record, so a full table must be caught before
    // that record is touched.
    if (g_GameData.m_byMaps >= MAX_REGIONS) {
        Printf(CH_MOD_GAME, "BeginRegionSetup: region '%s' is refused: the table holds %d\n",
               Text(L, 1) ? Text(L, 1) : "", MAX_REGIONS);
        s_bRegionRefused = true;
        return 0;
    }
    // The code names the region's maps: cut short it would name another region's.
    if (!Fits(Text(L, 2), REGION_CODE_SIZE)) {
        // One character of the size is kept for the terminating zero, hence the limit of
        // REGION_CODE_SIZE - 1 in the message.
        Refuse(L, "region '%s' refused: its code '%s' is longer than %d characters", Text(L, 1) ? Text(L, 1) : "",
               Text(L, 2), REGION_CODE_SIZE - 1);
        s_bRegionRefused = true;
        return 0;
    }
    // With 3 regions counted the new one is filled at index 3 and the count then becomes 4. Both
    // refusals above return before this, so they leave the table unchanged.
    tMapStruct& region = g_GameData.m_aMaps[g_GameData.m_byMaps];
    Copy2StaticString(region.m_szName, Text(L, 1), sizeof region.m_szName);
    Copy2StaticString(region.m_szCode, Text(L, 2), sizeof region.m_szCode);
    region.m_bySubregions = 0;
    ++g_GameData.m_byMaps;
    s_bRegionRefused = false;
    // A sub-region refused in the previous region has no bearing on this one.
    s_bSubregionRefused = false;
    return 0;
    unguard;
}

int SetRegionDescription(lua_State* L)
{
    guard(SetRegionSetup);
    if (tMapStruct* region = CurrentRegion())
        ReplaceText(&region->m_pszDescription, Text(L, 1));
    return 0;
    unguard;
}

// BeginSubregionSetup(name)
int BeginSubregionSetup(lua_State* L)
{
    guard(BeginSubregionSetup);
    tMapStruct* region = CurrentRegion();
    if (!region) {
        // The sub-regions of a refused region go with it, said once.
        if (!s_bRegionRefused)
            Refuse(L, "sub-region '%s' refused: no region is begun before it", Text(L, 1) ? Text(L, 1) : "");
        return 0;
    }
    // The limit is per region, and only the sub-region flag is set: the region stays current, so
    // its own setters still work.
    if (region->m_bySubregions >= MAX_SUBREGIONS) {
        Printf(CH_MOD_GAME, "BeginSubregionSetup: sub-region '%s' of region '%s' is refused: a region holds %d\n",
               Text(L, 1) ? Text(L, 1) : "", region->m_szName, MAX_SUBREGIONS);
        s_bSubregionRefused = true;
        return 0;
    }
    tSubregionStruct& sub = region->m_aSubregions[region->m_bySubregions];
    Copy2StaticString(sub.m_szName, Text(L, 1), sizeof sub.m_szName);
    // No shader number is held for a fresh sub-region; SetShaderName puts the same -1 back.
    sub.m_nShader = -1;
    ++region->m_bySubregions;
    s_bSubregionRefused = false;
    return 0;
    unguard;
}

int SetShaderName(lua_State* L)
{
    guard(SetShaderName);
    if (tSubregionStruct* sub = CurrentSubregion()) {
        ReplaceText(&sub->m_pszShaderName, Text(L, 1));
        // A number belonging to the previous name must not survive the change of name.
        sub->m_nShader = -1;
    }
    return 0;
    unguard;
}

int SetSubregionDescription(lua_State* L)
{
    guard(SetSubregionDescripution);
    if (tSubregionStruct* sub = CurrentSubregion())
        ReplaceText(&sub->m_pszDescription, Text(L, 1));
    return 0;
    unguard;
}

int SetFishTypes(lua_State* L)
{
    guard(SetFishTypes);
    // Like the other sub-region texts, this is dropped silently when no sub-region is current; the
    // refusal was already logged by the Begin call.
    if (tSubregionStruct* sub = CurrentSubregion())
        ReplaceText(&sub->m_pszFishTypes, Text(L, 1));
    return 0;
    unguard;
}

int SetFishDescription(lua_State* L)
{
    guard(SetFishDescription);
    if (tSubregionStruct* sub = CurrentSubregion())
        ReplaceText(&sub->m_pszFishDescription, Text(L, 1));
    return 0;
    unguard;
}

int SetWaterDescription(lua_State* L)
{
    guard(SetWaterDescription);
    if (tSubregionStruct* sub = CurrentSubregion())
        ReplaceText(&sub->m_pszWaterDescription, Text(L, 1));
    return 0;
    unguard;
}

int SetRegionFlags(lua_State* L)
{
    guard(SetRegionFlags);
    if (tMapStruct* region = CurrentRegion()) {
        const double flags = lua_tonumber(L, 1);
        // The number is tested as the double the script gave, before Byte narrows it, so a value
        // such as 300, which no byte can hold, is refused.
        if (IntIn(flags, SHOW_MAP_FLAG, LOCK_MAP_FLAG)) {
            region->m_byFlags = Byte(L, 1);
        } else {
            // A damaged region is served not at all, its sub-regions with it.
            Refuse(L, "region '%s' refused: its flags %.10g are none of SHOW_MAP_FLAG, HIDE_MAP_FLAG and LOCK_MAP_FLAG",
                   region->m_szName, Shown(flags));
            // The current region is the last one counted, so lowering the count removes just that
            // one: with 4 counted, index 3 is cleared and the next BeginRegionSetup fills it
            // again.
            ClearRegion(*region);
            --g_GameData.m_byMaps;
            // Without this the lowered count would make the region before it current, and the rest
            // of the refused region's calls would overwrite that one.
            s_bRegionRefused = true;
        }
    }
    return 0;
    unguard;
}

} // namespace

void RegisterMapsLua(lua_State* L)
{
    guard(RegisterMapsLua);
    // Clears what an earlier run of the script may have left. The region count is not reset here.
    s_bRegionRefused = false;
    s_bSubregionRefused = false;
    // The script calls SetRegionFlags by the shorter name SetFlags; the other names match their
    // functions.
    static const tNative s_aNatives[] = {
        { "BeginRegionSetup", BeginRegionSetup },
        { "SetRegionDescription", SetRegionDescription },
        { "BeginSubregionSetup", BeginSubregionSetup },
        { "SetShaderName", SetShaderName },
        { "SetSubregionDescription", SetSubregionDescription },
        { "SetFishTypes", SetFishTypes },
        { "SetFishDescription", SetFishDescription },
        { "SetWaterDescription", SetWaterDescription },
        { "SetFlags", SetRegionFlags },
    };
    Register(L, s_aNatives, MAP_FLAG_CONSTANTS);
    unguard;
}
