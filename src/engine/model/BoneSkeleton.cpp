/*
 * Builds, edits, stores and copies a model's bone hierarchy as a flat array in which parents
 * precede their children. A file record is read bone by bone, each linked to its parent before it
 * loads its own data, and the descendant masks are built once the links stand. Inserting and
 * removing relink parents, shift the array and then run Rebuild, because indices, dirty bits, bind
 * poses and masks depend on the final order. Bone kinds from higher code are reached through a
 * process-wide hook table, whose empty entries are skipped.
 */
#include "engine/model/BoneSkeleton.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelUtil.h"

cModelReplicator cBoneSkeleton::s_Replicator("BoneSkeleton", cBoneSkeleton::CreateModel, nullptr);

namespace {

// What every bone of a record takes at least: parent, chunk header, type id.
constexpr uint32_t kLeastBoneBytes = 2 + 6 + 2;
// The count the file's limit message names.
constexpr int kFileBoneLimit = 64;
constexpr size_t kStateStep = 512;

tBoneKindHooks& Hooks()
{
    // A function-local static is constructed on first use, so hooks may be set from another file's
    // static initializer without depending on initialization order.
    static tBoneKindHooks s_Hooks;
    return s_Hooks;
}

// The bind pose is the inverse of the current world transform.
void TakeBindPose(cBoneStatic* bone)
{
    // Brings the world matrix up to date first, so that a pending pose change is part of the bind
    // pose. This also updates stale ancestors.
    bone->MakeTMCurrent();
    float inverse[16];
    ModelMatInv(inverse, bone->GetTM());
    bone->SetInvInitTM(inverse);
}

} // namespace

void* cBoneSkeleton::CreateModel()
{
    cBoneSkeleton* skeleton = new cBoneSkeleton;
    // NewHelper here is paired with DeleteHelper in Destroy; a skeleton made by this factory is to
    // be ended by Destroy, not by a bare delete.
    NewHelper(skeleton);
    return skeleton;
}

void cBoneSkeleton::SetBoneKindHooks(const tBoneKindHooks* hooks)
{
    // The table is copied, so the caller's struct need not outlive the call.
    Hooks() = hooks ? *hooks : tBoneKindHooks();
}

const tBoneKindHooks& cBoneSkeleton::GetBoneKindHooks()
{
    return Hooks();
}

cBoneSkeleton::~cBoneSkeleton()
{
    delete m_pState;
    m_pState = nullptr;
    // Bones are destroyed without being unlinked or renumbered: a bone's destructor releases
    // nothing but its name, so the order does not matter here.
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (m_ppBones[i]) {
            m_ppBones[i]->Destroy();
            m_ppBones[i] = nullptr;
        }
    Resize(0);
}

void cBoneSkeleton::Destroy()
{
    DeleteHelper(this);
    delete this;
}

// Changes only the array of pointers. Shrinking drops entries without destroying their bones, so
// callers must have destroyed or moved them before.
void cBoneSkeleton::Resize(uint16_t count)
{
    if (count == 0) {
        if (m_ppBones)
            cDebugSystem::SafeFree(m_ppBones);
        m_ppBones = nullptr;
        m_wBoneCount = 0;
        return;
    }
    m_ppBones = static_cast<cBoneStatic**>(cDebugSystem::SafeRealloc(count * sizeof(cBoneStatic*), m_ppBones));
    // Starts at the old count, so existing entries survive and only added slots are nulled; when
    // the array shrinks the loop does not run.
    for (uint16_t i = m_wBoneCount; i < count; i++)
        m_ppBones[i] = nullptr;
    m_wBoneCount = count;
}

// Only the inserted bone gets its number here. The bones shifted up keep their old index until
// Rebuild renumbers them, so an insertion before the end must be followed by it.
void cBoneSkeleton::InsertAt(cBoneStatic* bone, int index)
{
    const uint16_t old = m_wBoneCount;
    Resize(uint16_t(old + 1));
    // The array is already one longer, so the tail has room. With 5 bones and index 2, the 3
    // pointers from slot 2 move to slot 3 and the new bone takes slot 2.
    memmove(m_ppBones + index + 1, m_ppBones + index, (old - index) * sizeof(cBoneStatic*));
    m_ppBones[index] = bone;
    bone->m_byIndex = uint8_t(index);
}

bool cBoneSkeleton::AddBone(cBoneStatic* bone)
{
    guard(cBoneSkeleton::AddBone);
    if (!bone)
        return false;
    // A full skeleton has indices 0 to 254, which keeps 255 free as the mark of a bone outside any
    // skeleton.
    if (m_wBoneCount >= MAX_BONES) {
        Printf(CH_MESHMAN, "Too many bones (%d) in skeleton! Max is %d\n", m_wBoneCount + 1, int(MAX_BONES));
        return false;
    }
    // No parent is linked here, and bind pose and descendant masks stay as they were until Rebuild
    // runs.
    bone->m_pSkeleton = this;
    InsertAt(bone, m_wBoneCount);
    return true;
    unguard;
}

cBoneStatic* cBoneSkeleton::GetBone(const char* name) const
{
    const int index = GetBoneIndex(name);
    return index < 0 ? nullptr : m_ppBones[index];
}

int cBoneSkeleton::GetBoneIndex(const char* name) const
{
    if (!name || !*name)
        return -1;
    // The scan is linear and the first match wins; unnamed bones are passed over.
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (m_ppBones[i] && m_ppBones[i]->GetName() && strcmp(m_ppBones[i]->GetName(), name) == 0)
            return i;
    return -1;
}

void cBoneSkeleton::PostLoad()
{
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (m_ppBones[i])
            m_ppBones[i]->PostLoad();
}

// Tries the requested kind, then the registered "Bone", then the static base bone, so that a
// record with an unknown kind still yields a bone at its index and later parent numbers stay
// right. The flag tells Load to report the substitution.
cBoneStatic* cBoneSkeleton::CreateBone(const cModelReplicator* replicator, bool* standIn)
{
    *standIn = false;
    // The family check has to come before the cast: the type id comes from the file and may name a
    // registered class that is no bone.
    if (replicator && replicator->IsKindOf(&cBoneStatic::s_Replicator))
        if (auto* bone = static_cast<cBoneStatic*>(replicator->CreateInstance()))
            return bone;
    *standIn = true;
    // Until the animated bone registers, the base bone takes its place.
    const cModelReplicator* plain = cModelReplicator::Find("Bone");
    if (!plain || !plain->IsKindOf(&cBoneStatic::s_Replicator))
        plain = &cBoneStatic::s_Replicator;
    auto* bone = static_cast<cBoneStatic*>(plain->CreateInstance());
    return bone ? bone : static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
}

bool cBoneSkeleton::Load(cModelFileLoad* file)
{
    guard(cBoneSkeleton::Load);
    // Loading replaces whatever the skeleton held; the old bones go first, as Resize(0) frees only
    // the pointers.
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (m_ppBones[i])
            m_ppBones[i]->Destroy();
    Resize(0);
    const uint16_t count = file->ReadU16();
    if (count > MAX_FILE_BONES) {
        Printf(CH_MESHMAN, "Too many bones (%d) in skeleton! Max is %d\n", count, kFileBoneLimit);
        ModelErrorExit();
    }
    // The masks are built from bone 0: a skeleton needs one.
    if (count == 0) {
        Printf(CH_MESHMAN, "Skeleton without bones!\n");
        ModelErrorExit();
    }
    // The count is checked before the array is sized by it. At 10 bytes the least per bone, a
    // record of 63 bones needs at least 630 bytes.
    file->CheckCount(count, kLeastBoneBytes, "Skeleton bone");
    Resize(count);
    for (uint16_t i = 0; i < count; i++) {
        // The parent index stands before the bone's chunk, not in it, so the skeleton can link the
        // bone without knowing its kind.
        const uint16_t parent = file->ReadU16();
        if (const int chunk = file->BeginChunk(); chunk != MCT_BONE) {
            Printf(CH_MESHMAN, "Skeleton bone %d: chunk %d where a bone chunk belongs\n", int(i), chunk);
            ModelErrorExit();
        }
        bool standIn = false;
        cBoneStatic* bone = CreateBone(cModelReplicator::Find(ReadModelTypeId(file)), &standIn);
        // Skeleton, index and parent must be set before the bone loads: its Load computes the
        // world transform through the parent and the dirty bit of its index, and takes the bind
        // pose from the result.
        bone->m_pSkeleton = this;
        bone->m_byIndex = uint8_t(i);
        m_ppBones[i] = bone;
        // A parent not before the bone, the root's 0xFFFF among them, leaves it without one.
        if (parent < i)
            m_ppBones[parent]->AddChild(bone);
        bone->Load(file);
        // Reported only now because the name in the message comes from the record just loaded.
        if (standIn)
            Printf(CH_MESHMAN, "Missing bone replicator for: %s\n", bone->GetName() ? bone->GetName() : "");
        file->EndChunk();
    }
    // Each mask collects the bits of all descendants, so it can be built only after the last bone
    // has been linked.
    m_ppBones[0]->BuildMasks();
    ActivateCompensators(true);
    return true;
    unguard;
}

bool cBoneSkeleton::Save(cModelFileSave* file)
{
    guard(cBoneSkeleton::Save);
    if (m_wBoneCount > MAX_FILE_BONES) {
        Printf(CH_MESHMAN, "Too many bones (%d) in skeleton! Max is %d\n", m_wBoneCount, kFileBoneLimit);
        ModelErrorExit();
    }
    // Load refuses a record without bones: none is written.
    if (m_wBoneCount == 0) {
        Printf(CH_MESHMAN, "Skeleton without bones: not saved\n");
        return false;
    }
    // The type id is written here, but Load starts after it: whoever reads the file consumes the
    // id to choose the class.
    GetReplicator()->WriteType(file);
    file->WriteU16(m_wBoneCount);
    bool ok = true;
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        const cBoneStatic* bone = m_ppBones[i];
        const cBoneStatic* parent = bone->m_pParent;
        // The model an instance's root hangs below is no bone of the record.
        file->WriteU16(parent && parent->m_pSkeleton == this ? parent->m_byIndex : NO_PARENT);
        file->BeginChunk(MCT_BONE);
        // The call stands left of the && so that the remaining bones are still written after one
        // has failed; the record keeps its announced bone count.
        ok = m_ppBones[i]->Save(file) && ok;
        file->EndChunk();
    }
    return ok && file->IsOk();
    unguard;
}

bool cBoneSkeleton::GameSave(cStream* stream)
{
    bool ok = true;
    // Again the call comes first: every bone writes its part even after a failure, and GameLoad
    // reads the parts back in the same array order.
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        ok = m_ppBones[i]->GameSave(stream) && ok;
    return ok;
}

bool cBoneSkeleton::GameLoad(cStream* stream)
{
    bool ok = true;
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        ok = m_ppBones[i]->GameLoad(stream) && ok;
    return ok;
}

// Copies bone by bone at unchanged indices, then rebuilds the parent links inside the copy. The
// masks come along with each bone, so BuildMasks is not needed. The bones borrow their name
// strings from this skeleton, which therefore has to outlive its clones.
cBoneSkeleton* cBoneSkeleton::Clone(cModel* model)
{
    guard(cBoneSkeleton::Clone);
    cBoneSkeleton* clone = CreateInstanceLike<cBoneSkeleton>(this);
    if (!clone)
        return nullptr;
    clone->m_pModel = model;
    clone->m_fScale = m_fScale;
    clone->Resize(m_wBoneCount);
    if (m_wBoneCount > 0) {
        // This changes the source as well: its root's relative position and rotation become
        // identity, so that the clone starts from the origin.
        m_ppBones[0]->SetTM(g_mIdentity44);
        clone->m_ppBones[0] = m_ppBones[0]->Clone(clone, false);
    }
    // Ascending order guarantees that the cloned parent already exists. If bone 4 hangs below bone
    // 2, slot 2 of the clone was filled two rounds earlier.
    for (uint16_t i = 1; i < m_wBoneCount; i++) {
        cBoneStatic* bone = m_ppBones[i]->Clone(clone, false);
        clone->m_ppBones[i] = bone;
        const cBoneStatic* parent = m_ppBones[i]->m_pParent;
        // A bone the record left without parent stays without one.
        if (bone && parent && parent->m_pSkeleton == this && parent->m_byIndex < i)
            if (cBoneStatic* above = clone->m_ppBones[parent->m_byIndex])
                above->AddChild(bone);
    }
    // Without a model the assertion is raised and the clone's root is left without a parent.
    if (!model)
        cDebugSystem::AssertHelper("pModel != NULL", __FILE__, __LINE__);
    else if (m_wBoneCount > 0 && clone->m_ppBones[0])
        model->AddChild(clone->m_ppBones[0]);
    return clone;
    unguard;
}

cBoneStatic* cBoneSkeleton::InsertBone(int mode, const char* refName, const char* typeName, const char* newName,
                                       const tVect3* pos, const tVect3* rotAngles, const tVect3* scale)
{
    guard(cBoneSkeleton::InsertBone);
    if (m_wBoneCount >= MAX_BONES) {
        Printf(CH_MESHMAN, "Too many bones (%d) in skeleton! Max is %d\n", m_wBoneCount + 1, int(MAX_BONES));
        return nullptr;
    }
    const int refIndex = GetBoneIndex(refName);
    cBoneStatic* ref = refIndex < 0 ? nullptr : m_ppBones[refIndex];
    // An unknown name is an error unless it stands for "no reference". "Root" counts as that only
    // when no bone bears the name; otherwise the lookup above has found it and the mode applies.
    if (!ref && refName && *refName && strcmp(refName, "Root") != 0)
        return nullptr;
    cBoneStatic* bone = CreateInstanceByName<cBoneStatic>(typeName);
    if (!bone)
        error_exit(CH_MESHMAN, "Could not create bone of type: '%s'\n", typeName ? typeName : "");
    bone->m_pSkeleton = this;
    if (!ref) {
        // The former root moves from slot 0 to slot 1 and becomes the child of the new bone, which
        // keeps parents before children.
        InsertAt(bone, 0);
        if (m_wBoneCount >= 2)
            bone->AddChild(m_ppBones[1]);
    } else {
        switch (mode) {
        case INSERT_BETWEEN:
            // The children change hands before the new bone joins the reference, so the new bone
            // cannot be picked up as its own child. Being later than the reference, they also stay
            // behind slot refIndex + 1.
            for (uint16_t i = 0; i < m_wBoneCount; i++)
                if (m_ppBones[i]->m_pParent == ref) {
                    m_ppBones[i]->UnlinkFromParent();
                    bone->AddChild(m_ppBones[i]);
                }
            if (pos)
                bone->SetPosRel(pos);
            ref->AddChild(bone);
            InsertAt(bone, refIndex + 1);
            break;
        case INSERT_ABOVE:
            // The new bone takes over the link upward first, since unlinking the reference forgets
            // its parent.
            if (ref->m_pParent)
                ref->m_pParent->AddChild(bone);
            ref->UnlinkFromParent();
            bone->AddChild(ref);
            if (pos)
                bone->SetPosRel(pos);
            // Taking the reference's own slot pushes it one up, so the new parent stands directly
            // before it.
            InsertAt(bone, refIndex);
            break;
        case INSERT_CHILD:
            if (pos)
                bone->SetPosRel(pos);
            ref->AddChild(bone);
            InsertAt(bone, refIndex + 1);
            break;
        default:
            bone->Destroy();
            return nullptr;
        }
    }
    // Named after it joined the array, so SetName checks the name against all the other bones and
    // a duplicate ends in the error exit.
    bone->SetName(newName);
    if (rotAngles)
        bone->SetRotRelAngles(rotAngles);
    if (scale)
        bone->SetScaleRel(scale);
    // Renumbers the shifted bones and takes the pose just set as bind pose for the whole skeleton,
    // not for the new bone alone.
    Rebuild();
    return bone;
    unguard;
}

void cBoneSkeleton::RemoveBone(cBoneStatic* bone)
{
    guard(cBoneSkeleton::RemoveBone);
    if (!bone) {
        cDebugSystem::AssertHelper("pBone != NULL", __FILE__, __LINE__);
        return;
    }
    if (bone->GetBoneSkel() != this) {
        cDebugSystem::AssertHelper("pBone->GetBoneSkel() == this", __FILE__, __LINE__);
        return;
    }
    // Removes the subtree from the leaves up. The scan restarts after each child because the
    // recursive call has shortened the array and shifted its entries.
    for (;;) {
        cBoneStatic* child = nullptr;
        for (uint16_t i = 0; i < m_wBoneCount && !child; i++)
            if (m_ppBones[i]->m_pParent == bone)
                child = m_ppBones[i];
        if (!child)
            break;
        RemoveBone(child);
    }
    int at = -1;
    for (uint16_t i = 0; i < m_wBoneCount && at < 0; i++)
        if (m_ppBones[i] == bone)
            at = i;
    if (at < 0)
        return;
    // With 6 bones and slot 2 removed, the 3 pointers from slot 3 move down and slot 5 is nulled
    // before the array shrinks to 5.
    memmove(m_ppBones + at, m_ppBones + at + 1, (m_wBoneCount - at - 1) * sizeof(cBoneStatic*));
    m_ppBones[m_wBoneCount - 1] = nullptr;
    Resize(uint16_t(m_wBoneCount - 1));
    bone->UnlinkFromParent();
    bone->Destroy();
    // Runs once per removed bone. The indices must be right before the next step, since dirty bits
    // and BuildMasks go by them.
    Rebuild();
    unguard;
}

cBoneStatic* cBoneSkeleton::ChangeBoneType(cBoneStatic* bone, const char* typeName)
{
    guard(cBoneSkeleton::ChangeBoneType);
    cBoneStatic* changed = CreateInstanceByName<cBoneStatic>(typeName);
    if (!changed)
        error_exit(CH_MESHMAN, "Could not ChangeBoneType of bone %s to %s\n", bone && bone->GetName() ? bone->GetName() : "",
                   typeName ? typeName : "");
    if (bone->m_pParent)
        bone->m_pParent->AddChild(changed);
    // Named before it joins the skeleton, where the old bone still holds the name.
    changed->SetName(bone->GetName());
    // The name was duplicated for the new bone, so it must not inherit the mark of a borrowed one,
    // or its copy would not be freed.
    changed->m_wFlags |= bone->m_wFlags & ~cBoneStatic::FLAG_SHARED_NAME;
    tVect3 v;
    bone->GetPosRel(&v);
    changed->SetPosRel(&v);
    changed->SetRotRel(bone->GetRotRel());
    changed->SetScaleRel(bone->GetScaleRel());
    // Index and descendant mask can be taken over as they are, because the new bone enters the
    // same slot with the same descendants.
    changed->m_byIndex = bone->m_byIndex;
    changed->m_byPart = bone->m_byPart;
    changed->m_pSkeleton = this;
    changed->SetInvInitTM(bone->GetInvInitTM());
    changed->m_ChildMask = bone->m_ChildMask;
    if (changed->IsKindOf("BoneLimbTarget") && Hooks().CopyLimbTarget)
        Hooks().CopyLimbTarget(changed, bone);
    // One pass hands the children over and swaps the array entry. Afterwards no bone points to the
    // old one, which may then be destroyed.
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        if (m_ppBones[i]->m_pParent == bone)
            changed->AddChild(m_ppBones[i]);
        if (m_ppBones[i] == bone)
            m_ppBones[i] = changed;
    }
    // Its transform was made before it had a place in the skeleton's masks.
    changed->InvalidateTM();
    bone->UnlinkFromParent();
    bone->Destroy();
    return changed;
    unguard;
}

void cBoneSkeleton::SetRootBone(cBoneStatic* root, float* matrix)
{
    guard(cBoneSkeleton::SetRootBone);
    if (!root) {
        cDebugSystem::AssertHelper("pRootBone != NULL", __FILE__, __LINE__);
        return;
    }
    if (root->GetBoneSkel() != this) {
        cDebugSystem::AssertHelper("pRootBone->GetBoneSkel() == this", __FILE__, __LINE__);
        return;
    }
    // The root of an instance hangs below its model: it is the root already.
    if (!root->m_pParent || root == m_ppBones[0])
        return;
    if (matrix) {
        // The old world transform is read before unlinking; afterwards the same call would give
        // the bone's relative pose only.
        root->MakeTMCurrent();
        float product[16];
        MatMulMat43(matrix, root->GetTM(), product);
        memcpy(matrix, product, sizeof product);
    }
    // Unlinking comes before the removal of bone 0, which would otherwise take the new root and
    // its descendants along.
    root->UnlinkFromParent();
    RemoveBone(m_ppBones[0]);
    root->SetPosRel(&g_vZero);
    root->SetRotRelAngles(&g_vZero);
    // Removing bones took bind poses with the root's old offset, so they are taken anew now that
    // the root is at the origin.
    m_qwDirtyMask = ~uint64_t(0);
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        TakeBindPose(m_ppBones[i]);
    unguard;
}

void cBoneSkeleton::Rebuild()
{
    m_qwDirtyMask = ~uint64_t(0);
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        // Renumbering and bind pose can share one loop because parents come first: when a bone
        // pulls its parent's transform, the parent already has its final index and dirty bit.
        m_ppBones[i]->m_byIndex = uint8_t(i);
        TakeBindPose(m_ppBones[i]);
    }
    if (m_wBoneCount > 0)
        m_ppBones[0]->BuildMasks();
}

void cBoneSkeleton::SetScale(const tVect3* scale)
{
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        cBoneStatic* bone = m_ppBones[i];
        tVect3 pos;
        bone->GetPosRel(&pos);
        // With scale (1, 2, 1) an offset of (0, 10, 0) becomes (0, 20, 0). Parents are scaled
        // before their children, so each new bind pose already contains the scaled chain above it.
        pos = tVect3(pos.x * scale->x, pos.y * scale->y, pos.z * scale->z);
        bone->SetPosRel(&pos);
        bone->InvalidateTM();
        TakeBindPose(bone);
    }
}

void cBoneSkeleton::CopySkeletonSize(cBoneSkeleton* target)
{
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        cBoneStatic* source = m_ppBones[i];
        cBoneStatic* bone = target->GetBone(source->GetName());
        if (!bone)
            continue;
        // The bind pose stays with the bone of the same name, even if the offset is handed to an
        // ancestor below.
        bone->SetInvInitTM(source->GetInvInitTM());
        // A bone without offset passes it on to the nearest ancestor that has one;
        // the climb stays inside the target, never reaching the model it hangs below.
        tVect3 rel;
        bone->GetPosRel(&rel);
        while (VecLengthSq(&rel) == 0.0f && bone->m_pParent && bone->m_pParent->m_pSkeleton == target) {
            bone = bone->m_pParent;
            bone->GetPosRel(&rel);
        }
        source->GetPosRel(&rel);
        bone->SetPosRel(&rel);
    }
    target->m_fScale = m_fScale;
}

void cBoneSkeleton::ComputeRelativePelvisHeight(cBoneSkeleton* reference)
{
    // Every early return leaves the neutral 1.0. Own pelvis 45 against a reference of 50 gives
    // 0.9.
    m_fScale = 1.0f;
    if (!reference || !Hooks().GetPelvisHeight)
        return;
    cBoneStatic* own = GetBone("Bip");
    cBoneStatic* other = reference->GetBone("Bip");
    // The kind is checked because the hook reads a value that belongs to "BoneBipBody".
    if (!own || !other || !own->IsKindOf("BoneBipBody") || !other->IsKindOf("BoneBipBody"))
        return;
    const float height = Hooks().GetPelvisHeight(other);
    // A reference without height gives no proportion.
    if (height != 0.0f)
        m_fScale = Hooks().GetPelvisHeight(own) / height;
}

void cBoneSkeleton::ResetPose(bool includeRoot, bool skipPhysicsBones)
{
    if (!m_pModel || !m_pModel->m_pDef)
        return;
    const cBoneSkeleton* reference = m_pModel->m_pDef->m_pSkeleton;
    if (!reference)
        return;
    // Bones are paired by index, not by name, so both skeletons need the same order; the shorter
    // one ends the loop.
    for (int i = includeRoot ? 0 : 1; i < reference->m_wBoneCount && i < m_wBoneCount; i++) {
        cBoneStatic* bone = m_ppBones[i];
        // A bone driven by a physics control keeps its pose when the caller asks for it.
        if (skipPhysicsBones && bone->IsKindOf("Bone") && Hooks().HasDynaControl && Hooks().HasDynaControl(bone))
            continue;
        cBoneStatic* from = reference->m_ppBones[i];
        tVect3 pos;
        from->GetPosRel(&pos);
        bone->SetPosRel(&pos);
        bone->SetRotRel(from->GetRotRel());
        bone->SetScaleRel(from->GetScaleRel());
    }
}

void cBoneSkeleton::SaveState()
{
    if (!m_pState)
        m_pState = new cByteStream(int(kStateStep), int(kStateStep));
    else
        m_pState->Empty();
    // The stream holds the states back to back, without names or counts. Bones must not be added,
    // removed or reordered until RestoreState has run.
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        m_ppBones[i]->SaveState(m_pState);
}

void cBoneSkeleton::RestoreState()
{
    guard(cBoneSkeleton::RestoreState);
    if (!m_pState) {
        cDebugSystem::AssertHelper(
            StaticPrintf("%s\nReason: %s", "m_pState != NULL", "Skeleton state not previously saved!\n"), __FILE__,
            __LINE__);
        return;
    }
    m_pState->Seek(0);
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        m_ppBones[i]->RestoreState(m_pState);
    // The saved pose is used up: a second restore without a new SaveState meets the assertion
    // above.
    delete m_pState;
    m_pState = nullptr;
    unguard;
}

void cBoneSkeleton::ActivateCompensators(bool on)
{
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        cBoneStatic* bone = m_ppBones[i];
        if (!bone || !bone->IsKindOf("BoneSpine"))
            continue;
        if (on)
            bone->m_wFlags |= 0x0001;
        else
            bone->m_wFlags &= ~uint16_t(0x0001);
        // The flag alone changes no matrix; marking the bone stale makes it and its descendants
        // recompute with the new setting.
        bone->InvalidateTM();
    }
}
