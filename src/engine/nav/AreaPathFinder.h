#pragma once
// The level's area path finder with its grid (the level file's CHUNK_NEWPATHGRID).
// Stand-in until navigation lands: see PathFinder.h.

#include "engine/nav/PathFinder.h"

class cAreaPathFinder : public cPathFinder
{
public:
    int GetKind() const override { return KIND_AREA; }
};
