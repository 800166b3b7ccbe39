#pragma once
// The indexed string list of the script compiler and machine: texts are
// numbered in the order they are added, from 0, and the number is the text's
// identity everywhere else (identifiers, string constants, file names).

#include <cstddef>
#include <cstdint>

#include "engine/core/containers/List.h"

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

// The entries are the list's elements (GetAt gives an entry's address); the list
// grows by its step of 16 from 16 when fewer than two free slots remain.
class cStrTable : public cList<cIDName*>
{
public:
    cStrTable();
    ~cStrTable() override;
    cStrTable(const cStrTable&) = delete;
    cStrTable& operator=(const cStrTable&) = delete;

    // The list's own operations stay, the element Add among them.
    using cList<cIDName*>::Add;
    // A new entry holding a copy of the text (an empty text for null); never
    // searches, so a text added twice gets two indices. Returns the new index.
    virtual int32_t Add(const char* text);
    int32_t Add(std::nullptr_t) { return Add(static_cast<const char*>(nullptr)); }
    // The index of the entry for the text, or -1. With a hash the names compare
    // up to the first blank (the hash's walk); without one, exactly and in index order.
    virtual int32_t Search(const char* text) const;
    // Deletes every entry; a table with a hash gets a new empty one of 39 buckets.
    virtual void Reset();
    // Replaces the hash with a new empty one of 64 buckets; entries already in
    // the table are not entered into it.
    virtual cStrHash* AddHash();

    int32_t GetCapacity() const { return m_nSize; }
    // The text of an entry; null for an index outside the table.
    const char* GetText(int32_t index) const
    {
        return index >= 0 && index <= m_nLast ? m_pData[index]->m_pText : nullptr;
    }
    cStrHash* GetHash() const { return m_pHash; }

private:
    cStrHash* m_pHash = nullptr;
};
