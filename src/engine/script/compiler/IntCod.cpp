/*
 * Creates intermediate instructions and keeps each one in a doubly linked registry headed by
 * g_pLive. The registry links are separate from m_pNext and m_pBranch, which describe the code
 * itself, so unlinking an instruction leaves the pointers of other instructions to it unchanged.
 */
#include "engine/script/compiler/IntCod.h"

#include "engine/core/debug/DebugSystem.h"

int32_t g_iScrCodeFile = -1;
int32_t g_iScrCodeLine = -1;

namespace {

cIntCod* g_pLive = nullptr;
int32_t g_iLiveCount = 0;

} // namespace

cIntCod::cIntCod(uint8_t group, uint8_t opcode, int32_t operand, cIntCod* next, cIntCod* branch)
    : m_iOperand(operand), m_cGroup(group), m_cOpcode(opcode), m_iModule(g_iScrCodeFile), m_iFile(g_iScrCodeFile),
      m_iLine(g_iScrCodeLine), m_pNext(next), m_pBranch(branch)
{
    m_pNextLive = g_pLive;
    if (g_pLive)
        g_pLive->m_pPrevLive = this;
    g_pLive = this;
    g_iLiveCount++;
}

cIntCod::~cIntCod()
{
    if (m_pPrevLive)
        m_pPrevLive->m_pNextLive = m_pNextLive;
    else
        g_pLive = m_pNextLive;
    if (m_pNextLive)
        m_pNextLive->m_pPrevLive = m_pPrevLive;
    g_iLiveCount--;
}

void cIntCod::DeleteAll()
{
    // The destructor moves g_pLive on to the next instruction, which is what ends this loop.
    while (g_pLive)
        delete g_pLive;
}

int32_t cIntCod::GetLiveCount()
{
    return g_iLiveCount;
}

cIntCod* new_int_cod(uint8_t group, uint8_t opcode, int32_t operand, cIntCod* next, cIntCod* branch)
{
    guard(new_int_cod);
    return new cIntCod(group, opcode, operand, next, branch);
    unguard;
}
