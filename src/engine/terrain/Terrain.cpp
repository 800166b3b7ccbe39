#include "engine/terrain/Terrain.h"

float cTerrain::s_fMipMapKBias = 0.0f;
float g_fBlendTerrainLod = 1.0f;
