#pragma once
// The exact segment tests the level's queries share: a segment against a box,
// and against a triangle from its front or from either side.

#include "engine/core/math/AABB.h"

// Clips s..e to the box. 0 when the segment misses it; else 1, with entered set
// when the start lay outside (s then moved to the entry point). No tolerance.
int ClipSegmentBox(const tAABB& box, tVect3& s, tVect3& e, bool* entered);
// Whether the segment touches the box at all.
bool SegmentTouchesBox(const tAABB& box, const tVect3& s, const tVect3& e);

// 1 when s lies strictly in front of the triangle's plane (front: the side of
// (b - a) x (c - a)), e on or behind it, and the crossing lies in the triangle;
// the point and the unnormalised normal are written.
int SegmentTriangleFront(const tVect3& s, const tVect3& e, const tVect3& a, const tVect3& b, const tVect3& c,
                         tVect3* point, tVect3* normal);
// 1 when the segment crosses the triangle's plane beyond 0.001 on both sides,
// from either side, inside the triangle.
int SegmentCrossTriangle(const tVect3& s, const tVect3& e, const tVect3& a, const tVect3& b, const tVect3& c);
