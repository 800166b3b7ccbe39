/*
 * Stores polygons, volumes, vertices and plane pointers in four growable arrays whose adds hand
 * out raw slots to fill. Growth may move an array, so AddVerts and AddPlanes then walk the records
 * that point into it and shift those pointers. Pointers a caller holds to slots are not shifted,
 * so they last only until the next add to the same array.
 */
#include "engine/core/math/CollDatas.h"

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"

namespace {

constexpr uint32_t kFirstCapacity = 16;

template <class T>
void Allocate(cCollDatas::tArray<T>& array)
{
    array.m_nCapacity = kFirstCapacity;
    array.m_nCount = 0;
    array.m_pData = static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * kFirstCapacity));
}

template <class T>
void Release(cCollDatas::tArray<T>& array)
{
    cDebugSystem::SafeFree(array.m_pData);
    array.m_pData = nullptr;
    array.m_nCapacity = array.m_nCount = 0;
}

// Doubles the capacity until it exceeds the count to hold. The old start's address,
// kept as a number, or 0 when the array did not move.
template <class T>
uintptr_t Grow(cCollDatas::tArray<T>& array, uint32_t count)
{
    // The test is strict, so one slot stays spare: a capacity of 16 asked to hold 16 already
    // doubles to 32.
    if (array.m_nCapacity > count)
        return 0;
    // A capacity of 0 has to be replaced first, as doubling it would never end the loop.
    uint32_t capacity = array.m_nCapacity ? array.m_nCapacity : kFirstCapacity;
    while (capacity <= count)
        capacity *= 2;
    // Taken before the call, since the old pointer is no longer valid once the block has moved.
    const uintptr_t old = reinterpret_cast<uintptr_t>(array.m_pData);
    array.m_pData = static_cast<T*>(cDebugSystem::SafeRealloc(sizeof(T) * capacity, array.m_pData));
    array.m_nCapacity = capacity;
    return reinterpret_cast<uintptr_t>(array.m_pData) != old ? old : 0;
}

// A pointer into the old array's first count records, moved onto the new one at the
// same offset; one that pointed elsewhere stays as it is.
template <class T>
T* Rebase(T* p, uintptr_t oldStart, uint32_t count, T* newStart)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    // The lower bound is tested first because the subtraction is unsigned and would wrap for an
    // address below the old start.
    if (at < oldStart || at - oldStart >= uintptr_t(count) * sizeof(T))
        return p;
    return newStart + (at - oldStart) / sizeof(T);
}

} // namespace

cCollDatas::cCollDatas()
{
    Allocate(m_Polys);
    Allocate(m_Volumes);
    Allocate(m_Verts);
    Allocate(m_Planes);
}

cCollDatas::~cCollDatas()
{
    Release(m_Planes);
    Release(m_Verts);
    Release(m_Volumes);
    Release(m_Polys);
}

void cCollDatas::Clear()
{
    m_Polys.m_nCount = m_Volumes.m_nCount = m_Verts.m_nCount = m_Planes.m_nCount = 0;
}

tCollPoly* cCollDatas::AddPoly()
{
    if (m_Polys.m_nCount >= MAX_POLYS)
        return nullptr;
    Grow(m_Polys, m_Polys.m_nCount + 1);
    return &m_Polys.m_pData[m_Polys.m_nCount++];
}

tVect3* cCollDatas::AddVerts(uint32_t n)
{
    if (m_Verts.m_nCount + n >= MAX_VERTS)
        return nullptr;
    // m_nCount is raised only after this pass, so Rebase covers just the vertices held before the
    // add.
    if (const uintptr_t old = Grow(m_Verts, m_Verts.m_nCount + n))
        for (uint32_t i = 0; i < m_Polys.m_nCount; ++i) {
            tCollPoly& poly = m_Polys.m_pData[i];
            poly.m_pVerts = Rebase(poly.m_pVerts, old, m_Verts.m_nCount, m_Verts.m_pData);
        }
    tVect3* first = &m_Verts.m_pData[m_Verts.m_nCount];
    m_Verts.m_nCount += n;
    return first;
}

tCollVolume* cCollDatas::AddVolume()
{
    if (m_Volumes.m_nCount >= MAX_VOLUMES)
        return nullptr;
    Grow(m_Volumes, m_Volumes.m_nCount + 1);
    return &m_Volumes.m_pData[m_Volumes.m_nCount++];
}

const tBspPlane** cCollDatas::AddPlanes(uint32_t n)
{
    if (m_Planes.m_nCount + n >= MAX_PLANES)
        return nullptr;
    if (const uintptr_t old = Grow(m_Planes, m_Planes.m_nCount + n))
        for (uint32_t i = 0; i < m_Volumes.m_nCount; ++i) {
            tCollVolume& volume = m_Volumes.m_pData[i];
            volume.m_ppPlanes = Rebase(volume.m_ppPlanes, old, m_Planes.m_nCount, m_Planes.m_pData);
        }
    const tBspPlane** first = &m_Planes.m_pData[m_Planes.m_nCount];
    m_Planes.m_nCount += n;
    return first;
}

bool cCollDatas::AddTriangle(const tVect3& a, const tVect3& b, const tVect3& c, const tVect3& normal)
{
    // Both limits are checked before either add, so a refusal leaves no vertices without a
    // polygon, and the two pointers below need no null test.
    if (m_Verts.m_nCount + 3 >= MAX_VERTS || m_Polys.m_nCount >= MAX_POLYS)
        return false;
    // Vertices come first: if their array moves, the pass over the polygons does not meet the new
    // one, whose m_pVerts is not set yet.
    tVect3* verts = AddVerts(3);
    tCollPoly* poly = AddPoly();
    verts[0] = a;
    verts[1] = b;
    verts[2] = c;
    poly->m_pVerts = verts;
    poly->m_vNormal = normal;
    poly->m_dwGap = 0;
    poly->m_nNumVerts = 3;
    return true;
}
