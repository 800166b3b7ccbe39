// The effects live below the models' parts and the entities, yet their model
// particles play part animations and their particles meet entities: this
// layer sees both and answers for them, from before the first effect runs.

#include "engine/anim/ModelPart.h"
#include "engine/fx/classes/FXGS.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"

namespace {

// At once, with no blend, from the animation's start; an unknown name reaches
// the part as index -1, which plays nothing.
void StartPartAnim(cModel* model, const char* anim)
{
    cModelPart* part = model->GetPart(0);
    part->SetAnim(part->GetAnimIndex(anim), 0.0f, -1.0f);
}

int32_t EntityModelType(const cObjEntity* entity, int32_t* type)
{
    if (!entity->m_pModel)
        return 0;
    *type = entity->m_pModel->GetModelType();
    return 1;
}

[[maybe_unused]] const bool s_bInstalled = [] {
    FXSetStartAnim(StartPartAnim);
    FXSetEntityModelType(EntityModelType);
    return true;
}();

} // namespace
