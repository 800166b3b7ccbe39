#pragma once
// The engine's body-state machine classes as script classes, and a game machine
// class on them, registered aside from the program's own for a test.

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "support/Files.h"
#include "support/ObjectFakes.h"
#include "support/script/ProbeClass.h"

namespace test {

// "cBodyStateMachine" and "cScriptedBodyStateMachine" into the classes; the scripted one's record.
inline cClassReplicator* AddMachineClasses(cScriptClassesAside& classes)
{
    cClassReplicator* base = classes.AddClass("cBodyStateMachine", static_cast<int32_t>(sizeof(cBodyStateMachine)),
                                              []() -> cBaseClass* { return new cBodyStateMachine; });
    return classes.AddClass("cScriptedBodyStateMachine", static_cast<int32_t>(sizeof(cScriptedBodyStateMachine)),
                            []() -> cBaseClass* { return new cScriptedBodyStateMachine; }, base);
}

template <class T>
cClassReplicator* AddMachineClass(cScriptClassesAside& classes, const char* name, cClassReplicator* scripted)
{
    return classes.AddClass(name, static_cast<int32_t>(sizeof(T)), []() -> cBaseClass* { return new T; }, scripted);
}

// The machine classes alone with the game's machine class T, exported as the program exports them.
template <class T>
class cMachineClasses : public cScriptClassesAside
{
public:
    explicit cMachineClasses(const char* name)
    {
        AddMachineClass<T>(*this, name, AddMachineClasses(*this));
        ExportClassesInto(m_Home.Path());
    }

    cTempDir m_Home;
};

// A machine of class T on a one-part model that the entity owns.
template <class T>
struct tOwnedMachine
{
    explicit tOwnedMachine(cObjEntity* owner)
    {
        model.SetSavedOwner(owner);
        part.m_pModel = &model;
        machine.m_pPart = &part;
    }
    ~tOwnedMachine() { part.m_pModel = nullptr; }
    tOwnedMachine(const tOwnedMachine&) = delete;
    tOwnedMachine& operator=(const tOwnedMachine&) = delete;

    test::cFakeModel model;
    cModelPart part;
    T machine;
};

} // namespace test
