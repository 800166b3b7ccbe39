#pragma once
// The segment clipped to a convex volume of planes, the brush test the level's
// queries share. Inline: the ray walk asks it of every brush it reaches, and the
// call there cost it 3 % of its time.

#include <cstdint>

#include "engine/core/math/RayHit.h"
#include "engine/world/bsp/BspRayLayout.h"
#include "engine/world/bsp/BspTree.h"

namespace bspclip {

constexpr float EPSILON = 0.001f;

inline tVect3 Along(const tVect3& s, const tVect3& e, float t)
{
    return tVect3(s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t, s.z + (e.z - s.z) * t);
}

// A side's plane that the start lies on, within 0.001, while the segment heads
// out through it: a later side that moves the start on moves it out in front
// of this one too. The first 64 sides are kept in the mask.
inline void MarkLeaving(uint64_t& leaving, int side, float d1, float d2)
{
    if (d1 >= -EPSILON && d1 <= EPSILON && d2 >= EPSILON && side < 64)
        leaving |= uint64_t(1) << side;
}

// Whether the entry point lies more than 0.001 in front of a side marked before
// the entering one: then the segment passed outside the brush, and missed it.
template <typename tPlaneOf>
bool EntryOutside(uint64_t leaving, int entering, const tVect3& s, tPlaneOf planeOf)
{
    if (entering < 64)
        leaving &= (uint64_t(1) << entering) - 1;
    for (int i = 0; leaving; ++i, leaving >>= 1)
        if ((leaving & 1) && cBspTree::PlaneDist(planeOf(i), s) > EPSILON)
            return true;
    return false;
}

// The segment clipped to the convex volume of the planes planeOf(0 .. count - 1): 1 with
// the entry point and the entering plane's index, -1 when the start lies inside, 0 for a miss.
template <typename tPlaneOf>
[[gnu::always_inline]] inline int ClipToPlanes(int count, tPlaneOf planeOf, const tVect3& start, const tVect3& end,
                                               tVect3* entry, int* entered)
{
    tVect3 s = start, e = end;
    int entering = -1;
    uint64_t leaving = 0;
    for (int i = 0; i < count; ++i) {
        const tBspPlane& plane = planeOf(i);
        const float d1 = cBspTree::PlaneDist(plane, s), d2 = cBspTree::PlaneDist(plane, e);
        if (d1 > EPSILON) {
            if (d2 > -EPSILON)
                return 0;
            entering = i;
            s = Along(s, e, d1 / (d1 - d2));
        } else if (d2 >= EPSILON) {
            // The end ahead of the side: cut there, or the start on it. An end behind, the
            // most common case, leaves the segment as it is after one test.
            if (d1 < -EPSILON)
                e = Along(s, e, d1 / (d1 - d2));
            else
                MarkLeaving(leaving, i, d1, d2);
        }
    }
    if (entering < 0)
        return -1;
    if (leaving && EntryOutside(leaving, entering, s, planeOf))
        return 0;
    *entry = s;
    *entered = entering;
    return 1;
}

// The clip of a brush that is no single surface, on the planes of its sides.
template <typename tPlaneOf>
[[gnu::always_inline]] inline int ClipSides(int count, int firstSide, tPlaneOf planeOf, const tVect3& start,
                                            const tVect3& end, tRayHit* hit)
{
    tVect3 entry;
    int entering = 0;
    const int clipped = ClipToPlanes(count, planeOf, start, end, &entry, &entering);
    if (clipped == 1 && hit) {
        hit->m_vPoint = entry;
        hit->m_nSide = firstSide + entering;
    }
    return clipped;
}

// The clip of a brush of a leaf's run in the ray layout, the brush its record in the table: a
// single surface through the level's own test, else its sides here, without a call. A hit gives
// the entry point and the entering side's place among the brush's sides, kept in registers.
[[gnu::always_inline]] inline int ClipRunBrush(const cBspTree& level, const tBspRayBrush& record,
                                               const tBspBrush& brush, const tVect3& start, const tVect3& end,
                                               tVect3* entry, int* entering)
{
    const tBspRaySide* sides = record.Sides();
    if (brush.m_dwContents & BSP_CONTENT_NONSOLID) {
        tRayHit hit;
        const int clipped = level.ClipSegmentBrushPlanes(brush, sides, start, end, &hit);
        if (clipped == 1) {
            *entry = hit.m_vPoint;
            *entering = hit.m_nSide - record.m_nFirstSide;
        }
        return clipped;
    }
    return ClipToPlanes(record.m_nNumSides, [sides](int i) -> const tBspPlane& { return sides[i].m_Plane; }, start,
                        end, entry, entering);
}

} // namespace bspclip
