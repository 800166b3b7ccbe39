#pragma once
// A beam: one camera-facing line sprite from the effect's position along its
// own +Z axis, its length and widths drawn once per instance, its colour from
// keys over the life and its texture rectangle stepping through frames.
// - Modifiers attached to a beam are only deleted with it.
// - Only a playing beam is drawn.

#include <cstdint>

#include "engine/fx/FXBase.h"
#include "engine/fx/core/KeyArrayEx.h"

class cFXL : public cFXBase
{
public:
    cFXL() { classId = CLASSID_CFXL; }
    ~cFXL() override;

    int32_t Init() override;
    void Destroy() override {}
    int32_t Update(float dt) override;
    // -1 without a shader.
    int32_t Draw() override;
    void SendCmd(int32_t command) override;
    void DrawDebugInfo(float x, float y, cFont* font) override;

    // The far end of the beam from the current placement.
    tVect3 EndPoint() const;

    float length = 1.0f;
    uint32_t color = 0xFFFFFFFF;
    int32_t shader = -1;
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    float lengthMin = 1.0f;
    float lengthMax = 1.0f;
    float sizeStart = 0.2f;
    float sizeEnd = 0.2f;
    float scaleMin = 1.0f;
    float scaleMax = 1.0f;
    cKeyArrayEx colorKeys{ 4 };
    int32_t colorLoop = 0;
    char shaderName[32] = {};
    int32_t animLoop = 1;
    int32_t animAbsoluteTime = 0;
    cKeyArrayEx rectKeys{ 4 };
};
