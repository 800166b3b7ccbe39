#include "engine/world/PvsCache.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

using tBytes = std::vector<uint8_t>;

// A level of rooms loaded from its bytes, each room seeing its neighbours.
void LoadRooms(cBspTree& level, int rooms)
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = rooms;
    plan.m_bEveryChunk = false;
    const std::string bytes = tools::RoomsLevel(plan);
    ASSERT_TRUE(tools::ReadLevel(level, bytes));
}

bool Sees(const tPvsRow& row, int leaf)
{
    return row.m_pLeafRow[leaf / 8] & (1 << (leaf % 8));
}

} // namespace

TEST(DecompressVis, RunsOfZerosAndOnesAndLiteralBytes)
{
    const struct
    {
        tBytes packed;
        size_t room;
        tBytes row;
        size_t expanded;
    } cases[] = {
        { { 0x00, 0x04, 0x81, 0xFF, 0x01 }, 8, { 0, 0, 0, 0, 0, 0x81, 0xFF, 0xFF }, 8 },
        { { 0x07 }, 1, { 0x07 }, 1 },
        { {}, 0, {}, 0 },
        { { 0xFF, 0xFF }, 256, tBytes(256, 0xFF), 256 },
        // Past the row: nothing is written beyond it.
        { { 0x00, 0x09, 0x05 }, 4, { 0, 0, 0, 0 }, 11 },
        // A run code without its count ends the row.
        { { 0x05, 0x00 }, 2, { 0x05, 0xAA }, SIZE_MAX },
    };
    for (const auto& c : cases) {
        tBytes row(c.room, 0xAA);
        EXPECT_EQ(DecompressVis(row.data(), row.size(), c.packed.data(), c.packed.size()), c.expanded) << c.room;
        EXPECT_EQ(row, c.row) << c.room;
    }
}

TEST(PackVisRow, PacksRunsOfAtMost256Bytes)
{
    // 300 bytes, then 8 of 0xFF; filled in place, as growing the row draws a false -Warray-bounds from GCC 12.
    tBytes row(308, 0x00);
    row[0] = 0x03;
    std::fill(row.begin() + 300, row.end(), 0xFF);
    const std::string packed = tools::PackVisRow(row);
    EXPECT_EQ(packed, std::string("\x03\x00\xFF\x00\x2A\xFF\x07", 7));
    tBytes back(row.size());
    EXPECT_EQ(DecompressVis(back.data(), back.size(), reinterpret_cast<const uint8_t*>(packed.data()), packed.size()),
              row.size());
    EXPECT_EQ(back, row);
}

TEST(PvsCache, TenLeavesKeepTenRowsOnceExpanded)
{
    test::cLogCapture log;
    cBspTree level;
    LoadRooms(level, 10);
    cPvsCache& cache = *level.GetPvsCache();
    EXPECT_EQ(cache.SlotCount(), 10);
    for (int pass = 0; pass < 2; ++pass)
        for (int leaf = 0; leaf < 10; ++leaf) {
            const tPvsRow row = cache.GetRow(leaf);
            for (int other = 0; other < 10; ++other)
                EXPECT_EQ(Sees(row, other), other >= leaf - 1 && other <= leaf + 1) << leaf << " " << other;
            // Without a models-vis matrix every static model may be seen.
            EXPECT_EQ(row.m_pModelRow, level.AllModelRow());
        }
    EXPECT_EQ(cache.m_nExpansions, 10);
}

TEST(PvsCache, TheLeastRecentlyUsedRowMakesRoom)
{
    test::cLogCapture log;
    cBspTree level;
    LoadRooms(level, 300);
    cPvsCache& cache = *level.GetPvsCache();
    ASSERT_EQ(cache.SlotCount(), 256);
    for (int leaf = 0; leaf < 256; ++leaf)
        cache.GetRow(leaf);
    EXPECT_EQ(cache.m_nExpansions, 256);
    // 256 evicts 0; 1 is used, so 0 coming back evicts 2.
    const struct
    {
        int leaf;
        int64_t expansions;
    } steps[] = { { 256, 257 }, { 1, 257 }, { 0, 258 }, { 1, 258 }, { 2, 259 }, { 3, 260 }, { 256, 260 } };
    for (const auto& s : steps) {
        cache.GetRow(s.leaf);
        EXPECT_EQ(cache.m_nExpansions, s.expansions) << s.leaf;
    }
    // The last leaf's row ends at the packed block's end.
    const tPvsRow last = cache.GetRow(299);
    EXPECT_TRUE(Sees(last, 298) && Sees(last, 299) && !Sees(last, 297));
}

TEST(PvsCache, ALevelWithoutPackedRowsSeesEverything)
{
    cBspTree level;
    tools::cLevelBuilder b(level);
    b.Leaf(tAABB(0, 0, 0, 1, 1, 1), 0);
    b.Leaf(tAABB(1, 0, 0, 2, 1, 1), 0);
    b.PlainVis({ 0x01, 0x02 });
    std::string why;
    ASSERT_TRUE(b.Finish(why)) << why;
    level.AfterLoad(BSP_LOAD_MAP);
    const tPvsRow row = level.GetPvsCache()->GetRow(1);
    EXPECT_EQ(row.m_pLeafRow[0], 0xFF);
    EXPECT_EQ(row.m_pModelRow, level.AllModelRow());
    EXPECT_EQ(level.GetPvsCache()->m_nExpansions, 0);
}

TEST(PvsCache, ModelRowsComeFromTheModelsVisMatrix)
{
    test::cLogCapture log;
    tools::tRoomsPlan plan;
    plan.m_nRooms = 2;
    cBspTree level;
    std::string why;
    ASSERT_TRUE(tools::BuildRooms(level, plan, why)) << why;
    level.m_ModelsVis = { 0x01, 0x02 };
    level.AfterLoad(BSP_LOAD_MAP);
    EXPECT_EQ(level.GetPvsCache()->GetRow(1).m_pModelRow[0], 0x02);
    EXPECT_EQ(level.GetPvsCache()->GetRow(0).m_pModelRow[0], 0x01);
    // Three static models from 1 on have no bit: two bits a row.
    EXPECT_EQ(level.VegModelCount(), 2);
    EXPECT_EQ(level.AllModelRow()[0], 0xFF);
}
