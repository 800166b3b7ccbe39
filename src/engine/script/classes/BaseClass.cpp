/*
 * Allocates script-visible native objects in the script arena, runs their latent waits, saves and
 * loads their base fields and exports them to scripts. Allocation and deletion keep a shared set
 * of live addresses, and FromScrAddr checks a script word against that set before it becomes a
 * pointer. Pause or WaitForTarget starts a wait, LatentCare polls it and LatentKill cuts it short,
 * with m_bLatent as the common flag. References with saved ids queue in one shared list until
 * s_ResolveReferences can map them to current objects.
 */
#include "engine/script/classes/BaseClass.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/core/containers/Immortal.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrFields.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/ScrVersion.h"
#include "engine/script/vm/StrHash.h"

namespace {

// Holds the address of the field itself, so the object that owns it must neither move nor die
// before the list is resolved or cleared.
struct tDeferredRef
{
    tScrObjLink* m_pField;
    int32_t m_iSavedId;
};

std::vector<tDeferredRef>& DeferredRefs()
{
    static std::vector<tDeferredRef> s_refs;
    return s_refs;
}

// The script addresses of the objects allocated and not yet deleted.
std::unordered_set<uint32_t>& LiveObjects()
{
    static cImmortal<std::unordered_set<uint32_t>> s_Live;   // objects may outlive statics
    return *s_Live;
}

// The saved block: 25 bytes, little-endian, no header.
const tScrFieldDesc* SavedFields()
{
    // Row order and kinds fix the layout: three floats, an int and a dword take 20 bytes, the kind
    // byte makes 21 and the link brings it to 25. The object id and class index have no row.
    static const tScrFieldDesc s_fields[] = {
        { SFK_FLOAT, SCR_OFFSET(cBaseClass, m_lifeTime), 1, 0 },
        { SFK_FLOAT, SCR_OFFSET(cBaseClass, m_fWaitTime), 1, 0 },
        { SFK_FLOAT, SCR_OFFSET(cBaseClass, m_fWaitStart), 1, 0 },
        { SFK_INT, SCR_OFFSET(cBaseClass, m_bLatent), 1, 0 },
        { SFK_DWORD4, SCR_OFFSET(cBaseClass, m_iModuleId), 1, 0 },
        { SFK_BYTE, SCR_OFFSET(cBaseClass, m_cLatentKind), 1, 0 },
        { SFK_OBJLINK, SCR_OFFSET(cBaseClass, m_pWaitTarget), 1, 0 },
    };
    return s_fields;
}
constexpr int kSavedFieldCount = 7;

} // namespace

// Checks the pointer as well as the id, because a freed id is handed out again: if id 5 now
// belongs to another object, the lookup returns a different pointer and the link reads as none.
cBaseClass* tScrObjLink::Get() const
{
    cClassManager* manager = cClassManager::GetManager();
    if (!m_pObject || !manager)
        return nullptr;
    return manager->FindObject(m_iId) == m_pObject ? m_pObject : nullptr;
}

// The address enters the live set before the constructor runs, so FromScrAddr accepts the object
// while it is still being built.
void* cBaseClass::operator new(size_t bytes)
{
    cScrArena& arena = cScrArena::Get();
    const uint32_t size = static_cast<uint32_t>(bytes);
    const tScrAddr addr = arena.Alloc(size, cScrArena::KIND_OBJECT);
    LiveObjects().insert(addr);
    s_uLiveChanges++;
    return arena.ToPtr(addr, size);
}

void cBaseClass::operator delete(void* block)
{
    if (block) {
        cScrArena& arena = cScrArena::Get();
        const tScrAddr addr = arena.ToAddr(block);
        std::unordered_set<uint32_t>& live = LiveObjects();
        live.erase(addr);
        s_uLiveChanges++;
        // With the last object its buckets go too, so that none outlives the shutdown.
        if (live.empty())
            std::unordered_set<uint32_t>().swap(live);
        // Freed last: once the arena has the block back it may hand out the address again, and by
        // then that address must no longer count as this object.
        arena.Free(addr);
    }
}

// Matches only the start address of a live object. Zero and an address in the middle of an object
// both give null.
cBaseClass* cBaseClass::FromScrAddr(uint32_t address)
{
    if (!address || !LiveObjects().count(address))
        return nullptr;
    return static_cast<cBaseClass*>(cScrArena::Get().ToPtr(address, sizeof(cBaseClass)));
}

cClassReplicator* cBaseClass::GetBaseReplicator()
{
    static cClassReplicator s_record = { "cBaseClass", static_cast<int32_t>(sizeof(cBaseClass)), "base_class", -1,
                                         GetModuleId(), nullptr, nullptr, nullptr };
    return &s_record;
}

cClassReplicator* cBaseClass::GetReplicator()
{
    return GetBaseReplicator();
}

void cBaseClass::DestroyClass()
{
    delete this;
}

int cBaseClass::Save(cStream* stream)
{
    return SaveFields(stream, "cBaseClass", this, SavedFields(), kSavedFieldCount);
}

int cBaseClass::Load(cStream* stream)
{
    return LoadFields(stream, "cBaseClass", this, SavedFields(), kSavedFieldCount);
}

// Measures against the object's own m_lifeTime, not a clock: a pause of 2.5 begun at life time 10
// is over once m_lifeTime reaches 12.5. A second call replaces the wait under way.
int cBaseClass::Pause(float seconds)
{
    m_fWaitTime = seconds;
    m_fWaitStart = m_lifeTime;
    m_cLatentKind = LATENT_TIMED;
    m_bLatent = 1;
    return 1;
}

int cBaseClass::PauseFix(int32_t milliseconds)
{
    // The product is rounded once, so 1500 gives 1.5000001, not 1.5.
    Pause(static_cast<float>(static_cast<double>(milliseconds) * static_cast<double>(0.001f)));
    return 1;
}

void cBaseClass::WaitForTarget(int32_t id)
{
    cClassManager* manager = cClassManager::GetManager();
    if (cBaseClass* target = manager ? manager->FindObject(id) : nullptr)
        m_pWaitTarget.Set(target, id);
    m_cLatentKind = LATENT_TARGET;
    m_bLatent = 1;
}

// Returns 1 when it finds the wait over, clearing m_bLatent, and 0 while it goes on. The kind is
// left standing, so m_bLatent alone tells whether a wait is pending.
int cBaseClass::LatentCare()
{
    bool over = false;
    if (m_cLatentKind == LATENT_TIMED) {
        // A negative duration never ends; a comparison with a non-number is false.
        over = m_lifeTime - m_fWaitStart >= m_fWaitTime && m_fWaitTime >= 0.0f;
    } else if (m_cLatentKind == LATENT_TARGET) {
        // The wait ends when the target is gone or is not waiting itself. Two objects that wait
        // for each other therefore keep each other latent until one is released from outside.
        const cBaseClass* target = m_pWaitTarget.Get();
        over = !target || !target->m_bLatent;
    }
    if (!over)
        return 0;
    m_bLatent = 0;
    return 1;
}

void cBaseClass::LatentKill()
{
    if (!m_bLatent)
        return;
    m_bLatent = 0;
    if (cClassManager* manager = cClassManager::GetManager())
        manager->SwitchToBack(m_iObjectId);
}

int cBaseClass::IsBasedOn(const char* className)
{
    if (!className)
        return 0;
    for (const cClassReplicator* record = GetReplicator(); record; record = record->m_pBase) {
        if (record->m_szName && std::strcmp(record->m_szName, className) == 0)
            return 1;
    }
    return 0;
}

// Functions are added in the order of eBaseFunction, Update as 0 to PauseFix as 9, so a new one
// needs its enum value and its call here in step.
cExportInf* cBaseClass::ScrExport()
{
    guard(cBaseClass::ScrExport);
    using namespace ScrType;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cBaseClass)), "none");

    s_ExportVar(table, "cBaseClass", "m_lifeTime", SCR_OFFSET(cBaseClass, m_lifeTime), tFloat);

    s_ExportBaseFunction(table, ScrNative<&cBaseClass::Update>(),
                         cExportKey::ExportFnc("Update", 1, tVoid, -1, tFloat, -1), BASE_UPDATE);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::Draw>(), cExportKey::ExportFnc("Draw", 0, tVoid, -1, -1),
                         BASE_DRAW);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::Begin>(), cExportKey::ExportFnc("Begin", 0, tVoid, -1, -1),
                         BASE_BEGIN);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::End>(), cExportKey::ExportFnc("End", 0, tVoid, -1, -1),
                         BASE_END);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::Pause>(),
                         cExportKey::ExportFnc("Pause", 1, tVoid, -1, tFloat, -1), BASE_PAUSE);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::Init>(), cExportKey::ExportFnc("Init", 0, tVoid, -1, -1),
                         BASE_INIT);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::Spawn>(), cExportKey::ExportFnc("Spawn", 0, tVoid, -1, -1),
                         BASE_SPAWN);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::Precache>(),
                         cExportKey::ExportFnc("Precache", 0, tVoid, -1, -1), BASE_PRECACHE);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::WaitForTarget>(),
                         cExportKey::ExportFnc("WaitForTarget", 1, tVoid, -1, tInt, -1), BASE_WAITFORTARGET);
    s_ExportBaseFunction(table, ScrNative<&cBaseClass::PauseFix>(),
                         cExportKey::ExportFnc("PauseFix", 1, tVoid, -1, tInt, -1), BASE_PAUSEFIX);
    return table;
    unguard;
}

// For a variable m_iIndex is the byte offset in the native object, whereas for functions and
// constants it is a place in a list.
void cBaseClass::s_ExportVar(cExportInf* table, const char* className, const char* name, int32_t offset,
                             int32_t type)
{
    cExportKey* key = cExportKey::GetExportKey();
    key->m_iType = type;
    key->m_pName = ScrStrDup(name);
    key->m_iIndex = offset;
    key->m_iTag = table->m_iTag;
    table->m_Variables.push_back(key);
}

// A constant belongs to no class table: it joins the shared static list, carrying its value as one
// data word with a count of 1.
void cBaseClass::s_ExportConstantInt(const char* name, int32_t value, int32_t tag)
{
    cExportKey* key = cExportKey::GetExportKey();
    key->m_iType = ScrType::tInt;
    key->m_iCount = 1;
    key->m_pData = static_cast<int32_t*>(cExportKey::AllocMem(4));
    key->m_pData[0] = value;
    key->m_pName = ScrStrDup(name);
    key->m_iTag = tag;
    std::vector<cExportKey*>& list = cExportLists::GetStaticVars();
    key->m_iIndex = static_cast<int32_t>(list.size());
    list.push_back(key);
}

void cBaseClass::s_ExportFunction(cExportInf* table, const tNativeSig& native, cExportKey* record)
{
    record->Bind(native);
    record->m_iTag = table->m_iTag;
    record->m_iIndex = static_cast<int32_t>(table->m_Functions.size());
    table->m_Functions.push_back(record);
}

void cBaseClass::s_ExportBaseFunction(cExportInf* table, const tNativeSig& native, cExportKey* record,
                                      int32_t baseIndex)
{
    record->m_iBaseIndex = baseIndex;
    s_ExportFunction(table, native, record);
    if (baseIndex > cExportLists::s_iHighestBaseIndex)
        cExportLists::s_iHighestBaseIndex = baseIndex;
}

void cBaseClass::s_ExportStaticFunction(const tNativeSig& native, cExportKey* record, int32_t tag)
{
    record->Bind(native);
    record->m_iTag = tag;
    std::vector<cExportKey*>& list = cExportLists::GetStaticFncs();
    record->m_iIndex = static_cast<int32_t>(list.size());
    list.push_back(record);
    // Class tables have their version moved by BuildExports after ScrExport; a static function is
    // in no such table, so the version is moved here.
    ScrVersion::Move();
}

void cBaseClass::s_AddReference(tScrObjLink* field, int32_t savedId)
{
    DeferredRefs().reserve(10);
    DeferredRefs().push_back({ field, savedId });
}

// A saved id 7 that the manager maps to 3 links the field to object 3. With no mapping or no such
// object the field is left as it was, and the list is emptied either way.
void cBaseClass::s_ResolveReferences()
{
    cClassManager* manager = cClassManager::GetManager();
    for (const tDeferredRef& ref : DeferredRefs()) {
        const int32_t id = manager ? manager->GetNewIdx(ref.m_iSavedId) : -1;
        if (cBaseClass* object = id >= 0 ? manager->FindObject(id) : nullptr)
            ref.m_pField->Set(object, id);
    }
    s_ClearReferences();
}

void cBaseClass::s_ClearReferences()
{
    // The list serves one load: its block goes with it, so that none outlives the shutdown.
    std::vector<tDeferredRef>().swap(DeferredRefs());
}

int32_t cBaseClass::s_GetReferenceCount()
{
    return static_cast<int32_t>(DeferredRefs().size());
}
