/*
 * Finds where a segment meets the level's shapes: single triangles, convex brushes, curved patches
 * and polygon surfaces. The flat shapes share one pattern: take the signed distances d1 and d2 of
 * both ends from a plane, place the crossing at d1 / (d1 - d2) along the segment, then check that
 * this point lies within the shape. Solid brushes go to the shared plane clipper instead, which
 * can also answer -1 for a start inside. The patch test is built on the two triangle tests and
 * picks one by whether the caller passed a hit record.
 */
#include "engine/world/bsp/BspClip.h"

#include <cmath>

#include "engine/core/math/RayHit.h"
#include "engine/world/bsp/BspClipPlanes.h"
#include "engine/world/bsp/BspRayLayout.h"
#include "engine/world/bsp/BspTree.h"

namespace {

using bspclip::Along;
using bspclip::ClipSides;
using bspclip::ClipToPlanes;
using bspclip::EPSILON;

tVect3 Minus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The point lies in the triangle on the two axes other than the normal's largest component.
bool InTriangle(const tVect3& p, const tVect3& a, const tVect3& b, const tVect3& c, const tVect3& n)
{
    // Dropping the axis the normal leans along most keeps the projected triangle from collapsing
    // into a line. For n = (1, -5, 2) drop is 1, so the test runs on u = 2 and v = 0.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const int u = (drop + 1) % 3, v = (drop + 2) % 3;
    const tVect3* corners[3] = { &a, &b, &c };
    int positive = 0, negative = 0;
    for (int k = 0; k < 3; ++k) {
        const tVect3& p0 = *corners[k];
        const tVect3& p1 = *corners[(k + 1) % 3];
        const float cross = (p1[u] - p0[u]) * (p[v] - p0[v]) - (p1[v] - p0[v]) * (p[u] - p0[u]);
        positive += cross > 0.0f;
        negative += cross < 0.0f;
    }
    // Only mixed signs reject, so either winding passes, and a zero counts for neither side, so
    // the border belongs to the triangle.
    return positive == 0 || negative == 0;
}

template <typename T>
void Swap(T& a, T& b)
{
    const T t = a;
    a = b;
    b = t;
}

} // namespace

int SegmentTriangleFront(const tVect3& s, const tVect3& e, const tVect3& a, const tVect3& b, const tVect3& c,
                         tVect3* point, tVect3* normal)
{
    const tVect3 ab = Minus(b, a), ac = Minus(c, a);
    tVect3 n;
    VecCross(&n, &ab, &ac);
    const tVect3 sa = Minus(s, a), ea = Minus(e, a);
    const float d1 = VecDot(&n, &sa), d2 = VecDot(&n, &ea);
    // n is not unit length, so d1 and d2 are scaled distances, but only their signs and ratio are
    // used. A degenerate triangle has a zero n, hence d1 = 0, and is turned away here. Past this
    // test d1 > 0 >= d2, so the division below has a positive divisor.
    if (!(d1 > 0.0f) || d2 > 0.0f)
        return 0;
    const tVect3 p = Along(s, e, d1 / (d1 - d2));
    if (!InTriangle(p, a, b, c, n))
        return 0;
    *point = p;
    *normal = n;
    return 1;
}

int SegmentCrossTriangle(const tVect3& s, const tVect3& e, const tVect3& a, const tVect3& b, const tVect3& c)
{
    const tVect3 ab = Minus(b, a), ac = Minus(c, a);
    tVect3 n;
    VecCross(&n, &ab, &ac);
    const float length = VecLength(&n);
    if (length == 0.0f)
        return 0;
    const tVect3 sa = Minus(s, a), ea = Minus(e, a);
    // EPSILON is a distance, so the dot products must be divided by the normal's length before the
    // comparison. With d1 = 3 and d2 = -1 the crossing lies at 3 / 4 of the segment.
    const float d1 = VecDot(&n, &sa) / length, d2 = VecDot(&n, &ea) / length;
    if (!((d1 > EPSILON && d2 < -EPSILON) || (d1 < -EPSILON && d2 > EPSILON)))
        return 0;
    return InTriangle(Along(s, e, d1 / (d1 - d2)), a, b, c, n) ? 1 : 0;
}

// Asks that p lie on the same side of every edge, seen along axis m_wType % 3, which is right only
// for a convex polygon. The coordinate on that axis is not read, so p must already lie on the
// surface's plane. The first edge settles which sign the later ones are held to.
bool cBspTree::PointInSurf(const tBspSurf& surf, const tVect3& p) const
{
    const int type = m_Planes[surf.m_dwPlane].m_wType;
    const int a = (type + 1) % 3, b = (type + 2) % 3;
    const int n = surf.m_nNumVerts;
    if (n <= 0 || !surf.m_pVerts)
        return false;
    bool positive = false;
    for (int k = 0; k < n; ++k) {
        const tVect3& v0 = surf.m_pVerts[k].m_vPos;
        const tVect3& v1 = surf.m_pVerts[(k + 1) % n].m_vPos;
        const float cross = (v0[b] - v1[b]) * (v0[a] - p[a]) - (v0[a] - v1[a]) * (v0[b] - p[b]);
        if (k == 0)
            positive = cross > 0.0f;
        else if (positive ? cross < 0.0f : cross > 0.0f)
            return false;
    }
    return true;
}

namespace {

// The brush clip on the planes planeOf(i) gives for its sides, wherever they lie.
template <typename tPlaneOf>
int ClipBrush(const cBspTree& level, const tBspBrush& brush, tPlaneOf planeOf, const tVect3& start, const tVect3& end,
              tRayHit* hit)
{
    // Only this path can answer -1; the single-surface path below gives 0 or 1.
    if (!(brush.m_dwContents & BSP_CONTENT_NONSOLID))
        return ClipSides(brush.m_nNumSides, brush.m_nFirstSide, planeOf, start, end, hit);
    // A single surface: only the first side's plane counts.
    if (brush.m_nNumSides < 1)
        return 0;
    const tBspPlane& plane = planeOf(0);
    const float d1 = cBspTree::PlaneDist(plane, start);
    // A brush with one side is hit from its front only, one with more sides from behind as well.
    if (brush.m_nNumSides == 1 && d1 <= 0.0f)
        return 0;
    const float d2 = cBspTree::PlaneDist(plane, end);
    // An end exactly on the plane is no crossing, and no tolerance is applied. Past this test the
    // signs differ, so d1 - d2 is not zero.
    if (d1 * d2 >= 0.0f)
        return 0;
    const tVect3 p = Along(start, end, d1 / (d1 - d2));
    const int a = (plane.m_wType + 1) % 3, b = (plane.m_wType + 2) % 3;
    // The bounds on the two axes across the plane are a cheap check before the walk over the
    // polygon's edges.
    if (p[a] < brush.m_Bounds.min[a] || p[a] > brush.m_Bounds.max[a] || p[b] < brush.m_Bounds.min[b]
        || p[b] > brush.m_Bounds.max[b])
        return 0;
    const int32_t surf = level.m_BrushSides[size_t(brush.m_nFirstSide)].m_nSurf;
    if (surf < 0 || !level.PointInSurf(level.m_Surfs[size_t(surf)], p))
        return 0;
    if (hit) {
        hit->m_vPoint = p;
        // A start behind the plane is reported as the second side: with m_nFirstSide = 40 and two
        // sides, d1 = -2 gives 41 and d1 = 2 gives 40.
        hit->m_nSide = brush.m_nFirstSide + (d1 < 0.0f && brush.m_nNumSides > 1 ? 1 : 0);
    }
    return 1;
}

} // namespace

int cBspTree::ClipSegmentBrush(const tBspBrush& brush, const tVect3& start, const tVect3& end, tRayHit* hit) const
{
    const tBspBrushSide* sides = &m_BrushSides[size_t(brush.m_nFirstSide)];
    return ClipBrush(*this, brush, [&](int i) -> const tBspPlane& { return m_Planes[size_t(sides[i].m_nPlane)]; },
                     start, end, hit);
}

// The same clip as ClipSegmentBrush, with the planes read straight from the ray layout instead of
// through m_BrushSides. The records must be in the order of the brush's own sides, since the index
// found is added to m_nFirstSide.
int cBspTree::ClipSegmentBrushPlanes(const tBspBrush& brush, const tBspRaySide* sides, const tVect3& start,
                                     const tVect3& end, tRayHit* hit) const
{
    return ClipBrush(*this, brush, [sides](int i) -> const tBspPlane& { return sides[i].m_Plane; }, start, end, hit);
}

int cBspTree::ClipSegmentInvBrush(const tVect3& start, const tVect3& end, const tBspInvBrush& brush, tRayHit* hit) const
{
    tVect3 entry;
    int entering = 0;
    const int clipped = ClipToPlanes(brush.m_nNumPlanes, [&](int i) -> const tBspPlane& {
        return m_Planes[brush.m_pPlanes[i]];
    }, start, end, &entry, &entering);
    // A start inside (-1) leaves the record untouched. m_nSide is here a place in the brush's own
    // plane list, not an index into m_BrushSides.
    if (clipped == 1 && hit) {
        hit->m_vPoint = entry;
        hit->m_nSide = entering;
    }
    return clipped;
}

int cBspTree::ClipSegmentBezier(const tVect3& start, const tVect3& end, const tBspBezier& patch, tRayHit* hit,
                                int detail) const
{
    const int width = patch.m_wWidth;
    if (width < 2 || !patch.m_pPoints)
        return 0;
    int k = detail;
    // Coarser detail skips columns, but the step may not exceed the width. Width 9 with detail 1
    // gives 4 cells of step 2; width 3 with detail 2 falls back to k = 1, one cell of step 2.
    while (k > 0 && (1 << k) > width)
        --k;
    const int cells = (width - 1) >> k;
    const int step = 1 << k;
    const bool flipped = patch.m_dwFlags & 0x1;
    tVect3 s = start, e = end;
    int found = 0;

    // Rejects a triangle lying wholly to one side of the segment on one of three axis pairs.
    auto rejected = [&](const tVect3& p0, const tVect3& p1, const tVect3& p2) {
        const tVect3 d = Minus(e, s);
        static const int pairs[3][2] = { { 0, 2 }, { 0, 1 }, { 1, 2 } };
        for (const auto& pair : pairs) {
            const int a = pair[0], b = pair[1];
            // The sign of f tells on which side of the projected segment's line a corner lies.
            // Three corners on one side in any projection mean a miss, which spares the plane
            // test.
            auto f = [&](const tVect3& p) { return d[b] * (p[a] - s[a]) - d[a] * (p[b] - s[b]); };
            const float f0 = f(p0), f1 = f(p1), f2 = f(p2);
            if ((f0 <= 0.0f && f1 < 0.0f && f2 < 0.0f) || (f0 > 0.0f && f1 > 0.0f && f2 > 0.0f))
                return true;
        }
        return false;
    };
    // 1 to stop at once (a crossing without a record).
    auto test = [&](const tVect3& p0, const tVect3& p1, const tVect3& p2, int surf) {
        if (rejected(p0, p1, p2))
            return false;
        if (!hit)
            return SegmentCrossTriangle(s, e, p0, p1, p2) != 0;
        tVect3 point, normal;
        if (SegmentTriangleFront(s, e, p0, p1, p2, &point, &normal)) {
            hit->m_vPoint = point;
            hit->m_vNormal = normal;
            hit->m_nSurf = surf;
            // Pulling the end back to the hit makes later triangles compete on a shorter segment,
            // so the record ends up with the nearest front-facing hit whatever the order of the
            // walk.
            e = point;
            found = 1;
        }
        return false;
    };
    auto surfMissed = [&](int surf) {
        // Uses the segment as shortened so far, so surfaces beyond the nearest hit drop out early.
        // A strip without a surface comes in as -1 and counts as missed.
        return surf < 0 || size_t(surf) >= m_Surfs.size() || !SegmentTouchesBox(m_Surfs[size_t(surf)].m_Bounds, s, e);
    };

    // There is one more row of points than strips: with 4 strips, cap 1 starts at point 4 * width.
    const int rows = patch.m_nNumStrips + 1;
    for (int cap = 0; cap < 2; ++cap) {
        const tBspPatchPart& part = patch.m_aCaps[cap];
        if (!part.m_pAttrs || surfMissed(part.m_nSurf))
            continue;
        const tVect3* row = patch.m_pPoints + (cap == 0 ? 0 : size_t(rows - 1) * size_t(width));
        const tVect3& centre = patch.m_avCapCentre[cap];
        // Cap 0 takes (centre, first, last) when reversed, cap 1 the reverse.
        const bool firstLast = (cap == 0) == flipped;
        for (int c = 0; c < cells; ++c) {
            const tVect3& p0 = row[c * step];
            const tVect3& p1 = row[(c + 1) * step];
            if (firstLast ? test(centre, p0, p1, part.m_nSurf) : test(centre, p1, p0, part.m_nSurf))
                return 1;
        }
    }
    // The two triangles of a cell as (column, row) offsets, wound alike and sharing the diagonal
    // from (0, 0) to (1, 1).
    static const int corners[2][3][2] = { { { 0, 0 }, { 1, 0 }, { 1, 1 } }, { { 1, 1 }, { 0, 1 }, { 0, 0 } } };
    for (int strip = 0; strip < patch.m_nNumStrips; ++strip) {
        const int surf = patch.m_pStrips ? patch.m_pStrips[strip].m_nSurf : -1;
        if (surfMissed(surf))
            continue;
        for (int c = 0; c < cells; ++c)
            for (const auto& tri : corners) {
                const tVect3* p[3];
                for (int i = 0; i < 3; ++i)
                    p[i] = &patch.m_pPoints[size_t(strip + tri[i][1]) * size_t(width) + size_t((c + tri[i][0]) * step)];
                // Swapping two corners turns the front face round, which matters to
                // SegmentTriangleFront; SegmentCrossTriangle accepts both sides.
                if (flipped)
                    Swap(p[1], p[2]);
                if (test(*p[0], *p[1], *p[2], surf))
                    return 1;
            }
    }
    return found;
}

int cBspTree::SegmentHitSurf(const tVect3& s, const tVect3& e, const tBspSurf& surf, tVect3* point,
                             tVect3* normal) const
{
    if (surf.m_dwFlags & BSP_SURF_STORED_EMPTY)
        return 0;
    const tBspPlane& plane = m_Planes[surf.m_dwPlane];
    const float d1 = PlaneDist(plane, s), d2 = PlaneDist(plane, e);
    // Passes only when one end is at least 0.001 in front and the other at least 0.001 behind, in
    // either direction. d1 = 0.5 with d2 = -0.0005 is a miss.
    if ((d1 > -EPSILON && d2 > -EPSILON) || (d1 < EPSILON && d2 < EPSILON))
        return 0;
    const tVect3 p = Along(s, e, d1 / (d1 - d2));
    const int a = (plane.m_wType + 1) % 3, b = (plane.m_wType + 2) % 3;
    if (p[a] < surf.m_Bounds.min[a] || p[a] > surf.m_Bounds.max[a] || p[b] < surf.m_Bounds.min[b]
        || p[b] > surf.m_Bounds.max[b])
        return 0;
    if (!PointInSurf(surf, p))
        return 0;
    // This is the plane's own normal even when the segment comes from behind it.
    if (normal)
        *normal = plane.m_vNormal;
    if (point)
        *point = p;
    return 1;
}
