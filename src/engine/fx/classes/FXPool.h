#pragma once
// A pool on the ground: a square laid on the level's surfaces straight below
// the effect, cut along them, growing with the square root of its age and
// fading towards the end of its life.
// - Without a level Init allocates nothing and the pool never draws.
// - The square is cut again only when its size changed by more than 0.001.

#include <cstdint>

#include "engine/core/math/RayHit.h"
#include "engine/fx/FXBase.h"

struct tDecalPoly;
struct tDecalVertex;

class cFXPool : public cFXBase
{
public:
    static constexpr int32_t kMaxPolys = 32;
    static constexpr int32_t kMaxVerts = 1024;

    cFXPool();
    ~cFXPool() override;

    // Draw: -1 with nothing to draw.
    DECLARE_FX_CLASS_SLOTS()

    float size = 0.0f;
    float splitSize = 0.0f;
    float targetSize = 0.0f;
    float angle = 0.0f;
    int32_t shader = -1;
    uint32_t color = 0xFFFFFFFF;
    tRayHit ground;
    int32_t polyCount = 0;
    tDecalPoly* polys = nullptr;
    tDecalVertex* verts = nullptr;
    float growFraction = 1.0f;
    float fadeFraction = 1.0f;
    float sizeMin = 1.0f;
    float sizeMax = 1.0f;
    int32_t randomRotation = 1;
    int32_t lighting = 0;
    char shaderName[32] = {};
    int32_t splitMode = 0;

private:
    // The square of the size on the ground hit, and the box around it.
    void Split(float squareSize);
};
