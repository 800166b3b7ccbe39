/*
 * Allocates, frees and indexes tables of 12-byte slot records that are addressed by arena words
 * instead of pointers.
 */
#include "engine/script/vm/tables/SlotTable.h"

#include "engine/core/debug/DebugSystem.h"

tScrAddr AllocSlots(int32_t count)
{
    if (count <= 0)
        return 0;
    // The limit is divided, not the count multiplied, so the test itself cannot overflow.
    if (count > int32_t(cScrArena::kMaxReserve / sizeof(tSlotRec)))
        error_exit_in("AllocSlots", CH_SCRIPT, "A function table of %d slots is too large\n", count);
    return cScrArena::Get().Alloc(static_cast<uint32_t>(count * sizeof(tSlotRec)));
}

void FreeSlots(tScrAddr table)
{
    cScrArena::Get().Free(table);
}

tSlotRec* SlotAt(tScrAddr table, int32_t count, int32_t index)
{
    if (!table || index < 0 || index >= count)
        return nullptr;
    // Index 2 of a table at 1000 is the record at 1024.
    return static_cast<tSlotRec*>(
        cScrArena::Get().ToPtr(table + static_cast<uint32_t>(index) * sizeof(tSlotRec), sizeof(tSlotRec)));
}
