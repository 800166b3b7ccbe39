/*
 * Allocates, fills and frees the arena cells through which script references reach native objects.
 * Create writes both words with SetObject and SetId, which can later rewrite them in place, so a
 * cell keeps its address when its object or id changes.
 */
#include "engine/script/classes/NativeCell.h"

#include "engine/script/classes/BaseClass.h"

// Word n ends at byte 4 * (n + 1), so this bound covers the whole id word.
static_assert(4 * (kScrObjIdWord + 1) <= int32_t(cNativeCell::kBytes), "the id word lies inside the cell");

tScrAddr cNativeCell::Create(const cBaseClass* object, int32_t id)
{
    const tScrAddr cell = cScrArena::Get().Alloc(kBytes);
    SetObject(cell, object);
    SetId(cell, id);
    return cell;
}

void cNativeCell::Destroy(tScrAddr cell)
{
    cScrArena::Get().Free(cell);
}

void cNativeCell::SetObject(tScrAddr cell, const cBaseClass* object)
{
    cScrArena& arena = cScrArena::Get();
    arena.Store32(cell, arena.ToAddr(object));
}

void cNativeCell::SetId(tScrAddr cell, int32_t id)
{
    cScrArena::Get().Store32(cell + 4 * kScrObjIdWord, static_cast<uint32_t>(id));
}

cBaseClass* cNativeCell::GetObject(tScrAddr cell)
{
    cScrArena& arena = cScrArena::Get();
    const tScrAddr object = arena.Load32(cell);
    return object ? static_cast<cBaseClass*>(arena.ToPtr(object, sizeof(cBaseClass))) : nullptr;
}

int32_t cNativeCell::GetId(tScrAddr cell)
{
    return static_cast<int32_t>(cScrArena::Get().Load32(cell + 4 * kScrObjIdWord));
}
