#pragma once
// The grid finder's record of one search step, and the grid data the search
// containers write their back-indices into.

#include <cstdint>

#include "engine/core/math/Vector.h"

struct tSearchRecord
{
    double m_dKey;   // estimated total cost: the open queues take the smallest first
    double m_dCost;  // cost so far
    int32_t m_nNode; // a node index, or a balize index in the balize searches
    int32_t m_nIndex;  // own index in the record buffer, -1 while not stored
    tSearchRecord* m_pParent;
};

// Run-time flags of a grid node; every other bit is the level data's own.
enum eGridNodeFlag : uint16_t
{
    GRIDNODE_OPEN = 0x0080,
    GRIDNODE_CLOSED = 0x0100,
    GRIDNODE_BLOCKED = 0x0800,
    GRIDNODE_RUNTIME = GRIDNODE_OPEN | GRIDNODE_CLOSED | GRIDNODE_BLOCKED,
};

// One walkable point, 36 bytes as the level file holds it; the padding is kept as read.
struct tGridNode
{
    static constexpr int DISK_SIZE = 36;
    tVect3 m_vPos;
    int8_t m_cLinks;
    uint8_t m_abPad0[3];
    int32_t m_nFirstLink;
    uint16_t m_wCluster;
    uint8_t m_abPad1[2];
    int32_t m_nOpenPos;   // position in the open queue that holds the node
    int32_t m_nClosePos;  // position in the closed list that holds the node
    uint16_t m_wFlags;
    uint8_t m_abPad2[2];
};
static_assert(sizeof(tGridNode) == tGridNode::DISK_SIZE);

// A vertex of the coarse graph: its node and the clusters it leads into.
struct tBalize
{
    static constexpr int DISK_SIZE = 12;
    int32_t m_nNode;
    int32_t m_nAdjCount;
    int32_t m_nFirstAdj;
};
