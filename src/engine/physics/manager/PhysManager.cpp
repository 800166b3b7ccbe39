/*
 * Keeps physics objects, their geometry records, collision models and joints in slot tables, and
 * sorts the objects into lists by state. An add looks for the lowest free slot, fills it and,
 * except for soft humans, puts the object on the active list through Register. A removal undoes
 * contacts and list entries first and empties the slot last. m_nFirstFreeObject carries the slot
 * from the search to the step that fills it, so no other search may run in between. The body
 * stores its slot number, and lists and contacts name objects by that number.
 */
#include "engine/physics/manager/PhysManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/math/OOBB.h"
#include "engine/physics/PhysDriver.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/body/ShapeRecords.h"
#include "engine/physics/constraint/Joint.h"
#include "platform/system/Debug.h"

// Starts at -1 so that the increment in Init gives the first manager id 0. Bodies and contact
// entries carry a manager id, which the removal code compares with m_nId to skip entries of other
// managers.
int32_t g_nLastPhysManagerId = -1;

namespace {

constexpr int LIST_CAPACITY = 64;
constexpr int LIST_LARGE = 1;
constexpr int LIST_SMALL = 0;
// The two masks differ only in bit 0x40. Register writes one of them to m_dwTestFlags: this one
// for AddObject, the other for AddObject1 and AddObject3.
constexpr uint32_t BSP_FLAGS_OWN_RECORD = 0x55;
constexpr uint32_t BSP_FLAGS_GIVEN_RECORD = 0x15;
constexpr int32_t KIND_MOVER = 2;
constexpr int32_t KIND_UNSAVED_MOVER = 8;
constexpr int32_t KIND_SOFT_HUMAN = 9;

const char* const FULL_TEXT = "Maximum number of Physics objects reached. Try again later";

bool IsMover(const cPhysicsObject* object)
{
    // Both kinds count as movers while an object is being added, but AddObject2 and TakeColModel
    // test for KIND_MOVER alone. AddObject2 therefore refuses a KIND_UNSAVED_MOVER, and
    // TakeColModel sizes it like an ordinary object.
    return object->m_iType == KIND_MOVER || object->m_iType == KIND_UNSAVED_MOVER;
}

// The record of a type with its shape, centred at the origin on the world axes.
tGeomObject* MakeRecord(int32_t type, const tVect3& d)
{
    // How d is read depends on the type: a box uses x, y and z, a cylinder x and y, a sphere x
    // alone. AddObject1 writes a mover's dimensions in the same layout, so keep the two in step.
    auto* record = new tGeomObject;
    record->m_nType = type;
    switch (type) {
    case GEOM_BOX: {
        auto* box = new tOOBB;
        MakeBox(d.x, d.y, d.z, box);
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
    // Both pointers name one allocation. FreeRecord deletes through m_pData alone, since deleting
    // m_pShape as well would free the shape twice.
    record->m_pShape = record->m_pData;
    return record;
}

void DeleteList(cPhysList*& list)
{
    // The pointer comes in by reference, so the member itself becomes null. That lets the reset
    // methods test it, and a second call does nothing.
    delete list;
    list = nullptr;
}

} // namespace

// Construction and lifetime

cPhysManager::cPhysManager(int maxObjects, int maxJoints)
    : m_nMaxObjects(maxObjects > 0 ? maxObjects : 0), m_nMaxJoints(maxJoints > 0 ? maxJoints : 0),
      m_nMadeObjects(m_nMaxObjects), m_nMadeJoints(m_nMaxJoints)
{
    // Negative maxima have become 0 by now, so the casts to size_t in Init cannot turn -1 into a
    // huge count. Members initialise in declaration order, so m_nMaxObjects and m_nMaxJoints must
    // stay declared before the two counts copied from them.
    guard(cPhysManager::cPhysManager);
    Init();
    unguard;
}

cPhysManager::~cPhysManager()
{
    guard(cPhysManager::~cPhysManager);
    PhysDriverDelete();
    Destroy();
    unguard;
}

// Allocates the lists and collision arrays without freeing earlier ones, so it may run only on a
// new manager or after Destroy. The tables get their full size here, and the slot code relies on
// being able to index them up to that size.
void cPhysManager::Init()
{
    guard(cPhysManager::Init);
    PhysDriverMake();
    m_nId = ++g_nLastPhysManagerId;
    const size_t objects = static_cast<size_t>(m_nMadeObjects);
    m_ppObjects.assign(objects, nullptr);
    m_ppGeomObjects.assign(objects, nullptr);
    m_ppColModels.assign(objects, nullptr);
    m_ppJoints.assign(static_cast<size_t>(m_nMadeJoints), nullptr);
    cPhysList** const large[] = { &m_pObjectsToActivateByPlayer, &m_pMovingObjects,   &m_pActiveObjects,
                                  &m_pObjectsToActivate,         &m_pObjectsToForceActivate,
                                  &m_pObjectsToDeactivate,       &m_pStopCandidates,  &m_pKeptActive };
    for (cPhysList** list : large) {
        *list = new cPhysList(LIST_CAPACITY, LIST_LARGE);
        (*list)->SetPhysManager(this);
    }
    for (cPhysList** list : { &m_pReturnedObjects, &m_pSoftHumans }) {
        *list = new cPhysList(LIST_CAPACITY, LIST_SMALL);
        (*list)->SetPhysManager(this);
    }
    InitManagerColisionData();
    m_pExternObjectList.assign(objects, -1);
    m_nFirstFreeObject = -1;
    m_nFirstFreeJoint = -1;
    m_nObjects = 0;
    m_nJoints = 0;
    m_nObjectSlots = 0;
    m_nJointSlots = 0;
    m_nActiveAfterStep = 0;
    m_nExternObjects = 0;
    m_bNoWorldColisions = 0;
    m_bNoPairTests = 0;
    m_fTimeLeft = 0.0f;
    ResetActiveObjectsIndexes();
    ResetExternData();
    ResetObjects();
    unguard;
}

void cPhysManager::InitManagerColisionData()
{
    m_nMaxColisions = FIRST_COLISIONS;
    m_pColisions.assign(static_cast<size_t>(m_nMaxColisions), tColisionEntry{});
    m_nColisions = 0;
    m_pBspColisions = new tColisionData[BSP_COLISIONS]{};
    m_pBrushColisions = new tColisionData[BRUSH_COLISIONS]{};
}

void cPhysManager::Destroy()
{
    guard(cPhysManager::Destroy);
    // Lets the manager with id 0 get the same id back: Clean sets the counter to -1 here and Init
    // raises it to 0. A manager with id 1 has no such reset, so cleaning it while the counter
    // stands at 1 gives it id 2.
    if (m_nId == 0)
        g_nLastPhysManagerId = -1;
    delete[] m_pBspColisions;
    m_pBspColisions = nullptr;
    delete[] m_pBrushColisions;
    m_pBrushColisions = nullptr;
    DeleteList(m_pMovingObjects);
    // The tables hold raw pointers, so these loops must run before the vectors are cleared, or the
    // objects, joints and records would leak. Objects still registered at this point are deleted
    // along with the manager's own data; a caller who wants to keep one has to remove it first.
    for (int slot = 0; slot < GetSlotCount(); ++slot)
        DeletePhysicsObject(slot);
    for (int slot = 0; slot < static_cast<int>(m_ppJoints.size()); ++slot)
        DeleteJoint(slot);
    m_ppJoints.clear();
    for (int slot = 0; slot < static_cast<int>(m_ppGeomObjects.size()); ++slot)
        DeleteGeometricObject(slot);
    m_ppObjects.clear();
    m_ppGeomObjects.clear();
    m_ppColModels.clear();
    m_pColisions.clear();
    m_nMaxColisions = 0;
    m_nColisions = 0;
    m_pExternObjectList.clear();
    m_nExternObjects = 0;
    DeleteObjectsToActivateByPlayer();
    DeleteActiveObjectsVector();
    for (cPhysList** list : { &m_pObjectsToActivate, &m_pObjectsToForceActivate, &m_pObjectsToDeactivate,
                              &m_pStopCandidates, &m_pKeptActive, &m_pReturnedObjects, &m_pSoftHumans })
        DeleteList(*list);
    m_nObjects = 0;
    m_nJoints = 0;
    m_nObjectSlots = 0;
    m_nJointSlots = 0;
    unguard;
}

// Registered objects and joints are deleted, not just detached, so pointers to them kept elsewhere
// are dangling afterwards. The manager's id can change as well.
void cPhysManager::Clean()
{
    guard(cPhysManager::Clean);
    Destroy();
    Init();
    unguard;
}

void cPhysManager::DeleteObjectsToActivateByPlayer()
{
    DeleteList(m_pObjectsToActivateByPlayer);
}

void cPhysManager::DeleteActiveObjectsVector()
{
    DeleteList(m_pActiveObjects);
}

void cPhysManager::InitActiveObjectsFlags()
{
    if (m_pActiveObjects)
        m_pActiveObjects->ResetList();
}

void cPhysManager::ResetActiveObjectsIndexes()
{
    if (m_pActiveObjects)
        m_pActiveObjects->ResetList();
}

void cPhysManager::ResetObjects()
{
    // Overwrites the pointers without deleting what they point to. Init may call it because the
    // tables are fresh; on a filled manager the contents would be lost.
    std::fill(m_ppObjects.begin(), m_ppObjects.end(), nullptr);
    std::fill(m_ppGeomObjects.begin(), m_ppGeomObjects.end(), nullptr);
    std::fill(m_ppColModels.begin(), m_ppColModels.end(), nullptr);
    std::fill(m_ppJoints.begin(), m_ppJoints.end(), nullptr);
}

void cPhysManager::ResetExternData()
{
    std::fill(m_pExternObjectList.begin(), m_pExternObjectList.end(), -1);
}

// Slots

void cPhysManager::GetFirstEmptySlot()
{
    // Resetting to -1 first makes a full table show as -1 instead of leaving the slot of an
    // earlier search. The lowest hole wins: with slots 0 and 2 taken, the result is 1.
    m_nFirstFreeObject = -1;
    for (int slot = 0; slot < GetSlotCount(); ++slot)
        if (!m_ppObjects[slot]) {
            m_nFirstFreeObject = slot;
            return;
        }
}

cPhysicsObject* cPhysManager::SlotObject(int slot) const
{
    if (slot < 0 || slot >= GetSlotCount())
        return nullptr;
    return m_ppObjects[slot];
}

int cPhysManager::SlotOf(const cPhysicsObject* object) const
{
    // The index in the body is believed only if that slot holds this very object, since it may be
    // out of date and name another object's slot. The search over the table is the slow way out,
    // and -1 means that this manager does not hold the object.
    const int slot = object->m_pBody->m_nObjIndex;
    if (SlotObject(slot) == object)
        return slot;
    // A slot index changed behind the manager's back: the table still knows the object,
    // and must not keep it once it is removed.
    for (int i = 0; i < GetSlotCount(); ++i)
        if (m_ppObjects[i] == object)
            return i;
    return -1;
}

cPhysicsObject* cPhysManager::GetObject(int slot)
{
    if (slot < 0 || slot >= GetSlotCount())
        return nullptr;
    return m_ppObjects[slot];
}

tGeomObject* cPhysManager::GetGeomObject(int slot)
{
    if (slot < 0 || slot >= GetSlotCount())
        return nullptr;
    return m_ppGeomObjects[slot];
}

int cPhysManager::CheckObject(cPhysicsObject* object)
{
    // The methods that call this go on to read m_pBody without another test, so an object without
    // a body has to fail here just like a null one.
    return object && object->m_pBody ? 1 : 0;
}

void cPhysManager::MoveObj(int from, int to)
{
    guard(cPhysManager::MoveObj);
    if (from == to || from < 0 || to < 0 || from >= GetSlotCount() || to >= GetSlotCount())
        return;
    cPhysicsObject* const object = m_ppObjects[from];
    if (!object || m_ppObjects[to])
        return; // an occupied target would lose its object
    // The active list stores slot numbers, so the object has to leave it under its old index and
    // come back under the new one. Changing m_nObjIndex first would leave the old number in the
    // list, pointing at a slot that is about to be emptied.
    const bool active = m_pActiveObjects->m_pList->IsInList(object) != 0;
    RemoveObjectFromActiveList1(object, 0);
    m_ppObjects[to] = object;
    object->m_pBody->m_nObjIndex = to;
    if (active)
        AddActiveObject2List2(object, 0);
    m_ppObjects[from] = nullptr;
    m_ppGeomObjects[to] = m_ppGeomObjects[from];
    m_ppGeomObjects[from] = nullptr;
    unguard;
}

void cPhysManager::SetObjectDeltaTime(float dt)
{
    // m_nObjectSlots bounds the walk, not m_nObjects: removals leave holes, so a live object can
    // sit at a slot number above the object count. That is also why the null test is needed.
    for (int slot = 0; slot < m_nObjectSlots; ++slot)
        if (cPhysicsObject* object = m_ppObjects[slot])
            object->m_pBody->m_fTimeStep = dt;
}

int cPhysManager::DumpGeometricReport(int slot)
{
    const tGeomObject* record = GetGeomObject(slot);
    return record ? record->m_nType : 0;
}

void cPhysManager::VerifyGeomObject(int slot)
{
    const tGeomObject* record = GetGeomObject(slot);
    if (!record || record->m_nType != GEOM_BOX || !record->m_pShape)
        return;
    const tPlane* faces = static_cast<const tOOBB*>(record->m_pShape)->m_aPlanes;
    // Compares the 15 pairs of face normals. In a true box two unit normals are either
    // perpendicular, with a product of 0, or opposite, with -1, so a product above 0.1 means that
    // the faces are skewed or that two of them point the same way.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (VecDot(&faces[i].normal, &faces[j].normal) > 0.1f)
                DumpGeometricReport(slot);
}

// Adding objects

bool cPhysManager::HasRoom(const char* what)
{
    // The search is also a side effect the callers need: after a true result m_nFirstFreeObject is
    // the slot that they and Register fill. The text in what is added to the end of the log line.
    GetFirstEmptySlot();
    if (m_nObjects < GetSlotCount() && m_nFirstFreeObject >= 0)
        return true;
    Printf(CH_SYSTEM, "PHYS - No memory left for alocating objects%s\n", what);
    return false;
}

void cPhysManager::Register(cPhysicsObject* object, uint32_t bspFlags)
{
    guard(cPhysManager::Register);
    // Relies on the caller having just searched for a free slot and found one; -1 would index
    // outside the tables. The slot number goes into the body before the object joins the active
    // list, because the list works with slot numbers.
    const int slot = m_nFirstFreeObject;
    m_ppObjects[slot] = object;
    object->m_pBody->m_nObjIndex = slot;
    object->SetPhysManager(this);
    object->m_dwTestFlags = bspFlags;
    AddActiveObject2List2(object, 1);
    Flush(object);
    object->SetState();
    object->SetState();
    // m_nObjectSlots is one past the highest slot in use, and it grows only when the new object
    // lands right at the end. With 3 slots in use and slot 1 empty, an add fills slot 1 and the
    // mark stays at 3.
    if (slot == m_nObjectSlots)
        ++m_nObjectSlots;
    ++m_nObjects;
    unguard;
}

void cPhysManager::AddObject(cPhysicsObject* object, int withGeometry)
{
    guard(cPhysManager::AddObject);
    if (!CheckObject(object))
        return;
    const tVect3& d = object->m_vDimensions;
    // Movers and soft humans with no size at all are turned away without a message. Other kinds
    // may have zero dimensions, and movers with a size go on to AddObject3, which picks the shape
    // from the dimensions and ignores withGeometry.
    const bool noSize = d.x == 0.0f && d.y == 0.0f && d.z == 0.0f;
    if ((IsMover(object) || object->m_iType == KIND_SOFT_HUMAN) && noSize)
        return;
    if (IsMover(object)) {
        AddObject3(object, d.x, d.y, d.z);
        return;
    }
    GetFirstEmptySlot();
    if (m_nObjects >= GetSlotCount() || m_nFirstFreeObject < 0) {
        platform::MessageBox("Physics Error", FULL_TEXT, platform::MSGBOX_OK);
        Printf(CH_SYSTEM, "PHYS - No memory left for alocating objects\n");
        return;
    }
    const int slot = m_nFirstFreeObject;
    m_ppObjects[slot] = object; // BuildGeometricObject reads the slot's object
    if (withGeometry) {
        BuildGeometricObject(object->m_iGeometricType);
        // A type without a shape is registered without geometry: the tests read the shape.
        if (m_ppGeomObjects[slot])
            object->m_pBody->m_dwFlags |= PHYS_HAS_GEOMETRY;
        else
            object->m_pBody->m_dwFlags &= ~PHYS_HAS_GEOMETRY;
    } else {
        object->m_pBody->m_dwFlags &= ~PHYS_HAS_GEOMETRY;
    }
    Register(object, BSP_FLAGS_OWN_RECORD);
    unguard;
}

void cPhysManager::AddObject1(cPhysicsObject* object, tGeomObject* record)
{
    guard(cPhysManager::AddObject1);
    if (!CheckObject(object))
        return;
    // On success the record passes into the manager's table, and the manager may free it later. On
    // a refusal it stays with the caller, who learns of it only through an unchanged m_nObjects,
    // as AddObject2 does.
    if (!record || !record->m_pData) {
        platform::MessageBox("Physics error", "You must pass a valid geometric Object", platform::MSGBOX_OK);
        return;
    }
    if (!HasRoom(""))
        return;
    // A mover takes its dimensions from the record, in the layout AddObject3 reads: a cylinder of
    // radius 1 and half length 2 gives (1, 2, 0), a sphere of radius 1 gives (1, 0, 0). Other
    // kinds keep the dimensions they came with.
    if (IsMover(object)) {
        switch (record->m_nType) {
        case GEOM_BOX: object->m_vDimensions = static_cast<tOOBB*>(record->m_pData)->m_vExtents; break;
        case GEOM_CYLINDER: {
            const auto* cylinder = static_cast<tCylinder*>(record->m_pData);
            object->m_vDimensions = tVect3(cylinder->m_fRadius, cylinder->m_fHalfLength, 0.0f);
            break;
        }
        case GEOM_SPHERE:
            object->m_vDimensions = tVect3(static_cast<tSphere*>(record->m_pData)->m_fRadius, 0.0f, 0.0f);
            break;
        default: break;
        }
    }
    record->m_pShape = record->m_pData;
    m_ppGeomObjects[m_nFirstFreeObject] = record;
    object->m_iGeometricType = record->m_nType;
    object->m_pBody->m_dwFlags |= PHYS_HAS_GEOMETRY;
    Register(object, BSP_FLAGS_GIVEN_RECORD);
    unguard;
}

void cPhysManager::AddObject3(cPhysicsObject* object, float x, float y, float z)
{
    guard(cPhysManager::AddObject3);
    if (!CheckObject(object) || !HasRoom(""))
        return;
    object->m_vDimensions = tVect3(x, y, z);
    // Zeros choose the shape, and y is tested first: (1, 2, 3) is a box, (1, 2, 0) a cylinder and
    // (1, 0, 0) a sphere. (1, 0, 3) is a sphere too, because z is not looked at once y is 0.
    const int32_t type = y == 0.0f ? GEOM_SPHERE : (z == 0.0f ? GEOM_CYLINDER : GEOM_BOX);
    m_ppGeomObjects[m_nFirstFreeObject] = MakeRecord(type, object->m_vDimensions);
    object->m_iGeometricType = type;
    object->m_pBody->m_dwFlags |= PHYS_HAS_GEOMETRY;
    Register(object, BSP_FLAGS_GIVEN_RECORD);
    unguard;
}

void cPhysManager::AddObject4(cPhysicsObject* object, const tVect3& sizes)
{
    AddObject3(object, sizes.x, sizes.y, sizes.z);
}

void cPhysManager::AddObject2(cPhysicsObject* object, int geometricType)
{
    guard(cPhysManager::AddObject2);
    if (!CheckObject(object) || object->m_iType != KIND_MOVER)
        return;
    tVect3 sizes;
    switch (geometricType) {
    case GEOM_BOX: sizes = tVect3(1.0f, 1.0f, 1.0f); break;
    case GEOM_CYLINDER: sizes = tVect3(1.0f, 2.0f, 0.0f); break;
    case GEOM_SPHERE: sizes = tVect3(1.0f, 0.0f, 0.0f); break;
    default: return;
    }
    tGeomObject* record = MakeRecord(geometricType, sizes);
    object->m_iGeometricType = geometricType;
    // AddObject1 returns nothing, so the object count shows whether it took the record. Without
    // this check a full table would leak the record made above.
    const int before = m_nObjects;
    AddObject1(object, record);
    if (m_nObjects == before)
        FreeRecord(record); // refused: the record was never the manager's
    unguard;
}

void cPhysManager::AddSoftHuman(cPhysicsObject* object)
{
    guard(cPhysManager::AddSoftHuman);
    if (!object || !object->m_pBody || object->m_iType != KIND_SOFT_HUMAN)
        return;
    GetFirstEmptySlot();
    if (m_nObjects >= GetSlotCount() || m_nFirstFreeObject < 0) {
        platform::MessageBox("Physics Error", FULL_TEXT, platform::MSGBOX_OK);
        Printf(CH_SYSTEM, "PHYS - No memory left for alocating objects - soft Human\n");
        return;
    }
    const int slot = m_nFirstFreeObject;
    m_ppObjects[slot] = object;
    m_ppGeomObjects[slot] = nullptr;
    m_ppColModels[slot] = nullptr;
    object->m_pBody->m_nObjIndex = slot;
    object->SetPhysManager(this);
    // Soft humans go on a list of their own and skip Register, so they get no active list entry,
    // no test flags and no geometry record. The slot number is set first here too, as the list
    // stores it.
    m_pSoftHumans->m_pList->AddObject2List(object);
    if (slot == m_nObjectSlots)
        ++m_nObjectSlots;
    ++m_nObjects;
    unguard;
}

void cPhysManager::BuildGeometricObject(int type)
{
    guard(cPhysManager::BuildGeometricObject);
    cPhysicsObject* const object = GetObject(m_nFirstFreeObject);
    if (!object)
        return;
    // Frees a record left in the slot before it is overwritten. MakeRecord returns null for a type
    // it does not know, so the slot may be empty afterwards, and AddObject tests for that.
    FreeRecord(m_ppGeomObjects[m_nFirstFreeObject]);
    const tVect3& d = object->m_vDimensions;
    m_ppGeomObjects[m_nFirstFreeObject] =
        MakeRecord(type, type == GEOM_CYLINDER ? tVect3(d.x, d.y, 0.0f) : d);
    unguard;
}

// Removing objects

void cPhysManager::FreeRecord(tGeomObject* record)
{
    if (!record)
        return;
    // The shape has to be deleted as the type it was created with, and m_nType is the only note of
    // that type. Changing it on a live record would make this delete the wrong type.
    switch (record->m_nType) {
    case GEOM_BOX: delete static_cast<tOOBB*>(record->m_pData); break;
    case GEOM_CYLINDER: delete static_cast<tCylinder*>(record->m_pData); break;
    case GEOM_SPHERE: delete static_cast<tSphere*>(record->m_pData); break;
    default: break;
    }
    delete record;
}

void cPhysManager::DeleteGeometricObject(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_ppGeomObjects.size()))
        return;
    FreeRecord(m_ppGeomObjects[slot]);
    m_ppGeomObjects[slot] = nullptr;
}

void cPhysManager::DeletePhysicsObject(int slot)
{
    if (slot < 0 || slot >= GetSlotCount() || !m_ppObjects[slot])
        return;
    cPhysicsObject* const object = m_ppObjects[slot];
    m_ppObjects[slot] = nullptr;
    object->m_pPhysManager = nullptr; // its destructor must not reach back into the tables
    delete object;
}

void cPhysManager::DeleteJoint(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_ppJoints.size()) || !m_ppJoints[slot])
        return;
    delete m_ppJoints[slot];
    m_ppJoints[slot] = nullptr;
}

void cPhysManager::RemoveObject(cPhysicsObject* object, int deleteObject, int deleteGeometry)
{
    guard(cPhysManager::RemoveObject);
    if (!CheckObject(object))
        return;
    if (object->m_iType == KIND_SOFT_HUMAN) {
        RemoveSoftHuman(object);
        return;
    }
    // The slot is looked up before anything changes, because the steps below clear the entries the
    // lookup depends on.
    const int slot = SlotOf(object);
    if (slot < 0) {
        // Not in this manager's table: only the binding goes.
        if (object->m_pPhysManager == this)
            object->m_pPhysManager = nullptr;
        return;
    }
    RemoveObjectFromLists(object);
    // With PHYS_HAS_GEOMETRY set and deleteGeometry 0, the record is only dropped from the table,
    // and whoever holds a pointer to it must free it. Without the flag, a record in the slot is
    // freed whatever deleteGeometry says.
    if (object->m_pBody->m_dwFlags & PHYS_HAS_GEOMETRY) {
        if (deleteGeometry) {
            DeleteGeometricObject(slot);
            object->m_pBody->m_dwFlags &= ~(PHYS_HAS_GEOMETRY | PHYS_HAS_COLMODEL);
        } else {
            m_ppGeomObjects[slot] = nullptr;
        }
    } else {
        DeleteGeometricObject(slot);
    }
    object->m_pPhysManager = nullptr;
    m_ppObjects[slot] = nullptr;
    m_ppGeomObjects[slot] = nullptr;
    m_ppColModels[slot] = nullptr;
    // Comes after the slot and the back pointer are cleared, so the destructor runs on an object
    // the manager no longer knows.
    if (deleteObject)
        delete object;
    // The mark drops by one at most, even if the slots below are empty too. With slots 0 to 2 in
    // use, removing 1 and then 2 leaves it at 2 although only slot 0 is taken, so walks must
    // accept empty slots below the mark.
    if (slot == m_nObjectSlots - 1)
        --m_nObjectSlots;
    --m_nObjects;
    unguard;
}

void cPhysManager::RemoveObjectFromLists(cPhysicsObject* object)
{
    guard(cPhysManager::RemoveObjectFromLists);
    UpdateBodiesInContact(object);
    UpdateContacts(object);
    for (cPhysList* list : { m_pObjectsToActivateByPlayer, m_pActiveObjects, m_pObjectsToActivate,
                             m_pObjectsToDeactivate, m_pObjectsToForceActivate, m_pStopCandidates,
                             m_pMovingObjects })
        list->m_pList->RemoveObjectFromList(object);
    unguard;
}

void cPhysManager::UpdateContacts(cPhysicsObject* object)
{
    guard(cPhysManager::UpdateContacts);
    cPhysObj* const body = object->m_pBody;
    // Contact entries name the other body by manager id and slot, and a slot number means
    // something only within its own manager. Entries of another manager are skipped, since the
    // same number here could be an unrelated object.
    if (body->m_nManIndex != m_nId)
        return;
    for (int32_t i = 0; i < body->m_nContacts; ++i) {
        const tContactEntry& contact = body->m_aContacts[i];
        if (contact.m_nOtherManIndex != m_nId)
            continue;
        if (cPhysicsObject* other = GetObject(contact.m_nOtherObjIndex))
            other->m_pBody->RemoveContact(body, g_vZero);
    }
    // Cleared after the loop, which still needs the entries to find the other side. A partner that
    // kept its entry would go on naming this slot after another object had moved in.
    body->m_nContacts = 0;
    unguard;
}

void cPhysManager::UpdateBodiesInContact(cPhysicsObject* object)
{
    guard(cPhysManager::UpdateBodiesInContact);
    cPhysObj* const body = object->m_pBody;
    if (body->m_nManIndex != m_nId)
        return;
    for (int32_t i = 0; i < body->m_nBodies; ++i) {
        const tBodyInContact& entry = body->m_aBodiesInContact[i];
        if (entry.m_nManIndex != m_nId)
            continue;
        cPhysicsObject* const other = GetObject(entry.m_nObjIndex);
        if (!other || other == object)
            continue;
        // The neighbour forgets this body and is then force-activated, since something it was
        // touching is going away. The test for other == object above keeps the leaving body from
        // being activated by an entry that names itself.
        other->m_pBody->RemoveBodyFromContact(body);
        other->ForceActivateObject();
    }
    body->m_nBodies = 0;
    unguard;
}

void cPhysManager::RemoveSoftHuman(cPhysicsObject* object)
{
    guard(cPhysManager::RemoveSoftHuman);
    const int slot = SlotOf(object);
    if (slot < 0)
        return;
    RemoveObjectFromLists(object);
    // RemoveObjectFromLists does not cover this list, so it needs a step of its own. The object is
    // not deleted on this path, whatever RemoveObject was asked to do, and stays with its owner.
    m_pSoftHumans->m_pList->RemoveObjectFromList(object);
    m_ppObjects[slot] = nullptr;
    m_ppGeomObjects[slot] = nullptr;
    m_ppColModels[slot] = nullptr;
    if (slot == m_nObjectSlots - 1)
        --m_nObjectSlots;
    --m_nObjects;
    unguard;
}

// Joints

void cPhysManager::GetFirstEmptyJoint()
{
    // Unlike the object search, this one leaves m_nFirstFreeJoint alone when nothing is free. It
    // can then still hold an old slot, so AddJoint checks that the slot is really empty before
    // using it.
    for (int slot = 0; slot < static_cast<int>(m_ppJoints.size()); ++slot)
        if (!m_ppJoints[slot]) {
            m_nFirstFreeJoint = slot;
            return;
        }
}

int cPhysManager::AddJoint(cJoint* joint)
{
    guard(cPhysManager::AddJoint);
    if (!joint || m_nJoints >= m_nMaxJoints || m_nJoints >= static_cast<int>(m_ppJoints.size()))
        return 0;
    GetFirstEmptyJoint();
    const int slot = m_nFirstFreeJoint;
    if (slot < 0 || m_ppJoints[slot])
        return 0;
    m_ppJoints[slot] = joint;
    joint->m_nIndex = slot;
    joint->m_pPhysManager = this;
    if (slot == m_nJointSlots)
        ++m_nJointSlots;
    ++m_nJoints;
    return 1;
    unguard;
}

void cPhysManager::RemoveJoint(cJoint* joint, int deleteIt)
{
    guard(cPhysManager::RemoveJoint);
    if (!joint || joint->m_pPhysManager != this)
        return;
    // The index in the joint is trusted only if the table holds this joint there, so a joint with
    // an old index cannot empty another one's slot. A joint that is kept gets index -1 and can be
    // added again.
    const int slot = joint->m_nIndex;
    if (slot < 0 || slot >= m_nJointSlots || m_ppJoints[slot] != joint)
        return;
    joint->m_pPhysManager = nullptr;
    m_ppJoints[slot] = nullptr;
    if (deleteIt)
        delete joint;
    else
        joint->m_nIndex = -1;
    if (slot == m_nJointSlots - 1)
        --m_nJointSlots;
    --m_nJoints;
    unguard;
}

void cPhysManager::SetColModel(int slot, cModel* model)
{
    guard(cPhysManager::SetColModel);
    try {
        if (slot < 0) {
            Printf(CH_PHYS, "Object index is not valid - index = %d\n", slot);
            return;
        }
        cPhysicsObject* object = SlotObject(slot);
        if (!object)
            return;
        // A model the level does not know as a brush model is kept but gives no shape.
        tPhysColModel shape;
        // A null model does not clear the stored one. The flush and the forced activation further
        // down run either way, as long as the slot holds an object.
        if (model)
            m_ppColModels[static_cast<size_t>(slot)] = model;
        if (GetColModelShape(model, &shape))
            TakeColModel(object, shape);
        Flush(object);
        object->ForceActivateObject();
    } catch (...) {
        Printf(CH_PHYS, "SetColModel - object index %d, model pointer - %p\n", slot, static_cast<void*>(model));
        throw;
    }
    unguard;
}

void cPhysManager::TakeColModel(cPhysicsObject* object, const tPhysColModel& shape)
{
    cPhysObj* const body = object->m_pBody;
    body->m_dwFlags |= PHYS_HAS_COLMODEL | PHYS_BRUSH_COLMODEL;
    tVect3 half = shape.m_vHalf;
    // A KIND_MOVER is sized by the world bounds, half the span on each axis: from (-1, 0, 0) to
    // (3, 2, 1) gives (2, 1, 0.5). Other kinds take the model's own half sizes and its axes, which
    // are copied into the body.
    if (object->m_iType == KIND_MOVER) {
        const tAABB& b = shape.m_Bounds;
        half = tVect3((b.max.x - b.min.x) * 0.5f, (b.max.y - b.min.y) * 0.5f, (b.max.z - b.min.z) * 0.5f);
        body->m_vColHalfSize = half;
        object->SetDimensions(half.x, half.y, half.z);
    } else {
        for (int k = 0; k < 3; ++k)
            body->m_aAxes[k] = shape.m_avAxes[k];
        body->m_vColHalfSize = half;
        object->SetDimensions(half);
    }
    tGeomObject* const record = GetGeomObject(body->m_nObjIndex);
    // Only a box can take the model's axes and extents. The record may be missing or hold another
    // shape, and a cylinder or sphere read as tOOBB would be overwritten with the wrong layout.
    if (!record || !record->m_pShape || record->m_nType != GEOM_BOX || object->m_iGeometricType != GEOM_BOX)
        return;
    auto* box = static_cast<tOOBB*>(record->m_pShape);
    box->m_vAxisX = shape.m_avAxes[0];
    box->m_vAxisY = shape.m_avAxes[1];
    box->m_vAxisZ = shape.m_avAxes[2];
    box->m_vExtents = half;
}

cModel* cPhysManager::GetColModel(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_ppColModels.size()) ? m_ppColModels[static_cast<size_t>(slot)]
                                                                         : nullptr;
}

cJoint* cPhysManager::GetJoint(int index)
{
    if (index < 0 || index >= static_cast<int>(m_ppJoints.size()))
        return nullptr;
    return m_ppJoints[index];
}

cConstraint* cPhysManager::SteppedConstraint(int slot)
{
    cJoint* const joint = m_ppJoints[slot];
    cConstraint* const constraint = joint ? joint->m_pConstraint : nullptr;
    // Both constraint passes go through this test, so a constraint short of a body is neither
    // computed nor applied. Null stands for an empty slot and a joint without a constraint as
    // well, so callers test just the pointer.
    if (!constraint || constraint->HasRequiredBodies())
        return constraint;
    if (!constraint->m_bMissingReported)
        Printf(CH_PHYS, "[PHYS] the joint in slot %d misses a body and is not stepped\n", slot);
    // Set after the first report so that the log gets one line per constraint instead of one for
    // each pass of each step.
    constraint->m_bMissingReported = 1;
    return nullptr;
}

void cPhysManager::ComputeConstraints()
{
    guard(cPhysManager::ComputeConstraints);
    for (int slot = 0; slot < m_nJointSlots; ++slot)
        if (cConstraint* constraint = SteppedConstraint(slot))
            constraint->ComputeConstraint();
    unguard;
}

void cPhysManager::ApplyConstraints()
{
    guard(cPhysManager::ApplyConstraints);
    for (int slot = 0; slot < m_nJointSlots; ++slot)
        if (cConstraint* constraint = SteppedConstraint(slot))
            constraint->ApplyConstraint();
    unguard;
}

// External objects

void cPhysManager::AddExternalObject2List()
{
    // Stores the slot found by the latest search, so it belongs right after the add of the
    // external object, before another add moves m_nFirstFreeObject. When the list is full the slot
    // is not recorded.
    if (m_nExternObjects < static_cast<int>(m_pExternObjectList.size()))
        m_pExternObjectList[m_nExternObjects++] = m_nFirstFreeObject;
}

// Copies no data despite its name: it only marks the body as external, and
// RestoreDataFromExternData only takes the mark away.
void cPhysManager::BackUpExternalData(cPhysicsObject* object)
{
    if (CheckObject(object))
        object->m_pBody->m_dwFlags |= PHYS_EXTERNAL;
}

void cPhysManager::RestoreDataFromExternData(cPhysicsObject* object)
{
    if (CheckObject(object))
        object->m_pBody->m_dwFlags &= ~PHYS_EXTERNAL;
}

void cPhysManager::RemoveExternalObjectFromExternObjectList(int slot)
{
    for (int i = 0; i < m_nExternObjects; ++i)
        if (m_pExternObjectList[i] == slot) {
            // The last entry fills the gap, so removal needs no shifting but does not keep the
            // order: taking 4 out of 4, 7, 9 leaves 9, 7 and a -1 past the new count.
            const int last = m_nExternObjects - 1;
            if (i != last) {
                m_pExternObjectList[i] = m_pExternObjectList[last];
                m_pExternObjectList[last] = -1;
            } else {
                m_pExternObjectList[i] = -1;
            }
            --m_nExternObjects;
            return;
        }
}

void cPhysManager::RemoveExternalObject(int slot)
{
    guard(cPhysManager::RemoveExternalObject);
    // The pointer is fetched first because RemoveObject empties the slot. It is called with
    // deleteObject 0, so the object is still alive when its external contacts are cleared below.
    // The list entry goes even if the slot held nothing.
    cPhysicsObject* const object = GetObject(slot);
    if (object) {
        RemoveObject(object, 0, 0);
        RestoreDataFromExternData(object);
    }
    RemoveExternalObjectFromExternObjectList(slot);
    if (object) {
        object->m_pBody->RemoveExternContacts();
        object->m_pBody->RemoveExternBodiesInContact();
    }
    unguard;
}

void cPhysManager::RemoveExternalObjects()
{
    // Entry 0 is taken again and again because each removal moves the last entry into its place.
    // The comparison ends the loop if a pass did not shrink the list, which would otherwise spin
    // forever.
    while (m_nExternObjects > 0) {
        const int before = m_nExternObjects;
        RemoveExternalObject(m_pExternObjectList[0]);
        if (m_nExternObjects == before)
            break;
    }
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

void cPhysManager::AddObject2ActivateByPlayer(int slot)
{
    AddObject2ActivateByPlayer1(GetObject(slot));
}

void cPhysManager::AddObject2ActivateByPlayer1(cPhysicsObject* object)
{
    // Objects whose body lacks PHYS_PLAYER are ignored without a message. The slot version can
    // pass null for an empty slot, and CheckObject catches that.
    if (CheckObject(object) && (object->m_pBody->m_dwFlags & PHYS_PLAYER))
        m_pObjectsToActivateByPlayer->m_pList->AddObject2List(object);
}

void cPhysManager::RemoveObjectFromObject2ActivateByPlayerList(int slot)
{
    RemoveObjectFromObject2ActivateByPlayerList1(GetObject(slot));
}

void cPhysManager::RemoveObjectFromObject2ActivateByPlayerList1(cPhysicsObject* object)
{
    m_pObjectsToActivateByPlayer->m_pList->RemoveObjectFromList(object);
}

void cPhysManager::AddObject2Activate(cPhysicsObject* object)
{
    // An object that is already active is not queued again. The force list below has no such test,
    // so it accepts active objects too.
    if (!m_pActiveObjects->m_pList->IsInList(object))
        m_pObjectsToActivate->m_pList->AddObject2List(object);
}

void cPhysManager::AddObject2ForceActivate(cPhysicsObject* object)
{
    m_pObjectsToForceActivate->m_pList->AddObject2List(object);
}

void cPhysManager::AddObject2Deactivate(cPhysicsObject* object)
{
    m_pObjectsToDeactivate->m_pList->AddObject2List(object);
}
