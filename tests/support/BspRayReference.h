#pragma once
// The level's ray answers for solid brushes only, by the plain walk: node by
// node from the root on the level's own tables, every brush group's box and
// brush clip in table order, no copies, no entry grid and no lanes. What the
// ray walk answered before it was sped up; its tests compare against it under
// a tolerance.

#include <string>

#include "engine/core/math/RayHit.h"
#include "engine/world/bsp/BspTree.h"

namespace test {

// RayHit's result and record under a mask of brushes and their content classes.
int PlainRayHit(const cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* hit,
                uint32_t mask);
// RayHit2's, with where the segment leaves what it entered (exit kind -1 when none).
int PlainRayHit2(const cBspTree& level, const tVect3& start, const tVect3& dir, float length, tRayHit* entry,
                 tRayHit* exit, uint32_t mask);

// Whether two answers agree under the ray tolerance: the same result and kind;
// a hit on the same brush (and side) or within 1e-4 m of the other's point; the
// point within 1e-4 m, the fraction of the segment within 1e-6 and the normal
// within 1e-5 per component. Empty when they agree, else what differs.
std::string RayAnswersDiffer(int gotResult, const tRayHit& got, int wantResult, const tRayHit& want,
                             const tVect3& start, float length);

} // namespace test
