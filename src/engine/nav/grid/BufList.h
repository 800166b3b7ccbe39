#pragma once
// The records of one search. Records point at their parents inside the buffer,
// so a growth rebases every pointer into it: the parents, the finder's current
// record and the elements of the finder's queues and lists.

#include "engine/core/containers/List.h"
#include "engine/nav/grid/SearchRecord.h"

class cPathGrid;

class cBufList : public cList<tSearchRecord>
{
public:
    explicit cBufList(cPathGrid* finder) : cList<tSearchRecord>(5000, 1000), m_pFinder(finder) {}
    void SetParent(cPathGrid* finder) { m_pFinder = finder; }

    // A record with an own index overwrites its entry; any other is appended and learns its index.
    tSearchRecord* Insert(const tSearchRecord& record) override;
    // Parents rebased from the old buffer onto the new one.
    void Restore(tSearchRecord* oldBase, tSearchRecord* newBase);
    tSearchRecord* Base() const { return m_pData; }
    int Capacity() const { return m_nSize; }

    cPathGrid* m_pFinder;
};
