// What the path finders ask of the level.

#include "engine/core/math/RayHit.h"
#include "engine/world/bsp/BspTree.h"

int cBspTree::PathRayHit(const tVect3& start, const tVect3& dir, float length, uint32_t mask, tVect3* point,
                         int32_t* leaf)
{
    tRayHit hit;
    if (RayHit(start, dir, length, &hit, mask) != 1)
        return 0;
    *point = hit.m_vPoint;
    // A terrain hit names no leaf; the finders keep their nodes by leaf, so it takes the leaf the point lies in.
    *leaf = hit.m_nKind == RAYHIT_TERRAIN ? GetLeaf(hit.m_vPoint) : hit.m_nLeaf;
    return 1;
}

int cBspTree::PathSegmentClear(const tVect3& a, const tVect3& b, uint32_t mask)
{
    return Point2Point(a, b, mask);
}

void cBspTree::PathLeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count)
{
    LeafsInBound(box, leafs, count);
}

int cBspTree::PathLeafNeighbours(int leaf, int32_t* leafs, int capacity)
{
    if (leaf < 0 || size_t(leaf) >= m_Leafs.size())
        return 0;
    const tBspLeaf& from = m_Leafs[size_t(leaf)];
    int n = 0;
    for (int i = 0; i < from.m_wNumPortals && from.m_pPortals && n < capacity; ++i) {
        const uint16_t portal = from.m_pPortals[i];
        if (portal >= m_Portals.size())
            continue;
        const tBspPortal& p = m_Portals[portal];
        leafs[n++] = p.m_awLeafs[0] == leaf ? p.m_awLeafs[1] : p.m_awLeafs[0];
    }
    return n;
}

const uint8_t* cBspTree::PathVisRow(int leaf)
{
    if (m_pPvsCache)
        return m_pPvsCache->GetRow(leaf).m_pLeafRow;
    return m_AllLeafRow.empty() ? nullptr : AllLeafRow();
}
