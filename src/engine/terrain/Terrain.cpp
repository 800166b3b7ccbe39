#include "engine/terrain/Terrain.h"

float cTerrain::s_fMipMapKBias = 0.0f;
