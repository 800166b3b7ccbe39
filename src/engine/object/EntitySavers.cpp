#include "engine/object/EntitySavers.h"

#include <cstdint>
#include <cstring>

#include "engine/core/containers/SafePtrList.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/save/FieldSavers.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

// A level name holds at most 143 characters. The buffer takes one more, so that
// a longer name, whose rest would stay in the stream, is seen and refused.
constexpr int ENTITY_NAME_SIZE = 145;

// Owned entities are read through recursion: a deeper nesting is refused before
// it exhausts the stack.
constexpr int MAX_ENTITY_DEPTH = 256;
int s_nEntityDepth = 0;

struct tEntityNesting
{
    tEntityNesting() { ++s_nEntityDepth; }
    ~tEntityNesting() { --s_nEntityDepth; }
    tEntityNesting(const tEntityNesting&) = delete;
    tEntityNesting& operator=(const tEntityNesting&) = delete;
};

bool WriteEntity(cStream* stream, cObjEntity* entity)
{
    if (!StreamWriteI32(stream, entity ? 1 : 0))
        return false;
    if (!entity)
        return true;
    const cEntityReplicator* record = entity->GetReplicator();
    const char* name = record && record->m_pszLevelName ? record->m_pszLevelName : "";
    return StreamWrite(stream, name, (int)strlen(name) + 1) && entity->Save(stream) != 0;
}

bool ReadEntity(cStream* stream, cObjEntity*& entity)
{
    guard(LoadEntity);
    entity = nullptr;
    int32_t present = 0;
    if (!StreamReadI32(stream, present))
        return false;
    if (!present)
        return true;
    char name[ENTITY_NAME_SIZE];
    if (!stream->ReadString(name, sizeof(name)) || strlen(name) >= sizeof(name) - 1)
        return false;
    if (!name[0])
        return true;
    const tEntityNesting nesting;
    if (s_nEntityDepth > MAX_ENTITY_DEPTH) {
        Printf(CH_LOADSAVE, "Saved entities nested more than %d deep\n", MAX_ENTITY_DEPTH);
        return false;
    }
    entity = cObjManager::CreateEntity(name, 0);
    if (!entity)
        error_exit(CH_LOADSAVE, "Cannot create entity '%s' of a saved game\n", name);
    return entity->Load(stream) != 0;
    unguard;
}

cObjEntity* EntityOf(void* object)
{
    return static_cast<cObjEntity*>(object);
}

// How a body field is saved: its own record, or the slot of the manager's table that
// holds it, the table owning it (shared) or the entity.
constexpr uint8_t BODY_RECORD = 0;
constexpr uint8_t BODY_IN_TABLE_SHARED = 1;
constexpr uint8_t BODY_IN_TABLE = 2;

// The entity's model when it is a level brush model: its collision model comes back with it.
cModel* BrushModelOf(cObjEntity* entity)
{
    cModel* model = entity ? entity->m_pModel : nullptr;
    return model && model->GetModelType() == cModel::MODEL_BRUSH ? model : nullptr;
}

[[maybe_unused]] const bool s_bBrushModelHook = (cPhysManager::s_pfnBrushModelOf = BrushModelOf, true);

cPhysManager* PhysManagerOf(cObjEntity* entity)
{
    return entity && entity->m_pObjManager ? entity->m_pObjManager->m_pPhysManager : nullptr;
}

bool WriteBody(cStream* stream, cObjEntity* entity, cPhysicsObject* body)
{
    if (!StreamWriteI32(stream, body ? 1 : 0))
        return false;
    if (!body)
        return true;
    const int32_t slot = body->m_pBody ? body->m_pBody->m_nObjIndex : -1;
    // A body in its manager's table is saved with the manager's block: only its slot
    // here, and whether the table or the entity owns it.
    cPhysManager* manager = body->m_pPhysManager ? body->m_pPhysManager : PhysManagerOf(entity);
    const bool inTable = manager && manager->GetObject(slot) == body;
    const uint8_t shared = body->m_bShared ? BODY_IN_TABLE_SHARED : (inTable ? BODY_IN_TABLE : BODY_RECORD);
    if (!StreamWriteI32(stream, slot) || !StreamWrite(stream, &shared, 1))
        return false;
    if (shared == BODY_RECORD) {
        if (!manager || !manager->Save(stream, body))
            return false;
    }
    void* const callback = reinterpret_cast<void*>(body->m_pfnOnCollision);
    return StreamWriteI32(stream, FindPtrReference(callback)) && StreamWriteI32(stream, static_cast<int32_t>(body->m_dwNotifyFlags));
}

bool ReadBody(cStream* stream, cObjEntity* entity, cPhysicsObject*& member)
{
    if (member) {
        entity->DestroyPhysModel();
        member = nullptr;
    }
    int32_t present = 0;
    if (!StreamReadI32(stream, present))
        return false;
    if (!present)
        return true;
    int32_t index = -1;
    uint8_t shared = 0;
    if (!StreamReadI32(stream, index) || !StreamRead(stream, &shared, 1) || shared > BODY_IN_TABLE)
        return false;
    cPhysManager* manager = PhysManagerOf(entity);
    cPhysicsObject* body = nullptr;
    if (shared != BODY_RECORD) {
        if (manager) {
            body = manager->GetObject(index);
            manager->RestoreObjEntity(index, entity);
        }
        if (body)
            body->m_bShared = shared == BODY_IN_TABLE_SHARED ? 1 : 0;
    } else {
        // The body's record follows; only the manager can read past it.
        if (!manager || !manager->Load(stream, &body))
            return false;
    }
    member = body;
    if (body)
        body->SetEntity(entity);
    int32_t callback = -1;
    int32_t word = 0;
    if (!StreamReadI32(stream, callback) || !StreamReadI32(stream, word))
        return false;
    if (body)
        if (void* address = GetPtrFromReference(callback)) {
            body->m_pfnOnCollision = reinterpret_cast<tPhysCollisionCallback>(address);
            body->m_dwNotifyFlags = static_cast<uint32_t>(word);
            body->m_pCallbackOwner = entity;
        }
    return true;
}

// SAVE_ENTITY: owned entities, each inline with its class.
bool SaveOwned(cStream* stream, void*, uint8_t* address, const tSaveField& field)
{
    for (int i = 0; i < field.m_nCount; i++)
        if (!WriteEntity(stream, reinterpret_cast<cObjEntity**>(address)[i]))
            return false;
    return true;
}

bool LoadOwned(cStream* stream, void*, uint8_t* address, const tSaveField& field)
{
    for (int i = 0; i < field.m_nCount; i++)
        if (!ReadEntity(stream, reinterpret_cast<cObjEntity**>(address)[i]))
            return false;
    return true;
}

void EnumOwned(cList<cObjEntity*>* list, void* object, uint8_t* address, const tSaveField& field)
{
    for (int k = 0; k < field.m_nCount; k++)
        if (cObjEntity* owned = reinterpret_cast<cObjEntity**>(address)[k])
            AddEntityReference(list, EntityOf(object), owned);
}

// SAVE_ENTITY_LIST: the count, then one reference per slot.
bool SaveList(cStream* stream, void*, uint8_t* address, const tSaveField&)
{
    cSafePtrList<cObjEntity>* list = reinterpret_cast<cSafePtrList<cObjEntity>*>(address);
    if (!StreamWriteI32(stream, list->GetCount()))
        return false;
    cObjEntity** slots = list->GetData();
    for (int i = 0; i < list->GetCount(); i++)
        if (!StreamWriteI32(stream, FindEntityReference(slots + i)))
            return false;
    return true;
}

bool LoadList(cStream* stream, void*, uint8_t* address, const tSaveField&)
{
    int32_t entries = 0;
    // The count comes from the stream: each entry needs its word in what is left.
    if (!StreamReadI32(stream, entries) || entries < 0 || (int64_t)entries * 4 > StreamBytesLeft(stream))
        return false;
    cSafePtrList<cObjEntity>* list = reinterpret_cast<cSafePtrList<cObjEntity>*>(address);
    list->SetSize(entries);
    cObjEntity** slots = list->GetData();
    for (int i = 0; i < entries; i++) {
        int32_t reference = -1;
        if (!StreamReadI32(stream, reference))
            return false;
        slots[i] = reinterpret_cast<cObjEntity*>((intptr_t)reference);
        AddEntityPtr4Relink(slots + i);
    }
    return true;
}

// SAVE_PHYS_BODY: the holding entity's body.
bool SaveBody(cStream* stream, void* object, uint8_t* address, const tSaveField&)
{
    return WriteBody(stream, EntityOf(object), *reinterpret_cast<cPhysicsObject**>(address));
}

bool LoadBody(cStream* stream, void* object, uint8_t* address, const tSaveField&)
{
    return ReadBody(stream, EntityOf(object), *reinterpret_cast<cPhysicsObject**>(address));
}

// SAVE_PHYS_ITEM: a joint by its index in the physics manager's table, -1 for none.
bool SaveJoint(cStream* stream, void*, uint8_t* address, const tSaveField&)
{
    const cJoint* item = *reinterpret_cast<cJoint**>(address);
    return StreamWriteI32(stream, item ? item->m_nIndex : -1);
}

bool LoadJoint(cStream* stream, void* object, uint8_t* address, const tSaveField&)
{
    int32_t index = -1;
    if (!StreamReadI32(stream, index))
        return false;
    cPhysManager* manager = PhysManagerOf(EntityOf(object));
    *reinterpret_cast<cJoint**>(address) = index != -1 && manager ? manager->GetJoint(index) : nullptr;
    return true;
}

void ListEntities(cObjManager* manager, cList<cObjEntity*>* list)
{
    for (int i = 0; i < manager->m_nCount; i++)
        if (cObjEntity* entity = manager->m_ppEntities[i])
            entity->EnumEntities(list);
}

void AddEntityRef(cObjEntity* entity)
{
    entity->AddRef();
}

[[maybe_unused]] const bool s_bRegistered = (RegisterEntitySavers(), true);

} // namespace

void RegisterEntitySavers()
{
    SetFieldSaver(SAVE_ENTITY, { SaveOwned, LoadOwned, EnumOwned });
    SetFieldSaver(SAVE_ENTITY_LIST, { SaveList, LoadList, nullptr });
    SetFieldSaver(SAVE_PHYS_BODY, { SaveBody, LoadBody, nullptr });
    SetFieldSaver(SAVE_PHYS_ITEM, { SaveJoint, LoadJoint, nullptr });
    SetReferenceLinks({ ListEntities, AddEntityRef });
}

int SaveEntity(cStream* stream, cObjEntity* entity)
{
    guard(SaveEntity);
    return WriteEntity(stream, entity) ? 1 : 0;
    unguard;
}

cObjEntity* LoadEntity(cStream* stream, void* owner)
{
    guard(LoadEntity);
    cObjEntity* entity = nullptr;
    if (ReadEntity(stream, entity))
        return entity;
    // The caller gets nothing to release: an entity whose load failed goes here.
    if (entity)
        entity->InternalRelease();
    return nullptr;
    unguard;
}
