/*
 * Builds a small bowl-shaped terrain in memory, loads it, and draws repeatable queries over it.
 * The bytes pass through the terrain's own Load, and both halves take their extent from
 * tQueryLake, so ground and queries cover the same square.
 */
#include "tools/levelbuilder/QueryLake.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/io/MemFile.h"
#include "engine/terrain/Terrain.h"
#include "tools/writers/TerrainWriter.h"

namespace tools {

namespace {

using L = tQueryLake;

uint16_t Bowl(int gx, int gz)
{
    const float dx = float(2 * gx - L::CELLS) / float(L::CELLS), dz = float(2 * gz - L::CELLS) / float(L::CELLS);
    const float y = -3.0f + 5.0f * std::min(1.0f, dx * dx + dz * dz);
    // Heights are stored as steps above BOTTOM with the lowest bit cleared: the middle at -3
    // becomes 2 / 0.0005 = 4000, the rim at 2 becomes 14000.
    return uint16_t(int(std::lround((y - L::BOTTOM) / L::STEP)) & ~1);
}

} // namespace

std::string QueryLakeBytes()
{
    tTerrainPlan plan = TerrainOf(L::BLOCKS, L::BLOCKS, L::LEVELS, Bowl, "TerrainSand");
    plan.origin[0] = plan.origin[2] = -L::HALF;
    plan.origin[1] = L::BOTTOM;
    plan.cell[0] = plan.cell[2] = L::CELL;
    plan.cell[1] = L::STEP;
    // The shift picks the block and the mask the cell inside it: 24 gives block 1 and cell 8 on
    // both axes, so the hole is in block 1 * 4 + 1 = 5.
    plan.blocks[size_t((L::HOLE_Z >> L::LEVELS) * L::BLOCKS + (L::HOLE_X >> L::LEVELS))].holes = {
        TerrainHole(L::LEVELS, L::HOLE_X & 15, L::HOLE_Z & 15)
    };
    return TerrainBlock(plan);
}

bool LoadQueryLake(cTerrain& terrain, std::string& why)
{
    const std::string bytes = QueryLakeBytes();
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    if (!terrain.Load(&file, 0, 0)) {
        why = "the lake's terrain does not load";
        return false;
    }
    terrain.SetPvsLevel(2);
    terrain.SetPvs(nullptr);
    terrain.AfterLoad(0);
    return true;
}

tQueryLakeQueries QueryLakeQueries(size_t count)
{
    // One fixed seed feeds all the draws in sequence, so adding, removing or reordering a draw
    // changes every query after it.
    std::mt19937 random(59);
    std::uniform_real_distribution<float> across(-L::HALF, L::HALF), up(2.5f, 10.0f), step(-3.0f, 3.0f),
        drop(-4.0f, 0.0f);
    // One draw a statement, so that the order is the same under every compiler.
    auto point = [&](std::uniform_real_distribution<float>& height, float lift) {
        const float x = across(random);
        const float y = height(random) + lift;
        const float z = across(random);
        return tVect3(x, y, z);
    };
    tQueryLakeQueries queries;
    for (size_t i = 0; i < count; ++i) {
        queries.m_Probes.push_back(point(up, 0.0f));
        const tVect3 s = point(drop, 2.0f);
        const float dx = step(random);
        const float dz = step(random);
        queries.m_Short.push_back({ s, tVect3(s.x + dx, s.y - 3.0f, s.z + dz) });
        const tVect3 from = point(up, 0.0f);
        queries.m_Long.push_back({ from, point(drop, 0.0f) });
    }
    return queries;
}

} // namespace tools
