#pragma once
// The segment-against-triangle test with its outputs, in a form the compiler
// can inline into the mesh's triangle walk; both RayHitTriangle forms (ModelUtil.h) use it.
// The segment p0 to p1 hits the triangle k0, k1, k2 when it crosses the plane
// from the front (the side of (k1 - k0) x (k2 - k0)), a segment ending on the
// plane included, at a point within the triangle's edges; the hit point and
// that unnormalised normal are written only on a hit.

#include <cmath>

#include "engine/core/math/Vector.h"

namespace model_detail {

inline float Axis(const tVect3& v, int k)
{
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

} // namespace model_detail

// The plane of k0, k1, k2: N = (k1 - k0) x (k2 - k0) and d = N . k0, as the
// tests below take them (an index keeps them made once, to the same bits).
inline void TrianglePlane(const tVect3& k0, const tVect3& k1, const tVect3& k2, tVect3* N, float* d)
{
    const float ax = k1.x - k0.x, ay = k1.y - k0.y, az = k1.z - k0.z;
    const float bx = k2.x - k0.x, by = k2.y - k0.y, bz = k2.z - k0.z;
    *N = tVect3(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
    *d = N->x * k0.x + N->y * k0.y + N->z * k0.z;
}

// N . p - d: above 0 on the triangle's front.
inline float PlaneSide(const tVect3& N, float d, const tVect3& p)
{
    return N.x * p.x + N.y * p.y + N.z * p.z - d;
}

// The shared first steps on the triangle's plane N, d: false unless the
// segment crosses it from the front; then the crossing point X, the dropped
// axis k and the three edge values e, whose signs tell whether X lies within
// the edges.
inline bool CrossTrianglePlane(const tVect3& p0, const tVect3& p1, const tVect3& k0, const tVect3& k1,
                               const tVect3& k2, const tVect3& N, float d, tVect3* X, int* k, float* e)
{
    using model_detail::Axis;
    const float s0 = PlaneSide(N, d, p0), s1 = PlaneSide(N, d, p1);
    if (!(s0 > 0 && s1 <= 0))
        return false;
    const float t = s0 / (s0 - s1);
    *X = tVect3(p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t);
    *k = std::fabs(N.x) <= std::fabs(N.y) ? 1 : 0;
    if (std::fabs(Axis(N, *k)) < std::fabs(N.z))
        *k = 2;
    const int u = (*k + 1) % 3, v = (*k + 2) % 3;
    e[0] = (Axis(k0, v) - Axis(k1, v)) * (Axis(k0, u) - Axis(*X, u)) -
           (Axis(k0, u) - Axis(k1, u)) * (Axis(k0, v) - Axis(*X, v));
    e[1] = (Axis(k1, v) - Axis(k2, v)) * (Axis(k1, u) - Axis(*X, u)) -
           (Axis(k1, u) - Axis(k2, u)) * (Axis(k1, v) - Axis(*X, v));
    e[2] = (Axis(k2, v) - Axis(k0, v)) * (Axis(k2, u) - Axis(*X, u)) -
           (Axis(k2, u) - Axis(k0, u)) * (Axis(k2, v) - Axis(*X, v));
    return true;
}

// Whether the crossing lies within the edges, for the nearest-hit test.
inline bool CrossingInside(const tVect3& N, int k, const float* e)
{
    return model_detail::Axis(N, k) >= 0 ? (e[0] <= 0 && e[1] <= 0 && e[2] <= 0)
                                         : (e[0] >= 0 && e[1] >= 0 && e[2] >= 0);
}

// Whether the crossing lies within the edges, for the clear-line test.
inline bool CrossingBlocks(const float* e)
{
    return (e[0] <= 0 && e[1] <= 0 && e[2] <= 0) || (e[0] > 0 && e[1] >= 0 && e[2] >= 0);
}

inline int HitTrianglePlane(const tVect3& p0, const tVect3& p1, const tVect3& k0, const tVect3& k1, const tVect3& k2,
                            const tVect3& N, float d, tVect3* hit, tVect3* normal)
{
    tVect3 X;
    int k;
    float e[3];
    if (!CrossTrianglePlane(p0, p1, k0, k1, k2, N, d, &X, &k, e) || !CrossingInside(N, k, e))
        return 0;
    if (hit)
        *hit = X;
    if (normal)
        *normal = N;
    return 1;
}

inline int HitTriangle(const tVect3& p0, const tVect3& p1, const tVect3& k0, const tVect3& k1, const tVect3& k2,
                       tVect3* hit, tVect3* normal)
{
    tVect3 N;
    float d;
    TrianglePlane(k0, k1, k2, &N, &d);
    return HitTrianglePlane(p0, p1, k0, k1, k2, N, d, hit, normal);
}

// The clear-line test on the plane N, d: the segment crosses it from the front within the edges.
inline bool BlockedByTrianglePlane(const tVect3& p0, const tVect3& p1, const tVect3& k0, const tVect3& k1,
                                   const tVect3& k2, const tVect3& N, float d)
{
    tVect3 X;
    int k;
    float e[3];
    return CrossTrianglePlane(p0, p1, k0, k1, k2, N, d, &X, &k, e) && CrossingBlocks(e);
}
