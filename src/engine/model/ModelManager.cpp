#include "engine/model/ModelManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"

cModelManager* g_pModelManager = nullptr;

void cModelManager::RemoveModel(cModel** model, int flags)
{
    if (!model || !*model)
        return;
    delete *model;
    *model = nullptr;
}
