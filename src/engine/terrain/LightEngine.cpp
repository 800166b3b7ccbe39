#include "engine/terrain/LightEngine.h"

cLightEngine* g_pLightEngine = nullptr;
int32_t g_bDrawTerrainGrass = 1;
int32_t g_nTerrainQuality = 4;
float bspBlendDistance = 1.0f;
int32_t rDrawLights = 0;
int32_t rUseLights = 1;
float rShadowDist = 10.0f;

void SetTerrainQuality(int level)
{
    g_nTerrainQuality = level < 0 ? 0 : level > 4 ? 4 : level;
}
