#pragma once
// The physics control of a rigid-body skeleton ("DynaRigid"): one rigid body of
// the skeleton's own world, with a cylinder, between its bone and a second bone.
// - Record after the base's: body id (i32), geometry id (i32), second bone name,
//   offset flag (u32), the offset (three f32) only when the flag is set.
// - A clone shares the second bone's name and copies the ids and the offset.
// - Stand-in until the rigid-body world carries bone bodies: the control finds
//   no body, so it never takes its bone (it says so once when asked to).

#include <cstdint>

#include "engine/anim/DynaControl.h"

class cDynaControlRigid : public cDynaControl
{
public:
    // An offset shorter than this is none.
    static constexpr float MIN_OFFSET = 0.0001f;

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cDynaControlRigid() = default;
    // Frees the second bone's name (template only).
    ~cDynaControlRigid() override;
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    cDynaControl* Clone(cDynaSkeleton* owner) override;

    // "Setting offset: %g %g %g" on SYSTEM for an offset that counts.
    void SetBoneOffset(const tVect3& offset);
    void SetBone2Name(const char* name) { StoreText(&m_pBone2Name, name); }
    const char* GetBone2Name() const { return m_pBone2Name; }

    char* m_pBone2Name = nullptr;
    int32_t m_nBodyId = -1;
    int32_t m_nGeomId = -1;
    uint32_t m_bHasOffset = 0;
    tVect3 m_vOffset = g_vZero;

protected:
    // No body to drive yet.
    bool IsComplete() const override { return false; }
};
