/*
 * Lets the rod's scripts ask for the reel animation speed: GetReelSpeed looks up the rod that owns
 * the machine's model and passes on its answer.
 */
#include "game/play/tackle/ExtRodBSM.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/play/bsm/MachineOwner.h"
#include "game/play/tackle/ObjFishingRod.h"

// Ties the model part kind "ExtRodPart" to CreateModel, with the base machine's replicator as its
// parent.
cModelReplicator cExtRodBSM::s_ModelReplicator("ExtRodPart", cExtRodBSM::CreateModel,
                                               &cScriptedBodyStateMachine::s_ModelReplicator);
IMPLEMENT_SCRIPT_CLASS(cExtRodBSM, "cExtRodBSM", &cScriptedBodyStateMachine::s_Replicator)

void* cExtRodBSM::CreateModel()
{
    return new cExtRodBSM;
}

cObjFishingRod* cExtRodBSM::Rod() const
{
    // The owner is looked up on each call and not cached, so no rod pointer is kept here that
    // could outlive the rod.
    return MachineOwnerOfKind<cObjFishingRod>(m_pPart, "obj_fishing_rod");
}

float cExtRodBSM::GetReelSpeed()
{
    const cObjFishingRod* rod = Rod();
    return rod ? rod->GetReelAnimSpeed() : 1.0f;
}

cExportInf* cExtRodBSM::ScrExport()
{
    guard(cExtRodBSM::ScrExport);
    cExportInf* table =
        cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cExtRodBSM)), "cScriptedBodyStateMachine");
    s_ExportFunction(table, ScrNative<&cExtRodBSM::GetReelSpeed>(),
                     cExportKey::ExportFnc("GetReelSpeed", 0, ScrType::tFloat, -1, -1));
    return table;
    unguard;
}
