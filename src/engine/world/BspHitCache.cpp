#include "engine/world/BspTree.h"

#include "engine/core/math/RayHit.h"

// Stand-in until the hit cache lands: nothing is gathered, and every ray is the
// full query, which answers what the cache would.
void cBspTree::SetHitCache(const tAABB& box, uint32_t mask)
{
}

int cBspTree::HitCache(const tVect3& start, const tVect3& dir, float length, tRayHit* hit)
{
    return RayHit(start, dir, length, hit, RAYMASK_COMMON);
}
