/*
 * Gives entities their slots, takes them back, and creates entities from registered class records.
 * Creation looks up a record and calls its CreateObject; AddEntity, AddTempEntity or Set then
 * stores the entity and writes the slot and the manager into it, which is how removal by pointer
 * finds its table entry. Both tables number their slots from 0 through the same helpers, so a slot
 * number alone does not tell which table it belongs to. The class table is static and must hold a
 * class before an entity of it can be created.
 */
#include "engine/object/ObjManager.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/ObjEntity.h"

cEntityReplicator* cObjManager::s_apClasses[MAX_CLASSES];
int32_t cObjManager::s_nClassCount;

namespace {

cObjEntity** NewTable()
{
    const size_t bytes = sizeof(cObjEntity*) * cObjManager::MAX_ENTITIES;
    cObjEntity** table = static_cast<cObjEntity**>(cDebugSystem::SafeMalloc(bytes));
    // A null pointer marks an empty slot, so the table has to start zeroed.
    memset(table, 0, bytes);
    return table;
}

// The append position until the table has been filled once, then the lowest empty slot.
int AddToTable(cObjEntity** table, int32_t& count, int32_t capacity, cObjManager* manager, cObjEntity* entity)
{
    if (!entity)
        return -1;
    int slot = -1;
    // Gaps are left alone while there is room at the end: with a count of 3 and slot 1 empty, the
    // next entity gets slot 3. This delays the reuse of a slot number that others may still
    // remember.
    if (count < capacity) {
        slot = count++;
    } else {
        for (int i = 0; i < count; i++)
            if (!table[i]) {
                slot = i;
                break;
            }
        // A full table leaves the entity untouched: its slot and manager are written only after a
        // place is found.
        if (slot < 0)
            return -1;
    }
    entity->m_State.m_nSlot = (int16_t)slot;
    entity->m_pObjManager = manager;
    table[slot] = entity;
    return slot;
}

// The slot is emptied after the release, which may destroy the entity.
int RemoveFromTable(cObjEntity** table, int32_t count, int slot, int release)
{
    if (slot < 0 || slot >= count || !table[slot])
        return 0;
    cObjEntity* entity = table[slot];
    // After the release the entity may be gone, so nothing below reads it. An entity that is kept
    // loses its slot and manager instead, so that it no longer claims a place.
    if (release) {
        entity->Release();
    } else {
        entity->m_State.m_nSlot = -1;
        entity->m_pObjManager = nullptr;
    }
    table[slot] = nullptr;
    return 1;
}

} // namespace

cObjManager::cObjManager()
{
    guard(cObjManager::cObjManager);
    m_ppEntities = NewTable();
    m_ppTempEntities = NewTable();
    unguard;
}

cObjManager::~cObjManager()
{
    guard(cObjManager::~cObjManager);
    // A virtual call in a destructor runs this class's version, as the derived part is already
    // destroyed. The tables are freed afterwards because the releases still use them.
    DeleteAllObjects();
    cDebugSystem::SafeFree(m_ppEntities);
    cDebugSystem::SafeFree(m_ppTempEntities);
    unguard;
}

void cObjManager::DeleteAllObjects()
{
    guard(cObjManager::DeleteAllObjects);
    BeginDeleteAll();
    for (int i = 0; i < m_nCount; i++)
        if (m_ppEntities[i])
            RemoveEntity2(m_ppEntities[i], 1);
    // Reset only after the loop, since removal refuses slots at or above the count.
    m_nCount = 0;
    // The temporary count falls during the loop when the last slot is removed. With three
    // entities, slots 0 and 1 become gaps, then slot 2 lowers the count to 2 and the loop ends.
    for (int i = 0; i < m_nTempCount; i++)
        if (m_ppTempEntities[i])
            RemoveTempEntity2(m_ppTempEntities[i], 1);
    m_nTempCount = 0;
    unguard;
}

int cObjManager::CreateAndAddEntity(const char* levelName, int flag)
{
    guard(cObjManager::CreateAndAddEntity);
    cObjEntity* entity = CreateEntity(levelName, flag);
    return entity ? AddEntity(entity) : -1;
    unguard;
}

int cObjManager::CreateAndAddEntity(int classIndex, int flag)
{
    guard(cObjManager::CreateAndAddEntity);
    cObjEntity* entity = CreateEntity(classIndex, flag);
    return entity ? AddEntity(entity) : -1;
    unguard;
}

int cObjManager::AddEntity(cObjEntity* entity)
{
    guard(cObjManager::AddEntity);
    return AddToTable(m_ppEntities, m_nCount, m_nCapacity, this, entity);
    unguard;
}

int cObjManager::AddTempEntity(cObjEntity* entity)
{
    guard(cObjManager::AddTempEntity);
    return AddToTable(m_ppTempEntities, m_nTempCount, m_nTempCapacity, this, entity);
    unguard;
}

// The entity must stand in the entity table: its slot is looked up there, and a temporary entity's
// number would name a different occupant.
int cObjManager::RemoveEntity2(cObjEntity* entity, int release)
{
    guard(cObjManager::RemoveEntity2);
    return entity ? RemoveEntity1(entity->m_State.m_nSlot, release) : 0;
    unguard;
}

int cObjManager::RemoveEntity1(int slot, int release)
{
    guard(cObjManager::RemoveEntity1);
    return RemoveFromTable(m_ppEntities, m_nCount, slot, release);
    unguard;
}

int cObjManager::RemoveTempEntity2(cObjEntity* entity, int release)
{
    guard(cObjManager::RemoveTempEntity2);
    return entity ? RemoveTempEntity1(entity->m_State.m_nSlot, 1) : 0;
    unguard;
}

int cObjManager::RemoveTempEntity1(int slot, int release)
{
    guard(cObjManager::RemoveTempEntity1);
    if (!RemoveFromTable(m_ppTempEntities, m_nTempCount, slot, release))
        return 0;
    // Only the last slot gives its place back; earlier gaps stay.
    if (slot == m_nTempCount - 1)
        m_nTempCount--;
    return 1;
    unguard;
}

void cObjManager::Set(int slot, cObjEntity* entity)
{
    guard(cObjManager::Set);
    if (slot < 0 || slot >= m_nCapacity || !entity)
        return;
    cObjEntity* previous = m_ppEntities[slot];
    // Releasing the entity itself could destroy what is being placed.
    if (previous == entity)
        return;
    if (previous)
        previous->Release();
    m_ppEntities[slot] = entity;
    // Placing beyond the count leaves empty slots between: slot 10 with a count of 3 makes the
    // count 11, and AddEntity goes on from there.
    if (slot >= m_nCount)
        m_nCount = slot + 1;
    entity->m_State.m_nSlot = (int16_t)slot;
    entity->m_pObjManager = this;
    unguard;
}

// The index returned is the class id. The lowest free slot is taken, so an id can be given out
// again after its record was removed.
int cObjManager::AddReplicator(cEntityReplicator* record)
{
    for (int i = 0; i < MAX_CLASSES; i++)
        if (!s_apClasses[i]) {
            s_apClasses[i] = record;
            s_nClassCount++;
            return i;
        }
    return -1;
}

void cObjManager::RemoveInstanceReplicators(int moduleId)
{
    for (int i = 0; i < MAX_CLASSES; i++)
        if (s_apClasses[i] && s_apClasses[i]->m_nModuleId == moduleId) {
            // The other records are not moved up, so their class ids stay valid.
            s_apClasses[i] = nullptr;
            s_nClassCount--;
        }
}

// Letter case counts, and of two records with the same name the one at the lower index is found.
int cObjManager::GetClassIdByName(const char* levelName)
{
    if (!levelName)
        return -1;
    // Every slot: a removal can leave records above the count.
    for (int i = 0; i < MAX_CLASSES; i++)
        if (s_apClasses[i] && strcmp(s_apClasses[i]->m_pszLevelName, levelName) == 0)
            return i;
    return -1;
}

cEntityReplicator* cObjManager::GetReplicatorByClassId(int classIndex)
{
    return classIndex >= 0 && classIndex < MAX_CLASSES ? s_apClasses[classIndex] : nullptr;
}

cObjEntity* cObjManager::CreateEntity(int classIndex, int flag)
{
    guard(cObjManager::CreateEntity);
    cEntityReplicator* record = GetReplicatorByClassId(classIndex);
    if (!record) {
        Printf(CH_RUNTIME, "CreateObject: Unknown class id %d\n", classIndex);
        return nullptr;
    }
    return record->CreateObject();
    unguard;
}

cObjEntity* cObjManager::CreateEntity(const char* levelName, int flag)
{
    guard(cObjManager::CreateEntity);
    const int classIndex = GetClassIdByName(levelName);
    if (classIndex < 0)
        Printf(CH_RUNTIME, "CreateObject: Unknown entity type '%s'\n", levelName ? levelName : "");
    // An unknown name goes on as -1, for which the index version prints its own message and
    // returns null.
    return CreateEntity(classIndex, flag);
    unguard;
}
