#pragma once
// What the game asks of the level's geometry: a segment traced against its
// solids, and whether a point lies in a solid leaf. The loaded level answers;
// tests may set hooks in its place to pose their own geometry.

#include <cstdint>

#include "engine/core/math/RayHit.h"
#include "engine/core/math/Vector.h"

// The content mask of the observer's traces.
constexpr uint32_t CONTENTS_OBSERVER = 0x107ABD;

struct tLevelTrace
{
    int (*m_pfnRayHit)(const tVect3& from, const tVect3& delta, float factor, tRayHit* hit, uint32_t mask);
    int (*m_pfnPointInSolid)(const tVect3& point, uint32_t mask);
};
// Copied; null takes the hooks away and the level answers again.
void SetLevelTrace(const tLevelTrace* trace);

// 1 when the segment from `from` to from + factor * delta meets something of the mask
// in the loaded level; the hit's point and normal then say where. 0 without a level.
int RayHit(const tVect3& from, const tVect3& delta, float factor, tRayHit* hit, uint32_t mask);
// Non-zero when the point lies in a solid leaf of the loaded level; 0 without a level.
int PointInSolid(const tVect3& point, uint32_t mask);
