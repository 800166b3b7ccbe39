/*
 * Solves a two-joint limb so that its end lands on a bone of another model. While a target bone is
 * linked, UpdateTM lends that bone to the limb's end as parent for a single transform update, then
 * hands the two joints to SolveLimb. Without a link, or with unusable joint indices, the engine's
 * own update runs instead.
 */
#include "game/play/bsm/ModBoneLimbTarget.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "game/base/core/ModChannels.h"

cModelReplicator cModBoneLimbTarget::s_Replicator("ModBoneLimbTarget", cModBoneLimbTarget::CreateModel,
                                                  &cBoneLimbTarget::s_Replicator);

namespace {

const float kIdentity33[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };

} // namespace

void* cModBoneLimbTarget::CreateModel()
{
    auto* bone = new cModBoneLimbTarget;
    NewHelper(bone);
    return bone;
}

void cModBoneLimbTarget::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cModBoneLimbTarget::UpdateTM(bool ignoreParent)
{
    if (!m_pTargetBone) {
        cBoneLimbTarget::UpdateTM(ignoreParent);
        return;
    }
    cBoneSkeleton* skeleton = m_pSkeleton;
    const uint16_t count = skeleton ? skeleton->GetBoneCount() : 0;
    // A missing skeleton counts as 0 bones, so even joint index 0 is refused here, before the
    // skeleton pointer is used below.
    if (!m_pLimbIndex || m_pLimbIndex[LIMB_UPPER] >= count || m_pLimbIndex[LIMB_LOWER] >= count) {
        if (!m_bBadIndexLogged)
            Printf(CH_MOD_OBJECTS, "limb '%s': its joints are not bones of its skeleton of %u\n",
                   m_pName ? m_pName : "", unsigned(count));
        m_bBadIndexLogged = true;
        cBoneLimbTarget::UpdateTM(ignoreParent);
        return;
    }
    // The end stands on the target: the target as parent, no offset of its own.
    cBoneStatic* parent = m_pParent;
    m_pParent = m_pTargetBone;
    m_PosRel = g_vZero;
    for (int i = 0; i < 9; i++)
        m_RotRel[i] = kIdentity33[i];
    cBone::UpdateTM(ignoreParent);
    // The borrowed parent serves only the one update above. The limb's own parent is back in place
    // before the joints are brought up to date and solved.
    m_pParent = parent;

    cBoneStatic* upper = skeleton->BoneAt(m_pLimbIndex[LIMB_UPPER]);
    cBoneStatic* lower = skeleton->BoneAt(m_pLimbIndex[LIMB_LOWER]);
    upper->MakeTMCurrent();
    lower->MakeTMCurrent();
    SolveLimb(upper, lower);
}

void ClearLimbTargets(cModel* model)
{
    cBoneSkeleton* skeleton = model ? model->GetBoneSkel() : nullptr;
    for (uint16_t i = 0; skeleton && i < skeleton->GetBoneCount(); i++)
        if (cBoneStatic* bone = skeleton->BoneAt(i); bone && bone->IsKindOf(&cModBoneLimbTarget::s_Replicator))
            static_cast<cModBoneLimbTarget*>(bone)->SetTargetBone(nullptr);
}
