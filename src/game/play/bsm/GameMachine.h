#pragma once
// What every game body-state machine declares: its script class record, its
// model component record and factory, its export table and its two ways out
// (by the script's class manager and by its part).

#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/model/ModelReplicator.h"

#define DECLARE_GAME_MACHINE()                                                                     \
    DECLARE_SCRIPT_CLASS()                                                                         \
public:                                                                                            \
    static cModelReplicator s_ModelReplicator;                                                     \
    static void* CreateModel();                                                                    \
    cExportInf* ScrExport() override;                                                              \
    void DestroyClass() override { delete this; }                                                  \
    void Destroy() override { delete this; }                                                       \
    const cModelReplicator* GetMachineReplicator() const override { return &s_ModelReplicator; }
