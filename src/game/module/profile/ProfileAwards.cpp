// The career's unlocks of tackle, regions and tournaments, the awards they make,
// the HUD's announcement of what is still to win, and the pictures and models that
// the award screens load.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"
#include "engine/model/ModelManager.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/host/LocalInput.h"

namespace {

// The room in each index buffer handed to a tackle item.
constexpr int kUnlockList = 256;
constexpr int kAwardColour = int(0xFFFFFF80u);
constexpr int kWhite = int(0xFFFFFFFFu);
// Slide in from the right edge, with sound 1.
constexpr int kAwardFlags = 17;

// The copy comes from strdup and must be released with free, not delete. Null stays null.
char* CopyText(const char* text)
{
    return text ? strdup(text) : nullptr;
}

// The range is tested before the cast to 16 bits; without it 0x10000 would turn into 0 and find
// the wrong item. Answers null for an index out of range or without a data manager.
cGameItem* ItemAt(uint32_t absIndex)
{
    return g_pGameDataManager && absIndex <= 0xFFFF ? g_pGameDataManager->GetGameItem(uint16_t(absIndex)) : nullptr;
}

// Asks the tackle items in list order; the first that answers yes lists its indexes.
template <class F>
int AskItems(const char* itemId, F ask, int (&indexes)[kUnlockList])
{
    cList<cGameItem*>* items = g_GameData.m_pItems;
    if (!itemId || !*itemId || !items)
        return 0;
    for (int i = 0; i < items->GetCount(); ++i) {
        // Reset for each item, so a count left by one that answered no is not carried over. The
        // clamp below keeps the callers' loops inside their buffers whatever count the item
        // reports.
        int count = 0;
        cGameItem* item = *items->GetAt(i);
        if (item && ask(*item, indexes, &count))
            return std::clamp(count, 0, kUnlockList);
    }
    return 0;
}

void PushAward(const char* text, int icon)
{
    CallPushHudText(text, kAwardColour, 3, 2.0f, icon, kAwardFlags);
}

// The name of the key in slot 1 of the livewell action, "???" when none.
const char* LivewellKeyName()
{
    // A negative key, no input system and a key without a name all end at the fallback text.
    const int key = ActionKey("livewell", 1);
    if (key >= 0 && g_pInput)
        if (const char* name = g_pInput->GetKeyName(key))
            return name;
    return "???";
}

// Empties the slot but does not free it, so the model can be loaded into it again; DropAwards
// frees the slot itself.
void RemoveAwardModel(tAward& award)
{
    if (award.m_ppModel && *award.m_ppModel) {
        if (g_pModelManager)
            g_pModelManager->RemoveModel(award.m_ppModel, 1);
        *award.m_ppModel = nullptr;
    }
}

} // namespace

// ---- Recording awards

void cProfileManager::AppendAward(uint32_t kind, uint32_t id)
{
    // An item award gets a model slot and no picture slot, the other kinds the reverse, and later
    // code tells them apart by that. The slots are allocated on their own, so the address given to
    // the async reader stays the same when the list grows. The description is a copy of the
    // current unlock text, which may change afterwards. DropAwards owns the release of all three.
    const bool item = kind == AWARD_ITEM;
    m_Awards.Add({ kind, id, item ? nullptr : new int32_t(-1), item ? new cModel*(nullptr) : nullptr,
                   CopyText(m_pszUnlockDesc), item ? -1 : 0 });
}

// Nothing is recorded while RunProfileEvent has its flag set, so what a profile script unlocks
// does not show up as won. A tournament that is already open makes no second award.
void cProfileManager::LogTourAward(const tTourStruct& tour)
{
    if (m_byProfileScript || tour.m_byFlags == SHOW_MAP_FLAG)
        return;
    AppendAward(AWARD_TOURNAMENT, tour.m_wId);
    m_abyAwardFlags[AWARD_FLAG_NEW_TOURNAMENT] = 1;
}

// The index is checked before it is used to read the region's flags, so the order of the
// conditions matters.
void cProfileManager::LogMapAward(int regionIndex)
{
    if (m_byProfileScript || regionIndex < 0 || regionIndex >= MAX_REGIONS ||
        g_GameData.m_aMaps[regionIndex].m_byFlags == SHOW_MAP_FLAG)
        return;
    AppendAward(AWARD_REGION, uint32_t(regionIndex));
}

// Every index makes its own award; the flags only tell that at least one new rod or lure is among
// them.
void cProfileManager::LogItemAward(const uint32_t indexes[], int count)
{
    if (m_byProfileScript)
        return;
    for (int i = 0; i < count; ++i) {
        AppendAward(AWARD_ITEM, indexes[i]);
        // With both flags up, looking the item up could change nothing more.
        if (m_abyAwardFlags[AWARD_FLAG_NEW_LURE] && m_abyAwardFlags[AWARD_FLAG_NEW_ROD])
            continue;
        if (const cGameItem* item = ItemAt(indexes[i])) {
            if (item->m_cType == ITEM_TYPE_ROD)
                m_abyAwardFlags[AWARD_FLAG_NEW_ROD] = 1;
            else if (item->m_cType == ITEM_TYPE_BAIT)
                m_abyAwardFlags[AWARD_FLAG_NEW_LURE] = 1;
        }
    }
}

// ---- Unlocks

void cProfileManager::UnlockTour(int tournamentId)
{
    // Opens the tournament and records it. An unknown id changes nothing.
    guard(cProfileManager::UnlockTour);
    int index = -1;
    tTourStruct* tour = g_pGameDataManager ? g_pGameDataManager->GetTourStruct(uint32_t(tournamentId), &index) : nullptr;
    if (!tour || !g_pProfileManager)
        return;
    // Must come before the flag is set below, since LogTourAward skips a tournament that is
    // already open.
    g_pProfileManager->LogTourAward(*tour);
    // Only a tournament opened just now becomes the selected and current one; unlocking an open
    // one again leaves the player's choice alone. This also happens during a profile script, when
    // no award is made.
    if (tour->m_byFlags != SHOW_MAP_FLAG)
        g_GameSettings.m_bySelectedTour = g_GameSettings.m_byCurrentTour = uint8_t(index);
    tour->m_byFlags = SHOW_MAP_FLAG;
    unguard;
}

void cProfileManager::UnlockMap(const char* regionName)
{
    guard(cProfileManager::UnlockMap);
    int index = -1;
    tMapStruct* map = g_pGameDataManager ? g_pGameDataManager->GetMapStruct(regionName, &index) : nullptr;
    if (!map || !g_pProfileManager)
        return;
    // As with tournaments, the award is logged while the region still reads as closed.
    g_pProfileManager->LogMapAward(index);
    map->m_byFlags = SHOW_MAP_FLAG;
    unguard;
}

// The first item that accepts the id supplies the indexes, and each of them becomes an award. An
// id that no item accepts gives a count of 0 and records nothing.
void cProfileManager::UnlockItem(const char* itemId)
{
    guard(cProfileManager::UnlockItem);
    if (!g_pProfileManager)
        return;
    int indexes[kUnlockList];
    const int count = AskItems(
        itemId, [itemId](cGameItem& item, int* list, int* n) { return item.Unlock(itemId, list, n); }, indexes);
    uint32_t awarded[kUnlockList];
    for (int i = 0; i < count; ++i)
        awarded[i] = uint32_t(indexes[i]);
    g_pProfileManager->LogItemAward(awarded, count);
    unguard;
}

// The counterpart of UnlockItem for the HUD: it asks TestUnlock instead of Unlock and collects the
// indexes in m_pNewUnlocks, so no award is made.
void cProfileManager::LogUnlockItem(const char* itemId)
{
    guard(cProfileManager::LogUnlockItem);
    // Outside a "LogItems" pass there is no list to fill.
    if (!g_pProfileManager || !g_pProfileManager->m_pNewUnlocks)
        return;
    int indexes[kUnlockList];
    const int count = AskItems(
        itemId, [itemId](cGameItem& item, int* list, int* n) { return item.TestUnlock(itemId, list, n); }, indexes);
    for (int i = 0; i < count; ++i)
        g_pProfileManager->m_pNewUnlocks->Add(uint32_t(indexes[i]));
    unguard;
}

// Only raises the flag that DispatchAwardsToHud reads; the tournament is not opened here.
void cProfileManager::LogTour(int tournamentId)
{
    const tTourStruct* tour = g_pGameDataManager ? g_pGameDataManager->GetTourStruct(uint32_t(tournamentId), nullptr) : nullptr;
    if (tour && tour->m_byFlags != SHOW_MAP_FLAG && g_pProfileManager)
        g_pProfileManager->m_abyAwardFlags[AWARD_FLAG_QUALIFIED] = 1;
}

void cProfileManager::LockAllItems()
{
    if (cList<cGameItem*>* items = g_GameData.m_pItems)
        for (int i = 0; i < items->GetCount(); ++i)
            if (cGameItem* item = *items->GetAt(i))
                item->Lock();
}

// Goes to the items directly and not through UnlockItem, so no awards are recorded.
void cProfileManager::UnlockAllItems()
{
    if (cList<cGameItem*>* items = g_GameData.m_pItems)
        for (int i = 0; i < items->GetCount(); ++i)
            if (cGameItem* item = *items->GetAt(i))
                item->Unlock("", nullptr, nullptr);
}

void cProfileManager::LockAllTours()
{
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i)
        g_GameData.m_aTours[i].m_byFlags = LOCK_MAP_FLAG;
}

// Writes the flags directly, so there are no awards and the selected tournament stays. The regions
// open too, except the tutorial's, whose flag is left as it was.
void cProfileManager::UnlockAllTours()
{
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i)
        g_GameData.m_aTours[i].m_byFlags = SHOW_MAP_FLAG;
    for (int i = 0; i < g_GameData.m_byMaps && i < MAX_REGIONS; ++i)
        if (strcasecmp(g_GameData.m_aMaps[i].m_szCode, kTutorialMapName) != 0)
            g_GameData.m_aMaps[i].m_byFlags = SHOW_MAP_FLAG;
}

// Sets the text that awards appended from now on will copy. Null removes it; awards already
// recorded keep theirs.
void cProfileManager::SetUnlockDesc(const char* text)
{
    if (!g_pProfileManager)
        return;
    g_pProfileManager->FreeUnlockDesc();
    g_pProfileManager->m_pszUnlockDesc = CopyText(text);
}

// ---- The awards as the menus and the HUD show them

int cProfileManager::HasAwards()
{
    const cProfileManager* p = g_pProfileManager;
    if (!p || p->m_Awards.GetCount() == 0)
        return 0;
    // A single tournament award alone does not count. A single region or item does, and so does a
    // tournament together with anything else.
    return p->m_Awards.GetCount() == 1 && p->m_Awards.GetAt(0)->m_dwKind == AWARD_TOURNAMENT ? 0 : 1;
}

// One pass that finds what is still to win: the list and flag are emptied, the script fills them
// through LogUnlockItem and LogTour, the HUD gets the result, and both are cleared again.
void cProfileManager::RunLogItemScript()
{
    guard(cProfileManager::RunLogItemScript);
    cProfileManager* p = g_pProfileManager;
    if (!p)
        return;
    if (p->m_pNewUnlocks)
        p->m_pNewUnlocks->Reset();
    else
        p->m_pNewUnlocks = new cList<uint32_t>(32, 32);
    p->m_abyAwardFlags[AWARD_FLAG_QUALIFIED] = 0;
    RunScript("LogItems", "cScrProfileLog");
    DispatchAwardsToHud();
    if (!OnTutorialMap()) {
        char text[128];
        snprintf(text, sizeof text, "Press %s key to view livewell", LivewellKeyName());
        CallPushHudText(text, kWhite, 2, 2.0f, -1, 0);
    }
    // Deleting the list closes the pass, because LogUnlockItem takes a null pointer as the sign
    // that nobody is collecting.
    delete p->m_pNewUnlocks;
    p->m_pNewUnlocks = nullptr;
    p->m_abyAwardFlags[AWARD_FLAG_QUALIFIED] = 0;
    unguard;
}

// Announces each kind of tackle at most once, however many were found: three rods and a lure give
// two messages. Without a list only the qualification is looked at.
void cProfileManager::DispatchAwardsToHud()
{
    guard(cProfileManager::DispatchAwardsToHud);
    const cProfileManager* p = g_pProfileManager;
    if (!p)
        return;
    CallPushHudText("", kAwardColour, 3, 2.0f, -1, kAwardFlags);
    bool rod = false, lure = false, line = false;
    for (int i = 0; p->m_pNewUnlocks && i < p->m_pNewUnlocks->GetCount(); ++i) {
        const cGameItem* item = ItemAt(*p->m_pNewUnlocks->GetAt(i));
        if (!item)
            continue;
        if (item->m_cType == ITEM_TYPE_ROD && !rod) {
            rod = true;
            PushAward("New rod unlocked", 1);
        } else if (item->m_cType == ITEM_TYPE_BAIT && !lure) {
            lure = true;
            PushAward("New lure unlocked", 2);
        } else if (item->m_cType == ITEM_TYPE_LINE && !line) {
            line = true;
            PushAward("New line unlocked", 0);
        }
    }
    if (p->m_abyAwardFlags[AWARD_FLAG_QUALIFIED])
        PushAward("You have qualified for the next tournament", 3);
    unguard;
}

// ---- Award resources

void cProfileManager::LoadAwardsPartialResources()
{
    // Loads the pictures of region and tournament awards. Item awards have no picture slot and are
    // skipped, as is a slot that is no longer -1, so calling this again does not load a picture
    // twice.
    guard(cProfileManager::LoadAwardsPartialResources);
    cProfileManager* p = g_pProfileManager;
    if (!p || !g_pShaderManager)
        return;
    for (int i = 0; i < p->m_Awards.GetCount(); ++i) {
        tAward& award = *p->m_Awards.GetAt(i);
        if (!award.m_pnShader || *award.m_pnShader != -1)
            continue;
        const char* name = nullptr;
        if (award.m_dwKind == AWARD_REGION && award.m_dwId < MAX_REGIONS) {
            // A region's picture is that of its first sub-region.
            name = g_GameData.m_aMaps[award.m_dwId].m_aSubregions[0].m_pszShaderName;
        } else if (award.m_dwKind == AWARD_TOURNAMENT && g_pGameDataManager) {
            if (const tTourStruct* tour = g_pGameDataManager->GetTourStruct(award.m_dwId, nullptr))
                name = tour->m_szShaderName;
        }
        if (name && *name)
            *award.m_pnShader = g_pShaderManager->LoadShader(name);
    }
    unguard;
}

// Keeps models only for the awards within radius of center, and queues those still missing. Models
// outside are dropped first.
void cProfileManager::LoadAwardsModelResources(int center, int radius)
{
    guard(cProfileManager::LoadAwardsModelResources);
    ClearAwardsTempModelsRes(center, radius);
    cProfileManager* p = g_pProfileManager;
    if (!p || center < 0 || center >= p->m_Awards.GetCount())
        return;
    const int last = p->m_Awards.GetCount() - 1;
    // The window is cut to the list: with 7 awards, center 5 and radius 2, it covers 3 to 6.
    const int first = std::clamp(center - radius, 0, last);
    const int end = std::clamp(center + radius, 0, last);
    for (int i = first; i <= end; ++i) {
        tAward& award = *p->m_Awards.GetAt(i);
        if (award.m_dwKind != AWARD_ITEM || award.m_dwId == uint32_t(-1) || !award.m_ppModel || *award.m_ppModel)
            continue;
        // An award whose load is still queued is left alone, otherwise moving the center by one
        // would queue the same model again.
        if (!g_pMenuAsyncReader || g_pMenuAsyncReader->HasTask(award.m_nTask) || !g_pGameDataManager)
            continue;
        char pack[128] = {}, model[128] = {};
        g_pGameDataManager->GetItemMtpName(int(award.m_dwId), pack, sizeof pack);
        g_pGameDataManager->GetItemModelName(int(award.m_dwId), model, sizeof model);
        // The reader is given the address of the slot, which must therefore outlive the task.
        award.m_nTask = g_pMenuAsyncReader->ReadAsyncModel(pack, model, award.m_ppModel, 4, nullptr);
    }
    unguard;
}

// Leaves everything as it is when center is outside the list. Pictures are not touched, only item
// awards outside the window.
void cProfileManager::ClearAwardsTempModelsRes(int center, int radius)
{
    cProfileManager* p = g_pProfileManager;
    if (!p || center < 0 || center >= p->m_Awards.GetCount())
        return;
    for (int i = 0; i < p->m_Awards.GetCount(); ++i) {
        tAward& award = *p->m_Awards.GetAt(i);
        if (award.m_dwKind != AWARD_ITEM || (i >= center - radius && i <= center + radius))
            continue;
        // A model that has arrived is removed; one still on its way has its task cancelled, so it
        // does not land in a slot outside the window.
        if (award.m_ppModel && *award.m_ppModel)
            RemoveAwardModel(award);
        else if (g_pMenuAsyncReader && g_pMenuAsyncReader->HasTask(award.m_nTask))
            g_pMenuAsyncReader->ClearTask(award.m_nTask);
        award.m_nTask = -1;
    }
}

// Frees models and pictures but keeps the records and their slots, so the loaders can fill them
// again. Queued loads are not cancelled here.
void cProfileManager::ReleaseAwardResources()
{
    for (int i = 0; i < m_Awards.GetCount(); ++i) {
        tAward& award = *m_Awards.GetAt(i);
        if (award.m_dwKind == AWARD_ITEM)
            RemoveAwardModel(award);
        else if (award.m_pnShader)
            SafeDeleteShader(award.m_pnShader);
    }
}

void cProfileManager::ClearAwardsResources()
{
    if (g_pProfileManager)
        g_pProfileManager->ReleaseAwardResources();
}

void cProfileManager::DropAwards()
{
    // A queued load would write into a slot freed below.
    if (g_pMenuManager && g_pMenuManager->GetAsyncReader())
        g_pMenuManager->GetAsyncReader()->ClearTasks();
    // The models and pictures go first because their handles live in the slots deleted below.
    ReleaseAwardResources();
    for (int i = 0; i < m_Awards.GetCount(); ++i) {
        tAward& award = *m_Awards.GetAt(i);
        // free matches the strdup in CopyText, and delete matches the new in AppendAward. The slot
        // that a kind does not have is null, which delete accepts.
        free(award.m_pszDescription);
        delete award.m_ppModel;
        delete award.m_pnShader;
    }
    m_Awards.Reset();
}

void cProfileManager::ClearAwards()
{
    if (g_pProfileManager)
        g_pProfileManager->DropAwards();
}
