#pragma once
// First-in-first-out ring of fixed capacity; elements are copied by value and an
// element offered to a full queue is dropped. The k-th oldest element lies in
// slot (head + k) mod capacity for k = 0 to last.

#include "engine/core/debug/DebugSystem.h"

template <typename T>
class cQueue
{
public:
    explicit cQueue(int capacity)
        : m_nCapacity(capacity > 0 ? capacity : 1), m_nHead(0), m_nLast(-1), m_nIterator(-1)
    {
        m_pData = new T[m_nCapacity]();
    }

    virtual ~cQueue()
    {
        delete[] m_pData;
        m_pData = nullptr;
        m_nLast = -1;
        m_nCapacity = 0;
        m_nHead = 0;
    }

    cQueue(const cQueue&) = delete;
    cQueue& operator=(const cQueue&) = delete;

    void EnQ(const T* element)
    {
        if (IsFull())
            return;
        ++m_nLast;
        m_pData[(m_nHead + m_nLast) % m_nCapacity] = *element;
    }

    // Removes the oldest element and answers its slot, valid until an EnQ reaches
    // it. An empty queue answers slot 0 and changes nothing.
    T* DeQ()
    {
        if (IsEmpty())
            return &m_pData[0];
        T* oldest = &m_pData[m_nHead];
        --m_nLast;
        m_nHead = (m_nHead + 1) % m_nCapacity;
        return oldest;
    }

    // Copies the oldest element without removing it and starts a walk there.
    int Peek(T* out)
    {
        if (IsEmpty())
            return 0;
        *out = m_pData[m_nHead];
        m_nIterator = 0;
        return 1;
    }

    // Copies the next element of the walk, oldest first; 0 once the walk is past the newest.
    int Next(T* out)
    {
        if (IsEmpty())
            return 0;
        if (m_nIterator + 1 > m_nLast)
            return 0;
        ++m_nIterator;
        *out = m_pData[(m_nHead + m_nIterator) % m_nCapacity];
        return 1;
    }

    int IsFull() const { return m_nCapacity - m_nLast < 2 ? 1 : 0; }
    int IsEmpty() const { return m_nLast < 0 ? 1 : 0; }

protected:
    int m_nCapacity;
    int m_nHead;
    int m_nLast;
    int m_nIterator;
    T* m_pData;
};
