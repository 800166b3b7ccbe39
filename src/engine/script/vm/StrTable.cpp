/*
 * Keeps owned text entries in a list, with an optional hash from text to index. Add feeds both,
 * and Search relies on the hash alone once there is one. Entries added before AddHash are
 * therefore not found by Search.
 */
#include "engine/script/vm/StrTable.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StrHash.h"

cIDName::~cIDName()
{
    if (m_pText)
        cDebugSystem::SafeFree(m_pText);
}

cStrTable::cStrTable() : cList<cIDName*>(16, 16) {}

cStrTable::~cStrTable()
{
    // Reset replaces an existing hash with an empty one, so the hash is deleted after it.
    Reset();
    delete m_pHash;
    m_pHash = nullptr;
}

int32_t cStrTable::Add(const char* text)
{
    guard(cStrTable::Add);
    cIDName* entry = new cIDName;
    entry->m_pText = ScrStrDup(text && *text ? text : "");
    // Two free slots before the entry goes in, as the table always grew.
    Reserve(m_nLast + 1);
    const int32_t index = cList<cIDName*>::Add(entry);
    // A null text goes to bucket 0 and matches like an empty name, in line with the empty text
    // stored above.
    if (m_pHash)
        m_pHash->Add(text, index);
    return index;
    unguard;
}

int32_t cStrTable::Search(const char* text) const
{
    if (!text)
        return -1;
    if (m_pHash)
        return m_pHash->FindValue(text, -1);
    for (int32_t i = 0; i <= m_nLast; i++) {
        if (std::strcmp(m_pData[i]->m_pText, text) == 0)
            return i;
    }
    return -1;
}

void cStrTable::Reset()
{
    guard(cStrTable::Reset);
    for (int32_t i = 0; i <= m_nLast; i++) {
        delete m_pData[i];
        m_pData[i] = nullptr;
    }
    // The old hash holds indices of the entries just deleted, so it cannot be kept.
    if (m_pHash) {
        delete m_pHash;
        m_pHash = new cStrHash(39);
    }
    cList<cIDName*>::Reset();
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
