#include "engine/anim/ModelPart.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/ObjEntity.h"

cModelReplicator cModelPart::s_Replicator("ModelPart", cModelPart::CreateModel, nullptr);

cModelPartLink::~cModelPartLink()
{
    Unlink();
}

void cModelPartLink::Unlink()
{
    if (m_pEntity)
        m_pEntity->InternalRelease();
    m_pEntity = nullptr;
    m_nIndex = -1;
}

void* cModelPart::CreateModel()
{
    auto* part = new cModelPart;
    NewHelper(part);
    return part;
}

void cModelPart::Destroy()
{
    DeleteHelper(this);
    delete this;
}
