#pragma once
// The engine's global fog block: the colour, start, end and on flag that the
// level's drawing takes its fog from, written each frame by the game's HUD from the
// renderer's fog. Stand-in until the level's fogged drawing lands: kept, not read.

#include "engine/world/BspRecords.h"

extern tBspFog g_GlobalFog;
