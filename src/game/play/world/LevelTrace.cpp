#include "game/play/world/LevelTrace.h"

#include "engine/world/LevelRays.h"

namespace {

tLevelTrace s_Trace = {};

} // namespace

void SetLevelTrace(const tLevelTrace* trace)
{
    s_Trace = trace ? *trace : tLevelTrace{};
}

int RayHit(const tVect3& from, const tVect3& delta, float factor, tRayHit* hit, uint32_t mask)
{
    if (!g_pLevel || !hit)
        return 0;
    if (s_Trace.m_pfnRayHit)
        return s_Trace.m_pfnRayHit(from, delta, factor, hit, mask);
    // Only a hit with its point and normal counts: a start inside solid matter (-1) or a
    // hit no surface holds (2) leaves the record without them, and the point test that
    // follows every move keeps the caller out of the solid.
    return BspRayHit(*g_pLevel, from, delta, factor, hit, mask) == 1 ? 1 : 0;
}

int PointInSolid(const tVect3& point, uint32_t mask)
{
    if (!g_pLevel)
        return 0;
    if (s_Trace.m_pfnPointInSolid)
        return s_Trace.m_pfnPointInSolid(point, mask);
    return BspPointInSolid(*g_pLevel, point, mask);
}
