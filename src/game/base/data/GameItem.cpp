/*
 * Handles id matching, the lock bytes and use counts of the sub-items, and model loading for the
 * tackle items. The state operations ask the virtual GetStateSlots for the kind's records; where
 * it gives null they do nothing or fall back on the item's own m_State. Unlock and TestUnlock
 * share one routine that takes the id apart with GetOption. The model helpers build a path, then
 * pass it to the menu reader or, for the pack lists, straight to the model manager.
 */
#include "game/base/data/GameItem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/Stream.h"
#include "engine/model/ModelManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/StrFuncs.h"

namespace {

constexpr int MODEL_NAME_SIZE = 64;
constexpr int MODEL_PATH_SIZE = 128;

// Whether every "_"-separated field of the text holds at most capacity - 1 characters.
bool FieldsFit(const char* text, int capacity)
{
    // The run restarts at each underscore: with capacity 64 a field of 63 characters passes and
    // the 64th fails, leaving room for the terminator.
    int run = 0;
    for (const char* at = text; *at; ++at) {
        if (*at == '_') {
            run = 0;
        } else if (++run > capacity - 1) {
            return false;
        }
    }
    return true;
}

} // namespace

cGameItem::~cGameItem()
{
    CopyString(&m_pszName, nullptr);
    CopyString(&m_pszShortName, nullptr);
    CopyString(&m_pszDescription, nullptr);
    CopyString(&m_pszBaseName, nullptr);
}

// Here the whole id must equal the base name, without kind word or fields, so the only index it
// can give is the first.
int cGameItem::ParseString(const char* id) const
{
    guard(cGameItem::ParseString);
    if (!id || !m_pszBaseName || !*m_pszBaseName)
        return -1;
    return strcasecmp(id, m_pszBaseName) == 0 ? m_wFirstIndex : -1;
    unguard;
}

void cGameItem::FormatString(int index, char* out, int capacity) const
{
    guard(cGameItem::FormatString);
    Copy2StaticString(out, m_pszBaseName, capacity);
    unguard;
}

void cGameItem::FormatLongString(int index, char* out, int capacity) const
{
    guard(cGameItem::FormatLongString);
    Copy2StaticString(out, m_pszName, capacity);
    unguard;
}

bool cGameItem::GetModelName(int index, char* out, int capacity, float* scale) const
{
    guard(cGameItem::GetModelName);
    Copy2StaticString(out, m_pszBaseName, capacity);
    if (scale)
        *scale = 1.0f;
    return true;
    unguard;
}

// An index without a slot counts on m_State, as GetInventoryState never gives null. The count is
// one byte and wraps from 255 to 0.
void cGameItem::Use(int index)
{
    ++GetInventoryState(index)->m_byUseCount;
}

tItemState* cGameItem::GetInventoryState(int index)
{
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    return slots && index >= 0 && index < count ? &slots[index] : &m_State;
}

// Clears use counts only; the lock bytes keep their values.
void cGameItem::ResetInventoryState()
{
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    if (!slots) {
        m_State.m_byUseCount = 0;
        return;
    }
    for (int i = 0; i < count; ++i)
        slots[i].m_byUseCount = 0;
}

// Covers all count slots, not just the lock range, so slots beyond the range become available too.
void cGameItem::MakeAllAvailable()
{
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    for (int i = 0; slots && i < count; ++i)
        slots[i].m_byLock = ITEM_AVAILABLE;
}

void cGameItem::Lock()
{
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    for (int i = 0; slots && i < count; ++i)
        slots[i].m_byLock = ITEM_LOCKED;
}

void cGameItem::AddItemToInventory(int absIndex)
{
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    // With first index 40, absolute index 42 is slot 2, while 39 gives -1 and is ignored.
    const int slot = absIndex - m_wFirstIndex;
    if (slots && slot >= 0 && slot < count)
        slots[slot].m_byLock = ITEM_AVAILABLE;
}

void cGameItem::RemoveInventoryItem(int absIndex)
{
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    const int slot = absIndex - m_wFirstIndex;
    if (slots && slot >= 0 && slot < count)
        slots[slot].m_byLock = ITEM_LOCKED;
}

bool cGameItem::Unlock(const char* id, int* indexes, int* count)
{
    guard(cGameItem::Unlock);
    return UnlockById(id, indexes, count, true);
    unguard;
}

bool cGameItem::TestUnlock(const char* id, int* indexes, int* count)
{
    guard(cGameItem::TestUnlock);
    // The empty id must stop here: UnlockById would make everything available for it even with
    // change false.
    if (!id || !*id || !indexes || !count)
        return false;
    return UnlockById(id, indexes, count, false);
    unguard;
}

bool cGameItem::UnlockById(const char* id, int* indexes, int* count, bool change)
{
    if (!id || !*id) {
        MakeAllAvailable();
        return false;
    }
    const char* kind = GetKindWord();
    // GetOption answers false for an oversize field as for a missing one. Without this check an
    // overlong third field would look absent and unlock the whole item.
    if (!kind || !FieldsFit(id, UNLOCK_FIELD_SIZE))
        return false;
    char field[UNLOCK_FIELD_SIZE];
    if (!GetOption(id, 0, field, sizeof field) || strcasecmp(field, kind) != 0)
        return false;
    if (!GetOption(id, 1, field, sizeof field) || strcasecmp(field, GetBaseName()) != 0)
        return false;
    // Set only once the id has matched, so a false answer leaves the caller's count untouched.
    if (count)
        *count = 0;
    int slotCount, range;
    tItemState* slots = GetStateSlots(&slotCount, &range);
    // Slots already available are skipped. With first index 40, range 3 and slot 1 available, a
    // whole-item id lists 40 and 42 and sets the count to 2. The caller's array needs room for
    // range entries.
    auto take = [&](int slot) {
        if (slots[slot].m_byLock == ITEM_AVAILABLE)
            return;
        if (change)
            slots[slot].m_byLock = ITEM_AVAILABLE;
        if (count) {
            if (indexes)
                indexes[*count] = m_wFirstIndex + slot;
            ++*count;
        }
    };
    if (!GetOption(id, 2, field, sizeof field)) {
        for (int slot = 0; slot < range; ++slot)
            take(slot);
    } else {
        // A slot outside the lock range changes nothing, yet the answer stays true because the id
        // names this item.
        const int slot = GetUnlockSlot(id, field);
        if (slot >= 0 && slot < range)
            take(slot);
    }
    return true;
}

void cGameItem::Save(cStream& stream)
{
    guard(cGameItem::Save);
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    for (int i = 0; slots && i < count; ++i)
        stream.InternalWrite(1, &slots[i].m_byLock);
    unguard;
}

void cGameItem::Load(cStream& stream)
{
    guard(cGameItem::Load);
    int count, range;
    tItemState* slots = GetStateSlots(&count, &range);
    // With no header in the stream, the slot count must be the same as when saving, or later reads
    // shift.
    for (int i = 0; slots && i < count; ++i) {
        uint8_t lock = 255;
        stream.InternalRead(1, &lock);
        slots[i].m_byLock = lock;
    }
    unguard;
}

bool cGameItem::IsGameSubitemLocked(int slot) const
{
    int count, range;
    tItemState* slots = const_cast<cGameItem*>(this)->GetStateSlots(&count, &range);
    return slots && slot >= 0 && slot < count && slots[slot].m_byLock == ITEM_LOCKED;
}

bool cGameItem::IsGameItemLocked() const
{
    int count, range;
    tItemState* slots = const_cast<cGameItem*>(this)->GetStateSlots(&count, &range);
    if (!slots)
        return false;
    // Looks at the lock range only, whereas IsGameSubitemLocked accepts any slot below count.
    for (int i = 0; i < range; ++i)
        if (slots[i].m_byLock != ITEM_LOCKED)
            return false;
    return true;
}

// Skips k underscores, then copies up to the next one or the end: field 1 of "rod_ab_2" is "ab".
bool cGameItem::GetOption(const char* text, int k, char* output, int capacity)
{
    if (!text || k < 0)
        return false;
    const char* start = text;
    for (int i = 0; i < k; ++i) {
        start = strchr(start, '_');
        if (!start)
            return false;
        ++start;
    }
    const char* end = strchr(start, '_');
    const size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
    if (length == 0 || capacity < 1 || length > static_cast<size_t>(capacity - 1))
        return false;
    memcpy(output, start, length);
    output[length] = 0;
    return true;
}

// For "rod_ab_2" with prefix "rod_" and base name "ab", the result points at "ab_2" inside id, so
// it lives only as long as id; field1 receives "2".
const char* cGameItem::IdFields(const char* id, const char* prefix, char* field1, int capacity) const
{
    if (!id || !*id || !m_pszBaseName || !*m_pszBaseName)
        return nullptr;
    const size_t prefixLength = strlen(prefix);
    if (strncasecmp(id, prefix, prefixLength) != 0)
        return nullptr;
    const char* fields = id + prefixLength;
    if (!FieldsFit(fields, capacity))
        return nullptr;
    // field1 serves as scratch for the base name first, so it can hold that name when the next
    // step fails.
    if (!GetOption(fields, 0, field1, capacity) || strcasecmp(field1, m_pszBaseName) != 0)
        return nullptr;
    if (!GetOption(fields, 1, field1, capacity))
        return nullptr;
    return fields;
}

void cGameItem::FormatInto(char* out, int capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so the second pass needs its own.
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    // The text is built at full length first, so Copy2StaticString sees an overlong one whole
    // instead of a silently cut copy.
    Copy2StaticString(out, text.c_str(), capacity);
}

// The folder must bring its own trailing slash: "F/", base name "ab" and model "m1" give
// "F/ab/m1.skin".
void cGameItem::BuildModelPath(const char* folder, const char* model, char* out, int capacity) const
{
    FormatInto(out, capacity, "%s%s/%s.skin", folder, GetBaseName(), model);
}

cModel** cGameItem::QueueFolderModel(cModel** slot, const char* folder, const char* name) const
{
    char path[MODEL_PATH_SIZE];
    BuildModelPath(folder, name, path, sizeof path);
    return QueueModel(slot, name, path);
}

void cGameItem::LogFolderModel(cModel** slot, const char* folder, const char* name) const
{
    char path[MODEL_PATH_SIZE];
    BuildModelPath(folder, name, path, sizeof path);
    LogModelFiles(slot, name, path);
}

void cGameItem::BuildItemModelName(int absIndex, const char* folder, char* out, int capacity) const
{
    char name[MODEL_NAME_SIZE];
    // The index must be one the item covers, since name is filled only then.
    GetItemMtpName(absIndex, name, sizeof name);
    BuildModelPath(folder, name, out, capacity);
}

cModel** cGameItem::QueueModel(cModel** slot, const char* name, const char* path)
{
    guard(cGameItem::QueueModel);
    // A filled slot returns before ClearTasks, so asking again for a loaded model leaves the
    // reader's queue alone. Otherwise the returned slot may still be empty.
    if (*slot)
        return slot;
    if (g_pMenuAsyncReader) {
        g_pMenuAsyncReader->ClearTasks();
        g_pMenuAsyncReader->ReadAsyncModel(name, path, slot, 0, nullptr);
    }
    return slot;
    unguard;
}

void cGameItem::ReleaseModel(cModel** slot)
{
    if (*slot && g_pModelManager)
        g_pModelManager->RemoveModel(slot, 0);
}

void cGameItem::LogModelFiles(cModel** slot, const char* name, const char* path)
{
    guard(cGameItem::LogModelFiles);
    // The log must open before GetModel so that it catches the files the load opens; a slot
    // already filled triggers no load.
    PakBeginLog();
    if (g_pModelManager && !*slot)
        *slot = g_pModelManager->GetModel(path, 4);
    PakEndLog((std::string(name) + ".list").c_str());
    unguard;
}
