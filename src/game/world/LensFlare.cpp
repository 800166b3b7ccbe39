#include "game/world/LensFlare.h"

cLensFlare* g_pLensFlare = nullptr;
