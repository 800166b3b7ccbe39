#pragma once
// A bone whose rotation does not follow its parent's: it is taken relative to
// G, the product of the rotations of the "Ctrl" bones directly above it (the
// nearest first) and of the model's world rotation, while its position still
// follows the parent. A spine thus keeps its orientation in model space when
// the pelvis under it sways.
// - The stored rotation is relative to G; SetRotRel and GetRotRel convert, so
//   callers see a rotation relative to the real parent. The animation writes
//   the stored rotation directly.
// - GetRotRel answers in one matrix shared by every spine bone, valid until the
//   next call: main thread only, copy a result before asking for another.
// - Stores what the bone stores. Registered as "BoneSpine".

#include "engine/anim/Bone.h"

class cBoneSpine : public cBone
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    void UpdateTM(bool ignoreParent) override;
    void SetRotRel(const float* rot) override;
    const float* GetRotRel() override;

    // G, nine floats.
    virtual void GetParentRot(float* out);
};

// True for a name that begins with "Ctrl", exactly.
bool IsControlBoneName(const char* name);
