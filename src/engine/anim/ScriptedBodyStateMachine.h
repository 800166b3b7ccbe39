#pragma once
// The body-state machine whose state logic is a class of the script language.
// - The machine a part owns creates a script object of the named class; that
//   class extends this one in the script language, so the object's native half
//   is a machine too. The owner gives the native half its part, copies its
//   command into it before every evaluation and forwards begin, update, state
//   changes and latent waits to the class manager.
// - Script code calls the exported functions on its own native half, which
//   drives the same part; they dispatch virtually, so subclasses apply.
// - A wait of kind LATENT_ANIM ends at the first update in which the part's
//   animation status has reached m_fWaitStatus.
// - Without a script object every forwarded operation does nothing.

#include "engine/anim/BodyStateMachine.h"

class cFncHandle;

// "Random" of the scripts: the engine's RandomInt() (0 to 32767) times 1/32767.
float ScrRandom();

class cScriptedBodyStateMachine : public cBodyStateMachine
{
    DECLARE_SCRIPT_CLASS()
public:
    static constexpr uint8_t LATENT_ANIM = 3;
    static cModelReplicator s_ModelReplicator;
    static void* CreateModel();

    cScriptedBodyStateMachine() = default;
    // Releases the handle, then removes the script object.
    ~cScriptedBodyStateMachine() override;

    cExportInf* ScrExport() override;
    void DestroyClass() override { delete this; }
    void Update(float seconds) override;
    void Begin() override;
    void LatentKill() override;
    int LatentCare() override;

    void Destroy() override { delete this; }
    const cModelReplicator* GetMachineReplicator() const override { return &s_ModelReplicator; }
    // The script object's id, then (with one) the wait status of its native half.
    int GameSave(cStream* stream) override;
    int GameLoad(cStream* stream) override;
    // 1 without a change when the name is the current state's.
    int GotoState(const char* name) override;
    const char* GetCurrentState() const override;
    void Evaluate() override;

    // 1 when a script object of the class was made.
    virtual int Create(const char* className);
    virtual void WaitForAnim(float status);
    // The status in thousandths: 500 waits for 0.5.
    virtual void WaitForAnimFix(int32_t thousandths);

    // The native half of the script object; null when there is none.
    cScriptedBodyStateMachine* GetScriptHalf() const;

    int32_t m_nObjectId = -1;
    cFncHandle* m_hEvaluate = nullptr;   // the script class's "Evaluate"; owned
    float m_fWaitStatus = 0.0f;
};
