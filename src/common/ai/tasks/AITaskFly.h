#pragma once
// The flyers' small tasks: turning toward a target at a limited rate, flying at it
// by the model's forward command until in range or stuck, riding a bone of a model
// of the task's own, and idling for a while.

#include "common/ai/AITask.h"

class cBoneStatic;
class cModel;
class cObjEntity;

class cAITask_FlyLookAt : public cAITask
{
public:
    DECLARE_MODEL_CLASS()

    cAITask_FlyLookAt() = default;
    ~cAITask_FlyLookAt() override;
    bool IsCompleted() override { return m_pTarget == nullptr; }
    // To the model as a command when there is one, else to the entity's angles.
    void Update(float dt) override;
    DECLARE_AI_TASK_STATE()
    // The change of (pitch, yaw, 0) this update turns by, toward the wanted angles.
    static tVect3 TurnStep(const tVect3& current, const tVect3& wanted, float speed, float dt);

    cObjEntity* m_pTarget = nullptr;   // counted
    float m_fSpeed = 120.0f;           // degrees per second; 0 turns at once
};

class cAITask_FlyTo : public cAITask_FlyLookAt
{
public:
    DECLARE_MODEL_CLASS()

    static constexpr float CHECK_PERIOD = 1.5f;
    static constexpr float STUCK_SQ = 0.2f;

    void End() override;
    bool IsCompleted() override;
    void Update(float dt) override;
    void Draw(tVect3* point) override;
    DECLARE_AI_TASK_STATE()

    float m_fRangeSq = 0.0f;
    tVect3 m_vLastPos = tVect3(0.0f, 0.0f, 0.0f);
    float m_fCheckTimer = 0.0f;
    // The run's first update seeds the position and the timer: a run does not
    // measure its progress from where the last one left off. Not saved.
    bool m_bSeeded = false;
};

class cAITask_FlyModelCamera : public cAITask
{
public:
    DECLARE_MODEL_CLASS()

    static constexpr int HISTORY = 8;

    cAITask_FlyModelCamera() = default;
    ~cAITask_FlyModelCamera() override;
    bool IsCompleted() override { return m_pCamera == nullptr; }
    // "model" first: "anim" and "camera" act on the model it made.
    void SetParam(const char* name, const char* value) override;
    void Update(float dt) override;

    cModel* m_pModel = nullptr;        // owned; never drawn
    cBoneStatic* m_pCamera = nullptr;  // a bone of m_pModel
    tVect3 m_aHistory[HISTORY] = {};
    int32_t m_nCounter = 0;

private:
    void RemoveModel();
};

class cAITask_Idle : public cAITask
{
public:
    DECLARE_MODEL_CLASS()

    bool IsCompleted() override { return !(m_fTimeout > 0.0f); }
    void Update(float dt) override { m_fTimeout -= dt; }
    DECLARE_AI_TASK_STATE()

    float m_fTimeout = 0.0f;
};
