/*
 * Defines the one table of static game data and the functions that work at its growing end.
 * AddGameItem appends an item and starts its index range where the item before ends, so items must
 * be completed one after another. The other accessors hand out the last record for further
 * filling.
 */
#include "game/base/data/GameData.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"

tGameData g_GameData;

void ZeroGameData()
{
    // This works because the table holds only plain values and pointers; a member with a
    // constructor must not be added to it.
    memset(&g_GameData, 0, sizeof g_GameData);
}

tFishStruct* GetLastRegisteredFish()
{
    cList<tFishStruct>* fishes = g_GameData.m_pFishes;
    return fishes && fishes->GetCount() > 0 ? fishes->GetAt(fishes->GetCount() - 1) : nullptr;
}

cGameItem* CurrentItem()
{
    cList<cGameItem*>* items = g_GameData.m_pItems;
    return items && items->GetCount() > 0 ? *items->GetAt(items->GetCount() - 1) : nullptr;
}

tTipStruct* CurrentTip()
{
    cList<tTipStruct>* tips = g_GameData.m_pTips;
    return tips && tips->GetCount() > 0 ? tips->GetAt(tips->GetCount() - 1) : nullptr;
}

int GetLastTournament()
{
    // Slots past the count are no tournaments, whatever their bytes say.
    const int count = g_GameData.m_byTours < MAX_TOURNAMENTS ? g_GameData.m_byTours : MAX_TOURNAMENTS;
    int last = -1;
    for (int i = 0; i < count; ++i) {
        const tTourStruct& tour = g_GameData.m_aTours[i];
        // The strict comparison keeps the earlier of equal ids: open tournaments with ids 5, 9 and
        // 9 give index 1.
        if (tour.m_byFlags == SHOW_MAP_FLAG && (last < 0 || tour.m_wId > g_GameData.m_aTours[last].m_wId))
            last = i;
    }
    return last;
}

cGameItem* AddGameItem(int type)
{
    guard(AddGameItem);
    cGameItem* item = nullptr;
    switch (type) {
    case ITEM_TYPE_ROD:
        item = new cRodItem;
        break;
    case ITEM_TYPE_BAIT:
        item = new cBaitItem;
        break;
    case ITEM_TYPE_LINE:
        item = new cLineItem;
        break;
    default:
        // Leaves before the list is created, so the list pointer stays null while there is no
        // item.
        return nullptr;
    }
    if (!g_GameData.m_pItems)
        g_GameData.m_pItems = new cList<cGameItem*>(32, 16);
    // The first index is fixed now: the item before is finished.
    if (const cGameItem* last = CurrentItem())
        item->m_wFirstIndex = static_cast<uint16_t>(last->GetFirstIndex() + last->GetSubitemsNr());
    // Added last, because CurrentItem must still answer the item before when the first index is
    // set: one that starts at 10 with 6 sub-items gives 16.
    g_GameData.m_pItems->Add(item);
    return item;
    unguard;
}
