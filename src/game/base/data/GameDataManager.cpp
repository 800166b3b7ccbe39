/*
 * Finds, selects and steps through the records of g_GameData. The tackle items share one row of
 * absolute indices, in which each item covers a run of sub-items, and ItemCovering leads from an
 * index back to its item. The manager keeps the current rod, lure and line as such indices, while
 * the model, colour, size or type chosen inside an item is stored in the item itself. The Next
 * functions and SelectGameItem move the current indices; the functions for sub-selections then
 * change the item that such an index covers. Species, regions and tournaments are found by plain
 * searches in table order.
 */
#include "game/base/data/GameDataManager.h"

#include <cstdio>
#include <string>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/ModelManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"

cGameDataManager* g_pGameDataManager = nullptr;

namespace {

constexpr int FISH_PATH_SIZE = 260;

int ItemCount()
{
    return g_GameData.m_pItems ? g_GameData.m_pItems->GetCount() : 0;
}

// The caller guarantees that the list exists and the index is inside it; nothing is checked here.
// GetAt answers the address of the list's entry, hence the dereference.
cGameItem* ItemAt(int listIndex)
{
    return *g_GameData.m_pItems->GetAt(listIndex);
}

int FishCount()
{
    return g_GameData.m_pFishes ? g_GameData.m_pFishes->GetCount() : 0;
}

// The first item in list order whose sub-items hold the index, or null outside 0 to 65535.
cGameItem* ItemCovering(int pos)
{
    // Searches pass positions such as -1 or one past the end, which are refused here before an
    // item is asked.
    if (pos < 0 || pos > 0xFFFF)
        return nullptr;
    for (int i = 0; i < ItemCount(); ++i) {
        cGameItem* item = ItemAt(i);
        if (item->Covers(pos))
            return item;
    }
    return nullptr;
}

// Serves the searches as the end of the index row, since the ranges follow one another without
// gaps.
int TotalSubitems()
{
    int total = 0;
    for (int i = 0; i < ItemCount(); ++i)
        total += ItemAt(i)->GetSubitemsNr();
    return total;
}

// The value as an unsigned byte, kept at most at count - 1 as an unsigned byte.
uint8_t ClampUnsigned(int value, int count)
{
    // With 4 choices, 2 stays 2 and 7 gives 3; -1 turns into 255 and gives 3 as well. With a count
    // of 0 the limit itself becomes 255, so the byte passes unchanged.
    const uint8_t v = static_cast<uint8_t>(value);
    const uint8_t high = static_cast<uint8_t>(count - 1);
    return v > high ? high : v;
}

// The value as a signed byte, kept within 0 to count - 1 as signed bytes.
int8_t ClampSigned(int value, int count)
{
    // With 3 choices, 5 gives 2 and -1 gives 0, so stepping stops at both ends. Values from 128 to
    // 255 turn negative and give 0. With a count of 0 the limit is -1, and so is the result.
    int8_t v = static_cast<int8_t>(value);
    const int8_t high = static_cast<int8_t>(count - 1);
    if (v < 0)
        v = 0;
    return v > high ? high : v;
}

// Makes the relative index the item's sub-selection.
void SelectRelative(cGameItem* item, int relative)
{
    switch (item->m_cType) {
    case ITEM_TYPE_ROD: {
        cRodItem* rod = static_cast<cRodItem*>(item);
        // A rod's relative index is the model number itself, as a line's is its type; only a
        // lure's has to be split.
        rod->m_cCurModel = static_cast<int8_t>(ClampUnsigned(relative, rod->m_nModels));
        break;
    }
    case ITEM_TYPE_BAIT: {
        cBaitItem* lure = static_cast<cBaitItem*>(item);
        // A lure without colours would make the divisions below divide by zero.
        if (!lure->m_wAspects)
            break;
        // Splits the index as the lure does: with 3 colours, 5 is colour 2 and size 1.
        lure->m_cCurAspect = ClampSigned(relative % lure->m_wAspects, lure->m_wAspects);
        lure->m_cCurDim = ClampSigned(relative / lure->m_wAspects, lure->m_wDims);
        break;
    }
    case ITEM_TYPE_LINE: {
        cLineItem* line = static_cast<cLineItem*>(item);
        line->m_cCurType = static_cast<int8_t>(ClampUnsigned(relative, line->m_byTypes));
        break;
    }
    default:
        break;
    }
}

// The id's sub-selection inside the item, when the item recognises it.
bool SelectFromId(cGameItem* item, const char* id)
{
    // ParseString answers an absolute index, so the item's first index is taken off before the
    // selection. A lure fills in its current size when the id names none, and that size is then
    // kept.
    const int absIndex = item->ParseString(id);
    if (absIndex < 0 || !item->Covers(absIndex))
        return false;
    SelectRelative(item, absIndex - item->GetFirstIndex());
    return true;
}

// Items count as the same by their displayed name, so a saved choice also applies to another item
// with an equal long name.
bool SameLongName(const cGameItem* a, const cGameItem* b)
{
    return strcasecmp(a->GetLongName(), b->GetLongName()) == 0;
}

void CopyFormatted(char* out, int capacity, const std::string& text)
{
    Copy2StaticString(out, text.c_str(), capacity);
}

} // namespace

int cGameDataManager::GetFishIndex(const char* name) const
{
    guard(cGameDataManager::GetFishIndex);
    for (int i = 0; name && i < FishCount(); ++i)
        if (strcasecmp(g_GameData.m_pFishes->GetAt(i)->m_szName, name) == 0)
            return i;
    return -1;
    unguard;
}

int cGameDataManager::GetFishIndex2(const char* name) const
{
    guard(cGameDataManager::GetFishIndex2);
    // Compares the guide's name, while GetFishIndex compares the key used in model paths; a name
    // for one need not be found by the other.
    for (int i = 0; name && i < FishCount(); ++i)
        if (strcasecmp(g_GameData.m_pFishes->GetAt(i)->m_szName2, name) == 0)
            return i;
    return -1;
    unguard;
}

void cGameDataManager::GetFishModelPath(int index, char* out, int capacity) const
{
    guard(cGameDataManager::GetFishModelPath);
    const char* name = GetFishName(index);
    // The name serves as folder and as file: "bass" gives "Objects/Fish/bass/bass.skin".
    CopyFormatted(out, capacity, std::string("Objects/Fish/") + name + "/" + name + ".skin");
    unguard;
}

bool cGameDataManager::HasModel(int index) const
{
    guard(cGameDataManager::HasModel);
    if (index < 0 || index >= FishCount())
        return false;
    char path[FISH_PATH_SIZE];
    GetFishModelPath(index, path, sizeof path);
    return path[0] && g_pFileManager && g_pFileManager->FileExists(path);
    unguard;
}

// Answers the address of the species' slot, not the model: the slot may still be null while the
// reader works. Null is answered for an index outside the list or a missing model file. As long as
// the slot is null, a further call queues the model again.
cModel** cGameDataManager::GetFishModel(int index)
{
    guard(cGameDataManager::GetFishModel);
    if (index < 0 || index >= FishCount())
        return nullptr;
    tFishStruct* fish = GetFishStruct(index);
    if (fish->m_pMenuModel)
        return &fish->m_pMenuModel;
    const std::string name = std::string("mfish_") + fish->m_szName;
    // For "bass" this is "Objects/menu/mfish/mbass/mbass.skin".
    const std::string path = std::string("Objects/menu/mfish/m") + fish->m_szName + "/m" + fish->m_szName + ".skin";
    if (!g_pFileManager || !g_pFileManager->FileExists(path.c_str()))
        return nullptr;
    // Opened only after the early returns, so each begun log is also ended, even when there is no
    // reader.
    PakBeginLog();
    if (g_pMenuAsyncReader) {
        g_pMenuAsyncReader->ClearTasks();
        // The reader is given the address of the slot in the species' record, so the record must
        // stay in place until the model has arrived.
        g_pMenuAsyncReader->ReadAsyncModel(name.c_str(), path.c_str(), &fish->m_pMenuModel, 0, nullptr);
    }
    PakEndLog((name + ".list").c_str());
    return &fish->m_pMenuModel;
    unguard;
}

void RemoveFishModels()
{
    guard(RemoveFishModels);
    for (int i = 0; i < FishCount(); ++i) {
        tFishStruct* fish = g_GameData.m_pFishes->GetAt(i);
        if (!fish->m_pMenuModel)
            continue;
        if (g_pModelManager)
            g_pModelManager->RemoveModel(&fish->m_pMenuModel, 1);
        // Cleared even without a model manager, so that GetFishModel does not take the old pointer
        // for a loaded model.
        fish->m_pMenuModel = nullptr;
    }
    unguard;
}

cGameItem* cGameDataManager::GetGameItem(uint16_t absIndex) const
{
    return ItemCovering(absIndex);
}

cGameItem* cGameDataManager::GetGameItem(const char* baseName, int* listIndex) const
{
    guard(cGameDataManager::GetGameItem);
    for (int i = 0; baseName && i < ItemCount(); ++i) {
        cGameItem* item = ItemAt(i);
        // Items without a base name are passed over; an empty name therefore finds nothing.
        if (*item->GetBaseName() && strcasecmp(item->GetBaseName(), baseName) == 0) {
            if (listIndex)
                *listIndex = i;
            return item;
        }
    }
    if (listIndex)
        *listIndex = -1;
    return nullptr;
    unguard;
}

int cGameDataManager::AllSubitemsNumber() const
{
    return TotalSubitems();
}

int cGameDataManager::GetItemAbsIndex(const char* id) const
{
    guard(cGameDataManager::GetItemAbsIndex);
    for (int i = 0; i < ItemCount(); ++i) {
        // Each item is asked in list order and the first answer other than -1 is taken.
        const int index = ItemAt(i)->ParseString(id);
        if (index != -1)
            return index;
    }
    return -1;
    unguard;
}

cGameItem* cGameDataManager::CoveringItem(int absIndex) const
{
    return ItemCovering(absIndex);
}

void cGameDataManager::GetItemNameByIdx(int absIndex, char* out, int capacity) const
{
    guard(cGameDataManager::GetItemNameByIdx);
    // An index past the end leaves the buffer as it was, so the caller should set it beforehand.
    if (absIndex >= AllSubitemsNumber())
        return;
    if (cGameItem* item = CoveringItem(absIndex))
        item->FormatLongString(absIndex - item->GetFirstIndex(), out, capacity);
    unguard;
}

// The unnamed last parameter only picks this overload, which writes the short id instead of the
// long name.
void cGameDataManager::GetItemNameByIdx(int absIndex, char* out, int capacity, eShortName) const
{
    guard(cGameDataManager::GetItemNameByIdx);
    if (absIndex >= AllSubitemsNumber())
        return;
    if (cGameItem* item = CoveringItem(absIndex))
        item->FormatString(absIndex - item->GetFirstIndex(), out, capacity);
    unguard;
}

// The result tells whether an item covers the index; the text itself is left to that item.
int cGameDataManager::GetItemMtpName(int absIndex, char* out, int capacity) const
{
    guard(cGameDataManager::GetItemMtpName);
    cGameItem* item = CoveringItem(absIndex);
    if (!item)
        return 0;
    item->GetItemMtpName(absIndex, out, capacity);
    return 1;
    unguard;
}

int cGameDataManager::GetItemModelName(int absIndex, char* out, int capacity) const
{
    guard(cGameDataManager::GetItemModelName);
    cGameItem* item = CoveringItem(absIndex);
    if (!item)
        return 0;
    item->GetItemModelName(absIndex, out, capacity);
    return 1;
    unguard;
}

// A free function, so that an item can release the models of all items without the manager, as a
// lure does in BuildMtps.
void RemoveItemModels()
{
    guard(RemoveItemModels);
    for (int i = 0; i < ItemCount(); ++i)
        ItemAt(i)->RemoveModels3D();
    unguard;
}

void cGameDataManager::RemoveModels()
{
    RemoveItemModels();
}

void cGameDataManager::BuildMtp()
{
    guard(cGameDataManager::BuildMtp);
    // A lure releases the models of all items while it builds, so models loaded before this call
    // may be gone after it.
    for (int i = 0; i < ItemCount(); ++i)
        ItemAt(i)->BuildMtps();
    unguard;
}

cGameItem* cGameDataManager::NextRod(int mode)
{
    guard(cGameDataManager::NextRod);
    return SearchItemOfType(mode, ITEM_TYPE_ROD, &m_iCurRod);
    unguard;
}

cGameItem* cGameDataManager::NextBait(int mode)
{
    guard(cGameDataManager::NextBait);
    return SearchItemOfType(mode, ITEM_TYPE_BAIT, &m_iCurBait);
    unguard;
}

cGameItem* cGameDataManager::NextLine(int mode)
{
    guard(cGameDataManager::NextLine);
    return SearchItemOfType(mode, ITEM_TYPE_LINE, &m_iCurLine);
    unguard;
}

// Mode 0 reads the current item, 1 and 2 go to the first and last of the type, 3 and 4 to the next
// and previous. With a rod at 0 to 3, a lure at 4 to 9 and a rod at 10 to 12, mode 3 moves a rod
// index from 0 to 10. A search that runs out leaves the index at the total or at -1; from there
// modes 3 and 4 both find nothing, and mode 1 or 2 starts anew.
cGameItem* SearchItemOfType(int mode, int type, int* index)
{
    guard(SearchItemOfType);
    const int total = TotalSubitems();
    switch (mode) {
    case 0:
        // The type is not compared here; the index is expected to have been set for that type
        // already.
        return *index < 0 || *index >= total ? nullptr : ItemCovering(*index);
    case 1:
        return SearchItemOfTypeUpwards(type, 0, total, index, true);
    case 2:
        return SearchItemOfTypeDownwards(type, total - 1, 0, index, true);
    case 3:
        return SearchItemOfTypeUpwards(type, *index, total, index, false);
    case 4:
        return SearchItemOfTypeDownwards(type, *index, 0, index, false);
    default:
        *index = -1;
        return nullptr;
    }
    unguard;
}

cGameItem* SearchItemOfTypeUpwards(int type, int start, int end, int* index, bool inclusive)
{
    guard(SearchItemOfTypeUpwards);
    if (start < 0)
        return nullptr;
    cGameItem* item = ItemCovering(start);
    // Moves back to the item's first index, so a start in the middle of an item works as well. A
    // start that no item covers counts as the end.
    int pos = item ? item->GetFirstIndex() : end;
    // Passes over the starting item as a whole: from index 2 in a rod at 0 to 3 the search goes on
    // at 0 + 4 = 4.
    if (!inclusive && pos < end)
        pos += item->GetSubitemsNr();
    while (pos < end) {
        item = ItemCovering(pos);
        if (!item)
            break;
        if (item->m_cType == type) {
            *index = pos;
            return item;
        }
        pos += item->GetSubitemsNr();
    }
    *index = end;
    return nullptr;
    unguard;
}

cGameItem* SearchItemOfTypeDownwards(int type, int start, int low, int* index, bool inclusive)
{
    guard(SearchItemOfTypeDownwards);
    const int total = TotalSubitems();
    // Past the end the index is left unchanged, unlike a search that runs out below.
    if (start >= total)
        return nullptr;
    // Answers where the item at a position begins, or low - 1 when there is none, which ends the
    // loop below.
    auto firstOf = [low](int at) {
        const cGameItem* covering = ItemCovering(at);
        return covering ? covering->GetFirstIndex() : low - 1;
    };
    int pos = firstOf(start);
    // One below an item's first index lies the last sub-item of the item before. From 10, position
    // 9 leads to a lure that begins at 4, and position 3 then to the rod at 0.
    if (!inclusive && pos >= low)
        pos = firstOf(pos - 1);
    while (pos >= low) {
        cGameItem* item = ItemCovering(pos);
        if (item && item->m_cType == type) {
            *index = pos;
            return item;
        }
        pos = firstOf(pos - 1);
    }
    *index = low - 1;
    return nullptr;
    unguard;
}

void cGameDataManager::SelectItem(const char* baseName)
{
    guard(cGameDataManager::SelectItem);
    int listIndex;
    // Changes the selected list position alone; the current rod, lure and line stay. An unknown
    // name keeps the old selection.
    if (GetGameItem(baseName, &listIndex))
        m_iSelItem = listIndex;
    unguard;
}

void cGameDataManager::SelectItemAbs(const char* name)
{
    guard(cGameDataManager::SelectItemAbs);
    int listIndex;
    // A base name selects the whole item; other text is tried as the id of a sub-item.
    if (GetGameItem(name, &listIndex))
        SelectGameItem(listIndex);
    else
        SelectGameSubitem(name);
    unguard;
}

// The list index must be valid, because the items before it are read unchecked. Only the current
// index of the item's own type moves, and its sub-selection stays.
void cGameDataManager::SelectGameItem(int listIndex)
{
    guard(cGameDataManager::SelectGameItem);
    m_iSelItem = listIndex;
    int absIndex = 0;
    // The counts before an item add up to its first index: after items of 4 and 6 sub-items, the
    // third begins at 10.
    for (int i = 0; i < listIndex; ++i)
        absIndex += ItemAt(i)->GetSubitemsNr();
    switch (GetItem(listIndex)->m_cType) {
    case ITEM_TYPE_ROD:
        m_iCurRod = absIndex;
        break;
    case ITEM_TYPE_BAIT:
        m_iCurBait = absIndex;
        break;
    case ITEM_TYPE_LINE:
        m_iCurLine = absIndex;
        break;
    default:
        break;
    }
    unguard;
}

void cGameDataManager::SelectGameSubitem(const char* id)
{
    guard(cGameDataManager::SelectGameSubitem);
    for (int i = 0; i < ItemCount(); ++i)
        if (SelectFromId(ItemAt(i), id))
            return;
    unguard;
}

void cGameDataManager::SelectLureProps(const char* id)
{
    guard(cGameDataManager::SelectLureProps);
    // Only the current lure is asked, so an id of another lure changes nothing.
    if (cGameItem* item = CoveringItem(m_iCurBait))
        SelectFromId(item, id);
    unguard;
}

void cGameDataManager::SelectLineProps(const char* id)
{
    guard(cGameDataManager::SelectLineProps);
    if (cGameItem* item = CoveringItem(m_iCurLine))
        SelectFromId(item, id);
    unguard;
}

void cGameDataManager::SelectNextLureDim()
{
    cGameItem* item = CoveringItem(m_iCurBait);
    if (item && item->m_cType == ITEM_TYPE_BAIT) {
        cBaitItem* lure = static_cast<cBaitItem*>(item);
        // Stops at the last size; going back likewise stops at the first, where the signed clamp
        // turns -1 into 0.
        lure->m_cCurDim = ClampSigned(lure->m_cCurDim + 1, lure->m_wDims);
    }
}

void cGameDataManager::SelectPrevLureDim()
{
    cGameItem* item = CoveringItem(m_iCurBait);
    if (item && item->m_cType == ITEM_TYPE_BAIT) {
        cBaitItem* lure = static_cast<cBaitItem*>(item);
        lure->m_cCurDim = ClampSigned(lure->m_cCurDim - 1, lure->m_wDims);
    }
}

void cGameDataManager::SelectNextRodProps()
{
    cGameItem* item = CoveringItem(m_iCurRod);
    if (item && item->m_cType == ITEM_TYPE_ROD) {
        cRodItem* rod = static_cast<cRodItem*>(item);
        // Stops at the last model: of 4 models, 3 + 1 = 4 is clamped to 3 again.
        rod->m_cCurModel = static_cast<int8_t>(ClampUnsigned(rod->m_cCurModel + 1, rod->m_nModels));
    }
}

// From the first model, "previous" gives 255, which the clamp makes the last model: it wraps.
void cGameDataManager::SelectPrevRodProps()
{
    cGameItem* item = CoveringItem(m_iCurRod);
    if (item && item->m_cType == ITEM_TYPE_ROD) {
        cRodItem* rod = static_cast<cRodItem*>(item);
        rod->m_cCurModel = static_cast<int8_t>(ClampUnsigned(rod->m_cCurModel - 1, rod->m_nModels));
    }
}

void cGameDataManager::SetCurLureAspect(uint8_t value)
{
    cGameItem* item = CoveringItem(m_iCurBait);
    if (!item || item->m_cType != ITEM_TYPE_BAIT)
        return;
    cBaitItem* lure = static_cast<cBaitItem*>(item);
    const cGameItem* saved = CoveringItem(m_iSavedBait);
    // When the lure saved earlier has the same long name, its saved colour and size come back and
    // the value is ignored.
    const bool restore = saved && SameLongName(saved, lure);
    // Otherwise the one value sets both choices, each within its own count: 4 with 3 colours and 6
    // sizes gives colour 2 and size 4.
    lure->m_cCurAspect = ClampSigned(restore ? m_byBackupLureAspect : value, lure->m_wAspects);
    lure->m_cCurDim = ClampSigned(restore ? m_byBackupLureDim : value, lure->m_wDims);
}

void cGameDataManager::SetCurRodModel(uint8_t value)
{
    cGameItem* item = CoveringItem(m_iCurRod);
    if (!item || item->m_cType != ITEM_TYPE_ROD)
        return;
    cRodItem* rod = static_cast<cRodItem*>(item);
    const cGameItem* saved = CoveringItem(m_iSavedRod);
    const bool restore = saved && SameLongName(saved, rod);
    // Works like the lure's restore, for the model alone. A value past the last model, 255
    // included, gives the last one.
    rod->m_cCurModel = static_cast<int8_t>(ClampUnsigned(restore ? m_byBackupRodModel : value, rod->m_nModels));
}

void cGameDataManager::SetCurLineType(uint8_t value)
{
    cGameItem* item = CoveringItem(m_iCurLine);
    if (!item || item->m_cType != ITEM_TYPE_LINE)
        return;
    cLineItem* line = static_cast<cLineItem*>(item);
    const cGameItem* saved = CoveringItem(m_iSavedLine);
    // With no item at the saved index there is nothing to restore, and the given value is used.
    const bool restore = saved && SameLongName(saved, line);
    line->m_cCurType = static_cast<int8_t>(ClampUnsigned(restore ? m_byBackupLineType : value, line->m_byTypes));
}

tMapStruct* cGameDataManager::GetMapStruct(const char* mapName, int* index) const
{
    guard(cGameDataManager::GetMapStruct);
    // An empty name returns before the index is written, while a name that matches no region sets
    // it to -1.
    if (!mapName || !*mapName)
        return nullptr;
    for (int i = 0; i < g_GameData.m_byMaps && i < MAX_REGIONS; ++i) {
        tMapStruct* map = &g_GameData.m_aMaps[i];
        // The code must stand at the very start, in either case: "ab" fits "AB_01", but not
        // "xab01", where the match begins one character later. The first fitting region wins.
        if (StriStr(mapName, map->m_szCode) == mapName) {
            if (index)
                *index = i;
            return map;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
    unguard;
}

tTourStruct* cGameDataManager::GetTourStruct(uint32_t id, int* index) const
{
    guard(cGameDataManager::GetTourStruct);
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i) {
        tTourStruct* tour = &g_GameData.m_aTours[i];
        // The stored id has 16 bits and is compared with the full 32-bit one, so an id above 65535
        // matches nothing.
        if (tour->m_wId == id) {
            if (index)
                *index = i;
            return tour;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
    unguard;
}

float cGameDataManager::GetTournamentTime(uint32_t id) const
{
    guard(cGameDataManager::GetTournamentTime);
    const tTourStruct* tour = GetTourStruct(id, nullptr);
    // Hours become seconds: a limit of 8 gives 28800. An unknown id gives -1, which no stored
    // limit can produce.
    return tour ? static_cast<float>(tour->m_wTimeLimit) * 3600.0f : -1.0f;
    unguard;
}
