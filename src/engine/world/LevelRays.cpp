#include "engine/world/LevelRays.h"

#include "engine/world/bsp/BspTree.h"

int BspRayHit(cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit, uint32_t mask)
{
    return level.RayHit(start, dir, length, hit, mask);
}

int BspPoint2Point(cBspTree& level, const tVect3& p1, const tVect3& p2, uint32_t mask)
{
    return level.Point2Point(p1, p2, mask);
}

int BspPoint2PointBsp(cBspTree& level, const tVect3& p1, const tVect3& p2)
{
    return level.Point2PointBsp(p1, p2);
}

int BspPointInSolid(cBspTree& level, const tVect3& point, uint32_t mask)
{
    return level.PointInSolid(point, mask);
}

void BspSetHitCache(cBspTree& level, const tAABB& box, uint32_t mask)
{
    level.SetHitCache(box, mask);
}

int BspCachedRayHit(cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit)
{
    return level.HitCache(start, dir, length, hit);
}

int BspEntSeeEntEyes(cBspTree& level, cObjEntity* viewer, const tVect3& eye, cObjEntity* target,
                     const tVect3& point, uint32_t mask)
{
    return level.EntSeeEntEyes(viewer, eye, target, point, mask);
}

int BspSurfCount(const cBspTree& level)
{
    return int(level.m_Surfs.size());
}

int BspLeafCount(const cBspTree& level)
{
    return int(level.m_Leafs.size());
}

void BspSurfaceColor(const cBspTree& level, int surf, const tVect3& point, uint32_t* colour)
{
    level.GetSurfaceColor(surf, point, colour);
}
