#pragma once
// The axis-aligned box, the plane record of the box-plane tests, and the box queries.

#include <cstdint>

#include "engine/core/math/Vector.h"

struct tAABB
{
    tVect3 min;
    tVect3 max;

    tAABB() = default;
    constexpr tAABB(float minx, float miny, float minz, float maxx, float maxy, float maxz)
        : min(minx, miny, minz), max(maxx, maxy, maxz) {}
    constexpr tAABB(const tVect3& vmin, const tVect3& vmax) : min(vmin), max(vmax) {}
    constexpr tAABB(const tVect3& centre, float hx, float hy, float hz)
        : min(centre.x - hx, centre.y - hy, centre.z - hz), max(centre.x + hx, centre.y + hy, centre.z + hz) {}

    void Set(const tVect3& centre, float r)
    {
        min = tVect3(centre.x - r, centre.y - r, centre.z - r);
        max = tVect3(centre.x + r, centre.y + r, centre.z + r);
    }

    // The six values in the order min x, min y, min z, max x, max y, max z.
    constexpr float operator[](int i) const { return i < 3 ? min[i] : max[i - 3]; }
};

// The plane normal . p = dist; type 0 to 2 when the normal lies along x, y or z,
// 3 or more otherwise; signbits bit k set when normal component k is negative.
struct tPlane
{
    tVect3 normal;
    float dist;
    uint16_t type;
    uint16_t signbits;
};

// Per signbits value: the box indices of the corner nearest along the normal
// (minimising normal . p), then of the opposite corner.
inline constexpr uint8_t g_aBoxCorner[8][6] = {
    { 0, 1, 2, 3, 4, 5 }, { 3, 1, 2, 0, 4, 5 }, { 0, 4, 2, 3, 1, 5 }, { 3, 4, 2, 0, 1, 5 },
    { 0, 1, 5, 3, 4, 2 }, { 3, 1, 5, 0, 4, 2 }, { 0, 4, 5, 3, 1, 2 }, { 3, 4, 5, 0, 1, 2 },
};

namespace aabb_detail
{
// normal . corner - dist for the near (first == 0) or far (first == 3) corner.
inline float CornerDist(const tAABB* box, const tPlane* plane, int first)
{
    const uint8_t* c = g_aBoxCorner[plane->signbits & 7];
    return plane->normal.x * (*box)[c[first]] + plane->normal.y * (*box)[c[first + 1]]
         + plane->normal.z * (*box)[c[first + 2]] - plane->dist;
}

inline int CornerSide(const tAABB* box, const tPlane* plane)
{
    if (CornerDist(box, plane, 0) >= 0.0f)
        return 1;
    if (CornerDist(box, plane, 3) <= 0.0f)
        return 2;
    return 3;
}
} // namespace aabb_detail

// 1: the box lies in front of the plane, 2: behind it, 3: on both sides.
inline int AABBPlaneSide(const tAABB* box, const tPlane* plane)
{
    if (plane->type < 3) {
        const int i = plane->type;
        if (plane->normal[i] <= 0.0f) {
            const float q = -plane->dist;
            if (q <= box->min[i])
                return 2;
            if (q >= box->max[i])
                return 1;
            return 3;
        }
        if (box->min[i] >= plane->dist)
            return 1;
        if (box->max[i] <= plane->dist)
            return 2;
        return 3;
    }
    return aabb_detail::CornerSide(box, plane);
}

inline int AABBPlaneSideGeneral(const tAABB* box, const tPlane* plane)
{
    return aabb_detail::CornerSide(box, plane);
}

// Bit 1: part of the box lies more than e in front; bit 2: more than e behind.
inline int AABBPlaneSideEps(const tAABB* box, const tPlane* plane, float e)
{
    int side = 0;
    if (plane->type < 3 && plane->normal[plane->type] > 0.0f) {
        const int i = plane->type;
        if (box->min[i] - plane->dist < -e)
            side |= 2;
        if (box->max[i] - plane->dist > e)
            side |= 1;
        return side;
    }
    if (aabb_detail::CornerDist(box, plane, 0) < -e)
        side |= 2;
    if (aabb_detail::CornerDist(box, plane, 3) > e)
        side |= 1;
    return side;
}

// -1 when p lies inside the box widened by e, otherwise the distance from p to the box.
float DistToAABB(const tAABB* box, const tVect3* p, float e);
// out = the point of the box nearest to p; 0 (and out = p) when p lies inside within e, else 1.
int PointToAABB(const tAABB* box, const tVect3* p, tVect3* out, float e);
