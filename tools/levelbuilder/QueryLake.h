#pragma once
// The lake of the terrain's query benchmark and of the test that holds its
// answers: the sample lake's ground as the content generator makes it (4 x 4
// blocks of 16 x 16 cells, a bowl, one hole), loaded at a hundredth: metres,
// and the queries asked of it.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/Vector.h"

class cTerrain;

namespace tools {

struct tQueryLake
{
    static constexpr int BLOCKS = 4, LEVELS = 4, CELLS = BLOCKS << LEVELS;
    static constexpr float HALF = 80.0f, CELL = 2.5f, BOTTOM = -5.0f, STEP = 0.0005f;
    static constexpr int HOLE_X = 24, HOLE_Z = 24;  // the cell left open
};

struct tQueryLakeQueries
{
    std::vector<tVect3> m_Probes;                    // above the ground, asked straight down
    std::vector<std::pair<tVect3, tVect3>> m_Short;  // segments up to 5 m
    std::vector<std::pair<tVect3, tVect3>> m_Long;   // segments across the map
};

// The terrain chunk's bytes.
std::string QueryLakeBytes();
// Loads the lake into a terrain of no level; false with why when it does not load.
bool LoadQueryLake(cTerrain& terrain, std::string& why);
// count queries of each kind; the same ones on every call.
tQueryLakeQueries QueryLakeQueries(size_t count);

} // namespace tools
