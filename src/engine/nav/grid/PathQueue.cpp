/*
 * Specialises the heap so that each record moved also has its new position written into its node's
 * m_nOpenPos. That number is what Delete takes, so every store into a heap slot during sifting
 * must go through place.
 */
#include "engine/nav/grid/PathQueue.h"

namespace {

bool KeyGreater(const tSearchRecord* a, const tSearchRecord* b)
{
    return a->m_dKey > b->m_dKey;
}

}  // namespace

// The null compare is never called, because EnQ, DeQ and Delete are all overridden here to order
// by KeyGreater.
cPathQueue::cPathQueue(tGridNode* nodes, int capacity) : cPQueue<tSearchRecord*>(nullptr, capacity, 16), m_pNodes(nodes)
{
}

int cPathQueue::EnQ(tSearchRecord* const* element)
{
    Grow();
    auto place = [this](int position, tSearchRecord* record) {
        m_pData[position] = record;
        NodeOf(record).m_nOpenPos = position;
    };
    const int hole = heap::Up(m_pData, m_nCount + 1, *element, KeyGreater, place);
    place(hole, *element);
    ++m_nCount;
    return hole;
}

int cPathQueue::DeQ(tSearchRecord** out)
{
    if (m_nCount < 1)
        return 0;
    tSearchRecord* root = m_pData[1];
    tSearchRecord* last = m_pData[m_nCount];
    auto place = [this](int position, tSearchRecord* record) {
        m_pData[position] = record;
        NodeOf(record).m_nOpenPos = position;
    };
    // The last record refills the root: keys 1, 3, 2, 5 become 2, 3, 5.
    const int hole = heap::Down(m_pData, 1, m_nCount - 1, last, KeyGreater, place);
    place(hole, last);
    --m_nCount;
    m_pLast = root;
    *out = root;
    return 1;
}

void cPathQueue::Delete(int position)
{
    if (position < 1 || position > m_nCount)
        return;
    tSearchRecord* last = m_pData[m_nCount];
    auto place = [this](int at, tSearchRecord* record) {
        m_pData[at] = record;
        NodeOf(record).m_nOpenPos = at;
    };
    // The last record may come from another subtree and be smaller than the hole's parent, so
    // rising is tried before sinking.
    int hole = heap::Up(m_pData, position, last, KeyGreater, place);
    if (hole == position)
        hole = heap::Down(m_pData, position, m_nCount - 1, last, KeyGreater, place);
    place(hole, last);
    --m_nCount;
}

void cPathQueue::Restore(tSearchRecord* base)
{
    // Reads m_nIndex through the old pointers, so the old buffer must still be alive here.
    for (int i = 1; i <= m_nCount; ++i)
        m_pData[i] = base + m_pData[i]->m_nIndex;
}

cPPathQueue::cPPathQueue(const tBalize* balizes, tGridNode* nodes, int capacity) : cPathQueue(nodes, capacity)
{
    m_pBalizes = balizes;
}
