/*
 * Registers four angler body parts with the model system and limits how far the torso may turn.
 * Each replicator ties a class name to its factory and to the base part's replicator; the factory
 * allocates with CountedNew and Destroy frees with CountedDelete. Torso rotations pass through
 * ValidateAngle, which asks the owning angler for its headings, before they reach the engine
 * torso.
 */
#include "game/play/angler/PartHumanMods.h"

#include "engine/core/debug/CountedNew.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/bsm/MachineOwner.h"

cModelReplicator cPartHumanLegsMod::s_Replicator("HumanLegsC", cPartHumanLegsMod::CreateModel,
                                                 &cPartHumanLegs::s_Replicator);
cModelReplicator cPartHumanTorsoMod::s_Replicator("HumanTorsoC", cPartHumanTorsoMod::CreateModel,
                                                  &cPartHumanTorso::s_Replicator);
cModelReplicator cPartHumanHandMod::s_Replicator("HumanHandC", cPartHumanHandMod::CreateModel,
                                                 &cModelPart::s_Replicator);
cModelReplicator cPartHumanHead::s_Replicator("HumanHeadC", cPartHumanHead::CreateModel, &cModelPart::s_Replicator);

void* cPartHumanLegsMod::CreateModel()
{
    return CountedNew<cPartHumanLegsMod>();
}

void* cPartHumanTorsoMod::CreateModel()
{
    return CountedNew<cPartHumanTorsoMod>();
}

void* cPartHumanHandMod::CreateModel()
{
    return CountedNew<cPartHumanHandMod>();
}

void* cPartHumanHead::CreateModel()
{
    return CountedNew<cPartHumanHead>();
}

void cPartHumanLegsMod::Destroy()
{
    CountedDelete(this);
}

void cPartHumanTorsoMod::Destroy()
{
    CountedDelete(this);
}

void cPartHumanHandMod::Destroy()
{
    CountedDelete(this);
}

void cPartHumanHead::Destroy()
{
    CountedDelete(this);
}

// Takes off at most one full turn, so the result lies in 0 .. 180 for differences from -360 to
// 360: 350 gives 10, -200 gives 160.
float FoldTurn(float d)
{
    if (d < 0.0f)
        return d < -180.0f ? d + 360.0f : -d;
    return d > 180.0f ? 360.0f - d : d;
}

void cPartHumanTorsoMod::ValidateAngle(const tVect3& requested, tVect3* result)
{
    *result = requested;
    cObjPlayer* angler = MachineOwnerOfKind<cObjPlayer>(this, "obj_player");
    if (!angler)
        return;
    const tVect3 reference = angler->GetRotRefAngle();
    const tVect3 own = angler->GetNormAngle();
    // Only the yaw falls back to the current one. With the place at 90, the angler at 300 and a
    // requested 0, -210 folds to 150 and is refused.
    if (FoldTurn(reference.y - (own.y + requested.y)) > TURN_LIMIT) {
        tVect3 current;
        GetRotAngles(&current);
        result->y = current.y;
    }
}

void cPartHumanTorsoMod::SetRotAngles(const tVect3& angles)
{
    tVect3 checked;
    ValidateAngle(angles, &checked);
    cPartHumanTorso::SetRotAngles(checked);
}
