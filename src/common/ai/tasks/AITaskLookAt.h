#pragma once
// Turning the upper body toward a target at a limited speed; with other tasks
// beside it, the torso's twist stays inside what the legs tolerate. A character
// without a model turns as a whole, at once. Fire-at adds bursts of shots.

#include "common/ai/AITask.h"

class cObjEntity;

// "target" (a scripted entity the owner finds by name; none raises the look-at
// error) and "speed" of the look-at tasks; false for any other name.
bool AILookAtParam(cObjEntity* owner, cObjEntity** target, float* speed, const char* name, const char* value);

class cAITask_LookAt : public cAITask
{
public:
    DECLARE_MODEL_CLASS()

    cAITask_LookAt() = default;
    ~cAITask_LookAt() override;
    void Begin() override;
    void End() override;
    bool IsCompleted() override { return m_pTarget == nullptr; }
    void Update(float dt) override;
    void Draw(tVect3* point) override;
    DECLARE_AI_TASK_STATE()
    // The target's body position, else its box centre; zero without a target.
    virtual tVect3* GetTargetLookAtPoint(tVect3* out);
    // More than one task runs.
    virtual bool AreLegsLocked();

    cObjEntity* m_pTarget = nullptr;   // counted
    float m_fSpeed = 120.0f;           // degrees per second; 0 turns at once

protected:
    void SetLegsFollow(uint32_t follow);
};

class cAITask_FireAt : public cAITask_LookAt
{
public:
    DECLARE_MODEL_CLASS()

    cAITask_FireAt() { m_fSpeed = 140.0f; }
    void Begin() override;
    void End() override;
    // No target, or a dead one.
    bool IsCompleted() override;
    // "fov": the cone's cosine of half the whole number, taken in radians.
    void SetParam(const char* name, const char* value) override;
    void Update(float dt) override;
    tVect3* GetTargetLookAtPoint(tVect3* out) override { return cAITask_LookAt::GetTargetLookAtPoint(out); }
    // Within 30 units of the shooter's eyes, inside the cone, visible from the owner's eyes.
    virtual bool TargetInSight();
    // The held item, else the owner.
    cObjEntity* Shooter() const;

    float m_fBurstTime = 0.0f;
    float m_fAimTime = 0.0f;
    float m_fConeCos = 0.8f;
};
