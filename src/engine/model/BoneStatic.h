#pragma once
// The root of everything with a place in a model hierarchy: the bones of a
// skeleton, the model instances and the brush models.
// - A transform relative to the parent (position, 3 x 3 rotation, scale per
//   axis); the world transform is made from it only when a getter asks, along
//   the chain of stale ancestors: the skeleton keeps one dirty bit per bone
//   index, and each bone the mask of its descendants, so invalidating a subtree
//   is two ORs and the up-to-date check one bit test.
// - No list of children: the children of a bone are the bones of its skeleton
//   whose parent it is, parents before children. A model instance has index 255
//   and is the parent of its skeleton's bone 0.
// - Angles are (pitch, yaw, roll) in degrees; the matrix is
//   Rz(roll) x Rx(pitch) x Ry(yaw) in row-vector form.
// - Scale components within [0.99, 1.01] are not applied at all.
// - The bone record of model files, the 190-byte transform state of saved
//   games, creation from a data-item node; registered as "BoneStatic".

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"
#include "engine/model/ModelUtil.h"

class cBoneSkeleton;
class cDataItemNode;
class cStream;

class cBoneStatic : public cReplicatedKind<cBoneStatic>
{
public:
    enum : uint16_t
    {
        FLAG_VISIBLE = 0x0001,
        FLAG_TM_CHANGED = 0x0002,     // sticky: set by InvalidateTM, cleared only by the model code
        FLAG_IGNORE_PARENT = 0x0004,  // the relative transform is the world transform
        FLAG_SHARED_NAME = 0x0100,    // the name belongs to the bone this one was cloned from
    };
    static constexpr uint32_t STATE_SIZE = 190;
    static constexpr float EMPTY_BOUND = 9999999.0f;

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cBoneStatic();
    cBoneStatic(const cBoneStatic&) = delete;
    cBoneStatic& operator=(const cBoneStatic&) = delete;

    // The 42 slots, in order.
    virtual ~cBoneStatic();
    // Load: the bone record after its type id; false never: a damaged record raises the reader's error.
    DECLARE_MODEL_ROOT_SLOTS()
    virtual bool GameSave(cStream* stream) { return true; }
    virtual bool GameLoad(cStream* stream) { return true; }
    virtual void UpdateTM(bool ignoreParent);
    // 0x1 wants Update calls, 0x2 Draw calls, 0x4 belongs to the model's bound.
    virtual uint32_t GetRequestMask() { return 0; }
    virtual void BuildMasks();
    // False when the stream refuses the bytes (nothing restored then).
    virtual bool SaveState(cStream* stream);
    virtual bool RestoreState(cStream* stream);
    virtual const float* GetInvInitTM() { return m_InvInitTM; }
    virtual float* GetInitTM(float* out);
    virtual void SetInvInitTM(const float* tm);
    // Root bones only: SetPos, SetRotAngles and SetRot assert "m_pParent == NULL".
    virtual void SetPos(const tVect3* pos);
    virtual void GetPos(tVect3* out);
    virtual void SetRotAngles(const tVect3* angles);
    virtual void SetRot(const float* rot);
    // The world axes, scaled: nine floats.
    virtual void GetRot(float* out);
    virtual void GetRotAngles(tVect3* out);
    virtual void SetPosRel(const tVect3* pos);
    virtual void GetPosRel(tVect3* out);
    virtual void SetRotRelAngles(const tVect3* angles);
    virtual void SetRotRel(const float* rot);
    virtual const float* GetRotRel() { return m_RotRel; }
    virtual void GetRotRelAngles(tVect3* out);
    virtual void SetScaleRel(const tVect3* scale);
    virtual const tVect3* GetScaleRel() { return &m_ScaleRel; }
    // The scale accumulated up to the root.
    virtual void GetScaleRel(tVect3* out);
    // Rotation and position from a 4 x 4; the scale stays.
    virtual void SetTM(const float* tm);
    virtual void InvalidateTM();
    virtual void Draw() {}
    virtual void DrawShadow(int flags) {}
    virtual void Update(float elapsed) {}
    virtual cBoneStatic* Clone(cBoneSkeleton* skeleton, bool copyName);
    virtual void PostLoad() {}
    // The base accepts no parameter: an error naming the bone and the parameter.
    virtual void SetParam(const char* name, const char* value);
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void Dump(int depth) {}
    virtual void Create(cDataItemNode* node);


    const char* GetName() const { return m_pName; }
    cBoneSkeleton* GetBoneSkel() const { return m_pSkeleton; }
    // Stores the name, then raises "A bone with this very name '%s' already exists!" when
    // another bone of the skeleton has it; an empty or null name leaves the bone unnamed.
    void SetName(const char* name);
    void SetFlagRec(uint16_t bits);
    void ResetFlagRec(uint16_t bits);
    int GetChildrenCount() const;
    cBoneStatic* GetChild(int n) const;
    void UnlinkFromParent();
    void AddChild(cBoneStatic* bone);
    cBoneStatic* FindReversed(const char* name);
    cBoneStatic* FindBone(const char* name);
    cBoneStatic* GetRoot();
    void GetBound_OOBB(tBoxCorners* out);
    void GetBound_AABB(tAABB* out);
    void GetInitBound_OOBB(tBoxCorners* out) const;
    void GetInitBound_AABB(tAABB* out) const { *out = m_InitBound; }
    void SetInitBound_OOBB(const tBoxCorners* corners);
    void SetInitBound_AABB(const tAABB* box) { m_InitBound = *box; }
    // The union of the world bounds of the visible descendants, the bone itself left out.
    void GetExactBound(tAABB* out);
    void RecGetBoundExactAABB(tAABB* out);
    // Brings the world transform up to date when the bone is stale.
    void MakeTMCurrent();
    // The world transform as the relative rotation and position alone, for a bone that
    // ignores its parent; then the transform finished with its last column and scale.
    void SetTMFromRel();
    void FinishTM();
    const float* GetTM() const { return m_TM; }

    cBoneStatic* m_pParent = nullptr;
    cBoneSkeleton* m_pSkeleton = nullptr;
    char* m_pName = nullptr;
    float m_TM[16];
    float m_InvInitTM[16];
    float m_RotRel[9];
    tVect3 m_PosRel = g_vZero;
    tVect3 m_ScaleRel = tVect3(1.0f, 1.0f, 1.0f);
    uint16_t m_wFlags = FLAG_VISIBLE;
    uint8_t m_byIndex = 255;
    uint8_t m_byPart = 255;
    tAABB m_InitBound = tAABB(0, 0, 0, 0, 0, 0);
    uint64_t m_ChildMask = 0;

private:
    void ReleaseName();
};

// The tight axis-aligned bound of a box carried by a 4 x 4 transform; out may be box.
void AABBTransform(const tAABB* box, const float* matrix, tAABB* out);
// The rotation of (pitch, yaw, roll) degrees.
void BoneAnglesToMatrix(const tVect3* angles, float* rot);
// The angles of the three rows (a uniform scale does not change them); zero for a null row 2.
void BoneMatrixToAngles(const float* rot, tVect3* angles);
