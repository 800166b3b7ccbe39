#pragma once
// The machine that turns body commands into animations of one model part.
// - A part owns its machine, created through the model registry by the kind
//   "BodyStateMachine" and ended with Destroy; the machine never owns its part.
// - SetCommand merges the machine's status bits into the command word of the
//   caller's record, keeps the current and previous command and evaluates a
//   change once; the vDelta of the records is summed and never cleared here.
// - The native states are cBodyState objects owned by the machine; the
//   animation operations act on the part the machine drives, which the owner
//   sets before any command or script call reaches the machine.
// - Objects live in the script arena: the class is also the native half of
//   script objects (see ScriptedBodyStateMachine.h).

#include <cstdint>

#include "engine/anim/BodyCommand.h"
#include "engine/core/containers/List.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassReplicator.h"

class cModelPart;
class cModelReplicator;
class cStream;

// A named state of a native machine; the hooks do nothing here.
class cBodyState
{
public:
    static constexpr size_t NAME_SIZE = 16;   // at most 15 characters and the terminator

    // A name that does not fit is refused on MESHMAN and the state keeps "".
    explicit cBodyState(const char* name);
    virtual ~cBodyState() = default;
    virtual void SetParent(cModelPart* part) { m_pParent = part; }
    virtual void Begin() {}
    virtual void End() {}
    virtual void Evaluate() {}

    const char* GetName() const { return m_szName; }

    char m_szName[NAME_SIZE] = {};
    cModelPart* m_pParent = nullptr;
};

class cBodyStateMachine : public cBaseClass
{
    DECLARE_SCRIPT_CLASS()
public:
    // The kind every machine class descends from in the model registry.
    static constexpr const char* KIND = "BodyStateMachine";
    static cModelReplicator s_ModelReplicator;
    static void* CreateModel();

    cBodyStateMachine() = default;
    ~cBodyStateMachine() override;

    cExportInf* ScrExport() override;
    void DestroyClass() override { delete this; }
    void Update(float seconds) override {}
    // Begins the current state again.
    void Begin() override;

    virtual void Destroy() { delete this; }
    // The record of the machine's class in the model registry.
    virtual const cModelReplicator* GetMachineReplicator() const { return &s_ModelReplicator; }
    // The machine's save-game data after the type id the part writes; 1.
    virtual int GameSave(cStream* stream) { return 1; }
    virtual int GameLoad(cStream* stream);
    // Appends a state (owned from then on) and gives it the part; 1.
    virtual int AddState(cBodyState* state);
    // 1 when the first state of that name (exact) became current, ending the
    // one before and beginning it; 0 and no change without such a state.
    virtual int GotoState(const char* name);
    // The current state's name; "" while there is none.
    virtual const char* GetCurrentState() const;
    virtual void Evaluate();
    // 1 when the record was taken; 0 for none or for nothing new.
    virtual int SetCommand(tBodyCommand* command);
    virtual int GetPartIndex();
    virtual int TestBodyCmd(int32_t mask);
    virtual int TestBodyCmdOr(int32_t mask);
    virtual int TestExtBodyCmd(int32_t mask);
    virtual int TestExtBodyCmdOr(int32_t mask);
    virtual void StopAnim();
    virtual int SetAnim(const char* name);
    virtual int SetAnimOnPart(int32_t part, const char* name);
    virtual int SetAnimBlend(const char* name, int32_t milliseconds);
    virtual void CopyAnimFromPart(int32_t part);
    virtual void SetSpeedFromAnim(const char* name);
    virtual int SetAnimSmooth(const char* name);
    virtual void SetAnimSpeedFactor(float factor);
    virtual float GetAnimStatus();
    virtual void SetAnimStatus(float status);
    virtual float GetAnimElapsedTime();
    virtual void SetAnimElapsedTime(float seconds);
    virtual float GetAnimLength();

    const char* GetClassType() const;
    bool IsKindOf(const char* typeName) const;
    bool IsKindOf(const cModelReplicator* replicator) const;

    cList<cBodyState*> m_States{ 0, 16 };
    cModelPart* m_pPart = nullptr;      // the part it drives; not owned
    int32_t m_bGameLoaded = 0;          // set by GameLoad
    cBodyState* m_pPrevState = nullptr; // left by the last successful GotoState
    cBodyState* m_pCurState = nullptr;
    tBodyCommand m_PrevCmd;
    tBodyCommand m_CurCmd;
    int32_t m_bEvaluated = 1;           // the current command has been evaluated
    uint32_t m_dwStatus = 0;            // status bits, the high 16 bits of every command word

protected:
    // The part of the machine's model with that index; null when none.
    cModelPart* OtherPart(int32_t index) const;
};
