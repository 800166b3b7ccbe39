#pragma once
// Bones that make sounds from their animation.
// - cBoneSound ("BoneSoundRandom") plays one of its sounds, drawn at random and
//   never the same twice in a row, each time its visibility bit switches on,
//   and keeps the playing source at the bone. Only models whose owner entity
//   belongs to the local server play.
// - cBoneSoundStep ("BoneSoundStep") picks the sound by the surface a ray
//   straight down from the bone meets: a level material index, 128 for terrain,
//   6 for water; sounds of index -1 serve any surface.
// - The definition's bone owns names, handles and indices; its clones share them.

#include <cstdint>

#include "engine/anim/Bone.h"

class cBoneSound : public cBone
{
public:
    enum : uint16_t
    {
        FLAG_DOPPLER = 0x1000,
        FLAG_STOP_ON_HIDE = 0x2000,
        FLAG_UPDATE_ALWAYS = 0x4000,
        FLAG_STARTED = 0x8000,
    };

    DECLARE_MODEL_CLASS()

    ~cBoneSound() override;
    DECLARE_BONE_KIND_SLOTS()
    uint32_t GetRequestMask() override { return 1; }
    void Update(float elapsed) override;
    void PostLoad() override;
    void SetParam(const char* name, const char* value) override;
    void OnHide() override { Stop(false); }

    virtual void Play(int index);
    virtual void Stop(bool release);
    // The sound to play, -1 for none.
    virtual int SelectSound();

    uint16_t m_wSoundCount = 0;
    char** m_ppSoundNames = nullptr;
    int32_t* m_pSoundHandles = nullptr;
    float m_fDoppler = 1.0f;
    tVect3 m_vLastPos = g_vZero;
    int32_t m_nLastSound = -1;
    int32_t m_nSource = -1;
    int32_t m_nCanPlay = -1;

protected:
    void AppendName(const char* name);
    // The arrays belong to the bone this one was cloned from.
    bool m_bShared = false;
};

class cBoneSoundStep : public cBoneSound
{
public:
    static constexpr int16_t ANY_SURFACE = -1;
    static constexpr int16_t SURFACE_WATER = 6;
    static constexpr int16_t SURFACE_TERRAIN = 128;

    DECLARE_MODEL_CLASS()

    ~cBoneSoundStep() override;
    DECLARE_BONE_KIND_SLOTS()
    // The name is a list of surface indices and ranges ("2,5-7"), the value the sound.
    void SetParam(const char* name, const char* value) override;
    int SelectSound() override;

    virtual int SelectIndexedSound(int16_t surface);
    void AddSound(const char* name, int16_t surface);
    // The surface under the bone: a material index, 6, 128, or -1 for none found.
    int ProbeSurface();
    // Forgets the probe shared by every step bone.
    static void ResetProbe();

    int16_t* m_pSoundIndices = nullptr;
};
