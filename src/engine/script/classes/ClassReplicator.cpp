#include "engine/script/classes/ClassReplicator.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ClassManager.h"

void cClassReplicator::Register(cClassReplicator* base, cBaseClass* (*create)())
{
    m_nIndex = cClassManager::AddReplicator(this);
    m_nModule = GetModuleId();
    m_pBase = base;
    m_pfnCreate = create;
    m_pExport = nullptr;
}
