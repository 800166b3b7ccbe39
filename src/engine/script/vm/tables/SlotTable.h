#pragma once
// A function table of a script class or state: slot records in the script
// arena, since an object's header word holds the table in force as a script word.

#include <cstdint>

#include "engine/script/vm/ScrArena.h"

struct tSlotRec
{
    int32_t m_iCode;        // code address; negative: a placeholder the linker resolves, or no override
    int32_t m_iFrameSize;   // in 32-bit words
    int32_t m_iLink;        // used by the linker
};
static_assert(sizeof(tSlotRec) == 12, "slot records are three words");

// A table of count records, all zero; 0 for a count of 0 or less.
tScrAddr AllocSlots(int32_t count);
void FreeSlots(tScrAddr table);
// Record index of a table of count records; null outside it.
tSlotRec* SlotAt(tScrAddr table, int32_t count, int32_t index);
