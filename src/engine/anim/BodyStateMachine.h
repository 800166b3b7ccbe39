#pragma once
// The machine of named body states that a model part may carry, and its
// script-bound kind. Stand-in until the body-state machines land: a state is
// only its name, no script runs, and no class registers under the model names
// "BodyStateMachine" and "ScriptedBodyStateMachine", so a part that asks for a
// machine by those names gets none. The fields are those the parts read.
// - Machines are created through the model registry and end with Destroy.

#include <string>

#include "engine/anim/BodyCommand.h"
#include "engine/script/classes/BaseClass.h"

class cModelPart;
class cModelReplicator;

class cBodyStateMachine : public cBaseClass
{
public:
    // The kind every machine class descends from in the model registry.
    static constexpr const char* KIND = "BodyStateMachine";

    // Makes the named state current.
    virtual void GotoState(const char* name) { m_CurrentState = name ? name : ""; }
    // The current state's name; empty while there is none.
    virtual const char* GetCurrentState() const { return m_CurrentState.c_str(); }
    // 1 when the command changed the machine's state of command.
    virtual uint32_t SetCommand(tBodyCommand* command) { return 0; }
    // The record of the machine's class in the model registry; null for a machine made by hand.
    virtual const cModelReplicator* GetMachineReplicator() const { return nullptr; }
    virtual void Destroy() { delete this; }
    // The machine's save-game data; false when the stream refused it.
    virtual bool GameSave(cStream* stream) { return true; }
    virtual bool GameLoad(cStream* stream) { return true; }

    cModelPart* m_pPart = nullptr;  // the part it drives; not owned
    tBodyCommand m_Command;         // the current command
    int m_bEvaluated = 1;           // 0 after SetCommand until the state is evaluated
    uint32_t m_dwPersistent = 0;    // high 16 bits ORed into every command word
    int m_bRestored = 0;            // set by GameLoad

private:
    std::string m_CurrentState;
};

class cScriptedBodyStateMachine : public cBodyStateMachine
{
public:
    // Binds the machine to a script class; false when there is none of that name.
    virtual bool Create(const char* className) { return false; }
};
