#pragma once
// A level's finder asked for one path as the game asks it, run to its end: the grid
// stretch by stretch over new ticks, the area finder through its updates. For the
// generator's read-back and the tests of the shipped levels.

#include "engine/core/math/Vector.h"

class cPathFinderInterface;

namespace tools {

// The path's last point in *end and its point count (every stretch's, the starts of the later
// ones left out); 0 when the finder finds none or the search does not end within its budget.
int ProbePath(cPathFinderInterface& finder, const tVect3& from, const tVect3& to, tVect3* end);

}  // namespace tools
