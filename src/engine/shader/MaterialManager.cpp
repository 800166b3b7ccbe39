#include "engine/shader/MaterialManager.h"

cMaterialManager* g_pMaterialManager = nullptr;
