// The level as its lights see it: surface variants and geometry, rays, and the
// lightmap colour under a point.
#include "engine/core/math/RayHit.h"
#include "engine/model/ModelStatic.h"
#include "engine/world/bsp/BspTree.h"

// Hands out pointers into the level's own arrays, so a write through them changes the surface
// itself, and reallocating m_Surfs or m_SurfInfos would leave them dangling. On false, out is
// untouched.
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
    // Position and normal sit side by side in each tBspVertex, so both pointers advance by this
    // many bytes from one vertex to the next.
    out.m_nStride = int32_t(sizeof(tBspVertex));
    out.m_nVerts = record.m_nNumVerts;
    out.m_pIndexes = record.m_pIndexes;
    out.m_nIndexes = record.m_wNumIndexes;
    return true;
}

// The point is written only on a hit; a miss leaves the caller's value.
int cBspTree::LightRayHit(const tVect3& start, const tVect3& dir, float length, tVect3* point, uint32_t mask)
{
    tRayHit hit{};
    if (!RayHit(start, dir, length, &hit, mask))
        return 0;
    *point = hit.m_vPoint;
    return 1;
}

void cBspTree::LightDirShadow(const tVect3& dir, float distance, const tAABB& bound, tShadowProj* proj, int build,
                              float strength, float lift)
{
    static const uint32_t kWhite = 0xFFFFFFFF;
    DirShadow(dir, distance, &kWhite, bound, proj, build, strength, lift);
}

int cBspTree::LightLeafsInBound(const tAABB& box, int (*callback)(int leaf, void* user), void* user)
{
    return LeafsInBoundRec(box, 0, callback, user);
}

// Fills out with the leaf's models, then its entities, and returns how many. Models that use up
// the capacity leave no room for entities. Nothing here marks what was returned, so a model listed
// by several leaves can come back for each.
int cBspTree::LightLeafReceivers(int leaf, const cObjEntity* caster, tShadowCandidate* out, int capacity)
{
    if (leaf < 0 || size_t(leaf) >= m_Leafs.size())
        return 0;
    const tBspLeaf& record = m_Leafs[size_t(leaf)];
    int n = 0;
    for (int i = 0; i < record.m_wNumModels && record.m_pModels && n < capacity; ++i) {
        const uint16_t index = record.m_pModels[i];
        if (index >= m_StaticModels.size())
            continue;
        const tBspStaticModel& model = m_StaticModels[index];
        // Only models marked with the current draw count take part, so the marking must precede
        // this call.
        if (model.m_dwDrawMark != m_dwDrawCount || !model.m_pInstance)
            continue;
        out[n].m_nModel = index;
        out[n].m_pModel = model.m_pInstance;
        out[n].m_pEntity = nullptr;
        out[n].m_Bound = model.m_Bounds;
        ++n;
    }
    // GetLeafNextEnt takes no argument: the place in the walk is kept outside this loop, so a
    // second leaf walk must not start inside it.
    for (cObjEntity* entity = GetLeafFirstEnt(leaf); entity && n < capacity; entity = GetLeafNextEnt()) {
        const tBspEntState* state = BspEntState(entity);
        // The flag that keeps an entity from casting shadows keeps it from receiving them.
        if (entity == caster || !state || !state->m_pBounds || (state->m_bFirstFlags & 1))
            continue;
        out[n].m_nModel = -1;
        out[n].m_pModel = nullptr;
        out[n].m_pEntity = entity;
        out[n].m_Bound = *state->m_pBounds;
        ++n;
    }
    return n;
}

// Draws nothing while no draw operations, or none for shadowed entities, are set.
void cBspTree::LightDrawEntityShadowed(cObjEntity* entity, int shader, const float* projection, float strength)
{
    const tBspEntDrawOps* ops = GetBspEntDrawOps();
    if (ops && ops->m_pfnDrawShadowed)
        ops->m_pfnDrawShadowed(entity, shader, projection, strength);
}

// Leaves opaque white when no lightmap texel can be found; a colour read from a lightmap has its
// top byte cleared, so 0xFFFFFFFF can only mean the fallback.
void cBspTree::GetSurfaceColor(int surf, const tVect3& point, uint32_t* colour) const
{
    *colour = 0xFFFFFFFFu;
    if (surf < 0 || size_t(surf) >= m_SurfInfos.size())
        return;
    const tBspSurfInfo& info = m_SurfInfos[size_t(surf)];
    if (info.m_nLightSample < 0)
        return;
    // The shown frame is an offset from the surface's first sample: 10 with frame 2 reads sample
    // 12. The sum is 64-bit so it can't overflow ahead of the size check.
    const int64_t sample = int64_t(info.m_nLightSample) + info.m_bCurFrame;
    if (sample >= int64_t(m_LightSamples.size()) || m_nLightmapWidth <= 0 || m_nLightmapHeight <= 0)
        return;
    const tBspLightSample& placement = m_LightSamples[size_t(sample)];
    if (placement.m_nLightmap < 0 || placement.m_nLightmap >= m_nLightmaps)
        return;
    const tVect3 d(point.x - placement.m_vOrigin.x, point.y - placement.m_vOrigin.y,
                   point.z - placement.m_vOrigin.z);
    const int width = m_nLightmapWidth, height = m_nLightmapHeight;
    // The dot products give fractions of the page: 0.25 on a width of 128 is texel 32.
    int u = int(VecDot(&d, &placement.m_vS) * float(width));
    int v = int(VecDot(&d, &placement.m_vT) * float(height));
    // Outside the page the nearest texel answers.
    u = u < 0 ? 0 : (u >= width ? width - 1 : u);
    v = v < 0 ? 0 : (v >= height ? height - 1 : v);
    // Pages lie end to end, each row by row: with 128 by 128 pages, page 2, v = 3 and u = 5 give
    // 32768 + 384 + 5 = 33157.
    const size_t page = size_t(placement.m_nLightmap) * size_t(width) * size_t(height);
    *colour = m_Lightmaps[page + size_t(v) * size_t(width) + size_t(u)] & 0x00FFFFFFu;
}
