#pragma once
// Point, segment, plane and triangle predicates of the level test, on plain
// three-float points; planes are the temporary ones of cCollPlane.

#include <cstdint>

class cCollPlane;

// 1 when some two vertices are seen from p at a right or wider angle.
int32_t PointInTriangle(const float* p, const float* a, const float* b, const float* c);

namespace COLLISION_BRUTE {
// Vertices 12 + extra bytes apart; 1 when p lies in a triangle of the fan from the first.
int32_t PointInPolygon(const float* p, const float* first, int32_t extra, int32_t count);
} // namespace COLLISION_BRUTE

// Planes a, b, c, d with (a, b, c) . x = d; 1 when p is on or behind every one.
int32_t PointInVolume(const float* p, const float* const* planes, int32_t count);
// 1 when the segment crosses the plane; the crossing of the line is written
// whenever it lies ahead of a.
int32_t TestSegmentPlaneIntersection(const float* a, const float* b, const cCollPlane& plane, float* out);
// 1 when the planes meet, with a point of the line and its unit direction.
int32_t TestPlanePlaneIntersection(const cCollPlane& p1, const cCollPlane& p2, float* point, float* dir);
// Segments on one line: 1 with the ends of their overlap (two of the given ends).
int32_t TestColinearSegmentSegmentIntersection(const float* p0, const float* p1, const float* q0, const float* q1,
                                               float* a, float* b);
// 1 with the point or segment p, q the triangles share.
int32_t TestTriangleTriangleIntersection(const float* a1, const float* a2, const float* a3, const float* b1,
                                         const float* b2, const float* b3, float* p, float* q);
