#pragma once
// The pieces of world geometry that gatherers cut out of a box for other
// subsystems: triangles and convex volumes for the rigid-body collision
// (cCollDatas, which the collision owns and the level and the terrain fill),
// and polygons to project decals onto (tProjPoly).
//  - The store's four arrays grow by doubling and are kept from gathering to
//    gathering: each gathering sets the counts to 0 and reuses the memory.
//  - An add past an array's limit answers null and changes nothing, so a
//    gatherer ends there and the store keeps what it holds.
//  - A polygon points into the vertex array and a volume into the plane array;
//    when an array moves, those pointers are moved onto the new one.

#include <cstdint>

#include "engine/core/math/Vector.h"

struct tBspPlane;

struct tCollPoly
{
    tVect3* m_pVerts;
    tVect3 m_vNormal;     // unit length unless degenerate
    uint32_t m_dwGap;     // bytes between the end of one vertex and the start of the next
    uint32_t m_nNumVerts;
};

// The convex region behind all of its planes.
struct tCollVolume
{
    uint32_t m_nNumPlanes;
    const tBspPlane** m_ppPlanes;
};

// A polygon of ProjSurfsInBound; its vertices lie in the level's projection pool.
struct tProjPoly
{
    tVect3* m_pVerts;
    uint32_t m_nNumVerts;
    tVect3 m_vNormal;
    uint32_t m_nSurf;  // the level surface it comes from
};

class cCollDatas
{
public:
    static constexpr uint32_t MAX_POLYS = 256;
    static constexpr uint32_t MAX_VOLUMES = 64;
    static constexpr uint32_t MAX_VERTS = 512;   // an add must stay below it
    static constexpr uint32_t MAX_PLANES = 256;  // likewise

    template <class T>
    struct tArray
    {
        uint32_t m_nCapacity = 0;
        uint32_t m_nCount = 0;
        T* m_pData = nullptr;
    };

    // Each array with room for 16 records and none held.
    cCollDatas();
    ~cCollDatas();
    cCollDatas(const cCollDatas&) = delete;
    cCollDatas& operator=(const cCollDatas&) = delete;

    // Every count to 0; the arrays are kept.
    void Clear();
    // The next polygon, or null when 256 are held.
    tCollPoly* AddPoly();
    // n vertices, or null when count + n would reach 512.
    tVect3* AddVerts(uint32_t n);
    // The next volume, or null when 64 are held.
    tCollVolume* AddVolume();
    // n plane slots, or null when count + n would reach 256.
    const tBspPlane** AddPlanes(uint32_t n);
    // A packed triangle with its normal; false, with nothing added, when three more vertices
    // or one more polygon would not fit, which ends a gathering.
    bool AddTriangle(const tVect3& a, const tVect3& b, const tVect3& c, const tVect3& normal);

    tArray<tCollPoly> m_Polys;
    tArray<tCollVolume> m_Volumes;
    tArray<tVect3> m_Verts;
    tArray<const tBspPlane*> m_Planes;
};
