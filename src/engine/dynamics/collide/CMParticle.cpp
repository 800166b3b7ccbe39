/*
 * Turns the hits of six short rays around a point into contacts. The base model's test and the
 * radius come first, since the probes use the radius both as their length and as the distance to
 * keep. One hit is enough for an answer of 1, and each hit adds its own contact.
 */
#include "engine/dynamics/collide/CMParticle.h"

#include "engine/core/math/RayHit.h"
#include "engine/world/LevelRays.h"

cCMParticle::cCMParticle()
{
    m_dwState |= COLL_STATE_PROBE;
    m_dwType |= COLL_MODEL_PARTICLE;
}

void cCMParticle::GetAABB(tAABB* box)
{
    if (!(m_dwState & COLL_STATE_BOX_VALID)) {
        m_Box = tAABB(m_vPosition, COLL_DEFAULT_HALF_SIZE, COLL_DEFAULT_HALF_SIZE, COLL_DEFAULT_HALF_SIZE);
        m_dwState |= COLL_STATE_BOX_VALID;
    }
    *box = m_Box;
}

int cCMParticle::TestCollisions()
{
    if (m_dwState & COLL_STATE_OFF)
        return 0;
    cCollModel::TestCollisions();
    ComputeCollRad(g_vZero);
    if ((m_dwState & COLL_STATE_PROBE) && m_pBsp) {
        for (const tVect3& dir : g_aAxisDirs) {
            tRayHit hit{};
            // The cached query takes no content mask: the complex model already applied it when it
            // built the cache, which must happen before this test.
            const int r = (m_dwState & COLL_STATE_HIT_CACHE)
                              ? BspCachedRayHit(*m_pBsp, m_vPosition, dir, m_fCollRadius, &hit)
                              : BspRayHit(*m_pBsp, m_vPosition, dir, m_fCollRadius, &hit, COLL_CONTENT_MASK);
            if (r != 1)
                continue;
            const tVect3& n = hit.m_vNormal;
            tVect3 offset;
            VecSub(&offset, &hit.m_vPoint, &m_vPosition);
            // With radius 0.5 and a floor 0.2 below, the dot product is -0.2 and depth is 0.3, so
            // the contact lies 0.3 up, at 0.5 above the floor.
            const float depth = VecDot(&n, &offset) + m_fCollRadius;
            tPhysContact contact;
            contact.m_vPoint = tVect3(m_vPosition.x + n.x * depth, m_vPosition.y + n.y * depth,
                                      m_vPosition.z + n.z * depth);
            contact.m_vNormal = n;
            m_lContacts.Add(contact);
            m_dwState |= COLL_STATE_CONTACT;
        }
    }
    return m_dwState & COLL_STATE_CONTACT ? 1 : 0;
}
