#pragma once
// The name hash of the script system: a small chained table from names to
// integers. The hash stops at the first blank and the comparison treats a blank
// like the end of a name, so an entry "Walk fast" answers a query for "Walk".

#include <cstdint>

// A counted copy of a text; null for null.
char* ScrStrDup(const char* text);

class cHNod
{
public:
    cHNod(const char* name, int32_t value);
    virtual ~cHNod();
    cHNod(const cHNod&) = delete;
    cHNod& operator=(const cHNod&) = delete;

    cHNod* m_pNext = nullptr;
    char* m_pName = nullptr;
    int32_t m_iValue = -1;
    int32_t m_iReserved = 0;
};

class cStrHash
{
public:
    explicit cStrHash(int32_t buckets);
    virtual ~cStrHash();
    cStrHash(const cStrHash&) = delete;
    cStrHash& operator=(const cStrHash&) = delete;

    // The bucket of a name in this table.
    int32_t Key(const char* name) const { return GetKey(name, m_iBuckets); }
    // The bucket of a name in a table of the given size: the sum of its bytes,
    // taken unsigned, up to the first NUL or blank, modulo the size.
    static int32_t GetKey(const char* name, int32_t modulus);
    // 1 when the stored name answers the query (see the header comment).
    static bool NamesMatch(const char* stored, const char* query);

    // Appends {copy of name, value} at the end of the name's bucket; duplicates stay.
    cHNod* Add(const char* name, int32_t value);
    // Unlinks and deletes a node of this table; 0 when the node is not in it.
    bool Delete(cHNod* node);
    // The earliest node whose name answers the query, or null.
    cHNod* Find(const char* name) const;
    // The value of Find, or the caller's value for a missing name.
    int32_t FindValue(const char* name, int32_t missing) const
    {
        const cHNod* node = Find(name);
        return node ? node->m_iValue : missing;
    }

    int32_t GetBuckets() const { return m_iBuckets; }
    // The sentinel head of a bucket; its chain follows m_pNext.
    cHNod* GetBucket(int32_t index) const { return m_ppBuckets[index]; }

private:
    cHNod** m_ppBuckets = nullptr;
    int32_t m_iBuckets = 0;
};
