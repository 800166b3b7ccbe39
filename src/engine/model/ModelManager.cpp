#include "engine/model/ModelManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"

cModelManager* g_pModelManager = nullptr;
int32_t rDrawTotalAABB = 0;
int32_t rDrawSkel = 0;
int32_t rDrawModel = 1;
int32_t rDrawBound = 0;
int32_t rDrawAxis = 0;
float rLodLevel = 0.0f;
float rShadowLod = 1.0f;

void cModelManager::RemoveModel(cModel** model, int flags)
{
    if (!model || !*model)
        return;
    delete *model;
    *model = nullptr;
}
