#pragma once
// A fish's senses: each is updated by its brain once a frame and raises signals
// into it. The brain owns them. Sight notices the AI manager's lures in front of the
// fish; the hearing sense takes part in the loop but senses nothing.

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
    // A sight signal for each lure in range and view that is free for the fish and
    // appealing enough; nothing hides a lure. dt is not used.
    void Update(float dt) override;
    // The view cone while the brain is in its daily routine, a quarter of the view wide.
    void Draw() override;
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
