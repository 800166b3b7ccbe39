#pragma once
// Fixed-capacity array held inline, with a count of the width the instance asks for.

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"

template <typename T, int N, typename tCount = uint16_t>
class cStaticArray
{
    static_assert(N > 0, "a static array holds at least one element");

public:
    cStaticArray() : m_nCount(0) {}

    // Answers 1 when stored, 0 when full (nothing is written past the array).
    int Push(const T& value)
    {
        if (m_nCount >= N)
            return 0;
        m_aData[m_nCount++] = value;
        return 1;
    }

    T Pop()
    {
        tassert(!IsEmpty());
        if (IsEmpty())
            return T();
        return m_aData[--m_nCount];
    }

    int IsEmpty() const { return m_nCount == 0 ? 1 : 0; }
    int GetCount() const { return static_cast<int>(m_nCount); }
    void Reset() { m_nCount = 0; }

    T& operator[](int index) { return m_aData[index]; }
    const T& operator[](int index) const { return m_aData[index]; }

private:
    T m_aData[N];
    tCount m_nCount;
};
