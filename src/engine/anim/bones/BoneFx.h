#pragma once
// A bone that carries a running effect ("BoneFx"): each model instance's bone
// creates its own copy of the named effect, places it at the bone every
// update, plays and stops it with the bone's visibility bit while an animation
// drives the bone, and draws it with the model. Its bound is the effect's.
// - Three lists of up to 8 names that the effect's modifiers read through its
//   owner: meshes that emit, bones that collide, bones that attract.
// - Flag 0x4000: the effect was switched on; 0x8000: the effect advances only
//   when the model is drawn.
// - The definition's bone owns the strings and runs no effect; its clones share the strings.

#include <cstdint>

#include "engine/anim/Bone.h"
#include "engine/core/containers/StaticArray.h"

class cFXBase;

class cBoneFx : public cBone
{
public:
    enum : uint16_t
    {
        FLAG_FX_ON = 0x4000,
        FLAG_DRAW_TIME = 0x8000,
    };
    static constexpr int MAX_NAMES = 8;
    using tNames = cStaticArray<char*, MAX_NAMES>;

    DECLARE_MODEL_CLASS()

    ~cBoneFx() override;
    DECLARE_BONE_KIND_SLOTS()
    uint32_t GetRequestMask() override { return 7; }
    void Draw() override;
    void Update(float elapsed) override;
    void PostLoad() override {}
    void SetParam(const char* name, const char* value) override;

    virtual void GetBound(tBoxCorners* out);
    virtual void GetBound(tAABB* out);

    char* m_pszFxName = nullptr;
    cFXBase* m_pFX = nullptr;
    int32_t m_nResetDone = -1;
    float m_fDrawTime = 0.0f;
    tNames m_aGenerators;
    tNames m_aColliders;
    tNames m_aMagnets;

private:
    // Keeps the name, or frees it with one line per bone when the list is full.
    void PushName(tNames* list, char* name, const char* what);
    bool m_bTookReference = false;
    // The strings belong to the bone this one was cloned from.
    bool m_bShared = false;
    bool m_bWarned = false;
};
