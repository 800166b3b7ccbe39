#pragma once
// Two oriented boxes by the GJK distance algorithm with its determinant sub-simplex
// step: whether they overlap, a witness point on each, and a contact made from them.
// The simplex state is per thread; a call leaves it for the next to overwrite.

#include "engine/core/math/OOBB.h"
#include "engine/physics/body/ColisionData.h"

// 1 when the boxes overlap, the points written in world space; 0 when a separating
// direction was found (the points are left as they were).
int BoxOverlap(const tOOBB& a, const tOOBB& b, tVect3* pointA, tVect3* pointB);
// The unit normal of the face, edge or corner region of the box that the offset u
// (from the centre, world axes) points to; zero for a zero offset.
void ComputeNormal(const tOOBB& box, const tVect3& u, tVect3* normal);
// From the point to the box's corner in the point's octant, measured along the normal.
float BoxDepthAlongNormal(const tOOBB& box, const tVect3& point, const tVect3& normal);
// On overlap: the point on A (world), the normal of A's region it lies in, the depth; 1.
int BoxContact(const tOOBB& a, const tOOBB& b, tColisionData* contact);
