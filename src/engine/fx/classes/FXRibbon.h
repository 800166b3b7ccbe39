#pragma once
// A ribbon trail's segments and the state its owner keeps; the steps are in FXTrail.cpp.

#include <cstdint>

#include "engine/core/math/Vector.h"

struct tTrailSegment
{
    tVect3 left;
    tVect3 right;
    float age;
};

// A ribbon laid along a placement and what its definition sets: the trail effect's and
// the trail modifier's alike.
struct tTrailRibbon
{
    tTrailRibbon() = default;
    tTrailRibbon(const tTrailRibbon&) = delete;
    tTrailRibbon& operator=(const tTrailRibbon&) = delete;
    ~tTrailRibbon() { delete[] segments; }

    // No segments yet, room for the definition's number (clamped), the timer at 0.
    void StartRibbon();
    void FreeRibbon();
    // One step along the placement matrix m; the box lo..hi grows by the segments.
    void StepRibbon(float dt, const float* m, tVect3& lo, tVect3& hi);
    // As FXRibbonDraw, with no segments before the ribbon starts.
    int32_t DrawRibbon() const;

    int32_t count = 0;
    tTrailSegment* segments = nullptr;
    float timer = 0.0f;
    float segmentLife = 0.5f;
    float interval = 0.02f;
    float width = 0.2f;
    int32_t maxSegments = 10;
    float color[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    int32_t shader = -1;
};
