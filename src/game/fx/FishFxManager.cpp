/*
 * Defines the global pointer to the effects manager, null at first.
 */
#include "game/fx/FishFxManager.h"

cFishFxManager* g_pFishFxManager = nullptr;
