#pragma once
// Outcodes of a point against a box: one pair of bits per axis, the plus side's bit
// when the point lies beyond the maximum, otherwise the minus side's when it lies
// beyond the minimum; 0 inside. The 27 regions around a box are the 27 codes.
//  - against an axis-aligned box given as six floats (min x, min y, min z, max x,
//    max y, max z), widened by the tolerance e;
//  - against an oriented box's half sizes, for a point already in its frame
//    (World2Local), with no tolerance, 0.001, or one tolerance per axis.

#include "engine/core/math/OOBB.h"
#include "engine/core/math/Vector.h"

enum eBoxOutcode : int
{
    BOX_OUT_MAX_X = 1,
    BOX_OUT_MIN_X = 2,
    BOX_OUT_MAX_Y = 4,
    BOX_OUT_MIN_Y = 8,
    BOX_OUT_MAX_Z = 16,
    BOX_OUT_MIN_Z = 32,
};

// Per axis one bit: beyond max by more than e, otherwise below min by more than e; 0 inside.
inline int PointRelBox1(const tVect3* p, const float* box, float e)
{
    int code = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float v = (*p)[axis];
        if (v - box[3 + axis] > e)
            code |= 1 << (2 * axis);
        else if (box[axis] - v > e)
            code |= 2 << (2 * axis);
    }
    return code;
}

// Bit 1 when l.x - hx > tx, else bit 2 when l.x + hx < -tx; y with ty and z with tz likewise.
inline int PointRelBox2(const tVect3* l, const tOOBB* box, float tx, float ty, float tz)
{
    const float tol[3] = { tx, ty, tz };
    int code = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float v = (*l)[axis], h = box->m_vExtents[axis];
        if (v - h > tol[axis])
            code |= 1 << (2 * axis);
        else if (v + h < -tol[axis])
            code |= 2 << (2 * axis);
    }
    return code;
}

// A coordinate exactly on a face counts as inside (l - h > 0 holds exactly when l > h).
inline int PointRelBox(const tVect3* l, const tOOBB* box)
{
    return PointRelBox2(l, box, 0.0f, 0.0f, 0.0f);
}

inline int PointRelBox1(const tVect3* l, const tOOBB* box)
{
    return PointRelBox2(l, box, 0.001f, 0.001f, 0.001f);
}
