#pragma once
// A fish's senses: each is updated by its brain once a frame and raises signals
// into it. The brain owns them. Sight's sensing comes with the fish's seeing; the
// hearing sense takes part in the loop but senses nothing.

#include <cstdint>

class cAiBrainMod;

class cAiSenseMod
{
public:
    // What GetType answers.
    static constexpr uint32_t SENSE_BASE = 0;
    static constexpr uint32_t SENSE_SIGHT = 1;
    static constexpr uint32_t SENSE_HEAR = 2;
    static constexpr float DEFAULT_RANGE = 10.0f;

    cAiSenseMod() = default;
    virtual ~cAiSenseMod() { m_pBrain = nullptr; }
    cAiSenseMod(const cAiSenseMod&) = delete;
    cAiSenseMod& operator=(const cAiSenseMod&) = delete;

    virtual void Update(float dt) {}
    virtual void Draw() {}
    virtual uint32_t GetType() const { return SENSE_BASE; }
    virtual void SetBrain(cAiBrainMod* brain) { m_pBrain = brain; }
    cAiBrainMod* GetBrain() const { return m_pBrain; }

    float m_fRange = DEFAULT_RANGE;

protected:
    cAiBrainMod* m_pBrain = nullptr;  // not owned
};

class cAiSenseMod_Sight : public cAiSenseMod
{
public:
    cAiSenseMod_Sight();
    uint32_t GetType() const override { return SENSE_SIGHT; }
    // The full opening angle in degrees.
    void SetFov(float fov);

    float m_fFov = 0.0f;
    float m_fCosHalfFov = 1.0f;
    float m_fRangeSq = 0.0f;
};

class cAiSenseMod_Hear : public cAiSenseMod
{
public:
    uint32_t GetType() const override { return SENSE_HEAR; }
};
