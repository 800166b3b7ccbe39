/*
 * Searches and frees records of imported classes, functions, variables and constants. A class
 * record owns its two member lists, so deleting it deletes the whole tree beneath it. SearchAll
 * combines SearchVar and SearchFnc and climbs the base numbers through the shared table
 * cTreeNod::m_pImpTable.
 */
#include "engine/script/compiler/ImpTree.h"

#include <cstring>

#include "engine/script/compiler/TreeNod.h"

namespace {

// Each member goes through ~cImpTree itself, so nested lists are freed too.
void DeleteMembers(cList<cImpTree*>* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->GetCount(); i++)
        delete *list->GetAt(i);
    delete list;
}

// A record without a name matches nothing. The comparison is case-sensitive.
bool NameIs(const cImpTree* record, const char* text)
{
    return record->m_pName && std::strcmp(record->m_pName, text) == 0;
}

} // namespace

cImpTree::~cImpTree()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
    if (m_pData)
        cDebugSystem::SafeFree(m_pData);
    DeleteMembers(m_pFunctions);
    DeleteMembers(m_pVars);
}

int32_t cImpTree::SearchVar(const char* text) const
{
    if (!m_pVars || !text)
        return -1;
    for (int32_t i = 0; i < m_pVars->GetCount(); i++)
        if (NameIs(*m_pVars->GetAt(i), text))
            return i;
    return -1;
}

int32_t cImpTree::SearchFnc(const char* text, int32_t count) const
{
    if (!m_pFunctions || !text)
        return -1;
    for (int32_t i = 0; i < m_pFunctions->GetCount(); i++) {
        const cImpTree* record = *m_pFunctions->GetAt(i);
        if (NameIs(record, text) && (count == -1 || record->m_iCount == count))
            return i;
    }
    return -1;
}

int32_t cImpTree::SearchAll(const char* text, cImpTree** entry) const
{
    guard(cImpTree::SearchAll);
    const cList<cImpTree*>* table = cTreeNod::m_pImpTable;
    const cImpTree* record = this;
    // Base numbers come from the export file: a chain longer than the table is a loop.
    const int32_t limit = table ? table->GetCount() + 1 : 1;
    for (int32_t step = 0; record && step < limit; step++) {
        int32_t at = record->SearchVar(text);
        if (at >= 0) {
            if (entry)
                *entry = *record->m_pVars->GetAt(at);
            return at;
        }
        at = record->SearchFnc(text, -1);
        if (at >= 0) {
            if (entry)
                *entry = *record->m_pFunctions->GetAt(at);
            return at;
        }
        const int32_t base = record->m_iBaseNumber;
        // A base number of -1, or one outside the table, ends the climb and the search returns -1.
        record = table && base >= 0 && base < table->GetCount() ? *table->GetAt(base) : nullptr;
    }
    return -1;
    unguard;
}
