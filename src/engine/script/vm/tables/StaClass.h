#pragma once
// One state of a script class: its functions (its own, and class functions it
// shares, which the class owns) and its function tables.

#include <cstdint>
#include <vector>

#include "engine/script/vm/ScrArena.h"

class cFncClass;
class cStrHash;

class cStaClass
{
public:
    cStaClass() = default;
    virtual ~cStaClass();
    cStaClass(const cStaClass&) = delete;
    cStaClass& operator=(const cStaClass&) = delete;

    // Every element equal to the function becomes null; the list keeps its length.
    void RemoveFunction(const cFncClass* function);

    char* m_pName = nullptr;          // counted
    int32_t m_iWord1 = 0;             // copied from the compiled record, not used at run time
    int32_t m_iWord2 = 0;
    int32_t m_iReserved = 0;
    int32_t m_iSlotCount = 0;
    int32_t m_iBaseSlotCount = 0;
    std::vector<cFncClass*> m_pFncs;
    cStrHash* m_pFncHash = nullptr;   // name to index in m_pFncs, 4 buckets
    tScrAddr m_pSlots = 0;            // the state's function table
    tScrAddr m_pBaseSlots = 0;        // the state's overrides of the base functions
};

// A pointer that holds this value was written over: it is reported, not deleted.
inline constexpr uintptr_t kScrOverwritten = 0x7FFFFFFF;
