/*
 * Fills in a class record at registration and creates instances through its stored factory.
 */
#include "engine/object/EntityReplicator.h"

#include "engine/object/ObjManager.h"

cObjEntity* cEntityReplicator::CreateObject()
{
    return m_pfnCreate ? m_pfnCreate() : nullptr;
}

void cEntityReplicator::Register(cEntityReplicator* base, cObjEntity* (*create)())
{
    m_nClassIndex = cObjManager::AddReplicator(this);
    m_nModuleId = GetModuleId();
    m_pBase = base;
    m_pfnCreate = create;
}
