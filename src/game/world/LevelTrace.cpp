/*
 * Forwards ray and point queries to a table of functions set from outside, and answers 0 while
 * there is no level or no function for the query.
 */
#include "game/world/LevelTrace.h"

#include "engine/world/BspTree.h"

namespace {

tLevelTrace s_Trace = {};

} // namespace

void SetLevelTrace(const tLevelTrace* trace)
{
    // The table is copied, so the caller's may go away; null clears it.
    s_Trace = trace ? *trace : tLevelTrace{};
}

int RayHit(const tVect3& from, const tVect3& delta, float factor, tRayHit* hit, uint32_t mask)
{
    if (!g_pLevel || !s_Trace.m_pfnRayHit || !hit)
        return 0;
    return s_Trace.m_pfnRayHit(from, delta, factor, hit, mask);
}

int PointInSolid(const tVect3& point, uint32_t mask)
{
    if (!g_pLevel || !s_Trace.m_pfnPointInSolid)
        return 0;
    return s_Trace.m_pfnPointInSolid(point, mask);
}
