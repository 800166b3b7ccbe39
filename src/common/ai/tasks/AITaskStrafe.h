#pragma once
// Moving sideways until a distance from the start is covered or the character has
// been stuck too often; it neither plans nor turns.

#include <cstdint>

#include "common/ai/AITask.h"

class cAITask_Strafe : public cAITask
{
public:
    static constexpr uint16_t FLAG_STARTED = 0x1;
    static constexpr uint16_t FLAG_LEFT = 0x2;
    static constexpr uint16_t FLAG_SPRINT = 0x4;
    static constexpr uint16_t FLAG_JUMP = 0x8;
    static constexpr uint16_t FLAG_RUN = 0x10;
    static constexpr int STALL_LIMIT = 50;
    static constexpr float STALL_SPEED_SQ = 0.1f;

    DECLARE_MODEL_CLASS()

    void Begin() override;
    void End() override;
    bool IsCompleted() override;
    void Update(float dt) override;
    DECLARE_AI_TASK_STATE()
    // The only way to the jump and run bits; the started bit is cleared.
    virtual void SetParams(float distanceSq, uint16_t flags);

    tVect3 m_vStart = tVect3(0.0f, 0.0f, 0.0f);
    float m_fDistanceSq = 0.0f;
    uint16_t m_wFlags = 0;
    uint16_t m_wStalls = 0;
};

