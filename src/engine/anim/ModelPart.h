#pragma once
// A model part: a named share of a model's skeleton that plays one animation of
// its list at a time on its own clock, with a cross-fade window, the root
// velocity of that animation, an optional body-state machine and links to the
// parts it drives (its slaves) or follows (its master).
// - Bone i of the list is the bone that control slot i of every animation of
//   the list drives; a bone belongs to the part with the deepest base bone at
//   or above it.
// - A definition's part owns its names and animations and never plays; an
//   instance's part (Clone) shares them, owns its blender clones and the play
//   state. Both own their two arrays, their machine and their links.
// - A slave of another model looks an animation up as "<master part>/<name>"
//   first, then by the plain name; one that has neither raises an error.
// - The clock of a finished one-shot animation is 1.0e8.
// - Times in seconds, angles in degrees. Registered as "ModelPart".

#include <cstdint>

#include "engine/anim/BodyCommand.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"

class cBodyStateMachine;
class cBone;
class cModel;
class cModelAnim;
class cModelAnimBone;
class cModelAnimPak;
class cModelDef;
class cModelPart;
class cObjEntity;
class cStream;

// A reference to a part of a world object's model by the object (counted) and
// the part's index: it stays safe while the object's model is replaced.
class cModelPartLink
{
public:
    cModelPartLink() = default;
    // Releases the entity.
    virtual ~cModelPartLink();
    cModelPartLink(const cModelPartLink&) = delete;
    // The entity's number in the save's entity list, -1 when not valid; then the index byte.
    virtual bool GameSave(cStream* stream);
    // A saved -1 leaves the link as it is; otherwise the entity is relinked after the load.
    virtual bool GameLoad(cStream* stream);

    void Unlink();
    // The entity has a model and the index names one of its parts.
    bool IsValid() const;
    cModelPartLink& operator=(const cModelPartLink& other);
    // The part's model's owner and the part's index; a part no entity carries links nothing.
    cModelPartLink& operator=(cModelPart* part);
    // Resolved without a test: only on a valid link.
    cModelPart* operator->() const;
    // Null unless valid.
    operator cModelPart*() const;
    bool operator==(cModelPart* part) const { return static_cast<cModelPart*>(*this) == part; }
    bool operator!=(cModelPart* part) const { return !(*this == part); }

    cObjEntity* m_pEntity = nullptr;  // counted reference
    int32_t m_nIndex = -1;            // -1: none
};

class cModelPart : public cReplicatedKind<cModelPart>
{
public:
    enum : uint16_t
    {
        FLAG_UNDER_PHYSICS = 0x0001,  // plays under an active dynamic skeleton; plain names for slaves
        FLAG_BOUND_STALE = 0x0002,
    };
    static constexpr float EMPTY_BOUND = 9999999.0f;
    static constexpr float FINISHED = 100000000.0f;
    static constexpr uint16_t NO_BASE = 0xFFFF;
    // The forwarded name "<part>/<animation>" fits in this many bytes with its terminator.
    static constexpr size_t FORWARD_NAME_SIZE = 260;

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cModelPart() = default;
    cModelPart(const cModelPart&) = delete;
    cModelPart& operator=(const cModelPart&) = delete;

    // The slots, in order.
    virtual ~cModelPart();
    // Load: the record after its type id; a damaged record raises the model error.
    DECLARE_MODEL_ROOT_SLOTS()
    // Always true: a short stream leaves what it could not read.
    virtual bool GameSave(cStream* stream);
    virtual bool GameLoad(cStream* stream);
    virtual void SetName(const char* name);
    virtual void SetBase(const char* name);
    // The bones of the definition's skeleton that belong to this part, by the tree.
    virtual void GatherBones(cModelDef* def, uint8_t partNumber);
    // The same by the part numbers the bones carry.
    virtual void FastGatherBones(cModelDef* def, uint8_t partNumber);
    // The bone whose box the segment meets first from its start; null for none.
    virtual cBone* RayHitBone(const tVect3& from, const tVect3& to, tVect3* hit, tVect3* hitLocal);
    // The machine's answer, 0 without one.
    virtual uint32_t SetCommand(tBodyCommand* command);
    // The instance's part for a new model instance; null when the class makes none.
    virtual cModelPart* Clone(cModel* instance);
    // Slaves the part to the master, or frees it with null; a master that
    // follows this part (or is it) is refused.
    virtual void SetSyncWith(cModelPart* master);
    virtual int Init();
    virtual void Reset();
    virtual void SetParam(const char* key, const char* value);
    virtual void SetScale(const tVect3& scale);
    // Switches to the animation in phase with the current one.
    virtual int SetAnimSmooth(const char* name);
    // 1 when the animation is set or kept; a blend of -1 takes the animations' own times.
    virtual int SetAnim(int index, float time, float blend);
    virtual int SetAnim(const char* name);
    virtual void StopAnimation(int resetBlend);
    virtual void OnAnimationFinished() {}
    virtual void InvalidateAnim();
    // Cycles played: clock over length; 1.0e8 without an animation, 0 for a zero length.
    virtual float GetAnimStatus();
    virtual void SetAnimElapsedTime(float time);
    // Back to the definition part's animations.
    virtual void ResetAnimSet();
    virtual void AddAnimPak(cModelAnimPak* pak);
    virtual tVect3* GetRotAngles(tVect3* out);
    virtual void SetRotAngles(const tVect3& angles);
    virtual void Update(float elapsed);
    // The part's box in its base bone's frame.
    virtual void GetBound(tAABB* out);
    virtual void InvalidateBound();
    // The union of the bones' boxes carried by their world transforms times the matrix.
    virtual void CalcBound(tAABB* out, const float* matrix);

    const char* GetName() const { return m_pName; }
    void SetAnimSpeedFactor(float factor);
    // Null for an index outside the list.
    cModelAnimBone* GetAnim(int index) const
    {
        return index >= 0 && index < m_wAnimCount && m_ppAnims ? m_ppAnims[index] : nullptr;
    }
    // -1 when none; with slaves, only animations of variant 0 or the first slave's.
    int GetAnimIndex(const char* name) const;
    int GetAnimIndex(const cModelAnim* anim) const;
    // Appends without taking ownership; an animation that is no bone animation is refused.
    void AddAnim(cModelAnim* anim);
    void RemoveAnim(cModelAnim* anim);
    void DeleteAnim(const char* name);
    bool IsBoneInPart(cBone* bone, cModelDef* def);
    // The index at which the part's model holds it, -1 for none.
    int GetPartIndex() const;
    // Makes every bone's world transform current; the bones the blender the
    // part plays can take are animated first in one pass.
    void PoseBones();
    // The bone list in place of the old one (tests and builders); the bones are not owned.
    void SetBones(cBone* const* bones, uint16_t count);

    char* m_pName = nullptr;
    char* m_pBaseName = nullptr;   // key "base"
    char* m_pBsmClass = nullptr;   // key "bsm"
    cModel* m_pModel = nullptr;    // null in a definition's part; not owned
    cBone* m_pBaseBone = nullptr;  // not owned
    tVect3 m_vRotAngles = g_vZero;
    float m_fBlendDuration = -1.0f;  // -1 until the first animation is set
    float m_fBlendStart = 0.0f;      // clock value where the cross-fade began
    float m_fClock = 0.0f;           // elapsed time of the current animation
    float m_fSpeed = 1.0f;
    uint16_t m_wFlags = 0;
    int16_t m_nSyncAnim = -1;
    int16_t m_nCurAnim = -1;         // -1: no animation
    tVect3 m_vTargetVelocity = g_vZero;
    tVect3 m_vBlendFromVelocity = g_vZero;
    tVect3 m_vVelocity = g_vZero;
    uint16_t m_wAnimCount = 0;
    uint16_t m_wBoneCount = 0;       // at most 63
    cModelAnimBone** m_ppAnims = nullptr;
    cBone** m_ppBones = nullptr;
    uint64_t m_qwBoneMask = 0;
    uint64_t m_qwDependentMask = 0;
    cBodyStateMachine* m_pstmBody = nullptr;
    tAABB m_Bound = tAABB(EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
    cModelPartLink m_FirstSlave;
    cModelPartLink m_Master;
    cModelPartLink m_NextSlave;

protected:
    // True while the model's dynamic skeleton holds the bones.
    bool IsUnderPhysics() const;
    // The name a slave looks up: the plain name within one model or with flag
    // 0x0001 on `flagged`, else "<master>/<name>"; false when it does not fit.
    static bool ForwardName(const cModelPart* master, const cModelPart* slave, const cModelPart* flagged,
                            const char* anim, char* out, size_t size);
    void ForwardToSlaves(const cModelAnimBone* anim);
    // The skeleton's animation and transform masks take the part's bones.
    void MarkBones();
    bool IsDefinitionPart() const { return m_pModel == nullptr; }

private:
    void ReleaseAnims();
    void ResizeAnims(uint16_t count);
    // No bones and empty masks.
    void ReleaseBones();
};

// The machine of the class, of the "BodyStateMachine" kind; null when none is registered.
cBodyStateMachine* CreateBodyStateMachine(const char* className);
cBodyStateMachine* CreateBodyStateMachine(uint16_t typeId);
