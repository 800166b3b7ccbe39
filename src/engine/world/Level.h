#pragma once
// The loaded level as a pointer, for code that passes it on or tests it for null
// without asking it anything; the level's class is in bsp/BspTree.h.

#include <cstdint>

class cBspTree;

// The loaded level, null when none; created and deleted only by the world loader.
extern cBspTree* g_pLevel;
// Counts the full loads of the level; entities unlink only from the level they linked into.
extern int32_t g_nWorldLoadCount;

// Selects the server's (1) or the client's (0) copy of the level's entity links.
void SetBspSide(int server);
int GetBspSide();
