/*
 * Keeps the registry of native classes and the table of script objects, which together turn a
 * class name or number into a live object with an id. Registration fills a slot whose index stays
 * the class number until its module is removed. CreateInstance builds a record through
 * CreateManaged, which enters it in the table, and for a script class then runs the constructor on
 * the machine. Lookups go through the id to the record and from there to its native object.
 * Removal empties the table entry at once, but a record that may still be running waits in
 * m_Deferred until DestroyDeferred finds the manager idle.
 */
#include "engine/script/classes/ClassManager.h"

#include <cstring>

#include "engine/core/containers/EmptyHeap.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManagerEnsure.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ManagerBusy.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/ScrVersion.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "platform/system/UncountedScope.h"

// Plain pointers set to null at load time, before any registration in another file's static
// initialisation can call AddReplicator; the lists themselves are made on first use.
std::vector<cClassReplicator*>* cClassManager::s_pReplicators = nullptr;
cEmptyHeap* cClassManager::s_pFreeReplicators = nullptr;
cStrHash* cClassManager::s_pReplicatorHash = nullptr;
int32_t cClassManager::s_bBaseExported = 0;
cClassManager* cClassManager::s_pManager = nullptr;

// ---- the replicator registry ----

// Registrations run during static initialisation: the registry's blocks are
// not counted, neither when taken nor when the shutdown gives them back.
void cClassManager::InitLists()
{
    const platform::UncountedScope processTable;
    if (!s_pReplicators) {
        s_pReplicators = new std::vector<cClassReplicator*>;
        s_pReplicators->reserve(1);
    }
}

// Returns the class index, taking a freed slot before growing the list. The name does not enter
// s_pReplicatorHash here but in BuildExports, so until then the class can be found by
// FindReplicator but not created by name.
int32_t cClassManager::AddReplicator(cClassReplicator* record)
{
    InitLists();
    int32_t slot = -1;
    if (s_pFreeReplicators && s_pFreeReplicators->DeQ(slot)) {
        ScrVersion::Move();
        (*s_pReplicators)[static_cast<size_t>(slot)] = record;
        return slot;
    }
    ScrVersion::Move();
    const platform::UncountedScope processTable;
    s_pReplicators->push_back(record);
    return static_cast<int32_t>(s_pReplicators->size()) - 1;
}

// Slots are emptied, not erased, because the class indices held by objects would shift otherwise.
// With classes A, B and C in slots 0 to 2, removing B leaves C at 2 and frees 1 for a later
// AddReplicator.
void cClassManager::RemoveModuleReplicators(int32_t module)
{
    guard(cClassManager::RemoveModuleReplicators);
    // Objects go first, while their class records and tables still exist.
    if (s_pManager)
        s_pManager->RemoveModuleObjects(module);
    if (!s_pReplicators)
        return;
    for (size_t i = 0; i < s_pReplicators->size(); i++) {
        cClassReplicator* record = (*s_pReplicators)[i];
        if (!record || record->m_nModule != module)
            continue;
        ScrVersion::Move();
        if (record->m_pExport)
            record->m_pExport->Destroy();
        record->m_pExport = nullptr;
        if (s_pReplicatorHash && record->m_szName) {
            const int32_t bucket = s_pReplicatorHash->Key(record->m_szName);
            // Both slot and name must match, since another record may bear the same name. The walk
            // begins behind the bucket's head node and stops at the deletion, after which the node
            // cannot be followed.
            for (cHNod* node = s_pReplicatorHash->GetBucket(bucket)->m_pNext; node; node = node->m_pNext) {
                if (node->m_iValue == static_cast<int32_t>(i) && node->m_pName &&
                    std::strcmp(node->m_pName, record->m_szName) == 0) {
                    s_pReplicatorHash->Delete(node);
                    break;
                }
            }
        }
        (*s_pReplicators)[i] = nullptr;
        if (!s_pFreeReplicators)
            s_pFreeReplicators = new cEmptyHeap(100, 20);
        s_pFreeReplicators->EnQ(static_cast<int32_t>(i));
    }
    unguard;
}

int32_t cClassManager::FindReplicator(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < GetReplicatorCount(); i++) {
        const cClassReplicator* record = (*s_pReplicators)[static_cast<size_t>(i)];
        if (record && record->m_szName && std::strcmp(record->m_szName, name) == 0)
            return i;
    }
    return -1;
}

cBaseClass* cClassManager::CreateClass(int32_t index)
{
    guard(cClassManager::CreateClass);
    if (index == -1)
        return new cBaseClass;
    if (index < -1 || index >= GetReplicatorCount()) {
        Printf(CH_SCRIPT, "Class ID out of range %i\n", index);
        return nullptr;
    }
    const cClassReplicator* record = (*s_pReplicators)[static_cast<size_t>(index)];
    cBaseClass* object = record ? record->CreateObject() : nullptr;
    if (object) {
        object->m_iClassIdx = index;
        object->m_iModuleId = record->m_nModule;
    }
    return object;
    unguard;
}

// Destroys the export tables and lists but not the class records, which are only dropped. The
// tables go before s_pReplicators, through which they are reached here. Clearing s_bBaseExported
// lets a later BuildExports start afresh.
void cClassManager::FinalRelease()
{
    guard(cClassManager::FinalRelease);
    ScrVersion::Move();
    cExportLists::Release();
    cClassReplicator* root = cBaseClass::GetBaseReplicator();
    if (root->m_pExport)
        root->m_pExport->Destroy();
    root->m_pExport = nullptr;
    cImportMaps::Release();
    delete s_pReplicatorHash;
    s_pReplicatorHash = nullptr;
    for (int32_t i = 0; i < GetReplicatorCount(); i++) {
        cClassReplicator* record = (*s_pReplicators)[static_cast<size_t>(i)];
        if (record && record->m_pExport) {
            record->m_pExport->Destroy();
            record->m_pExport = nullptr;
        }
    }
    delete s_pReplicators;
    s_pReplicators = nullptr;
    delete s_pFreeReplicators;
    s_pFreeReplicators = nullptr;
    s_bBaseExported = 0;
    unguard;
}

void cClassManager::DefineChannels()
{
    guard(cClassManager::DefineChannels);
    using namespace ScrType;
    cBaseClass::s_ExportStaticFunction(ScrNative<&cClassManager::GetInstance>(),
                                       cExportKey::ExportFnc("GetInstance", 0, tVoid, -1, tInt, tObject, -1), 0);
    unguard;
}

int cClassManager::DumpClasses()
{
    for (int32_t i = 0; i < GetReplicatorCount(); i++) {
        const cClassReplicator* record = (*s_pReplicators)[static_cast<size_t>(i)];
        if (!record)
            continue;
        Printf(CH_SCRIPT, record->m_pExport ? "Found replicator OK for class : %s\n" : "NULL replicator for class : %s\n",
               record->m_szName ? record->m_szName : "");
    }
    return 1;
}

// ---- the manager ----

namespace {

// The field serialiser's script hooks, answered by the one manager.
void InstallSaveLinks()
{
    // Captures nothing and looks the manager up at call time, so it answers -1 if there is no
    // manager.
    g_SaveLinks.m_pfnTranslate = [](int32_t number) {
        return cClassManager::GetManager() ? cClassManager::GetManager()->GetNewIdx(number) : -1;
    };
    g_SaveLinks.m_pfnScriptObjectId = [](void* object) { return static_cast<cBaseClass*>(object)->m_iObjectId; };
    g_SaveLinks.m_pfnScriptObject = [](int32_t index) -> void* {
        return cClassManager::GetManager() ? cClassManager::GetManager()->FindObject(index) : nullptr;
    };
    g_SaveLinks.m_pfnFunctionName = [](void* handle) -> const char* { return static_cast<cFncHandle*>(handle)->m_pName; };
    g_SaveLinks.m_pfnFunctionValue = [](void* handle) { return static_cast<cFncHandle*>(handle)->m_iClass; };
    g_SaveLinks.m_pfnFunctionHandle = [](const char* name, int32_t value) -> void* {
        return cClassManager::GetManager() ? cClassManager::GetManager()->GetFunctionHandle(name, value) : nullptr;
    };
}

// Without a manager every script field saves as none.
void ClearSaveLinks()
{
    g_SaveLinks.m_pfnTranslate = nullptr;
    g_SaveLinks.m_pfnScriptObjectId = nullptr;
    g_SaveLinks.m_pfnScriptObject = nullptr;
    g_SaveLinks.m_pfnFunctionName = nullptr;
    g_SaveLinks.m_pfnFunctionValue = nullptr;
    g_SaveLinks.m_pfnFunctionHandle = nullptr;
}

} // namespace

cClassManager::cClassManager()
{
    guard(cClassManager::cClassManager);
    m_pObjects = new cList<cObjRecord*>(128, 16);
    m_pFreeIDs = new cEmptyHeap(100, 20);
    InitLists();
    // Only the first manager becomes the shared one. A second keeps its own objects but does not
    // take over the save links.
    if (!s_pManager) {
        s_pManager = this;
        InstallSaveLinks();
    }
    unguard;
}

cClassManager::~cClassManager()
{
    if (m_pIDMap)
        cDebugSystem::SafeFree(m_pIDMap);
    m_pIDMap = nullptr;
    // Nonzero keepIds turns deferral off as well: each record is destroyed now, even if the
    // machine is running. The ids need no return, as the free list is deleted below.
    RemoveAllObjects(1);
    for (const tDeferred& deferred : m_Deferred)
        deferred.m_pRecord->Destroy();
    m_Deferred.clear();
    delete m_pFreeIDs;
    m_pFreeIDs = nullptr;
    delete m_pObjects;
    m_pObjects = nullptr;
    cImportMaps::Release();
    if (s_pManager == this) {
        s_pManager = nullptr;
        ClearSaveLinks();
    }
}

cVMachine* cClassManager::SetVM(cVMachine* machine)
{
    m_pVM = machine;
    return machine;
}

// Gives -1 for a number outside the map and when no map is present, so a caller can tell a lost
// reference from id 0.
int32_t cClassManager::GetNewIdx(int32_t savedId)
{
    if (!m_pIDMap || savedId < 0 || savedId >= m_nIDMapSize)
        return -1;
    return m_pIDMap[savedId];
}

bool cClassManager::InUse() const
{
    return m_iBusy > 0 || (m_pVM && m_pVM->IsRunning());
}

// ---- object table ----

void cClassManager::InsertObject(cObjRecord* record)
{
    guard(cClassManager::InsertObject);
    int32_t id = -1;
    // A freed id is used before the table grows, so an id alone does not prove that an object is
    // still the same one.
    if (m_pFreeIDs->DeQ(id))
        m_pObjects->SetAt(record, id);
    else
        id = m_pObjects->Add(record);
    record->SetId(id);
    unguard;
}

// Empties the table entry before anything else, so lookups miss the object at once and a second
// removal finds nothing to do. mayDefer is false for failed creations and for the clearing with
// kept ids, where the record is destroyed on the spot.
void cClassManager::Discard(int32_t id, bool freeId, bool mayDefer)
{
    cObjRecord* record = GetRecord(id);
    if (!record)
        return;
    m_pObjects->SetAt(nullptr, id);
    // A record whose state may still be running is kept until the run ends,
    // and so is its id, so that nothing new takes it meanwhile.
    if (mayDefer && InUse()) {
        m_Deferred.push_back({ record, id, freeId });
        return;
    }
    record->Destroy();
    if (freeId)
        m_pFreeIDs->EnQ(id);
}

void cClassManager::DestroyDeferred()
{
    guard(cClassManager::DestroyDeferred);
    if (InUse())
        return;
    while (!m_Deferred.empty()) {
        // Copied and popped before Destroy, so the loop stays sound if the destruction adds to the
        // list.
        const tDeferred deferred = m_Deferred.back();
        m_Deferred.pop_back();
        deferred.m_pRecord->Destroy();
        if (deferred.m_bFreeId)
            m_pFreeIDs->EnQ(deferred.m_iId);
    }
    unguard;
}

int cClassManager::RemoveObject(int32_t id)
{
    guard(cClassManager::RemoveObject);
    if (id < 0 || id >= GetObjectCount())
        return 0;
    Discard(id, true, true);
    return 1;
    unguard;
}

// One flag settles two things: with keepIds 0 the ids are recycled and running records deferred,
// otherwise neither happens.
void cClassManager::RemoveAllObjects(int32_t keepIds)
{
    guard(cClassManager::RemoveAllObjects);
    const int32_t count = GetObjectCount();
    for (int32_t id = 0; id < count; id++)
        Discard(id, keepIds == 0, keepIds == 0);
    unguard;
}

void cClassManager::RemoveModuleObjects(int32_t module)
{
    guard(cClassManager::RemoveModuleObjects);
    const int32_t count = GetObjectCount();
    for (int32_t id = 0; id < count; id++) {
        cObjRecord* record = GetRecord(id);
        // EnsureObject comes before GetObject, as a script object's record may not have taken its
        // native object yet.
        if (record && EnsureObject(record) && record->GetObject() && record->GetObject()->m_iModuleId == module)
            Discard(id, true, true);
    }
    unguard;
}

// Makes or fills a record, enters it in the table and writes header words, but runs no script
// constructor. The checks that can fail come before GetObjRecord and InsertObject, so a null
// result leaves no new record or id behind.
cObjRecord* cClassManager::CreateManaged(int32_t cls, int32_t script, int32_t saveable, cObjRecord** given)
{
    guard(cClassManager::CreateManaged);
    if (!s_pReplicators || !m_pObjects)
        return nullptr;
    cObjRecord* record = given ? *given : nullptr;
    if (script) {
        const cScrClass* scrClass = m_pVM ? m_pVM->GetClass(cls) : nullptr;
        if (!scrClass || !(scrClass->m_uFlags & 1))
            return nullptr;
        // Bytes to words: a data size of 520 gives 130 words, which a new record's 128 cannot
        // hold, so creation is refused.
        const int32_t words = scrClass->m_iDataSize >> 2;
        const int32_t capacity = record && record->m_pState && record->m_pState->m_pData
                                     ? record->m_pState->m_pData->GetCapacity() : 128;
        // The object's data lies on its own data stack, which must hold it.
        if (words > capacity) {
            Printf(CH_SCRIPT, "Script class %s needs %d data words, a script object has %d\n",
                   scrClass->m_pName ? scrClass->m_pName : "", words, capacity);
            return nullptr;
        }
        if (!record)
            record = cObjRecord::GetObjRecord(saveable);
        record->m_nDataSize = words;
        record->m_nClassID = cls;
        m_nTemp = static_cast<int32_t>(scrClass->m_pSlots);
        record->SetDataWord(cObjRecord::HEADER_TABLE, m_nTemp);
        record->m_pObjData = record->GetDataAddr();
        InsertObject(record);
        return record;
    }
    const cExportInf* table = nullptr;
    // -1, the root class, needs no export table; another class must have one with bit 1 of
    // m_iImportTag set.
    if (cls != -1) {
        const cClassReplicator* replicator = GetReplicator(cls);
        table = replicator ? replicator->m_pExport : nullptr;
        if (!table || !(table->m_iImportTag & 1))
            return nullptr;
    }
    cBaseClass* object = CreateClass(cls);
    if (!object)
        return nullptr;
    if (!record)
        record = cObjRecord::GetObjRecord(saveable);
    record->SetObject(object);
    record->m_nDataSize = table ? table->m_iSize >> 2 : static_cast<int32_t>(sizeof(cBaseClass) / 4);
    InsertObject(record);
    // The header words and the object's id, as every creation of a native
    // object needs them, also the one by a script instruction.
    cVMStack* data = record->m_pState->m_pData;
    if (data->GetTop() + cObjRecord::HEADER_WORDS < data->GetCapacity())
        data->SetTop(data->GetTop() + cObjRecord::HEADER_WORDS);
    object->m_iObjectId = record->m_nID;
    m_nTemp = static_cast<int32_t>(ScrAddr(object));
    record->SetDataWord(cObjRecord::HEADER_OBJECT, m_nTemp);
    record->SetRestTop(data->GetTop());
    return record;
    unguard;
}

// Returns the new object's id or -1. A script object gets its data area and id word first, then
// runs its constructor, and only then has its header id and native object settled. After a failure
// past CreateManaged the record is no longer in the table.
int32_t cClassManager::CreateInstance(int32_t cls, int32_t script, int32_t saveable, cObjRecord** given)
{
    guard(cClassManager::CreateInstance);
    // Marks the manager as in use until the return, so an object that the constructor removes is
    // put aside and the pointers below stay valid.
    cManagerBusy busy(*this);
    cObjRecord* record = CreateManaged(cls, script, saveable, given);
    if (!record)
        return -1;
    const int32_t id = record->m_nID;
    cState* state = record->m_pState;
    cVMStack* data = state->m_pData;
    if (script) {
        record->m_pClass = m_pVM->GetClass(cls);
        const tSlotRec* constructor = SlotAt(record->m_pClass->m_pSlots, record->m_pClass->m_iSlotCount, 0);
        // The top above the data words. With an empty stack of capacity 128, a class of 127 words
        // passes and one of 128 does not. The call stack needs room for the return marker pushed
        // below.
        const int32_t top = data->GetTop() + record->m_nDataSize;
        if (!constructor || top >= data->GetCapacity() || !state->m_pCalls ||
            state->m_pCalls->GetTop() + 1 >= state->m_pCalls->GetCapacity()) {
            Printf(CH_SCRIPT, "Script class %s has no constructor its object can run\n",
                   record->m_pClass->m_pName ? record->m_pClass->m_pName : "");
            Discard(id, true, false);
            return -1;
        }
        data->SetTop(top);
        record->SetRestTop(top);
        // The id word, where a native object holds its id, is written before
        // the constructor runs.
        record->SetDataWord(kScrObjIdWord, id);
        // No script code calls this constructor, so the marker serves as its return address and
        // hands control back here.
        state->m_pCalls->Push(kReturnEndsRun);
        const int finished = m_pVM->ConstructClass(constructor->m_iCode, state);
        // Checked before anything else: a removed record has already been through Discard and must
        // not be discarded again.
        if (GetRecord(id) != record)
            return -1;   // its own constructor removed it
        // Destroyed without deferral: the constructor's run is over, although the manager still
        // counts as busy.
        if (!finished || m_pVM->GetRunFailed()) {
            Discard(id, true, false);
            return -1;
        }
        record->SetDataWord(cObjRecord::HEADER_ID, id);
        // The word may hold anything the constructor left there, so only the address of a live
        // object is accepted.
        if (cBaseClass* object = cBaseClass::FromScrAddr(record->GetDataWord(cObjRecord::HEADER_OBJECT))) {
            object->m_iObjectId = id;
            object->m_iClassIdx = cls;
        }
        data->SetTop(top);
    } else {
        record->m_pClass = nullptr;
    }
    if (!EnsureObject(record)) {
        Discard(id, true, false);
        return -1;
    }
    return record->m_nID;
    unguard;
}

int32_t cClassManager::CreateInstance(const char* name, int32_t saveable, cObjRecord** given)
{
    guard(cClassManager::CreateInstance);
    if (!name || !*name)
        return -1;
    // A script class hides a native class of the same name. The native lookup needs the hash that
    // BuildExports fills.
    const int32_t cls = m_pVM ? m_pVM->GetClassID(name) : -1;
    if (cls >= 0)
        return CreateInstance(cls, 1, saveable, given);
    const int32_t index = s_pReplicatorHash ? s_pReplicatorHash->FindValue(name, -1) : -1;
    return index >= 0 ? CreateInstance(index, 0, saveable, given) : -1;
    unguard;
}

// Links a record to the native object named in its header word. It returns true even if there is
// none, since a script object need not have a native part; an id the object already has is kept.
bool cClassManager::TakeObject(cObjRecord* record)
{
    if (!record->m_pState || !record->m_pState->m_pThis || !record->GetDataAddr())
        return false;
    if (!record->GetObject()) {
        m_nTemp = record->GetDataWord(cObjRecord::HEADER_OBJECT);
        record->SetObject(cBaseClass::FromScrAddr(static_cast<uint32_t>(m_nTemp)));
    }
    cBaseClass* object = record->GetObject();
    if (object && object->m_iObjectId < 0)
        object->m_iObjectId = record->GetDataWord(cObjRecord::HEADER_ID);
    return true;
}

cBaseClass* cClassManager::FindObject(int32_t id)
{
    cObjRecord* record = GetRecord(id);
    if (!record || !EnsureObject(record))
        return nullptr;
    return record->GetObject();
}

bool cClassManager::GetObjectHeader(int32_t id, int32_t words[3])
{
    const cObjRecord* record = GetRecord(id);
    if (!record)
        return false;
    for (int32_t i = 0; i < cObjRecord::HEADER_WORDS; i++)
        words[i] = record->GetDataWord(i);
    return true;
}

tScrAddr cClassManager::GetObjectData(int32_t id) const
{
    const cObjRecord* record = GetRecord(id);
    return record ? record->m_pObjData : 0;
}

bool cClassManager::SwitchToBack(int32_t id)
{
    cObjRecord* record = GetRecord(id);
    if (!record)
        return false;
    record->SwitchToBack();
    return true;
}

void cClassManager::ForceReturn(int32_t id)
{
    if (cObjRecord* record = GetRecord(id))
        record->ForceReturn();
}

// ---- one object seen from outside ----

int32_t* cClassManager::GetValue(int32_t id, const tVarHandle* handle)
{
    cObjRecord* record = GetRecord(id);
    if (!handle || !record)
        return nullptr;
    cScrArena& arena = cScrArena::Get();
    tScrAddr base = 0;
    // A script object has two bases: its data words for script variables and its native object for
    // native ones, chosen by m_bNative.
    if (record->m_pClass && !handle->m_bNative) {
        base = record->GetDataAddr();
    } else {
        EnsureObject(record);
        base = record->GetObject() ? ScrAddr(record->GetObject()) : 0;
    }
    // Summed in 64 bits so that the offset cannot wrap: base 16 with offset -20 gives -4 and is
    // refused, where 32 unsigned bits would give 4294967292.
    const int64_t at = int64_t(base) + handle->m_iOffset;
    if (!base || at < 0 || at > int64_t(UINT32_MAX) || !arena.Contains(static_cast<tScrAddr>(at), 4))
        return nullptr;
    return static_cast<int32_t*>(arena.ToPtr(static_cast<tScrAddr>(at), 4));
}

int cClassManager::SetValue(int32_t id, const tVarHandle* handle, const cScrArgs& words)
{
    guard(cClassManager::SetValue);
    cObjRecord* record = GetRecord(id);
    const int32_t count = words.GetCount();
    if (!record || !handle || count > cScrArgs::kMaxWords)
        return 0;
    for (int32_t i = 0; i < count; i++)
        m_Args[i] = words.GetWords()[i];
    if (record->m_pClass && !handle->m_bNative) {
        // Script data: words of the object's own data stack.
        const int32_t first = handle->m_iOffset / 4;
        const cVMStack* data = record->m_pState->m_pData;
        // m_iOffset counts bytes: 20 with three words fills words 5 to 7 and needs a capacity of
        // at least 8. The whole range is checked before the first word is written.
        if (handle->m_iOffset < 0 || !data || int64_t(first) + count > data->GetCapacity())
            return 0;
        for (int32_t i = 0; i < count; i++)
            record->SetDataWord(first + i, m_Args[i]);
        return 1;
    }
    EnsureObject(record);
    cBaseClass* object = record->GetObject();
    if (!object)
        return 0;
    // A native member lies inside its object's block.
    cScrArena& arena = cScrArena::Get();
    const tScrAddr base = ScrAddr(object);
    if (handle->m_iOffset < 0 || int64_t(handle->m_iOffset) + 4 * count > arena.BlockSize(base))
        return 0;
    for (int32_t i = 0; i < count; i++)
        arena.Store32(base + static_cast<uint32_t>(handle->m_iOffset + 4 * i), static_cast<uint32_t>(m_Args[i]));
    return 1;
    unguard;
}

cFncHandle* cClassManager::GetFunctionHandle(int32_t id, const char* name)
{
    cObjRecord* record = GetRecord(id);
    if (!record || !record->m_pClass || !m_pVM)
        return nullptr;
    EnsureObject(record);
    return m_pVM->GetFncHandle(record->m_nClassID, name);
}

cFncHandle* cClassManager::GetFunctionHandle(const char* name, int32_t cls)
{
    return m_pVM ? m_pVM->GetFncHandle(cls, name) : nullptr;
}

int cClassManager::IsBasedOn(int32_t id, const char* className)
{
    cObjRecord* record = GetRecord(id);
    if (!record)
        return 0;
    EnsureObject(record);
    // The script class chain is tried first, then the class records of the native object, so a
    // script object also counts as based on its native parents.
    if (record->m_pClass && m_pVM) {
        int32_t nativeBase = -1;
        if (m_pVM->IsBasedOn(record->m_nClassID, className, &nativeBase))
            return 1;
    }
    cBaseClass* object = record->GetObject();
    return object ? object->IsBasedOn(className) : 0;
}

// Writes a reference of three words for the script. If the object is missing or of another class
// it writes 0, -1, -1, so no stale reference remains; only a reference outside the arena is left
// untouched.
void cClassManager::GetInstance(int32_t id, uint32_t reference, int32_t classNumber)
{
    guard(cClassManager::GetInstance);
    cScrArena& arena = cScrArena::Get();
    if (!arena.Contains(reference, 12))
        return;
    int32_t words[3] = { 0, -1, -1 };
    cClassManager* manager = s_pManager;
    cObjRecord* record = manager ? manager->GetRecord(id) : nullptr;
    bool matches = false;
    // Numbers from 1 up are script classes, and the match is exact, without base classes.
    if (record && classNumber >= 1) {
        matches = classNumber == record->m_nClassID;
    } else if (record) {
        // Minus a compiled native-class number: the class map gives the
        // registry index that the object's class index holds.
        const tImportMap* map = cImportMaps::s_pClassMap;
        // -4 becomes entry 4 of the map, and the object matches if that entry equals its
        // m_iClassIdx.
        const int32_t number = -classNumber;
        manager->EnsureObject(record);
        const cBaseClass* object = record->GetObject();
        matches = object && map && number >= 0 && number < map->Size() && map->m_Entries[number] == object->m_iClassIdx;
    }
    if (matches) {
        words[0] = static_cast<int32_t>(record->m_pClass ? record->GetDataAddr() : record->GetObjectCell());
        words[1] = record->GetDataWord(cObjRecord::HEADER_TABLE);
        words[2] = id;
    }
    for (int i = 0; i < 3; i++)
        arena.Store32(reference + 4u * i, static_cast<uint32_t>(words[i]));
    unguard;
}
