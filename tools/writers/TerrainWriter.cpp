/*
 * Makes terrain and dir map chunks in two steps: a plan is filled, by TerrainOf or by hand, and
 * then serialised field by field. Between the two steps a caller can change single fields of the
 * plan. Counts left at -1 are worked out while writing; other values go out as they are, even
 * where they disagree with the lists.
 */
#include "tools/writers/TerrainWriter.h"

#include <cstring>

#include "tools/writers/Bytes.h"

namespace tools {

namespace {

void PutF32(std::string& out, float f)
{
    // Copies the float's bit pattern; a cast would convert the number instead.
    uint32_t u;
    memcpy(&u, &f, 4);
    PutLe32(out, u);
}

} // namespace

tTerrainPlan TerrainOf(int32_t blocksX, int32_t blocksZ, int32_t levels,
                       const std::function<uint16_t(int gx, int gz)>& height, const std::string& shader)
{
    tTerrainPlan plan;
    plan.blocksX = blocksX;
    plan.blocksZ = blocksZ;
    plan.levels = levels;
    const int side = 1 << levels, n = side + 1;
    for (int z = 0; z < blocksZ; ++z)
        for (int x = 0; x < blocksX; ++x) {
            // Taken before the block is added, so it is that block's own index.
            plan.blockMap.push_back(uint16_t(plan.blocks.size()));
            plan.blocks.push_back({ x, z, shader, {}, 0 });
            // Runs over n vertices, one more than the cells, so neighbours both store their shared
            // edge. With levels 1, side is 2: block 0 covers gx 0 to 2 and block 1 covers 2 to 4.
            for (int lz = 0; lz < n; ++lz)
                for (int lx = 0; lx < n; ++lx)
                    plan.heights.push_back(height(x * side + lx, z * side + lz));
        }
    return plan;
}

std::string TerrainBlock(const tTerrainPlan& plan)
{
    std::string out;
    PutLe32(out, uint32_t(plan.blocksX));
    PutLe32(out, uint32_t(plan.blocksZ));
    PutLe32(out, uint32_t(plan.verts >= 0 ? plan.verts : (1 << plan.levels) + 1));
    PutLe32(out, uint32_t(plan.levels));
    for (float f : plan.origin)
        PutF32(out, f);
    for (float f : plan.cell)
        PutF32(out, f);
    PutLe32(out, uint32_t(plan.blockCount >= 0 ? plan.blockCount : int32_t(plan.blocks.size())));
    for (const tTerrainBlockPlan& b : plan.blocks) {
        PutLe32(out, uint32_t(b.x));
        PutLe32(out, uint32_t(b.z));
        PutLe32(out, 0);
        PutLe32(out, 0);
        PutLe32(out, 0);
        PutLe16(out, uint32_t(b.holes.size()));
        PutLe16(out, 0);
        PutLe32(out, 0xFFFFFFFFu);
        // Cut at 39 so that the 40-byte field always ends in a zero.
        std::string name = b.shader.substr(0, 39);
        name.resize(40, '\0');
        out += name;
        PutLe32(out, b.layers);
    }
    for (uint16_t entry : plan.blockMap)
        PutLe16(out, entry);
    for (uint16_t h : plan.heights)
        PutLe16(out, h);
    // The lists follow in record order without separators; the hole counts in the records tell
    // where each one ends.
    for (const tTerrainBlockPlan& b : plan.blocks)
        for (uint32_t hole : b.holes)
            PutLe32(out, hole);
    return out;
}

std::string DirMapBlock(const tDirMapPlan& plan)
{
    std::string out;
    PutF32(out, plan.cellX);
    PutF32(out, plan.cellZ);
    PutLe32(out, uint32_t(plan.tilesX));
    PutLe32(out, uint32_t(plan.tilesZ));
    // Only the announced count changes with recordCount; all the records are still written.
    PutLe32(out, uint32_t(plan.recordCount >= 0 ? plan.recordCount : int32_t(plan.records.size())));
    PutLe32(out, 0);
    PutLe32(out, 0);
    for (uint16_t entry : plan.tiles)
        PutLe16(out, entry);
    for (const auto& record : plan.records)
        for (uint32_t row : record)
            PutLe32(out, row);
    return out;
}

} // namespace tools
