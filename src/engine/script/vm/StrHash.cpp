/*
 * Implements a chained table whose buckets each start with a nameless sentinel node. Add and
 * Delete can therefore link and unlink without a special case for an empty bucket, while Find
 * starts behind the sentinel. The table owns its nodes, and each node owns its copy of the name.
 */
#include "engine/script/vm/StrHash.h"

#include <cstring>
#include <new>

#include "engine/core/debug/DebugSystem.h"

char* ScrStrDup(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(cDebugSystem::SafeMalloc(size));
    std::memcpy(copy, text, size);
    return copy;
}

cHNod::cHNod(const char* name, int32_t value)
    : m_pName(ScrStrDup(name)), m_iValue(value)
{
}

cHNod::~cHNod()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
}

cStrHash::cStrHash(int32_t buckets)
{
    guard(cStrHash::cStrHash);
    m_iBuckets = buckets > 0 ? buckets : 1;
    m_ppBuckets = static_cast<cHNod**>(cDebugSystem::SafeMalloc(sizeof(cHNod*) * m_iBuckets));
    for (int32_t i = 0; i < m_iBuckets; i++) {
        m_ppBuckets[i] = new cHNod(nullptr, -1);
    }
    unguard;
}

cStrHash::~cStrHash()
{
    for (int32_t i = 0; i < m_iBuckets; i++) {
        cHNod* node = m_ppBuckets[i];
        while (node) {
            cHNod* next = node->m_pNext;
            delete node;
            node = next;
        }
    }
    cDebugSystem::SafeFree(m_ppBuckets);
}

// Bytes above 127 come from files: they are summed unsigned so that the
// bucket can never be negative.
int32_t cStrHash::GetKey(const char* name, int32_t modulus)
{
    if (!name || modulus <= 0)
        return 0;
    uint32_t sum = 0;
    // "Walk fast" sums only W, a, l and k: 87 + 97 + 108 + 107 = 399, which is bucket 9 of 39.
    // Stopping at the blank puts it in the same bucket as "Walk", as NamesMatch requires.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p && *p != ' '; p++)
        sum += *p;
    return static_cast<int32_t>(sum % static_cast<uint32_t>(modulus));
}

bool cStrHash::NamesMatch(const char* stored, const char* query)
{
    if (!stored)
        stored = "";
    if (!query)
        query = "";
    for (size_t i = 0;; i++) {
        const char s = stored[i];
        const char q = query[i];
        if (s == ' ' || s == '\0')
            return q == ' ' || q == '\0';
        // This also ends the loop when the query is the shorter name, before either text is read
        // past its end.
        if (q != s)
            return false;
    }
}

cHNod* cStrHash::Add(const char* name, int32_t value)
{
    guard(cStrHash::Add);
    cHNod* last = m_ppBuckets[Key(name)];
    // Appending at the tail keeps insertion order, so Find returns the oldest of several matching
    // names.
    while (last->m_pNext)
        last = last->m_pNext;
    cHNod* node = new cHNod(name, value);
    last->m_pNext = node;
    return node;
    unguard;
}

bool cStrHash::Delete(cHNod* node)
{
    if (!node)
        return false;
    // The node's own name picks the chain, so it must not change after Add. The match is by
    // address, which leaves duplicates of the name in place.
    for (cHNod* prev = m_ppBuckets[Key(node->m_pName)]; prev; prev = prev->m_pNext) {
        if (prev->m_pNext == node) {
            prev->m_pNext = node->m_pNext;
            delete node;
            return true;
        }
    }
    return false;
}

cHNod* cStrHash::Find(const char* name) const
{
    for (cHNod* node = m_ppBuckets[Key(name)]->m_pNext; node; node = node->m_pNext) {
        if (NamesMatch(node->m_pName, name))
            return node;
    }
    return nullptr;
}
