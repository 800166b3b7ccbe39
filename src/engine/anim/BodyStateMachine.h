#pragma once
// The script-driven machine of named body states that a model part may carry.
// Stand-in until the animation system lands: a state is only its name; going to
// a state makes it current, and no script runs.

#include <string>

#include "engine/script/classes/BaseClass.h"

class cBodyStateMachine : public cBaseClass
{
public:
    // Makes the named state current.
    virtual void GotoState(const char* name) { m_CurrentState = name ? name : ""; }
    // The current state's name; empty while there is none.
    virtual const char* GetCurrentState() const { return m_CurrentState.c_str(); }

private:
    std::string m_CurrentState;
};
