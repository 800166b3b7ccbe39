#pragma once
// The part of a fish model ("FishPart"). Besides playing the swimming animations,
// it moves the fish: the playing animation's movement, times its speed factor,
// becomes a velocity along the model's orientation, whose speed blends over two
// seconds from the previous animation's. Without a fight body the part moves the
// fish itself and keeps it under the water surface; with one it places the body.
// The fish behaviour's tasks switch parts of that off through the flags.

#include <cstdint>

#include "engine/anim/ModelPart.h"

class cObjEntity;

class cFishPart : public cModelPart
{
public:
    static constexpr uint8_t FLAG_NO_PHYS_DRIVE = 0x01;  // the jump: the body is left alone
    static constexpr uint8_t FLAG_MAY_SURFACE = 0x02;    // the catch: the fish may rise above the water
    static constexpr uint8_t FLAG_SKIP_MOVE = 0x04;      // the attack: no movement in this update
    static constexpr float BLEND_TIME = 2.0f;

    DECLARE_MODEL_CLASS()

    cFishPart() = default;
    void Destroy() override;
    using cModelPart::SetAnim;
    int SetAnim(int index, float time, float blend) override;
    void Update(float elapsed) override;
    // Places the owner's fight body by the velocity, in world space.
    void UpdatePhys(float elapsed, const tVect3& velocity);

    // The speed of this update, and whether the blend still runs; advances the blend.
    bool BlendedSpeed(float elapsed, float& speed);

    float m_fTargetSpeed = 0.0f;
    float m_fPrevSpeed = 0.0f;
    float m_fBlendTime = 0.0f;
    uint8_t m_byFishFlags = 0;
};
