// The area finder's chunk: read and written field by field, refused when it
// breaks the format's invariants, and the cell look-ups everything rests on.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/MemFile.h"
#include "engine/nav/PathChunk.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "support/AreaGrid.h"
#include "support/LogCapture.h"

namespace {

// The tests save a small grid to bytes, change one field or cut the end off, and load the result
// into a fresh finder through LoadBytes, which returns 1 for accepted and 0 for refused. The
// tables address fields by byte offset: a fixed header, then the 16-byte area records, then the
// edge list, with the links further on. A refused load must leave the finder empty, and for some
// fields the log must also name the reason. The last two tests query cells directly, on the full
// grid and on one without layers.
int LoadBytes(cAreaPathFinder& finder, const std::string& bytes)
{
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    return finder.Load(&file);
}

// Overwrites four bytes in place, lowest byte first, so the length and all later offsets stay the
// same. Writing 6 gives 06 00 00 00.
void PutI32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(v >> (8 * i));
}

// Two layers of 8 x 8 cells in areas of 4: a deck on layer 1 over the far quarter, a wall
// on layer 0, and a link from the ground onto the deck.
struct tTwoLayers : test::tAreaGrid
{
    // Each layer is 2 x 2 areas, so the areas of layer 1 are numbers 4 to 7. Blanks are places
    // without a cell; the deck covers x 5 to 7 and z 4 to 6, all of it in area 7.
    tTwoLayers()
        : tAreaGrid({ { "........", "........", "...3....", "........", "........", "........", "........",
                        "........" },
                      { "        ", "        ", "        ", "        ", "     ...", "     ...", "     ...",
                        "        " } })
    {
        // The link has to be in the plan before Build turns the plan into the finder. Its far end,
        // x 6 and z 5, is a deck cell.
        plan.m_Links.push_back({ tVect3(0, 0, 0), tVect3(6, 0, 5), 4 });
        Build();
    }
};

// The header's last field, the number of area records, is at 72 and takes four bytes.
constexpr size_t kAreasAt = 76;  // the first area record

}  // namespace

TEST(AreaPathFile, SavesWhatItLoadsByteForByte)
{
    tTwoLayers grid;
    const std::string bytes = PathChunkBody(grid.finder, PATHCHUNK_MAIN);
    ASSERT_EQ(bytes, grid.finder.SaveBytes());
    // The length is given because the twelfth byte is a zero, which a plain literal would lose.
    EXPECT_EQ(bytes.compare(0, 12, std::string("PathGen 3.2\0", 12)), 0);
    cAreaPathFinder finder;
    ASSERT_EQ(LoadBytes(finder, bytes), 1);
    EXPECT_EQ(finder.SaveBytes(), bytes);
    // A second load starts from empty lists.
    ASSERT_EQ(LoadBytes(finder, bytes), 1);
    EXPECT_EQ(finder.SaveBytes(), bytes);
    EXPECT_EQ(finder.m_nLayers, 2);
    // Two layers of 2 x 2 areas; the three empty ones on layer 1 have records too.
    EXPECT_EQ(finder.m_pAreas->GetCount(), 8);
    EXPECT_EQ(finder.m_pLinks->GetCount(), 1);
    EXPECT_EQ(finder.GetType(), 1);
    // No file is acceptable for the points, whereas Load refuses a null file.
    EXPECT_EQ(finder.LoadPoints(nullptr), 1);
}

TEST(AreaPathFile, TheSignatureIsItsFirstElevenBytes)
{
    tTwoLayers grid;
    const std::string good = grid.finder.SaveBytes();
    // Byte 10 is the last one compared and byte 11 the first one ignored, so the cases stand on
    // both sides of the limit.
    const struct { size_t at; char byte; int loads; } cases[] = {
        { 10, '1', 0 },   // "PathGen 3.1"
        { 0, 'p', 0 },
        { 11, 0x41, 1 },  // the twelfth byte is not read
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        bytes[c.at] = c.byte;
        cAreaPathFinder finder;
        EXPECT_EQ(LoadBytes(finder, bytes), c.loads) << c.at;
        EXPECT_EQ(finder.Empty(), !c.loads) << c.at;
        // After a refusal a look-up must answer -1 instead of reaching for areas that were not
        // loaded. Null may be passed for results the caller does not need.
        EXPECT_EQ(finder.CheckMask(0, 0, 0, nullptr, nullptr), c.loads ? 0 : -1) << c.at;
    }
    cAreaPathFinder finder;
    EXPECT_EQ(finder.Load(nullptr), 0);
}

TEST(AreaPathFile, APayloadThatBreaksItsInvariantsIsRefused)
{
    tTwoLayers grid;
    const std::string good = grid.finder.SaveBytes();
    // 76 + 16 * 8 = 204, where the edge list begins with its count; each edge after that takes
    // four bytes.
    const size_t edges = kAreasAt + 16 * 8;
    const size_t links = edges + 4 + 4 * size_t(grid.finder.m_pEdges->GetCount()) + 4 + 4;
    // The values sit just past what the grid allows. Its 8 records are 2 layers of 2 x 2 areas, so
    // 3 layers would need 12 and a count of 7 is one short. Six rows do not divide into areas of
    // 4, and cell 8 * 8 * 2 = 128 is one past the last, 127.
    const struct { const char* what; size_t at; uint32_t value; } cases[] = {
        { "side 0", 56, 0 },
        { "side 3", 56, 3 },
        { "cell size 0", 52, 0 },
        { "a layer too many", 60, 3 },
        { "rows not whole areas", 68, 6 },
        { "a record short", 72, 7 },
        { "a block index at M", kAreasAt + 12, 5 },  // block 5 of 5, the spare word 0
        { "an edge run past the list", kAreasAt, 0x7FFFFFFF },
        { "a count past the chunk", edges, 0x10000000 },
        { "a link to no cell", links + 4, 8 * 8 * 2 },
        { "a link from below 0", links, 0xFFFFFFFF },
    };
    for (const auto& c : cases) {
        // A new copy for each case, so a refusal can only come from the one field changed.
        std::string bytes = good;
        PutI32(bytes, c.at, c.value);
        cAreaPathFinder finder;
        EXPECT_EQ(LoadBytes(finder, bytes), 0) << c.what;
        EXPECT_TRUE(finder.Empty()) << c.what;
    }
    // The cuts remove the last byte, the last 64 bytes, and everything after the first 40, which
    // ends inside the header.
    for (size_t cut : { size_t(1), size_t(64), good.size() - 40 }) {
        cAreaPathFinder finder;
        EXPECT_EQ(LoadBytes(finder, good.substr(0, good.size() - cut)), 0) << "cut " << cut;
    }
}

TEST(AreaPathFile, FieldsOutsideTheirValuesAreRefusedByName)
{
    tTwoLayers grid;
    const std::string good = grid.finder.SaveBytes();
    const size_t edges = kAreasAt + 16 * 8;
    // The last case below changes a byte of the first edge, so there must be one; otherwise it
    // would hit other data.
    ASSERT_GT(grid.finder.m_pEdges->GetCount(), 0);
    // Gives the float's bit pattern, which is what the file stores; a cast would convert the value
    // to a whole number.
    const auto bits = [](float f) {
        uint32_t v;
        memcpy(&v, &f, 4);
        return v;
    };
    // The height band is one word with the lowest in its low half and the highest in its high
    // half, so 200 | 100 << 16 puts the lowest at 200 above a highest of 100.
    const struct { const char* what; size_t at; uint32_t value; const char* line; } cases[] = {
        { "a NaN bound", 28, 0x7FC00000u, "its bounds are not finite with the top above the bottom" },
        { "an infinite bound", 40, bits(INFINITY), "its bounds are not finite with the top above the bottom" },
        { "the top below the bottom", 44, bits(-1e9f), "its bounds are not finite with the top above the bottom" },
        { "a NaN tolerance", 12, 0x7FC00000u, "its tolerance or agent height is not finite" },
        { "an inverted band", kAreasAt + 8, 200u | 100u << 16, "an area's height band is not 0 to 255 with its highest" },
        { "a band past 255", kAreasAt + 8, 0u | 300u << 16, "an area's height band is not 0 to 255 with its highest" },
        { "a negative layer count", 60, 0xFFFFFFFFu, "its cells are not whole areas" },
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        PutI32(bytes, c.at, c.value);
        // A new capture for each case, since several share the same reason and an earlier line
        // would otherwise satisfy a later one.
        test::cLogCapture log;
        cAreaPathFinder finder;
        EXPECT_EQ(LoadBytes(finder, bytes), 0) << c.what;
        EXPECT_TRUE(log.Has(std::string("the area path data is refused: ") + c.line)) << c.what << ": " << log.Get();
    }
    std::string layered = good;
    // The top byte of the first edge's word holds the layer it leads to. The grid has layers 0 and
    // 1, so 2 is the first that is out of range.
    layered[edges + 4 + 3] = 2;
    test::cLogCapture log;
    cAreaPathFinder finder;
    EXPECT_EQ(LoadBytes(finder, layered), 0);
    EXPECT_TRUE(log.Has("the area path data is refused: an edge exception leads to a layer past the grid's")) << log.Get();
}

TEST(AreaPathFile, LookupsAcceptOnlyUsableCellsInTheGrid)
{
    tTwoLayers grid;
    cAreaPathFinder& f = grid.finder;
    int local = -1, cell = -1;
    // The result is the area's index. The two outputs are the place inside that area, z * 4 + x =
    // 9, and in the whole grid, z * 8 + x = 17.
    EXPECT_EQ(f.CheckMask(1, 2, 0, &local, &cell), 0);
    EXPECT_EQ(local, 2 * 4 + 1);
    EXPECT_EQ(cell, 2 * 8 + 1);
    // One step past each side of the grid and of the layers, then two places inside it that have
    // no cell.
    const struct { int x, z, layer; } outside[] = { { -1, 0, 0 }, { 8, 0, 0 }, { 0, 8, 0 }, { 0, 0, 2 }, { 0, 0, -1 },
                                                    { 0, 0, 1 } /* an empty area */, { 4, 4, 1 } /* no deck */ };
    for (const auto& c : outside)
        EXPECT_EQ(f.CheckMask(c.x, c.z, c.layer, &local, &cell), -1) << c.x << "," << c.z << "," << c.layer;
    EXPECT_EQ(f.CheckMask(6, 5, 1, &local, &cell), 7);
    // Cells are numbered layer by layer with 64 to a layer, so this one is 64 + 40 + 6 = 110, and
    // CellCoords has to take it apart again.
    EXPECT_EQ(cell, 64 + 5 * 8 + 6);
    int x, z, layer;
    f.CellCoords(cell, &x, &z, &layer);
    EXPECT_EQ((std::vector<int>{ x, z, layer }), (std::vector<int>{ 6, 5, 1 }));

    // In an area of state -2 every byte is a height, 255 too.
    tAreaRecord& deck = *f.m_pAreas->GetAt(7);
    // Place 4, 4 on layer 1 was refused above; the new state alone makes it usable, with its
    // stored byte unchanged.
    deck.m_sState = tAreaRecord::STATE_FULL;
    ASSERT_EQ(f.CheckMask(4, 4, 1, &local, nullptr), 7);
    // A block holds 16 bytes, one for each cell of a 4 x 4 area, so the block's index times 16 is
    // where it starts.
    EXPECT_EQ(f.m_Blocks[size_t(deck.m_wBlock) * 16 + size_t(local)], 255);
    // LookupHeight is given only the place within an area, so it depends on the CheckMask call
    // just before it. Byte 254 is the base plus the whole range, and 255 lies one step above that.
    EXPECT_FLOAT_EQ(f.LookupHeight(local), f.m_Lookup.m_fBase + 255.0f * f.m_Lookup.m_fRange / 254.0f);
}

TEST(AreaPathFile, NoLayersBuildsNoMarksAndFindsNothing)
{
    cAreaPathFinder finder;
    finder.m_nSide = 4;
    finder.m_fCellSize = 1.0f;
    finder.m_nCellsX = finder.m_nRows = 8;
    // Attaching with no file must succeed on a grid that has a size but no layers, and the saved
    // result must load again.
    ASSERT_EQ(finder.Attach(nullptr), 1);
    const std::string bytes = finder.SaveBytes();
    cAreaPathFinder loaded;
    ASSERT_EQ(LoadBytes(loaded, bytes), 1);
    EXPECT_EQ(loaded.SaveBytes(), bytes);
    EXPECT_EQ(loaded.m_pSlots, nullptr);
    EXPECT_EQ(loaded.CheckMask(0, 0, 0, nullptr, nullptr), -1);
    tVect3 at(0, 0, 0);
    // The result is dereferenced, so even with no cell to find the call has to return a position,
    // here with the x it was given.
    EXPECT_EQ(loaded.GetValidPos(&at, &at, -1)->x, 0.0f);
}
