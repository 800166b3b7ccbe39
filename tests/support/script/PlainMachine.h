#pragma once
// A machine that runs every instruction through its own handler: what the
// decoded loop must match, for the tests and the interpreter's fuzz target.

#include "engine/script/vm/FastCode.h"

namespace test {

class cPlainMachine : public cVMachine
{
public:
    cPlainMachine() : cVMachine(128, 128) {}
    int ExecuteFrom(int32_t start) override
    {
        FastCode();
        for (tFastOp& op : m_Fast) {
            if (op.m_eKind != ScrFast::KIND_NATIVE && op.m_eKind != ScrFast::KIND_END)
                op.m_eKind = ScrFast::KIND_HANDLER;
        }
        return cVMachine::ExecuteFrom(start);
    }
};

} // namespace test
