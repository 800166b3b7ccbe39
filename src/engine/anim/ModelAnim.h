#pragma once
// An animation: a named resource that moves the bones of one model part with
// one animation control per bone; a blender mixes the controls of its
// sub-animations by weight.
// Stand-in until animations load: the length, the loop flag, the control table
// and the weighted sub-animations that the controls read. It owns nothing.

#include <cstdint>

class cAnimControl;

class cModelAnim
{
public:
    virtual ~cModelAnim() = default;
    virtual bool IsBlender() const { return false; }

    float m_fLength = 0.0f;  // seconds
    uint8_t m_bLoop = 1;
};

class cModelAnimBone : public cModelAnim
{
public:
    // Slot i belongs to the part's bone i and may be null.
    uint16_t m_wControlCount = 0;
    cAnimControl** m_ppControls = nullptr;
};

class cModelAnimBlender : public cModelAnimBone
{
public:
    bool IsBlender() const override { return true; }

    // A slot may be null; one weight per slot.
    uint16_t m_wSubAnimCount = 0;
    cModelAnim** m_ppSubAnims = nullptr;
    float* m_pWeights = nullptr;
};
