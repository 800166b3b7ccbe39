#pragma once
// A fish's senses: each is updated by its brain once a frame and raises signals
// into it. The brain owns them. Sight is filled in with the fish's seeing; the
// hearing sense raises nothing (no fish listens yet).

class cAiBrainMod;

class cAiSenseMod
{
public:
    cAiSenseMod() = default;
    virtual ~cAiSenseMod() = default;
    cAiSenseMod(const cAiSenseMod&) = delete;
    cAiSenseMod& operator=(const cAiSenseMod&) = delete;

    virtual void Update(float dt) {}
    void SetBrain(cAiBrainMod* brain) { m_pBrain = brain; }
    cAiBrainMod* GetBrain() const { return m_pBrain; }

protected:
    cAiBrainMod* m_pBrain = nullptr;  // not owned
};

class cAiSenseMod_Sight : public cAiSenseMod
{
};

class cAiSenseMod_Hear : public cAiSenseMod
{
};
