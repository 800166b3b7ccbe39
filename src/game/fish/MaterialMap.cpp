#include "game/fish/MaterialMap.h"

cMaterialMap* g_pMaterialMap = nullptr;
