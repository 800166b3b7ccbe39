/*
 * Fills the tables of g_GameData by running one Lua script for each, handing LuaExecute the
 * matching registration function, and empties them again. The tables come in two forms: items,
 * species and tips are lists on the heap that are null when empty, while regions and tournaments
 * are fixed arrays with a count. Clearing first frees what the records own, then drops the list or
 * sets the count to 0, so clearing twice does no harm.
 */
#include "game/module/GameDataLoad.h"

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/DataScripts.h"

namespace {

// Takes the address of the pointer so that it can be set to null after the release; a second
// clearing of the same record then finds nothing to free.
void FreeText(char** text)
{
    if (*text) {
        cDebugSystem::SafeFree(*text);
        *text = nullptr;
    }
}

// Loads queued into the menu models' slots must not outlive the records.
void DropQueuedModelLoads()
{
    if (g_pMenuAsyncReader)
        g_pMenuAsyncReader->ClearTasks();
}

} // namespace

void LoadStaticGameData()
{
    guard(LoadStaticGameData);
    LoadMiscData();
    unguard;
}

void ReleaseStaticGameData()
{
    guard(ReleaseStaticGameData);
    ClearMiscData();
    unguard;
}

void LoadGameData()
{
    guard(LoadGameData);
    LoadGameItems();
    LoadGameFishes();
    LoadGameMaps();
    LoadGameTournaments();
    LoadFishingTips();
    // A list can still be null after its script ran, so it counts as 0 here. The loop below then
    // makes no pass and never touches the null list.
    const int items = g_GameData.m_pItems ? g_GameData.m_pItems->GetCount() : 0;
    int subitems = 0;
    for (int i = 0; i < items; ++i)
        subitems += (*g_GameData.m_pItems->GetAt(i))->GetSubitemsNr();
    Printf(CH_MOD_GAME, "game data: %d items with %d sub-items, %d species, %d regions, %d tournaments, %d tips\n",
           items, subitems, g_GameData.m_pFishes ? g_GameData.m_pFishes->GetCount() : 0, g_GameData.m_byMaps,
           g_GameData.m_byTours, g_GameData.m_pTips ? g_GameData.m_pTips->GetCount() : 0);
    unguard;
}

void ReleaseGameData()
{
    guard(ReleaseGameData);
    ClearGameFishes();
    ClearGameItems();
    ClearGameMaps();
    ClearGameTournaments();
    ClearFishingTips();
    unguard;
}

void LoadMiscData()
{
    guard(LoadMiscData);
    ClearMiscData();
    LuaExecute("scripts/misc.lua", MiscLuaRegister);
    // Nothing in the clearing step resets this count, so profiles from an earlier load count too,
    // and the message comes only when there are none at all.
    if (g_GameData.m_byProfiles == 0)
        Printf(CH_MOD_GAME, "scripts/misc.lua registered no angler profile\n");
    unguard;
}

// The profiles stay until the module ends.
void ClearMiscData() {}

void LoadGameItems()
{
    guard(LoadGameItems);
    ClearGameItems();
    LuaExecute("scripts/items.lua", RegisterItemsLuaStuff, { "RegisterItems" });
    unguard;
}

void ClearGameItems()
{
    guard(ClearGameItems);
    cList<cGameItem*>* items = g_GameData.m_pItems;
    // Null means already cleared or never loaded, which is the usual case on the first load.
    if (!items)
        return;
    // Comes before any item is deleted, while the slots that queued loads point into still exist.
    DropQueuedModelLoads();
    for (int i = 0; i < items->GetCount(); ++i) {
        // GetAt gives the address of the list's slot, not the item. The models are removed through
        // the item, so that must come before its delete.
        cGameItem** item = items->GetAt(i);
        (*item)->RemoveModels3D();
        delete *item;
        *item = nullptr;
    }
    delete items;
    // The null lets the next clearing return early and makes LoadGameData count no items.
    g_GameData.m_pItems = nullptr;
    unguard;
}

void LoadGameFishes()
{
    guard(LoadGameFishes);
    ClearGameFishes();
    LuaExecute("scripts/gamefishes.lua", FishesLuaRegister);
    unguard;
}

void ClearGameFishes()
{
    guard(ClearGameFishes);
    if (!g_GameData.m_pFishes)
        return;
    DropQueuedModelLoads();
    // Takes no argument, so it is called while g_GameData still holds the species list.
    RemoveFishModels();
    delete g_GameData.m_pFishes;
    g_GameData.m_pFishes = nullptr;
    unguard;
}

void LoadGameMaps()
{
    guard(LoadGameMaps);
    ClearGameMaps();
    LuaExecute("scripts/maps.lua", RegisterMapsLua);
    if (g_GameData.m_byMaps == 0)
        Printf(CH_MOD_GAME, "scripts/maps.lua registered no region\n");
    unguard;
}

// Names held in arrays are emptied by their first character, while texts held by pointer are
// freed.
void ClearRegion(tMapStruct& region)
{
    region.m_szName[0] = 0;
    region.m_szCode[0] = 0;
    FreeText(&region.m_pszDescription);
    // Only the sub-regions in use are visited, and never more than the array holds: with a count
    // of 3, entries 0 to 2. The count may be set to 0 only after this loop has read it.
    for (int k = 0; k < region.m_bySubregions && k < MAX_SUBREGIONS; ++k) {
        tSubregionStruct& sub = region.m_aSubregions[k];
        sub.m_szName[0] = 0;
        FreeText(&sub.m_pszShaderName);
        FreeText(&sub.m_pszDescription);
        FreeText(&sub.m_pszFishTypes);
        FreeText(&sub.m_pszFishDescription);
        FreeText(&sub.m_pszWaterDescription);
    }
    region.m_bySubregions = 0;
}

// The regions' flags and the sub-regions' shaders stay as they are.
void ClearGameMaps()
{
    guard(ClearGameMaps);
    for (int i = 0; i < g_GameData.m_byMaps && i < MAX_REGIONS; ++i)
        ClearRegion(g_GameData.m_aMaps[i]);
    g_GameData.m_byMaps = 0;
    unguard;
}

void LoadGameTournaments()
{
    guard(LoadGameTournaments);
    ClearGameTournaments();
    LuaExecute("scripts/tournaments.lua", RegisterTournamentsLua);
    unguard;
}

void ClearTournament(tTourStruct& tour)
{
    FreeText(&tour.m_pszName);
    FreeText(&tour.m_pszDescription);
    tour.m_wId = 0;
    tour.m_szMap[0] = 0;
    tour.m_szShaderName[0] = 0;
    tour.m_szScoring[0] = 0;
    tour.m_wTimeLimit = 0;
    tour.m_wStartTime = 0;
    tour.m_nShader = -1;
    tour.m_byFlags = 0;
}

void ClearGameTournaments()
{
    guard(ClearGameTournaments);
    // Runs to the count of tournaments, bounded by the array size, so the count is reset after it.
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i)
        ClearTournament(g_GameData.m_aTours[i]);
    g_GameData.m_byTours = 0;
    unguard;
}

void LoadFishingTips()
{
    guard(LoadFishingTips);
    ClearFishingTips();
    LuaExecute("scripts/tips.lua", RegisterTipsLua);
    unguard;
}

void ClearTip(tTipStruct& tip)
{
    tip.m_byKind = 255;
    FreeText(&tip.m_pszName);
    FreeText(&tip.m_pszShaderName);
    FreeText(&tip.m_pszDialogName);
    FreeText(&tip.m_pszFileName);
    FreeText(&tip.m_pszFolder);
    SafeDeleteShader(&tip.m_nShader);
}

void ClearFishingTips()
{
    guard(ClearFishingTips);
    cList<tTipStruct>* tips = g_GameData.m_pTips;
    if (!tips)
        return;
    // The list holds the records themselves, so their texts have to be freed first; deleting the
    // list first would lose the pointers to them.
    for (int i = 0; i < tips->GetCount(); ++i)
        ClearTip(*tips->GetAt(i));
    delete tips;
    g_GameData.m_pTips = nullptr;
    // The current tips go back to 0 together with the list they belonged to. This is reached only
    // when there was a list to clear.
    for (int8_t& current : g_GameData.m_acCurTip)
        current = 0;
    g_GameData.m_cPrevRegionTip = 0;
    unguard;
}
