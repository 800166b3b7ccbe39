#pragma once
// The level's terrain chunk (colour-mapped or blended) and its dir map chunk:
// the header, 72-byte block records, the block map, the heights and the hole
// lists; the dir map's header, tile entries and 64-byte tile records. Fields
// are written as given, so that a test can write what a loader must refuse.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

struct tTerrainBlockPlan
{
    int32_t x = 0, z = 0;              // slot column and row
    std::string shader;                // at most 39 bytes; the rest of the 40 are zero
    std::vector<uint32_t> holes;       // entries of TerrainHole
    uint32_t layers = 0;
};

struct tTerrainPlan
{
    int32_t blocksX = 1, blocksZ = 1;
    int32_t levels = 1;
    int32_t verts = -1;                // -1: 2^levels + 1
    float origin[3] = { 0.0f, 0.0f, 0.0f };
    float cell[3] = { 1.0f, 1.0f, 1.0f };
    int32_t blockCount = -1;           // -1: the number of blocks
    std::vector<tTerrainBlockPlan> blocks;
    std::vector<uint16_t> blockMap;    // blocksX * blocksZ entries, row-major by z
    std::vector<uint16_t> heights;     // n * n per block, block after block
};

// Places the grid: its corner in the world, and a cell's size along x and z and
// one height unit's along y.
inline void PlaceTerrain(tTerrainPlan& plan, float ox, float oy, float oz, float cx, float cy, float cz)
{
    plan.origin[0] = ox;
    plan.origin[1] = oy;
    plan.origin[2] = oz;
    plan.cell[0] = cx;
    plan.cell[1] = cy;
    plan.cell[2] = cz;
}

// A hole list entry: level in bits 28..31, x in 14..27, z in 0..13.
constexpr uint32_t TerrainHole(uint32_t level, uint32_t x, uint32_t z)
{
    return level << 28 | (x & 0x3FFF) << 14 | (z & 0x3FFF);
}

// Every slot a block (record order row by row), heights from a function of the global vertex,
// so that shared edges are equal; every block's shader is the one given.
tTerrainPlan TerrainOf(int32_t blocksX, int32_t blocksZ, int32_t levels,
                       const std::function<uint16_t(int gx, int gz)>& height, const std::string& shader = "");

std::string TerrainBlock(const tTerrainPlan& plan);

struct tDirMapPlan
{
    float cellX = 1.0f, cellZ = 1.0f;
    int32_t tilesX = 1, tilesZ = 1;
    int32_t recordCount = -1;          // -1: the number of records
    std::vector<uint16_t> tiles;       // above 16383 a uniform tile of value entry >> 14
    std::vector<std::array<uint32_t, 16>> records;
};

std::string DirMapBlock(const tDirMapPlan& plan);

} // namespace tools
