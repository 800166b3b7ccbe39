/*
 * Manages the pointer array behind the state stack. The array only borrows its states: growth and
 * destruction free the array and leave the states alone. The inline Push comes here only when no
 * slot is left.
 */
#include "engine/script/vm/StateStack.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

// A capacity of 0 or less allocates nothing, so the first push goes straight to PushGrowing.
cStateStack::cStateStack(int32_t capacity, int32_t growStep)
    : m_iCapacity(capacity > 0 ? capacity : 0), m_iGrowStep(growStep)
{
    guard(cStateStack::cStateStack);
    if (m_iCapacity) {
        m_ppItems = static_cast<cState**>(cDebugSystem::SafeMalloc(sizeof(cState*) * m_iCapacity));
        std::memset(m_ppItems, 0, sizeof(cState*) * m_iCapacity);
    }
    unguard;
}

cStateStack::~cStateStack()
{
    if (m_ppItems)
        cDebugSystem::SafeFree(m_ppItems);
}

void cStateStack::PushGrowing(cState* state)
{
    guard(cStateStack::Push);
    // A stack that cannot grow refuses the push rather than write past its end.
    if (m_iGrowStep <= 0)
        error_exit(CH_SCRIPT, "Script state stack full (%d states)\n", m_iCapacity);
    const int32_t capacity = m_iCapacity + m_iGrowStep;
    cState** items = static_cast<cState**>(cDebugSystem::SafeMalloc(sizeof(cState*) * capacity));
    std::memset(items, 0, sizeof(cState*) * capacity);
    if (m_ppItems) {
        std::memcpy(items, m_ppItems, sizeof(cState*) * m_iCapacity);
        cDebugSystem::SafeFree(m_ppItems);
    }
    m_ppItems = items;
    m_iCapacity = capacity;
    // With capacity 4 and step 2, the fifth push copies four pointers into six slots and stores at
    // index 4.
    m_ppItems[++m_iTop] = state;
    unguard;
}
