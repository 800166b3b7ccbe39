/*
 * Adds a stored height to the animated bone, read from the model file or from the "pelvis" item,
 * and corrects the animated position right after Animate has written it, before the matrix is
 * built.
 */
#include "engine/anim/BoneBipBody.h"

#include <bit>

#include "engine/anim/AnimControl.h"
#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"

cModelReplicator cBoneBipBody::s_Replicator("BoneBipBody", cBoneBipBody::CreateModel, &cBone::s_Replicator);

void* cBoneBipBody::CreateModel()
{
    auto* bone = new cBoneBipBody;
    NewHelper(bone);
    return bone;
}

void cBoneBipBody::Destroy()
{
    DeleteHelper(this);
    delete this;
}

bool cBoneBipBody::Load(cModelFileLoad* file)
{
    cBone::Load(file);
    m_fPelvisHeight = file->ReadF32();
    return true;
}

bool cBoneBipBody::Save(cModelFileSave* file)
{
    cBone::Save(file);
    file->WriteU32(std::bit_cast<uint32_t>(m_fPelvisHeight));
    return file->IsOk();
}

void cBoneBipBody::Create(cDataItemNode* node)
{
    cBone::Create(node);
    cDataItem* item = node ? node->Get("pelvis", nullptr, false) : nullptr;
    if (!item || item->GetCount() < 1)
        return;
    if (item->GetType() == cDataItem::FLOAT)
        m_fPelvisHeight = static_cast<cDataItemFloat*>(item)->m_Values[0];
    else if (item->GetType() == cDataItem::INT)
        m_fPelvisHeight = float(static_cast<cDataItemInt*>(item)->m_Values[0]);
}

void cBoneBipBody::UpdateAnimation()
{
    // The mask has the position bit only when a control wrote the position in this very call, so a
    // repeated call cannot scale again. An animated height of 100 and a skeleton scale of 0.9 give
    // 90.
    if ((Animate() & cAnimControl::MASK_POS) && m_pSkeleton)
        m_PosRel.y *= m_pSkeleton->m_fScale;
}
