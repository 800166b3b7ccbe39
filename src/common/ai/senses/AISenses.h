#pragma once
// The two senses: sight looks at the whole entity table once a second within a
// field of view and a range; see looks only at the enemies in the first character
// registry, twice a second.

#include "common/ai/AISense.h"
#include "engine/core/math/Vector.h"

class cObjEntity;

class cAISense_Sight : public cAISense
{
public:
    DECLARE_MODEL_CLASS()
    // The phase the next sight sense starts with; staggered by 0.05 s per sense.
    static float s_fStartPhase;

    cAISense_Sight();
    int GetSenseType() override { return 1; }
    void Update(float dt) override;
    // Full opening angle in degrees, and the range.
    virtual void SetFOV(float degrees, float range);
    // The tests of one check, short of the line of sight.
    bool InView(const tVect3& eye, const tVect3& view, const tVect3& other) const;

    float m_fRate = 1.0f;
    float m_fPhase;
    float m_fFOV = 0.0f;
    float m_fRange = 0.0f;
    float m_fCosLimit = 0.0f;
    float m_fRangeSq = 0.0f;
};

class cAISense_See : public cAISense
{
public:
    DECLARE_MODEL_CLASS()

    cAISense_See();
    int GetSenseType() override { return 10; }
    void Update(float dt) override;

    float m_fPeriod = 0.5f;
    float m_fCountdown;
    float m_fCosLimit = 0.7f;
    float m_fRangeSq = 10000.0f;
};

// The owner's view direction from its human view angles.
tVect3 AIViewDirection(cObjEntity* owner);
