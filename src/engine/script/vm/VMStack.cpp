/*
 * Takes a stack's words from the script arena and returns them on destruction, keeping both their
 * script address and their native pointer.
 */
#include "engine/script/vm/VMStack.h"

#include "engine/core/debug/DebugSystem.h"

cVMStack::cVMStack(int32_t capacity, cState* owner)
    : m_iCapacity(capacity), m_pOwner(owner)
{
    guard(cVMStack::cVMStack);
    // The limit is in words of 4 bytes, and testing it first keeps the byte size below from
    // wrapping.
    if (capacity > int32_t(cScrArena::kMaxReserve / 4))
        error_exit(CH_SCRIPT, "A script stack of %d words is too large\n", capacity);
    if (capacity > 0) {
        cScrArena& arena = cScrArena::Get();
        m_uItems = arena.Alloc(static_cast<uint32_t>(capacity) * 4);
        m_pItems = static_cast<int32_t*>(arena.ToPtr(m_uItems, static_cast<uint32_t>(capacity) * 4));
    } else {
        // A negative capacity becomes 0, so every push is refused.
        m_iCapacity = 0;
    }
    unguard;
}

cVMStack::~cVMStack()
{
    if (m_uItems)
        cScrArena::Get().Free(m_uItems);
    m_pItems = nullptr;
    m_uItems = 0;
}

void cVMStack::Refuse(const char* what, int32_t index) const
{
    error_exit_in("cVMStack", CH_SCRIPT, "Script stack fault: %s stack (word %d of %d)\n", what, index, m_iCapacity);
}
