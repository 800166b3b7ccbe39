#include "common/ai/AIBrain.h"

#include "engine/core/io/Stream.h"
#include "engine/object/ObjEntity.h"

cModelReplicator cAIBrain::s_Replicator(cAIBrain::KIND, &cAIBrain::CreateModel, nullptr);
cModelReplicator cAIBrainCharacter::s_Replicator("AIBrainCharacter", &cAIBrainCharacter::CreateModel,
                                                  &cAIBrain::s_Replicator);
cList<cObjEntity*>* g_apSignalListeners[2] = { nullptr, nullptr };

void* cAIBrainCharacter::CreateModel()
{
    return new cAIBrainCharacter;
}

cAIBrainCharacter::~cAIBrainCharacter()
{
    SetTarget(nullptr);
}

void cAIBrainCharacter::SetTarget(cObjEntity* target)
{
    if (target)
        target->AddRef();
    cObjEntity* old = m_pTarget;
    m_pTarget = target;
    if (old)
        old->InternalRelease();
}

void cAIBrainCharacter::Deactivate()
{
    for (int i = 0; i < m_Tasks.GetCount(); i++)
        if (cAITask* task = *m_Tasks.GetAt(i))
            task->m_nState = 2;
    m_dwCommand = 0;
    m_fDuration = 0.0f;
}

cAITask* cAIBrain::StartTask(const char* typeName)
{
    if (!typeName || !*typeName)
        return nullptr;
    for (int i = m_Tasks.GetCount() - 1; i >= 0; i--)
        if (cAITask* old = *m_Tasks.GetAt(i); old && old->IsKindOf(typeName) && old->m_nState == 2) {
            delete old;
            m_Tasks.Remove(i);
        }
    auto* task = new cAITask(typeName);
    task->m_nState = 1;
    m_Tasks.Add(task);
    return task;
}

cAITask* cAIBrain::IsTaskActive(const char* typeName)
{
    for (int i = 0; i < m_Tasks.GetCount(); i++)
        if (cAITask* task = *m_Tasks.GetAt(i); task && task->IsKindOf(typeName) && task->m_nState != 2)
            return task;
    return nullptr;
}

void cAIBrain::StopTask(const char* typeName)
{
    for (int i = 0; i < m_Tasks.GetCount(); i++)
        if (cAITask* task = *m_Tasks.GetAt(i); task && task->IsKindOf(typeName))
            task->m_nState = 2;
}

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
