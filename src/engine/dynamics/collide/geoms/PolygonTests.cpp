/*
 * Answers yes-or-no questions about points, segments, planes and triangles, returning 1 or 0 and
 * writing any geometry found through the caller's pointers. The triangle pair test builds on the
 * rest: it makes a plane from each triangle, collects where each one's edges cross the other's
 * plane, and compares the resulting points along the line the planes share. The point tests for
 * polygons and volumes stand apart from that path and filter the contacts of the level test.
 * Nothing is kept between calls.
 */
#include "engine/dynamics/collide/geoms/PolygonTests.h"

#include <cmath>
#include <cstddef>

#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/joints/JointRows.h"

using physjoint::Cross;
using physjoint::Dot;

namespace {

void Sub3(const float* a, const float* b, float* out)
{
    for (int k = 0; k < 3; k++)
        out[k] = a[k] - b[k];
}

// v of unit length; a vector of zero length stays zero.
void Unit3(float* v)
{
    // The length check keeps a zero vector from turning into NaNs, so a triangle with collinear
    // vertices gets a zero normal, which the plane pair test then rejects as parallel.
    const float l = std::sqrt(Dot(v, v));
    if (l > 0.0f)
        for (int k = 0; k < 3; k++)
            v[k] /= l;
}

void Copy3(const float* a, float* out)
{
    for (int k = 0; k < 3; k++)
        out[k] = a[k];
}

// The plane through the triangle, its normal from the two edges at the middle vertex.
void TrianglePlane(const float* v1, const float* v2, const float* v3, cCollPlane& plane)
{
    // The edges are made unit first so that the cross product does not depend on the triangle's
    // size; it is then as long as the sine of the corner's angle and needs a second normalizing.
    float e1[3], e2[3];
    Sub3(v1, v2, e1);
    Sub3(v3, v2, e2);
    Unit3(e1);
    Unit3(e2);
    Cross(e1, e2, plane.m_Plane);
    Unit3(plane.m_Plane);
    plane.m_Plane[3] = -Dot(plane.m_Plane, v1);
}

// Where the triangle's edges cross the plane, appended to the points; how many.
int32_t EdgeCrossings(const float* v1, const float* v2, const float* v3, const cCollPlane& plane, float (*points)[3])
{
    // The first vertex is repeated to close the loop. A rejected edge may still have written
    // points[n], and the next edge overwrites it, so only the first n entries count.
    const float* ends[4] = { v1, v2, v3, v1 };
    int32_t n = 0;
    for (int e = 0; e < 3; e++)
        if (TestSegmentPlaneIntersection(ends[e], ends[e + 1], plane, points[n]))
            n++;
    return n;
}

} // namespace

int32_t PointInTriangle(const float* p, const float* a, const float* b, const float* c)
{
    // The vectors run from p to the vertices. With p on a vertex one of them is zero, its products
    // are zero and the test passes.
    float A[3], B[3], C[3];
    Sub3(a, p, A);
    Sub3(b, p, B);
    Sub3(c, p, C);
    return Dot(A, B) <= 0.0f || Dot(C, B) <= 0.0f || Dot(C, A) <= 0.0f ? 1 : 0;
}

int32_t COLLISION_BRUTE::PointInPolygon(const float* p, const float* first, int32_t extra, int32_t count)
{
    // Steps are counted in bytes because vertices may carry other data: with extra = 8 vertex 2
    // starts at byte 40. Four vertices give the triangles (0, 1, 2) and (0, 2, 3); fewer than
    // three give none, hence 0.
    const auto* bytes = reinterpret_cast<const char*>(first);
    const ptrdiff_t step = 12 + extra;
    auto vertex = [&](int32_t i) { return reinterpret_cast<const float*>(bytes + i * step); };
    for (int32_t i = 1; i + 1 < count; i++)
        if (PointInTriangle(p, first, vertex(i), vertex(i + 1)))
            return 1;
    return 0;
}

int32_t PointInVolume(const float* p, const float* const* planes, int32_t count)
{
    // A point exactly on a face passes, and so does any point when count is zero.
    for (int32_t i = 0; i < count; i++)
        if (Dot(planes[i], p) - planes[i][3] > 0.0f)
            return 0;
    return 1;
}

int32_t TestSegmentPlaneIntersection(const float* a, const float* b, const cCollPlane& plane, float* out)
{
    const float* n = plane.m_Plane;
    float ab[3];
    Sub3(b, a, ab);
    // With a unit normal this is the segment's extent across the plane, so very short segments are
    // turned away along with parallel ones.
    const float den = Dot(n, ab);
    if (std::fabs(den) < 0.001f)
        return 0;
    // For the plane z = 1 (w = -1) and a segment from z = 0 to z = 4, den is 4 and t is 0.25,
    // which puts the crossing at z = 1.
    const float t = -(Dot(n, a) + n[3]) / den;
    if (t < 0.0f)
        return 0;
    for (int k = 0; k < 3; k++)
        out[k] = a[k] + t * ab[k];
    return t <= 1.0f ? 1 : 0;
}

int32_t TestPlanePlaneIntersection(const cCollPlane& p1, const cCollPlane& p2, float* point, float* dir)
{
    const float* n1 = p1.m_Plane;
    const float* n2 = p2.m_Plane;
    float d[3];
    Cross(n1, n2, d);
    // For unit normals this is the sine of the angle between the planes.
    const float l = std::sqrt(Dot(d, d));
    if (l < 0.001f)
        return 0;
    for (int k = 0; k < 3; k++)
        dir[k] = d[k] / l;
    // Picks k as the direction's largest component. The line is sure to cross the plane where
    // coordinate k is zero, and det, which is d[k] up to sign, stays well away from zero.
    const float ax = std::fabs(dir[0]), ay = std::fabs(dir[1]), az = std::fabs(dir[2]);
    int k;
    if (ax <= ay)
        k = az < ay ? 1 : 2;
    else
        k = az < ax ? 0 : 2;
    const int i = k == 0 ? 1 : 0;
    const int j = k == 2 ? 1 : 2;
    const float w1 = n1[3], w2 = n2[3];
    // Solves both plane equations for the other two coordinates by Cramer's rule. Planes z = 2 and
    // y = 3 give k = 0, det = -1 and the point (0, 3, 2).
    const float det = n1[i] * n2[j] - n2[i] * n1[j];
    point[k] = 0.0f;
    point[i] = (w2 * n1[j] - w1 * n2[j]) / det;
    point[j] = (w1 * n2[i] - w2 * n1[i]) / det;
    return 1;
}

int32_t TestColinearSegmentSegmentIntersection(const float* p0, const float* p1, const float* q0, const float* q1,
                                               float* a, float* b)
{
    float u[3];
    Sub3(p0, p1, u);
    Unit3(u);
    // Each segment as (low end, high end) along u; the second end is low on a tie.
    auto order = [&u](const float* e0, const float* e1, const float*& low, const float*& high, float& lo, float& hi) {
        const float s0 = Dot(u, e0), s1 = Dot(u, e1);
        if (s1 <= s0) {
            low = e1, high = e0, lo = s1, hi = s0;
        } else {
            low = e0, high = e1, lo = s0, hi = s1;
        }
    };
    const float *pl, *ph, *ql, *qh;
    float Pl, Ph, Ql, Qh;
    order(p0, p1, pl, ph, Pl, Ph);
    order(q0, q1, ql, qh, Ql, Qh);
    const float *from, *to;
    // Spans 0 to 4 and 2 to 6 give 2 to 4. Spans that only touch still count, with both results at
    // the touching place.
    if (Ql <= Pl) {
        if (Qh < Pl)
            return 0;
        from = pl;
        to = Ph <= Qh ? ph : qh;
    } else {
        if (Ph < Ql)
            return 0;
        from = ql;
        to = Qh <= Ph ? qh : ph;
    }
    Copy3(from, a);
    Copy3(to, b);
    return 1;
}

int32_t TestTriangleTriangleIntersection(const float* a1, const float* a2, const float* a3, const float* b1,
                                         const float* b2, const float* b3, float* p, float* q)
{
    cCollPlane planeA, planeB;
    TrianglePlane(a1, a2, a3, planeA);
    TrianglePlane(b1, b2, b3, planeB);
    float linePoint[3], lineDir[3];
    if (!TestPlanePlaneIntersection(planeA, planeB, linePoint, lineDir))
        return 0;
    // The first triangle's crossings come first and the second's start at nA. Each triangle writes
    // at most three, so six rows suffice.
    float P[6][3];
    const int32_t nA = EdgeCrossings(a1, a2, a3, planeB, P);
    if (nA == 0)
        return 0;
    const int32_t nB = EdgeCrossings(b1, b2, b3, planeA, P + nA);
    float x[3], y[3];
    if (nA == 1 && nB == 2) {
        Sub3(P[0], P[1], x);
        Sub3(P[0], P[2], y);
        // The vectors from the single point to the two others point opposite ways only when it
        // lies strictly between them.
        if (Dot(x, y) < 0.0f) {
            Copy3(P[0], p);
            Copy3(P[0], q);
            return 1;
        }
        return 0;
    }
    if (nA == 2 && nB == 1) {
        Sub3(P[2], P[0], x);
        Sub3(P[2], P[1], y);
        if (Dot(x, y) < 0.0f) {
            Copy3(P[2], p);
            Copy3(P[2], q);
            return 1;
        }
        return 0;
    }
    // All four points lie in both planes, hence on one line, as the segment test requires.
    if (nA == 2 && nB == 2)
        return TestColinearSegmentSegmentIntersection(P[0], P[1], P[2], P[3], p, q);
    if (nA == 1 && nB == 1) {
        // Each triangle touches the other's plane at one point: they meet when the
        // two points are one, within 0.001 along every axis.
        for (int k = 0; k < 3; k++)
            if (std::fabs(P[0][k] - P[1][k]) > 0.001f)
                return 0;
        Copy3(P[0], p);
        Copy3(P[0], q);
        return 1;
    }
    return 0;
}
