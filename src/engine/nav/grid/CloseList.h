#pragma once
// The closed sets of the grid searches: unordered lists of search records that
// keep each record's list position in the grid node it stands for.

#include "engine/core/containers/List.h"
#include "engine/nav/grid/SearchRecord.h"

class cCloseList : public cList<tSearchRecord*>
{
public:
    cCloseList(tGridNode* nodes, int capacity) : cList<tSearchRecord*>(capacity, 100), m_pNodes(nodes) {}
    void SetNodes(tGridNode* nodes) { m_pNodes = nodes; }

    // The last element fills the slot; its node learns the new position.
    virtual void Delete(int position);
    int RemoveFast(int index) override
    {
        Delete(index);
        return m_nLast;
    }
    // Every element rebased onto the record buffer at base, by its own index.
    virtual void Restore(tSearchRecord* base);
    tSearchRecord* At(int position) const { return m_pData[position]; }

    tGridNode* m_pNodes;

protected:
    tGridNode& NodeOf(const tSearchRecord* record) const
    {
        return m_pNodes[m_pBalizes ? m_pBalizes[record->m_nNode].m_nNode : record->m_nNode];
    }
    const tBalize* m_pBalizes = nullptr;
};

// The closed set over balizes: the position goes into the balize's node.
class cPCloseList : public cCloseList
{
public:
    cPCloseList(const tBalize* balizes, tGridNode* nodes, int capacity) : cCloseList(nodes, capacity)
    {
        m_pBalizes = balizes;
    }
    void SetBalizes(const tBalize* balizes, tGridNode* nodes)
    {
        m_pBalizes = balizes;
        m_pNodes = nodes;
    }
};
