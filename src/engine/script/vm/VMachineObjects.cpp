// Objects, strings, references, output and class states: the group-0
// instructions that create what script variables hold, initialise strings,
// fill and read object references, produce text and switch the class state of
// the running object. Objects that outlive a scope belong to the class
// manager; what a scope must release goes into the current state's managed list.

#include "engine/script/vm/VMachine.h"

#include <bit>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrFormat.h"
#include "engine/script/vm/StateStack.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

constexpr int32_t kMaxFormatWords = 8;
constexpr int32_t kTraceBytes = 2048;

bool IsMember(uint8_t opcode)
{
    switch (opcode) {
    case SYS_CTOR_MEM: case SYS_NEWNAT_MEM: case SYS_NEWOBJ_MEM: case SYS_NEWNOBJ_MEM: case SYS_NULLREF_MEM:
    case SYS_NULLNREF_MEM: case SYS_INITSTR_MEM: case SYS_INITSTRA_MEM:
        return true;
    default:
        return false;
    }
}

// The word distance from data-stack element 0 of a state to an address.
int32_t SlotIndex(const cState* state, tScrAddr address)
{
    return static_cast<int32_t>((int64_t(address) - int64_t(state->m_pData->GetAddr())) / 4);
}

// A variable is made a string or a native object where it begins. One made
// again with the string of a record still in it (code run on a stack laid out
// for other code) gives that string up first instead of losing it, and the
// record holds nothing any more.
void FreeRecordString(cState* state, tScrAddr address)
{
    for (tManagedRec& record : state->GetManaged()) {
        if (record.m_iKind == MANAGED_STRING && record.m_uPtr == address)
            state->Release(record);
    }
}

int32_t MappedClass(int32_t number)
{
    const tImportMap* map = cImportMaps::s_pClassMap;
    return map && number >= 0 && number < map->Size() ? map->m_Entries[number] : -2;
}

} // namespace

void cVMachine::BindObjectOps(tDispatch& dispatch)
{
    auto& sys = dispatch.m_aGroups[GROUP_SYS];
    sys[SYS_CTOR_LOC] = sys[SYS_CTOR_MEM] = &cVMachine::OpCtor;
    sys[SYS_NEWNAT_LOC] = sys[SYS_NEWNAT_MEM] = &cVMachine::OpNewNative;
    sys[SYS_NEWOBJ_LOC] = sys[SYS_NEWOBJ_MEM] = &cVMachine::OpNewObject;
    sys[SYS_NEWNOBJ_LOC] = sys[SYS_NEWNOBJ_MEM] = &cVMachine::OpNewNativeObject;
    sys[SYS_NULLREF_LOC] = sys[SYS_NULLNREF_LOC] = sys[SYS_NULLREF_MEM] = sys[SYS_NULLNREF_MEM] = &cVMachine::OpNullRef;
    sys[SYS_CLRREF] = &cVMachine::OpClearRef;
    sys[SYS_GETIDX] = &cVMachine::OpGetIdx;
    sys[SYS_SETIDX] = &cVMachine::OpSetIdx;
    sys[SYS_SETTARGET] = &cVMachine::OpSetTarget;
    sys[SYS_INITSTR_LOC] = sys[SYS_INITSTR_MEM] = &cVMachine::OpInitStr;
    sys[SYS_INITSTRA_LOC] = sys[SYS_INITSTRA_MEM] = &cVMachine::OpInitStrArray;
    sys[SYS_PUSHSTR] = &cVMachine::OpPushStr;
    sys[SYS_TRACE] = &cVMachine::OpTrace;
    sys[SYS_SPRINTF] = &cVMachine::OpSprintf;
    sys[SYS_F2D] = &cVMachine::OpF2D;
    sys[SYS_SETSTATE] = &cVMachine::OpSetState;
    // A hook for a debugger; without one nothing happens.
    sys[SYS_BREAKPOINT] = &cVMachine::NoOperation;
}

// The word of a local (FP) or member (THIS) variable, by the opcode.
bool cVMachine::VariableWord(int32_t index, tScrAddr& address)
{
    return IsMember(m_Instr.m_cOpcode) ? ObjectWord(index, address) : FrameWord(index, address);
}

// The constructor runs on an object embedded in a frame or in the current object.
void cVMachine::OpCtor()
{
    cState* state = m_pCurrent;
    const cScrClass* cls = GetClass(m_Instr.Operand());
    const tSlotRec* constructor = ClassSlot(m_Instr.Operand(), 0);
    int32_t s;
    tScrAddr object, table;
    if (!constructor || !PopData(s))
        return;
    if (m_Instr.m_cOpcode == SYS_CTOR_LOC) {
        if (!FrameWord(s, object) || !FrameWord(s + 1, table))
            return;
        state->m_pThis = object;
    } else {
        state->m_pThis += static_cast<uint32_t>(s) * 4u;
        if (!ObjectWord(1, table))
            return;
    }
    if (PushCall(state->m_iPC) && StoreWord(table, static_cast<int32_t>(cls->m_pSlots)))
        JumpTo(constructor->m_iCode, nullptr);
}

// A native object held by the variable until the scope ends.
void cVMachine::OpNewNative()
{
    cState* state = m_pCurrent;
    const int32_t cls = MappedClass(m_Instr.Operand());
    int32_t s;
    tScrAddr address;
    if (!PopData(s) || !VariableWord(s, address))
        return;
    FreeRecordString(state, address);
    cBaseClass* object = cls >= -1 ? cClassManager::CreateClass(cls) : nullptr;
    const tScrAddr word = ScrAddr(object);
    state->AddManaged(word, SlotIndex(state, address), MANAGED_NATIVE);
    StoreWord(address, static_cast<int32_t>(word));
}

// A reference word s, s + 2 of a variable, registered as an object link.
bool cVMachine::SetReference(int32_t s, tScrAddr target, int32_t id)
{
    tScrAddr word0, word2;
    if (!VariableWord(s, word0) || !VariableWord(s + 2, word2))
        return false;
    if (!StoreWord(word0, static_cast<int32_t>(target)) || !StoreWord(word2, id))
        return false;
    SaveManagedAs(word2);
    return true;
}

// A managed script object: its constructor runs in the object's own state
// and returns through prologue word 3 to the instruction after this one.
void cVMachine::OpNewObject()
{
    const int32_t cls = m_Instr.Operand();
    cObjRecord* record = m_pClassManager ? m_pClassManager->CreateManaged(cls, 1, 1) : nullptr;
    int32_t s;
    if (!PopData(s))
        return;
    const cScrClass* scrClass = GetClass(cls);
    const tSlotRec* constructor = scrClass ? SlotAt(scrClass->m_pSlots, scrClass->m_iSlotCount, 0) : nullptr;
    if (!record || !constructor) {
        if (record)
            m_pClassManager->RemoveObject(record->m_nID);
        Printf(CH_SCRIPT, "Script object of class %s not created at IP: %i\n",
               scrClass && scrClass->m_pName ? scrClass->m_pName : "?", m_pCurrent->m_iPC);
        SetReference(s, 0, -1);
        return;
    }
    record->m_pClass = GetClass(cls);
    cState* object = record->m_pState;
    const tScrAddr target = object->m_pThis;
    // The table word too, so that the reference is whole as one that
    // GetInstance or SYS_SETIDX fills.
    tScrAddr table;
    if (!SetReference(s, target, record->m_nID) || !VariableWord(s + 1, table) ||
        !StoreWord(table, record->GetDataWord(cObjRecord::HEADER_TABLE)))
        return;
    record->SetDataWord(kScrObjIdWord, record->m_nID);
    object->m_pData->SetTop(object->m_pData->GetTop() + record->m_nDataSize);
    record->SetRestTop(object->m_pData->GetTop());
    m_pStateStack->Push(m_pCurrent);
    m_pCurrent = object;
    if (PushCall(object, kReturnResumesCaller))
        JumpTo(constructor->m_iCode, nullptr);
}

void cVMachine::OpNewNativeObject()
{
    const int32_t cls = MappedClass(m_Instr.Operand());
    cObjRecord* record = m_pClassManager && cls >= -1 ? m_pClassManager->CreateManaged(cls, 0, 1) : nullptr;
    int32_t s;
    if (!PopData(s))
        return;
    if (!record) {
        Printf(CH_SCRIPT, "Native object of class %d not created at IP: %i\n", cls, m_pCurrent->m_iPC);
        SetReference(s, 0, -1);
        return;
    }
    SetReference(s, record->GetObjectCell(), record->m_nID);
}

void cVMachine::OpNullRef()
{
    int32_t s;
    if (PopData(s))
        SetReference(s, 0, -1);
}

void cVMachine::OpClearRef()
{
    int32_t p;
    if (PopData(p))
        StoreWord(p, 0) && StoreWord(p + 4, 0) && StoreWord(p + 8, 0);
}

void cVMachine::OpGetIdx()
{
    int32_t p, id;
    if (PopData(p) && LoadWord(static_cast<tScrAddr>(p) + 8u, id))
        PushData(id);
}

void cVMachine::OpSetIdx()
{
    int32_t id, p;
    if (!PopData(id) || !PopData(p))
        return;
    const cObjRecord* record = RecordAt(id);
    for (int32_t i = 0; i < 3; i++) {
        const int32_t word = record ? record->GetDataWord(i) : 0;
        if (!StoreWord(static_cast<tScrAddr>(p) + 4u * static_cast<uint32_t>(i), word))
            return;
    }
}

void cVMachine::OpSetTarget()
{
    int32_t id, word;
    tScrAddr address;
    if (!PopData(id) || !ObjectWord(0, address) || !LoadWord(address, word))
        return;
    cBaseClass* object = NativeAt(word);
    if (!object)
        return;
    cBaseClass* target = m_pClassManager ? m_pClassManager->FindObject(id) : nullptr;
    object->m_pWaitTarget.Set(target, id);
}

bool cVMachine::InitString(tScrAddr address)
{
    cState* state = m_pCurrent;
    // A variable lies in a frame or an object's data: a word of the stack above
    // its top is free, and the next push would lose the string.
    const cVMStack* data = state->m_pData;
    const uint32_t offset = address - data->GetAddr();
    if (offset / 4 < static_cast<uint32_t>(data->GetCapacity()) && static_cast<int32_t>(offset / 4) > data->GetTop()) {
        FailRun("Script string variable at data word %d above the stack top at IP: %i\n",
                static_cast<int32_t>(offset / 4), state->m_iPC);
        return false;
    }
    FreeRecordString(state, address);
    const tScrAddr copy = cScrArena::Get().AllocString(" ");
    state->AddManaged(address, SlotIndex(state, address), MANAGED_STRING);
    return StoreWord(address, static_cast<int32_t>(copy));
}

void cVMachine::OpInitStr()
{
    tScrAddr address;
    if (VariableWord(m_Instr.Operand(), address))
        InitString(address);
}

void cVMachine::OpInitStrArray()
{
    const int32_t first = m_Instr.Operand();
    int32_t count;
    if (!PopData(count))
        return;
    for (int32_t i = 0; i < count; i++) {
        tScrAddr address;
        if (!VariableWord(first + i, address) || !InitString(address))
            return;
    }
}

void cVMachine::OpPushStr()
{
    PushData(static_cast<int32_t>(StringConstant(m_Instr.Operand())));
}

// The words of a format and its arguments, in the order they were pushed.
bool cVMachine::PopFormatWords(int32_t count, std::vector<int32_t>& words)
{
    if (count < 0) {
        FailRun("Script text of %d words at IP: %i\n", count, m_pCurrent->m_iPC);
        return false;
    }
    words.assign(static_cast<size_t>(count), 0);
    for (int32_t i = count - 1; i >= 0; i--) {
        if (!PopData(words[static_cast<size_t>(i)]))
            return false;
    }
    return true;
}

void cVMachine::OpTrace()
{
    const int32_t count = m_Instr.Operand();
    std::vector<int32_t> words;
    if (!PopFormatWords(count, words) || !s_iTraceScript || count < 1 || count > kMaxFormatWords)
        return;
    std::vector<char> text(kTraceBytes);
    ScrFormat(text.data(), kTraceBytes, ScrText(static_cast<tScrAddr>(words[0])), words.data() + 1, count - 1);
    Printf(CH_INSCRIPT, "%s", text.data());
}

// The destination keeps its buffer: the text is cut to its current length.
void cVMachine::OpSprintf()
{
    const int32_t count = m_Instr.Operand();
    std::vector<int32_t> words;
    int32_t destination;
    if (count < 1) {
        FailRun("Script text of %d words at IP: %i\n", count, m_pCurrent->m_iPC);
        return;
    }
    if (!PopFormatWords(count - 1, words) || !PopData(destination) || count > kMaxFormatWords || count < 2)
        return;
    const char* current = ScrText(static_cast<tScrAddr>(destination));
    if (!current)
        return;
    const int32_t length = static_cast<int32_t>(std::strlen(current));
    std::vector<char> text(static_cast<size_t>(length) + 1);
    const int32_t written = ScrFormat(text.data(), length + 1, ScrText(static_cast<tScrAddr>(words[0])),
                                      words.data() + 1, count - 2);
    cScrArena::Get().StoreBytes(static_cast<tScrAddr>(destination), text.data(), static_cast<uint32_t>(written) + 1);
}

void cVMachine::OpF2D()
{
    int32_t word;
    if (!PopData(word))
        return;
    const uint64_t bits = std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(word)));
    PushData(static_cast<int32_t>(bits & 0xFFFFFFFFu)) && PushData(static_cast<int32_t>(bits >> 32));
}

// The running object changes its class state: the leaving state's End
// handler and the new state's Begin handler run as nested runs, around which
// the instruction and the program counter are kept.
void cVMachine::OpSetState()
{
    cState* state = m_pCurrent;
    const int32_t target = m_Instr.Operand();
    tScrAddr address;
    int32_t id;
    if (!ObjectWord(2, address) || !LoadWord(address, id))
        return;
    cObjRecord* record = RecordAt(id);
    if (!record)
        return;
    const cBaseClass* object = m_pClassManager->FindObject(id);
    if ((object && object->m_bLatent) || record->m_nState == target)
        return;
    const cScrClass* cls = record->m_pClass;
    if (!cls || target < 0 || target >= static_cast<int32_t>(cls->m_pStates.size()) || !cls->m_pStates[target]) {
        FailRun("Script state %d of an object whose class has %d states at IP: %i\n", target,
                cls ? static_cast<int32_t>(cls->m_pStates.size()) : 0, state->m_iPC);
        return;
    }
    const int32_t pc = state->m_iPC;
    const tInstruction instruction = m_Instr;
    m_pClassManager->EndOne(record);
    m_Instr = instruction;
    // The End handler may have removed the object: it is then gone from the table.
    if (RecordAt(id) == record) {
        record->m_nState = target;
        record->SetDataWord(cObjRecord::HEADER_TABLE, static_cast<int32_t>(cls->m_pStates[target]->m_pSlots));
        m_pClassManager->BeginOne(record);
    }
    m_Instr = instruction;
    m_pCurrent = state;
    state->m_iPC = pc;
}
