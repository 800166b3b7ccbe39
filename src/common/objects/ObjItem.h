#pragma once
// The generic item: a scripted entity that characters carry and switch on and
// off. Its states are those of the body-state machine of its model's first part;
// the item reads the machine's state name and sends it to "Activate",
// "Deactivate" and "Inactive".

#include "common/objects/ObjScriptedEntity.h"

class cBodyStateMachine;

class cObjItem : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // Item states, from the machine's state name.
    static constexpr int STATE_ACTIVATING = 1;
    static constexpr int STATE_ACTIVE = 2;
    static constexpr int STATE_DEACTIVATING = 3;
    static constexpr int STATE_INACTIVE = 4;

    cObjItem();
    ~cObjItem() override;

    DECLARE_ENTITY_TEARDOWN()
    int HandleKey(const char* key, const char* value) override;
    // UpdateBodyState first, then the scripted entity's update.
    void Update(float frameTime) override;
    // The local box becomes the model's.
    void SetModel(const char* modelName) override;
    void UpdateAABB() override;
    void UpdateBodyState() override {}

    virtual int GetState();
    // The machine's state name; "" without a machine. Not to be freed.
    virtual const char* GetCurrentState();
    virtual void Activate(int on);
    // Straight to "Inactive"; what goes wrong on the way is only logged on "AI".
    virtual void ForceDeactivate();
    // The tag of the parent's model the item hangs on; "." when there is none.
    virtual const char* GetAttachTag();

    tVect3 m_vLocalMin;
    tVect3 m_vLocalMax;

protected:
    // The machine of the model's first part, or null.
    cBodyStateMachine* Machine();
};

cObjEntity* CreatecObjItem();
