#pragma once
// The animated bone, base of every bone kind that moves.
// - One animation control at a time, attached by the animation its part plays;
//   the bone asks it for its pose at the part's clock at most once a frame (the
//   skeleton's animation bit), and within the part's blend window cross-fades
//   to it from the pose it had when the control was attached.
// - One physics control at a time, which replaces the animation: while it holds
//   the bone, the relative rotation and position hold world values. Attaching
//   it keeps the bone where it is; releasing it keeps the orientation and
//   either the position or the initial offset from the parent (flag 0x0080).
// - m_qRot is the relative rotation as the animation works on it; the matrix
//   is rebuilt only when x, y or z changed.
// - Registered as "Bone"; fills the skeleton's bone-kind hooks.

#include <cstdint>

#include "engine/core/math/Quaternion.h"
#include "engine/model/BoneStatic.h"

class cAnimControl;
class cDynaControl;
class cModelPart;

// In a bone kind's class among its public members: its teardown, its record in
// the model file and its copy into another skeleton.
#define DECLARE_BONE_KIND_SLOTS()             \
    void Destroy() override;                  \
    bool Load(cModelFileLoad* file) override; \
    bool Save(cModelFileSave* file) override; \
    cBoneStatic* Clone(cBoneSkeleton* skeleton, bool copyName) override;

class cBone : public cBoneStatic
{
public:
    enum : uint16_t
    {
        FLAG_FROZEN = 0x0008,            // the animation control is not asked
        FLAG_KEEP_PHYSICS_POS = 0x0080,  // on release from physics keep the position
    };
    static constexpr uint8_t NO_PART_INDEX = 255;

    DECLARE_MODEL_CLASS()

    ~cBone() override = default;
    void Destroy() override;
    bool Load(cModelFileLoad* file) override { return cBoneStatic::Load(file); }
    bool Save(cModelFileSave* file) override { return cBoneStatic::Save(file); }
    void UpdateTM(bool ignoreParent) override;
    bool SaveState(cStream* stream) override;
    bool RestoreState(cStream* stream) override;
    void SetPosRel(const tVect3* pos) override;
    void GetPosRel(tVect3* out) override;
    void SetRotRelAngles(const tVect3* angles) override { cBoneStatic::SetRotRelAngles(angles); }
    void SetRotRel(const float* rot) override;
    void InvalidateTM() override;
    void DrawShadow(int flags) override;
    cBoneStatic* Clone(cBoneSkeleton* skeleton, bool copyName) override;
    void Dump(int depth) override;

    virtual void UpdateAnimation() { Animate(); }
    virtual void SetAnimControl(cAnimControl* control);
    virtual void ReleaseAnimControl();
    virtual void SetDynaControl(cDynaControl* control);
    virtual void ReleaseDynaControl();

    // Where the part's time t falls in its cross-fade window: the share of the
    // window gone, for every bone of the part alike.
    struct tBlendWindow
    {
        bool inside = false;
        float f = 0.0f;
    };
    static tBlendWindow BlendWindow(const cModelPart* part, float t);
    // The rest of the control's work on what it wrote: the cross-fade inside
    // the window and the rotation matrix, rebuilt when x, y or z moved from
    // `before`.
    void FinishAnimation(const tBlendWindow& window, uint16_t mask, const tQuaternion& before);
    // Of this class itself, whose UpdateAnimation is Animate alone: a part may
    // then animate it with its other bones. Asked of the class once.
    bool IsPlainBone()
    {
        if (m_nPlain < 0)
            m_nPlain = GetReplicator() == &s_Replicator ? 1 : 0;
        return m_nPlain != 0;
    }
    // MakeTMCurrent for a plain bone, without asking its class.
    void MakePlainTMCurrent();

    tQuaternion m_qRot = g_qIdentity;
    cAnimControl* m_pAnimControl = nullptr;  // not owned
    cDynaControl* m_pDynaControl = nullptr;  // not owned
    tVect3 m_vBlendPos = g_vZero;
    tVect3 m_vBlendScale = tVect3(1.0f, 1.0f, 1.0f);
    tQuaternion m_qBlendRot = g_qIdentity;
    cModelPart* m_pPart = nullptr;  // not owned
    uint8_t m_ucPartIndex = NO_PART_INDEX;

private:
    int8_t m_nPlain = -1;  // -1 until IsPlainBone asks the class

protected:
    // The work of UpdateAnimation: the mask the animation control wrote, 0 when
    // it was not asked (physics, frozen, no control, already done this frame).
    uint16_t Animate();
};

// The rotation matrix of a unit quaternion.
void BoneQuatToMatrix(const tQuaternion& q, float* rot);
// The quaternion of a rotation matrix.
void QuatFromMat33(const float* m, tQuaternion* out);
