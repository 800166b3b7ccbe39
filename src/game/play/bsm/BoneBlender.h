#pragma once
// A bone that plays no key-frame animation ("BoneBlender"): whenever an
// animation control is set on it or taken from it, it glides from its pose of
// that moment back to the pose its model file stores, over one second of its
// part's animation clock (position and scale linearly, rotation by slerp). A
// physics control drives it as it drives any bone. The rotation takes the
// shorter arc.
// - Flag 0x40 is set while a glide runs; a bone already at its stored pose, or
//   in no skeleton, starts none.
// - The stored pose is taken on Load and copied by Clone; nothing else changes it.

#include "engine/anim/Bone.h"

class cBoneBlender : public cBone
{
public:
    static constexpr uint16_t FLAG_BLENDING = 0x0040;
    static constexpr float BLEND_SECONDS = 1.0f;

    DECLARE_MODEL_CLASS()

    void Destroy() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override { return cBone::Save(file); }
    cBoneStatic* Clone(cBoneSkeleton* skeleton, bool copyName) override;
    void UpdateAnimation() override;
    void SetAnimControl(cAnimControl* control) override;
    void ReleaseAnimControl() override;

    // The stored pose from the current relative one.
    void TakeTargetPose();

    tQuaternion m_qTargetRot = { 0.0f, 0.0f, 0.0f, 1.0f };
    tVect3 m_vTargetPos = g_vZero;
    float m_fBlendDuration = 0.0f;
    tVect3 m_vTargetScale = tVect3(1.0f, 1.0f, 1.0f);
    float m_fBlendStart = 0.0f;

private:
    float Clock() const;
};
