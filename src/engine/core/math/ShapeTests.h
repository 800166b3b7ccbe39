#pragma once
// Points, rays and segments against the plain shapes of Shapes.h and a plane:
//  - a plane holds the points p with normal . p = dist; behind it n . p < dist;
//  - a cylinder stands upright whatever its axis says, its caps at centre.y +- half length;
//  - rays take the whole line unless a function says otherwise, and a ray's direction
//    is a unit vector;
//  - each answers 1 or 0 and writes only its out point. Nothing here counts, logs or fails.

#include "engine/core/math/AABB.h"
#include "engine/core/math/Shapes.h"
#include "engine/core/math/Vector.h"

// Boundary included.
int PointInCylinder(const tVect3* point, const tCylinder* cyl);
// 1 when the segment crosses the plane; out is written whenever the crossing lies ahead of
// the start, even past the end. Nearly parallel segments (|n . u| < 0.001) answer 0.
int PlaneVsSegment(const tPlane* plane, const tSegment* seg, tVect3* out);
// 1 when the line is not nearly parallel; out may lie behind the origin.
int PlaneVsRay(const tPlane* plane, const tRay* ray, tVect3* out);
// 1 when the line passes strictly inside the sphere.
int RayInSphere(const tRay* ray, const tSphere* sphere);
// 1 when the line meets the sphere, out the entry point (also behind the origin).
int RayInSphere(const tRay* ray, const tSphere* sphere, tVect3* out);
// 1 when the line meets the cylinder.
int RayInCylinder(const tRay* ray, const tCylinder* cyl);
// The same, out the meeting point nearest the origin along the line (a cap before the
// side, the top cap before the bottom on a tie); a level line gives the point where it
// enters the side, at the origin's height.
int RayInCylinder(const tRay* ray, const tCylinder* cyl, tVect3* out);
