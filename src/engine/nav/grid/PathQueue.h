#pragma once
// The open sets of the grid searches: a min-heap of elements at positions
// 1 .. count, and the path queues over search records, which write each
// record's heap position into the grid node it stands for (for a balize
// record, into the balize's node) so the finder reaches an entry at once.

#include <cstdint>

#include "engine/nav/grid/SearchRecord.h"

namespace heap {

// Sift helpers shared by the heaps: greater(a, b) orders them, place(pos, element) stores.
template <typename T, typename Greater, typename Place>
int Up(T* data, int hole, const T& element, Greater greater, Place place)
{
    while (hole > 1 && greater(data[hole / 2], element)) {
        place(hole, data[hole / 2]);
        hole /= 2;
    }
    return hole;
}

// Down over positions 1 .. count; the right child only when strictly smaller.
template <typename T, typename Greater, typename Place>
int Down(T* data, int hole, int count, const T& element, Greater greater, Place place)
{
    for (;;) {
        int child = hole * 2;
        if (child > count)
            return hole;
        if (child + 1 <= count && greater(data[child], data[child + 1]))
            ++child;
        if (!greater(element, data[child]))
            return hole;
        place(hole, data[child]);
        hole = child;
    }
}

}  // namespace heap

template <typename T>
class cPQueue
{
public:
    using tCompare = int (*)(const T*, const T*);

    cPQueue(tCompare compare, int capacity, int growStep)
        : m_pCompare(compare), m_nCount(0), m_nCapacity(capacity > 2 ? capacity : 2),
          m_nGrow(growStep > 0 ? growStep : 1), m_nIterator(-1)
    {
        m_pData = new T[size_t(m_nCapacity)]();
    }
    virtual ~cPQueue() { delete[] m_pData; }
    cPQueue(const cPQueue&) = delete;
    cPQueue& operator=(const cPQueue&) = delete;

    virtual int EnQ(const T* element)
    {
        Grow();
        const int hole = heap::Up(m_pData, m_nCount + 1, *element, Greater(), Store());
        m_pData[hole] = *element;
        ++m_nCount;
        return hole;
    }
    virtual int DeQ(T* out)
    {
        if (m_nCount < 1)
            return 0;
        *out = m_pData[1];
        const T last = m_pData[m_nCount];
        const int hole = heap::Down(m_pData, 1, m_nCount - 1, last, Greater(), Store());
        m_pData[hole] = last;
        --m_nCount;
        return 1;
    }
    // Array order, not key order.
    virtual int LFirst(T* out)
    {
        if (m_nCount < 1) {
            m_nIterator = -1;
            return 0;
        }
        m_nIterator = 1;
        *out = m_pData[1];
        return 1;
    }
    virtual int LNext(T* out)
    {
        if (m_nIterator >= 0 && m_nIterator < m_nCount) {
            *out = m_pData[++m_nIterator];
            return 1;
        }
        m_nIterator = -1;
        return 0;
    }
    virtual T* GetPtr(int position) { return &m_pData[position]; }
    virtual void GetAt(int position, T* out) { *out = m_pData[position]; }
    virtual void Delete(int position)
    {
        if (position < 1 || position > m_nCount)
            return;
        const T last = m_pData[m_nCount];
        int hole = heap::Up(m_pData, position, last, Greater(), Store());
        if (hole == position)
            hole = heap::Down(m_pData, position, m_nCount - 1, last, Greater(), Store());
        m_pData[hole] = last;
        --m_nCount;
    }
    virtual void Clear() { m_nCount = 0; }
    virtual int GetCount() { return m_nCount; }
    virtual int IsEmpty() { return m_nCount < 1 ? 1 : 0; }

protected:
    // Fewer than two free slots: one grow step more.
    void Grow()
    {
        if (m_nCapacity - m_nCount >= 2)
            return;
        T* data = new T[size_t(m_nCapacity + m_nGrow)]();
        for (int i = 0; i < m_nCapacity; ++i)
            data[i] = m_pData[i];
        delete[] m_pData;
        m_pData = data;
        m_nCapacity += m_nGrow;
    }

    tCompare m_pCompare;
    int32_t m_nCount;
    int32_t m_nCapacity;
    int32_t m_nGrow;
    int32_t m_nIterator;
    T* m_pData;

private:
    auto Greater() const
    {
        return [compare = m_pCompare](const T& a, const T& b) { return compare(&b, &a) < 0; };
    }
    auto Store()
    {
        return [data = m_pData](int position, const T& element) { data[position] = element; };
    }
};

// The open queue over grid nodes; the key is the record's own.
class cPathQueue : public cPQueue<tSearchRecord*>
{
public:
    cPathQueue(tGridNode* nodes, int capacity);
    void SetNodes(tGridNode* nodes) { m_pNodes = nodes; }

    int EnQ(tSearchRecord* const* element) override;
    int DeQ(tSearchRecord** out) override;
    void Delete(int position) override;
    // Every element rebased onto the record buffer at base, by its own index.
    virtual void Restore(tSearchRecord* base);

    tGridNode* m_pNodes;
    tSearchRecord* m_pLast = nullptr;  // the record most recently taken by DeQ

protected:
    // The node whose open position the record writes.
    tGridNode& NodeOf(const tSearchRecord* record) const
    {
        return m_pNodes[m_pBalizes ? m_pBalizes[record->m_nNode].m_nNode : record->m_nNode];
    }
    const tBalize* m_pBalizes = nullptr;
};

// The open queue over balizes: the back-index goes into the balize's node.
class cPPathQueue : public cPathQueue
{
public:
    cPPathQueue(const tBalize* balizes, tGridNode* nodes, int capacity);
    void SetBalizes(const tBalize* balizes, tGridNode* nodes)
    {
        m_pBalizes = balizes;
        m_pNodes = nodes;
    }
};
