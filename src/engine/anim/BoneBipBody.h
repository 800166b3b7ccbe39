#pragma once
// The pelvis bone of biped skeletons. It carries the pelvis height of its
// skeleton's initial pose, and scales the height the animation gives it by the
// skeleton's relative pelvis height, so that animations made for the model
// definition fit the proportions of a skin. The ratio applies to a height the
// animation has just written, never twice to the same one.
// The record is the bone's, then the height as an f32. Registered as "BoneBipBody".

#include "engine/anim/Bone.h"

class cBoneBipBody : public cBone
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    // The bone's items, and the height from "pelvis"; without it the height stays.
    void Create(cDataItemNode* node) override;
    void UpdateAnimation() override;

    float m_fPelvisHeight = 0.0f;
};
