// What the machine owns of script strings: the texts of the string constants,
// and the release of what a scope registered.

#include "engine/script/vm/VMachine.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StrTable.h"

tScrAddr cVMachine::StringConstant(int32_t index)
{
    guard(cVMachine::StringConstant);
    if (!m_pStrings || index < 0 || index >= m_pStrings->GetCount())
        return 0;
    if (m_StringConsts.size() <= static_cast<size_t>(index))
        m_StringConsts.resize(static_cast<size_t>(m_pStrings->GetCount()), 0);
    tScrAddr& text = m_StringConsts[static_cast<size_t>(index)];
    if (!text) {
        // Raw blocks, not string blocks: nothing that frees a variable's string frees a constant.
        const char* source = m_pStrings->GetText(index);
        const uint32_t length = static_cast<uint32_t>(std::strlen(source));
        cScrArena& arena = cScrArena::Get();
        text = arena.Alloc(length + 1, cScrArena::KIND_RAW);
        arena.StoreBytes(text, source, length);
    }
    return text;
    unguard;
}

// Only caps() asks, so a walk over the constants made so far is enough.
bool cVMachine::IsStringConstant(tScrAddr address) const
{
    const cScrArena& arena = cScrArena::Get();
    for (tScrAddr text : m_StringConsts) {
        if (text && address >= text && address - text < arena.BlockSize(text))
            return true;
    }
    return false;
}

void cVMachine::ReleaseScope(int32_t from, cState* state)
{
    guard(cVMachine::ReleaseScope);
    if (!state)
        return;
    if (from < 0)
        from = 0;
    // A native object's DestroyClass may run code that registers more, so the
    // list is read anew for every record.
    for (size_t i = static_cast<size_t>(from); i < state->GetManaged().size(); i++) {
        m_ScopeScratch = state->GetManaged()[i];
        tManagedRec record = m_ScopeScratch;
        if (record.m_uPtr)
            state->Release(record);
        state->GetManaged()[i].m_uPtr = 0;
    }
    if (static_cast<size_t>(from) < state->GetManaged().size())
        state->GetManaged().resize(static_cast<size_t>(from));
    unguard;
}
