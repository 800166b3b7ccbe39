#pragma once
// The body of a flying creature, the model's part 0 ("Flyer"): the body commands steer
// the model's owner through the air, with no physics body. The angle changes of a command
// turn the owner (pitch and yaw) at once; while the last command holds BODYCMD_FORWARD the
// owner flies along its facing, pitch included, at the part's speed (key "fly_speed",
// metres per second). Any other command, or none, leaves it where it is: hovering or perched.
// - The forward bit is not saved: the task that flies the owner sends it every update.

#include "engine/anim/ModelPart.h"

class cPartFlyer : public cModelPart
{
public:
    DECLARE_MODEL_CLASS()

    cPartFlyer() = default;
    void Destroy() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    uint32_t SetCommand(tBodyCommand* command) override;
    cModelPart* Clone(cModel* instance) override;
    void SetParam(const char* key, const char* value) override;
    void Update(float elapsed) override;

    float m_fSpeed = 0.0f;
    bool m_bForward = false;
};
