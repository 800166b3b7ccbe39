#pragma once
// The brain of human characters: six ground tasks and a sight sense; it runs its
// tasks only while awake, which the script decides with "ForceBrainActivate".

#include "common/ai/AIBrain.h"

class cAIBrain_Human : public cAIBrain
{
public:
    DECLARE_MODEL_CLASS()

    cAIBrain_Human() = default;
    // Follow, strafe, go to, look at, fire at, go to facing; then the sight sense.
    void Init(cObjEntity* owner) override;
    // Awake while the idle timer is below the limit; a negative limit, always.
    void Update(float dt) override;
    void ForceActivate(float seconds) override;
    bool GameSave(cStream* stream) override;
    bool GameLoad(cStream* stream) override;

    float m_fIdleTimer = 20.0f;
    float m_fIdleLimit = 20.0f;
};

// The brain of flying creatures: its four flight tasks, all inactive, for a
// script to start by name; the idle task is not among them.
class cAIBrain_Flyer : public cAIBrain
{
public:
    DECLARE_MODEL_CLASS()

    // Fly to, fly on path, model camera, look at, in this order.
    void Init(cObjEntity* owner) override;
};
