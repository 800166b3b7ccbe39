#pragma once
// The game's limb target ("ModBoneLimbTarget"): linked to a bone of another
// model (the rod in the angler's hand) the limb's end takes that bone's world
// transform and the two joints are solved to reach it; unlinked it is the
// engine's limb target.
// - The target bone is not owned, saved or cloned: whoever frees its model
//   unlinks first (ClearLimbTargets).
// - Joint indices outside the skeleton make the bone the engine's limb, with
//   one line in the log.

#include "engine/anim/bones/BoneTarget.h"

class cModel;

class cModBoneLimbTarget : public cBoneLimbTarget
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    void UpdateTM(bool ignoreParent) override;

    // Null unlinks.
    void SetTargetBone(cBoneStatic* bone) { m_pTargetBone = bone; }
    cBoneStatic* GetTargetBone() const { return m_pTargetBone; }

    cBoneStatic* m_pTargetBone = nullptr;  // not owned

private:
    bool m_bBadIndexLogged = false;
};

// Unlinks every limb target of the model.
void ClearLimbTargets(cModel* model);
