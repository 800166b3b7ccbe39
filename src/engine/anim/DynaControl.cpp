/*
 * Ties a physics control to one bone of a model and hands the bone over in both directions. Clone
 * looks the bone up by name in the model of the new owner. Activate attaches the control, after
 * which the bone fetches its pose through GetPos and GetRot, and Deactivate puts the bone back
 * under its parent. Whether a control is active is not stored here but read from the bone.
 */
#include "engine/anim/DynaControl.h"

#include <cstring>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaSkeleton.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelUtil.h"

cModelReplicator cDynaControl::s_Replicator("DynaControl", cDynaControl::CreateModel, nullptr);

void* cDynaControl::CreateModel()
{
    auto* control = new cDynaControl;
    NewHelper(control);
    return control;
}

cDynaControl::~cDynaControl()
{
    // Detaches the bone first, which would otherwise keep a pointer to a deleted control and ask
    // it for a pose.
    cDynaControl::Deactivate();
    FreeText(&m_pName);
    FreeText(&m_pBoneName);
}

void cDynaControl::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cDynaControl::StoreText(char** slot, const char* text)
{
    FreeText(slot);
    *slot = text && *text ? sstrdup(text) : nullptr;
}

void cDynaControl::FreeText(char** slot)
{
    if (*slot && !m_bSharedNames)
        cDebugSystem::SafeFree(*slot);
    *slot = nullptr;
}

bool cDynaControl::Load(cModelFileLoad* file)
{
    file->ReadString(&m_pName);
    file->ReadString(&m_pBoneName);
    return true;
}

bool cDynaControl::Save(cModelFileSave* file)
{
    // The type goes first, but Load begins with the name, so the type must have been read before
    // Load is called.
    GetReplicator()->WriteType(file);
    file->WriteString(m_pName);
    file->WriteString(m_pBoneName);
    return file->IsOk();
}

void cDynaControl::SetName(const char* name)
{
    StoreText(&m_pName, name);
}

void cDynaControl::SetBoneName(const char* name)
{
    StoreText(&m_pBoneName, name);
}

void cDynaControl::SetParam(const char* key, const char* value)
{
    if (!key)
        return;
    if (strcmp(key, "name") == 0)
        SetName(value);
    else if (strcmp(key, "bone") == 0)
        SetBoneName(value);
}

void cDynaControl::TellMissing(const char* what, const char* name)
{
    // One message per control, however often Activate is tried.
    if (m_bToldMissing)
        return;
    m_bToldMissing = true;
    const cModel* model = m_pOwner ? m_pOwner->m_pModel : nullptr;
    Printf(CH_MESHMAN, "Physics control %s of model %s has no %s%s%s: its bone stays animated\n",
           m_pName ? m_pName : "(unnamed)", model && model->m_pName ? model->m_pName : "(none)", what,
           name ? " " : "", name ? name : "");
}

cBone* cDynaControl::FindModelBone(cDynaSkeleton* owner, const char* name) const
{
    cModel* model = owner ? owner->m_pModel : nullptr;
    cBoneSkeleton* skeleton = model ? model->m_pSkeleton : nullptr;
    cBoneStatic* bone = skeleton && name ? skeleton->GetBone(name) : nullptr;
    return bone && bone->IsKindOf("Bone") ? static_cast<cBone*>(bone) : nullptr;
}

void cDynaControl::Activate()
{
    if (IsActive())
        return;
    if (!IsComplete()) {
        TellMissing("bone", m_pBoneName);
        return;
    }
    m_pBone->SetDynaControl(this);
}

void cDynaControl::Deactivate()
{
    if (!IsActive())
        return;
    cBoneStatic* parent = m_pBone->m_pParent;
    // The world matrix is copied before the release, which may put the position back to the
    // initial offset. Multiplied by the parent's inverse it gives the relative pose: a parent at
    // (5, 0, 0) and a bone held at (5, 3, 0), both unturned, give (0, 3, 0). A bone without a
    // parent keeps what the release left.
    float held[16];
    if (parent) {
        m_pBone->MakeTMCurrent();
        memcpy(held, m_pBone->m_TM, sizeof held);
    }
    m_pBone->ReleaseDynaControl();
    if (!parent)
        return;
    // The bone keeps the pose physics gave it, relative to its parent as it stands now.
    parent->MakeTMCurrent();
    float inverse[16], relative[16];
    ModelMatInv(inverse, parent->m_TM);
    MatMulMat43(held, inverse, relative);
    const float rot[9] = { relative[0], relative[1], relative[2], relative[4],  relative[5],
                           relative[6], relative[8], relative[9], relative[10] };
    const tVect3 pos(relative[12], relative[13], relative[14]);
    m_pBone->SetRotRel(rot);
    m_pBone->SetPosRel(&pos);
}

bool cDynaControl::IsActive() const
{
    // When another control takes over the bone, this one becomes inactive by that alone, and its
    // Deactivate leaves the bone untouched.
    return m_pBone && m_pBone->m_pDynaControl == this;
}

// The bone takes the answer as a world position, so a plain cDynaControl holds it at the origin,
// unturned.
void cDynaControl::GetPos(tVect3* out, int which)
{
    *out = g_vZero;
}

void cDynaControl::GetRot(float* out)
{
    static const float kIdentity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    for (int i = 0; i < 9; i++)
        out[i] = kIdentity[i];
}

cDynaControl* cDynaControl::Clone(cDynaSkeleton* owner)
{
    cDynaControl* clone = CreateInstanceLike<cDynaControl>(this);
    if (!clone)
        return nullptr;
    // The copy borrows this control's name text: it must not free it, and this control has to live
    // at least as long.
    clone->m_bSharedNames = true;
    clone->m_pName = m_pName;
    clone->m_pOwner = owner;
    clone->m_pBone = FindModelBone(owner, m_pBoneName);
    if (!clone->m_pBone)
        clone->TellMissing("bone", m_pBoneName);
    return clone;
}
