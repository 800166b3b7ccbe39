#pragma once
// A model part: a named share of a model's skeleton that plays one animation of
// its list at a time on its own clock, with a cross-fade window, the root
// velocity of that animation, an optional body-state machine and links to the
// parts it drives or follows.
// - Bone i of the list is the bone that control slot i of every animation of
//   the list drives.
// - Times in seconds, angles in degrees.
// - Only the fields and the construction are here so far: the operations that
//   play, gather, bound and record do nothing yet. Registered as "ModelPart".

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"

class cBodyStateMachine;
class cBone;
class cModel;
class cModelAnimBone;
class cObjEntity;

// A reference to a part of a world object's model by the object and the part's index.
class cModelPartLink
{
public:
    cModelPartLink() = default;
    // Releases the entity.
    virtual ~cModelPartLink();
    cModelPartLink(const cModelPartLink&) = delete;
    cModelPartLink& operator=(const cModelPartLink&) = delete;

    void Unlink();

    cObjEntity* m_pEntity = nullptr;  // counted reference
    int32_t m_nIndex = -1;            // -1: none
};

class cModelPart
{
public:
    enum : uint16_t
    {
        FLAG_UNDER_PHYSICS = 0x0001,  // accepts animations while the dynamic skeleton is active
        FLAG_BOUND_STALE = 0x0002,
    };
    static constexpr float EMPTY_BOUND = 9999999.0f;

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cModelPart() = default;
    cModelPart(const cModelPart&) = delete;
    cModelPart& operator=(const cModelPart&) = delete;

    virtual ~cModelPart() = default;
    virtual void Destroy();
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // Back to the part's state after loading.
    virtual void Reset() {}
    virtual void StopAnimation(int resetBlend) {}
    virtual void Update(float elapsed) {}
    virtual void InvalidateBound() { m_wFlags |= FLAG_BOUND_STALE; }
    // The part's box relative to the matrix.
    virtual void CalcBound(tAABB* out, const float* matrix) { *out = m_Bound; }

    const char* GetClassType() const { return GetReplicator()->GetName(); }
    bool IsKindOf(const char* typeName) const { return GetReplicator()->IsKindOf(typeName); }
    bool IsKindOf(const cModelReplicator* replicator) const { return GetReplicator()->IsKindOf(replicator); }
    // Null for an index outside the list.
    cModelAnimBone* GetAnim(int index) const
    {
        return index >= 0 && index < m_wAnimCount && m_ppAnims ? m_ppAnims[index] : nullptr;
    }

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
};
