/*
 * Shows an effect model and flags it for removal when its effects have ended. SetModel rebuilds
 * the list of effect bones, and Update polls that list once the minimum life is over.
 */
#include "common/objects/ObjFx.h"

#include "engine/anim/bones/BoneFx.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"

IMPLEMENT_ENTITY_CLASS(cObjFx, "obj_fx", &cObjEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjFx, cObjEntity, 1, 0x00FFFFFF, "fx model", "", tVect3(1, 1, 1), tVect3(-1, -1, -1))

bool IsFxRunning(const cFXBase* fx)
{
    return fx && fx->removeOwner && fx->state != FXSTATE_REMOVE;
}

cObjFx::cObjFx()
{
    m_wRenderFlags |= RENDER_BLEND9;
    m_State.m_wFlags &= uint16_t(~STATE_LIT);
}

void cObjFx::SetModel(const char* modelName)
{
    guard(cObjFx::SetModel);
    // No bone of the model given up may stay listed.
    m_FxBones.Reset();
    cObjEntity::SetModel(modelName);
    // The constructor's flag settings are repeated here, so they hold whatever the base class did
    // to them while changing the model.
    m_wRenderFlags |= RENDER_BLEND9;
    m_State.m_wFlags &= uint16_t(~STATE_LIT);
    GetModelInfo();
    unguard;
}

// Appends without clearing, so the caller must empty the list first; a model without a skeleton
// adds nothing.
void cObjFx::GetModelInfo()
{
    cBoneStatic* root = m_pModel ? m_pModel->GetSkeleton() : nullptr;
    cBoneSkeleton* skeleton = root ? root->GetBoneSkel() : nullptr;
    if (!skeleton)
        return;
    for (int i = 0; i < skeleton->GetBoneCount(); i++) {
        cBoneStatic* bone = skeleton->BoneAt(i);
        if (bone && bone->IsKindOf(&cBoneFx::s_Replicator))
            m_FxBones.Add(static_cast<cBoneFx*>(bone));
    }
}

void cObjFx::Update(float frameTime)
{
    guard(cObjFx::Update);
    cObjEntity::Update(frameTime);
    m_fTime += frameTime;
    // The time counts from creation and is not restarted by a change of model. With no effect
    // bones, the first update past 3 seconds removes the entity.
    if (m_fTime <= MIN_LIFE)
        return;
    for (int i = 0; i < m_FxBones.GetCount(); i++)
        if (IsFxRunning((*m_FxBones.GetAt(i))->m_pFX))
            return;
    m_nEntityFlags |= ENTITY_REMOVE;
    unguard;
}
