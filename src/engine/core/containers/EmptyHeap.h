#pragma once
// A binary min-heap of free integer ids, stored 1-based: the smallest id
// comes out first, so freed ids are reused in ascending order.

#include <cstdint>

class cEmptyHeap
{
public:
    cEmptyHeap(int32_t capacity, int32_t growStep);
    virtual ~cEmptyHeap();
    // 0 when empty; otherwise the smallest value goes to out and leaves the heap.
    virtual int DeQ(int32_t& out);
    virtual void EnQ(int32_t value);
    virtual void Clear() { m_iCount = 0; }
    virtual int32_t GetCount() const { return m_iCount; }
    virtual bool IsEmpty() const { return m_iCount < 1; }
    cEmptyHeap(const cEmptyHeap&) = delete;
    cEmptyHeap& operator=(const cEmptyHeap&) = delete;

    int32_t GetCapacity() const { return m_iCapacity; }

private:
    int32_t m_iCount = 0;       // values at elements 1 to count; element 0 is unused
    int32_t m_iCapacity = 0;    // elements
    int32_t m_iGrowStep = 0;
    int32_t* m_pItems = nullptr;
};
