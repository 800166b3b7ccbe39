#pragma once
// What the decals ask of the level they lie on. The level lives in a higher
// area and implements this; the decal manager holds it while a map is loaded.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/CollDatas.h"

// A level surface as a decal is fitted onto it: its plane and the positions of
// its vertices, m_nStride bytes apart.
struct tDecalSurf
{
    tPlane m_Plane{};
    const tVect3* m_pPositions = nullptr;
    int32_t m_nStride = 0;
    int32_t m_nVerts = 0;
};

class cDecalLevel
{
public:
    // The contents of the surfaces a decal goes on.
    static constexpr uint32_t DECAL_CONTENTS = 0x16F737;

    virtual int GetDecalLeafCount() const = 0;
    virtual int GetDecalSurfCount() const = 0;
    // The surface's first-decal field (0xFFFF none); null for a surface the level lacks.
    virtual uint16_t* GetDecalSurfHead(int surf) = 0;
    // -1 when the surface has no shader.
    virtual int GetDecalSurfShader(int surf) const = 0;
    virtual bool GetDecalSurf(int surf, tDecalSurf& out) const = 0;
    // The lightmap colour (0x00RRGGBB) of the surface at the point.
    virtual void GetDecalSurfColor(int surf, const tVect3& point, uint32_t* colour) const = 0;
    // Polygons to fit onto in the box; their positions live until the next call.
    virtual void DecalSurfsInBound(const tAABB& box, tProjPoly* polys, int32_t* count, int32_t capacity,
                                   uint32_t contents) = 0;
    // The leaves across the leaf's portals, at most capacity; the number written.
    virtual int GetDecalLeafNeighbours(int leaf, int32_t* leafs, int capacity) const = 0;
    // The leaf's candidate surfaces in the box: its own, then those of the sides of its
    // closed brushes; at most capacity, the number written.
    virtual int GetDecalLeafSurfs(int leaf, const tAABB& box, int32_t* surfs, int capacity) const = 0;

    virtual ~cDecalLevel() = default;
};
