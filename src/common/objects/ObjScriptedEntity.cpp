#include "common/objects/ObjScriptedEntity.h"

#include <strings.h>

#include <cstddef>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjScriptedEntity, "obj_scripted_entity", &cObjBaseEntity::s_Replicator)

namespace {

constexpr const char* kScriptClassKey = "script class name";
// Status of an animation that has run out.
constexpr float kEndedStatus = 2.0f;

const tSaveField s_aScriptedFields[] = {
    { SAVE_STRING, (intptr_t)offsetof(cObjScriptedEntity, m_pszScriptClassName), 1, SaveFieldSize(4) },
    { SAVE_SCRIPT_NUMBER, (intptr_t)offsetof(cObjScriptedEntity, m_nScriptObject), 1, SaveFieldSize(4) },
};
constexpr int kScriptedFieldCount = int(sizeof(s_aScriptedFields) / sizeof(s_aScriptedFields[0]));

} // namespace

// The object goes with the entity, not with its first release: a counted entity may outlive it.
cObjScriptedEntity::~cObjScriptedEntity()
{
    if (m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->RemoveObject(m_nScriptObject);
    if (m_pszScriptClassName)
        cDebugSystem::SafeFree(m_pszScriptClassName);
    m_pszScriptClassName = nullptr;
}

void cObjScriptedEntity::SetScriptClassName(const char* className)
{
    guard(cObjScriptedEntity::SetScriptClassName);
    if (m_pszScriptClassName)
        cDebugSystem::SafeFree(m_pszScriptClassName);
    m_pszScriptClassName = className && *className ? sstrdup(className) : nullptr;
    unguard;
}

void cObjScriptedEntity::SetParent(cObjEntity* parent)
{
    guard(cObjScriptedEntity::SetParent);
    if (!parent) {
        Detach();
        return;
    }
    tVect3 offset;
    VecSub(&offset, &m_vPos, &parent->m_vPos);
    Attach(parent->GetSlot(), -1, 1, offset);
    unguard;
}

float cObjScriptedEntity::GetAnimStatus() const
{
    return kEndedStatus;
}

int cObjScriptedEntity::HandleKey(const char* key, const char* value)
{
    guard(cObjScriptedEntity::HandleKey);
    if (key && strcasecmp(key, kScriptClassKey) == 0) {
        SetScriptClassName(value);
        CreateScriptEntity();
        return 1;
    }
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

void cObjScriptedEntity::CreateScriptEntity()
{
    guard(cObjScriptedEntity::CreateScriptEntity);
    if (m_nScriptObject != -1 || !m_pszScriptClassName || !g_pClassManager)
        return;
    m_nScriptObject = g_pClassManager->CreateInstance(m_pszScriptClassName, 1);
    unguard;
}

void cObjScriptedEntity::Spawn()
{
    guard(cObjScriptedEntity::Spawn);
    cObjBaseEntity::Spawn();
    CreateScriptEntity();
    unguard;
}

int cObjScriptedEntity::Load(cStream* stream)
{
    guard(cObjScriptedEntity::Load);
    return cObjBaseEntity::Load(stream) &&
                   LoadFields(stream, "cObjScriptedEntity", this, s_aScriptedFields, kScriptedFieldCount)
               ? 1
               : 0;
    unguard;
}

int cObjScriptedEntity::Save(cStream* stream)
{
    guard(cObjScriptedEntity::Save);
    return cObjBaseEntity::Save(stream) &&
                   SaveFields(stream, "cObjScriptedEntity", this, s_aScriptedFields, kScriptedFieldCount)
               ? 1
               : 0;
    unguard;
}
