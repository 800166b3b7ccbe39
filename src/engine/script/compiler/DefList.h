#pragma once
// The growable array the compiler keeps its records in. Stand-in until the
// engine's cList<T> lands: it keeps that list's names, its growth (by one grow
// step when fewer than two free slots remain) and its unchecked element access,
// so that the callers move over unchanged.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/debug/DebugSystem.h"

template <class T>
class cDefList
{
    static_assert(std::is_trivially_copyable_v<T>, "the list moves its elements as bytes");

public:
    explicit cDefList(int32_t capacity = 1, int32_t growStep = 1)
        : m_iGrowStep(growStep < 1 ? 1 : growStep), m_iCapacity(capacity < 1 ? 1 : capacity)
    {
        m_pItems = static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * m_iCapacity));
    }
    virtual ~cDefList() { cDebugSystem::SafeFree(m_pItems); }
    cDefList(const cDefList&) = delete;
    cDefList& operator=(const cDefList&) = delete;

    int32_t GetCount() const { return m_iLast + 1; }
    T& GetAt(int32_t index) { return m_pItems[index]; }
    const T& GetAt(int32_t index) const { return m_pItems[index]; }

    // Appends and returns the new index.
    int32_t Add(const T& item)
    {
        Grow(m_iLast + 1);
        m_pItems[++m_iLast] = item;
        return m_iLast;
    }
    // Stores at an index: past the last index it only moves the last index
    // there (the slots between stay as they were), otherwise the tail shifts up.
    T* InsertAt(int32_t index, const T& item)
    {
        Grow(index > m_iLast ? index : m_iLast + 1);
        if (index > m_iLast) {
            m_iLast = index;
        } else {
            std::memmove(m_pItems + index + 1, m_pItems + index, sizeof(T) * (m_iLast - index + 1));
            m_iLast++;
        }
        m_pItems[index] = item;
        return m_pItems + index;
    }
    // The tail shifts down.
    void RemoveAt(int32_t index)
    {
        if (index < 0 || index > m_iLast)
            return;
        std::memmove(m_pItems + index, m_pItems + index + 1, sizeof(T) * (m_iLast - index));
        m_iLast--;
    }
    // Empties the list; the storage stays.
    void Reset() { m_iLast = -1; }

private:
    void Grow(int32_t target)
    {
        if (m_iCapacity - target >= 2)
            return;
        int32_t capacity = m_iCapacity + m_iGrowStep;
        while (capacity - target < 2)
            capacity += m_iGrowStep;
        T* items = static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * capacity));
        if (GetCount())
            std::memcpy(items, m_pItems, sizeof(T) * GetCount());
        cDebugSystem::SafeFree(m_pItems);
        m_pItems = items;
        m_iCapacity = capacity;
    }

    int32_t m_iLast = -1;
    int32_t m_iGrowStep;
    int32_t m_iCapacity;
    T* m_pItems = nullptr;
};
