#pragma once
// The game module's callbacks behind its table's slots.

struct tGameModuleTable;

// Writes the game's callbacks into their slots of the table.
void FillGameCallbacks(tGameModuleTable* table);
