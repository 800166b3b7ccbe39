#include "engine/core/io/RLEMatrixData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "support/LogCapture.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/MapWriter.h"

namespace {

using tBlock = tools::tMapBlock;

// A leading word the block does not read, then the block.
std::string Encode(const tBlock& b)
{
    return "skip" + tools::MapBlock(b);
}

// Loads the block from a file positioned after its leading word.
void LoadInto(cRLEMatrixData& map, const std::string& bytes)
{
    cMemFile file;
    ASSERT_EQ(file.Open(bytes.data(), static_cast<int64_t>(bytes.size())), 1);
    file.Seek(4, 0);
    map.Load(&file);
}

std::string Words(std::initializer_list<uint32_t> words)
{
    std::string out;
    for (uint32_t w : words)
        tools::PutLe32(out, w);
    return out;
}

} // namespace

TEST(RLEMatrixData, PackedCellsAreAddressedBitByBit)
{
    const struct
    {
        const char* what;
        tBlock block;
        std::vector<std::pair<std::pair<uint32_t, uint32_t>, uint32_t>> cells;
    } cases[] = {
        { "nibbles", { 2, 2, 4, 1, 0, 0, 0, "\x21\x43" }, { { { 0, 0 }, 1 }, { { 1, 0 }, 2 }, { { 0, 1 }, 3 }, { { 1, 1 }, 4 } } },
        // Cell 2 of 3 bits starts at bit 6 and takes one bit from the second byte.
        { "straddling", { 3, 1, 3, 1, 0, 0, 0, std::string("\xC0\x01", 2) }, { { { 2, 0 }, 7 }, { { 0, 0 }, 0 } } },
        { "palette", { 3, 1, 8, 1, 3, 2, 4, Words({ 100, 200, 300 }) + "\x18" }, { { { 0, 0 }, 100 }, { { 1, 0 }, 300 }, { { 2, 0 }, 200 } } },
        { "whole words", { 2, 1, 32, 4, 0, 0, 0, Words({ 0xDEADBEEF, 0x80000001 }) }, { { { 0, 0 }, 0xDEADBEEF }, { { 1, 0 }, 0x80000001 } } },
        { "outside", { 2, 1, 8, 1, 0, 0, 0, "ab" }, { { { 2, 0 }, 0 }, { { 0, 1 }, 0 } } },
        // Billions of cells of no bits: each names entry 0, and the load does not visit them one by one.
        { "no cell bits", { 0x3B00, 0xFFFFFFFF, 3, 0x44, 2, 0, 0x24, Words({ 0x44, 2, 0, 2 }) },
          { { { 0, 0 }, 0x44 }, { { 0x3AFF, 0xFFFFFFFE }, 0x44 } } },
    };
    for (const auto& c : cases) {
        cRLEMatrixData map;
        LoadInto(map, Encode(c.block));
        ASSERT_TRUE(map.IsLoaded()) << c.what;
        for (const auto& cell : c.cells)
            EXPECT_EQ(map.GetData(cell.first.first, cell.first.second), cell.second)
                << c.what << " cell " << cell.first.first << "," << cell.first.second;
    }
}

TEST(RLEMatrixData, RunLengthLinesAlongRowsOrColumns)
{
    // Two lines: offsets 8 and 14, then 3 x 7, a literal run of 8 and 9; then one run of 5 x 4.
    const std::string oneByte = Words({ 8, 14 }) + std::string("\x03\x07\x00\x02\x08\x09", 6) + std::string("\x05\x04", 2);
    const struct { const char* what; uint32_t flags, valueBits; std::vector<uint32_t> line0; } cases[] = {
        { "rows", 1, 8, { 7, 7, 7, 8, 9 } },
        { "rows masked", 1, 3, { 7, 7, 7, 0, 1 } },
    };
    for (const auto& c : cases) {
        cRLEMatrixData map;
        LoadInto(map, Encode({ 5, 2, c.valueBits, 1, 0, 0, c.flags, oneByte }));
        ASSERT_TRUE(map.IsLoaded()) << c.what;
        for (uint32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(map.GetData(x, 0), c.line0[x]) << c.what << " x " << x;
            EXPECT_EQ(map.GetData(x, 1), 4u) << c.what;
        }
    }
    // With flag 2 the lines are columns: line 1 is column x = 1.
    cRLEMatrixData columns;
    LoadInto(columns, Encode({ 2, 5, 0, 1, 0, 0, 3, oneByte }));
    ASSERT_TRUE(columns.IsLoaded());
    EXPECT_EQ(columns.GetData(0, 3), 8u);
    EXPECT_EQ(columns.GetData(1, 4), 4u);

    const std::string twoBytes = Words({ 4 }) + std::string("\x02\x34\x12\x00\x01\xFF\xFF", 7);
    cRLEMatrixData wide;
    LoadInto(wide, Encode({ 3, 1, 0, 2, 0, 0, 1, twoBytes }));
    ASSERT_TRUE(wide.IsLoaded());
    EXPECT_EQ(wide.GetData(1, 0), 0x1234u);
    EXPECT_EQ(wide.GetData(2, 0), 0xFFFFu);
}

TEST(RLEMatrixData, WorldPositionsMapToCells)
{
    cRLEMatrixData map;
    LoadInto(map, Encode({ 2, 2, 8, 1, 0, 0, 0, "\x01\x02\x03\x04" }));
    map.SetBounds(0.0f, 0.0f, 10.0f, 20.0f);
    const struct { float x, z; uint32_t value; } cases[] = {
        { 1.0f, 1.0f, 1 }, { 6.0f, 1.0f, 2 }, { 1.0f, 15.0f, 3 }, { 9.9f, 19.9f, 4 },
        { -2.0f, 1.0f, 1 },  // less than one cell below: truncated toward zero
        { -5.0f, 1.0f, 0 }, { 10.0f, 1.0f, 0 }, { 1.0f, 25.0f, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.Get(c.x, c.z), c.value) << c.x << "," << c.z;
    map.SetBounds(5.0f, 0.0f, 5.0f, 20.0f);  // no width: every position is outside
    EXPECT_EQ(map.Get(5.0f, 1.0f), 0u);
}

// A damaged block leaves the map empty instead of letting lookups leave the data.
TEST(RLEMatrixData, DamagedBlocksLeaveTheMapEmpty)
{
    const struct { const char* what; tBlock block; } cases[] = {
        { "palette index", { 2, 1, 8, 1, 2, 8, 4, Words({ 1, 2 }) + "\x01\x05" } },
        { "cells past the data", { 4, 4, 8, 1, 0, 0, 0, "abc" } },
        { "cell bits", { 1, 1, 8, 1, 0, 40, 4, "abcdefgh" } },
        { "value bits", { 1, 1, 40, 1, 0, 0, 0, "abcdefgh" } },
        { "no width", { 0, 1, 8, 1, 0, 0, 0, "a" } },
        { "line offset", { 1, 1, 8, 1, 0, 0, 1, Words({ 400 }) + "\x01\x01" } },
        { "short line", { 5, 1, 8, 1, 0, 0, 1, Words({ 4 }) + "\x03\x01" } },
        { "run past the data", { 5, 1, 8, 1, 0, 0, 1, Words({ 4 }) + "\x00\x05\x01" } },
        { "value bytes", { 1, 1, 8, 3, 0, 0, 1, Words({ 4 }) + "\x01\x01\x01\x01" } },
        { "table past the data", { 1, 9, 8, 1, 0, 0, 1, Words({ 4 }) } },
        { "data past the file", { 1, 1, 8, 1, 0, 0, 0, "a", 1000 } },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cRLEMatrixData map;
        LoadInto(map, Encode(c.block));
        EXPECT_FALSE(map.IsLoaded()) << c.what;
        EXPECT_EQ(map.GetData(0, 0), 0u) << c.what;
        EXPECT_TRUE(log.Has("run-length map:")) << c.what;
    }
    cRLEMatrixData map;
    LoadInto(map, "skipabc");
    EXPECT_FALSE(map.IsLoaded());
    map.Load(static_cast<cFile*>(nullptr));
    EXPECT_FALSE(map.IsLoaded());
}
