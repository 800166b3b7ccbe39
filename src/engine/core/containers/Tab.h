#pragma once
// Fixed table of entries addressed with a 16-bit index. The entries are built in
// place, value-initialised (null pointers, zeroed records); the table never frees
// what pointer entries point to.

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"

template <typename T>
class cTab
{
public:
    explicit cTab(int size = 0) : m_pData(nullptr), m_nSize(0) { Init(size); }

    ~cTab() { Free(); }

    cTab(const cTab&) = delete;
    cTab& operator=(const cTab&) = delete;

    // Frees the old entries and makes size empty ones.
    void Init(int size)
    {
        Free();
        if (size <= 0)
            return;
        m_pData = new T[size]();
        m_nSize = size;
    }

    // The index is taken to 16 bits and not checked against the size.
    T& operator[](int index) { return m_pData[static_cast<uint16_t>(index)]; }
    const T& operator[](int index) const { return m_pData[static_cast<uint16_t>(index)]; }

    int GetCount() const { return m_nSize; }

    // Index of the first empty entry, -1 when none.
    int FindFree() const
    {
        for (int i = 0; i < m_nSize; ++i)
            if (m_pData[i] == T())
                return i;
        return -1;
    }

private:
    void Free()
    {
        if (m_pData) {
            delete[] m_pData;
        }
        m_pData = nullptr;
        m_nSize = 0;
    }

    T* m_pData;
    int m_nSize;
};
