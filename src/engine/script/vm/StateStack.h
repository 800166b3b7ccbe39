#pragma once
// The machine's stack of interrupted script states, oldest first; it grows by
// its step when a push finds it full.

#include <cstdint>

class cState;

class cStateStack
{
public:
    cStateStack(int32_t capacity, int32_t growStep);
    virtual ~cStateStack();
    cStateStack(const cStateStack&) = delete;
    cStateStack& operator=(const cStateStack&) = delete;

    // Every entry into the machine pushes its caller: the common case, room
    // left, is a store in place.
    void Push(cState* state)
    {
        if (m_iTop + 1 < m_iCapacity)
            m_ppItems[++m_iTop] = state;
        else
            PushGrowing(state);
    }
    // The newest state, removed; null when the stack is empty. Every run's end pops one.
    cState* Pop() { return m_iTop < 0 ? nullptr : m_ppItems[m_iTop--]; }

    int32_t GetTop() const { return m_iTop; }
    int32_t GetCapacity() const { return m_iCapacity; }
    cState* GetAt(int32_t index) const { return index >= 0 && index <= m_iTop ? m_ppItems[index] : nullptr; }

private:
    void PushGrowing(cState* state);

    cState** m_ppItems = nullptr;
    int32_t m_iCapacity = 0;
    int32_t m_iTop = -1;
    int32_t m_iGrowStep = 0;
};
