// Control flow, frames and script calls: the group-0 instructions that move
// the program counter, build and drop the frames of script functions on the
// two stacks of the current state, call functions of classes and objects and
// switch between the states of different script objects. Frame and object
// pointers go on a call stack as positions (cState::PositionOf), so that a
// saved call stack holds no address.

#include "engine/script/vm/VMachine.h"

#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/StateStack.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/tables/SlotTable.h"

void cVMachine::BindControlFlow(tDispatch& dispatch)
{
    auto& sys = dispatch.m_aGroups[GROUP_SYS];
    // Opcodes the code generator emits for arrays of class-typed variables and
    // other numbers kept free: nothing, so their objects are not constructed.
    for (int opcode : { 22, 23, 24, 25, 28, 29, 30, 31, 32 })
        sys[opcode] = &cVMachine::NoOperation;
    sys[SYS_PUSHCLS] = sys[SYS_PUSH] = &cVMachine::OpPushWord;
    sys[SYS_POPREG] = sys[SYS_POP] = &cVMachine::OpPopWord;
    sys[SYS_JMP] = sys[SYS_GOTO] = sys[SYS_JMPFN] = &cVMachine::OpJump;
    sys[SYS_JZ] = &cVMachine::OpJumpZero;
    sys[SYS_JNZ] = &cVMachine::OpJumpNotZero;
    sys[SYS_BREAK] = sys[SYS_CONTINUE] = &cVMachine::OpBreak;
    sys[SYS_PUSHRET] = &cVMachine::OpPushRet;
    sys[SYS_RETSUB] = &cVMachine::OpRetSub;
    sys[SYS_ENTER] = &cVMachine::OpEnter;
    sys[SYS_LEAVE] = &cVMachine::OpLeave;
    sys[SYS_BLOCK] = &cVMachine::OpBlock;
    sys[SYS_UNBLOCK] = &cVMachine::OpUnblock;
    sys[SYS_PUSHFP] = &cVMachine::OpPushFP;
    sys[SYS_POPFP] = &cVMachine::OpPopFP;
    sys[SYS_FRAME] = &cVMachine::OpFrame;
    sys[SYS_PUSHTHIS] = &cVMachine::OpPushThis;
    sys[SYS_POPTHIS] = &cVMachine::OpPopThis;
    sys[SYS_THIS_LOC] = &cVMachine::OpThisLoc;
    sys[SYS_THIS_MEM] = &cVMachine::OpThisMem;
    sys[SYS_THIS_PTR] = &cVMachine::OpThisPtr;
    sys[SYS_D2C] = &cVMachine::OpD2C;
    sys[SYS_C2D] = &cVMachine::OpC2D;
    sys[SYS_CPOP] = &cVMachine::OpCPop;
    sys[SYS_CALL] = &cVMachine::OpCall;
    sys[SYS_CALLV] = &cVMachine::OpCallV;
    sys[SYS_CALLCTOR] = &cVMachine::OpCallCtor;
    sys[SYS_RET] = &cVMachine::OpRet;
    sys[SYS_RETV] = &cVMachine::OpRetV;
    sys[SYS_CALLOBJ] = &cVMachine::OpCallObj;
    sys[SYS_RETOBJ] = &cVMachine::OpRetObj;
    sys[SYS_STATERET] = &cVMachine::OpStateRet;
    sys[SYS_STATEEND] = &cVMachine::OpStateEnd;
}

void cVMachine::OpPushWord()
{
    PushData(m_Instr.Operand());
}

void cVMachine::OpPopWord()
{
    int32_t word;
    PopData(word);
}

void cVMachine::OpJump()
{
    JumpTo(m_Instr.Operand(), nullptr);
}

void cVMachine::OpJumpZero()
{
    const int32_t target = m_Instr.Operand();
    int32_t value;
    if (PopData(value) && value == 0)
        JumpTo(target, nullptr);
}

void cVMachine::OpJumpNotZero()
{
    const int32_t target = m_Instr.Operand();
    int32_t value;
    if (PopData(value) && value != 0)
        JumpTo(target, nullptr);
}

// The scopes left by a break or continue drop their call-stack words unreleased.
void cVMachine::OpBreak()
{
    const int32_t target = m_Instr.Operand();
    int32_t words;
    if (PopData(words) && DropCall(words))
        JumpTo(target, nullptr);
}

void cVMachine::OpPushRet()
{
    PushCall(m_pCurrent->m_iPC + 1);
}

void cVMachine::OpRetSub()
{
    int32_t address;
    if (PopCall(address))
        ReturnTo(address);
}

void cVMachine::OpEnter()
{
    cState* state = m_pCurrent;
    PushPointer(state, state->m_pFrame) && PushCall(static_cast<int32_t>(state->GetManaged().size())) &&
        PushCall(state->m_pData->GetTop());
}

void cVMachine::OpLeave()
{
    cState* state = m_pCurrent;
    int32_t top, from;
    if (!PopCall(top) || !SetDataTop(state, top) || !PopCall(from))
        return;
    ReleaseScope(from, state);
    tScrAddr frame;
    if (PopPointer(state, frame))
        state->m_pFrame = frame;
}

void cVMachine::OpBlock()
{
    cState* state = m_pCurrent;
    PushCall(static_cast<int32_t>(state->GetManaged().size())) && PushCall(state->m_pData->GetTop());
}

void cVMachine::OpUnblock()
{
    cState* state = m_pCurrent;
    int32_t top, from;
    if (PopCall(top) && SetDataTop(state, top) && PopCall(from))
        ReleaseScope(from, state);
}

void cVMachine::OpPushFP()
{
    PushPointer(m_pCurrent, m_pCurrent->m_pFrame);
}

void cVMachine::OpPopFP()
{
    tScrAddr frame;
    if (PopPointer(m_pCurrent, frame))
        m_pCurrent->m_pFrame = frame;
}

void cVMachine::OpFrame()
{
    cState* state = m_pCurrent;
    const int32_t words = m_Instr.Operand();
    int32_t b;
    if (!PopCall(b))
        return;
    const cVMStack* stack = state->m_pData;
    if (b < state->m_iRestTop || b < -1 || words < 0 || int64_t(b) + words >= stack->GetCapacity()) {
        FailRun("Script frame of %d words above word %d does not fit the data stack at IP: %i\n", words, b,
                state->m_iPC);
        return;
    }
    state->m_pFrame = (*stack)[b + 1];
    if (SetDataTop(state, b + words))
        PushCall(b);
}

void cVMachine::OpPushThis()
{
    PushPointer(m_pCurrent, m_pCurrent->m_pThis);
}

void cVMachine::OpPopThis()
{
    tScrAddr object;
    if (PopPointer(m_pCurrent, object))
        m_pCurrent->m_pThis = object;
}

void cVMachine::OpThisLoc()
{
    tScrAddr address;
    if (FrameWord(m_Instr.Operand(), address))
        m_pCurrent->m_pThis = address;
}

void cVMachine::OpThisMem()
{
    m_pCurrent->m_pThis += static_cast<uint32_t>(m_Instr.Operand()) * 4u;
}

void cVMachine::OpThisPtr()
{
    tScrAddr address;
    int32_t object;
    if (FrameWord(m_Instr.Operand(), address) && LoadWord(address, object))
        m_pCurrent->m_pThis = static_cast<tScrAddr>(object);
}

void cVMachine::OpD2C()
{
    const cVMStack* data = m_pCurrent->m_pData;
    if (data->GetTop() < 0) {
        FailRun("Script data stack underflow at IP: %i\n", m_pCurrent->m_iPC);
        return;
    }
    PushCall(data->Peek(0));
}

void cVMachine::OpC2D()
{
    const cVMStack* calls = m_pCurrent->m_pCalls;
    if (calls->GetTop() < 0) {
        FailRun("Script call stack underflow at IP: %i\n", m_pCurrent->m_iPC);
        return;
    }
    PushData(calls->Peek(0));
}

void cVMachine::OpCPop()
{
    int32_t word;
    PopCall(word);
}

void cVMachine::OpCall()
{
    cState* state = m_pCurrent;
    const int32_t slot = m_Instr.Operand();
    int32_t cls, discarded, b;
    if (!PopData(cls))
        return;
    const tSlotRec* target = ClassSlot(cls, slot);
    if (!target || !PopCall(discarded) || !PopCall(b))
        return;
    if (EnterFrame(state, b, target->m_iFrameSize, state->m_iPC))
        JumpTo(target->m_iCode, nullptr);
}

void cVMachine::OpCallV()
{
    cState* state = m_pCurrent;
    const int32_t slot = m_Instr.Operand();
    tScrAddr address;
    int32_t table, b;
    if (!ObjectWord(1, address) || !LoadWord(address, table))
        return;
    const tSlotRec* target = TableSlot(static_cast<tScrAddr>(table), slot);
    if (!target || !PopCall(b))
        return;
    if (EnterFrame(state, b, target->m_iFrameSize, state->m_iPC))
        JumpTo(target->m_iCode, nullptr);
}

// The constructor runs with the current object and frame.
void cVMachine::OpCallCtor()
{
    const tSlotRec* constructor = ClassSlot(m_Instr.Operand(), 0);
    if (constructor && PushCall(m_pCurrent->m_iPC))
        JumpTo(constructor->m_iCode, nullptr);
}

void cVMachine::OpRet()
{
    int32_t address;
    if (DropCall(m_Instr.Operand()) && PopCall(address))
        ReturnTo(address);
}

// The returned words move down to the caller's frame position, and the
// height word becomes the caller's height plus the words, so that the
// caller's leave keeps them on top.
void cVMachine::OpRetV()
{
    cState* state = m_pCurrent;
    int32_t a, discarded;
    if (!PopCall(a) || !PopCall(discarded) || !DropCall(m_Instr.Operand()))
        return;
    cVMStack* data = state->m_pData;
    const int64_t words = int64_t(data->GetTop()) - a;
    if (words <= 0)
        return;
    int32_t address, h;
    if (!PopCall(address) || !PopCall(h))
        return;
    if (a < -1 || h < state->m_iRestTop || h < -1 || int64_t(h) + words >= data->GetCapacity()) {
        FailRun("Script return of %d words to word %d outside the data stack at IP: %i\n", static_cast<int32_t>(words),
                h, state->m_iPC);
        return;
    }
    for (int32_t i = 1; i <= words; i++)
        data->Word(h + i) = data->Word(a + i);
    if (PushCall(static_cast<int32_t>(h + words)))
        ReturnTo(address);
}

// A function of the current object runs in the object's own state. Its
// arguments are the words the caller pushed above its entry height (the top
// of its call stack); they are copied to the callee's frame words 0 onwards.
// The function table is the one in force for the object, its own header word
// 1: a reference's copy of it may be older than the object's state.
void cVMachine::OpCallObj()
{
    cState* caller = m_pCurrent;
    const int32_t slot = m_Instr.Operand();
    int32_t frameWords, id, h;
    tScrAddr address;
    if (!PopData(frameWords) || !ObjectWord(2, address) || !LoadWord(address, id))
        return;
    cObjRecord* record = RecordAt(id);
    if (!record || !record->m_pState) {
        FailRun("Script call into object %d, which does not exist, at IP: %i\n", id, caller->m_iPC);
        return;
    }
    cState* callee = record->m_pState;
    const int32_t table = record->GetDataWord(cObjRecord::HEADER_TABLE);
    const tSlotRec* target = TableSlot(static_cast<tScrAddr>(table), slot);
    if (!target)
        return;
    const cVMStack* calls = caller->m_pCalls;
    const cVMStack* data = caller->m_pData;
    if (calls->GetTop() < 0 || (h = calls->Peek(0)) < -1 || h > data->GetTop()) {
        FailRun("Script call into object %d without its entry height at IP: %i\n", id, caller->m_iPC);
        return;
    }
    std::vector<int32_t> args(static_cast<size_t>(data->GetTop() - h));
    for (size_t i = 0; i < args.size(); i++)
        args[i] = data->Word(h + 1 + static_cast<int32_t>(i));

    if (!PushPointer(callee, callee->m_pThis) || !PushPointer(callee, callee->m_pFrame) ||
        !PushCall(callee, static_cast<int32_t>(callee->GetManaged().size())))
        return;
    const int32_t b = callee->m_pData->GetTop();
    const int32_t words = frameWords > static_cast<int32_t>(args.size()) ? frameWords : static_cast<int32_t>(args.size());
    if (!EnterFrame(callee, b, words, kReturnResumesCaller))
        return;
    for (size_t i = 0; i < args.size(); i++)
        callee->m_pData->Word(b + 1 + static_cast<int32_t>(i)) = args[i];
    m_pStateStack->Push(caller);
    m_pCurrent = callee;
    JumpTo(target->m_iCode, nullptr);
}

// The callee's frame began above the height b it had before the call, and a
// balanced callee returns with its frame pointer there: its value words are
// b + 1 onwards, up to the height word its return left. They replace the
// caller's arguments above the caller's entry height, which its leave keeps.
void cVMachine::OpRetObj()
{
    cState* caller = m_pCurrent;
    const int32_t results = m_Instr.Operand();
    tScrAddr address;
    int32_t id, height;
    if (!ObjectWord(2, address) || !LoadWord(address, id))
        return;
    cObjRecord* record = RecordAt(id);
    if (!record || !record->m_pState) {
        FailRun("Script return from object %d, which does not exist, at IP: %i\n", id, caller->m_iPC);
        return;
    }
    cState* callee = record->m_pState;
    if (!PopCall(callee, height))
        return;
    cVMStack* data = callee->m_pData;
    const int32_t b = data->IndexOf(callee->m_pFrame) - 1;
    if (b < callee->m_iRestTop || b < -1 || height < b || height >= data->GetCapacity() ||
        int64_t(b) + results >= data->GetCapacity()) {
        FailRun("Script return from object %d with a broken frame at IP: %i\n", id, caller->m_iPC);
        return;
    }
    std::vector<int32_t> values(static_cast<size_t>(results), 0);
    for (int32_t i = 0; i < results && b + 1 + i <= height; i++)
        values[i] = data->Word(b + 1 + i);
    int32_t from;
    if (!SetDataTop(callee, b) || !PopCall(callee, from))
        return;
    ReleaseScope(from, callee);
    tScrAddr frame, object;
    if (!PopPointer(callee, frame) || !PopPointer(callee, object))
        return;
    callee->m_pFrame = frame;
    callee->m_pThis = object;

    int32_t h;
    if (!PopCall(caller, h))
        return;
    if (h < caller->m_iRestTop || h < -1 || int64_t(h) + results >= caller->m_pData->GetCapacity()) {
        FailRun("Script return of %d words to word %d outside the data stack at IP: %i\n", results, h, caller->m_iPC);
        return;
    }
    for (int32_t i = 0; i < results; i++)
        caller->m_pData->Word(h + 1 + i) = values[i];
    PushCall(caller, h + results);
}

// Prologue word 3: a call in another state returns to its caller. The state
// that returned is at rest again.
void cVMachine::OpStateRet()
{
    cState* leaving = m_pCurrent;
    cState* caller = m_pStateStack->Pop();
    if (!caller) {
        FailRun("Script state return with no state to return to at IP: %i\n", leaving->m_iPC);
        return;
    }
    m_pCurrent = caller;
    if (caller != leaving)
        leaving->m_iPC = cState::kIdlePC;
    if (caller->m_iPC == 1)
        caller->m_iPC = GetInstructionCount() + 1;
}

// Prologue word 1: the run started from native code ends; the caller's state
// takes its program counter back when the loop stops.
void cVMachine::OpStateEnd()
{
    cState* caller = m_pStateStack->Pop();
    if (!caller) {
        FailRun("Script state end with no state to return to at IP: %i\n", m_pCurrent->m_iPC);
        return;
    }
    m_pCurrent = caller;
    m_iResume = static_cast<int32_t>(static_cast<uint32_t>(caller->m_iPC) + 1u);
    caller->m_iPC = GetInstructionCount() + 1;
    m_bStop = 1;
}
