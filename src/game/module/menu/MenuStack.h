#pragma once
// The open pages of the current menu: page indices, bottom first, the top one
// taking the input. A page may stand on the stack more than once.

#include <cstdint>

#include "engine/core/containers/List.h"

class cMenuStack
{
public:
    cMenuStack() : m_Pages(16, 16) {}

    void Push(int32_t index) { m_Pages.Add(index); }
    void Pop()
    {
        if (m_Pages.GetCount() > 0)
            m_Pages.Remove(m_Pages.GetCount() - 1);
    }
    void Empty() { m_Pages.Reset(); }
    int GetMenusInStack() const { return m_Pages.GetCount(); }
    // -1 for a position outside the stack.
    int32_t GetMenuIdx(int position) const
    {
        return position >= 0 && position < m_Pages.GetCount() ? *m_Pages.GetAt(position) : -1;
    }
    // The lowest position holding the index, -1 when none.
    int MenuIdxOnStack(int32_t index) const
    {
        for (int i = 0; i < m_Pages.GetCount(); ++i)
            if (*m_Pages.GetAt(i) == index)
                return i;
        return -1;
    }
    // Removes the lowest entry of the index, keeping the order of the rest.
    void DeleteFromStack(int32_t index)
    {
        const int position = MenuIdxOnStack(index);
        if (position >= 0)
            m_Pages.Remove(position);
    }
    // Moves the entry to the top, unless absent or on top already.
    void MoveMenuOnTop(int32_t index)
    {
        if (MenuIdxOnStack(index) < 0 || IsOnTop(index))
            return;
        DeleteFromStack(index);
        Push(index);
    }
    bool IsOnTop(int32_t index) const
    {
        return m_Pages.GetCount() > 0 && *m_Pages.GetAt(m_Pages.GetCount() - 1) == index;
    }

private:
    cList<int32_t> m_Pages;
};
