#include "engine/anim/DynaSkeletonRigid.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"

cModelReplicator cDynaSkeletonRigid::s_Replicator("DynaSkeletonRigid", cDynaSkeletonRigid::CreateModel,
                                                  &cDynaSkeleton::s_Replicator);

namespace {

bool s_bTold = false;

} // namespace

void* cDynaSkeletonRigid::CreateModel()
{
    auto* skeleton = new cDynaSkeletonRigid;
    NewHelper(skeleton);
    return static_cast<cDynaSkeleton*>(skeleton);
}

void cDynaSkeletonRigid::PhysActivate(int addToWorld, int partMode)
{
    if (s_bTold)
        return;
    s_bTold = true;
    Printf(CH_MESHMAN, "Rigid-body physics skeleton of model %s is not stepped yet: its bones stay animated\n",
           m_pModel && m_pModel->m_pName ? m_pModel->m_pName : "(none)");
}
