#pragma once
// An invisible scripted entity that, once activated, runs its script's
// "Activate" with the activator's script object id and switches to the state
// "Activated"; it ignores activations until its script sets another state.
// Activator type 1 lets anyone activate it, 2 only a player.

#include <string>

#include "common/objects/ObjScriptedEntity.h"

class cObjTrigger : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int32_t ACTIVATOR_ANYONE = 1;
    static constexpr int32_t ACTIVATOR_PLAYER = 2;
    static constexpr int MAX_DEBUG_LINES = 4;

    // One line of the debug view: its text, raised this far above the position.
    struct tDebugLine
    {
        std::string m_Text;
        float m_fRise = 0.0f;
    };

    cObjTrigger();
    ~cObjTrigger() override;

    DECLARE_ENTITY_RECORD()
    void Spawn() override;
    void UpdateAABB() override {}
    void CheckPhysics() override {}

    // The activator may be null.
    virtual void Activate(cObjScriptedEntity* activator);
    // The debug view's lines with the debug font at the entity's position.
    void DrawDebug() override;
    // The lines DrawDebug writes, first to last; answers their count.
    virtual int GetDebugLines(tDebugLine* lines);

    int32_t m_nActivatorType = ACTIVATOR_PLAYER;
    cFncHandle* m_hActivate = nullptr;

protected:
    void LookUpActivate();
};

cObjEntity* CreatecObjTrigger();
