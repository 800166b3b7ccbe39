#pragma once
// Bones that other bones of their skeleton aim at.
// - cBoneRefTarget ("BoneRefTarget") brings its reference makers up to date
//   after its own transform, once the outermost of nested target updates that
//   hold the same maker has finished (hold counters per bone index, shared by
//   all skeletons).
// - cBoneLimbTarget ("BoneLimbTarget") is the goal of a two-bone limb: after
//   its own transform it solves the limb and writes the upper and lower bone's
//   world transforms. Its transform may be taken relative to a space bone, or
//   the model, instead of its parent.
// - Names are bound to skeleton indices in PostLoad; clones share the index
//   arrays of the bone they were cloned from and have no names.

#include <cstdint>

#include "engine/anim/Bone.h"

class cBoneRefTarget : public cBone
{
public:
    static constexpr int HOLD_COUNT = 64;
    static uint8_t s_aHolds[HOLD_COUNT];

    DECLARE_MODEL_CLASS()

    cBoneRefTarget();
    ~cBoneRefTarget() override;
    DECLARE_BONE_KIND_SLOTS()
    void UpdateTM(bool ignoreParent) override;
    // An unknown maker raises "Invalid reference maker(<maker>) for bone(<bone>)".
    void PostLoad() override;
    void Create(cDataItemNode* node) override;

    uint16_t* m_pMakerIndex = nullptr;
    char** m_ppMakerNames = nullptr;  // null entries for empty names
    uint16_t m_wMakerCount = 0;

private:
    void ResetNames(uint16_t count);
    bool m_bShared = false;  // the index array belongs to the bone this one was cloned from
};

class cBoneLimbTarget : public cBone
{
public:
    enum { LIMB_UPPER = 0, LIMB_LOWER = 1, LIMB_SPACE = 2, LIMB_COUNT = 3 };
    static constexpr uint16_t NOT_FOUND = 0xFFFF;

    DECLARE_MODEL_CLASS()

    ~cBoneLimbTarget() override;
    DECLARE_BONE_KIND_SLOTS()
    void UpdateTM(bool ignoreParent) override;
    void PostLoad() override;
    // A node without a "limb_info" of seven items raises "Limb information not found!".
    void Create(cDataItemNode* node) override;

    // 0: relative to the parent; otherwise to the space bone, or the model without one.
    virtual void SetTransformSpace(uint32_t space) { m_nTransformSpace = space; }
    // The limb set-up of another "BoneLimbTarget"; other sources change nothing.
    virtual void Copy(cBone* source);

    float m_fUpperLength = 0.0f;
    float m_fLowerLength = 0.0f;
    float m_mUpperFrame[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    float m_mLowerFrame[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    uint16_t* m_pLimbIndex = nullptr;  // upper, lower, space
    char** m_ppLimbNames = nullptr;
    uint32_t m_nTransformSpace = 0;

protected:
    // Places the upper and lower joints, whose transforms are current, so that
    // the limb reaches this bone's transform.
    void SolveLimb(cBoneStatic* upper, cBoneStatic* lower);

private:
    void ResetNames();
    bool m_bShared = false;
};
