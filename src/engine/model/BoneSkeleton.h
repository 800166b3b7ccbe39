#pragma once
// The skeleton of a model definition, skin or instance: typed bones in one
// array, bone 0 the root, every parent before its children.
// - Each bone's index is its place in the array; the array holds exactly the
//   bone count and is reallocated on every insertion and removal. At most 255
//   bones: index 255 marks a bone outside any skeleton.
// - Two 64-bit masks keep bone updates lazy: a set bit in the dirty mask makes
//   that bone recompute its world transform before it is read, a set bit in the
//   animation mask makes it re-evaluate its animation. A bone's bit exists only
//   below index 64; bones from 64 on always recompute. Both start all set.
// - The record of model files holds 1 to 63 bones, each in its own bone chunk
//   created by its type id; an unknown kind loads as the plain animated bone.
// - Clones share the name strings of the bones they were cloned from; the root
//   of an instance's clone hangs below the model instance.
// - The skeleton owns its bones and its saved pose; registered as "BoneSkeleton".

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"

class cBoneStatic;
class cByteStream;
class cModel;
class cStream;

// What the skeleton asks of bone kinds that live above the model code; the
// animated bones fill it in. A missing entry answers as for a bone without that data.
struct tBoneKindHooks
{
    // The "pelvis" value of a "BoneBipBody".
    float (*GetPelvisHeight)(cBoneStatic* bone) = nullptr;
    // True while a "Bone" follows a physics control.
    bool (*HasDynaControl)(cBoneStatic* bone) = nullptr;
    // Takes over the limb-target data of another bone into a "BoneLimbTarget".
    void (*CopyLimbTarget)(cBoneStatic* target, cBoneStatic* source) = nullptr;
};

class cBoneSkeleton : public cReplicatedKind<cBoneSkeleton>
{
public:
    // The most bones a model file's record holds.
    static constexpr uint16_t MAX_FILE_BONES = 63;
    // The most bones the 8-bit index numbers.
    static constexpr uint16_t MAX_BONES = 255;
    static constexpr uint16_t NO_PARENT = 0xFFFF;
    enum eInsertMode
    {
        INSERT_BETWEEN = 0,   // between the reference and its children
        INSERT_ABOVE = 1,     // between the reference and its parent
        INSERT_CHILD = 2,     // one more child of the reference
    };

    static cModelReplicator s_Replicator;
    static void* CreateModel();
    // The process-wide hooks; null clears them.
    static void SetBoneKindHooks(const tBoneKindHooks* hooks);
    static const tBoneKindHooks& GetBoneKindHooks();

    cBoneSkeleton() = default;
    cBoneSkeleton(const cBoneSkeleton&) = delete;
    cBoneSkeleton& operator=(const cBoneSkeleton&) = delete;

    // The slots of a model component, in order.
    virtual ~cBoneSkeleton();
    // Load: the record after its type id. A damaged record raises the model error.
    // Save: the record with its type id; 64 bones or more raise the model error.
    DECLARE_MODEL_ROOT_SLOTS()
    // Every bone's state in array order; false when one of them failed.
    virtual bool GameSave(cStream* stream);
    virtual bool GameLoad(cStream* stream);


    // Appends the bone with the next index; the caller sets parent and skeleton.
    // False, the bone not taken, when it is null or the skeleton is full.
    bool AddBone(cBoneStatic* bone);
    // Null for a null or empty name and a name no bone has (case-sensitive).
    cBoneStatic* GetBone(const char* name) const;
    // -1 when no bone has the name.
    int GetBoneIndex(const char* name) const;
    // Null for an index outside the bones.
    cBoneStatic* BoneAt(int index) const { return index >= 0 && index < m_wBoneCount ? m_ppBones[index] : nullptr; }
    uint16_t GetBoneCount() const { return m_wBoneCount; }
    // The array the meshes index with their bone lookup tables.
    cBoneStatic** GetBones() { return m_ppBones; }
    cModel* GetModel() const { return m_pModel; }

    // Every bone's PostLoad, once loading has finished.
    void PostLoad();
    // A copy of the same class whose root hangs below the model.
    cBoneSkeleton* Clone(cModel* model);
    // A new bone of the named kind placed by the mode next to the reference bone,
    // or as the new root for a null, empty or "Root" reference (the position is
    // not applied then). Null, nothing changed, for an unknown reference or mode.
    cBoneStatic* InsertBone(int mode, const char* refName, const char* typeName, const char* newName,
                            const tVect3* pos, const tVect3* rotAngles, const tVect3* scale);
    // Removes the bone and all its descendants.
    void RemoveBone(cBoneStatic* bone);
    // Replaces the bone by one of the named kind with the same place, name, flags, pose and children.
    cBoneStatic* ChangeBoneType(cBoneStatic* bone, const char* typeName);
    // Makes the bone the root; the other bones but its descendants go. The 4 x 4
    // matrix, when given, becomes itself times the bone's old world transform.
    void SetRootBone(cBoneStatic* root, float* matrix = nullptr);
    // Renumbers the bones, takes the current pose as the bind pose, rebuilds the descendant masks.
    void Rebuild();
    // Scales every relative position per axis.
    void SetScale(const tVect3* scale);
    // Gives the target's bones of the same names this skeleton's offsets and bind pose.
    void CopySkeletonSize(cBoneSkeleton* target);
    // This skeleton's pelvis height over the reference's, 1.0 when either lacks it.
    void ComputeRelativePelvisHeight(cBoneSkeleton* reference);
    // The relative pose of the definition's skeleton, from bone 0 or 1.
    void ResetPose(bool includeRoot, bool skipPhysicsBones);
    // One saved pose, restored once.
    void SaveState();
    void RestoreState();
    // Switches the spine bones' compensation (their flag bit 0).
    void ActivateCompensators(bool on);
    // Marks every bone stale.
    void InvalidateAll() { m_qwDirtyMask = m_qwAnimMask = ~uint64_t(0); }

    cModel* m_pModel = nullptr;
    cByteStream* m_pState = nullptr;
    float m_fScale = 1.0f;
    uint64_t m_qwAnimMask = ~uint64_t(0);
    uint64_t m_qwDirtyMask = ~uint64_t(0);
    cBoneStatic** m_ppBones = nullptr;
    uint16_t m_wBoneCount = 0;

private:
    // Sizes the array to the count; new entries are null.
    void Resize(uint16_t count);
    // Puts the bone at the index, shifting the bones from there up by one.
    void InsertAt(cBoneStatic* bone, int index);
    // The bone of the replicator, or a plain bone when it is missing or of another family.
    static cBoneStatic* CreateBone(const cModelReplicator* replicator, bool* standIn);
};
