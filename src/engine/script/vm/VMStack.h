#pragma once
// The word stack of a script state: its data stack (the object's script data,
// locals, parameters and operands) or its call stack. The words live in the
// script arena and never move, because the machine keeps their script
// addresses in registers and in the stacks themselves. A push past the
// capacity, a pop of an empty stack and a top or depth outside the stack are
// refused through the error scheme before any word is touched.

#include <cstdint>

#include "engine/script/vm/ScrArena.h"

class cState;

class cVMStack
{
public:
    cVMStack(int32_t capacity, cState* owner);
    virtual ~cVMStack();
    cVMStack(const cVMStack&) = delete;
    cVMStack& operator=(const cVMStack&) = delete;

    void Push(int32_t word)
    {
        if (m_iTop + 1 >= m_iCapacity)
            Refuse("push on a full", m_iTop + 1);
        m_pItems[++m_iTop] = word;
    }
    int32_t Pop()
    {
        if (m_iTop < 0)
            Refuse("pop of an empty", m_iTop);
        return m_pItems[m_iTop--];
    }
    int32_t GetTop() const { return m_iTop; }
    // Raises or lowers the stack in one step; words above the old top keep what they held.
    void SetTop(int32_t index)
    {
        if (index < -1 || index >= m_iCapacity)
            Refuse("top outside the", index);
        m_iTop = index;
    }
    // The word depth places below the top (0 is the top word).
    int32_t Peek(int32_t depth) const
    {
        if (depth < 0 || depth > m_iTop)
            Refuse("peek outside the", m_iTop - depth);
        return m_pItems[m_iTop - depth];
    }
    // The script address of element index; the end of the stack is allowed as
    // an address but holds no word.
    tScrAddr operator[](int32_t index) const
    {
        if (index < 0 || index > m_iCapacity)
            Refuse("address outside the", index);
        return m_uItems + static_cast<uint32_t>(index) * 4;
    }
    // Element index itself.
    int32_t& Word(int32_t index) const
    {
        if (index < 0 || index >= m_iCapacity)
            Refuse("word outside the", index);
        return m_pItems[index];
    }
    // The element index of a script address inside the stack, or -1.
    int32_t IndexOf(tScrAddr addr) const
    {
        if (!m_uItems || addr < m_uItems || (addr - m_uItems) % 4 != 0 || (addr - m_uItems) / 4 >= uint32_t(m_iCapacity))
            return -1;
        return static_cast<int32_t>((addr - m_uItems) / 4);
    }

    int32_t* GetData() const { return m_pItems; }
    tScrAddr GetAddr() const { return m_uItems; }
    int32_t GetCapacity() const { return m_iCapacity; }
    cState* GetOwner() const { return m_pOwner; }

private:
    [[noreturn]] void Refuse(const char* what, int32_t index) const;

    int32_t* m_pItems = nullptr;   // null when the capacity is 0 or less
    tScrAddr m_uItems = 0;
    int32_t m_iCapacity = 0;
    int32_t m_iTop = -1;
    cState* m_pOwner = nullptr;
};
