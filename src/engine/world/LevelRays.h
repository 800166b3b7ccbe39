#pragma once
// Rays, clearance and sight through a level, and what a hit's indexes name, for
// code that asks the level nothing else. Each forwards to the cBspTree member of
// the same name, with the same answers.

#include <cstdint>

#include "engine/world/Level.h"

class cObjEntity;
struct tAABB;
struct tRayHit;
struct tVect3;

// 0 no hit, 1 hit, -1 the start lies inside something solid, 2 no surface holds a solid hit.
int BspRayHit(cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit, uint32_t mask);
// 1 when the segment is clear of what the mask names.
int BspPoint2Point(cBspTree& level, const tVect3& p1, const tVect3& p2, uint32_t mask);
// 1 when the segment stays in empty leaves.
int BspPoint2PointBsp(cBspTree& level, const tVect3& p1, const tVect3& p2);
// 1 when the point is in solid matter of the mask; outside every leaf is solid.
int BspPointInSolid(cBspTree& level, const tVect3& point, uint32_t mask);
// The hit cache: a box's items gathered once; rays inside the box test them alone.
void BspSetHitCache(cBspTree& level, const tAABB& box, uint32_t mask);
int BspCachedRayHit(cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit);
// 1 when a leaf of the viewer may see a leaf of the target and the eye's segment to the point is clear.
int BspEntSeeEntEyes(cBspTree& level, cObjEntity* viewer, const tVect3& eye, cObjEntity* target,
                     const tVect3& point, uint32_t mask);
// The counts a hit's surface and leaf indexes are checked against.
int BspSurfCount(const cBspTree& level);
int BspLeafCount(const cBspTree& level);
// The lightmap colour (0x00RRGGBB) of the surface under the point; white without a lightmap.
void BspSurfaceColor(const cBspTree& level, int surf, const tVect3& point, uint32_t* colour);
