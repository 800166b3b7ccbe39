#pragma once
// Fixed-capacity stack; a push onto a full stack (capacity - top < 2) is dropped
// without notice.

#include "engine/core/debug/DebugSystem.h"

template <typename T>
class cStack
{
public:
    explicit cStack(int capacity) : m_nCapacity(capacity > 0 ? capacity : 1), m_nTop(-1)
    {
        m_pData = new T[m_nCapacity]();
    }

    ~cStack()
    {
        delete[] m_pData;
    }

    cStack(const cStack&) = delete;
    cStack& operator=(const cStack&) = delete;

    void Push(const T* value)
    {
        if (IsFull())
            return;
        m_pData[++m_nTop] = *value;
    }

    // The top slot, and the stack lowered; an empty stack answers the first slot unchanged.
    T* Pop()
    {
        if (IsEmpty())
            return &m_pData[0];
        return &m_pData[m_nTop--];
    }

    // The top slot; an empty stack answers the first slot.
    T* Top() const { return IsEmpty() ? &m_pData[0] : &m_pData[m_nTop]; }

    int IsEmpty() const { return m_nTop < 0 ? 1 : 0; }
    int IsFull() const { return m_nCapacity - m_nTop < 2 ? 1 : 0; }
    void Reset() { m_nTop = -1; }
    int GetTop() const { return m_nTop; }

    // Sets the top index as it stands (-1 empties); kept within the slots.
    void SetTop(int index)
    {
        if (index < -1)
            index = -1;
        if (index > m_nCapacity - 1)
            index = m_nCapacity - 1;
        m_nTop = index;
    }

    // Slot index of the element array; no check.
    T& operator[](int index) { return m_pData[index]; }
    const T& operator[](int index) const { return m_pData[index]; }

private:
    int m_nCapacity;
    int m_nTop;
    T* m_pData;
};
