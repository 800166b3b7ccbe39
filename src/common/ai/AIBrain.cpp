#include "common/ai/AIBrain.h"

#include "engine/core/io/Stream.h"
#include "engine/object/ObjEntity.h"

cModelReplicator cAIBrain::s_Replicator(cAIBrain::KIND, &cAIBrain::CreateModel, nullptr);
cList<cObjEntity*>* g_apSignalListeners[2] = { nullptr, nullptr };

void* cAIBrain::CreateModel()
{
    return new cAIBrain;
}

cAIBrain::~cAIBrain()
{
    for (int i = 0; i < m_Tasks.GetCount(); i++)
        delete *m_Tasks.GetAt(i);
    m_Tasks.Reset();
    cObjEntity* owner = m_pOwner;
    m_pOwner = nullptr;
    if (owner)
        owner->InternalRelease();
}

void cAIBrain::Init(cObjEntity* owner)
{
    if (owner)
        owner->AddRef();
    cObjEntity* old = m_pOwner;
    m_pOwner = owner;
    if (old)
        old->InternalRelease();
}

cAIBrain* cAIBrain::Release()
{
    Destroy();
    return nullptr;
}

int cAIBrain::IsTaskCompleted(const char* typeName)
{
    cAITask* task = FindTask(typeName);
    return task ? task->IsCompleted() : 0;
}

cAITask* cAIBrain::FindTask(const char* typeName)
{
    for (int i = 0; i < m_Tasks.GetCount(); i++)
        if (cAITask* task = *m_Tasks.GetAt(i); task && task->IsKindOf(typeName))
            return task;
    return nullptr;
}

int cAIBrain::GetTaskIndex(const cAITask* task)
{
    for (int i = 0; i < m_Tasks.GetCount(); i++)
        if (task && *m_Tasks.GetAt(i) == task)
            return i;
    return -1;
}

void cAIBrain::AddSenseSignal(uint32_t signal, cObjEntity* source)
{
    m_SenseSignals.emplace_back(signal, source);
}

int cAIBrain::GameSave(cStream* stream)
{
    return stream->InternalWrite(4, &m_bPathFinding)  ? 1 : 0;
}

int cAIBrain::GameLoad(cStream* stream)
{
    return stream->InternalRead(4, &m_bPathFinding)  ? 1 : 0;
}

cAIBrain* CreateBrain(const char* typeName)
{
    return CreateInstanceByName<cAIBrain>(typeName);
}

cAIBrain* CreateBrain(uint16_t typeId)
{
    return CreateInstanceById<cAIBrain>(typeId);
}
