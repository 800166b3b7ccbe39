#pragma once
// The engine's global fog block: the colour, start, end and on flag of the fog,
// written each frame by the game's HUD from the renderer's fog. The level's drawing
// takes the same values from the renderer itself, so the block is a copy that
// nothing in the engine reads.

#include "engine/world/bsp/BspRecords.h"

extern tBspFog g_GlobalFog;
