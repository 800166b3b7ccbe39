#include "engine/model/ModelManager.h"

cModelManager* g_pModelManager = nullptr;
