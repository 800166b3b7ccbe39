#pragma once
// The player's stock of tackle as the game items hold it (a lock byte and a use
// count per sub-item), worked on across the game data manager's whole item list;
// and cInventory, a list of owned sub-items with a history, for carried-tackle
// bookkeeping.
// - An id that names no sub-item, and an index that is not owned, change nothing.
// - Ids go to every item in list order, without stopping at the first match.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/containers/List.h"

class cGameItem;
class cModel;

// One entry of the history: the sub-item and two values its owner records.
struct tInventoryHistory
{
    uint16_t m_wItem; // absolute sub-item index; 0xFFFF for none
    uint8_t m_byValue1;
    uint8_t m_byValue2;
};

inline constexpr tInventoryHistory kNoHistory = { 0xFFFF, 0, 0 };

class cInventory : public cRootObject
{
public:
    cInventory();
    ~cInventory() override;
    cInventory(const cInventory&) = delete;
    cInventory& operator=(const cInventory&) = delete;

    // The position of the new entry; an index may be owned more than once.
    int AddItem(uint16_t absIndex);
    // The position of the first entry with the index, or -1.
    int SearchItem(uint16_t absIndex) const;
    // The same over a history list: the first record of the index, or -1.
    static int SearchItem(const cList<tInventoryHistory>& history, uint16_t absIndex);
    // The item that holds an owned sub-item; null for one not owned.
    cGameItem* GetItem(uint16_t absIndex) const;
    // No item hands out a model or a shader of its own yet: 0 and -1.
    cModel* GetItemModel(uint16_t absIndex) const;
    int32_t GetItemShader(uint16_t absIndex) const;
    // The record of the index in the history, or the empty record, copied into record.
    tInventoryHistory* GetHistoryItem(tInventoryHistory* record, uint16_t absIndex) const;

    cList<uint16_t> m_Items;
    cList<tInventoryHistory> m_History;
};

// Every use count back to 0; the client does it before it uploads its data.
void InventoryReset();
// Every lock byte 0.
void InventoryMakeAllAvail();
// The sub-item the id names becomes available (lock byte 0) or locked (2).
void InventoryAddItem(const char* id);
void InventoryRemoveItem(const char* id);
