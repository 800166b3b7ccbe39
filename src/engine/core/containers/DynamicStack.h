#pragma once
// A stack over the queue's ring: Push stores at (head + top) mod capacity without a
// capacity check, so past the capacity the oldest slots are overwritten while the top
// index keeps growing; Top and Pop read the slot at top mod capacity.

#include "engine/core/containers/Queue.h"

template <typename T>
class cDynamicStack : public cQueue<T>
{
public:
    explicit cDynamicStack(int capacity) : cQueue<T>(capacity) {}

    void Push(const T* element)
    {
        ++this->m_nLast;
        this->m_pData[(this->m_nHead + this->m_nLast) % this->m_nCapacity] = *element;
    }

    // 0 and out untouched when empty.
    int Top(T* out) const
    {
        if (this->IsEmpty())
            return 0;
        *out = this->m_pData[this->m_nLast % this->m_nCapacity];
        return 1;
    }

    int Pop(T* out)
    {
        if (!Top(out))
            return 0;
        --this->m_nLast;
        return 1;
    }

    int TopIndex() const { return this->m_nLast; }
};
