#include "engine/script/vm/StrTable.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StrHash.h"

#include <cstring>

cIDName::~cIDName()
{
    if (m_pText)
        cDebugSystem::SafeFree(m_pText);
}

cStrTable::cStrTable()
{
    guard(cStrTable::cStrTable);
    m_iCapacity = 16;
    m_ppItems = static_cast<cIDName**>(cDebugSystem::SafeMalloc(sizeof(cIDName*) * m_iCapacity));
    unguard;
}

cStrTable::~cStrTable()
{
    Reset();
    if (m_pHash) {
        delete m_pHash;
        m_pHash = nullptr;
    }
    cDebugSystem::SafeFree(m_ppItems);
}

int32_t cStrTable::Add(const char* text)
{
    guard(cStrTable::Add);
    cIDName* entry = new cIDName;
    entry->m_pText = ScrStrDup(text && *text ? text : "");
    if (m_iCapacity - GetCount() < 2) {
        const int32_t capacity = m_iCapacity + m_iGrowStep;
        cIDName** items = static_cast<cIDName**>(cDebugSystem::SafeMalloc(sizeof(cIDName*) * capacity));
        if (GetCount())
            std::memcpy(items, m_ppItems, sizeof(cIDName*) * GetCount());
        cDebugSystem::SafeFree(m_ppItems);
        m_ppItems = items;
        m_iCapacity = capacity;
    }
    m_ppItems[++m_iLast] = entry;
    if (m_pHash)
        m_pHash->Add(text, m_iLast);
    return m_iLast;
    unguard;
}

int32_t cStrTable::Search(const char* text) const
{
    if (!text)
        return -1;
    if (m_pHash)
        return m_pHash->FindValue(text, -1);
    for (int32_t i = 0; i <= m_iLast; i++) {
        if (std::strcmp(m_ppItems[i]->m_pText, text) == 0)
            return i;
    }
    return -1;
}

void cStrTable::Reset()
{
    guard(cStrTable::Reset);
    for (int32_t i = 0; i <= m_iLast; i++) {
        delete m_ppItems[i];
        m_ppItems[i] = nullptr;
    }
    if (m_pHash) {
        delete m_pHash;
        m_pHash = new cStrHash(39);
    }
    m_iLast = -1;
    unguard;
}

cStrHash* cStrTable::AddHash()
{
    guard(cStrTable::AddHash);
    if (m_pHash) {
        delete m_pHash;
    }
    m_pHash = new cStrHash(64);
    return m_pHash;
    unguard;
}
