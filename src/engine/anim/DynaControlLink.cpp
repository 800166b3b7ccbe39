/*
 * Poses a bone from the two particles of one chain link, after putting those particles where the
 * animation has the bones. The template keeps what Load or SetParam gave; Clone resolves it
 * against the owner's model and, with both bones found, makes the rotation controller. Preactivate
 * has to run before activation: it remakes the controller, places the particles and settles
 * whether the control is complete. From then on GetPos reads a particle and GetRot asks the
 * controller, until Deactivate clears the fold flag for the next activation.
 */
#include "engine/anim/DynaControlLink.h"

#include <cstdlib>
#include <cstring>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaRotCtrl.h"
#include "engine/anim/DynaSkeleton.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelUtil.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysComplex.h"

cModelReplicator cDynaControlLink::s_Replicator("DynaLink", cDynaControlLink::CreateModel,
                                                &cDynaControl::s_Replicator);

namespace {

bool BeginsWithPhys(const cBoneStatic* bone)
{
    return bone && bone->GetName() && strncmp(bone->GetName(), "Phys", 4) == 0;
}

bool IsNamed(const cBoneStatic* bone, const char* name)
{
    return bone && bone->GetName() && strcmp(bone->GetName(), name) == 0;
}

tVect3 WorldPos(cBoneStatic* bone)
{
    tVect3 pos;
    bone->GetPos(&pos);
    return pos;
}

} // namespace

// Two calls in a row set both ends of a step: after A and then B the previous position is A and
// the current one B. The same place twice leaves them equal, so the particle carries no motion.
void MoveParticle(cPhysBase* particle, const tVect3& pos)
{
    if (!particle)
        return;
    tVect3 old;
    particle->GetPosition(&old);
    particle->SetPrevPosition(old);
    particle->SetPosition(pos);
}

void* cDynaControlLink::CreateModel()
{
    auto* control = new cDynaControlLink;
    NewHelper(control);
    // A void pointer keeps no type, so the address handed out is that of the cDynaControl part.
    return static_cast<cDynaControl*>(control);
}

cDynaControlLink::~cDynaControlLink()
{
    delete m_pRotCtrl;
    m_pRotCtrl = nullptr;
    FreeText(&m_pBone2Name);
}

bool cDynaControlLink::Load(cModelFileLoad* file)
{
    // These reads follow the order of the writes in Save; a field added to one needs the same
    // place in the other.
    cDynaControl::Load(file);
    m_wLinkIndex = file->ReadU16();
    m_nRotType = int32_t(file->ReadU32());
    file->ReadString(&m_pBone2Name);
    return true;
}

bool cDynaControlLink::Save(cModelFileSave* file)
{
    cDynaControl::Save(file);
    file->WriteU16(m_wLinkIndex);
    file->WriteU32(uint32_t(m_nRotType));
    file->WriteString(m_pBone2Name);
    return file->IsOk();
}

void cDynaControlLink::SetParam(const char* key, const char* value)
{
    cDynaControl::SetParam(key, value);
    if (!key)
        return;
    // The index keeps the low 16 bits of the number: "-1" becomes 65535, which is NO_LINK, and
    // text without digits becomes 0. A null value leaves the index as it was.
    if (strcmp(key, "bone2") == 0)
        StoreText(&m_pBone2Name, value);
    else if (strcmp(key, "link") == 0 && value)
        m_wLinkIndex = uint16_t(strtol(value, nullptr, 10));
}

bool cDynaControlLink::IsComplete() const
{
    // The pelvis flag is settled by Preactivate, so the answer holds for an activation only once
    // that has run.
    return m_pBone && m_pBone2 && m_pLink && m_pRotCtrl && !m_bNoPelvis;
}

cPhysBase* cDynaControlLink::GetParticleId(int end)
{
    if (!m_pLink)
        return nullptr;
    return end == 0 ? m_pLink->GetFirst() : m_pLink->GetSecond();
}

cPhysBase* cDynaControlLink::RootParticle() const
{
    cPhysBase* model = m_pOwner ? m_pOwner->GetPhysModel() : nullptr;
    // The cast below is valid only for a complex body, so the type flag is tested first.
    if (!model || !(model->GetTypeFlags() & PHYS_MODEL_COMPLEX))
        return nullptr;
    return static_cast<cPhysComplex*>(model)->GetRefModel();
}

void cDynaControlLink::SetRotType(int& type)
{
    // Without both bones there is no pose to judge, so only the type is recorded and a controller
    // already made stays.
    if (!m_pBone || !m_pBone2) {
        m_nRotType = type;
        return;
    }
    // The choice rests on the unit normal k of the bone's and the parent's x axes. A dot of 0.5
    // with the bone's z gives type 3 and -0.5 gives 4; at 0.1 the y axis decides, and 0.9 or -0.9
    // there gives 1.
    if (type == 0) {
        m_pBone->MakeTMCurrent();
        const float* tm = m_pBone->GetTM();
        tVect3 parentX = g_vAxisX;
        if (cBoneStatic* parent = m_pBone->m_pParent) {
            parent->MakeTMCurrent();
            parentX = tVect3(parent->GetTM()[0], parent->GetTM()[1], parent->GetTM()[2]);
        }
        const tVect3 boneX(tm[0], tm[1], tm[2]), boneY(tm[4], tm[5], tm[6]), boneZ(tm[8], tm[9], tm[10]);
        tVect3 k;
        VecCross(&k, &boneX, &parentX);
        VecNormalize(&k);
        // A bone parallel to its parent keeps the type it had.
        if (VecDot(&k, &boneZ) > 0.2f)
            m_nRotType = 3;
        else if (VecDot(&k, &boneZ) < -0.2f)
            m_nRotType = 4;
        else if (FAbs(VecDot(&k, &boneY)) > 0.2f)
            m_nRotType = 1;
    } else {
        m_nRotType = type;
    }
    // The controller is replaced even when the type is unchanged, so no pointer to it, nor to the
    // matrix it returns, may be kept across this call.
    delete m_pRotCtrl;
    m_pRotCtrl = CreateDynaRotCtrl(m_nRotType, this);
}

void cDynaControlLink::SetParticlePos(cPhysBase* particle, cBone* bone)
{
    if (!particle || !bone)
        return;
    cModelPart* part = bone->m_pPart;
    if (!part) {
        // With no model part there is no clock to step back, so both moves use the same place and
        // the particle starts at rest.
        MoveParticle(particle, WorldPos(bone));
        MoveParticle(particle, WorldPos(bone));
        return;
    }
    // At a clock of 2.00 the bone is read at 1.99 and then at 2.00, which become the previous and
    // the current position. The clock ends where it began, and each change is followed by an
    // invalidation so that the bone is not read in its old pose.
    const float t = part->m_fClock;
    part->SetAnimElapsedTime(t - PLACE_STEP);
    part->InvalidateAnim();
    MoveParticle(particle, WorldPos(bone));
    part->SetAnimElapsedTime(t);
    part->InvalidateAnim();
    MoveParticle(particle, WorldPos(bone));
}

void cDynaControlLink::SetParticleRot(cBoneStatic* grandchild, cBoneStatic* child, cBone* bone)
{
    if (!bone || !child || !grandchild || (bone->m_wFlags & FLAG_PHYS_FOLDED))
        return;
    float folded[9], inverse[9];
    // The child receives the inverse of the whole product, so the new relative rotations of bone
    // and child cancel out. A second run would multiply the grandchild's rotation in again, which
    // the flag on the bone prevents.
    Mat33Mul(bone->GetRotRel(), folded, grandchild->GetRotRel());
    ModelMatInv33(inverse, folded);
    bone->SetRotRel(folded);
    child->SetRotRel(inverse);
    bone->m_wFlags |= FLAG_PHYS_FOLDED;
}

void cDynaControlLink::PlaceWithPelvis(cPhysBase* atPelvis, cPhysBase* other, cBone* otherBone, cBone* offsetBone)
{
    cBoneSkeleton* skeleton = m_pBone->GetBoneSkel();
    cBoneStatic* found = skeleton ? skeleton->GetBone("BipPelvis") : nullptr;
    // The kind is checked because the lookup answers a cBoneStatic, while the calls below need a
    // cBone.
    if (!found || !found->IsKindOf("Bone")) {
        m_bNoPelvis = true;
        TellMissing("bone", "BipPelvis");
        return;
    }
    auto* pelvis = static_cast<cBone*>(found);
    // Both particles are placed before the offset moves, while the bones still stand in the
    // animated pose.
    SetParticlePos(atPelvis, pelvis);
    SetParticlePos(other, otherBone);
    tVect3 offset;
    pelvis->GetPosRel(&offset);
    // The limit is on the squared length, so it means 0.01 units: an offset 0.02 long gives 0.0004
    // and is moved, one 0.005 long stays on the pelvis.
    if (VecLengthSq(&offset) > 0.0001f) {
        // The offset moves onto the bone the root particle drives.
        offsetBone->SetPosRel(&offset);
        pelvis->ReleaseAnimControl();
        pelvis->SetPosRel(&g_vZero);
    }
}

void cDynaControlLink::Preactivate()
{
    m_bNoPelvis = false;
    // SetRotType takes a reference and writes m_nRotType, so it gets a copy rather than the member
    // itself. A type once chosen from the pose is passed here as such and not chosen again; one
    // still 0 is tried anew.
    int type = m_nRotType;
    SetRotType(type);
    if (!m_pBone || !m_pBone2 || !m_pLink || !m_pRotCtrl) {
        TellMissing(!m_pBone ? "bone" : !m_pBone2 ? "second bone" : !m_pLink ? "link" : "rotation controller",
                    !m_pBone ? m_pBoneName : !m_pBone2 ? m_pBone2Name : nullptr);
        return;
    }
    cPhysBase* const p0 = GetParticleId(0);
    cPhysBase* const p1 = GetParticleId(1);
    cPhysBase* const root = RootParticle();
    // When the root particle's bone is itself "BipPelvis", neither special case applies to it and
    // the plain placement below is enough.
    if (root && p0 == root && !IsNamed(m_pBone, "BipPelvis"))
        PlaceWithPelvis(p0, p1, m_pBone2, m_pBone);
    else if (root && p1 == root && !IsNamed(m_pBone2, "BipPelvis"))
        PlaceWithPelvis(p1, p0, m_pBone, m_pBone2);
    else {
        SetParticlePos(p0, m_pBone);
        SetParticlePos(p1, m_pBone2);
    }
    // Folding comes after the placement because it changes the rotations the particles were placed
    // from. A bone lacking a child or grandchild passes null and is left alone.
    for (cBone* bone : { m_pBone, m_pBone2 })
        if (BeginsWithPhys(bone)) {
            cBoneStatic* child = bone->GetChild(0);
            SetParticleRot(child ? child->GetChild(0) : nullptr, child, bone);
        }
}

void cDynaControlLink::Deactivate()
{
    cDynaControl::Deactivate();
    // The mask is 0x7FFF, so the other flags of the bone survive. Rotations folded earlier are not
    // undone here.
    for (cBone* bone : { m_pBone, m_pBone2 })
        if (BeginsWithPhys(bone))
            bone->m_wFlags &= uint16_t(~FLAG_PHYS_FOLDED);
}

void cDynaControlLink::SetCollisionCall(tCollContactCallback callback, uint32_t context)
{
    cPhysBase* particle = GetParticleId(0);
    // The callback lives in the collision model of particle 0; a particle without the flag or
    // without a model ignores the request.
    if (!particle || !(particle->GetTypeFlags() & PARTICLE_COLLISION_CALL) || !particle->GetCollModel())
        return;
    particle->GetCollModel()->m_pfnContactCallback = callback;
    particle->GetCollModel()->m_dwCallbackUser = context;
}

void cDynaControlLink::GetPos(tVect3* out, int end)
{
    cPhysBase* particle = GetParticleId(end);
    if (!particle) {
        *out = g_vZero;
        return;
    }
    particle->GetPosition(out);
}

void cDynaControlLink::GetRot(float* out)
{
    if (!m_pRotCtrl || !m_pLink) {
        cDynaControl::GetRot(out);
        return;
    }
    // Update answers a pointer into the controller's own storage, so the matrix is copied out.
    Mat33Copy(out, m_pRotCtrl->Update());
}

void cDynaControlLink::SetPos(int end, const tVect3* pos)
{
    // The jump from the old place counts as motion; a second call with the same position takes it
    // away.
    MoveParticle(GetParticleId(end), *pos);
}

void cDynaControlLink::Draw()
{
    if (m_pLink)
        m_pLink->Draw();
}

cDynaControl* cDynaControlLink::Clone(cDynaSkeleton* owner)
{
    auto* clone = static_cast<cDynaControlLink*>(cDynaControl::Clone(owner));
    if (!clone)
        return nullptr;
    clone->m_wLinkIndex = m_wLinkIndex;
    clone->m_pBone2 = FindModelBone(owner, m_pBone2Name);
    cPhysBase* model = owner ? owner->GetPhysModel() : nullptr;
    // The unsigned index would widen to 65535, so NO_LINK is turned into -1 for the lookup.
    if (model && (model->GetTypeFlags() & PHYS_MODEL_COMPLEX))
        clone->m_pLink = static_cast<cPhysComplex*>(model)->GetLink(m_wLinkIndex == NO_LINK ? -1 : m_wLinkIndex);
    if (clone->m_pBone && !clone->m_pBone2)
        clone->TellMissing("second bone", m_pBone2Name);
    else if (clone->m_pBone && !clone->m_pLink)
        clone->TellMissing("link", nullptr);
    int type = m_nRotType;
    // This comes last because the controller is made only when both bones of the clone are known.
    clone->SetRotType(type);
    return clone;
}
