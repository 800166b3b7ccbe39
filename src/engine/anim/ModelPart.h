#pragma once
// One part of a mesh model: its skeleton's share, animated on its own.
// Stand-in until the animation system lands: the body-state machine it may
// carry and its reset, which does nothing yet.

class cBodyStateMachine;

class cModelPart
{
public:
    virtual ~cModelPart() = default;

    // Back to the part's state after loading.
    virtual void Reset() {}

    // The part's body-state machine, null when it has none; not owned.
    cBodyStateMachine* m_pStateMachine = nullptr;
};
