#pragma once
// A run of intermediate instructions being put together by code generation:
// pieces (single instructions or a node's code) are chained in the order added.

#include "engine/script/compiler/IntCod.h"
#include "engine/script/compiler/TreeNod.h"

class cCodeChain
{
public:
    void Add(cIntCod* first, cIntCod* last)
    {
        if (!first)
            return;
        if (m_pLast)
            m_pLast->m_pNext = first;
        else
            m_pFirst = first;
        m_pLast = last ? last : first;
    }
    void Add(const cTreeNod* node)
    {
        if (node)
            Add(node->m_pCodeIn, node->m_pCodeOut);
    }
    void Put(cIntCod* instruction) { Add(instruction, instruction); }
    cIntCod* Op(uint8_t group, uint8_t opcode, int32_t operand = 0, cIntCod* branch = nullptr)
    {
        cIntCod* instruction = new_int_cod(group, opcode, operand, nullptr, branch);
        Put(instruction);
        return instruction;
    }
    void SetOn(cTreeNod* node) const
    {
        node->m_pCodeIn = m_pFirst;
        node->m_pCodeOut = m_pLast;
    }
    cIntCod* First() const { return m_pFirst; }
    cIntCod* Last() const { return m_pLast; }

private:
    cIntCod* m_pFirst = nullptr;
    cIntCod* m_pLast = nullptr;
};
