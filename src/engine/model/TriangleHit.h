#pragma once
// The segment-against-triangle test with its outputs, in a form the compiler
// can inline into the mesh's triangle walk; both RayHitTriangle forms (ModelUtil.h) use it.
// The segment p0 to p1 hits the triangle k0, k1, k2 when it crosses the plane
// from the front (the side of (k1 - k0) x (k2 - k0)), a segment ending on the
// plane included, at a point within the triangle's edges; the hit point and
// that unnormalised normal are written only on a hit.

#include <cmath>
#include <cstdint>

#include "engine/core/math/Vector.h"

// The plane of k0, k1, k2: N = (k1 - k0) x (k2 - k0) and d = N . k0.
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

// Whether p0 to p1 crosses the plane from the front (s0 = PlaneSide at p0
// above 0, at p1 not), and where: p0 + (p1 - p0) t.
inline bool CrossPlane(const tVect3& N, float d, float s0, const tVect3& p1, float* t)
{
    const float s1 = PlaneSide(N, d, p1);
    if (!(s0 > 0 && s1 <= 0))
        return false;
    *t = s0 / (s0 - s1);
    return true;
}

inline tVect3 CrossingPoint(const tVect3& p0, const tVect3& p1, float t)
{
    return tVect3(p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t);
}

// The triangle's corners and edges on the two axes u, v its normal leans least
// on (the dropped axis k the one it leans most on, x before y before z), for
// the edge values of a crossing point X there: e_i = (v_i - v_i+1) (u_i - X_u)
// - (u_i - u_i+1) (v_i - X_v), whose signs tell whether X lies within the
// edges. Made from the corners once, an index keeps them to the same bits.
struct tTriangleEdges
{
    float m_afU[3], m_afV[3];          // the corners' u and v
    float m_afEdgeU[3], m_afEdgeV[3];  // u_i - u_i+1, v_i - v_i+1
    uint8_t m_nU, m_nV;
    bool m_bUp;                        // N's k component at or above 0

    tTriangleEdges() = default;
    tTriangleEdges(const tVect3& k0, const tVect3& k1, const tVect3& k2, const tVect3& N)
    {
        const float n[3] = { N.x, N.y, N.z };
        int k = std::fabs(N.x) <= std::fabs(N.y) ? 1 : 0;
        if (std::fabs(n[k]) < std::fabs(N.z))
            k = 2;
        m_bUp = n[k] >= 0;
        m_nU = uint8_t((k + 1) % 3);
        m_nV = uint8_t((k + 2) % 3);
        const tVect3* corners[3] = { &k0, &k1, &k2 };
        for (int i = 0; i < 3; ++i) {
            const float c[3] = { corners[i]->x, corners[i]->y, corners[i]->z };
            m_afU[i] = c[m_nU];
            m_afV[i] = c[m_nV];
        }
        for (int i = 0; i < 3; ++i) {
            m_afEdgeU[i] = m_afU[i] - m_afU[(i + 1) % 3];
            m_afEdgeV[i] = m_afV[i] - m_afV[(i + 1) % 3];
        }
    }
    // The edge values of p0 + (p1 - p0) t.
    void Values(const tVect3& p0, const tVect3& p1, float t, float* e) const
    {
        const float a[3] = { p0.x, p0.y, p0.z }, b[3] = { p1.x, p1.y, p1.z };
        const float xu = a[m_nU] + (b[m_nU] - a[m_nU]) * t, xv = a[m_nV] + (b[m_nV] - a[m_nV]) * t;
        for (int i = 0; i < 3; ++i)
            e[i] = m_afEdgeV[i] * (m_afU[i] - xu) - m_afEdgeU[i] * (m_afV[i] - xv);
    }
    // Within the edges, for the nearest-hit test.
    bool Inside(const float* e) const
    {
        return m_bUp ? (e[0] <= 0) & (e[1] <= 0) & (e[2] <= 0) : (e[0] >= 0) & (e[1] >= 0) & (e[2] >= 0);
    }
    // Within the edges, for the clear-line test.
    static bool Blocks(const float* e)
    {
        return ((e[0] <= 0) & (e[1] <= 0) & (e[2] <= 0)) | ((e[0] > 0) & (e[1] >= 0) & (e[2] >= 0));
    }
};

// The hit test's last steps, for a segment crossing the plane at t.
inline int HitCrossing(const tVect3& p0, const tVect3& p1, float t, const tVect3& N, const tTriangleEdges& edges,
                       tVect3* hit, tVect3* normal)
{
    float e[3];
    edges.Values(p0, p1, t, e);
    if (!edges.Inside(e))
        return 0;
    if (hit)
        *hit = CrossingPoint(p0, p1, t);
    if (normal)
        *normal = N;
    return 1;
}

inline bool BlockingCrossing(const tVect3& p0, const tVect3& p1, float t, const tTriangleEdges& edges)
{
    float e[3];
    edges.Values(p0, p1, t, e);
    return tTriangleEdges::Blocks(e);
}

inline int HitTriangle(const tVect3& p0, const tVect3& p1, const tVect3& k0, const tVect3& k1, const tVect3& k2,
                       tVect3* hit, tVect3* normal)
{
    tVect3 N;
    float d, t;
    TrianglePlane(k0, k1, k2, &N, &d);
    if (!CrossPlane(N, d, PlaneSide(N, d, p0), p1, &t))
        return 0;
    return HitCrossing(p0, p1, t, N, tTriangleEdges(k0, k1, k2, N), hit, normal);
}

// The clear-line test: the segment crosses the plane from the front within the edges.
inline bool BlockedByTriangle(const tVect3& p0, const tVect3& p1, const tVect3& k0, const tVect3& k1, const tVect3& k2)
{
    tVect3 N;
    float d, t;
    TrianglePlane(k0, k1, k2, &N, &d);
    return CrossPlane(N, d, PlaneSide(N, d, p0), p1, &t) && BlockingCrossing(p0, p1, t, tTriangleEdges(k0, k1, k2, N));
}
