/*
 * Keeps physics objects in a slot table, with a parallel table of geometric records under the same
 * index, and sorts them into activation lists. AddObject claims a slot, writes its index into the
 * object's body and puts the object on the active list; RemoveObject uses that index to undo this.
 * Slot lookups go by the table's size, set at construction, while the two capacities are plain
 * numbers that Save writes and Load replaces. The constructor, Update and the destructor also
 * make, step and delete the shared driver.
 */
#include "engine/physics/PhysManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/physics/PhysDriver.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/body/ShapeRecords.h"

int32_t g_nLastPhysManagerId = -1;

namespace {

constexpr int LIST_CAPACITY = 64;
constexpr int LIST_LARGE = 1;
constexpr int LIST_SMALL = 0;

} // namespace

cPhysManager::cPhysManager(int maxObjects, int maxJoints) : m_nMaxObjects(maxObjects), m_nMaxJoints(maxJoints)
{
    guard(cPhysManager::cPhysManager);
    PhysDriverMake();
    // Pre-increment from -1 gives the first manager 0; the destructor tests for that number.
    m_nId = ++g_nLastPhysManagerId;
    // A negative capacity gives empty tables; cast straight to size_t it would become a huge
    // count.
    const size_t slots = maxObjects > 0 ? static_cast<size_t>(maxObjects) : 0;
    m_ppObjects.assign(slots, nullptr);
    m_ppGeomObjects.assign(slots, nullptr);
    m_pObjectsToActivateByPlayer = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pMovingObjects = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pActiveObjects = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pObjectsToActivate = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pObjectsToForceActivate = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pObjectsToDeactivate = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pStopCandidates = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pKeptActive = new cPhysList(LIST_CAPACITY, LIST_LARGE);
    m_pReturnedObjects = new cPhysList(LIST_CAPACITY, LIST_SMALL);
    m_pSoftHumans = new cPhysList(LIST_CAPACITY, LIST_SMALL);
    cPhysList* const lists[] = { m_pObjectsToActivateByPlayer, m_pMovingObjects, m_pActiveObjects,
                                 m_pObjectsToActivate,        m_pObjectsToForceActivate,
                                 m_pObjectsToDeactivate,      m_pStopCandidates,
                                 m_pKeptActive,               m_pReturnedObjects,
                                 m_pSoftHumans };
    for (cPhysList* list : lists)
        list->SetPhysManager(this);
    unguard;
}

// Deleting the manager numbered 0 restarts the numbering, so the next one made gets 0 again.
cPhysManager::~cPhysManager()
{
    PhysDriverDelete();
    // The objects belong to their owners here; only the manager's own records go.
    if (m_nId == 0)
        g_nLastPhysManagerId = -1;
    for (tGeomObject*& record : m_ppGeomObjects) {
        DeleteGeometricObject(record);
        record = nullptr;
    }
    delete m_pObjectsToActivateByPlayer;
    delete m_pMovingObjects;
    delete m_pActiveObjects;
    delete m_pObjectsToActivate;
    delete m_pObjectsToForceActivate;
    delete m_pObjectsToDeactivate;
    delete m_pStopCandidates;
    delete m_pKeptActive;
    delete m_pReturnedObjects;
    delete m_pSoftHumans;
}

cPhysicsObject* cPhysManager::GetObject(int index)
{
    // Checked against the table and not m_nMaxObjects, which Load can raise beyond the real slots.
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return m_ppObjects[index];
}

tGeomObject* cPhysManager::GetGeomObject(int slot)
{
    if (slot < 0 || slot >= GetSlotCount())
        return nullptr;
    return m_ppGeomObjects[slot];
}

// The caller owns the returned record. A type without a case gives null, which AddObject turns
// into a cleared geometry flag.
tGeomObject* cPhysManager::BuildGeometricObject(const cPhysicsObject& object)
{
    guard(cPhysManager::BuildGeometricObject);
    const tVect3& d = object.m_vDimensions;
    auto* record = new tGeomObject;
    record->m_nType = object.m_iGeometricType;
    switch (object.m_iGeometricType) {
    case GEOM_BOX: {
        // The box starts at the origin with the world axes; its last value is the length of the
        // dimensions, so 3, 4, 12 gives 13.
        auto* box = new tPhysBox{ g_vZero, d, { g_vAxisX, g_vAxisY, g_vAxisZ }, VecLength(&d) };
        record->m_pData = box;
        break;
    }
    case GEOM_CYLINDER: {
        auto* cylinder = new tCylinder;
        MakeCylinder(d.x, d.y, cylinder);
        record->m_pData = cylinder;
        break;
    }
    case GEOM_SPHERE: {
        auto* sphere = new tSphere;
        MakeSphere(d.x, sphere);
        record->m_pData = sphere;
        break;
    }
    default:
        delete record;
        return nullptr;
    }
    record->m_pShape = record->m_pData;
    return record;
    unguard;
}

void cPhysManager::DeleteGeometricObject(tGeomObject* record)
{
    if (!record)
        return;
    // m_pData is a void pointer, so the type must still be the one the record was built with for
    // the right delete to run. m_pShape is the same address and must not be deleted as well.
    switch (record->m_nType) {
    case GEOM_BOX: delete static_cast<tPhysBox*>(record->m_pData); break;
    case GEOM_CYLINDER: delete static_cast<tCylinder*>(record->m_pData); break;
    case GEOM_SPHERE: delete static_cast<tSphere*>(record->m_pData); break;
    default: break;
    }
    delete record;
}

void cPhysManager::AddObject(cPhysicsObject* object, int withGeometry)
{
    guard(cPhysManager::AddObject);
    if (!object || !object->m_pBody)
        return;
    // Takes the lowest free slot: with 0 and 2 occupied, the object goes to 1, and a slot freed by
    // RemoveObject is used again.
    int slot = -1;
    for (int i = 0; i < GetSlotCount() && slot < 0; ++i)
        if (!m_ppObjects[i])
            slot = i;
    if (slot < 0) {
        Printf(CH_SYSTEM, "PHYS - No memory left for alocating objects\n");
        return;
    }
    m_ppObjects[slot] = object;
    object->m_pBody->m_nObjIndex = slot;
    m_ppGeomObjects[slot] = withGeometry ? BuildGeometricObject(*object) : nullptr;
    // The flag follows the record and not the request: with withGeometry set but an unknown
    // geometric type, it is cleared.
    if (m_ppGeomObjects[slot])
        object->m_pBody->m_dwFlags |= PHYS_HAS_GEOMETRY;
    else
        object->m_pBody->m_dwFlags &= ~PHYS_HAS_GEOMETRY;
    object->SetPhysManager(this);
    AddActiveObject2List2(object, 1);
    ++m_nObjects;
    unguard;
}

void cPhysManager::RemoveObject(cPhysicsObject* object, int deleteObject, int deleteGeometry)
{
    guard(cPhysManager::RemoveObject);
    if (!object || !object->m_pBody)
        return;
    cPhysList* const lists[] = { m_pObjectsToActivateByPlayer, m_pActiveObjects, m_pObjectsToActivate,
                                 m_pObjectsToDeactivate, m_pObjectsToForceActivate, m_pStopCandidates,
                                 m_pMovingObjects };
    for (cPhysList* list : lists)
        list->m_pList->RemoveObjectFromList(object);
    const int slot = object->m_pBody->m_nObjIndex;
    // The body keeps its old index after removal, so the slot must still hold this very object;
    // otherwise another object's entry could be cleared and the count lowered twice.
    const bool ours = GetObject(slot) == object;
    if (ours) {
        if (deleteGeometry)
            DeleteGeometricObject(m_ppGeomObjects[slot]);
        m_ppGeomObjects[slot] = nullptr;
        m_ppObjects[slot] = nullptr;
        --m_nObjects;
    }
    object->m_pBody->m_dwFlags &= ~PHYS_HAS_GEOMETRY;
    object->m_pPhysManager = nullptr;
    // Last, since the lines above still write to the object and its body.
    if (deleteObject)
        delete object;
    unguard;
}

void cPhysManager::Update(float dt)
{
    PhysDriverStep(dt);
}

// The list operations

void cPhysManager::AddActiveObject2List(int slot, int flag)
{
    AddActiveObject2List2(GetObject(slot), flag);
}

void cPhysManager::AddActiveObject2List2(cPhysicsObject* object, int flag)
{
    m_pActiveObjects->m_pList->AddObject2List(object);
}

void cPhysManager::RemoveObjectFromActiveList1(cPhysicsObject* object, int flag)
{
    m_pActiveObjects->m_pList->RemoveObjectFromList(object);
}

void cPhysManager::AddObject2ActivateByPlayer1(cPhysicsObject* object)
{
    if (object && object->m_pBody && (object->m_pBody->m_dwFlags & PHYS_PLAYER))
        m_pObjectsToActivateByPlayer->m_pList->AddObject2List(object);
}

void cPhysManager::RemoveObjectFromObject2ActivateByPlayerList1(cPhysicsObject* object)
{
    m_pObjectsToActivateByPlayer->m_pList->RemoveObjectFromList(object);
}

void cPhysManager::AddObject2Activate(cPhysicsObject* object)
{
    if (!m_pActiveObjects->m_pList->IsInList(object))
        m_pObjectsToActivate->m_pList->AddObject2List(object);
}

void cPhysManager::AddObject2ForceActivate(cPhysicsObject* object)
{
    // Unlike AddObject2Activate, this does not turn away an object that is already active.
    m_pObjectsToForceActivate->m_pList->AddObject2List(object);
}

void cPhysManager::AddObject2Deactivate(cPhysicsObject* object)
{
    m_pObjectsToDeactivate->m_pList->AddObject2List(object);
}

// The save block. A loaded capacity is only reported: the tables keep the slots they
// were made with, so a damaged block cannot make them huge.

int cPhysManager::Save(cStream* stream)
{
    guard(cPhysManager::Save);
    // Two 32-bit words, objects first, the order Load reads them in; a failed first write skips
    // the second.
    return StreamWriteI32(stream, m_nMaxObjects) && StreamWriteI32(stream, m_nMaxJoints) ? 1 : 0;
    unguard;
}

int cPhysManager::Load(cStream* stream)
{
    guard(cPhysManager::Load);
    int32_t objects = 0;
    int32_t joints = 0;
    // Both words go into locals first, so a short block or a negative count leaves the old
    // capacities in place.
    if (!StreamReadI32(stream, objects) || !StreamReadI32(stream, joints) || objects < 0 || joints < 0)
        return 0;
    // With 64 slots and a loaded 100, GetMaxObjects answers 100 while GetSlotCount stays 64.
    m_nMaxObjects = objects;
    m_nMaxJoints = joints;
    return 1;
    unguard;
}
