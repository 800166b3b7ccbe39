#pragma once
// The run-time description of one script class, filled when a project is
// loaded and completed by the linker; afterwards only read.

#include <cstdint>
#include <vector>

#include "engine/script/vm/ScrArena.h"

class cFncClass;
class cStaClass;
class cStrHash;
class cVarClass;
struct tSlotRec;

class cScrClass
{
public:
    cScrClass() = default;
    virtual ~cScrClass();
    // Index of the first function or variable with exactly that name, or -1.
    virtual int32_t SearchFnc(const char* name) const;
    virtual int32_t SearchVar(const char* name) const;
    cScrClass(const cScrClass&) = delete;
    cScrClass& operator=(const cScrClass&) = delete;

    // The base-function overrides in force in a state: the class's own for a
    // negative state id, else the state's; 0 for a state the class does not have.
    tScrAddr GetAtb(int32_t stateId) const;
    int32_t GetAtbCount(int32_t stateId) const;
    // One slot of those overrides, the state found once; null outside the table.
    tSlotRec* GetAtbSlot(int32_t stateId, int32_t index) const;
    // The id of a state by name (compared up to a blank), or -2.
    int32_t FindState(const char* name) const;

    char* m_pName = nullptr;            // counted
    char* m_pBaseName = nullptr;        // counted; null when the base is native
    int32_t m_iDataSize = 0;            // bytes of script data of one instance
    int32_t m_iNativeBase = -1;         // import-map index of the native base, or -1
    uint32_t m_uFlags = 0;              // bit 0: instances can be created
    int32_t m_iVarCount = 0;
    int32_t m_iSlotCount = 0;
    int32_t m_iBaseSlotCount = 0;
    tScrAddr m_pBaseSlots = 0;          // overrides of the base functions, by base index
    std::vector<cVarClass*> m_pVars;
    std::vector<cFncClass*> m_pFncs;
    std::vector<cStaClass*> m_pStates;  // a state's id is its position
    cStrHash* m_pStateHash = nullptr;   // 4 buckets; null for a class without states
    tScrAddr m_pSlots = 0;              // the class's function table
    uint8_t m_cAttr1 = 0;
    uint8_t m_cAttr2 = 0;
    uint8_t m_cZero1 = 0;
    uint8_t m_cZero2 = 0;
};
