#pragma once
// A machine that runs every instruction through its own handler: what the
// decoded loop must match, for the tests and the interpreter's fuzz target.

#include <cstdint>

#include "engine/script/vm/FastCode.h"

namespace test {

class cPlainMachine : public cVMachine
{
public:
    cPlainMachine() : cVMachine(128, 128) {}

protected:
    // At decode rather than at ExecuteFrom: the class manager's update runs
    // the loop without going through it.
    void Decoded() override
    {
        for (tFastOp& op : m_Fast) {
            if (op.m_eKind != ScrFast::KIND_NATIVE && op.m_eKind != ScrFast::KIND_END)
                op.m_eKind = ScrFast::KIND_HANDLER;
        }
    }
};

// A machine that counts the handlers it runs, and fails a run past a budget.
template <class tMachine>
class cCountedMachine : public tMachine
{
public:
    template <class... tArgs>
    explicit cCountedMachine(int32_t budget, tArgs... args) : tMachine(args...), m_iBudget(budget)
    {
        m_Counted = *this->m_pDispatch;
        for (auto& group : m_Counted.m_aGroups)
            group.fill(static_cast<typename tMachine::tOpHandler>(&cCountedMachine::Counted));
        this->m_pDispatch = &m_Counted;
    }
    bool OverBudget() const { return m_iSteps > m_iBudget; }
    int32_t Steps() const { return m_iSteps; }

private:
    void Counted()
    {
        if (++m_iSteps > m_iBudget) {
            this->FailRun("over the step budget\n");
            return;
        }
        (this->*tMachine::Dispatch().m_aGroups[this->m_Instr.m_cGroup][this->m_Instr.m_cOpcode])();
    }

    typename tMachine::tDispatch m_Counted;
    const int32_t m_iBudget;
    int32_t m_iSteps = 0;
};

} // namespace test
