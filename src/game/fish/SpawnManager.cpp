#include "game/fish/SpawnManager.h"

cSpawnManager* g_pSpawnManager = nullptr;
