#pragma once
// The base of the tackle items. An item stands for a small family of pieces of
// tackle, its sub-items (a rod's models, a lure's sizes and colours, a line's
// types), numbered from the item's first absolute index over all items.
//
// - Operations that take a relative index take the sub-item's position in its
//   item (absolute index - first index); the others say "absolute".
// - Ids are words joined by "_": the kind word ("rod", "lure", "line"), the base
//   name, then the kind's fields. Ids are compared without regard to case; an id
//   that does not belong to the item gives -1 or false.
// - Every sub-item has a state record {use count; lock byte}: only 2 counts as
//   locked. The lock range is the slots that Unlock and IsGameItemLocked work on
//   (a lure's first aspect-count slots; all slots of a rod or a line).
// - Names and ids are written into the caller's buffer of the given capacity; a
//   text that does not fit raises Copy2StaticString's error.
// - Models load into the sub-items' model slots through the menu's reader; the
//   item must stay alive while a load into one of its slots is queued.

#include <cstdint>

#include "engine/core/RootObject.h"

class cModel;
class cStream;

enum eItemType : int8_t
{
    ITEM_TYPE_NONE = -1,
    ITEM_TYPE_ROD = 0,
    ITEM_TYPE_BAIT = 1,
    ITEM_TYPE_LINE = 2,
};

// A flag value for the item's flags; the items themselves never test it.
constexpr uint8_t GAME_ITEM_NO_GAME_MODEL = 1;

constexpr uint8_t ITEM_AVAILABLE = 0;
constexpr uint8_t ITEM_LOCKED = 2;

struct tItemState
{
    uint8_t m_byUseCount;
    uint8_t m_byLock;
};

class cGameItem : public cRootObject
{
public:
    cGameItem() = default;
    ~cGameItem() override;
    cGameItem(const cGameItem&) = delete;
    cGameItem& operator=(const cGameItem&) = delete;

    // The absolute index the id names, or -1.
    virtual int ParseString(const char* id) const;
    // The sub-item's id, and its long form for the menus.
    virtual void FormatString(int index, char* out, int capacity) const;
    virtual void FormatLongString(int index, char* out, int capacity) const;
    virtual uint16_t GetSubitemsNr() const { return 1; }
    // The sub-item's model name and the scale it is drawn at.
    virtual bool GetModelName(int index, char* out, int capacity, float* scale) const;
    virtual void Use(int index);
    virtual void RemoveModels3D() {}
    // Developer tool: the lists of the files each model opens, for the precache packs.
    virtual void BuildMtps() {}
    // The precache pack name and the model file of the sub-item at an absolute index;
    // nothing written for an index outside the item.
    virtual void GetItemMtpName(int absIndex, char* out, int capacity) const {}
    virtual void GetItemModelName(int absIndex, char* out, int capacity) const {}
    // The state record of a slot; the item's own record for a slot it does not have.
    virtual tItemState* GetInventoryState(int index);
    virtual void ResetInventoryState();
    virtual void MakeAllAvailable();
    virtual void AddItemToInventory(int absIndex);
    virtual void RemoveInventoryItem(int absIndex);
    // Unlocks the sub-item or, without a third field, the whole item that the id names,
    // listing the absolute indexes that were locked; true when the id names this item.
    // A null or empty id makes everything available and answers false.
    virtual bool Unlock(const char* id, int* indexes, int* count);
    // What Unlock would list, changing nothing; needs both the array and the count.
    virtual bool TestUnlock(const char* id, int* indexes, int* count);
    virtual void Lock();
    // One lock byte per slot in slot order, no header. A byte the stream does not
    // deliver reads as 255, which counts as available.
    virtual void Save(cStream& stream);
    virtual void Load(cStream& stream);
    virtual bool IsGameSubitemLocked(int slot) const;
    // True when every slot of the lock range is locked, also when the range is empty.
    virtual bool IsGameItemLocked() const;

    // Field k of a "_"-separated text into an output of the capacity: false, output
    // untouched, for a missing or empty field and for one that does not fit.
    static bool GetOption(const char* text, int k, char* output, int capacity);

    const char* GetBaseName() const { return m_pszBaseName ? m_pszBaseName : ""; }
    const char* GetLongName() const { return m_pszName ? m_pszName : ""; }
    int GetFirstIndex() const { return m_wFirstIndex; }
    // True when the absolute index is one of the item's.
    bool Covers(int absIndex) const { return absIndex >= m_wFirstIndex && absIndex < m_wFirstIndex + GetSubitemsNr(); }

    char* m_pszName = nullptr;        // the long name
    char* m_pszShortName = nullptr;
    char* m_pszDescription = nullptr;
    char* m_pszBaseName = nullptr;    // the key in ids and model paths
    uint16_t m_wFirstIndex = 0;
    uint8_t m_byFlags = 0;
    int8_t m_cType = ITEM_TYPE_NONE;
    tItemState m_State = {};

protected:
    // The kind's state records, and how many of them form the lock range; none here.
    virtual tItemState* GetStateSlots(int* count, int* lockRange) { *count = *lockRange = 0; return nullptr; }
    // The first word of the kind's ids; null here.
    virtual const char* GetKindWord() const { return nullptr; }
    // The lock slot named by an id with a third field, or -1.
    virtual int GetUnlockSlot(const char* id, const char* field) const { return -1; }

    // The id behind its prefix ("rod_" and the like, any case) when the id names this
    // item: field 0 is the base name, field 1 exists and is copied out, and no field is
    // longer than capacity - 1 (an oversize field is no match). Otherwise null.
    const char* IdFields(const char* id, const char* prefix, char* field1, int capacity) const;
    // Formats and copies into the caller's buffer through Copy2StaticString.
    static void FormatInto(char* out, int capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // "%s%s/%s.skin" from a folder, the base name and a model name.
    void BuildModelPath(const char* folder, const char* model, char* out, int capacity) const;
    // Queues the model into the slot unless it holds one; answers the slot.
    static cModel** QueueModel(cModel** slot, const char* name, const char* path);
    // Releases the model of a slot through the model manager.
    static void ReleaseModel(cModel** slot);
    // Loads a model at once for the pack lists, with the file log around it.
    static void LogModelFiles(cModel** slot, const char* name, const char* path);
    // The two above for a model named in the kind's folder, its path built by BuildModelPath.
    cModel** QueueFolderModel(cModel** slot, const char* folder, const char* name) const;
    void LogFolderModel(cModel** slot, const char* folder, const char* name) const;
    // The model file of the sub-item at an absolute index, from its pack name in the folder.
    void BuildItemModelName(int absIndex, const char* folder, char* out, int capacity) const;

private:
    bool UnlockById(const char* id, int* indexes, int* count, bool change);
};

// The capacity of one field of an id as ParseString takes it apart, and as Unlock does.
constexpr int ID_FIELD_SIZE = 128;
constexpr int UNLOCK_FIELD_SIZE = 64;
