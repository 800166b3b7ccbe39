#pragma once
// Array of counted entity pointers that owns one reference on every entity it
// holds: storing a pointer adds a reference (AddRef), and overwriting, removing
// or emptying a slot gives it back (InternalRelease, which destroys the entity
// at zero). Invariant: every non-null slot below the count holds one reference
// of the list; slots at and above the count are null.

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

template <typename T>
class cSafePtrList
{
public:
    // The system grows these lists by 4; a step that is not positive becomes 4.
    explicit cSafePtrList(int grow) : m_nCount(0), m_nGrow(grow > 0 ? grow : 4), m_nCapacity(0), m_pData(nullptr) {}

    ~cSafePtrList()
    {
        Empty();
        FreeSlots();
    }

    cSafePtrList(const cSafePtrList&) = delete;
    cSafePtrList& operator=(const cSafePtrList&) = delete;

    void Insert(T* entity)
    {
        Grow();
        Store(m_nCount, entity);
        ++m_nCount;
    }

    // The entity at the index loses the list's reference; the slots above move
    // down keeping theirs. An index outside the count is ignored.
    void Delete(int index)
    {
        if (index < 0 || index >= m_nCount)
            return;
        T* removed = m_pData[index];
        --m_nCount;
        std::memmove(&m_pData[index], &m_pData[index + 1], sizeof(T*) * (m_nCount - index));
        m_pData[m_nCount] = nullptr;
        if (removed)
            removed->InternalRelease();
    }

    // Gives back every reference; the array and its capacity remain.
    void Empty()
    {
        // The count drops first, so that an entity destroyed here finds the list consistent.
        const int count = m_nCount;
        m_nCount = 0;
        for (int i = 0; i < count; ++i) {
            T* entity = m_pData[i];
            m_pData[i] = nullptr;
            if (entity)
                entity->InternalRelease();
        }
    }

    // Only when the array is full: grows by the grow step. Moved slots keep their references.
    void Grow()
    {
        if (m_nCapacity - m_nCount >= 1)
            return;
        T** slots = NewSlots(m_nCapacity + m_nGrow);
        if (m_nCount > 0)
            std::memcpy(slots, m_pData, sizeof(T*) * m_nCount);
        FreeSlots();
        m_pData = slots;
        m_nCapacity += m_nGrow;
    }

    // Gives back every reference, then holds n empty slots, all in use.
    void SetSize(int n)
    {
        Empty();
        FreeSlots();
        if (n < 0)
            n = 0;
        m_pData = n > 0 ? NewSlots(n) : nullptr;
        m_nCapacity = n;
        m_nCount = n;
    }

    int GetCount() const { return m_nCount; }
    T* operator[](int index) const { return m_pData[index]; }
    // The slots themselves, for the save loader, which fills them with references it relinks.
    T** GetData() { return m_pData; }

private:
    void Store(int index, T* entity)
    {
        T* old = m_pData[index];
        m_pData[index] = entity;
        if (entity)
            entity->AddRef();
        if (old)
            old->InternalRelease();
    }

    static T** NewSlots(int count)
    {
        T** slots = static_cast<T**>(cDebugSystem::SafeMalloc(sizeof(T*) * count));
        std::memset(slots, 0, sizeof(T*) * count);
        return slots;
    }

    void FreeSlots()
    {
        if (m_pData)
            cDebugSystem::SafeFree(m_pData);
        m_pData = nullptr;
    }

    int m_nCount;
    int m_nGrow;
    int m_nCapacity;
    T** m_pData;
};
