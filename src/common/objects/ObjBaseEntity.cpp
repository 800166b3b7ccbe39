#include "common/objects/ObjBaseEntity.h"

#include <cstddef>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjBaseEntity, "obj_base_entity", &cObjEntity::s_Replicator)

namespace {

const tSaveField s_aBaseFields[] = {
    { SAVE_STRING, (intptr_t)offsetof(cObjBaseEntity, m_pszTargetName), 1, SaveFieldSize(4) },
};

} // namespace

cObjBaseEntity::~cObjBaseEntity()
{
    SetTargetName(nullptr);
}

void cObjBaseEntity::SetTargetName(const char* name)
{
    guard(cObjBaseEntity::SetTargetName);
    if (m_pszTargetName)
        cDebugSystem::SafeFree(m_pszTargetName);
    m_pszTargetName = name && *name ? sstrdup(name) : nullptr;
    unguard;
}

int cObjBaseEntity::Load(cStream* stream)
{
    guard(cObjBaseEntity::Load);
    return cObjEntity::Load(stream) && LoadFields(stream, "cObjBaseEntity", this, s_aBaseFields, 1) ? 1 : 0;
    unguard;
}

int cObjBaseEntity::Save(cStream* stream)
{
    guard(cObjBaseEntity::Save);
    return cObjEntity::Save(stream) && SaveFields(stream, "cObjBaseEntity", this, s_aBaseFields, 1) ? 1 : 0;
    unguard;
}
