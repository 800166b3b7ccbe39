/*
 * Binds a part to the bones of a skeleton and to its list of animations, and carries both between
 * definition, instance, model record and saved game. Gathering fills the definition part's bone
 * list and masks; Clone then finds the same bones by index in the instance's own skeleton. Bounds
 * and ray tests work on those bones, whose transforms are made current first. Code that shortens
 * the animation list stops or renumbers the current animation before the list shrinks, so
 * m_nCurAnim never points past its end.
 */
#include "engine/anim/ModelPart.h"

#include <cmath>
#include <utility>

#include "engine/anim/AnimBlendControl.h"
#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPartUtil.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelUtil.h"

// The part's bones, bounds, clones, animation lists and records.

using namespace modelpart;

namespace {

// Null and empty count as equal, so two parts without a name pass as the same part.
bool SameText(const char* a, const char* b)
{
    return strcmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

// ---- bones

bool cModelPart::IsBoneInPart(cBone* bone, cModelDef* def)
{
    if (!bone)
        return false;
    // The base bone is looked up once, in the skeleton of the first bone asked about, and kept for
    // later calls.
    if (!m_pBaseBone && bone->m_pSkeleton)
        m_pBaseBone = AsBone(bone->m_pSkeleton->GetBone(m_pBaseName));
    if (!m_pBaseBone)
        return false;
    if (!bone->FindReversed(m_pBaseName))
        return false;
    // Without a definition there are no rivals, and a bone under the base belongs to this part.
    for (uint16_t i = 0; def && i < def->GetPartCount(); i++) {
        const cModelPart* other = def->GetPart(i);
        if (!other || other == this || SameText(other->m_pName, m_pName) || !other->m_pBaseName ||
            !*other->m_pBaseName)
            continue;
        // Another part takes the bone only when its base lies above the bone but not above this
        // part's base. With bases "spine" and, below it, "neck", a head bone has both above it:
        // the spine part loses it, while the neck part keeps it because "spine" is also above its
        // own base.
        if (!m_pBaseBone->FindReversed(other->m_pBaseName) && bone->FindReversed(other->m_pBaseName))
            return false;
    }
    return true;
}

namespace {

// Makes the skeleton's bones that pick accepts, in skeleton order, the part's bones,
// numbered in it and marked with the part's number; pick is asked twice per bone, once
// to count and once to take.
template <class Pick>
void TakeBones(cModelPart& part, cBoneSkeleton* skeleton, uint8_t partNumber, Pick pick)
{
    // The first pass sizes the array exactly, so pick must answer the same both times; a bone
    // accepted only in the second pass would be written past the end. Pick also gets null for an
    // entry that is no cBone and has to refuse it.
    uint16_t count = 0;
    for (uint16_t i = 0; i < skeleton->GetBoneCount(); i++)
        if (pick(AsBone(skeleton->BoneAt(i))))
            count++;
    part.m_ppBones = NewPointers<cBone>(count);
    for (uint16_t i = 0; i < skeleton->GetBoneCount(); i++) {
        cBone* bone = AsBone(skeleton->BoneAt(i));
        if (!pick(bone))
            continue;
        bone->m_byPart = partNumber;
        // The bone's place in this list, read before the count goes up below.
        bone->m_ucPartIndex = uint8_t(part.m_wBoneCount);
        bone->m_pPart = &part;
        // The bit is the bone's index in the skeleton, not its place in the part: bone 5 sets 0x20
        // even as the part's first bone.
        part.m_qwBoneMask |= uint64_t(1) << (bone->m_byIndex & 63);
        part.m_qwDependentMask |= bone->m_ChildMask;
        part.m_ppBones[part.m_wBoneCount++] = bone;
    }
}

} // namespace

// Frees the array but not the bones. The count and masks must return to zero because TakeBones
// appends at the count and ORs into the masks.
void cModelPart::ReleaseBones()
{
    FreeBlock(m_ppBones);
    m_ppBones = nullptr;
    m_wBoneCount = 0;
    m_qwBoneMask = m_qwDependentMask = 0;
}

void cModelPart::GatherBones(cModelDef* def, uint8_t partNumber)
{
    ReleaseBones();
    cBoneSkeleton* skeleton = def ? def->m_pSkeleton : nullptr;
    if (!skeleton)
        return;
    TakeBones(*this, skeleton, partNumber, [&](cBone* bone) { return IsBoneInPart(bone, def); });
}

void cModelPart::FastGatherBones(cModelDef* def, uint8_t partNumber)
{
    ReleaseBones();
    cBoneSkeleton* skeleton = def ? def->m_pSkeleton : nullptr;
    if (!skeleton)
        return;
    // The choice of bones does not need the base here, but GetBound measures in its frame.
    if (!m_pBaseBone)
        m_pBaseBone = AsBone(skeleton->GetBone(m_pBaseName));
    // The bones already carry their part's number.
    TakeBones(*this, skeleton, partNumber, [&](cBone* bone) { return bone && bone->m_byPart == partNumber; });
}

// Each hit becomes the new end of the segment, so a later bone can win only by being nearer. On a
// segment of length 10, a hit at 6 rules out a box at 8, while one at 3 replaces it. The hit
// pointer must not be null and is left alone on a miss; hitLocal may be null.
cBone* cModelPart::RayHitBone(const tVect3& from, const tVect3& to, tVect3* hit, tVect3* hitLocal)
{
    tVect3 end = to;
    cBone* result = nullptr;
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        cBone* bone = m_ppBones[i];
        if (!bone)
            continue;
        bone->MakeTMCurrent();
        // The boxes are kept in the bone's untransformed space, so the segment is brought there
        // instead of moving the box; the hit point goes back through the same transform.
        float inverse[16];
        ModelMatInv(inverse, bone->GetTM());
        tVect3 a, e, p;
        VecMulMat43(&from, inverse, &a);
        VecMulMat43(&end, inverse, &e);
        tAABB box;
        bone->GetInitBound_AABB(&box);
        if (!ClipSegmentToAABB(a, e, &box, &p))
            continue;
        result = bone;
        VecMulMat43(&p, bone->GetTM(), hit);
        end = *hit;
        if (hitLocal)
            VecMulMat43(&p, bone->GetInvInitTM(), hitLocal);
    }
    return result;
}

void cModelPart::PoseBones()
{
    cAnimBlendControl::AnimatePart(this);
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        cBone* bone = m_ppBones[i];
        if (!bone)
            continue;
        if (bone->IsPlainBone())
            bone->MakePlainTMCurrent();
        else
            bone->MakeTMCurrent();
    }
}

// ---- bounds

void cModelPart::CalcBound(tAABB* out, const float* matrix)
{
    *out = kEmptyBound;
    // The start box is inside out, minimum above maximum, so the first merged box replaces it; a
    // part without bones returns it as it is.
    PoseBones();
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        cBone* bone = m_ppBones[i];
        if (!bone)
            continue;
        float t[16];
        // The bone's transform applies first, then the matrix; GetBound passes the inverse of the
        // base bone's transform to end up in that bone's frame.
        MatMulMat43(bone->GetTM(), matrix, t);
        tAABB box;
        bone->GetInitBound_AABB(&box);
        AABBTransform(&box, t, &box);
        MergeAABB(out, box);
    }
}

// The current animation's own box for the clock comes first. Otherwise the cached box is used, and
// the bones are posed and measured again only when it was marked stale.
void cModelPart::GetBound(tAABB* out)
{
    if (cModelAnimBone* anim = GetAnim(m_nCurAnim); anim && anim->GetBound(out, m_fClock)) {
        m_Bound = *out;
        return;
    }
    if (m_wBoneCount == 0) {
        *out = kEmptyBound;
        return;
    }
    if (m_wFlags & FLAG_BOUND_STALE) {
        m_wFlags &= ~FLAG_BOUND_STALE;
        if (m_pBaseBone) {
            m_pBaseBone->MakeTMCurrent();
            float inverse[16];
            ModelMatInv(inverse, m_pBaseBone->GetTM());
            CalcBound(&m_Bound, inverse);
        }
    }
    *out = m_Bound;
}

// Only marks the box; the work waits until a GetBound that no animation answers.
void cModelPart::InvalidateBound()
{
    m_wFlags |= FLAG_BOUND_STALE;
    if (m_pModel)
        m_pModel->m_wFlags |= cBoneStatic::FLAG_TM_CHANGED;
}

// ---- instances and animation lists

cModelPart* cModelPart::Clone(cModel* instance)
{
    // A part without a model would own the names it shares.
    if (!instance)
        return nullptr;
    cModelPart* clone = CreateInstanceLike<cModelPart>(this);
    if (!clone)
        return nullptr;
    // Set ahead of the shared names, so the clone never counts as a definition's part while it
    // holds them.
    clone->m_pModel = instance;
    clone->m_pName = m_pName;
    clone->m_pBaseName = m_pBaseName;
    clone->m_pBsmClass = m_pBsmClass;
    cBoneSkeleton* skeleton = instance->m_pSkeleton;
    clone->m_pBaseBone = skeleton ? AsBone(skeleton->GetBone(m_pBaseName)) : nullptr;
    clone->ResizeAnims(m_wAnimCount);
    for (uint16_t i = 0; i < m_wAnimCount; i++) {
        cModelAnimBone* anim = m_ppAnims[i];
        // Blenders are cloned for this instance, other animations are shared by pointer, and null
        // entries stay so that indices match the definition's.
        clone->m_ppAnims[i] = anim && anim->IsBlender() ? AsBoneAnim(anim->Clone()) : anim;
    }
    clone->m_ppBones = NewPointers<cBone>(m_wBoneCount);
    clone->m_wBoneCount = m_wBoneCount;
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        // Bones are matched by skeleton index, so the instance's skeleton must keep the
        // definition's order. A bone not found leaves a null slot, which keeps later bones on
        // their control slots.
        cBone* bone = skeleton && m_ppBones[i] ? AsBone(skeleton->BoneAt(m_ppBones[i]->m_byIndex)) : nullptr;
        clone->m_ppBones[i] = bone;
        if (bone) {
            bone->m_ucPartIndex = uint8_t(i);
            bone->m_pPart = clone;
        }
    }
    clone->m_qwBoneMask = m_qwBoneMask;
    clone->m_qwDependentMask = m_qwDependentMask;
    if (clone->m_pBaseBone)
        clone->m_pBaseBone->GetRotRelAngles(&clone->m_vRotAngles);
    return clone;
}

void cModelPart::AddAnim(cModelAnim* anim)
{
    cModelAnimBone* bone = AsBoneAnim(anim);
    if (!bone) {
        Printf(CH_MESHMAN, "Part %s: %s is no bone animation\n", m_pName ? m_pName : "",
               anim && anim->GetName() ? anim->GetName() : "");
        return;
    }
    // The resize has already raised the count, so the new slot is the last one.
    ResizeAnims(uint16_t(m_wAnimCount + 1));
    m_ppAnims[m_wAnimCount - 1] = bone;
}

// Takes the entry out without destroying it. Later entries move down one: removing entry 2 while 5
// plays leaves 4 playing, and removing the playing entry stops it.
void cModelPart::RemoveAnim(cModelAnim* anim)
{
    const int index = anim ? GetAnimIndex(anim->GetName()) : -1;
    if (index < 0)
        return;
    for (int i = index; i + 1 < m_wAnimCount; i++)
        m_ppAnims[i] = m_ppAnims[i + 1];
    if (m_nCurAnim == index)
        StopAnimation(0);
    else if (m_nCurAnim > index)
        m_nCurAnim--;
    ResizeAnims(uint16_t(m_wAnimCount - 1));
}

void cModelPart::DeleteAnim(const char* name)
{
    const int index = GetAnimIndex(name);
    if (index < 0)
        return;
    // Fetched before the removal, which overwrites the slot, and destroyed only once the list no
    // longer holds it.
    cModelAnimBone* anim = m_ppAnims[index];
    RemoveAnim(anim);
    anim->Destroy();
}

void cModelPart::ResetAnimSet()
{
    const cModelDef* def = m_pModel ? m_pModel->m_pDef : nullptr;
    const cModelPart* source = def ? def->GetPart(GetPartIndex()) : nullptr;
    if (!source)
        return;
    const uint16_t n = source->m_wAnimCount;
    // A list shorter than the definition's has nothing of the paks left to drop.
    if (m_wAnimCount <= n)
        return;
    // Entries from n on are the added ones. With n at 12, a current animation 14 is stopped while
    // its entry still exists, and animation 3 plays on.
    if (m_nCurAnim >= n)
        StopAnimation(0);
    // Only blender clones belong to this part; the other added animations are just dropped from
    // the list.
    for (uint16_t i = n; i < m_wAnimCount; i++)
        if (cModelAnimBone* anim = m_ppAnims[i]; anim && anim->IsBlender() && anim->IsClone())
            anim->Destroy();
    ResizeAnims(n);
}

void cModelPart::AddAnimPak(cModelAnimPak* pak)
{
    const int list = GetPartIndex();
    if (!pak || list < 0)
        return;
    const uint16_t count = pak->GetAnimCount(uint16_t(list));
    if (count == 0)
        return;
    // Summed in 32 bits because the count has 16: 65530 + 10 is refused as 65540, where a 16-bit
    // sum would wrap to 4.
    if (uint32_t(m_wAnimCount) + count > 0xFFFFu) {
        Printf(CH_MESHMAN, "Part %s: no room for %u more animations\n", m_pName ? m_pName : "", count);
        return;
    }
    // Appending keeps the indices of the existing animations, the current one included.
    const uint16_t first = m_wAnimCount;
    ResizeAnims(uint16_t(first + count));
    for (uint16_t i = 0; i < count; i++) {
        cModelAnimBone* anim = AsBoneAnim(pak->GetAnim(uint16_t(list), i));
        m_ppAnims[first + i] = anim && anim->IsBlender() ? AsBoneAnim(anim->Clone()) : anim;
    }
}

// ---- records

bool cModelPart::Load(cModelFileLoad* file)
{
    file->ReadString(&m_pName);
    file->ReadString(&m_pBaseName);
    file->ReadString(&m_pBsmClass);
    const uint16_t count = file->ReadU16();
    // Each entry holds at least its base index and its type id.
    file->CheckCount(count, 4, "Part animation");
    ReleaseAnims();
    ResizeAnims(count);
    for (uint16_t i = 0; i < count; i++) {
        const uint16_t base = file->ReadU16();
        const uint16_t typeId = file->ReadU16();
        const cModelReplicator* replicator = cModelReplicator::Find(typeId);
        if (!replicator || !replicator->IsKindOf(&cModelAnimBone::s_Replicator)) {
            Printf(CH_MESHMAN, "Part \"%s\": animation %u has type id %04x, which is no bone animation\n",
                   m_pName ? m_pName : "", i, typeId);
            ModelErrorExit();
        }
        auto* anim = static_cast<cModelAnimBone*>(replicator->CreateInstance());
        // Held before it loads, so that a refused record leaves nothing behind.
        m_ppAnims[i] = anim;
        // A base must come earlier in the list, since only those entries exist yet: entry 3 may
        // name 0 to 2. NO_BASE passes silently; another value is reported and sets no base.
        if (base < i)
            anim->m_pBaseAnim = m_ppAnims[base];
        else if (base != NO_BASE)
            Printf(CH_MESHMAN, "Part \"%s\": animation %u names animation %u, not read before it, as its base\n",
                   m_pName ? m_pName : "", i, base);
        anim->Load(file);
    }
    return true;
}

bool cModelPart::Save(cModelFileSave* file)
{
    GetReplicator()->WriteType(file);
    file->WriteString(m_pName);
    file->WriteString(m_pBaseName);
    file->WriteString(m_pBsmClass);
    // Empty entries are left out; a base index counts the entries written before it.
    auto written = [this](int index) {
        uint16_t before = 0;
        for (int i = 0; i < index; i++)
            if (m_ppAnims[i])
                before++;
        return before;
    };
    file->WriteU16(written(m_wAnimCount));
    for (uint16_t i = 0; i < m_wAnimCount; i++) {
        cModelAnimBone* anim = m_ppAnims[i];
        if (!anim)
            continue;
        // For a list of null, A and B with B based on A, the count written is 2 and B's base is
        // written as 0, which is A's index after loading.
        const int base = GetAnimIndex(anim->GetBaseAnim());
        file->WriteU16(base < 0 ? NO_BASE : written(base));
        anim->Save(file);
    }
    return file->IsOk();
}

// Fields go out in the order and sizes GameLoad reads, so the two must change together.
bool cModelPart::GameSave(cStream* stream)
{
    tVect3 angles;
    GetRotAngles(&angles);
    WriteBytes(stream, 2, &m_nCurAnim);
    WriteBytes(stream, 4, &m_fClock);
    WriteBytes(stream, 12, &m_vTargetVelocity);
    WriteBytes(stream, 12, &angles);
    WriteBytes(stream, 2, &m_nSyncAnim);
    m_FirstSlave.GameSave(stream);
    m_Master.GameSave(stream);
    m_NextSlave.GameSave(stream);
    const cModelReplicator* replicator = m_pstmBody ? m_pstmBody->GetMachineReplicator() : nullptr;
    // Type id 0 stands for no machine, and then no machine data follows.
    const uint16_t typeId = replicator ? replicator->GetTypeId() : 0;
    WriteBytes(stream, 2, &typeId);
    if (typeId)
        m_pstmBody->GameSave(stream);
    return true;
}

bool cModelPart::GameLoad(cStream* stream)
{
    // Preset so that a stream ending early gives no animation and zero angles.
    int16_t current = -1, synced = -1;
    tVect3 angles = g_vZero;
    ReadBytes(stream, 2, &current);
    ReadBytes(stream, 4, &m_fClock);
    ReadBytes(stream, 12, &m_vTargetVelocity);
    ReadBytes(stream, 12, &angles);
    SetRotAngles(angles);
    ReadBytes(stream, 2, &synced);
    m_nSyncAnim = synced;
    // A saved index this part has no animation of plays nothing.
    m_nCurAnim = GetAnim(current) ? current : int16_t(-1);
    m_FirstSlave.GameLoad(stream);
    m_Master.GameLoad(stream);
    m_NextSlave.GameLoad(stream);
    uint16_t typeId = 0;
    ReadBytes(stream, 2, &typeId);
    if (typeId) {
        cBodyStateMachine* machine = CreateBodyStateMachine(typeId);
        if (!machine) {
            // What follows is the unknown machine's own data: nothing after it can be read.
            Printf(CH_MESHMAN, "Saved part %s has a body-state machine of type id %04x, which no class has\n",
                   m_pName ? m_pName : "", typeId);
            return false;
        }
        if (m_pstmBody)
            m_pstmBody->Destroy();
        m_pstmBody = machine;
        // Linked before its own load, so the machine can already reach its part there.
        machine->m_pPart = this;
        machine->GameLoad(stream);
    }
    // Comes after the clock, velocity, angles, links and machine, so the animation is applied to
    // the restored state.
    if (cModelAnimBone* anim = GetAnim(m_nCurAnim))
        anim->Apply(this);
    GetBound(&m_Bound);
    return true;
}
