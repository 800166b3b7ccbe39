// The level as its decals see it: surface chains, planes and colours, and the
// candidate surfaces of a leaf.
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Brushes whose sides take no decal.
constexpr uint32_t kNoDecalBrush = 0x08 | 0x40;

} // namespace

// Hands out a pointer into the surface record itself, so the caller can read and rewrite the head
// of the decal chain in place. It is null for an index outside the table, and goes stale if
// m_Surfs is ever reallocated.
uint16_t* cBspTree::GetDecalSurfHead(int surf)
{
    return surf >= 0 && size_t(surf) < m_Surfs.size() ? &m_Surfs[size_t(surf)].m_wFirstDecal : nullptr;
}

// Gives -1 for an index outside the table, so the result needs a check before it is used as a
// shader number.
int cBspTree::GetDecalSurfShader(int surf) const
{
    return surf >= 0 && size_t(surf) < m_Surfs.size() ? m_Surfs[size_t(surf)].m_nShader : -1;
}

// Fills out only when it returns true. On false, out keeps whatever the caller had in it.
bool cBspTree::GetDecalSurf(int surf, tDecalSurf& out) const
{
    if (surf < 0 || size_t(surf) >= m_Surfs.size())
        return false;
    const tBspSurf& record = m_Surfs[size_t(surf)];
    // A surface without vertices, or one whose plane number lies outside the plane table, has
    // nothing to project a decal on.
    if (!record.m_pVerts || record.m_dwPlane >= m_Planes.size())
        return false;
    const tBspPlane& plane = m_Planes[record.m_dwPlane];
    out.m_Plane = tPlane{ plane.m_vNormal, plane.m_fDist, plane.m_wType, plane.m_wSignBits };
    // No vertices are copied: the pointer goes to the position inside the first vertex record, and
    // the stride of a whole tBspVertex leads to the next. The result is good only while the
    // surface keeps its vertex array.
    out.m_pPositions = &record.m_pVerts[0].m_vPos;
    out.m_nStride = int32_t(sizeof(tBspVertex));
    out.m_nVerts = record.m_nNumVerts;
    return true;
}

void cBspTree::GetDecalSurfColor(int surf, const tVect3& point, uint32_t* colour) const
{
    GetSurfaceColor(surf, point, colour);
}

void cBspTree::DecalSurfsInBound(const tAABB& box, tProjPoly* polys, int32_t* count, int32_t capacity,
                                 uint32_t contents)
{
    ProjSurfsInBound(box, polys, count, capacity, contents);
}

int cBspTree::GetDecalLeafNeighbours(int leaf, int32_t* leafs, int capacity) const
{
    // The path finders' walk across portals changes nothing of the level.
    return const_cast<cBspTree*>(this)->PathLeafNeighbours(leaf, leafs, capacity);
}

// Gathers surfaces from two sources, the leaf's own run and the brush sides of its brush groups,
// and returns how many were stored. A surface reached by both ways can be listed twice, as nothing
// compares it with earlier entries.
int cBspTree::GetDecalLeafSurfs(int leaf, const tAABB& box, int32_t* surfs, int capacity) const
{
    if (leaf < 0 || size_t(leaf) >= m_Leafs.size())
        return 0;
    const tBspLeaf& record = m_Leafs[size_t(leaf)];
    int n = 0;
    // Both sources go through this one filter, so a side with a surface number of -1 is dropped
    // here, and the capacity test comes before the write.
    auto take = [&](int surf) {
        if (surf >= 0 && size_t(surf) < m_Surfs.size() && n < capacity
            && BoxesOverlap(m_Surfs[size_t(surf)].m_Bounds, box))
            surfs[n++] = surf;
    };
    for (int i = 0; i < record.m_wNumSurfs; ++i)
        take(record.m_nFirstSurf + i);
    for (int g = 0; g < record.m_wNumBrushGroups && n < capacity; ++g) {
        const size_t groupIndex = size_t(record.m_wFirstBrushGroup) + size_t(g);
        // Boxes are tested from the group down to the brush and then the surface, so one miss
        // saves all the tests below it.
        if (groupIndex >= m_BrushGroups.size() || !BoxesOverlap(m_BrushGroups[groupIndex].m_Bounds, box))
            continue;
        const tBspBrushGroup& group = m_BrushGroups[groupIndex];
        for (int b = 0; b < group.m_wNumBrushes; ++b) {
            const size_t brushIndex = size_t(group.m_wFirstBrush) + size_t(b);
            if (brushIndex >= m_Brushes.size())
                continue;
            const tBspBrush& brush = m_Brushes[brushIndex];
            // Either of the two content bits is enough to leave out the whole brush with its
            // sides.
            if ((brush.m_dwContents & kNoDecalBrush) || !BoxesOverlap(brush.m_Bounds, box))
                continue;
            for (int s = 0; s < brush.m_nNumSides; ++s) {
                const size_t side = size_t(brush.m_nFirstSide) + size_t(s);
                if (side < m_BrushSides.size())
                    take(m_BrushSides[side].m_nSurf);
            }
        }
    }
    return n;
}
