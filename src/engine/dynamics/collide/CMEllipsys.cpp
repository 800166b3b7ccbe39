/*
 * Gathers contacts for an ellipsoid by walking the level leaves its box touches and testing the
 * plane of each face that passes the filters. Every test starts from an empty contact list,
 * cleared test flags and no last normal. The contacts remain in the model's own list, because the
 * answer is 0 on every path.
 */
#include "engine/dynamics/collide/CMEllipsys.h"

#include <algorithm>
#include <cmath>

#include "engine/world/bsp/BspTree.h"

namespace {

// The normal of the plane tested last, shared by every ellipsoid.
tVect3 s_vLastNormal = g_vZero;

// A face marked so is skipped unless the model's state bit 0 is set.
constexpr uint32_t FACE_SKIPPED = 0x20;
// A plane this close to the one tested just before is not tested again.
constexpr float SAME_PLANE = 0.999f;

} // namespace

void cCMEllipsys::ComputeBoundSph()
{
    m_fBoundRadius = std::max({ m_vDimensions.x, m_vDimensions.y, m_vDimensions.z });
}

void cCMEllipsys::ComputeCollRad(const tVect3& n)
{
    const float x = m_vDimensions.x * n.x, y = m_vDimensions.y * n.y, z = m_vDimensions.z * n.z;
    // Semi-axes (1, 2, 3) and n = (0, 0.6, 0.8) give sqrt(0 + 1.44 + 5.76), about 2.68.
    m_fCollRadius = std::sqrt(x * x + y * y + z * z);
}

int cCMEllipsys::TestCollisions()
{
    if (m_dwState & COLL_STATE_OFF)
        return 0;
    tAABB box;
    cCollModel::GetAABB(&box);
    // The dot product with a zero vector is 0, so the first face is never taken for a repeat.
    s_vLastNormal = g_vZero;
    m_lContacts.Reset();
    m_dwTestFlags = 0;
    if (!m_pBsp)
        return 0;
    cBspTree& level = *m_pBsp;
    int32_t leafs[MAX_LEAFS];
    int32_t count = MAX_LEAFS;
    level.LeafsInBound(box, leafs, &count);
    // The count is bounded by the array size too, so the loop stays inside leafs whatever
    // LeafsInBound writes back.
    for (int i = 0; i < count && i < MAX_LEAFS; ++i) {
        if (leafs[i] < 0 || size_t(leafs[i]) >= level.m_Leafs.size())
            continue;
        const tBspLeaf& leaf = level.m_Leafs[size_t(leafs[i])];
        for (int f = 0; f < leaf.m_wNumSurfs; ++f) {
            // Widened to 64 bits so that the sum cannot wrap before the range check.
            const int64_t face = int64_t(leaf.m_nFirstSurf) + f;
            if (face < 0 || size_t(face) >= level.m_Surfs.size())
                break;
            const tBspSurf& surf = level.m_Surfs[size_t(face)];
            if ((surf.m_dwFlags & FACE_SKIPPED) && !(m_dwState & COLL_STATE_CONTACT))
                continue;
            if (surf.m_dwPlane >= level.m_Planes.size())
                continue;
            const tBspPlane& plane = level.m_Planes[surf.m_dwPlane];
            const tVect3& n = plane.m_vNormal;
            // For unit normals 0.999 is an angle of about 2.6 degrees. Only the plane just before
            // is compared, so a normal may be tested again once another has come between.
            if (VecDot(&n, &s_vLastNormal) > SAME_PLANE)
                continue;
            // Stored before the test, so a plane that gives no contact also spares its neighbour
            // the work.
            s_vLastNormal = n;
            if (PreTestCollision(n, plane.m_fDist) && (m_dwTestFlags & COLL_TEST_CROSSED) == COLL_TEST_CROSSED) {
                tPhysContact contact;
                contact.m_vPoint = tVect3(m_vPosition.x + n.x * m_vDimensions.x, m_vPosition.y + n.y * m_vDimensions.y,
                                          m_vPosition.z + n.z * m_vDimensions.z);
                contact.m_vNormal = n;
                m_lContacts.Add(contact);
            }
        }
    }
    return 0;
}
