#include "engine/model/ModelDef.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelReplicator.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"

cModelDef::~cModelDef()
{
    while (!m_Instances.empty())
        RemoveInstance(m_Instances.back());
    while (!m_Skins.empty())
        RemoveSkin(m_Skins.back());
    for (cModelAnimPak* pak : m_AnimPaks)
        pak->Destroy();
    if (const auto destroy = cModel::GetPartHooks().Destroy)
        for (cModelPart* part : m_Parts)
            destroy(part);
    m_Parts.clear();
    if (m_pSkeleton)
        m_pSkeleton->Destroy();
}

void cModelDef::SetName(const char* name)
{
    char work[MODEL_PATH_SIZE];
    snprintf(work, sizeof work, "%s", name ? name : "");
    m_Name = NormalizeModelPath(work, sizeof work) ? work : (name ? name : "");
}

void cModelDef::Dump()
{
    Printf(CH_MESHMAN, "Model def %s: %d instances, %d skins, %d animation paks\n", GetName(), int(m_Instances.size()),
           int(m_Skins.size()), int(m_AnimPaks.size()));
}

void cModelDef::RegenMeshRenderers()
{
    for (cModelSkin* skin : m_Skins)
        skin->RegenMeshRenderers();
}

cModel* cModelDef::CreateInstance(int flags)
{
    guard(cModelDef::CreateInstance);
    const cModelReplicator* replicator = nullptr;
    if (!(flags & CREATE_DEFAULT_CLASS))
        replicator = cModelReplicator::Find(m_InstanceClass.c_str());
    if (!replicator)
        replicator = cModelReplicator::Find("ModelMesh");
    cModel* model = ::CreateInstance<cModel>(replicator);
    if (!model)
        return nullptr;
    if (!model->CreateFromDef(this, flags)) {
        model->Destroy();
        return nullptr;
    }
    m_Instances.push_back(model);
    m_bUsed = true;
    return model;
    unguard;
}

void cModelDef::RemoveInstance(cModel* model)
{
    if (!model)
        return;
    const auto at = std::find(m_Instances.begin(), m_Instances.end(), model);
    if (at != m_Instances.end())
        m_Instances.erase(at);
    model->Destroy();
}

bool cModelDef::HasInstance(const cModel* model) const
{
    return std::find(m_Instances.begin(), m_Instances.end(), model) != m_Instances.end();
}

cModelSkin* cModelDef::GetSkin(const char* name) const
{
    if (!name)
        return nullptr;
    for (cModelSkin* skin : m_Skins)
        if (strcmp(skin->GetName(), name) == 0)
            return skin;
    return nullptr;
}

void cModelDef::AddSkin(cModelSkin* skin)
{
    if (skin && std::find(m_Skins.begin(), m_Skins.end(), skin) == m_Skins.end())
        m_Skins.push_back(skin);
}

void cModelDef::RemoveSkin(cModelSkin* skin)
{
    const auto at = std::find(m_Skins.begin(), m_Skins.end(), skin);
    if (at != m_Skins.end())
        m_Skins.erase(at);
    delete skin;
}

cModelAnimPak* cModelDef::GetAnimPak(const char* name) const
{
    if (!name)
        return nullptr;
    for (cModelAnimPak* pak : m_AnimPaks)
        if (strcasecmp(pak->GetName(), name) == 0)
            return pak;
    return nullptr;
}

void cModelDef::AddAnimPak(cModelAnimPak* pak)
{
    if (pak)
        m_AnimPaks.push_back(pak);
}

cModelPart* cModelDef::FindPart(const char* name) const
{
    const auto getName = cModel::GetPartHooks().GetName;
    if (!name || !getName)
        return nullptr;
    for (cModelPart* part : m_Parts)
        if (const char* partName = getName(part); partName && strcmp(partName, name) == 0)
            return part;
    return nullptr;
}

cModelPart* cModelDef::CreateModelPart(const char* className)
{
    const cModelReplicator* replicator = cModelReplicator::Find(className ? className : "");
    if (!replicator || !replicator->IsKindOf("ModelPart")) {
        Printf(CH_MESHMAN, "Model %s: no part class %s\n", GetName(), className ? className : "");
        return nullptr;
    }
    auto* part = static_cast<cModelPart*>(replicator->CreateInstance());
    AddPart(part);
    return part;
}

void cModelDef::AddPart(cModelPart* part)
{
    if (part)
        m_Parts.push_back(part);
}
