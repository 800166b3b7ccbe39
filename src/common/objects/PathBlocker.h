#pragma once
// The loaded level's path finder, as the entities that block its paths with their boxes reach it.

#include <cstdint>

class cPathFinderInterface;

// Null without a level or a path finder.
cPathFinderInterface* LevelPathFinder();
// Gives the box of that id back to the level's path finder; the id becomes -1. Nothing for -1.
void RemovePathBlocker(int32_t& id);
