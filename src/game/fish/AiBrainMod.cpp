/*
 * Logs an operation's name in m_Calls and then answers from fields set from outside, so the order
 * of calls can be read back afterwards. BeginJump also passes the jump on to the owning fish, if
 * one is set.
 */
#include "game/fish/AiBrainMod.h"

#include <algorithm>

#include "game/fish/ObjBaseFish.h"

void cAiBrainMod::Freeze()
{
    m_byState = -1;
    Record("Freeze");
}

void cAiBrainMod::Unfreeze()
{
    m_byState = 0;
    Record("Unfreeze");
}

void cAiBrainMod::Update(float)
{
    Record("Update");
}

float cAiBrainMod::SetHook()
{
    Record("SetHook");
    return m_fHookAnswer;
}

void cAiBrainMod::GetPullingSpeed(tVect3& out)
{
    Record("GetPullingSpeed");
    out = m_vPullingSpeed;
}

bool cAiBrainMod::BiteLure()
{
    Record("BiteLure");
    // The set answer counts only once a lure is bitten; with the slot at -1 the result is false.
    return m_nBittenLure != -1 && m_bBiteAnswer;
}

void cAiBrainMod::BeginJump(bool begin)
{
    Record(begin ? "BeginJump(1)" : "BeginJump(0)");
    if (!m_pOwner)
        return;
    if (begin)
        m_pOwner->BeginJump();
    else
        m_pOwner->EndJump();
}

bool cAiBrainMod::TargetLure(float)
{
    Record("TargetLure");
    return m_bTargetAnswer;
}

int cAiBrainMod::Calls(const char* name) const
{
    // Names must match in full: "BeginJump(1)" and "BeginJump(0)" are counted apart, and plain
    // "BeginJump" finds neither.
    return int(std::count(m_Calls.begin(), m_Calls.end(), name));
}
