// The level as its lights see it: surface variants and geometry, rays.
#include "engine/core/math/RayHit.h"
#include "engine/world/BspTree.h"

// On success the caller receives pointers into the surface tables, not copies: writing through
// them changes the level's own records, and a resize of m_Surfs or m_SurfInfos leaves them
// dangling. The index must exist in both tables.
bool cBspTree::GetLightSurfVariants(int surf, tLightSurfVariants& out)
{
    if (surf < 0 || size_t(surf) >= m_Surfs.size() || size_t(surf) >= m_SurfInfos.size())
        return false;
    tBspSurfInfo& info = m_SurfInfos[size_t(surf)];
    out.m_pWanted = &info.m_bWantFrame;
    out.m_pShown = &info.m_bCurFrame;
    out.m_pFlags = &m_Surfs[size_t(surf)].m_dwFlags;
    return true;
}

// Refuses before writing to out, so a false return leaves it unchanged. Positions and normals
// point into the same interleaved vertices; the caller steps both by m_nStride bytes.
bool cBspTree::GetLightSurfGeometry(int surf, tLightSurfGeometry& out) const
{
    if (surf < 0 || size_t(surf) >= m_Surfs.size())
        return false;
    const tBspSurf& record = m_Surfs[size_t(surf)];
    if (!record.m_pVerts || !record.m_pIndexes || record.m_dwPlane >= m_Planes.size())
        return false;
    const tBspPlane& plane = m_Planes[record.m_dwPlane];
    out.m_Plane = tPlane{ plane.m_vNormal, plane.m_fDist, plane.m_wType, plane.m_wSignBits };
    out.m_pPositions = &record.m_pVerts[0].m_vPos;
    out.m_pNormals = &record.m_pVerts[0].m_vNormal;
    out.m_nStride = int32_t(sizeof(tBspVertex));
    out.m_nVerts = record.m_nNumVerts;
    out.m_pIndexes = record.m_pIndexes;
    out.m_nIndexes = record.m_wNumIndexes;
    return true;
}

// Only a hit writes to point; a miss returns 0 and leaves it alone.
int cBspTree::LightRayHit(const tVect3& start, const tVect3& dir, float length, tVect3* point, uint32_t mask)
{
    tRayHit hit{};
    if (!RayHit(start, dir, length, &hit, mask))
        return 0;
    *point = hit.m_vPoint;
    return 1;
}
