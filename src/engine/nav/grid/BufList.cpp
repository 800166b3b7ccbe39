/*
 * Appends search records or overwrites them in place, and enlarges the buffer when it is full.
 * Other records, the queues and the closed lists hold raw pointers into it, so a growth during a
 * search rebases them too.
 */
#include "engine/nav/grid/BufList.h"

#include "engine/nav/grid/PathGrid.h"

tSearchRecord* cBufList::Insert(const tSearchRecord& incoming)
{
    if (incoming.m_nIndex >= 0) {
        m_pData[incoming.m_nIndex] = incoming;
        return &m_pData[incoming.m_nIndex];
    }
    tSearchRecord record = incoming;
    // With 5000 slots, index 4999 is still filled; the append after it grows the buffer to 6000.
    if (m_nSize - m_nLast < 2) {
        tSearchRecord* old = m_pData;
        const int current = m_pFinder && m_pFinder->m_pCurrent ? int(m_pFinder->m_pCurrent - old) : -1;
        tSearchRecord* grown = NewArray(m_nSize + 1000);
        for (int i = 0; i < m_nSize; ++i)
            grown[i] = old[i];
        Restore(old, grown);
        m_nSize += 1000;
        if (current >= 0) {
            m_pFinder->m_pCurrent = &grown[current];
            // A new record's parent is taken to be the current record.
            if (record.m_pParent)
                record.m_pParent = m_pFinder->m_pCurrent;
            m_pFinder->m_pOpen->Restore(grown);
            m_pFinder->m_pClosed->Restore(grown);
            for (int i = 0; i < 2; ++i) {
                m_pFinder->m_apBalizeOpen[i]->Restore(grown);
                m_pFinder->m_apBalizeClosed[i]->Restore(grown);
            }
        }
        m_pData = grown;
        // Freed last, because the closed lists' Restore reads each index through its old pointer.
        FreeArray(old);
    }
    ++m_nLast;
    record.m_nIndex = m_nLast;
    m_pData[m_nLast] = record;
    return &m_pData[m_nLast];
}

void cBufList::Restore(tSearchRecord* oldBase, tSearchRecord* newBase)
{
    for (int i = 0; i <= m_nLast; ++i)
        if (newBase[i].m_pParent)
            newBase[i].m_pParent = newBase + (newBase[i].m_pParent - oldBase);
}
