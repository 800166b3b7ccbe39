// Native calls: scripts call member functions of native objects and the
// engine's static functions through their export records, and a latent
// member function suspends the script object until its wait is over.

#include "engine/script/vm/VMachine.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/ExportLookup.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachineOps.h"

namespace {

bool IsFloatPath(uint8_t opcode)
{
    switch (opcode) {
    case SYS_NCALLF_REF: case SYS_NCALLF: case SYS_NCALLF_LAT: case SYS_NCALLF_THIS: case SYS_SCALLF:
        return true;
    default:
        return false;
    }
}

} // namespace

void cVMachine::BindNativeCalls(tDispatch& dispatch)
{
    auto& sys = dispatch.m_aGroups[GROUP_SYS];
    for (int opcode = SYS_NCALL_REF; opcode <= SYS_NCALLF_THIS; opcode++)
        sys[opcode] = &cVMachine::OpNativeCall;
    sys[SYS_SCALL] = sys[SYS_SCALLF] = &cVMachine::OpStaticCall;
}

// The last argument is on top; buffer word 0 receives the first. Words that
// would land beyond the buffer are popped and dropped.
bool cVMachine::CollectArgs(int32_t count, int32_t* buffer)
{
    for (int32_t i = 0; i < count; i++) {
        int32_t word;
        if (!PopData(word))
            return false;
        const int32_t index = count - 1 - i;
        if (index < 10)
            buffer[index] = word;
    }
    return true;
}

void cVMachine::ManageTextResult(uint32_t result)
{
    m_pCurrent->AddManaged(result, m_pCurrent->m_pData->GetTop() + 1, MANAGED_BUFFER);
}

// The thunk converts each word to the parameter's own type, so both paths
// hand the words over unchanged; they differ only in the buffer they use.
// words is the record's count of call words, which a caller that checked it
// already passes as it read it.
inline void cVMachine::CallTaken(const cExportKey* record, cBaseClass* object, const int32_t* buffer, int32_t words)
{
    m_pNativeObject = object;
    uint32_t result = 0;
    if (words <= kMaxNativeArgs)
        result = record->m_pfnCall(object, reinterpret_cast<const uint32_t*>(buffer));
    PushResult(record->m_iType, result);
}

void cVMachine::CallNative(const cExportKey* record, cBaseClass* object, const int32_t* buffer)
{
    m_pNativeObject = object;
    if (!NativeTakes(record, object)) {
        Printf(CH_SCRIPT, "Invalid function call\n");
        return;
    }
    CallTaken(record, object, buffer, record->GetCallWords());
}

bool cVMachine::NativeTakes(const cExportKey* record, const cBaseClass* object)
{
    return record && object && record->m_pfnCall && (!record->m_pfnAccepts || record->m_pfnAccepts(object));
}

bool cVMachine::NativeThis(int32_t function, tCallSite& site)
{
    cState* state = m_pCurrent;
    cVMStack* data = state->m_pData;
    if (!data)
        return false;
    const int32_t* w = data->GetData();
    int32_t top = data->GetTop();
    const cScrArena& arena = cScrArena::Get();
    // The record by the site's class-map number, found anew when the number
    // or the version word is another.
    const cExportKey* record = nullptr;
    if (top >= 0) {
        const uint64_t version = ScrVersion::Get();
        const uint32_t number = static_cast<uint32_t>(w[top]);
        if (site.m_uVersion == version && site.m_uKey == number) {
            record = site.m_pExport;
        } else if ((record = ExportFunction(w[top], function))) {
            site.m_uVersion = version;
            site.m_uKey = number;
            site.m_pExport = record;
        }
    }
    const tScrAddr objectWord = state->m_pThis;
    if (!record || IsFailing() || !arena.Contains(objectWord, 4))
        return false;
    const int32_t words = record->GetCallWords();
    if (words < 0 || words > top || words > kMaxNativeArgs)
        return false;
    // The object the state called last is still that word's while no object
    // came or went, and the record still takes it while its type is the
    // same: neither is looked up again.
    cState::tNativeSeen& seen = state->m_NativeSeen;
    const uint32_t word = arena.Load32(objectWord);
    cBaseClass* object = seen.m_pObject;
    bool taken = seen.m_uWord == word && seen.m_pRecord == record && record->m_pfnCall &&
                 seen.m_uLive == cBaseClass::LiveChanges() && &typeid(*object) == seen.m_pType;
    if (!taken) {
        object = NativeAt(static_cast<int32_t>(word));
        if (!object)
            return false;
        taken = NativeTakes(record, object);
        if (taken)
            seen = { cBaseClass::LiveChanges(), word, object, record, &typeid(*object) };
    }
    int32_t* buffer = m_Instr.m_cOpcode == SYS_NCALLF_THIS ? m_aFloatArgs : m_aIntArgs;
    top -= 1 + words;
    for (int32_t i = 0; i < words; i++)
        buffer[i] = w[top + 1 + i];
    data->SetTop(top);
    const int32_t pc = state->m_iPC;
    if (taken)
        CallTaken(record, object, buffer, words);
    else
        CallNative(record, object, buffer);
    state->m_iPC = pc;
    return true;
}

void cVMachine::FunctionCall(const cExportKey* record, cBaseClass* object)
{
    CallNative(record, object, m_aIntArgs);
}

void cVMachine::FunctionCallF(const cExportKey* record, cBaseClass* object)
{
    CallNative(record, object, m_aFloatArgs);
}

// The class number, the object and the arguments are all taken before the
// call; the native function may run script code on this very state, so the
// program counter is kept across it.
void cVMachine::OpNativeCall()
{
    cState* state = m_pCurrent;
    const uint8_t opcode = m_Instr.m_cOpcode;
    const int32_t pc = state->m_iPC;
    const cExportKey* record = GetClassReference();
    if (IsFailing())
        return;
    int32_t word = 0;
    tScrAddr address;
    switch (opcode) {
    case SYS_NCALL_REF:
    case SYS_NCALLF_REF: {
        int32_t at;
        if (!PopData(at) || !LoadWord(static_cast<tScrAddr>(at), word))
            return;
        break;
    }
    case SYS_NCALL_THIS:
    case SYS_NCALLF_THIS:
        if (!ObjectWord(0, address) || !LoadWord(address, word))
            return;
        break;
    default:
        if (!PopData(word))
            return;
        break;
    }
    const bool floats = IsFloatPath(opcode);
    if (record && !CollectArgs(record->GetCallWords(), floats ? m_aFloatArgs : m_aIntArgs))
        return;
    if (floats)
        FunctionCallF(record, NativeAt(word));
    else
        FunctionCall(record, NativeAt(word));
    state->m_iPC = pc;
    if (opcode != SYS_NCALL_LAT && opcode != SYS_NCALLF_LAT)
        return;
    // The latent call suspends the object's own state, which has no script
    // continuation: the calling script goes on.
    const cBaseClass* object = NativeAt(word);
    if (cObjRecord* target = object && object->m_bLatent ? RecordAt(object->m_iObjectId) : nullptr) {
        target->m_pState->m_iPC = -1;
        target->SwitchToSec();
    }
}

int32_t* cVMachine::StaticArgs(uint8_t opcode)
{
    return IsFloatPath(opcode) ? m_aFloatArgs : m_aIntArgs;
}

void cVMachine::CallStatic(const cExportKey* record, const int32_t* buffer)
{
    cState* state = m_pCurrent;
    const int32_t pc = state->m_iPC;
    uint32_t result = 0;
    if (record->GetCallWords() <= kMaxNativeArgs)
        result = record->m_pfnCall(nullptr, reinterpret_cast<const uint32_t*>(buffer));
    state->m_iPC = pc;
    PushResult(record->m_iType, result);
}

void cVMachine::OpStaticCall()
{
    const cExportKey* record = StaticRecord(m_Instr.Operand());
    if (!record) {
        Printf(CH_SCRIPT, "Invalid function call\n");
        return;
    }
    int32_t* buffer = StaticArgs(m_Instr.m_cOpcode);
    if (CollectArgs(record->GetCallWords(), buffer))
        CallStatic(record, buffer);
}

// Group 6: a member function of the running object's own native part. A
// latent one suspends the running object and ends the run.
int cVMachine::NativeCall()
{
    guard(cVMachine::NativeCall);
    if (m_Instr.m_cOpcode > NAT_LAST_OP)
        return 0;
    cState* state = m_pCurrent;
    const int32_t pc = state->m_iPC;
    const cExportKey* record = GetClassReference();
    tScrAddr address;
    int32_t word;
    if (IsFailing() || !ObjectWord(0, address) || !LoadWord(address, word))
        return 0;
    const bool floats = m_Instr.m_cOpcode == NAT_CALLF;
    if (record && !CollectArgs(record->GetCallWords(), floats ? m_aFloatArgs : m_aIntArgs))
        return 0;
    if (floats)
        FunctionCallF(record, NativeAt(word));
    else
        FunctionCall(record, NativeAt(word));
    state->m_iPC = pc;
    const cBaseClass* object = NativeAt(word);
    if (!object || !object->m_bLatent)
        return 0;
    if (cObjRecord* target = RecordAt(object->m_iObjectId)) {
        m_pLatentRecord = target;
        target->SwitchToSec();
    }
    m_pCurrent = state;
    return 1;
    unguard;
}
