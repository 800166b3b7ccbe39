#include "game/fish/AiManager.h"

cAiManager* g_pAiManager = nullptr;
