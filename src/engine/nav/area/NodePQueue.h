#pragma once
// The area search's open queue: a binary min-heap of node pointers by key at
// positions 1 .. count (0 unused). Equal keys keep their order of arrival up
// the heap and go right on the way down.

#include <cstring>

template <typename T>
class cNodePQueue final
{
public:
    cNodePQueue(int capacity, int growStep)
        : m_nCount(0), m_nCapacity(capacity > 2 ? capacity : 2), m_nGrow(growStep > 0 ? growStep : 1),
          m_ppData(new T*[size_t(m_nCapacity)]())
    {
    }
    virtual ~cNodePQueue() { delete[] m_ppData; }
    cNodePQueue(const cNodePQueue&) = delete;
    cNodePQueue& operator=(const cNodePQueue&) = delete;

    // The node's position after it rose.
    virtual int EnQ(T* node)
    {
        if (m_nCapacity - m_nCount < 2) {
            T** grown = new T*[size_t(m_nCapacity + m_nGrow)]();
            memcpy(grown, m_ppData, sizeof(T*) * size_t(m_nCapacity));
            delete[] m_ppData;
            m_ppData = grown;
            m_nCapacity += m_nGrow;
        }
        int at = ++m_nCount;
        while (at > 1 && m_ppData[at / 2]->m_fKey > node->m_fKey) {
            m_ppData[at] = m_ppData[at / 2];
            at /= 2;
        }
        m_ppData[at] = node;
        return at;
    }
    // Only on a queue that is not empty.
    virtual int DeQ(T** out)
    {
        *out = m_ppData[1];
        T* last = m_ppData[m_nCount];
        m_ppData[Down(1, last)] = last;
        --m_nCount;
        return 1;
    }
    virtual T* GetAt(int position) { return position >= 1 && position <= m_nCount ? m_ppData[position] : nullptr; }
    virtual void Delete(int position)
    {
        if (position < 1 || position > m_nCount)
            return;
        T* last = m_ppData[m_nCount];
        int at = position;
        while (at > 1 && m_ppData[at / 2]->m_fKey > last->m_fKey) {
            m_ppData[at] = m_ppData[at / 2];
            at /= 2;
        }
        if (at == position)
            at = Down(position, last);
        m_ppData[at] = last;
        --m_nCount;
    }
    virtual void Clear() { m_nCount = 0; }
    virtual int GetCount() { return m_nCount; }
    virtual int IsEmpty() { return m_nCount < 1; }
    // The first position holding the node's cell, -1 when none.
    virtual int Find(const T* node)
    {
        for (int i = 1; i <= m_nCount; ++i)
            if (m_ppData[i]->m_nCell == node->m_nCell)
                return i;
        return -1;
    }

private:
    // The hole for the element sifted down from the position; the last slot (count) still holds it.
    int Down(int hole, const T* element)
    {
        int child = hole * 2;
        while (child < m_nCount) {
            if (child < m_nCount - 1 && m_ppData[child + 1]->m_fKey <= m_ppData[child]->m_fKey)
                ++child;
            if (element->m_fKey < m_ppData[child]->m_fKey)
                break;
            m_ppData[hole] = m_ppData[child];
            hole = child;
            child = hole * 2;
        }
        return hole;
    }

    int m_nCount;
    int m_nCapacity;
    int m_nGrow;
    T** m_ppData;
};
