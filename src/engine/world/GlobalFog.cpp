/*
 * Defines the shared fog block, zeroed until something writes to it.
 */
#include "engine/world/GlobalFog.h"

tBspFog g_GlobalFog = { 0, 0.0f, 0.0f, 0 };
