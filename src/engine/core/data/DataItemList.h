#pragma once
// The value array shared by all data items: a slot array with a 16-bit size and
// the count of slots written so far.

#include <cstdint>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

// The most slots a value array holds; its size and used count are 16-bit.
constexpr int DATAITEM_MAX_VALUES = 65535;

template <typename T>
class cDataItemList
{
public:
    T* items = nullptr;
    uint16_t size = 0;
    uint16_t used = 0;

    cDataItemList() = default;
    cDataItemList(const cDataItemList&) = delete;
    cDataItemList& operator=(const cDataItemList&) = delete;
    ~cDataItemList() { SetMaxSize(0); }

    // A size past the 16-bit range would wrap and the next store would land past
    // the slots, so it is refused as an error.
    void SetMaxSize(int n)
    {
        if (n < 0 || n > DATAITEM_MAX_VALUES)
            error_exit_in("cDataItemList::SetMaxSize", CH_MESHMAN, "value array size %d outside 0 to %d\n", n,
                          DATAITEM_MAX_VALUES);
        if (n < used)
            used = (uint16_t)n;
        if (n == size)
            return;
        if (n == 0) {
            cDebugSystem::SafeFree(items);
            items = nullptr;
        } else {
            items = (T*)cDebugSystem::SafeRealloc(sizeof(T) * n, items);
            if (n > used)
                memset((void*)(items + used), 0, sizeof(T) * (n - used));
        }
        size = (uint16_t)n;
    }

    // A negative index appends after the last written slot.
    void Set(const T& value, int index)
    {
        if (index < 0)
            index = used;
        if (index >= size)
            SetMaxSize(index + 1);
        if (used < index + 1)
            used = (uint16_t)(index + 1);
        items[index] = value;
    }

    T& operator[](int index) { return items[index]; }
    const T& operator[](int index) const { return items[index]; }
    int GetCount() const { return size; }
    int GetUsedCount() const { return used; }

    // Closes the gap at index among the written slots; the size stays.
    void RemoveAt(int index)
    {
        if (index < 0 || index >= used)
            return;
        used--;
        for (int i = index; i < used; i++)
            items[i] = items[i + 1];
        memset((void*)(items + used), 0, sizeof(T));
    }
};
