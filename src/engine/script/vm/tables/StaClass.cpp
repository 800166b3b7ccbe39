/*
 * Destroys a state together with its hash, its tables and the functions still in its list, and
 * reports pointers that hold the overwrite marker.
 */
#include "engine/script/vm/tables/StaClass.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/SlotTable.h"

namespace {

bool Overwritten(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer) == kScrOverwritten;
}

} // namespace

cStaClass::~cStaClass()
{
    if (Overwritten(m_pFncHash)) {
        Printf(CH_SYSTEM, "SOMEONE IS WRITING OVER SCRIPTER \n");
    } else if (m_pFncHash) {
        delete m_pFncHash;
    }
    m_pFncHash = nullptr;
    for (cFncClass*& function : m_pFncs) {
        // Null elements are skipped: RemoveFunction leaves them where the owning class has taken
        // its shared functions out.
        if (Overwritten(function)) {
            Printf(CH_SYSTEM, "SOMEONE IS WRITING OVER SCRIPTER \n");
        } else if (function) {
            delete function;
            function = nullptr;
        }
    }
    m_pFncs.clear();
    FreeSlots(m_pSlots);
    FreeSlots(m_pBaseSlots);
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
}

void cStaClass::RemoveFunction(const cFncClass* function)
{
    // The scan runs past the first match, so a function listed twice is nulled twice. Keeping the
    // length leaves the hash's indexes pointing at the right elements.
    for (cFncClass*& element : m_pFncs) {
        if (element == function)
            element = nullptr;
    }
}
