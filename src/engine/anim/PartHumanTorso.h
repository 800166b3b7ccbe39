#pragma once
// The upper body of a human model: its angles (pitch, yaw, roll in degrees,
// relative to the legs) turn a yaw bone and one or two pitch bones that share
// the pitch. Commands turn and bend it within the pitch limits and lean it
// sideways. Registered as "HumanTorso".
// - The bone names belong to the definition part; its clones share them.
// - Without a scripted machine it plays in step with part 0, the legs.

#include "engine/anim/ModelPart.h"

class cPartHumanTorso : public cModelPart
{
public:
    static constexpr float LEAN_SPEED = 45.0f;         // degrees per second per unit of lean
    static constexpr float LEAN_RETURN_SPEED = 90.0f;  // back to upright
    static constexpr float LEAN_LIMIT = 25.0f;

    DECLARE_MODEL_CLASS()

    cPartHumanTorso() = default;
    ~cPartHumanTorso() override;
    void Destroy() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    uint32_t SetCommand(tBodyCommand* command) override;
    cModelPart* Clone(cModel* instance) override;
    int Init() override;
    void SetParam(const char* key, const char* value) override;
    void SetRotAngles(const tVect3& angles) override;
    void Update(float elapsed) override;

    cBone* m_pYawBone = nullptr;     // in the instance's skeleton; not owned
    cBone* m_pPitchBone = nullptr;
    cBone* m_pPitch2Bone = nullptr;
    char* m_pYawName = nullptr;      // key "yaw"
    char* m_pPitchName = nullptr;    // key "pitch"
    char* m_pPitch2Name = nullptr;   // key "pitch2"
    float m_fPitchLimitLow = -90.0f;  // key "pitch_limit_low"
    float m_fPitchLimitHigh = 90.0f;  // key "pitch_limit_high"
    int32_t m_nLeanDir = 0;           // the last command's lean, truncated
};

// Into [-180, 180].
float NormalizeHumanAngle(float angle);
