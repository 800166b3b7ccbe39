/*
 * Fakes a three-part model in which part 1 alone is given a body state machine, filled with one
 * state per name passed in.
 */
#pragma once

#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "support/ObjectFakes.h"

namespace test {

// An angler's model whose torso machine knows the states named.
class cPosedModel : public test::cFakeModel
{
public:
    explicit cPosedModel(const std::vector<const char*>& states)
    {
        for (const char* name : states)
            m_Machine.AddState(new cBodyState(name));
        m_aParts[1].m_pstmBody = &m_Machine;
    }
    // The machine is this model's own member, so part 1 drops its pointer before the members are
    // destroyed.
    ~cPosedModel() override { m_aParts[1].m_pstmBody = nullptr; }
    int GetPartCount() override { return 3; }
    cModelPart* GetPart(int index) override { return index >= 0 && index < 3 ? &m_aParts[index] : nullptr; }
    using cModel::GetPart;

    cBodyStateMachine m_Machine;
    cModelPart m_aParts[3];
};

} // namespace test
