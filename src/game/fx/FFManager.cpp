/*
 * Defines the global pointer to the force-feedback manager, null at first.
 */
#include "game/fx/FFManager.h"

cFFManager* g_pFFManager = nullptr;
