#pragma once
// The routines of the box tests, on 2D points stored x, y in turn.

#include <cstdint>

// The closest points of the lines pa + alpha * ua and pb + beta * ub (unit
// directions); both 0 for parallel lines.
void ClosestPointsOnLines(const float* pa, const float* ua, const float* pb, const float* ub, float* alpha,
                          float* beta);
// The quadrilateral q (four points) clipped to |x| < h[0], |y| < h[1]: at most 8
// points in ret, their number the result.
int32_t IntersectRectQuad(const float h[2], const float q[8], float ret[16]);
// m of the n points p, spread by angle about their centre, the first being i0.
void CullCollisionPoints(int32_t n, const float* p, int32_t m, int32_t i0, int32_t* iret);
