#pragma once
// The level's area path finder with its grid (the level file's CHUNK_NEWPATHGRID).
// Stand-in until the area finder lands: it says its kind and refuses its chunk,
// so a level keeps no area finder of its file.

#include "engine/nav/PathFinderInterface.h"

class cAreaPathFinder : public cPathFinderInterface
{
public:
    int GetType() override { return KIND_AREA; }
};
