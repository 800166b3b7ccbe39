#include "engine/model/ModelMesh.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/DynaSkeletonHooks.h"
#include "engine/model/ModelDef.h"

cModelReplicator cModelMesh::s_Replicator("ModelMesh", cModelMesh::CreateModel, &cBoneStatic::s_Replicator);

void* cModelMesh::CreateModel()
{
    cModelMesh* model = new cModelMesh;
    NewHelper(model);
    return model;
}

cModelMesh::~cModelMesh()
{
    if (m_pDynaSkeleton && GetDynaSkeletonHooks().Destroy)
        GetDynaSkeletonHooks().Destroy(m_pDynaSkeleton);
    m_pDynaSkeleton = nullptr;
    if (const auto destroy = GetPartHooks().Destroy)
        for (cModelPart* part : m_Parts)
            destroy(part);
    m_Parts.clear();
    if (m_pOwnSkeleton) {
        if (m_pSkeleton == m_pOwnSkeleton)
            m_pSkeleton = nullptr;
        m_pOwnSkeleton->Destroy();
    }
    m_pOwnSkeleton = nullptr;
}

bool cModelMesh::Create(cModelDef* def, int flags)
{
    guard(cModelMesh::Create);
    if (!def)
        return false;
    m_pDef = def;
    if (def->m_pSkeleton && !m_pOwnSkeleton) {
        m_pSkeleton = m_pOwnSkeleton = def->m_pSkeleton->Clone(this);
        // Every bone of the skeleton hangs below the instance.
        m_ChildMask = ~uint64_t(0);
    }
    if (const auto clone = GetPartHooks().Clone)
        for (uint16_t i = 0; i < def->GetPartCount(); i++)
            if (cModelPart* part = clone(def->GetPart(i), this))
                m_Parts.push_back(part);
    if (!(flags & CREATE_NO_DYNA_SKELETON) && def->m_pDynaSkel && !m_pDynaSkeleton && GetDynaSkeletonHooks().Clone)
        m_pDynaSkeleton = GetDynaSkeletonHooks().Clone(def->m_pDynaSkel, this);
    return true;
    unguard;
}

void cModelMesh::Update(float elapsed)
{
    if (const auto update = GetPartHooks().Update)
        for (size_t i = m_Parts.size(); i-- > 0;)
            update(m_Parts[i], elapsed);
    if (m_pDynaSkeleton && GetDynaSkeletonHooks().Update)
        GetDynaSkeletonHooks().Update(m_pDynaSkeleton, elapsed);
}

int cModelMesh::GetLightCount()
{
    return m_pDef ? int(m_pDef->m_nLightBones) : 0;
}

cBoneStatic* cModelMesh::GetLight(int index)
{
    if (!m_pDef || index < 0 || uint32_t(index) >= m_pDef->m_nLightBones || !m_pOwnSkeleton)
        return nullptr;
    return m_pOwnSkeleton->BoneAt(m_pDef->m_aLightBones[index]);
}
