#pragma once
// The area search's open queue: a binary min-heap of node pointers by key at
// positions 1 .. count (0 unused). Equal keys keep their order of arrival up
// the heap and go right on the way down. Each element keeps its node's key
// beside the pointer, read when the node is queued: the sifts compare keys in
// the heap's own array instead of reaching into the nodes.

#include <cstring>

template <typename T>
class cNodePQueue final
{
public:
    cNodePQueue(int capacity, int growStep)
        : m_nCount(0), m_nCapacity(capacity > 2 ? capacity : 2), m_nGrow(growStep > 0 ? growStep : 1),
          m_pData(new tElement[size_t(m_nCapacity)]())
    {
    }
    virtual ~cNodePQueue() { delete[] m_pData; }
    cNodePQueue(const cNodePQueue&) = delete;
    cNodePQueue& operator=(const cNodePQueue&) = delete;

    // The node's position after it rose. Its key must not change while it is queued.
    virtual int EnQ(T* node)
    {
        if (m_nCapacity - m_nCount < 2) {
            auto* grown = new tElement[size_t(m_nCapacity + m_nGrow)]();
            memcpy(grown, m_pData, sizeof(tElement) * size_t(m_nCapacity));
            delete[] m_pData;
            m_pData = grown;
            m_nCapacity += m_nGrow;
        }
        const tElement element = { node->m_fKey, node };
        int at = ++m_nCount;
        while (at > 1 && m_pData[at / 2].m_fKey > element.m_fKey) {
            m_pData[at] = m_pData[at / 2];
            at /= 2;
        }
        m_pData[at] = element;
        return at;
    }
    // Only on a queue that is not empty.
    virtual int DeQ(T** out)
    {
        *out = m_pData[1].m_pNode;
        const tElement last = m_pData[m_nCount];
        m_pData[Down(1, last.m_fKey)] = last;
        --m_nCount;
        return 1;
    }
    virtual T* GetAt(int position) { return position >= 1 && position <= m_nCount ? m_pData[position].m_pNode : nullptr; }
    virtual void Delete(int position)
    {
        if (position < 1 || position > m_nCount)
            return;
        const tElement last = m_pData[m_nCount];
        int at = position;
        while (at > 1 && m_pData[at / 2].m_fKey > last.m_fKey) {
            m_pData[at] = m_pData[at / 2];
            at /= 2;
        }
        if (at == position)
            at = Down(position, last.m_fKey);
        m_pData[at] = last;
        --m_nCount;
    }
    virtual void Clear() { m_nCount = 0; }
    virtual int GetCount() { return m_nCount; }
    virtual int IsEmpty() { return m_nCount < 1; }
    // The first position holding the node's cell, -1 when none.
    virtual int Find(const T* node)
    {
        for (int i = 1; i <= m_nCount; ++i)
            if (m_pData[i].m_pNode->m_nCell == node->m_nCell)
                return i;
        return -1;
    }

private:
    struct tElement
    {
        float m_fKey;
        T* m_pNode;
    };

    // The hole for the element of the key sifted down from the position; the last slot (count) still holds it.
    int Down(int hole, float key)
    {
        int child = hole * 2;
        while (child < m_nCount) {
            // Without a branch: which child is smaller is a coin toss the predictor loses.
            child += int(child < m_nCount - 1) & int(m_pData[child + 1].m_fKey <= m_pData[child].m_fKey);
            if (key < m_pData[child].m_fKey)
                break;
            m_pData[hole] = m_pData[child];
            hole = child;
            child = hole * 2;
        }
        return hole;
    }

    int m_nCount;
    int m_nCapacity;
    int m_nGrow;
    tElement* m_pData;
};
