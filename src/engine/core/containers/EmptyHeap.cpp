/*
 * Keeps the smallest value at element 1, with no parent at i greater than its children at 2i and
 * 2i + 1. EnQ lifts a new value towards the root and DeQ refills the root from the last element;
 * both move a hole along instead of swapping.
 */
#include "engine/core/containers/EmptyHeap.h"

#include "engine/core/debug/DebugSystem.h"

cEmptyHeap::cEmptyHeap(int32_t capacity, int32_t growStep)
    : m_iCapacity(capacity > 2 ? capacity : 2), m_iGrowStep(growStep > 0 ? growStep : 1)
{
    m_pItems = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * static_cast<size_t>(m_iCapacity)));
}

cEmptyHeap::~cEmptyHeap()
{
    cDebugSystem::SafeFree(m_pItems);
    m_pItems = nullptr;
}

int cEmptyHeap::DeQ(int32_t& out)
{
    if (m_iCount < 1)
        return 0;
    const int32_t top = m_pItems[1];
    const int32_t last = m_pItems[m_iCount];
    int32_t hole = 1;
    // The last element is the one being placed again, so it is not compared as a child.
    for (int32_t child = 2; child < m_iCount; child *= 2) {
        if (child < m_iCount - 1 && m_pItems[child] > m_pItems[child + 1])
            child++;
        if (last <= m_pItems[child])
            break;
        m_pItems[hole] = m_pItems[child];
        hole = child;
    }
    m_pItems[hole] = last;
    m_iCount--;
    out = top;
    return 1;
}

void cEmptyHeap::EnQ(int32_t value)
{
    // Element 0 holds no value, so capacity 8 is full at 7.
    if (m_iCapacity - m_iCount < 2) {
        m_iCapacity += m_iGrowStep;
        m_pItems = static_cast<int32_t*>(
            cDebugSystem::SafeRealloc(sizeof(int32_t) * static_cast<size_t>(m_iCapacity), m_pItems));
    }
    int32_t i = ++m_iCount;
    while (i > 1 && value < m_pItems[i / 2]) {
        m_pItems[i] = m_pItems[i / 2];
        i /= 2;
    }
    m_pItems[i] = value;
}
