/*
 * Keeps sets of physics objects as arrays of slot numbers, a slot being an object's index in its
 * manager's table. In both list kinds an add, a removal or a lookup goes through Accepts, which
 * compares the body's manager number with the one stored by Bind and hands back the slot, so a
 * list is bound before objects are added. The large list then answers from two tables indexed by
 * slot, the small one by scanning its array. Users hold a cPhysList, which creates one of the two
 * kinds and deletes it.
 */
#include "engine/physics/object/PhysList.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

constexpr int LIST_STEP = 64;

int32_t* AllocSlots(int count)
{
    return static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * static_cast<size_t>(count)));
}

int32_t* ReallocSlots(int32_t* block, int count)
{
    return static_cast<int32_t*>(cDebugSystem::SafeRealloc(sizeof(int32_t) * static_cast<size_t>(count), block));
}

// Takes the address of the pointer so that it can null it: a destructor that runs after an
// explicit Destroy then finds nothing left to free.
void FreeSlots(int32_t** block)
{
    if (*block)
        cDebugSystem::SafeFree(*block);
    *block = nullptr;
}

void Fill(int32_t* array, int from, int to, int32_t value)
{
    for (int i = from; i < to; ++i)
        array[i] = value;
}

// The multiple of 64 strictly above n.
int NextCapacity(int n)
{
    // The division drops the remainder before a step is added, so 63 gives 64 and 64 gives 128.
    // For n from 0 up the result is above n, which lets an array of that length be indexed by n
    // itself.
    return (n / LIST_STEP + 1) * LIST_STEP;
}

} // namespace

// The shared part

void cPhysBaseList::ResetList()
{
    if (m_iNumObjects > 0 && m_piObjects)
        Fill(m_piObjects, 0, m_iNumObjects, -1);
    m_iNumObjects = 0;
}

void cPhysBaseList::Bind(cPhysManager* manager)
{
    if (!manager)
        return;
    // The number is copied beside the pointer, so Accepts compares two integers without reading
    // the manager.
    m_pManager = manager;
    m_iManagerId = manager->m_nId;
}

bool cPhysBaseList::Accepts(cPhysicsObject* object, int32_t* slot) const
{
    *slot = -1;
    if (!object || !object->m_pBody || object->m_pBody->m_nManIndex != m_iManagerId)
        return false;
    *slot = object->m_pBody->m_nObjIndex;
    return true;
}

// The large list

cPhysLargeList::cPhysLargeList(int capacity)
{
    guard(cPhysLargeList::cPhysLargeList);
    m_iMaxObjects = capacity;
    Init();
    unguard;
}

cPhysLargeList::~cPhysLargeList()
{
    Destroy();
}

// The constructor sets m_iMaxObjects before this call, because it is the length of all three
// arrays.
void cPhysLargeList::Init()
{
    guard(cPhysLargeList::Init);
    m_piObjects = AllocSlots(m_iMaxObjects);
    m_piPositions = AllocSlots(m_iMaxObjects);
    m_piInList = AllocSlots(m_iMaxObjects);
    m_iManagerId = -1;
    m_pManager = nullptr;
    ResetLists();
    unguard;
}

// Writes every entry up to the capacity, which newly allocated arrays need. ResetList visits the
// members' entries alone, so emptying a large table with few members stays cheap.
void cPhysLargeList::ResetLists()
{
    Fill(m_piObjects, 0, m_iMaxObjects, -1);
    Fill(m_piPositions, 0, m_iMaxObjects, -1);
    Fill(m_piInList, 0, m_iMaxObjects, 0);
    m_iNumObjects = 0;
}

void cPhysLargeList::Destroy()
{
    m_iNumObjects = 0;
    m_iMaxObjects = 0;
    FreeSlots(&m_piObjects);
    FreeSlots(&m_piPositions);
    FreeSlots(&m_piInList);
    m_pManager = nullptr;
    m_iManagerId = -1;
}

void cPhysLargeList::SetPhysManager(cPhysManager* manager)
{
    Bind(manager);
}

// The slot must be at or above the present capacity, since a lower one could shrink the arrays.
// Entries already there survive the reallocation, so filling starts at the old m_iMaxObjects,
// which is why that field is raised last. Slot 130 in a table of 64 gives 192 entries, with 64 to
// 191 set to empty.
void cPhysLargeList::ReallocList(int slot)
{
    guard(cPhysLargeList::ReallocList);
    const int capacity = NextCapacity(slot);
    m_piObjects = ReallocSlots(m_piObjects, capacity);
    m_piPositions = ReallocSlots(m_piPositions, capacity);
    m_piInList = ReallocSlots(m_piInList, capacity);
    Fill(m_piObjects, m_iMaxObjects, capacity, -1);
    Fill(m_piPositions, m_iMaxObjects, capacity, -1);
    Fill(m_piInList, m_iMaxObjects, capacity, 0);
    m_iMaxObjects = capacity;
    unguard;
}

bool cPhysLargeList::SlotInRange(int32_t slot)
{
    // A loaded record can carry any slot: the tables are indexed by it, so only the
    // manager's own slots reach them.
    const int32_t capacity = m_pManager ? m_pManager->GetSlotCount() : 0;
    if (slot >= 0 && slot < capacity)
        return true;
    // The flag stays set after the first report, so an object refused again and again does not
    // flood the log.
    if (!m_bSlotReported) {
        m_bSlotReported = true;
        Printf(CH_PHYS, "[WARNING] physics list: object slot %d outside the manager's %d\n", slot, capacity);
    }
    return false;
}

void cPhysLargeList::AddObject2List(cPhysicsObject* object)
{
    guard(cPhysLargeList::AddObject2List);
    int32_t i;
    if (!Accepts(object, &i) || !SlotInRange(i))
        return;
    // The length follows the slot number and not the member count: a single object in slot 200
    // needs 256 entries.
    if (i >= m_iMaxObjects)
        ReallocList(i);
    if (m_piInList[i])
        return;
    // Each slot is listed once and lies below the capacity, so the member count cannot run past
    // this array.
    m_piObjects[m_iNumObjects] = i;
    m_piPositions[i] = m_iNumObjects;
    m_piInList[i] = 1;
    ++m_iNumObjects;
    unguard;
}

void cPhysLargeList::RemoveObjectFromList(cPhysicsObject* object)
{
    guard(cPhysLargeList::RemoveObjectFromList);
    int32_t i;
    if (!Accepts(object, &i) || i < 0 || i >= m_iMaxObjects || !m_piInList[i])
        return;
    const int32_t p = m_piPositions[i];
    const int32_t n = m_iNumObjects;
    // With members 5, 9, 7, removing 5 moves 7 to place 0 and records that position, leaving 7, 9.
    // Order is not kept, so a forward walk that removes the current entry has to look at the same
    // index again.
    if (p < n - 1) {
        const int32_t last = m_piObjects[n - 1];
        m_piObjects[p] = last;
        m_piPositions[last] = p;
    }
    m_piPositions[i] = -1;
    m_piInList[i] = 0;
    m_iNumObjects = n - 1;
    unguard;
}

void cPhysLargeList::ResetList()
{
    for (int k = 0; k < m_iNumObjects; ++k) {
        const int32_t e = m_piObjects[k];
        m_piInList[e] = 0;
        m_piPositions[e] = -1;
        m_piObjects[k] = -1;
    }
    m_iNumObjects = 0;
}

int cPhysLargeList::IsInList(cPhysicsObject* object)
{
    int32_t i;
    // A slot past the tables was never added, so the answer is 0 and nothing grows.
    if (!Accepts(object, &i) || i < 0 || i >= m_iMaxObjects)
        return 0;
    return m_piInList[i];
}

// The small list

cPhysSmallList::cPhysSmallList(int capacity)
{
    guard(cPhysSmallList::cPhysSmallList);
    m_iMaxObjects = capacity;
    Init();
    unguard;
}

cPhysSmallList::~cPhysSmallList()
{
    Destroy();
}

void cPhysSmallList::Init()
{
    guard(cPhysSmallList::Init);
    m_iNumObjects = 0;
    m_iManagerId = -1;
    m_pManager = nullptr;
    m_piObjects = AllocSlots(m_iMaxObjects);
    ResetLists();
    unguard;
}

void cPhysSmallList::ResetLists()
{
    Fill(m_piObjects, 0, m_iMaxObjects, -1);
}

void cPhysSmallList::Destroy()
{
    m_iNumObjects = 0;
    m_iMaxObjects = 0;
    FreeSlots(&m_piObjects);
    m_pManager = nullptr;
    m_iManagerId = -1;
}

void cPhysSmallList::SetPhysManager(cPhysManager* manager)
{
    Bind(manager);
}

void cPhysSmallList::ReallocList(int count)
{
    guard(cPhysSmallList::ReallocList);
    const int capacity = NextCapacity(count);
    m_piObjects = ReallocSlots(m_piObjects, capacity);
    Fill(m_piObjects, m_iMaxObjects, capacity, -1);
    m_iMaxObjects = capacity;
    unguard;
}

int cPhysSmallList::IsInList(cPhysicsObject* object)
{
    int32_t i;
    if (m_iNumObjects == 0 || !Accepts(object, &i))
        return 0;
    for (int k = 0; k < m_iNumObjects; ++k)
        if (m_piObjects[k] == i)
            return 1;
    return 0;
}

void cPhysSmallList::AddObject2List(cPhysicsObject* object)
{
    guard(cPhysSmallList::AddObject2List);
    int32_t i;
    if (!Accepts(object, &i) || IsInList(object))
        return;
    // The check comes before the write, so a full array is enlarged first. A full array of 32
    // passes 96 and gets 128 entries.
    if (m_iNumObjects >= m_iMaxObjects)
        ReallocList(m_iMaxObjects + LIST_STEP);
    m_piObjects[m_iNumObjects++] = i;
    unguard;
}

void cPhysSmallList::RemoveObjectFromList(cPhysicsObject* object)
{
    guard(cPhysSmallList::RemoveObjectFromList);
    int32_t i;
    if (!Accepts(object, &i))
        return;
    for (int p = 0; p < m_iNumObjects; ++p)
        if (m_piObjects[p] == i) {
            if (p < m_iNumObjects - 1)
                m_piObjects[p] = m_piObjects[m_iNumObjects - 1];
            --m_iNumObjects;
            return;
        }
    unguard;
}

void cPhysSmallList::ResetList()
{
    // Old slot numbers remain in the array; the searches stop at m_iNumObjects and do not see
    // them.
    m_iNumObjects = 0;
}

// The handle. The global new and delete count the owned list.

cPhysList::cPhysList()
{
    guard(cPhysList::cPhysList);
    m_pList = new cPhysLargeList(64);
    unguard;
}

cPhysList::cPhysList(int capacity, int kind)
{
    guard(cPhysList::cPhysList1);
    if (capacity < 1)
        capacity = 64;
    if (kind == 0)
        m_pList = new cPhysSmallList(capacity);
    else
        m_pList = new cPhysLargeList(capacity);
    unguard;
}

cPhysList::~cPhysList()
{
    Destroy();
}

void cPhysList::SetPhysManager(cPhysManager* manager)
{
    if (m_pList)
        m_pList->SetPhysManager(manager);
}

void cPhysList::ResetList()
{
    if (m_pList)
        m_pList->ResetList();
}

// The base destructor is virtual, so either kind frees its own arrays. The handle may still be
// used afterwards: SetPhysManager and ResetList do nothing on a null list.
void cPhysList::Destroy()
{
    if (!m_pList)
        return;
    delete m_pList;
    m_pList = nullptr;
}
