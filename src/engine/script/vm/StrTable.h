#pragma once
// The indexed string list of the script compiler and machine: texts are
// numbered in the order they are added, from 0, and the number is the text's
// identity everywhere else (identifiers, string constants, file names).

#include <cstdint>

class cStrHash;

class cIDName
{
public:
    cIDName() = default;
    virtual ~cIDName();
    cIDName(const cIDName&) = delete;
    cIDName& operator=(const cIDName&) = delete;

    char* m_pText = nullptr;   // counted; never null once the entry is in a table
};

// Growable like the engine's list: capacity 16, grown by 16 when fewer than two
// free slots remain. Stand-in for the engine's cList<T> base until that lands:
// the element access below keeps the list's names.
class cStrTable
{
public:
    cStrTable();
    virtual ~cStrTable();
    cStrTable(const cStrTable&) = delete;
    cStrTable& operator=(const cStrTable&) = delete;

    // A new entry holding a copy of the text (an empty text for null); never
    // searches, so a text added twice gets two indices. Returns the new index.
    int32_t Add(const char* text);
    // The index of the entry for the text, or -1. With a hash the names compare
    // up to the first blank (the hash's walk); without one, exactly and in index order.
    int32_t Search(const char* text) const;
    // Deletes every entry; a table with a hash gets a new empty one of 39 buckets.
    void Reset();
    // Replaces the hash with a new empty one of 64 buckets; entries already in
    // the table are not entered into it.
    cStrHash* AddHash();

    int32_t GetCount() const { return m_iLast + 1; }
    int32_t GetCapacity() const { return m_iCapacity; }
    cIDName* GetAt(int32_t index) const { return m_ppItems[index]; }
    // The text of an entry; null for an index outside the table.
    const char* GetText(int32_t index) const
    {
        return index >= 0 && index <= m_iLast ? m_ppItems[index]->m_pText : nullptr;
    }
    cStrHash* GetHash() const { return m_pHash; }

private:
    int32_t m_iLast = -1;
    int32_t m_iGrowStep = 16;
    int32_t m_iCapacity = 0;
    cIDName** m_ppItems = nullptr;
    cStrHash* m_pHash = nullptr;
};
