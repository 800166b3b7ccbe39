/*
 * Removes an entry by moving the last one into its slot, and repoints the list after the record
 * buffer has moved.
 */
#include "engine/nav/grid/CloseList.h"

void cCloseList::Delete(int position)
{
    if (m_nLast < 0 || position < 0 || position > m_nLast)
        return;
    if (position < m_nLast) {
        m_pData[position] = m_pData[m_nLast];
        NodeOf(m_pData[position]).m_nClosePos = position;
    }
    --m_nLast;
}

void cCloseList::Restore(tSearchRecord* base)
{
    for (int i = 0; i <= m_nLast; ++i)
        m_pData[i] = base + m_pData[i]->m_nIndex;
}
