#pragma once
// The exact segment tests the level's queries share: a segment against a box,
// and against a triangle from its front or from either side; and the box tests
// of the gatherers: overlap, the corners a plane's signs choose, straddling.

#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/math/AABB.h"
#include "engine/world/bsp/BspRecords.h"

// Strict on every axis: boxes that only touch a face do not overlap.
inline bool BoxesOverlap(const tAABB& a, const tAABB& b)
{
#if defined(__SSE__)
    // The three axes at once, without the branch per axis the gatherers' loops miss: a box's
    // six floats in a row give its minimum in lanes 0 .. 2 of the first four and its maximum
    // in lanes 1 .. 3 of the last four. The fourth lane is left out.
    static_assert(sizeof(tAABB) == 6 * sizeof(float), "a box is its six floats in a row");
    const __m128 aMin = _mm_loadu_ps(&a.min.x), bMin = _mm_loadu_ps(&b.min.x);
    const __m128 aTop = _mm_loadu_ps(&a.min.z), bTop = _mm_loadu_ps(&b.min.z);
    const __m128 aMax = _mm_shuffle_ps(aTop, aTop, _MM_SHUFFLE(3, 3, 2, 1));
    const __m128 bMax = _mm_shuffle_ps(bTop, bTop, _MM_SHUFFLE(3, 3, 2, 1));
    const __m128 both = _mm_and_ps(_mm_cmpgt_ps(aMax, bMin), _mm_cmpgt_ps(bMax, aMin));
    return (_mm_movemask_ps(both) & 7) == 7;
#else
    for (int i = 0; i < 3; ++i)
        if (!(a.max[i] > b.min[i] && b.max[i] > a.min[i]))
            return false;
    return true;
#endif
}

// The box corners nearest to and farthest along the plane's normal, chosen by its sign bits.
inline void BoxSignCorners(uint16_t signBits, const tAABB& box, tVect3& nearCorner, tVect3& farCorner)
{
    for (int i = 0; i < 3; ++i) {
        const bool negative = signBits & (1u << i);
        nearCorner[i] = negative ? box.max[i] : box.min[i];
        farCorner[i] = negative ? box.min[i] : box.max[i];
    }
}

// The box reaches strictly across a sloped plane; any box reaches across an axial one.
inline bool BoxStraddlesPlane(const tBspPlane& plane, const tAABB& box)
{
    if (plane.m_wType < 3)
        return true;
    tVect3 nearCorner, farCorner;
    BoxSignCorners(plane.m_wSignBits, box, nearCorner, farCorner);
    const auto dot = [&](const tVect3& p) {
        return plane.m_vNormal.x * p.x + plane.m_vNormal.y * p.y + plane.m_vNormal.z * p.z;
    };
    return dot(nearCorner) < plane.m_fDist && plane.m_fDist < dot(farCorner);
}

// ClipSegmentBox after its first test (below), for a walk whose box filter
// has answered that test already: the segment clipped face by face.
inline int ClipSegmentBoxFaces(const tAABB& box, tVect3& s, tVect3& e, bool* entered)
{
    bool moved = false;
    for (int face = 0; face < 6; ++face) {
        const int axis = face % 3;
        const bool isMin = face < 3;
        const float ds = isMin ? box.min[axis] - s[axis] : s[axis] - box.max[axis];
        const float de = isMin ? box.min[axis] - e[axis] : e[axis] - box.max[axis];
        if (ds * de < 0.0f) {
            const float t = ds / (ds - de);
            const tVect3 m(s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t, s.z + (e.z - s.z) * t);
            if (ds < 0.0f) {
                e = m;
            } else {
                s = m;
                moved = true;
            }
        } else if (ds > 0.0f) {
            return 0;
        }
    }
    if (entered)
        *entered = moved;
    return 1;
}

// Clips s..e to the box. 0 when the segment misses it; else 1, with entered set
// when the start lay outside (s then moved to the entry point). No tolerance.
// Inline: the walks ask it of every brush group they pass.
inline int ClipSegmentBox(const tAABB& box, tVect3& s, tVect3& e, bool* entered)
{
    // Both ends beyond one face by more than the clips below could ever move
    // them back (a few ulps of the coordinates): the face-by-face clip answers 0
    // there too, so the answer is given at once. Most boxes a walk asks about
    // are missed so.
    for (int axis = 0; axis < 3; ++axis) {
        const float slack = 1e-5f * (std::fabs(s[axis]) + std::fabs(e[axis]));
        if ((s[axis] - box.max[axis] > slack && e[axis] - box.max[axis] > slack)
            || (box.min[axis] - s[axis] > slack && box.min[axis] - e[axis] > slack))
            return 0;
    }
    return ClipSegmentBoxFaces(box, s, e, entered);
}

// ClipSegmentBox's first test, both ends beyond one face, made ready for one
// segment and many boxes: Misses answers true exactly where that test answers
// 0. The three axes go side by side through the same subtractions and
// comparisons; the fourth lane is zero and never beyond.
struct tSegmentBoxFilter
{
    typedef float tLanes __attribute__((vector_size(16)));
    tLanes m_S, m_E, m_Slack;

    tSegmentBoxFilter(const tVect3& s, const tVect3& e)
        : m_S{ s.x, s.y, s.z, 0.0f }, m_E{ e.x, e.y, e.z, 0.0f },
          m_Slack{ 1e-5f * (std::fabs(s.x) + std::fabs(e.x)), 1e-5f * (std::fabs(s.y) + std::fabs(e.y)),
                   1e-5f * (std::fabs(s.z) + std::fabs(e.z)), 0.0f }
    {
    }
    bool Misses(const tAABB& box) const
    {
        const tLanes lo{ box.min.x, box.min.y, box.min.z, 0.0f }, hi{ box.max.x, box.max.y, box.max.z, 0.0f };
        const auto beyond = ((m_S - hi > m_Slack) & (m_E - hi > m_Slack)) | ((lo - m_S > m_Slack) & (lo - m_E > m_Slack));
        return (beyond[0] | beyond[1] | beyond[2]) != 0;
    }
};

// Whether the segment touches the box at all.
inline bool SegmentTouchesBox(const tAABB& box, const tVect3& s, const tVect3& e)
{
    tVect3 a = s, b = e;
    return ClipSegmentBox(box, a, b, nullptr) != 0;
}

// 1 when s lies strictly in front of the triangle's plane (front: the side of
// (b - a) x (c - a)), e on or behind it, and the crossing lies in the triangle;
// the point and the unnormalised normal are written.
int SegmentTriangleFront(const tVect3& s, const tVect3& e, const tVect3& a, const tVect3& b, const tVect3& c,
                         tVect3* point, tVect3* normal);
// 1 when the segment crosses the triangle's plane beyond 0.001 on both sides,
// from either side, inside the triangle.
int SegmentCrossTriangle(const tVect3& s, const tVect3& e, const tVect3& a, const tVect3& b, const tVect3& c);
