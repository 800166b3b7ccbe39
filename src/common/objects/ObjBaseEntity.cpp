/*
 * Adds target strings to an entity and lets it look up others by name. Level keys, the setters and
 * loading fill the two owned strings; GetTargetCount and GetTargetNext split the list, and
 * FindEntity turns a single name into an entity by comparing it with the target names in the
 * object manager's table. Saving, loading and entity enumeration run the parent's part first and
 * then one shared field table. The reference helpers serve slots that hold counted entities.
 */
#include "common/objects/ObjBaseEntity.h"

#include <cstddef>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/ModelManager.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/object/PhysicsObject.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjBaseEntity, "obj_base_entity", &cObjEntity::s_Replicator)
// The class gives no colour and no editor box: both print as zeros.
IMPLEMENT_EDITOR_CLASS(cObjBaseEntity, cObjEntity, 1, 0, "base entity", "target,target_name", tVect3(0, 0, 0),
                       tVect3(0, 0, 0))

char* cObjBaseEntity::s_szTargetNext = nullptr;

namespace {

cKeyStringProperty s_kTarget("target", "object to be activated", "");
cKeyStringProperty s_kTargetName("target_name", "target search key", "");
[[maybe_unused]] const int s_nKeys = cObjBaseEntity::s_KeyList.Add({ &s_kTarget, &s_kTargetName });

// Save, Load and EnumEntities all walk this table, so a string added to the class needs an entry
// here to survive a saved game.
const tSaveField s_aBaseFields[] = {
    { SAVE_STRING, (intptr_t)offsetof(cObjBaseEntity, m_szTarget), 1, SaveFieldSize(sizeof(char*)) },
    { SAVE_STRING, (intptr_t)offsetof(cObjBaseEntity, m_szTargetName), 1, SaveFieldSize(sizeof(char*)) },
};
constexpr int kBaseFieldCount = int(sizeof(s_aBaseFields) / sizeof(s_aBaseFields[0]));

} // namespace

void cObjBaseEntity::FreeText(char*& text)
{
    if (text)
        cDebugSystem::SafeFree(text);
    text = nullptr;
}

void cObjBaseEntity::DropRef(cObjEntity*& slot)
{
    cObjEntity* held = slot;
    // Cleared before the release, so code run by the entity's end already sees an empty slot.
    slot = nullptr;
    if (held)
        held->InternalRelease();
}

void cObjBaseEntity::HoldRef(cObjEntity*& slot, cObjEntity* entity)
{
    // Taken before the old reference is dropped: if the slot already holds this same entity,
    // dropping first could end it.
    if (entity)
        entity->AddRef();
    DropRef(slot);
    slot = entity;
}

cObjBaseEntity::cObjBaseEntity() = default;

cObjBaseEntity::~cObjBaseEntity()
{
    FreeText(s_szTargetNext);
    FreeText(m_szTarget);
    FreeText(m_szTargetName);
}

void cObjBaseEntity::Destroy()
{
    cObjEntity::Destroy();
}

void cObjBaseEntity::DestroyPhysModel()
{
    cObjEntity::DestroyPhysModel();
}

int cObjBaseEntity::HandleKey(const char* key, const char* value)
{
    guard(cObjBaseEntity::HandleKey);
    if (key && strcasecmp(key, s_kTarget.m_pszName) == 0) {
        // A repeated key replaces the earlier string, which is freed first.
        FreeText(m_szTarget);
        m_szTarget = s_kTarget.Read(value);
        return 1;
    }
    if (key && strcasecmp(key, s_kTargetName.m_pszName) == 0) {
        FreeText(m_szTargetName);
        m_szTargetName = s_kTargetName.Read(value);
        return 1;
    }
    return cObjEntity::HandleKey(key, value);
    unguard;
}

int cObjBaseEntity::Load(cStream* stream)
{
    guard(cObjBaseEntity::Load);
    if (!cObjEntity::Load(stream))
        return 0;
    return LoadFields(stream, "cObjBaseEntity", this, s_aBaseFields, kBaseFieldCount);
    unguard;
}

int cObjBaseEntity::Save(cStream* stream)
{
    guard(cObjBaseEntity::Save);
    if (!cObjEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjBaseEntity", this, s_aBaseFields, kBaseFieldCount);
    unguard;
}

void cObjBaseEntity::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjBaseEntity::EnumEntities);
    cObjEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aBaseFields, kBaseFieldCount);
    unguard;
}

void cObjBaseEntity::Release()
{
    guard(cObjBaseEntity::Release);
    RemoveModel();
    // Last, because dropping the final reference may delete this object.
    InternalRelease();
    unguard;
}

void cObjBaseEntity::Rotate(const tVect3& angles)
{
    guard(cObjBaseEntity::Rotate);
    SetAngle(&angles);
    // The physics object keeps its own orientation, so it gets the same angles as a 3 by 3 matrix.
    if (m_pPhysObj) {
        float rotation[9];
        EntityRotMatrix(&angles, rotation);
        m_pPhysObj->SetOrientation(rotation);
    }
    unguard;
}

void cObjBaseEntity::SetTarget(const char* name)
{
    guard(cObjBaseEntity::SetTarget);
    FreeText(m_szTarget);
    m_szTarget = name ? sstrdup(name) : nullptr;
    unguard;
}

void cObjBaseEntity::SetTargetName(const char* name)
{
    guard(cObjBaseEntity::SetTargetName);
    FreeText(m_szTargetName);
    m_szTargetName = name ? sstrdup(name) : nullptr;
    unguard;
}

cObjEntity* cObjBaseEntity::FindEntity(const char* name, const char* kind)
{
    guard(cObjBaseEntity::FindEntity);
    if (!name || !*name || !m_pObjManager)
        return nullptr;
    for (int slot = 0; slot < m_pObjManager->m_nCount; slot++) {
        cObjEntity* entity = m_pObjManager->GetEntity(slot);
        if (!entity || !entity->IsEntityKindOf(kind))
            continue;
        const char* targetName = entity->GetTargetName();
        if (targetName && *targetName && strcasecmp(targetName, name) == 0)
            return entity;
    }
    return nullptr;
    unguard;
}

int cObjBaseEntity::GetTargetCount() const
{
    if (!m_szTarget)
        return 0;
    // One more name than commas: "a,b" gives 2, and "a,,b" gives 3 with an empty name in the
    // middle.
    int count = 1;
    for (const char* c = m_szTarget; *c; c++)
        if (*c == ',')
            count++;
    return count;
}

const char* cObjBaseEntity::GetTargetNext(int index) const
{
    guard(cObjBaseEntity::GetTargetNext);
    // Freed even when the call then returns null, so an earlier result is gone after a failed
    // lookup too.
    FreeText(s_szTargetNext);
    if (!m_szTarget || index < 0)
        return nullptr;
    const char* start = m_szTarget;
    // For "door, lamp ,bell" and index 1, one comma is passed, the space before lamp is skipped,
    // the end is set at the next comma and moved back over the space, which leaves the 4
    // characters of lamp.
    for (int i = 0; i < index; i++) {
        const char* comma = strchr(start, ',');
        if (!comma)
            return nullptr;
        start = comma + 1;
    }
    while (*start == ' ')
        start++;
    const char* end = strchr(start, ',');
    if (!end)
        end = start + strlen(start);
    // The test against start keeps an empty name from reading the character before it.
    while (end > start && end[-1] == ' ')
        end--;
    const size_t length = size_t(end - start);
    s_szTargetNext = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(s_szTargetNext, start, length);
    s_szTargetNext[length] = '\0';
    return s_szTargetNext;
    unguard;
}
