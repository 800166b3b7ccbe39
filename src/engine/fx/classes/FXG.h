#pragma once
// One model thrown once from the effect's place inside a cone around its +Z
// axis, then moving as a small body: gravity and drag, a spin that slows or
// follows keys, bounces off the level until it rests after ten slow ones; its
// size and colour follow keys over the life.
// - Paused, it still moves and runs its modifiers; frozen, nothing runs.
// - Only a playing effect is drawn.

#include <cstdint>

#include "engine/fx/FXBase.h"
#include "engine/fx/core/KeyArrayEx.h"

class cModel;

// Draws the model at the matrix in the packed colour under a black ambient
// light, flushing before the ambient comes back.
void FXDrawModel(cModel* model, uint32_t argb, const float* m44);

class cFXG : public cFXBase, public tFXMotion
{
public:
    cFXG() { classId = CLASSID_CFXG; }
    ~cFXG() override;

    // Draw: -1 without a model.
    DECLARE_FX_CLASS_SLOTS()

    // The launch: velocity, spin, scale, rest counter, size and colour.
    void Generate();
    // Replaces the model name (null or empty clears it).
    void SetModelName(const char* name);
    // The model's matrix: size per axis, the rotation, pos as translation.
    void ModelMatrix(float* m44) const;

    cModel* model = nullptr;
    float light = 1.0f;
    tVect3 vel = g_vZero;
    tVect3 spin = g_vZero;
    tVect3 size = g_vZero;
    float scale = 1.0f;
    uint8_t restCount = 0;
    uint32_t color = 0xFFFFFFFF;
    tVect3 lastPosition = g_vZero;
    char* modelName = nullptr;
    tVect3 gForce = g_vZero;
    float coneAngle = 0.0f;
    float coneSpeedMin = 0.0f;
    float coneSpeedMax = 0.0f;
    float spinRandom = 0.0f;
    float spinFollow = 1.0f;
    float spinDamping = 0.0f;
    float scaleMin = 1.0f;
    float scaleMax = 1.0f;
    int32_t rotationRandom = 0;
    int32_t rotationFromKeys = 0;
    cKeyArrayEx sizeKeys{ 3 };
    cKeyArrayEx colorKeys{ 4 };
    int32_t sizeLoop = 0;
    int32_t colorLoop = 0;
    int32_t lighting = 0;
    cKeyArrayEx rotationKeys{ 3 };

private:
    void Collide();
};
