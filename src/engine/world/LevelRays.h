#pragma once
// Rays, clearance and sight through a level, and what a hit's indexes name, for
// code that asks the level nothing else. Each is the cBspTree member of the same
// name, inline: they stand on per-frame paths (particle rays, senses, the cameras).

#include <cstdint>

#include "engine/world/bsp/BspTree.h"

// 0 no hit, 1 hit, -1 the start lies inside something solid, 2 no surface holds a solid hit.
inline int BspRayHit(cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit,
                     uint32_t mask)
{
    return level.RayHit(start, dir, length, hit, mask);
}

// 1 when the segment is clear of what the mask names.
inline int BspPoint2Point(cBspTree& level, const tVect3& p1, const tVect3& p2, uint32_t mask)
{
    return level.Point2Point(p1, p2, mask);
}

// 1 when the segment stays in empty leaves.
inline int BspPoint2PointBsp(cBspTree& level, const tVect3& p1, const tVect3& p2)
{
    return level.Point2PointBsp(p1, p2);
}

// 1 when the point is in solid matter of the mask; outside every leaf is solid.
inline int BspPointInSolid(cBspTree& level, const tVect3& point, uint32_t mask)
{
    return level.PointInSolid(point, mask);
}

// The hit cache: a box's items gathered once; rays inside the box test them alone.
inline void BspSetHitCache(cBspTree& level, const tAABB& box, uint32_t mask)
{
    level.SetHitCache(box, mask);
}

inline int BspCachedRayHit(cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit)
{
    return level.HitCache(start, dir, length, hit);
}

// 1 when a leaf of the viewer may see a leaf of the target and the eye's segment to the point is clear.
inline int BspEntSeeEntEyes(cBspTree& level, cObjEntity* viewer, const tVect3& eye, cObjEntity* target,
                            const tVect3& point, uint32_t mask)
{
    return level.EntSeeEntEyes(viewer, eye, target, point, mask);
}

// The counts a hit's surface and leaf indexes are checked against.
inline int BspSurfCount(const cBspTree& level)
{
    return int(level.m_Surfs.size());
}

inline int BspLeafCount(const cBspTree& level)
{
    return int(level.m_Leafs.size());
}

// The lightmap colour (0x00RRGGBB) of the surface under the point; white without a lightmap.
inline void BspSurfaceColor(const cBspTree& level, int surf, const tVect3& point, uint32_t* colour)
{
    level.GetSurfaceColor(surf, point, colour);
}
