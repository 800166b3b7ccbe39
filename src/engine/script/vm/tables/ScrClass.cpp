/*
 * Tears down a script class and answers lookups in its tables. Functions and variables are found
 * by a linear scan over their names, states through the hash. The state id found that way picks
 * the override table the GetAtb methods read: a negative id takes the class's own, any other the
 * state's.
 */
#include "engine/script/vm/tables/ScrClass.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

// Null elements and elements without a name are passed over but still counted, so the answer is a
// position in the list itself: in a list of a, null, b, a search for b gives 2.
template <typename T>
int32_t SearchByName(const std::vector<T*>& list, const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i] && list[i]->m_pName && std::strcmp(list[i]->m_pName, name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

template <typename T>
void DeleteCounted(T*& object)
{
    if (object) {
        delete object;
        object = nullptr;
    }
}

} // namespace

// States share class functions, so these go first: each is taken out of every
// state before it is deleted, and the states then delete only their own.
cScrClass::~cScrClass()
{
    for (cVarClass*& variable : m_pVars)
        DeleteCounted(variable);
    m_pVars.clear();
    for (cFncClass*& function : m_pFncs) {
        // A shared function left in a state's list would be deleted a second time by that state's
        // destructor.
        for (cStaClass* state : m_pStates) {
            if (state)
                state->RemoveFunction(function);
        }
        DeleteCounted(function);
    }
    m_pFncs.clear();
    for (cStaClass*& state : m_pStates)
        DeleteCounted(state);
    m_pStates.clear();
    FreeSlots(m_pSlots);
    FreeSlots(m_pBaseSlots);
    DeleteCounted(m_pStateHash);
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
    if (m_pBaseName)
        cDebugSystem::SafeFree(m_pBaseName);
}

int32_t cScrClass::SearchFnc(const char* name) const
{
    return SearchByName(m_pFncs, name);
}

int32_t cScrClass::SearchVar(const char* name) const
{
    return SearchByName(m_pVars, name);
}

tScrAddr cScrClass::GetAtb(int32_t stateId) const
{
    if (stateId < 0)
        return m_pBaseSlots;
    // With three states the ids 0 to 2 are in range; id 3 gives 0, and so does a null entry.
    if (stateId >= static_cast<int32_t>(m_pStates.size()) || !m_pStates[stateId])
        return 0;
    return m_pStates[stateId]->m_pBaseSlots;
}

int32_t cScrClass::GetAtbCount(int32_t stateId) const
{
    if (stateId < 0)
        return m_iBaseSlotCount;
    if (stateId >= static_cast<int32_t>(m_pStates.size()) || !m_pStates[stateId])
        return 0;
    return m_pStates[stateId]->m_iBaseSlotCount;
}

tSlotRec* cScrClass::GetAtbSlot(int32_t stateId, int32_t index) const
{
    if (stateId < 0)
        return SlotAt(m_pBaseSlots, m_iBaseSlotCount, index);
    const cStaClass* state = stateId < static_cast<int32_t>(m_pStates.size()) ? m_pStates[stateId] : nullptr;
    return state ? SlotAt(state->m_pBaseSlots, state->m_iBaseSlotCount, index) : nullptr;
}

int32_t cScrClass::FindState(const char* name) const
{
    // Without a hash every name gives -2. That is negative as well, so handed on to GetAtb it
    // selects the class's own table.
    return m_pStateHash ? m_pStateHash->FindValue(name, -2) : -2;
}
