#pragma once
// The pieces a terrain walk is built of: vector steps rounded as the terrain area
// rounds them (no fused multiply-add), a cell's two triangles, the children's order
// for a ray, the height codes' step, the clip of a segment to one side of a box, the
// crossing test against a triangle, a cell's corners and its crossing by a ray or a
// segment, and the walk over the block slots a 2D segment crosses. The terrain's queries use them
// (a cell's crossing they test in lanes, with these operations), and so does the plain reference
// walk their tests hold them to.

#include <cmath>
#include <cstdint>

#include "engine/core/math/Vector.h"

namespace terraincells {

inline tVect3 Sub(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline tVect3 Lerp(const tVect3& p, const tVect3& q, float t)
{
    return tVect3(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t);
}

// Unit length, unchanged when the length is 0.
inline tVect3 Unit(const tVect3& v)
{
    const float len = std::sqrt(Dot(v, v));
    return len == 0.0f ? v : tVect3(v.x / len, v.y / len, v.z / len);
}

inline bool Finite(const tVect3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The two triangles of a cell by parity, as corners k at (cx + (k & 1), cz + (k >> 1)).
inline constexpr int kTriangles[4][3] = { { 0, 2, 3 }, { 3, 1, 0 }, { 1, 0, 2 }, { 2, 3, 1 } };
// Children front to back for a ray of each horizontal quadrant.
inline constexpr int kChildOrder[4][4] = { { 0, 1, 2, 3 }, { 1, 0, 3, 2 }, { 2, 3, 0, 1 }, { 3, 2, 1, 0 } };
// One height code step in height steps.
inline constexpr float kCodeStep = 257.00394f;

// One side of a node's box, dp and dq the distances of p and q from it (positive outside): the
// outside end moves onto the side when the segment crosses it; false when the segment lies outside.
inline bool ClipPlane(float dp, float dq, tVect3& p, tVect3& q)
{
    if (dp <= 0.0f && dq <= 0.0f)
        return true;
    if ((dp > 0.0f && dq < 0.0f) || (dp < 0.0f && dq > 0.0f)) {
        const tVect3 cross = Lerp(p, q, dp / (dp - dq));
        if (dp > 0.0f)
            p = cross;
        else
            q = cross;
        return true;
    }
    return !(dp > 0.0f);
}

// The edge tests of a crossing point h against triangle (ta, tb, tc), in x and z.
inline bool InsideTriangle(const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3& h)
{
    const float e0 = (ta.x - h.x) * (ta.z - tb.z) - (ta.z - h.z) * (ta.x - tb.x);
    const float e1 = (tb.z - tc.z) * (tb.x - h.x) - (tb.x - tc.x) * (tb.z - h.z);
    const float e2 = (tc.z - ta.z) * (tc.x - h.x) - (tc.x - ta.x) * (tc.z - h.z);
    return e0 >= -1e-5f && e1 >= -1e-5f && e2 >= -1e-5f;
}

// A cell's corners k at (x + (k & 1), z + (k >> 1)), in grid units and height steps, from the
// block's heights of verts a row.
inline void CellCorners(const uint16_t* heights, int verts, int x, int z, tVect3 corners[4])
{
    for (int k = 0; k < 4; ++k) {
        const int cx = x + (k & 1), cz = z + (k >> 1);
        corners[k] = tVect3(float(cx), float(heights[cz * verts + cx]), float(cz));
    }
}

// The cell's two triangles for parity (x + z) & 1, in table order: each with its corners, its
// unscaled normal m and the distances of p and q from its plane (scaled by m); true at the first
// the crossing rule takes.
template <class Rule>
bool CellCrossing(const tVect3 corners[4], int parity, const tVect3& p, const tVect3& q, Rule crosses)
{
    for (int t = 2 * parity; t < 2 * parity + 2; ++t) {
        const tVect3& ta = corners[kTriangles[t][0]];
        const tVect3& tb = corners[kTriangles[t][1]];
        const tVect3& tc = corners[kTriangles[t][2]];
        const tVect3 m = Cross(Sub(ta, tb), Sub(tb, tc));
        const float dist = Dot(m, ta);
        if (crosses(ta, tb, tc, m, Dot(m, p) - dist, Dot(m, q) - dist))
            return true;
    }
    return false;
}

// The ray's rule: p above the plane (f0 > 0), q on or below it, the crossing point inside the
// triangle; that point goes to *h.
inline bool CrossesFromAbove(const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3& p, const tVect3& q,
                             float f0, float f1, tVect3* h)
{
    if (!(f0 > 0.0f && f1 <= 0.0f))
        return false;
    const tVect3 point = Lerp(p, q, f0 / (f0 - f1));
    if (!InsideTriangle(ta, tb, tc, point))
        return false;
    *h = point;
    return true;
}

// The segment's rule: either direction blocks, touching included; a segment lying in the plane
// has no crossing point.
inline bool CrossesEitherWay(const tVect3& ta, const tVect3& tb, const tVect3& tc, const tVect3& p, const tVect3& q,
                             float f0, float f1)
{
    return f0 * f1 <= 0.0f && f0 != f1 && InsideTriangle(ta, tb, tc, Lerp(p, q, f0 / (f0 - f1)));
}

// int(std::floor(v)) for v within int's range, without the library's rounding.
inline int FloorToInt(float v)
{
    const int i = int(v);
    return i - int(float(i) > v);
}

// Walks the block slots that the 2D segment sb..eb (x and z components) crosses; calls
// test(column, row) for each in walk order and stops at the first that answers true.
template <class F>
bool WalkSlots(const tVect3& sb, const tVect3& eb, F&& test)
{
    const float dbx = eb.x - sb.x, dbz = eb.z - sb.z;
    const bool zMajor = std::fabs(dbx) <= std::fabs(dbz);
    const float major = zMajor ? dbz : dbx, minor = zMajor ? dbx : dbz;
    const float sMajor = zMajor ? sb.z : sb.x, sMinor = zMajor ? sb.x : sb.z;
    const float eMajor = zMajor ? eb.z : eb.x;
    const int step = major < 0.0f ? -1 : 1;
    const float absMajor = std::fabs(major);
    const float slope = minor / absMajor;
    const int count = FloorToInt(absMajor) + 1;
    const int gx = dbx >= 0.0f ? 1 : 0, gz = dbz >= 0.0f ? 1 : 0;
    const bool flip = std::signbit(dbx) != std::signbit(dbz);
    auto cellX = [&](int maj, int min) { return zMajor ? min : maj; };
    auto cellZ = [&](int maj, int min) { return zMajor ? maj : min; };
    // The corner cell between the previous and the current cell, on the side the segment passes.
    auto corner = [&](int prevMaj, int prevMin, int curMaj, int curMin) {
        const int px = cellX(prevMaj, prevMin), pz = cellZ(prevMaj, prevMin);
        const int cx = cellX(curMaj, curMin), cz = cellZ(curMaj, curMin);
        const float kx = float(px + gx), kz = float(pz + gz);
        const float cr = (kx - sb.x) * dbz - (kz - sb.z) * dbx;
        return std::signbit(cr) != flip ? test(cx, pz) : test(px, cz);
    };
    int majorCell = FloorToInt(sMajor);
    float running = sMinor;
    int prevMajor = majorCell, prevMinor = FloorToInt(sMinor);
    for (int i = 0; i < count; ++i) {
        const int minorCell = FloorToInt(running);
        if (minorCell != prevMinor && corner(prevMajor, prevMinor, majorCell, minorCell))
            return true;
        if (test(cellX(majorCell, minorCell), cellZ(majorCell, minorCell)))
            return true;
        prevMajor = majorCell;
        prevMinor = minorCell;
        majorCell += step;
        running += slope;
    }
    const float f = float(FloorToInt(absMajor)) - absMajor + 1.0f;
    if (f >= 1.0f)
        return false;
    const int endMajor = FloorToInt(eMajor);
    const int endMinor = FloorToInt(running - f * slope);
    if (endMinor != prevMinor && corner(prevMajor, prevMinor, endMajor, endMinor))
        return true;
    if (endMajor != prevMajor && test(cellX(endMajor, endMinor), cellZ(endMajor, endMinor)))
        return true;
    return false;
}

} // namespace terraincells
