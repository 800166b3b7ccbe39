// The body-state helpers of ModHelpers.h.

#include <strings.h>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/module/ModHelpers.h"

void SetModelState(cModel* model, const char* state, int killLatent, int resetPart)
{
    guard(SetModelState);
    if (!model || !state || !*state)
        return;
    // Part 0 is included here, although GetModelState answers nothing for it.
    for (int i = model->GetPartCount() - 1; i >= 0; --i) {
        cModelPart* part = model->GetPart(i);
        cBodyStateMachine* machine = part ? part->m_pstmBody : nullptr;
        if (!machine)
            continue;
        // The latent wait is ended and the part reset before the state change, so neither step
        // acts on the state just entered.
        if (killLatent)
            machine->LatentKill();
        if (resetPart)
            part->Reset();
        machine->GotoState(state);
    }
    unguard;
}

void SetModelState(cObjEntity* entity, const char* state, int killLatent, int resetPart)
{
    if (entity)
        SetModelState(entity->m_pModel, state, killLatent, resetPart);
}

void SetEntModelState(int index, const char* state, int killLatent, int resetPart)
{
    guard(SetEntModelState);
    // The engine table's entry is tested because it is a function pointer that may not be set. The
    // entity it returns may be null; the overload for entities ignores that.
    if (index == -1 || !g_EngineTable.EngSvGet)
        return;
    SetModelState(g_EngineTable.EngSvGet(index), state, killLatent, resetPart);
    unguard;
}

void SetEntStrModelState(const char* name, const char* state, int killLatent, int resetPart)
{
    guard(SetEntStrModelState);
    // The name is resolved to a slot index on each call, and an index of -1 is dropped by
    // SetEntModelState.
    if (name)
        SetEntModelState(FindSvEntity(name), state, killLatent, resetPart);
    unguard;
}

const char* GetModelState(cModel* model, int part)
{
    guard(GetModelState);
    // Part 0 answers nothing; a part without a machine neither.
    if (!model || part <= 0 || part >= model->GetPartCount())
        return "";
    const cModelPart* modelPart = model->GetPart(part);
    const cBodyStateMachine* machine = modelPart ? modelPart->m_pstmBody : nullptr;
    return machine ? machine->GetCurrentState() : "";
    unguard;
}

int IsModelInState(cModel* model, const char* state, int part)
{
    // The fallback of GetModelState is an empty string rather than null, so it can be compared
    // directly. An empty state name therefore matches part 0 and a part without a machine, giving
    // 1.
    return state && strcasecmp(GetModelState(model, part), state) == 0 ? 1 : 0;
}
