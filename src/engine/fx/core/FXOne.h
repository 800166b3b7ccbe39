#pragma once
// The simplest effect: one object living for its life, drawn as a wire sphere
// of radius 1 at its place in its colour.

#include "engine/fx/FXBase.h"

class cFXOne : public cFXBase
{
public:
    cFXOne() { classId = CLASSID_CFXONE; }
    ~cFXOne() override;

    // Picks the life and starts the age again; 0.
    int32_t Init() override;
    void Destroy() override;
    // Ages; 1 once the age reaches the life. The state never changes.
    int32_t Update(float dt) override;
    int32_t Draw() override;

    // The colour packed as 0xAARRGGBB, each channel clamped to 0..1.
    uint32_t PackedColor() const;

    float color[4] = { 1.0f, 1.0f, 1.0f, 1.0f };  // red, green, blue, alpha
};
