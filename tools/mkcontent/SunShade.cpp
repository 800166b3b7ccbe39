/*
 * Computes sunlight on a heightfield and packs it into a dir map. SunDirMap samples Factor at each
 * cell's corner, rounds the result to two bits and gathers the cells into tiles; SunFactor gives
 * the unrounded value for a single point. Factor takes its heights from TerrainHeight, first for
 * the slope and then for a march toward the sun. No state is kept between calls.
 */
#include "tools/mkcontent/SunShade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace mkcontent {

namespace {

// Cells along a block's side, one fewer than its vertices. A negative verts means the count
// follows from levels: 4 levels give 17 vertices and 16 cells. The result can be zero or less,
// which callers must handle.
int BlockSide(const tools::tTerrainPlan& terrain)
{
    return (terrain.verts >= 0 ? terrain.verts : (1 << terrain.levels) + 1) - 1;
}

// The highest ground of the plan, where a march toward the sun may stop.
float TerrainTop(const tools::tTerrainPlan& terrain)
{
    // Bit 0 is masked off as in TerrainHeight, so that this top and the marched heights agree.
    uint16_t top = 0;
    for (uint16_t h : terrain.heights)
        top = std::max(top, uint16_t(h & 0xFFFE));
    return terrain.origin[1] + float(top) * terrain.cell[1];
}

// The slope-and-shadow factor, the terrain's top given.
float Factor(const tools::tTerrainPlan& terrain, const float toSun[3], float waterLevel, float top, float x, float z)
{
    float ground;
    // Tested before the sun, so water stays fully lit even with the sun below the horizon. Points
    // off the terrain also count as lit.
    if (!TerrainHeight(terrain, x, z, ground) || ground < waterLevel)
        return 1.0f;
    const float length = std::sqrt(toSun[0] * toSun[0] + toSun[1] * toSun[1] + toSun[2] * toSun[2]);
    if (!(length > 0.0f) || toSun[1] <= 0.0f)
        return 0.0f;
    const float sx = toSun[0] / length, sy = toSun[1] / length, sz = toSun[2] / length;
    // The ground's normal from the heights a cell either side; one-sided at the border.
    const float cx = terrain.cell[0], cz = terrain.cell[2];
    // Height difference over distance. A failed TerrainHeight leaves its output alone, so a
    // missing neighbour keeps the centre's height and only the found ones count in the span:
    // heights 2 and 6 with step 4 give 4 / 8 = 0.5.
    auto slope = [&](float dx, float dz, float step) {
        float before = ground, after = ground;
        const bool b = TerrainHeight(terrain, x - dx, z - dz, before), a = TerrainHeight(terrain, x + dx, z + dz, after);
        const float span = step * float(int(a) + int(b));
        return span > 0.0f ? (after - before) / span : 0.0f;
    };
    const float gx = slope(cx, 0.0f, cx), gz = slope(0.0f, cz, cz);
    // The unnormalised normal is (-gx, 1, -gz), and n is its length. With sx = sy = 0.707 and gx =
    // 0.5, ground sloping away from the sun, the factor is 0.5 / 1.118, about 0.45.
    const float n = std::sqrt(gx * gx + 1.0f + gz * gz);
    // Level ground is fully lit; ground turned further toward the sun gets no more.
    float factor = std::clamp((-gx * sx + sy - gz * sz) / n / sy, 0.0f, 1.0f);
    if (factor <= 0.0f)
        return 0.0f;
    // With the sun almost overhead there is no horizontal direction to march in, and the divisions
    // by across below would blow up.
    const float across = std::sqrt(sx * sx + sz * sz);
    if (across < 1e-4f)
        return factor;
    // March toward the sun in half cells until the ray clears the highest ground.
    const float step = 0.5f * std::min(cx, cz), rise = sy / across * step;
    const float ux = sx / across * step, uz = sz / across * step;
    // A small tolerance keeps rounding from letting ground that merely touches the ray shade
    // itself.
    const float bias = 0.01f * step;
    float px = x, pz = z, py = ground;
    // The rise is positive, so the loop ends. The ray moves before its first test, so the starting
    // point is not compared with itself.
    while (py <= top) {
        px += ux;
        pz += uz;
        py += rise;
        float h;
        // Past the border, or over a hole, the march stops and the point counts as unshadowed.
        if (!TerrainHeight(terrain, px, pz, h))
            break;
        if (h > py + bias)
            return 0.0f;
    }
    return factor;
}

} // namespace

// Finds the block through blockMap, then blends the four vertices around the point. The height is
// written only on success; the slope in Factor relies on that.
bool TerrainHeight(const tools::tTerrainPlan& terrain, float x, float z, float& height)
{
    const int side = BlockSide(terrain);
    if (side <= 0 || !(terrain.cell[0] > 0.0f) || !(terrain.cell[2] > 0.0f))
        return false;
    const float fx = (x - terrain.origin[0]) / terrain.cell[0], fz = (z - terrain.origin[2]) / terrain.cell[2];
    const float cellsX = float(terrain.blocksX * side), cellsZ = float(terrain.blocksZ * side);
    // Written as a negated range so that NaN fails too.
    if (!(fx >= 0.0f && fx <= cellsX && fz >= 0.0f && fz <= cellsZ))
        return false;
    // The far border belongs to the last cell.
    const int ix = std::min(int(fx), int(cellsX) - 1), iz = std::min(int(fz), int(cellsZ) - 1);
    const int bx = ix / side, bz = iz / side;
    const size_t slot = size_t(bz) * size_t(terrain.blocksX) + size_t(bx);
    // A slot whose entry names no block is a hole in the terrain.
    if (slot >= terrain.blockMap.size() || terrain.blockMap[slot] >= terrain.blocks.size())
        return false;
    // Each block stores its own border vertices, side + 1 along each edge, so the vertex after the
    // last cell is found in the same block.
    const size_t n = size_t(side + 1);
    const size_t base = size_t(terrain.blockMap[slot]) * n * n;
    if (base + n * n > terrain.heights.size())
        return false;
    const size_t lx = size_t(ix - bx * side), lz = size_t(iz - bz * side);
    auto at = [&](size_t vx, size_t vz) {
        return terrain.origin[1] + float(terrain.heights[base + vz * n + vx] & 0xFFFE) * terrain.cell[1];
    };
    // On the far border the fraction reaches 1: with 32 cells, fx = 32 gives ix = 31 and tx = 1,
    // the last vertex exactly.
    const float tx = fx - float(ix), tz = fz - float(iz);
    const float a = at(lx, lz) + (at(lx + 1, lz) - at(lx, lz)) * tx;
    const float b = at(lx, lz + 1) + (at(lx + 1, lz + 1) - at(lx, lz + 1)) * tx;
    height = a + (b - a) * tz;
    return true;
}

float SunFactor(const tools::tTerrainPlan& terrain, const float toSun[3], float waterLevel, float x, float z)
{
    // Scans all the heights for the top on each call; SunDirMap does that once for the whole map.
    return Factor(terrain, toSun, waterLevel, TerrainTop(terrain), x, z);
}

tools::tDirMapPlan SunDirMap(const tools::tTerrainPlan& terrain, const float toSun[3], float waterLevel)
{
    tools::tDirMapPlan map;
    map.cellX = terrain.cell[0];
    map.cellZ = terrain.cell[2];
    const int side = std::max(BlockSide(terrain), 0);
    const int cellsX = terrain.blocksX * side, cellsZ = terrain.blocksZ * side;
    // Rounded up: 33 cells need 3 tiles. Cells past the terrain's edge come out fully lit.
    map.tilesX = (cellsX + 15) / 16;
    map.tilesZ = (cellsZ + 15) / 16;
    const float top = TerrainTop(terrain);
    std::map<std::array<uint32_t, 16>, uint16_t> shared;
    for (int tz = 0; tz < map.tilesZ; ++tz)
        for (int tx = 0; tx < map.tilesX; ++tx) {
            // A cell's value stands at its corner vertex: the engine blends from there to the next.
            std::array<uint32_t, 16> record{};
            // Starts crossed over, so that the first value sets both.
            int lowest = 3, highest = 0;
            for (int r = 0; r < 16; ++r)
                for (int k = 0; k < 16; ++k) {
                    const float x = terrain.origin[0] + float(tx * 16 + k) * terrain.cell[0];
                    const float z = terrain.origin[2] + float(tz * 16 + r) * terrain.cell[2];
                    const int value = int(std::lround(3.0f * Factor(terrain, toSun, waterLevel, top, x, z)));
                    // One word a row, two bits a cell from the low end: value 2 in column 5 is 2
                    // << 10.
                    record[size_t(r)] |= uint32_t(value) << (2 * k);
                    lowest = std::min(lowest, value);
                    highest = std::max(highest, value);
                }
            // Entry 0 names a record, so a tile all in shadow keeps one.
            if (lowest == highest && lowest > 0) {
                // A uniform tile carries its value in the top two bits, 3 becoming 0xC000, and
                // needs no record.
                map.tiles.push_back(uint16_t(lowest << 14));
                continue;
            }
            auto found = shared.find(record);
            if (found == shared.end()) {
                found = shared.emplace(record, uint16_t(map.records.size())).first;
                map.records.push_back(record);
            }
            map.tiles.push_back(found->second);
        }
    return map;
}

} // namespace mkcontent
