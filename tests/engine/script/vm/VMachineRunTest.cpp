#include "support/script/VMachineFixture.h"

#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/StateStack.h"

namespace {

using VMachineRun = test::cVMachineTest;

tPrjProject Program(const std::string& code)
{
    return test::Project({ test::Module(test::Asm(code)) });
}

} // namespace

TEST_F(VMachineRun, StartOutsideTheCodeRunsNothing)
{
    ASSERT_EQ(Load(Program("G7; G7")), 1);
    cState* state = m_pVm->GetCurrentState();
    for (int32_t start : { 2, 3, -1 }) {
        state->m_iPC = 77;
        EXPECT_EQ(m_pVm->ExecuteFrom(start), 1) << start;
        EXPECT_EQ(state->m_iPC, 77) << start;
    }
}

TEST_F(VMachineRun, NumbersWithoutOperationPassOver)
{
    ASSERT_EQ(Load(Program("G7; SYS_STRCONST; G255; G0.200; G1.11; G4.3; G6.2; SYS_FILL; SYS_NOP")), 1);
    EXPECT_EQ(m_pVm->ExecuteFrom(0), 1);
    EXPECT_EQ(m_Log.Count("Unimplemented instruction IP: "), 2) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("Unimplemented instruction IP: 1\n"));
    EXPECT_TRUE(m_Log.Has("Unimplemented instruction IP: 3\n"));
    EXPECT_EQ(m_pVm->GetCurrentState()->m_iPC, 9);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0);
}

namespace {

class cGroupZeroProbe : public cVMachine
{
public:
    cGroupZeroProbe() : cVMachine(16, 16) {}
    // Operands the linker fills run their operation behind the link check.
    static bool IsBuilt(int opcode)
    {
        const tOpHandler handler = Dispatch().m_aGroups[GROUP_SYS][opcode];
        return handler != &cGroupZeroProbe::Unbuilt &&
               (handler != &cGroupZeroProbe::LinkedOperand || Dispatch().m_aLinked[opcode] != &cGroupZeroProbe::Unbuilt);
    }
};

} // namespace

TEST_F(VMachineRun, EveryNamedInstructionOfGroupZeroIsBuilt)
{
    for (int opcode = 0; opcode <= SYS_LAST_OP; opcode++) {
        if (ScrOpcodes::Find(GROUP_SYS, opcode)) {
            EXPECT_TRUE(cGroupZeroProbe::IsBuilt(opcode)) << ScrOpcodes::Name(GROUP_SYS, opcode);
        }
    }
}

// An operand still waiting for its symbol ends the run that reaches it; the
// caller's state is back on top and the states are idle.
TEST_F(VMachineRun, AnUnlinkedOperandEndsTheRun)
{
    tPrjModule module = test::Module(test::Asm("G7; SYS_NEWOBJ_LOC -3; G7"));
    module.m_Links = { { -3, 0, "cGhost" } };
    ASSERT_EQ(Load(test::Project({ module })), 1);
    cState* caller = m_pVm->GetCurrentState();
    cState* callee = cState::GetState(nullptr, 16, 16, 1, 1);
    m_pVm->GetStateStack()->Push(caller);
    m_pVm->SetCurrentState(callee);
    m_Log.Clear();
    EXPECT_EQ(m_pVm->ExecuteFrom(0), 1);
    EXPECT_EQ(m_Log.Get(), "Unable to link with symbol: cGhost\n");
    EXPECT_EQ(m_pVm->GetRunFailed(), 1);
    EXPECT_EQ(m_pVm->GetCurrentState(), callee);
    EXPECT_EQ(callee->m_iPC, cState::kIdlePC);
    EXPECT_EQ(m_pVm->GetStateStack()->GetTop(), 0);
    m_pVm->SetCurrentState(m_pVm->GetStateStack()->Pop());
    callee->Destroy();
}

namespace {

class cProbeMachine : public cVMachine
{
public:
    cProbeMachine() : cVMachine(16, 16) {}
    using cVMachine::JumpTo;
};

} // namespace

// Handlers move the program counter through JumpTo, which refuses a target
// outside the code, as a slot never linked has.
TEST_F(VMachineRun, JumpsStayInsideTheCode)
{
    cProbeMachine machine;
    std::unique_ptr<cFile> file(test::OpenBytes(test::Bytes(Program("G7; G7; G7"))));
    ASSERT_EQ(machine.DumbLoadPrj(file.get(), kPrjGameFlags, nullptr), 1);
    EXPECT_TRUE(machine.JumpTo(2, "unused"));
    EXPECT_EQ(machine.GetCurrentState()->m_iPC, 1);
    const struct { int32_t target; const char* symbol; const char* message; } cases[] = {
        { -1, "cFish::Swim", "Unable to link with symbol: cFish::Swim\n" },
        { 3, nullptr, "Unable to link with symbol: code address 3\n" },
    };
    for (const auto& c : cases) {
        m_Log.Clear();
        EXPECT_FALSE(machine.JumpTo(c.target, c.symbol));
        EXPECT_EQ(machine.GetCurrentState()->m_iPC, 1);
        EXPECT_EQ(m_Log.Get(), c.message);
    }
}

// The machine destroys only its own states, also the one current when it is emptied.
TEST_F(VMachineRun, DestroyAllLeavesObjectStatesToTheirOwners)
{
    cState* object = cState::GetState(nullptr, 16, 16, 1, 1);
    cState* own = m_pVm->GetCurrentState();
    m_pVm->GetStateStack()->Push(own);
    m_pVm->GetStateStack()->Push(object);
    m_pVm->SetCurrentState(object);
    m_pVm->DestroyAll();
    EXPECT_EQ(m_pVm->GetCurrentState(), nullptr);
    EXPECT_EQ(m_pVm->ExecuteFrom(0), 1);
    object->Destroy();   // still alive: the sanitizer build sees no double free
}
