// A geometry against the level: every gathered polygon and volume face becomes a
// plane for the geometry's own plane test, and only the contacts that lie on the
// polygon or inside the volume are kept.

#include <algorithm>
#include <limits>

#include "engine/core/math/CollDatas.h"
#include "engine/dynamics/collide/CollModel.h"
#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/collide/geoms/PolygonTests.h"
#include "engine/dynamics/joints/PhysContactGeom.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Serves both as the capacity offered to the plane test for one plane and as the length of the
// scratch array; were the first larger, a test that fills its capacity would write past the array.
constexpr int32_t PLANE_CONTACTS = 3;

void CopyContact(const tPhysContactGeom& from, tPhysContactGeom* to)
{
    // Position, normal and depth are carried over; anything else in the caller's record stays as
    // it was.
    for (int k = 0; k < 4; k++) {
        to->m_vPos[k] = from.m_vPos[k];
        to->m_vNormal[k] = from.m_vNormal[k];
    }
    to->m_fDepth = from.m_fDepth;
}

// The plane test against n . x + w = 0 into the scratch; the contacts written.
int32_t TestPlane(cCollGeom* geom, tCollideFn fn, const tVect3& n, float w, tPhysContactGeom* scratch)
{
    cCollPlane plane(n.x, n.y, n.z, w);
    uint32_t count = PLANE_CONTACTS;
    // The count means something only after a hit: the sphere's and the cylinder's plane tests
    // leave the capacity of 3 in it on a miss, which would pass for three contacts.
    if (!fn(geom, &plane, scratch, int32_t(sizeof(tPhysContactGeom)), &count))
        return 0;
    return ContactCapacity(count);
}

} // namespace

void cCollGeom::PrepareWorldCollTest()
{
    if (g_pLevel)
        g_pLevel->SetHitCache(GetBound(), COLL_CONTENT_MASK);
}

int32_t cCollGeom::TestWorld(tPhysContactGeom* contacts, int32_t stride, cCollDatas* data, uint32_t* count)
{
    data->Clear();
    // Must be read before the next statement zeroes the same byte. Zeroing this early makes every
    // return below report no contacts.
    const int32_t capacity = ContactCapacity(*count);
    SetContactCount(count, 0);
    if (g_pLevel)
        g_pLevel->CollDataInBound(GetBound(), data, COLL_CONTENT_MASK);
    const tCollideFn fn = GetColliderFn(COLL_GEOM_PLANE);
    if (!fn)
        return 0;
    int32_t written = 0;
    tPhysContactGeom scratch[PLANE_CONTACTS];
    for (uint32_t i = 0; i < data->m_Polys.m_nCount && written < capacity; i++) {
        const tCollPoly& poly = data->m_Polys.m_pData[i];
        const tVect3& first = poly.m_pVerts[0];
        // A polygon facing (0, 0, 1) with its first vertex at height 5 gives w = -5, so n . x + w
        // is zero on the polygon.
        const int32_t n = TestPlane(this, fn, poly.m_vNormal, -VecDot(poly.m_vNormal, first), scratch);
        for (int32_t c = 0; c < n && written < capacity; c++) {
            if (COLLISION_BRUTE::PointInPolygon(scratch[c].m_vPos, &first.x, int32_t(poly.m_dwGap),
                                                int32_t(poly.m_nNumVerts)))
                CopyContact(scratch[c], ContactAt(contacts, stride, written++));
        }
    }
    for (uint32_t i = 0; i < data->m_Volumes.m_nCount && written < capacity; i++) {
        const tCollVolume& volume = data->m_Volumes.m_pData[i];
        const auto* const* planes = reinterpret_cast<const float* const*>(volume.m_ppPlanes);
        // Holds the two shallowest contacts over all faces of the volume. The infinite depths let
        // the first two finite ones in, and listed keeps unfilled entries from being copied out.
        tPhysContactGeom best[2];
        best[0].m_fDepth = best[1].m_fDepth = std::numeric_limits<float>::infinity();
        int32_t listed = 0;
        for (uint32_t p = 0; p < volume.m_nNumPlanes; p++) {
            const tBspPlane& plane = *volume.m_ppPlanes[p];
            // Volume planes store n . x = d, the collision plane n . x + w = 0, hence the changed
            // sign.
            const int32_t n = TestPlane(this, fn, plane.m_vNormal, -plane.m_fDist, scratch);
            for (int32_t c = 0; c < n; c++) {
                if (!PointInVolume(scratch[c].m_vPos, planes, int32_t(volume.m_nNumPlanes)))
                    continue;
                // Depths 0.3, 0.1, 0.2 end as 0.1 and 0.2: 0.1 pushes 0.3 to second place, then
                // 0.2 replaces it.
                const int place = scratch[c].m_fDepth < best[0].m_fDepth ? 0 : scratch[c].m_fDepth < best[1].m_fDepth ? 1 : 2;
                if (place == 0)
                    best[1] = best[0];
                if (place < 2) {
                    best[place] = scratch[c];
                    listed = std::min(listed + 1, 2);
                }
            }
        }
        for (int32_t c = 0; c < listed && written < capacity; c++)
            CopyContact(best[c], ContactAt(contacts, stride, written++));
    }
    SetContactCount(count, written);
    return written;
}
