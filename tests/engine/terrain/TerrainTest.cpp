// The terrain block and dir map: loading with every count and index checked,
// saving to the same bytes, and what AfterLoad builds (index table, quadtree
// bounds, error codes, holes, visibility levels, water flags).

#include "engine/terrain/Terrain.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "engine/terrain/LightEngine.h"
#include "support/LogCapture.h"
#include "support/TerrainFixture.h"

namespace {

using tools::TerrainHole;

// A 2 x 2 grid of L = 2 with three blocks (slot (1, 1) empty) on a slope, one hole, a shader name each.
tools::tTerrainPlan SmallPlan()
{
    tools::tTerrainPlan plan = tools::TerrainOf(2, 2, 2, [](int gx, int gz) { return uint16_t(100 * gx + 10 * gz); },
                                                "TerrainSand");
    // Block, heights and map entry have to go together: L = 2 gives 5 x 5 = 25 heights a block,
    // and a slot still naming block 3 of 3 would be refused as an index equal to the count.
    plan.blocks.pop_back();
    plan.heights.resize(3 * 25);
    plan.blockMap[3] = cTerrain::EMPTY_SLOT;
    // Only block 1 has holes, so the tests can tell a block without a list from one whose list
    // starts the shared pool. The arguments are level, x, z; (2, 1, 3) lies in the last row of the
    // 4 x 4 on level 2.
    plan.blocks[1].holes = { TerrainHole(2, 1, 3), TerrainHole(1, 0, 1) };
    plan.origin[0] = -10.0f;
    // Three different cell sizes, so that an axis mixed up in the box or in a lookup changes the
    // result.
    plan.cell[0] = 2.0f;
    plan.cell[1] = 0.5f;
    plan.cell[2] = 3.0f;
    return plan;
}

// Two tiles of 16 x 16 cells, one stored as a record and one uniform, so both ways of storing a
// tile are loaded, saved and sampled. With cells of 1 the map covers 32 x 16 world units.
tools::tDirMapPlan SmallDirMap()
{
    tools::tDirMapPlan map;
    map.cellX = map.cellZ = 1.0f;
    map.tilesX = 2;
    map.tilesZ = 1;
    // Must start at zero, since the cells are or-ed in. Two bits a cell with column 0 lowest: the
    // values 0, 1, 2, 3 make the byte 0xE4, and every row becomes 0xE4E4E4E4.
    std::array<uint32_t, 16> rows{};
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 16; ++k)
            rows[size_t(r)] |= uint32_t(k % 4) << (2 * k);
    map.records = { rows };
    // An entry below the record count is a record index, here 0. With the low 14 bits clear, the
    // top two bits hold a uniform value: 3 << 14 = 0xC000 is a tile of 3s.
    map.tiles = { 0, uint16_t(3 << 14) };
    return map;
}

// Compares whole byte strings, so a field lost, reordered or changed between loading and saving
// shows up even if no accessor exposes it.
TEST(Terrain, LoadedBlockAndDirMapSaveToTheirOwnBytes)
{
    const std::string block = tools::TerrainBlock(SmallPlan());
    const std::string dirMap = tools::DirMapBlock(SmallDirMap());
    std::unique_ptr<cTerrain> terrain = test::LoadTerrain(block);
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(test::LoadDirMap(*terrain, dirMap), 1);
    std::string saved, savedMap;
    terrain->Save(saved);
    terrain->SaveDirMap(savedMap);
    EXPECT_EQ(saved, block);
    EXPECT_EQ(savedMap, dirMap);
    // Run-time slots point into the pools.
    ASSERT_EQ(terrain->m_Blocks.size(), 3u);
    // Block i owns the 25 heights from 25 * i on. The pointers lead into m_Heights, so they hold
    // only as long as that vector does not reallocate.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(terrain->m_Blocks[size_t(i)].m_pHeights, terrain->m_Heights.data() + 25 * i);
        EXPECT_EQ(terrain->m_Blocks[size_t(i)].m_nShader, -1);
        EXPECT_STREQ(terrain->m_Blocks[size_t(i)].m_szShader, "TerrainSand");
    }
    EXPECT_EQ(terrain->m_Blocks[0].m_pHoleList, nullptr);
    EXPECT_EQ(terrain->m_Blocks[1].m_pHoleList, terrain->m_HoleLists.data());
    // Three blocks with the same shader name still give 3: equal names are not merged in this
    // count.
    EXPECT_EQ(terrain->GetNumShaders(), 3);
    // The box runs from the origin over the grid and the whole height range.
    EXPECT_FLOAT_EQ(terrain->m_Box.max.x, -10.0f + 2 * 4 * 2.0f);
    // The top is the largest 16-bit height, 65535 * 0.5 = 32767.5, and not the highest vertex of
    // this plan, which is far lower.
    EXPECT_FLOAT_EQ(terrain->m_Box.max.y, 65535 * 0.5f);
    // Two slots of 4 cells of 3 units make 24. The empty slot (1, 1) counts too, because the box
    // covers the grid and not the blocks present.
    EXPECT_FLOAT_EQ(terrain->m_Box.max.z, 2 * 4 * 3.0f);
}

TEST(Terrain, LoadRefusesCountsAndIndexesThatDoNotHold)
{
    // Cases that break one rule keep the others where they can: 16 levels come with 65537 = 2^16 +
    // 1 vertices, so only the level limit can refuse them. The slot counts of 0x40000000 multiply
    // to 2^60, which is 0 in 32 bits, so a narrow product would look like an empty grid.
    const struct
    {
        const char* what;
        std::function<void(tools::tTerrainPlan&)> damage;
        size_t cut;   // bytes dropped from the end
    } cases[] = {
        { "a block map entry of 7 with 4 blocks", [](auto& p) { p.blockMap[2] = 7; }, 0 },
        { "a block map entry equal to the count", [](auto& p) { p.blockMap[0] = 4; }, 0 },
        { "n not 2^L + 1", [](auto& p) { p.verts = 6; }, 0 },
        { "16 levels", [](auto& p) { p.levels = 16; p.verts = 65537; }, 0 },
        { "no level", [](auto& p) { p.levels = 0; p.verts = 2; }, 0 },
        { "negative slots", [](auto& p) { p.blocksX = -2; }, 0 },
        { "a block count past the chunk", [](auto& p) { p.blockCount = 0x7FFFFFFF; }, 0 },
        { "slots past the chunk", [](auto& p) { p.blocksX = 0x40000000; p.blocksZ = 0x40000000; }, 0 },
        { "a record outside the grid", [](auto& p) { p.blocks[3].x = 2; }, 0 },
        { "a record at a negative row", [](auto& p) { p.blocks[0].z = -1; }, 0 },
        { "a hole above the block's levels", [](auto& p) { p.blocks[0].holes = { TerrainHole(3, 0, 0) }; }, 0 },
        { "a hole x outside its level", [](auto& p) { p.blocks[0].holes = { TerrainHole(1, 2, 0) }; }, 0 },
        { "a hole z outside its level", [](auto& p) { p.blocks[0].holes = { TerrainHole(2, 0, 4) }; }, 0 },
        { "a hole list cut short", [](auto& p) { p.blocks[0].holes = { TerrainHole(2, 0, 0) }; }, 1 },
        { "heights cut short", [](auto&) {}, 1 },
        { "a header cut short", [](auto& p) { p.blocks.clear(); p.blockMap.clear(); p.heights.clear(); }, 41 },
    };
    for (const auto& c : cases) {
        // A new plan for each case, so one case's damage cannot be what gets the next one refused.
        tools::tTerrainPlan plan = tools::TerrainOf(2, 2, 2, [](int, int) { return uint16_t(0); });
        c.damage(plan);
        // The damage goes in before the block is written and the cut comes after, so a cut case
        // has counts that promise more bytes than remain.
        std::string bytes = tools::TerrainBlock(plan);
        bytes.resize(bytes.size() - c.cut);
        // Has to exist before the load, as the refusal is logged during it. A null result alone is
        // not enough; the log must also name the terrain.
        test::cLogCapture log;
        EXPECT_EQ(test::LoadTerrain(bytes), nullptr) << c.what;
        EXPECT_TRUE(log.Has("terrain: ")) << c.what << ": nothing says what was wrong";
    }
}

TEST(Terrain, LoadRefusesOriginsAndCellSizesThatAreNoPlacement)
{
    // Every ordered comparison with NaN is false, so a test for "below the minimum or above the
    // maximum" would let it through. That is why NaN is tried on the origin and on a cell size.
    const float nan = std::nanf("");
    const struct
    {
        // field % 3 picks the axis within the chosen array: 4 is past the origin's three, and 4 %
        // 3 = 1 gives cell[1], the y size.
        int field;   // origin x, y, z, then cell x, y, z
        float value;
        const char* line;
    } cases[] = {
        { 0, nan, "the origin's x of nan is refused (a finite position)" },
        { 1, INFINITY, "the origin's y of inf is refused (a finite position)" },
        { 2, -INFINITY, "the origin's z of -inf is refused (a finite position)" },
        { 3, 0.0f, "the cell size x of 0 is refused (1e-12 to 1e+12)" },
        { 3, -2.0f, "the cell size x of -2 is refused (1e-12 to 1e+12)" },
        { 3, nan, "the cell size x of nan is refused (1e-12 to 1e+12)" },
        { 4, INFINITY, "the cell size y of inf is refused (1e-12 to 1e+12)" },
        { 4, 0.0f, "the cell size y of 0 is refused (1e-12 to 1e+12)" },
        { 5, 1e-30f, "the cell size z of 1e-30 is refused (1e-12 to 1e+12)" },
        { 5, 1e30f, "the cell size z of 1e+30 is refused (1e-12 to 1e+12)" },
    };
    for (const auto& c : cases) {
        tools::tTerrainPlan plan = SmallPlan();
        (c.field < 3 ? plan.origin : plan.cell)[c.field % 3] = c.value;
        const std::string bytes = tools::TerrainBlock(plan);
        test::cLogCapture log;
        cColormapTerrain terrain;
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        // The expected line contains this name, so it is set before Load. The test opens the file
        // itself to control the name.
        file.SetName("Bsp\\sl.bsp");
        EXPECT_EQ(terrain.Load(&file, 0, 0), 0) << c.line;
        EXPECT_TRUE(log.Has(std::string("terrain: Bsp\\sl.bsp: ") + c.line + "\n")) << log.Get();
    }
}

TEST(Terrain, LoadDirMapRefusesCountsAndRecordIndexesThatDoNotHold)
{
    // The tile counts of 0x7FFFFFFF multiply to 1 modulo 2^32, which the two tiles present would
    // satisfy; only a wider product or a check of each count finds them too large. The cut header
    // has no tiles or records behind it, so the one missing byte is the header's own.
    const struct
    {
        const char* what;
        std::function<void(tools::tDirMapPlan&)> damage;
        size_t cut;
    } cases[] = {
        { "a record index equal to the count", [](auto& m) { m.tiles[1] = 1; }, 0 },
        { "the largest record index", [](auto& m) { m.tiles[0] = 16383; }, 0 },
        { "a record count past the chunk", [](auto& m) { m.recordCount = 2; }, 0 },
        { "negative tiles", [](auto& m) { m.tilesX = -1; }, 0 },
        { "tiles past the chunk", [](auto& m) { m.tilesX = 0x7FFFFFFF; m.tilesZ = 0x7FFFFFFF; }, 0 },
        { "records cut short", [](auto&) {}, 1 },
        { "a header cut short", [](auto& m) { m.tiles.clear(); m.records.clear(); m.tilesX = 0; }, 1 },
        // The lookups divide positions by the cells.
        { "a NaN cell", [](auto& m) { m.cellX = std::nanf(""); }, 0 },
        { "an infinite cell", [](auto& m) { m.cellZ = INFINITY; }, 0 },
        { "a cell of 0", [](auto& m) { m.cellZ = 0.0f; }, 0 },
    };
    for (const auto& c : cases) {
        tools::tDirMapPlan map = SmallDirMap();
        c.damage(map);
        std::string bytes = tools::DirMapBlock(map);
        bytes.resize(bytes.size() - c.cut);
        // The terrain is loaded again for each case, so a map accepted earlier cannot answer for
        // this one.
        std::unique_ptr<cTerrain> terrain = test::LoadTerrain(tools::TerrainBlock(SmallPlan()));
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(test::LoadDirMap(*terrain, bytes), 0) << c.what;
        // A refused map leaves the terrain usable without one: every lookup then gives the neutral
        // factor 1.
        EXPECT_FALSE(terrain->HasDirMap()) << c.what;
        EXPECT_EQ(terrain->GetDirMapFactor(0.5f, 0.5f), 1.0f) << c.what;
    }
}

// Above the record indexes only the top two bits may be set: the uniform tiles 1, 2 and 3.
TEST(Terrain, LoadDirMapRefusesTilesThatAreNeitherRecordNorUniformByName)
{
    // With one record, the entries that pass are 0, 0x4000, 0x8000 and 0xC000. The three here have
    // top bits set as a uniform tile has, but also low bits that should be clear: 0xC001 is
    // uniform 3 plus a stray 1.
    const struct
    {
        uint16_t entry;
        const char* line;
    } cases[] = {
        { 0x7FF0, "dir map tile 1 of 0x7ff0 is refused: no record of 1, no uniform tile" },
        { 0xC001, "dir map tile 1 of 0xc001 is refused: no record of 1, no uniform tile" },
        { 0x4000 | 0x3FFF, "dir map tile 1 of 0x7fff is refused: no record of 1, no uniform tile" },
    };
    for (const auto& c : cases) {
        tools::tDirMapPlan map = SmallDirMap();
        // Tile 0 stays valid, so the message has to give the index of the entry at fault, 1.
        map.tiles[1] = c.entry;
        const std::string bytes = tools::DirMapBlock(map);
        std::unique_ptr<cTerrain> terrain = test::LoadTerrain(tools::TerrainBlock(SmallPlan()));
        ASSERT_NE(terrain, nullptr);
        test::cLogCapture log;
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        file.SetName("Bsp\\sl.bsp");
        EXPECT_EQ(terrain->LoadDirMap(&file), 0) << c.line;
        EXPECT_FALSE(terrain->HasDirMap()) << c.line;
        EXPECT_TRUE(log.Has(std::string("terrain: Bsp\\sl.bsp: ") + c.line + "\n")) << log.Get();
    }
}

TEST(Terrain, StoredHeightsReadEven)
{
    // The lowest bit of a height is dropped on reading: 1001 reads as 1000 and 65535 as 65534,
    // while even values stay as they are.
    const uint16_t stored[] = { 1001, 65535, 0, 2 };
    const uint16_t read[] = { 1000, 65534, 0, 2 };
    tools::tTerrainPlan plan = tools::TerrainOf(1, 1, 1, [&](int gx, int gz) { return gz < 2 && gx < 2 ? stored[gz * 2 + gx] : uint16_t(0); });
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
    ASSERT_NE(terrain, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(terrain->GetVertexHeight(i % 2, i / 2), read[i]) << stored[i];
    // 65534 is the highest height: its code is 254, the node's upper bound 255.
    EXPECT_EQ(terrain->Node(0, 0, 0, 0).m_nMaxCode, 255);
    EXPECT_EQ(terrain->Node(0, 0, 0, 0).m_nMinCode, 0);
}

TEST(Terrain, BorderConfigurationsHaveTheirTriangles)
{
    // A configuration has one bit per border vertex: even bits are corners, odd bits the midpoints
    // between them. Where it is valid, the fan has as many triangles as bits set, so 0x57 = 0x55 |
    // 0x02 gives 5. An invalid one has a count of 0.
    const struct
    {
        int cfg;
        uint32_t triangles;
    } cases[] = {
        { 0x55, 4 },   // the four corners
        { 0xFF, 8 },   // every border vertex
        { 0x02, 0 },   // a lone midpoint: invalid
        { 0x00, 0 },
        { 0x57, 5 },   // the corners and the top midpoint
        { 0x15, 0 },   // three corners: the left edge holds one vertex
    };
    // No load is needed: the index table is already filled in a newly constructed terrain.
    cColormapTerrain terrain;
    for (const auto& c : cases)
        EXPECT_EQ(terrain.m_aIndexTable[size_t(c.cfg)].m_nTriangles, c.triangles) << std::hex << c.cfg;
    // Every triangle of the full configuration fans from the centre over present vertices.
    const auto& full = terrain.m_aIndexTable[0xFF];
    // Eight triangles take 24 indices. Index 0 is the centre and 1 to 8 are the border vertices,
    // and each triangle starts at the centre.
    for (uint32_t i = 0; i < full.m_nTriangles * 3; ++i) {
        EXPECT_LE(terrain.m_IndexPool[full.m_nFirst + i], 8);
        if (i % 3 == 0) {
            EXPECT_EQ(terrain.m_IndexPool[full.m_nFirst + i], 0);
        }
    }
}

TEST(Terrain, FlatTerrainHasNoErrorAndEveryCode127)
{
    std::unique_ptr<cTerrain> terrain =
        test::FinishedTerrain(tools::TerrainOf(2, 1, 3, [](int, int) { return uint16_t(5000); }));
    ASSERT_NE(terrain, nullptr);
    // With a largest error of 0 all 256 table entries are 0, so any code would match. The answer
    // pinned here is 127, the middle of the range, and not 0 as for a flat node on uneven ground.
    EXPECT_EQ(terrain->GetMaxError(), 0.0f);
    for (float e : terrain->m_aErrorSq)
        EXPECT_EQ(e, 0.0f);
    for (const tTerrainNode& node : terrain->m_Nodes) {
        EXPECT_EQ(node.m_nErrCentre, 127);
        EXPECT_EQ(node.m_nErrRight, 127);
        EXPECT_EQ(node.m_nErrBottom, 127);
        EXPECT_EQ(node.m_nMaxErr, 127);
    }
}

TEST(Terrain, ErrorCodesFollowTheTable)
{
    // One raised vertex: the largest error is that bump; nodes away from it have none.
    tools::tTerrainPlan plan = tools::TerrainOf(1, 1, 3, [](int gx, int gz) { return uint16_t(gx == 1 && gz == 1 ? 2000 : 0); });
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
    ASSERT_NE(terrain, nullptr);
    // The cell height is 1 here, so the error in world units equals the bump of 2000.
    EXPECT_FLOAT_EQ(terrain->GetMaxError(), 2000.0f);
    // On level 2 a node spans 2 x 2 cells, which makes vertex (1, 1) the centre of node (0, 0).
    // Its error is the largest of the terrain and so gets the top code.
    EXPECT_EQ(terrain->Node(0, 2, 0, 0).m_nErrCentre, 255);
    EXPECT_EQ(terrain->Node(0, 2, 3, 3).m_nMaxErr, 0);
    // The root's own vertices lie at multiples of 4 and miss the bump, so its 255 comes from the
    // nodes below: m_nMaxErr covers the whole subtree.
    EXPECT_EQ(terrain->Node(0, 0, 0, 0).m_nMaxErr, 255);
    const struct
    {
        // A squared error, like the table entries it is looked up in.
        float e;
        int code;
    } cases[] = {
        { 0.0f, 0 },
        { terrain->m_aErrorSq[100], 100 },                   // an exact entry gets its code
        { terrain->m_aErrorSq[100] * 1.0001f, 100 },         // between entries: the lower
        { terrain->m_aErrorSq[255], 255 },
        { terrain->m_aErrorSq[255] * 2.0f, 255 },            // above the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(terrain->ErrorCode(c.e), c.code) << c.e;
}

TEST(Terrain, HolesCutCellsAndNodes)
{
    // Level 3 is the cell level of this 8 x 8 block, and nodes exist on levels 0 to 2 only. A hole
    // over the whole block therefore clears 64 cells and marks 1 + 4 + 16 = 21 nodes.
    const struct
    {
        uint32_t entry;
        int cellBits;
        int holeNodes;
    } cases[] = {
        { TerrainHole(3, 5, 2), 1, 0 },    // one cell on level L: no node
        { TerrainHole(0, 0, 0), 64, 21 },  // the whole block
        { TerrainHole(2, 1, 1), 4, 1 },    // one node of 2 x 2 cells
    };
    for (const auto& c : cases) {
        tools::tTerrainPlan plan = tools::TerrainOf(1, 1, 3, [](int gx, int) { return uint16_t(gx * 8); });
        plan.blocks[0].holes = { c.entry };
        std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
        ASSERT_NE(terrain, nullptr);
        int bits = 0, nodes = 0;
        // 64 cells at one bit each fill 8 bytes.
        for (int i = 0; i < 8; ++i)
            bits += __builtin_popcount(terrain->m_Blocks[0].m_pHoleBits[i]);
        for (const tTerrainNode& node : terrain->m_Nodes)
            nodes += (node.m_wFlags & TNODE_HOLE) ? 1 : 0;
        EXPECT_EQ(bits, c.cellBits) << std::hex << c.entry;
        EXPECT_EQ(nodes, c.holeNodes) << std::hex << c.entry;
    }
    // A single cell: bit (z << L) + x.
    tools::tTerrainPlan plan = tools::TerrainOf(1, 1, 3, [](int, int) { return uint16_t(0); });
    plan.blocks[0].holes = { TerrainHole(3, 5, 2) };
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
    // Bit 21 is bit 5 of byte 2, so that byte must be exactly 32; any neighbouring cell cut as
    // well would change it.
    const int bit = (2 << 3) + 5;
    EXPECT_EQ(terrain->m_Blocks[0].m_pHoleBits[bit >> 3], 1 << (bit & 7));
}

TEST(Terrain, VisibilityLevelsFollowTheLeafRow)
{
    // Two blocks of L = 2.
    std::unique_ptr<cTerrain> terrain =
        test::LoadTerrain(tools::TerrainBlock(tools::TerrainOf(2, 1, 2, [](int, int) { return uint16_t(0); })));
    ASSERT_NE(terrain, nullptr);
    // The split level at L: one bit per block.
    ASSERT_EQ(terrain->SetPvsLevel(2), 1);
    // The depth is L minus the split level, and a block has 4^depth bits. Depth 0 gives one bit
    // each, and two blocks round up to one byte.
    EXPECT_EQ(terrain->m_nPvsDepth, 0);
    EXPECT_EQ(terrain->GetPvsRowBytes(), 1);
    const struct
    {
        int split;
        int accepted;
    } splits[] = { { 3, 0 }, { -1, 0 }, { 1, 1 }, { 0, 1 } };   // 0 <= split <= L
    // A refused level does not keep the previous setting: the depth becomes -1, even right after
    // an accepted one.
    for (const auto& c : splits) {
        EXPECT_EQ(terrain->SetPvsLevel(c.split), c.accepted) << c.split;
        EXPECT_EQ(terrain->m_nPvsDepth, c.accepted ? 2 - c.split : -1) << c.split;
    }
    // Depth 2: 16 bits a block. Block 0 sees only cell (3, 2) of level 2, block 1 nothing.
    ASSERT_EQ(terrain->SetPvsLevel(0), 1);
    EXPECT_EQ(terrain->GetPvsRowBytes(), 4);
    uint8_t row[4] = { 0, 0, 0, 0 };
    // Block 0's bits come first, so no block offset is needed: bit 11 is bit 3 of byte 1.
    const int bit = (2 << 2) + 3;
    row[bit >> 3] = uint8_t(1 << (bit & 7));
    terrain->SetPvs(row);
    EXPECT_EQ(terrain->IsPvsVisible(0, 2, 3, 2), 1);
    EXPECT_EQ(terrain->IsPvsVisible(0, 2, 2, 2), 0);
    // A coarser node is visible if a leaf below it is: cell (3, 2) makes (1, 1) on level 1 and the
    // root visible, but not (0, 0) on level 1.
    EXPECT_EQ(terrain->IsPvsVisible(0, 1, 1, 1), 1);
    EXPECT_EQ(terrain->IsPvsVisible(0, 1, 0, 0), 0);
    EXPECT_EQ(terrain->IsPvsVisible(0, 0, 0, 0), 1);
    EXPECT_EQ(terrain->IsPvsVisible(1, 0, 0, 0), 0);
    EXPECT_EQ(terrain->IsPvsVisible(1, 3, 0, 0), 1);   // deeper than D: visible
    // The same row again is not read again.
    row[bit >> 3] = 0;
    // The array now says cell (0, 0) instead of (3, 2), but its address is the same, and the old
    // answers stay. A caller that refills one buffer in place will not see the new contents taken
    // up.
    row[0] = 1;
    terrain->SetPvs(row);
    EXPECT_EQ(terrain->IsPvsVisible(0, 2, 3, 2), 1);
    EXPECT_EQ(terrain->IsPvsVisible(0, 2, 0, 0), 0);
    // Null: all visible.
    terrain->SetPvs(nullptr);
    EXPECT_EQ(terrain->IsPvsVisible(1, 0, 0, 0), 1);
    EXPECT_EQ(terrain->IsPvsVisible(0, 2, 2, 2), 1);

    // A grid of empty slots has no bits: rows and null are taken without touching any.
    tools::tTerrainPlan empty = tools::TerrainOf(1, 1, 2, [](int, int) { return uint16_t(0); });
    empty.blocks.clear();
    empty.heights.clear();
    empty.blockMap = { cTerrain::EMPTY_SLOT };
    std::unique_ptr<cTerrain> none = test::LoadTerrain(tools::TerrainBlock(empty));
    ASSERT_NE(none, nullptr);
    ASSERT_EQ(none->SetPvsLevel(1), 1);
    // No blocks means no bits, so a row has 0 bytes and the calls below must not read from it.
    EXPECT_EQ(none->GetPvsRowBytes(), 0);
    none->SetPvs(row);
    none->SetPvs(nullptr);
    // Finishing a terrain without blocks has to work too, and a height query over an empty slot
    // answers 0, for no ground.
    none->AfterLoad(0);
    float y = 0.0f;
    EXPECT_EQ(none->GetHeight(&y, 0.5f, 0.5f), 0);
}

TEST(Terrain, WaterFlagsMarkNodesBelowAndAbove)
{
    // Heights rise along x from 0 to 1600 (steps of 0.5 world units, origin at y = -100).
    tools::tTerrainPlan plan = tools::TerrainOf(1, 1, 3, [](int gx, int) { return uint16_t(200 * gx); });
    plan.origin[1] = -100.0f;
    plan.cell[1] = 0.5f;
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
    ASSERT_NE(terrain, nullptr);
    terrain->MarkWaterLevel(100.0f);   // height 400: vertex column 2
    // The level is kept in height units, not world units: (100 - -100) / 0.5 = 400.
    EXPECT_FLOAT_EQ(terrain->m_fWaterLevel, 400.0f);
    const uint16_t both = TNODE_BELOW_WATER | TNODE_ABOVE_WATER;
    const struct
    {
        // Heights change along x only, so row 0 of each level is enough. Node 0 of level 1 spans 0
        // to 800 and has water on both sides; node 1 spans 800 to 1600 and is only above.
        int level, x;
        uint16_t flags;
    } cases[] = {
        { 2, 0, TNODE_BELOW_WATER },   // heights 0 .. 400: 400 is not above
        { 2, 1, TNODE_ABOVE_WATER },   // 400 .. 800: 400 is not below
        { 2, 3, TNODE_ABOVE_WATER },
        { 1, 0, both },
        { 1, 1, TNODE_ABOVE_WATER },
        { 0, 0, both },
    };
    for (const auto& c : cases)
        EXPECT_EQ(terrain->Node(0, c.level, c.x, 0).m_wFlags & both, c.flags) << c.level << " " << c.x;
    // Clearing the level-of-detail flags keeps them.
    terrain->Node(0, 1, 0, 0).m_wFlags |= TNODE_ACTIVE | TNODE_CHILD0;
    terrain->ClearAllNodeFlags();
    EXPECT_EQ(terrain->Node(0, 1, 0, 0).m_wFlags, both);
}

TEST(Terrain, ScaleKeepsHeightsAndScalesTheRest)
{
    tools::tTerrainPlan plan = tools::TerrainOf(1, 1, 2, [](int gx, int gz) { return uint16_t((gx * gz % 3) * 100); });
    plan.origin[0] = 4.0f;
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(plan);
    ASSERT_NE(terrain, nullptr);
    // Copies taken before scaling, since Scale changes the terrain in place.
    const std::array<float, 256> errors = terrain->m_aErrorSq;
    const std::vector<uint16_t> heights = terrain->m_Heights;
    terrain->Scale(2.0f);
    EXPECT_FLOAT_EQ(terrain->m_vCellSize.x, 2.0f);
    EXPECT_FLOAT_EQ(terrain->m_vInvCellSize.y, 0.5f);
    EXPECT_FLOAT_EQ(terrain->m_vOrigin.x, 8.0f);
    EXPECT_FLOAT_EQ(terrain->m_Box.max.x, 16.0f);
    // The table holds squared errors, so a scale of 2 multiplies them by 4.
    EXPECT_FLOAT_EQ(terrain->m_aErrorSq[200], errors[200] * 4.0f);
    // Stored heights do not change; the larger cell size alone carries the scale, which avoids
    // rounding them or overflowing 16 bits.
    EXPECT_EQ(terrain->m_Heights, heights);
    EXPECT_EQ(cTerrain::GetLodRecompute(), 1);
}

TEST(Terrain, QualityLevelsSetTheDetailFactor)
{
    // The factor is 1 / (120 * level) with the level held to 1 to 4, so -3 acts as 1 and 9 as 4.
    // The order of the steps matters: level 3 is ignored only because 1/480 is in force, about
    // 0.0007 away; coming from 1/240 the gap would be about 0.0014.
    const struct
    {
        int level;
        float factor;
    } steps[] = {
        { 2, 1.0f / 240 }, { -3, 1.0f / 120 }, { 9, 1.0f / 480 },
        { 3, 1.0f / 480 },   // 1/360 lies within 0.001 of 1/480: no change
        { 2, 1.0f / 240 }, { 4, 1.0f / 480 },
    };
    for (const auto& s : steps) {
        SetTerrainQuality(s.level);
        EXPECT_FLOAT_EQ(cTerrain::GetLodFactor(), s.factor) << s.level;
    }
    // The factor is static and outlives this test, so it is put back to the level the steps began
    // with.
    SetTerrainQuality(2);
}

TEST(Terrain, DirMapFactorSamplesItsCells)
{
    std::unique_ptr<cTerrain> terrain = test::LoadTerrain(tools::TerrainBlock(SmallPlan()));
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(test::LoadDirMap(*terrain, tools::DirMapBlock(SmallDirMap())), 1);
    // The map starts at the terrain's origin (-10, 0, 0); tile 0 holds k % 4 in column k, tile 1 is uniform 3.
    const struct
    {
        float x, z;
        float factor;
    } cases[] = {
        { -10.0f + 2.0f, 0.0f, 2 * 0.333f },
        { -10.0f + 2.5f, 5.0f, 2.5f * 0.333f },       // halfway between columns 2 and 3
        { -10.0f + 20.0f, 3.0f, 3 * 0.333f },         // the uniform tile
        { -10.0f + 31.5f, 15.5f, 3 * 0.333f },        // the last column twice
        { -10.0f - 0.5f, 0.0f, 0.0f },                // just before the origin: cell 0, not beyond it
        { -10.0f - 1.0f, 0.0f, 1.0f },                // outside
        { -10.0f + 32.0f, 0.0f, 1.0f },
        { -10.0f + 1.0f, 16.0f, 1.0f },
        { std::nanf(""), 0.0f, 1.0f },
    };
    // A cell value v gives v * 0.333, blended linearly between neighbouring cells, so 2.5 columns
    // in gives 2.5 * 0.333. Positions off the map, and NaN, give 1.
    for (const auto& c : cases)
        EXPECT_NEAR(terrain->GetDirMapFactor(c.x, c.z), c.factor, 1e-6f) << c.x << ", " << c.z;
    // The map scales with the terrain: the origin moves to -20 and cells become 2 wide, so 4 units
    // in is column 2 again, with the same factor as before.
    terrain->Scale(2.0f);
    EXPECT_NEAR(terrain->GetDirMapFactor(-20.0f + 4.0f, 0.0f), 2 * 0.333f, 1e-6f);
}

} // namespace
