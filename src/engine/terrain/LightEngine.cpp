#include "engine/terrain/LightEngine.h"

cLightEngine* g_pLightEngine = nullptr;
int32_t g_bDrawTerrainGrass = 1;
