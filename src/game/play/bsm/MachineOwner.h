#pragma once
// The entity a game machine works on: the owner of its part's model, when that
// owner is of the machine's kind. A lure's or a boat's model naming another
// kind's machine drives nothing.

#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"

template <class T>
T* MachineOwnerOfKind(const cModelPart* part, const char* levelName)
{
    cModel* model = part ? part->m_pModel : nullptr;
    cObjEntity* owner = model ? model->GetOwner() : nullptr;
    return owner && owner->IsEntityKindOf(levelName) ? static_cast<T*>(owner) : nullptr;
}
