#pragma once
// What the path finders ask of the level they answer for: ray, segment and box
// queries, the leaves across a leaf's portals and the visibility rows. The
// level implements it, so the finders stay below the level in the layers.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"

class cPathLevel
{
public:
    virtual ~cPathLevel() = default;
    // 1 when the ray from start along dir within length hits under the mask, with the
    // hit point and the leaf the hit lies in; else 0.
    virtual int PathRayHit(const tVect3& start, const tVect3& dir, float length, uint32_t mask, tVect3* point,
                           int32_t* leaf) = 0;
    // 1 when nothing under the mask lies between the two points.
    virtual int PathSegmentClear(const tVect3& a, const tVect3& b, uint32_t mask) = 0;
    // The leaves overlapping the box; count holds the capacity in and the number written out.
    virtual void PathLeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count) = 0;
    virtual int PathLeafCount() const = 0;
    // The leaves that share a portal with the leaf, in the order of its portal list, up to the capacity.
    virtual int PathLeafNeighbours(int leaf, int32_t* leafs, int capacity) = 0;
    // The leaf's visibility row (bit i mod 8 of byte i / 8 for leaf i); null when there is none.
    virtual const uint8_t* PathVisRow(int leaf) = 0;
};
