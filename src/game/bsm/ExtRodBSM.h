#pragma once
// The rod's body-state machine ("ExtRodPart", script class "cExtRodBSM"): the
// rod's state scripts ask it how fast to play the reel animation.
// - Without a rod owner the speed is 1.0: the animation plays as made.

#include "engine/anim/ScriptedBodyStateMachine.h"

class cObjFishingRod;

class cExtRodBSM : public cScriptedBodyStateMachine
{
    DECLARE_SCRIPT_CLASS()
public:
    static cModelReplicator s_ModelReplicator;
    static void* CreateModel();

    cExportInf* ScrExport() override;
    void DestroyClass() override { delete this; }
    void Destroy() override { delete this; }
    const cModelReplicator* GetMachineReplicator() const override { return &s_ModelReplicator; }

    float GetReelSpeed();
    // The rod owning the machine's model; null for any other owner.
    cObjFishingRod* Rod() const;
};
