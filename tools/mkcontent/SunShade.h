#pragma once
// A terrain's dir map from its heights and the sun: each dir-map cell (one a
// terrain vertex) is shaded by how far its ground turns away from the sun and
// by ground between it and the sun, found by a march over the heightfield;
// open water is in full light. Works on any terrain plan the generator writes,
// in the plan's own units.

#include "tools/writers/TerrainWriter.h"

namespace mkcontent {

// The ground's height at level point (x, z), bilinear between the vertices; false
// where no block covers the point.
bool TerrainHeight(const tools::tTerrainPlan& terrain, float x, float z, float& height);

// 0..1 at level point (x, z): 1 on open water (ground below waterLevel) and on
// ground facing the sun at least as much as level ground does, less as the
// ground turns away, 0 in the shadow of other ground. toSun need not be unit;
// a sun at or below the horizon lights nothing.
float SunFactor(const tools::tTerrainPlan& terrain, const float toSun[3], float waterLevel, float x, float z);

// The dir map records of that terrain: one cell a terrain cell, tiles of 16 x 16,
// a tile of one value written uniform, equal tiles sharing one record.
tools::tDirMapPlan SunDirMap(const tools::tTerrainPlan& terrain, const float toSun[3], float waterLevel);

} // namespace mkcontent
