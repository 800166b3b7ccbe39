/*
 * Holds the parser's shared result and error flag, reports syntax errors and joins sibling lists
 * of the syntax tree.
 */
#include "engine/script/compiler/Parser.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"

cTreeNod* g_pScrParseRoot = nullptr;
int32_t g_iScrParseError = 0;

void ScrParseError(const char* message)
{
    Printf(CH_SCRIPT, "Syntax error on line : %i : %s\n", g_iScrLine, message);
    g_iScrParseError = 1;
}

void AppendNode(cTreeNod* head, cTreeNod* node)
{
    if (!node)
        return;
    if (!head) {
        node->m_pPrev = nullptr;
        node->m_pParent = nullptr;
        if (!node->m_pLast)
            node->m_pLast = node;
        return;
    }
    if (!head->m_pLast)
        head->m_pLast = head;
    if (!node->m_pLast)
        node->m_pLast = node;
    // Joining C-D to A-B links B with C and makes D the last node of A. Only C takes the parent of
    // A.
    node->m_pPrev = head->m_pLast;
    node->m_pParent = head->m_pParent;
    head->m_pLast->m_pNext = node;
    head->m_pLast = node->m_pLast;
}
