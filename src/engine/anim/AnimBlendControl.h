#pragma once
// The blend control of a blender: for its bone it mixes the controls of the
// blender's sub-animations by their weights.
// - The blender is the current blender when one is set (a nested blender being
//   evaluated), else the animation the bone's part plays, else the owner; an
//   animation found that is no blender gives way to the owner.
// - Each sub-animation runs at its own length times the blender's phase
//   t / length (0 for a length of 0 or less), with the current blender set to it.
// - Positions and scales are weighted means; rotations a normalised weighted
//   sum, each flipped into the hemisphere of the bone's rotation on entry, which
//   nested blenders receive as theirs. Visibility is not mixed: the last
//   sub-animation that handles it decides.
// - Blenders nest at most MAX_NESTING deep, so that a blender naming itself
//   among its sub-animations ends.
// - The record is the type id alone. Registered as "AnimBlendControl".

#include "engine/anim/AnimControl.h"

class cBone;
class cModelAnimBlender;
class cModelPart;

class cAnimBlendControl : public cAnimControl
{
public:
    static constexpr int MAX_NESTING = 16;
    // A part's pass takes blenders of up to this many weighted sub-animations.
    static constexpr int MAX_PART_SUBANIMS = 8;

    DECLARE_MODEL_CLASS()

    cAnimBlendControl() { m_eKind = KIND_BLEND; }
    uint16_t Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone) override;
    // Transform for an animated bone, whose part is known without asking the bone's class.
    uint16_t TransformBone(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBone* bone);

    // Animates, in one pass and as their own blends would, the part's plain
    // bones that are due and under blend controls of the blender the part
    // plays whose sub-animations drive them by channel controls; their
    // animation bits are cleared. Other bones are left to themselves.
    static void AnimatePart(cModelPart* part);

    // The animation whose sub-animation a blend control is evaluating, null at
    // all other times. One process-wide pointer for the main thread (asserted
    // in debug builds).
    static cModelAnim* GetCurrentBlender();
    static void SetCurrentBlender(cModelAnim* anim);

    uint16_t m_wBoneIndex = 0xFFFF;  // the blender's control slot this control stands for

private:
    uint16_t Mix(cModelAnim* found, float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                 cBoneStatic* bone);
};
