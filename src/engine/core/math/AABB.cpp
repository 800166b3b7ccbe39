/*
 * Sorts a point into the regions around a box, then turns the region into a distance or a nearest
 * point. Both queries read the same code, two bits per axis with x lowest: 1 picks the max face, 2
 * the min face, and a code of 0 ends the query early.
 */
#include "engine/core/math/AABB.h"

#include "engine/core/math/PointRelBox.h"

namespace
{
int Outcode(const tAABB* box, const tVect3* p, float e)
{
    const float b[6] = { box->min.x, box->min.y, box->min.z, box->max.x, box->max.y, box->max.z };
    return PointRelBox1(p, b, e);
}
} // namespace

float DistToAABB(const tAABB* box, const tVect3* p, float e)
{
    const int code = Outcode(box, p, e);
    if (code == 0)
        return -1.0f;
    tVect3 gap(0.0f, 0.0f, 0.0f);
    int axes = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int bits = (code >> (2 * axis)) & 3;
        if (bits == 1)
            gap[axis] = (*p)[axis] - box->max[axis];
        else if (bits == 2)
            gap[axis] = box->min[axis] - (*p)[axis];
        else
            continue;
        ++axes;
    }
    // The other two gaps are still 0, so the sum is the one gap: (0, 3, 0) gives 3, while (3, 4,
    // 0) needs VecLength and gives 5.
    if (axes == 1)
        return gap.x + gap.y + gap.z;
    return VecLength(&gap);
}

int PointToAABB(const tAABB* box, const tVect3* p, tVect3* out, float e)
{
    const int code = Outcode(box, p, e);
    *out = *p;
    if (code == 0)
        return 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int bits = (code >> (2 * axis)) & 3;
        if (bits == 1)
            (*out)[axis] = box->max[axis];
        else if (bits == 2)
            (*out)[axis] = box->min[axis];
    }
    return 1;
}
