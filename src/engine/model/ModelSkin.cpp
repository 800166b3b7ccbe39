#include "engine/model/ModelSkin.h"

#include <strings.h>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelUtil.h"

cModelSkin::~cModelSkin()
{
    for (cModelLOD* lod : m_LODs)
        if (lod)
            lod->Destroy();
    for (cModelMakeup* makeup : m_Makeups)
        if (makeup)
            makeup->Release();
    if (m_pSkeletonSizes)
        m_pSkeletonSizes->Destroy();
}

void cModelSkin::SetName(const char* name)
{
    char work[MODEL_PATH_SIZE];
    snprintf(work, sizeof work, "%s", name ? name : "");
    m_Name = NormalizeModelPath(work, sizeof work) ? work : (name ? name : "");
}

bool cModelSkin::PrecacheMakeup(const char* name)
{
    cModelMakeup* makeup = FindMakeup(name);
    if (!makeup)
        return false;
    // Without a shader manager the make-up stays unloaded; the skin takes it all the same.
    makeup->Precache();
    return true;
}

cModelMakeup* cModelSkin::FindMakeup(const char* name) const
{
    if (!name || !*name)
        return m_Makeups.empty() ? nullptr : m_Makeups[0];
    for (cModelMakeup* makeup : m_Makeups)
        if (makeup && strcasecmp(makeup->GetName(), name) == 0)
            return makeup;
    return nullptr;
}

cModelMakeup* cModelSkin::GetMakeup(const char* name)
{
    cModelMakeup* makeup = FindMakeup(name);
    if (makeup && !makeup->IsPrecached() && !PrecacheMakeup(makeup->GetName()))
        return nullptr;
    return makeup;
}

bool cModelSkin::AddLOD(cModelLOD* lod)
{
    if (!lod || m_LODs.size() >= MAX_LODS)
        return false;
    m_LODs.push_back(lod);
    return true;
}

bool cModelSkin::AddMakeup(cModelMakeup* makeup)
{
    if (!makeup || m_Makeups.size() >= MAX_MAKEUPS)
        return false;
    m_Makeups.push_back(makeup);
    return true;
}

void cModelSkin::AttachTo(cModelDef* def)
{
    m_pDef = def;
    if (def)
        def->AddSkin(this);
}
