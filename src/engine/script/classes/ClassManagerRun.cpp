// How the class manager makes script objects run: the update and draw of
// every tick, the calls of base functions and of functions by handle, the
// resumption of latent waits, and the class states of script objects. Every
// script handler runs in the object's own state; where a script class has no
// handler, the native object's operation of the same name runs.

#include "engine/script/classes/ClassManager.h"

#include <bit>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManagerEnsure.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ManagerBusy.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

// Stands for state -1, which has no entry in a class's m_pStates and so no name of its own there.
constexpr const char* kDefaultStateName = "Default State";

// The root class's export record of a base function, or null.
const cExportKey* BaseFunction(int32_t index)
{
    // Until the root class has an export table every index gives null, and ExecuteAll and
    // ExecuteOne then return without running anything.
    const cExportInf* root = cBaseClass::GetBaseReplicator()->m_pExport;
    if (!root || index < 0 || index >= static_cast<int32_t>(root->m_Functions.size()))
        return nullptr;
    return root->m_Functions[index];
}

// Must be read before a handler is called, since CollectReturn takes only words above this height
// as results. The -1 for a record without a data stack does no harm there: CollectReturn pops
// nothing when that stack is missing.
int32_t DataTop(const cObjRecord* record)
{
    return record->m_pState && record->m_pState->m_pData ? record->m_pState->m_pData->GetTop() : -1;
}

void CallExport(const cExportKey* key, cBaseClass* object, const int32_t* args)
{
    // m_pfnAccepts is optional: a record without it takes any object, one with it can refuse the
    // object. A refused call leaves only the log line, as nothing is returned to the caller.
    if (!key || !key->m_pfnCall || !object || (key->m_pfnAccepts && !key->m_pfnAccepts(object))) {
        Printf(CH_SCRIPT, "Invalid function call\n");
        return;
    }
    // The words are passed on bit for bit, so a float argument has to be stored in args as its bit
    // pattern, not as a converted integer.
    key->m_pfnCall(object, reinterpret_cast<const uint32_t*>(args));
}

} // namespace

int cClassManager::CallHandler(cObjRecord* record, int32_t code, int32_t frameWords, const int32_t* args,
                               int32_t count)
{
    guard(cClassManager::CallHandler);
    // A latent call of the handler finds its record by the native part's id.
    EnsureObject(record);
    // The result of the check above is not used, so a script handler still runs for an object that
    // has no native part.
    return CallEnsured(record, code, frameWords, args, count);
    unguard;
}

int cClassManager::CallEnsured(cObjRecord* record, int32_t code, int32_t frameWords, const int32_t* args,
                               int32_t count)
{
    guard(cClassManager::CallEnsured);
    cState* state = record->m_pState;
    if (m_pVM && state) {
        // A negative result means the call was not taken this way; the code below then builds the
        // call record by hand and runs the handler through ExecuteDirect.
        const int result = m_pVM->ExecuteFresh(code, frameWords, state, args, count);
        if (result >= 0)
            return result;
    }
    cVMStack* data = state ? state->m_pData : nullptr;
    cVMStack* calls = state ? state->m_pCalls : nullptr;
    // Three call-record words here and two more from the machine.
    if (!m_pVM || !data || !calls || calls->GetTop() + 5 > calls->GetCapacity() ||
        data->GetTop() + count >= data->GetCapacity()) {
        Printf(CH_SCRIPT, "Script handler of object %d does not fit the stacks of its state\n", record->m_nID);
        return 1;
    }
    // Room for both was checked above: each stack's words go in, then its top
    // once, rather than a push at a time through the top in memory.
    const int32_t callTop = calls->GetTop(), height = data->GetTop();
    int32_t* callWords = calls->GetData() + callTop;
    // The height stored last was read before the arguments go in, so it marks the data stack
    // without them. The frame is stored as a position that fits a call-stack word.
    callWords[1] = state->PositionOf(state->m_pFrame);
    callWords[2] = static_cast<int32_t>(state->GetManaged().size());
    callWords[3] = height;
    calls->SetTop(callTop + 3);
    int32_t* words = data->GetData() + height;
    // The top is the index of the last word in use, so arguments start one above it. With height 7
    // and count 2 they go to words 8 and 9 and the top becomes 9; this is why the check above
    // refuses a top plus count that reaches the capacity.
    for (int32_t i = 0; i < count; i++)
        words[i + 1] = args[i];
    data->SetTop(height + (count > 0 ? count : 0));
    return m_pVM->ExecuteDirect(code, frameWords, state, 0, 0);
    unguard;
}

// Only words above the height before the call are results: a function that
// left none never takes words of the object's own data.
void cClassManager::CollectReturn(cObjRecord* record, int32_t type, int32_t height)
{
    if (!m_pVM)
        return;
    // The size is held within 0 to 3 words, so a type with a negative size returns nothing and a
    // larger one never writes past buffer[2].
    m_nTemp = ScrType::SizeOf(type);
    if (m_nTemp < 0)
        m_nTemp = 0;
    if (m_nTemp > 3)
        m_nTemp = 3;
    m_pVM->SetReturnType(type);
    cVMStack* data = record->m_pState ? record->m_pState->m_pData : nullptr;
    int32_t* buffer = m_pVM->GetReturnValue();
    // Popping yields the last pushed word first, so the buffer is filled from its end. With height
    // 10, top 13 and a three-word type, words 13, 12 and 11 go to buffer[2], buffer[1] and
    // buffer[0], and the top is back at 10.
    for (int32_t i = m_nTemp - 1; i >= 0; i--) {
        if (!data || data->GetTop() <= height)
            break;
        buffer[i] = data->Pop();
    }
}

const tSlotRec* cClassManager::BaseSlot(const cObjRecord* record, int32_t baseIndex) const
{
    const cScrClass* cls = record->m_pClass;
    // A record without a script class has no overrides; the null sends the callers on to the
    // native operation.
    if (!cls)
        return nullptr;
    return cls->GetAtbSlot(record->m_nState, baseIndex);
}

// Every update asks for the same record: it is looked up again only when the
// object's class or state or the machine's classes changed.
const tSlotRec* cClassManager::UpdateSlot(cObjRecord* record) const
{
    // Needs a machine: UpdateOne and UpdateAll return early without one. A null slot is remembered
    // as well, so a class without an Update handler does not repeat the search on each tick.
    cObjRecord::tUpdateSeen& seen = record->m_UpdateSeen;
    const uint64_t classes = m_pVM->GetClassChanges();
    // All three values have to match. An object that goes from state 2 to state 3 differs in
    // m_nState and gets a new look-up on its next update, even though its class is the same.
    if (seen.m_uClasses != classes || seen.m_pClass != record->m_pClass || seen.m_nState != record->m_nState)
        seen = { record->m_pClass, record->m_nState, classes, BaseSlot(record, cBaseClass::BASE_UPDATE) };
    return seen.m_pSlot;
}

// Expects the arguments in m_Args already. Only a script handler's result is collected here; a
// native operation runs through its export record and nothing is copied to the return buffer.
bool cClassManager::ExecuteBase(cObjRecord* record, int32_t baseIndex, int32_t count, bool collect)
{
    const cExportKey* key = BaseFunction(baseIndex);
    const tSlotRec* slot = BaseSlot(record, baseIndex);
    if (slot && slot->m_iCode >= 0) {
        const int32_t height = DataTop(record);
        CallHandler(record, slot->m_iCode, slot->m_iFrameSize, m_Args, count);
        if (collect && key)
            CollectReturn(record, key->m_iType, height);
        return true;
    }
    // Only objects of a script class need their native part looked up; a purely native record uses
    // the object it has. False ends the whole pass in ExecuteAll, not just this object's turn.
    if (record->m_pClass && !EnsureObject(record))
        return false;
    if (cBaseClass* object = record->GetObject())
        CallExport(key, object, m_Args);
    return true;
}

void cClassManager::ExecuteAll(int32_t baseIndex, const cScrArgs& args)
{
    guard(cClassManager::ExecuteAll);
    const cExportKey* key = BaseFunction(baseIndex);
    // BaseFunction accepts any index of the root's export table, so the base range is checked
    // separately. The parameter count is checked before the copy into m_Args, which has room for
    // ten words.
    if (baseIndex < 0 || baseIndex >= cBaseClass::BASE_COUNT || !key || key->m_iCount > cScrArgs::kMaxWords)
        return;
    // While this lives, an object removed by a handler leaves the table at once but is not
    // destroyed, so the record pointer in use stays valid until the run ends.
    cManagerBusy busy(*this);
    const int32_t count = key->m_iCount;
    for (int32_t i = 0; i < count; i++)
        m_Args[i] = args.GetWords()[i];
    // The count is fixed before the loop. With five objects, one created as id 5 during the pass
    // is first reached by the next pass. Records are fetched afresh for each id, so one removed
    // earlier in the pass reads as null and is skipped.
    const int32_t objects = GetObjectCount();
    for (int32_t id = 0; id < objects; id++) {
        cObjRecord* record = GetRecord(id);
        if (record && !ExecuteBase(record, baseIndex, count, true))
            break;
    }
    unguard;
}

void cClassManager::ExecuteOne(int32_t id, int32_t baseIndex, const cScrArgs& args)
{
    guard(cClassManager::ExecuteOne);
    const cExportKey* key = BaseFunction(baseIndex);
    cObjRecord* record = GetRecord(id);
    if (baseIndex < 0 || baseIndex >= cBaseClass::BASE_COUNT || !key || key->m_iCount > cScrArgs::kMaxWords ||
        !record || (!record->m_pClass && !record->GetObject()))
        return;
    cManagerBusy busy(*this);
    for (int32_t i = 0; i < key->m_iCount; i++)
        m_Args[i] = args.GetWords()[i];
    ExecuteBase(record, baseIndex, key->m_iCount, true);
    unguard;
}

// A function redefined by the object's current state runs in place of the
// handle's. Frame sizes of function records count bytes; the call counts words.
void cClassManager::ExecuteByClass(const cFncHandle* handle, int32_t id, const cScrArgs& args)
{
    guard(cClassManager::ExecuteByClass);
    if (id < 0 || id >= GetObjectCount() || !handle)
        return;
    const int32_t count = handle->m_iParamCount;
    if (count > cScrArgs::kMaxWords || count < 0)
        return;
    for (int32_t i = 0; i < count; i++)
        m_Args[i] = args.GetWords()[i];
    cObjRecord* record = GetRecord(id);
    if (!record || !record->m_pClass)
        return;
    cManagerBusy busy(*this);
    const cScrClass* cls = record->m_pClass;
    // m_pEntry has two meanings: a code position for a script function, the address of an export
    // record for a native one. The value taken here is used only if script ends up true, and a
    // state override replaces it first.
    int32_t code = static_cast<int32_t>(handle->m_pEntry);
    int32_t frameBytes = handle->m_iFrameSize;
    int32_t type = handle->m_iReturnType;
    bool script = !handle->m_bNative;
    // The default state, -1, gives null here, so the handle's own function runs.
    const cStaClass* state = record->m_nState >= 0 && record->m_nState < static_cast<int32_t>(cls->m_pStates.size())
                                 ? cls->m_pStates[record->m_nState] : nullptr;
    // The handle's key is used directly as the bucket number, so the override is found only if the
    // name falls into that same bucket in the state's table. A key beyond the table skips the
    // search.
    if (state && state->m_pFncHash && handle->m_pName && handle->m_iKey >= 0 &&
        handle->m_iKey < state->m_pFncHash->GetBuckets()) {
        // The search starts behind the bucket's head node, which is never compared. Different
        // names can share a bucket, hence the name test on each node.
        for (const cHNod* node = state->m_pFncHash->GetBucket(handle->m_iKey)->m_pNext; node; node = node->m_pNext) {
            if (!cStrHash::NamesMatch(node->m_pName, handle->m_pName))
                continue;
            const cFncClass* function = node->m_iValue >= 0 && node->m_iValue < static_cast<int32_t>(state->m_pFncs.size())
                                            ? state->m_pFncs[node->m_iValue] : nullptr;
            const tSlotRec* slot = function ? SlotAt(state->m_pSlots, state->m_iSlotCount, function->m_iSlot) : nullptr;
            // The code position comes from the slot, the frame size and return type from the
            // function record. Setting script makes an override run even when the handle names a
            // native function. Without a slot the handle's values stay.
            if (slot) {
                code = slot->m_iCode;
                frameBytes = function->m_iFrameSize;
                type = function->m_iReturnType;
                script = true;
            }
            break;
        }
    }
    if (script) {
        const int32_t height = DataTop(record);
        // A frame of 24 bytes is passed as 6 words. The slot records used by ExecuteBase and
        // DrawRecord already count words and are passed undivided.
        CallHandler(record, code, frameBytes / 4, m_Args, count);
        CollectReturn(record, type, height);
        return;
    }
    EnsureObject(record);
    if (cBaseClass* object = record->GetObject())
        CallExport(reinterpret_cast<const cExportKey*>(handle->m_pEntry), object, m_Args);
    unguard;
}

// Out of the update's own code: most updates wait on nothing, and the resume's
// registers would be kept across every one of them.
__attribute__((noinline)) bool cClassManager::UpdateLatent(cObjRecord* record, cBaseClass* object)
{
    // As long as LatentCare returns false the wait goes on, and true tells UpdateRecord to run
    // neither the Update handler nor the native Update in this tick.
    if (!object->LatentCare())
        return true;
    cState* state = record->m_pState;
    // ExecuteDirect goes on from the state's current registers, so the saved ones must be put back
    // before it is called.
    state->m_pThis = state->m_pSavedThis;
    state->m_pFrame = state->m_pSavedFrame;
    state->m_iPC = state->m_iSavedPC;
    // Without a saved position there is no script to resume, and the object gets its normal update
    // in this same tick.
    if (state->m_iPC <= 0)
        return false;
    if (state->m_iPC < m_pVM->GetInstructionCount()) {
        m_pVM->ExecuteDirect(state->m_iPC, 0, state, 1, 0);
        // A call-stack word that named no place came from a damaged
        // saved game: as after a load that cannot resume, the object
        // goes back to idle in its default state.
        if (m_pVM->GetRunFailed() && GetRecord(record->m_nID) == record) {
            // The table test above matters because the resumed script may have removed its own
            // object: the record still exists then, but it is no longer in the table and must not
            // be reset.
            if (state->m_bLostPlace)
                record->ForceReturn();
            else
                record->SwitchToBack();
        }
    } else {
        // The saved position lies beyond the loaded code, so the suspended call cannot go on and
        // is dropped instead of run.
        record->SwitchToBack();
    }
    return true;
}

[[gnu::always_inline]] inline bool cClassManager::UpdateRecord(cObjRecord* record, float seconds)
{
    // False makes UpdateAll stop, leaving the objects with higher ids without an update in this
    // tick.
    if (!EnsureObject(record))
        return false;
    cBaseClass* object = record->GetObject();
    if (object) {
        // Time is added before the wait is examined, so an object's life time also grows while it
        // waits.
        object->AddLifeTime(seconds);
        if (object->m_bLatent && UpdateLatent(record, object))
            return true;
    }
    const tSlotRec* slot = UpdateSlot(record);
    if (slot && slot->m_iCode >= 0) {
        // Arguments are raw 32-bit words: 0.5 is passed as 0x3F000000, where a numeric conversion
        // would give 0. A local word is used, so m_Args is left alone, and the object was ensured
        // above, which is why CallEnsured is enough.
        const int32_t arg = std::bit_cast<int32_t>(seconds);
        CallEnsured(record, slot->m_iCode, slot->m_iFrameSize, &arg, 1);
    } else if (object) {
        object->Update(seconds);
    }
    return true;
}

void cClassManager::UpdateOne(int32_t id, float seconds)
{
    guard(cClassManager::UpdateOne);
    cObjRecord* record = GetRecord(id);
    // The machine is tested here because UpdateSlot uses it without a test of its own.
    if (!record || !m_pVM)
        return;
    cManagerBusy busy(*this);
    UpdateRecord(record, seconds);
    unguard;
}

void cClassManager::UpdateAll(float seconds)
{
    guard(cClassManager::UpdateAll);
    if (!m_pVM)
        return;
    cManagerBusy busy(*this);
    // As in ExecuteAll, objects appended during the pass wait for the next one.
    const int32_t objects = GetObjectCount();
    for (int32_t id = 0; id < objects; id++) {
        cObjRecord* record = GetRecord(id);
        if (record && !UpdateRecord(record, seconds))
            break;
    }
    unguard;
}

bool cClassManager::DrawRecord(cObjRecord* record)
{
    const tSlotRec* slot = BaseSlot(record, cBaseClass::BASE_DRAW);
    if (slot && slot->m_iCode >= 0) {
        // The count of 0 means that nothing is read from m_Args, whatever an earlier call left
        // there.
        CallHandler(record, slot->m_iCode, slot->m_iFrameSize, m_Args, 0);
        return true;
    }
    if (record->m_pClass && !EnsureObject(record))
        return false;
    if (cBaseClass* object = record->GetObject())
        object->Draw();
    return true;
}

void cClassManager::DrawOne(int32_t id)
{
    guard(cClassManager::DrawOne);
    cObjRecord* record = GetRecord(id);
    if (!record)
        return;
    cManagerBusy busy(*this);
    DrawRecord(record);
    unguard;
}

void cClassManager::DrawAll()
{
    guard(cClassManager::DrawAll);
    // Unlike UpdateAll this does not ask for a machine: native objects are drawn without one,
    // while a script Draw handler then only logs a message in CallEnsured.
    cManagerBusy busy(*this);
    const int32_t objects = GetObjectCount();
    for (int32_t id = 0; id < objects; id++) {
        cObjRecord* record = GetRecord(id);
        if (record && !DrawRecord(record))
            break;
    }
    unguard;
}

void cClassManager::BeginOne(cObjRecord* record)
{
    guard(cClassManager::BeginOne);
    if (!record)
        return;
    cManagerBusy busy(*this);
    // The handler is looked up in the state the record has now, so SwitchState must set the new
    // state before it calls this.
    const tSlotRec* slot = BaseSlot(record, cBaseClass::BASE_BEGIN);
    if (slot && slot->m_iCode >= 0)
        CallHandler(record, slot->m_iCode, slot->m_iFrameSize, m_Args, 0);
    else if ((!record->m_pClass || EnsureObject(record)) && record->GetObject())
        record->GetObject()->Begin();
    unguard;
}

void cClassManager::EndOne(cObjRecord* record)
{
    guard(cClassManager::EndOne);
    if (!record)
        return;
    cManagerBusy busy(*this);
    // Looked up in the state being left, which is why SwitchState calls this before it changes
    // m_nState.
    const tSlotRec* slot = BaseSlot(record, cBaseClass::BASE_END);
    if (slot && slot->m_iCode >= 0)
        CallHandler(record, slot->m_iCode, slot->m_iFrameSize, m_Args, 0);
    else if ((!record->m_pClass || EnsureObject(record)) && record->GetObject())
        record->GetObject()->End();
    unguard;
}

// ---- class states ----

int32_t cClassManager::GetCurrentState(int32_t id)
{
    const cObjRecord* record = GetRecord(id);
    return record ? record->m_nState : -2;
}

const char* cClassManager::GetCurrentStateName(int32_t id)
{
    const cObjRecord* record = GetRecord(id);
    if (!record)
        return nullptr;
    // Tested first because GetStateName refuses negative indices and would return null for the
    // default state.
    if (record->m_nState == -1)
        return kDefaultStateName;
    return GetStateName(record->m_nState, record->m_nClassID);
}

const char* cClassManager::GetStateName(int32_t state, int32_t cls)
{
    const cScrClass* record = m_pVM ? m_pVM->GetClass(cls) : nullptr;
    if (!record || state < 0 || state >= static_cast<int32_t>(record->m_pStates.size()) || !record->m_pStates[state])
        return nullptr;
    return record->m_pStates[state]->m_pName;
}

int32_t cClassManager::GetStateID(const char* name, int32_t cls)
{
    const cScrClass* record = m_pVM ? m_pVM->GetClass(cls) : nullptr;
    if (!record || !record->m_pStateHash || !name)
        return -2;
    return record->FindState(name);
}

int32_t cClassManager::GetStateID(int32_t id, const char* name)
{
    const cObjRecord* record = GetRecord(id);
    // Objects of native classes have no script states, so any name gives -2 for them.
    if (!record || !record->m_pClass)
        return -2;
    return GetStateID(name, record->m_nClassID);
}

// Callers must have checked that the class exists and that state names an existing entry, as
// neither is tested here. The busy mark spans both handlers: if End removes the object, the record
// is still there for the lines that follow and for Begin.
void cClassManager::SwitchState(cObjRecord* record, int32_t state)
{
    cManagerBusy busy(*this);
    EndOne(record);
    record->m_nState = state;
    // The object's header word and m_nState must change together and before Begin runs; otherwise
    // the object's data would still point to the slots of the state just left.
    m_nTemp = static_cast<int32_t>(record->m_pClass->m_pStates[state]->m_pSlots);
    record->SetDataWord(cObjRecord::HEADER_TABLE, m_nTemp);
    BeginOne(record);
}

int cClassManager::SetState(int32_t id, int32_t state)
{
    guard(cClassManager::SetState);
    cObjRecord* record = GetRecord(id);
    if (!record)
        return 0;
    // Comparing before the range check lets -1 succeed for an object already in its default state,
    // while the same request from state 2 is refused below.
    if (state == record->m_nState)
        return 1;
    EnsureObject(record);
    const cBaseClass* object = record->GetObject();
    const cScrClass* cls = record->m_pClass;
    // A pending latent wait blocks the switch because End and Begin would run on the same stacks
    // that still hold the suspended call.
    if (!object || object->m_bLatent || !cls || state < 0 || state >= static_cast<int32_t>(cls->m_pStates.size()) ||
        !cls->m_pStates[state])
        return 0;
    SwitchState(record, state);
    return 1;
    unguard;
}

int cClassManager::SetState(int32_t id, const char* name)
{
    guard(cClassManager::SetState);
    cObjRecord* record = GetRecord(id);
    if (!record || !EnsureObject(record))
        return 0;
    const cBaseClass* object = record->GetObject();
    const cScrClass* cls = record->m_pClass;
    // This comes before the name is compared, so during a wait even a request for the current
    // state returns 0, unlike the call by index.
    if (!object || object->m_bLatent || !cls)
        return 0;
    // An unknown name gives -2, which differs from the default state's -1, so it cannot pass as
    // the current state and is refused by the range check.
    const int32_t state = GetStateID(name, record->m_nClassID);
    if (state == record->m_nState)
        return 1;
    if (state < 0 || state >= static_cast<int32_t>(cls->m_pStates.size()) || !cls->m_pStates[state])
        return 0;
    SwitchState(record, state);
    return 1;
    unguard;
}
