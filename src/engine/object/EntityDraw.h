#pragma once
// Switches of the entity drawing (and the fish banks') that console variables
// link to or set.

#include <cstdint>

extern int32_t rDrawPivot;
extern int32_t rDrawPhysModel;
extern int32_t rDrawAABB;
// The entity debug drawing.
extern int32_t g_nEntityDebugDraw;
