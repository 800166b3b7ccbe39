#pragma once
// The program's growable array: last index (-1 when empty), grow step, capacity
// and the element array, taken with counted new. Elements are plain values; what
// pointer elements point to is never freed by the list.

#include <utility>

#include "engine/core/debug/DebugSystem.h"

template <typename T>
class cList
{
public:
    cList(int capacity, int grow)
        : m_nLast(-1), m_nGrow(grow), m_nSize(capacity > 0 ? capacity : 0), m_pData(NewArray(m_nSize)) {}

    virtual ~cList()
    {
        FreeArray(m_pData);
        m_pData = nullptr;
        m_nSize = 0;
        m_nLast = -1;
    }

    cList(const cList&) = delete;
    cList& operator=(const cList&) = delete;

    // Appends a copy; answers its address.
    virtual T* Insert(const T& item)
    {
        Reserve(m_nLast);
        m_pData[++m_nLast] = item;
        return &m_pData[m_nLast];
    }

    // Past the last index only the last index moves up to the index (the slots
    // between keep what they held); otherwise the tail shifts up by one.
    virtual T* InsertAt(int index, const T& item)
    {
        Reserve(index > m_nLast ? index : m_nLast);
        if (index > m_nLast) {
            m_nLast = index;
        } else {
            for (int i = m_nLast; i >= index; --i)
                m_pData[i + 1] = std::move(m_pData[i]);
            ++m_nLast;
        }
        m_pData[index] = item;
        return &m_pData[index];
    }

    // Appends a copy; answers its index.
    virtual int Add(const T& item)
    {
        Insert(item);
        return m_nLast;
    }

    // The last element moves into the slot; order is not kept. Answers the new last index.
    virtual int RemoveFast(int index)
    {
        if (m_nLast < 0)
            return m_nLast;
        if (index < m_nLast)
            m_pData[index] = std::move(m_pData[m_nLast]);
        return --m_nLast;
    }

    // The tail shifts down; order is kept. Answers the new last index.
    virtual int Remove(int index)
    {
        if (m_nLast < 0)
            return m_nLast;
        for (int i = index; i < m_nLast; ++i)
            m_pData[i] = std::move(m_pData[i + 1]);
        return --m_nLast;
    }

    int RemoveAt(int index) { return Remove(index); }

    // No bounds check: callers keep the index within 0 to GetCount() - 1.
    T* GetAt(int index) const { return &m_pData[index]; }
    int GetCount() const { return m_nLast + 1; }
    // Stores only into a slot that is in use.
    void SetAt(const T& item, int index)
    {
        if (index >= 0 && index <= m_nLast)
            m_pData[index] = item;
    }
    void Reset() { m_nLast = -1; }

protected:
    static T* NewArray(int count)
    {
        T* block = new T[count > 0 ? count : 1]();
        return block;
    }

    static void FreeArray(T* block)
    {
        if (!block)
            return;
        delete[] block;
    }

    // Grows while fewer than two slots are free above top, by whole grow steps
    // (at least one slot when the step is not positive).
    void Reserve(int top)
    {
        if (m_nSize - top >= 2)
            return;
        const int step = m_nGrow > 0 ? m_nGrow : 1;
        int size = m_nSize;
        while (size - top < 2)
            size += step;
        T* block = NewArray(size);
        for (int i = 0; i < m_nSize; ++i)
            block[i] = std::move(m_pData[i]);
        FreeArray(m_pData);
        m_pData = block;
        m_nSize = size;
    }

    int m_nLast;
    int m_nGrow;
    int m_nSize;
    T* m_pData;
};
