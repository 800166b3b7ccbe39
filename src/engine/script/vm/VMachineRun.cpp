// The interpreter: the fetch-and-dispatch loop and the opcode tables of the
// groups. Each group's handler looks its opcode up in its table; a family of
// instructions plugs in by binding its handlers in BuildDispatch.

#include "engine/script/vm/VMachine.h"

#include <cstdarg>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/StateStack.h"
#include "engine/script/vm/VMachineOps.h"

cVMachine::tDispatch cVMachine::BuildDispatch()
{
    tDispatch dispatch;
    for (int group = 0; group < GROUP_NAT; group++) {
        for (int opcode = 0; opcode < 256; opcode++) {
            tOpHandler& handler = dispatch.m_aGroups[group][opcode];
            if (ScrOpcodes::Find(group, opcode))
                handler = &cVMachine::Unbuilt;
            else if (group == GROUP_SYS && opcode > SYS_LAST_OP)
                handler = &cVMachine::Unimplemented;
            else
                handler = &cVMachine::NoOperation;
        }
    }
    // The compiler's markers never reach loaded code; if they do, they are reported like any unknown number.
    for (int opcode = SYS_STRCONST; opcode <= SYS_LOOPBEGIN; opcode++)
        dispatch.m_aGroups[GROUP_SYS][opcode] = &cVMachine::Unimplemented;

    // The prologue's filler and the plain no-operation.
    dispatch.m_aGroups[GROUP_SYS][SYS_NOP] = &cVMachine::NoOperation;
    dispatch.m_aGroups[GROUP_SYS][SYS_FILL] = &cVMachine::NoOperation;

    cVMachineOps::BindArithmetic(dispatch);
    cVMachineOps::BindLoadStore(dispatch);
    cVMachineOps::BindBuiltins(dispatch);
    BindControlFlow(dispatch);
    BindObjectOps(dispatch);
    BindNativeCalls(dispatch);

    // The instruction families bind their handlers above this line.

    // Operands the linker fills are checked before their operation runs: one
    // still waiting for its symbol ends the run.
    dispatch.m_aLinked.fill(&cVMachine::Unbuilt);
    for (int opcode = 0; opcode < 256; opcode++) {
        const tOpcodeInfo* info = ScrOpcodes::Find(GROUP_SYS, opcode);
        if (info && (info->m_eOperand == OPERAND_CLASS || info->m_eOperand == OPERAND_GLOBAL)) {
            dispatch.m_aLinked[opcode] = dispatch.m_aGroups[GROUP_SYS][opcode];
            dispatch.m_aGroups[GROUP_SYS][opcode] = &cVMachine::LinkedOperand;
        }
    }
    return dispatch;
}

const cVMachine::tDispatch& cVMachine::Dispatch()
{
    static const tDispatch s_dispatch = BuildDispatch();
    return s_dispatch;
}

void cVMachine::EndFailedRun(int32_t depth, cState* entryState)
{
    if (m_pCurrent)
        m_pCurrent->m_iPC = cState::kIdlePC;
    while (m_pStateStack && m_pStateStack->GetTop() > depth) {
        if (cState* state = m_pStateStack->Pop())
            state->m_iPC = cState::kIdlePC;
    }
    m_pCurrent = entryState;
    entryState->m_iPC = cState::kIdlePC;
    m_bStop = 0;
}

void cVMachine::FailRun(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(CH_SCRIPT, format, args);
    va_end(args);
    if (m_iRunDepth <= 0)
        return;
    m_iFailedRun = m_iRunDepth;
    // Past the end: the loop stops after this instruction.
    if (m_pCurrent)
        m_pCurrent->m_iPC = GetInstructionCount();
}

bool cVMachine::JumpTo(int32_t address, const char* symbol)
{
    if (address >= 0 && address < GetInstructionCount()) {
        m_pCurrent->m_iPC = address - 1;
        return true;
    }
    FailRun("Unable to link with symbol: %s\n", symbol ? symbol : StaticPrintf("code address %d", address));
    return false;
}

void cVMachine::Unimplemented()
{
    Printf(CH_SCRIPT, "Unimplemented instruction IP: %i\n", m_pCurrent->m_iPC);
}

void cVMachine::Unbuilt()
{
    guard(cVMachine::Unbuilt);
    error_exit(CH_SCRIPT, "Instruction %s at IP %i is not built yet\n",
               ScrOpcodes::Name(m_Instr.m_cGroup, m_Instr.m_cOpcode), m_pCurrent->m_iPC);
    unguard;
}

void cVMachine::LinkedOperand()
{
    if (m_Instr.Operand() < 0) {
        FailRun("Unable to link with symbol: %s\n", UnlinkedName(m_pCurrent->m_iPC));
        return;
    }
    (this->*m_pDispatch->m_aLinked[m_Instr.m_cOpcode])();
}

void cVMachine::SysMain()
{
    guard(cVMachine::SysMain);
    (this->*m_pDispatch->m_aGroups[GROUP_SYS][m_Instr.m_cOpcode])();
    unguard;
}

void cVMachine::MatMain()
{
    guard(cVMachine::MatMain);
    (this->*m_pDispatch->m_aGroups[GROUP_MAT][m_Instr.m_cOpcode])();
    unguard;
}

void cVMachine::BinMain()
{
    guard(cVMachine::BinMain);
    (this->*m_pDispatch->m_aGroups[GROUP_BIN][m_Instr.m_cOpcode])();
    unguard;
}

void cVMachine::AssMain()
{
    guard(cVMachine::AssMain);
    (this->*m_pDispatch->m_aGroups[GROUP_ASS][m_Instr.m_cOpcode])();
    unguard;
}

void cVMachine::SltMain()
{
    guard(cVMachine::SltMain);
    (this->*m_pDispatch->m_aGroups[GROUP_SLT][m_Instr.m_cOpcode])();
    unguard;
}

void cVMachine::FncMain()
{
    guard(cVMachine::FncMain);
    (this->*m_pDispatch->m_aGroups[GROUP_FNC][m_Instr.m_cOpcode])();
    unguard;
}
