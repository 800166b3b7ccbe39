/*
 * Registers four human body parts with the model system and limits how far the torso may turn.
 * Creation and destruction go through NewPart and DeletePart, which pair the engine's NewHelper
 * and DeleteHelper around new and delete. The torso's SetRotAngles sends each request through
 * ValidateAngle before the base class sees it.
 */
#include "game/play/bsm/PartHumanMods.h"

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

namespace {

template <class T>
void* NewPart()
{
    auto* part = new T;
    NewHelper(part);
    return part;
}

template <class T>
void DeletePart(T* part)
{
    DeleteHelper(part);
    delete part;
}

} // namespace

void* cPartHumanLegsMod::CreateModel()
{
    return NewPart<cPartHumanLegsMod>();
}

void* cPartHumanTorsoMod::CreateModel()
{
    return NewPart<cPartHumanTorsoMod>();
}

void* cPartHumanHandMod::CreateModel()
{
    return NewPart<cPartHumanHandMod>();
}

void* cPartHumanHead::CreateModel()
{
    return NewPart<cPartHumanHead>();
}

void cPartHumanLegsMod::Destroy()
{
    DeletePart(this);
}

void cPartHumanTorsoMod::Destroy()
{
    DeletePart(this);
}

void cPartHumanHandMod::Destroy()
{
    DeletePart(this);
}

void cPartHumanHead::Destroy()
{
    DeletePart(this);
}

// Turns a difference of two headings in degrees into the size of the shorter turn: -30 gives 30,
// 200 gives 160, -270 gives 90. It folds only once, so the difference has to lie between -360 and
// 360.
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
    // Only y can be refused: a turn that is too wide keeps the part's present y, while x and z
    // pass as requested. Without an angler as owner nothing is limited.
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
