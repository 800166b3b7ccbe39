/*
 * Defines the shared search counter, which starts at zero.
 */
#include "engine/nav/GridPathFinder.h"

int32_t g_nGridSearchCount = 0;
