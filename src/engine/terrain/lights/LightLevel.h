#pragma once
// What the lights ask of the level they belong to. The level lives in a higher
// area and implements this; the light engine holds it from SetMap to Free.

#include <cstdint>

#include "engine/core/math/AABB.h"

class cTerrain;

// The lightmap variants of a level surface: the wanted and the shown variant
// masks, and the flag word whose change flags the lights set.
struct tLightSurfVariants
{
    uint8_t* m_pWanted = nullptr;
    const uint8_t* m_pShown = nullptr;
    uint32_t* m_pFlags = nullptr;
};

// A level surface as a light spot draws on it: its plane, the positions and
// normals of its vertices (m_nStride bytes apart) and its triangle list.
struct tLightSurfGeometry
{
    tPlane m_Plane{};
    const tVect3* m_pPositions = nullptr;
    const tVect3* m_pNormals = nullptr;
    int32_t m_nStride = 0;
    int32_t m_nVerts = 0;
    const uint16_t* m_pIndexes = nullptr;
    int32_t m_nIndexes = 0;
};

class cLightLevel
{
public:
    // Both change flags of a surface's flag word.
    static constexpr uint32_t VARIANT_CHANGED = 0x300;

    virtual int GetLightSurfCount() const = 0;
    // False for a surface the level lacks.
    virtual bool GetLightSurfVariants(int surf, tLightSurfVariants& out) = 0;
    virtual bool GetLightSurfGeometry(int surf, tLightSurfGeometry& out) const = 0;
    // The surfaces in the box that a light at the point can reach, at most capacity.
    virtual void LightSurfsInBound(const tAABB& box, const tVect3& light, int32_t* surfs, int32_t* count,
                                   int32_t capacity) = 0;
    // 1 with the hit point when the ray meets the contents of the mask within the length.
    virtual int LightRayHit(const tVect3& start, const tVect3& dir, float length, tVect3* point, uint32_t mask) = 0;
    // Null when the level has no terrain.
    virtual cTerrain* GetLightTerrain() const = 0;

    virtual ~cLightLevel() = default;
};
