/*
 * Applies stock changes to the game data manager's items and keeps a separate list of owned
 * indices with a history. The free functions share one walk over the item list: the reset and
 * unlock calls act on each item found, while those taking an id let each item parse it and act
 * only on a match. The cInventory class does not touch those lock bytes or use counts; it searches
 * its own lists and asks the manager only to turn an owned index into an item.
 */
#include "game/base/data/Inventory.h"

#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"

namespace {

template <typename Each>
void ForEachItem(Each each)
{
    // Before the item data is loaded the walk does nothing, so the functions built on it are
    // harmless then.
    if (!g_pGameDataManager || !g_GameData.m_pItems)
        return;
    const int count = g_GameData.m_pItems->GetCount();
    for (int i = 0; i < count; ++i)
        if (cGameItem* item = g_pGameDataManager->GetItem(i))
            each(item);
}

// Every item whose own range holds the index its id parse gives.
template <typename Change>
void ForEachNamed(const char* id, Change change)
{
    if (!id)
        return;
    ForEachItem([&](cGameItem* item) {
        const int index = item->ParseString(id);
        if (index >= 0 && item->Covers(index))
            change(item, index);
    });
}

} // namespace

cInventory::cInventory() : m_Items(16, 16), m_History(16, 16) {}

cInventory::~cInventory() {}

int cInventory::AddItem(uint16_t absIndex)
{
    return m_Items.Add(absIndex);
}

int cInventory::SearchItem(uint16_t absIndex) const
{
    for (int i = 0; i < m_Items.GetCount(); ++i)
        if (*m_Items.GetAt(i) == absIndex)
            return i;
    return -1;
}

int cInventory::SearchItem(const cList<tInventoryHistory>& history, uint16_t absIndex)
{
    for (int i = 0; i < history.GetCount(); ++i)
        if (history.GetAt(i)->m_wItem == absIndex)
            return i;
    return -1;
}

// Ownership is tested first, so an index the manager knows but this list lacks still gives null.
cGameItem* cInventory::GetItem(uint16_t absIndex) const
{
    if (SearchItem(absIndex) < 0 || !g_pGameDataManager)
        return nullptr;
    return g_pGameDataManager->GetGameItem(absIndex);
}

cModel* cInventory::GetItemModel(uint16_t absIndex) const
{
    (void)GetItem(absIndex);
    return nullptr;
}

int32_t cInventory::GetItemShader(uint16_t absIndex) const
{
    (void)GetItem(absIndex);
    return -1;
}

tInventoryHistory* cInventory::GetHistoryItem(tInventoryHistory* record, uint16_t absIndex) const
{
    // The record is written whether or not the search succeeds, so it must not be null; a caller
    // detects a miss by the 0xFFFF item.
    const int at = SearchItem(m_History, absIndex);
    *record = at >= 0 ? *m_History.GetAt(at) : kNoHistory;
    return record;
}

void InventoryReset()
{
    ForEachItem([](cGameItem* item) { item->ResetInventoryState(); });
}

void InventoryMakeAllAvail()
{
    ForEachItem([](cGameItem* item) { item->MakeAllAvailable(); });
}

void InventoryAddItem(const char* id)
{
    ForEachNamed(id, [](cGameItem* item, int index) { item->AddItemToInventory(index); });
}

void InventoryRemoveItem(const char* id)
{
    ForEachNamed(id, [](cGameItem* item, int index) { item->RemoveInventoryItem(index); });
}
