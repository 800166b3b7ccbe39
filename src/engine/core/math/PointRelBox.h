#pragma once
// Outcode of a point against an axis-aligned box given as six floats
// (min x, min y, min z, max x, max y, max z), widened by the tolerance e.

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
