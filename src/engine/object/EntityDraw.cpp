/*
 * Defines the drawing switches, all zero until something sets them.
 */
#include "engine/object/EntityDraw.h"

int32_t rDrawPivot = 0;
int32_t rDrawPhysModel = 0;
int32_t rDrawAABB = 0;
int32_t g_nEntityDebugDraw = 0;
