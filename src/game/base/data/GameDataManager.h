#pragma once
// The game data manager: lookups of species, items, regions and tournaments in
// the game-data tables, the absolute numbering of the sub-items over all items,
// and the angler's current rod, lure and line with the menus' selection rules.
//
// - The tables are module-wide (GameData.h); the one instance holds only the
//   selection state, whose fields the game, the menus and the career read and
//   write directly.
// - A current index is the absolute index of the first sub-item of the current
//   item, -1 for none; the sub-selection inside an item (model, size and colour,
//   type) is the item's own.
// - Lookups scan in table or list order; what matches nothing gives null, -1 or
//   -1.0. Operations on a current item do nothing when none covers its index.
// - Item types are 0 rod, 1 lure, 2 line; search modes 0 current, 1 first,
//   2 last, 3 next, 4 previous, with no wrap-around.

#include <cstdint>

#include "game/base/core/BaseManager.h"
#include "game/base/data/GameData.h"

class cGameItem;

class cGameDataManager : public cBaseManager
{
public:
    cGameDataManager() = default;
    ~cGameDataManager() override = default;

    // Species
    int GetFishIndex(const char* name) const;
    int GetFishIndex2(const char* name) const;
    // No range check: the caller passes 0 to count - 1.
    tFishStruct* GetFishStruct(int index) const { return g_GameData.m_pFishes->GetAt(index); }
    const char* GetFishName(int index) const { return GetFishStruct(index)->m_szName; }
    // "Objects/Fish/<name>/<name>.skin"
    void GetFishModelPath(int index, char* out, int capacity) const;
    bool HasModel(int index) const;
    // The address of the species' menu-model slot (queued for loading when empty), or null.
    cModel** GetFishModel(int index);

    // Items
    cGameItem* GetGameItem(uint16_t absIndex) const;
    cGameItem* GetGameItem(const char* baseName, int* listIndex) const;
    // No range check: the caller passes 0 to count - 1.
    cGameItem* GetItem(int listIndex) const { return *g_GameData.m_pItems->GetAt(listIndex); }
    int AllSubitemsNumber() const;
    int GetItemAbsIndex(const char* id) const;
    // The sub-item's long name and, with SHORT_NAME, its id; nothing written for an index no item covers.
    enum eShortName { SHORT_NAME };
    void GetItemNameByIdx(int absIndex, char* out, int capacity) const;
    void GetItemNameByIdx(int absIndex, char* out, int capacity, eShortName) const;
    // 1 when an item covers the index and wrote its name; 0, nothing written, otherwise.
    int GetItemMtpName(int absIndex, char* out, int capacity) const;
    int GetItemModelName(int absIndex, char* out, int capacity) const;
    void RemoveModels();
    void BuildMtp();

    // Current tackle
    void SetCurrentRod(int absIndex) { m_iCurRod = absIndex; }
    void SetCurrentBait(int absIndex) { m_iCurBait = absIndex; }
    void SetCurrentLine(int absIndex) { m_iCurLine = absIndex; }
    cGameItem* NextRod(int mode);
    cGameItem* NextBait(int mode);
    cGameItem* NextLine(int mode);
    void SelectItem(const char* baseName);
    void SelectItemAbs(const char* name);
    void SelectGameItem(int listIndex);
    void SelectGameSubitem(const char* id);
    void SelectLureProps(const char* id);
    void SelectLineProps(const char* id);
    void SelectNextLureDim();
    void SelectPrevLureDim();
    void SelectNextRodProps();
    void SelectPrevRodProps();
    void SetCurLureAspect(uint8_t value);
    void SetCurRodModel(uint8_t value);
    void SetCurLineType(uint8_t value);

    // Regions and tournaments
    // The region whose code begins the map name, in any case; null and -1 when none
    // does; a null or empty name leaves the index untouched.
    tMapStruct* GetMapStruct(const char* mapName, int* index) const;
    tTourStruct* GetTourStruct(uint32_t id, int* index) const;
    // Hours x 3600; -1.0 when no tournament has the id.
    float GetTournamentTime(uint32_t id) const;

    int32_t m_iCurBait = -1;
    int32_t m_iCurRod = -1;
    int32_t m_iCurLine = -1;
    int32_t m_iSelItem = -1;
    int32_t m_iSavedRod = -1;
    int32_t m_iSavedBait = -1;
    int32_t m_iSavedLine = -1;
    uint8_t m_byBackupRodModel = 0;
    uint8_t m_byBackupLureAspect = 0;
    uint8_t m_byBackupLineType = 0;
    uint8_t m_byBackupLureDim = 0;
    // The current tackle's variant as the client derived it on entering a game.
    uint8_t m_byCurLureAspect = 0;
    uint8_t m_byCurLureDim = 0;
    uint8_t m_byCurRodModel = 0;
    uint8_t m_byCurLineType = 0;

private:
    // The item covering an index that is not -1, or null.
    cGameItem* CoveringItem(int absIndex) const;
};

extern cGameDataManager* g_pGameDataManager;

// The search behind NextRod, NextBait and NextLine, over the item list.
cGameItem* SearchItemOfType(int mode, int type, int* index);
cGameItem* SearchItemOfTypeUpwards(int type, int start, int end, int* index, bool inclusive);
cGameItem* SearchItemOfTypeDownwards(int type, int start, int low, int* index, bool inclusive);
// Releases every species' menu model.
void RemoveFishModels();
// Releases every item's models.
void RemoveItemModels();
