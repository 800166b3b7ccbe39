// The bottom material map: both grid forms from the writer the content shares, the
// lookup over the stretched grid, the files it refuses and the file it does not find.

#include "game/play/fish/managers/MaterialMap.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/core/io/RLEMatrixData.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/module/MapName.h"
#include "game/module/GameConsole.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "support/fish/MaterialGrid.h"
#include "support/fish/TerrainLevel.h"
#include "tools/writers/MaterialMapWriter.h"

namespace {

// One unit a cell from the origin.
bool Load(cMaterialMap& map, const tools::tMaterialMapSpec& spec)
{
    // The extent equals the grid size, so cell c covers c to c + 1 on either axis.
    return test::LoadMaterialGrid(map, tools::MaterialMapFile(spec), 0.0f, 0.0f, float(spec.m_nColumns),
                                  float(spec.m_nRows));
}

// Reads one row of cells at their centres, half a unit in, where rounding at a cell border can't
// change the answer. The default z is the centre of row 0.
std::vector<int> Row(const cMaterialMap& map, int columns, float z = 0.5f)
{
    std::vector<int> found;
    for (int c = 0; c < columns; ++c)
        found.push_back(map.GetMaterial(float(c) + 0.5f, z));
    return found;
}

TEST(MaterialMap, BothFormsAnswerTheirCells)
{
    tools::tMaterialMapSpec line;
    line.m_nColumns = 5;
    line.m_nRows = 1;
    line.m_Cells = { 5, 5, 5, 7, 2 };
    line.m_bRunLength = true;
    // The writer makes a run of three 5s and a literal packet of 7 and 2.
    const std::string file = tools::MaterialMapFile(line);
    // The data starts at byte 56, after the 8-byte file header and the 48-byte block header, and
    // the single line's 4-byte offset comes first. Then 03 05 is a run of three 5s, and 00 02 07
    // 02 a literal packet of two values. The length 6 must be given because the string holds a
    // zero byte.
    EXPECT_EQ(file.substr(56 + 4), std::string("\x03\x05\x00\x02\x07\x02", 6));
    cMaterialMap map;
    ASSERT_TRUE(Load(map, line));
    EXPECT_EQ(Row(map, 5), (std::vector<int>{ 5, 5, 5, 7, 2 }));

    // The same cells as one column, lines along z.
    tools::tMaterialMapSpec column = line;
    // With column lines a run goes down z, so five rows of one column make one packed line and the
    // cell list can stay as it was.
    column.m_nColumns = 1;
    column.m_nRows = 5;
    column.m_bColumnLines = true;
    // The same map object is loaded again without a delete between; the new grid replaces the old
    // one.
    ASSERT_TRUE(Load(map, column));
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(map.GetMaterial(0.5f, float(r) + 0.5f), line.m_Cells[size_t(r)]) << r;

    // Four bits a cell: cell (1, 0) is the high nibble of the first data byte.
    tools::tMaterialMapSpec nibbles;
    nibbles.m_nColumns = 2;
    nibbles.m_nRows = 1;
    nibbles.m_nValueBits = 4;
    nibbles.m_Cells = { 3, 9 };
    // The first cell takes the low bits: 3 is the low nibble and 9 the high one, giving 0x93. The
    // cast is needed because char may be signed, and the byte would then compare as negative.
    EXPECT_EQ(uint8_t(tools::MaterialMapFile(nibbles).at(56)), 0x93);
    ASSERT_TRUE(Load(map, nibbles));
    EXPECT_EQ(Row(map, 2), (std::vector<int>{ 3, 9 }));

    // Through a palette of 2-bit indices; a value above 255 answers its low byte.
    tools::tMaterialMapSpec indexed;
    indexed.m_nColumns = 3;
    indexed.m_nRows = 1;
    indexed.m_nValueBits = 16;
    // The cells hold indices into this list, so 2, 1, 0 read 6, 0x105 and 4, and 0x105 is answered
    // as its low byte 5.
    indexed.m_Palette = { 4, 0x105, 6 };
    indexed.m_nIndexBits = 2;
    indexed.m_Cells = { 2, 1, 0 };
    ASSERT_TRUE(Load(map, indexed));
    EXPECT_EQ(Row(map, 3), (std::vector<int>{ 6, 5, 4 }));
}

TEST(MaterialMap, TheGridIsStretchedOverTheExtent)
{
    // 256 cells numbered modulo 10, so that each holds a valid material and neighbours in a row
    // differ. One row down adds 16, which changes the last digit by 6.
    std::vector<uint8_t> cells(16 * 16);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = uint8_t(i % 10);
    cMaterialMap map;
    // 160 units over 16 cells make 10 units a cell. x = -69.9 is 10.1 units from the minimum, so
    // it falls in column 1; x = 80 would be column 16, one past the last.
    ASSERT_TRUE(test::LoadMaterialGrid(map, tools::MaterialMapFile(16, 16, cells), -80.0f, -80.0f, 80.0f, 80.0f));
    const struct { float x, z; int material; const char* why; } cases[] = {
        { -80.0f, -80.0f, 0, "the minimum corner is cell (0, 0)" },
        { -69.9f, -80.0f, 1, "ten units a cell" },
        { -80.0f, -69.9f, 16 % 10, "the next row" },
        { 79.99f, 79.99f, 255 % 10, "a hair inside the maximum is the last cell" },
        { 80.0f, 0.0f, 0, "the maximum x reaches past the last column" },
        { -80.1f, 0.0f, 0, "outside the extent" },
        { 0.0f, 80.1f, 0, "outside the extent" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.GetMaterial(c.x, c.z), c.material) << c.why << " (" << c.x << ", " << c.z << ")";

    ASSERT_TRUE(test::LoadMaterialGrid(map, tools::MaterialMapFile(1, 1, { 6 }), -10.0f, -10.0f, 10.0f, 10.0f));
    EXPECT_EQ(map.GetMaterial(-10.0f, 9.9f), 6) << "one cell answers over the whole extent";
    map.DeleteMaterialMap();
    EXPECT_FALSE(map.HasMap());
    EXPECT_EQ(map.GetMaterial(0.0f, 0.0f), MOD_MATERIAL_DEFAULT);
    // Deleting a map that is already gone must do no harm.
    map.DeleteMaterialMap();
}

TEST(MaterialMap, RefusesFilesWhoseBlockDoesNotHold)
{
    const std::string good = tools::MaterialMapFile(4, 4, std::vector<uint8_t>(16, 2));
    // Overwrites one 32-bit word of the good file, low byte first. Words count from the block
    // header at byte 8, so word 1 is the columns, 2 the rows, 3 the value bits and 7 the data
    // size, while word -1 reaches back to the version at byte 4.
    const auto with = [&good](int word, uint32_t value) {
        std::string file = good;
        for (int i = 0; i < 4; ++i)
            file[size_t(8 + 4 * word + i)] = char((value >> (8 * i)) & 0xFF);
        return file;
    };
    tools::tMaterialMapSpec line;
    line.m_nColumns = 3;
    line.m_nRows = 1;
    line.m_Cells = { 1, 1, 1 };
    line.m_bRunLength = true;
    std::string farLine = tools::MaterialMapFile(line);
    // Byte 56 is the low byte of the only line's offset; 200 lies well beyond the few bytes of
    // packed data.
    farLine[56] = char(200);   // the row's offset points past the data
    tools::tMaterialMapSpec indexed;
    indexed.m_nColumns = 2;
    indexed.m_nRows = 1;
    indexed.m_Palette = { 1 };
    // Four index bits can name entries up to 15, but the palette has one, so index 3 fits its bits
    // and still has no value.
    indexed.m_nIndexBits = 4;
    indexed.m_Cells = { 0, 3 };   // names an entry the palette lacks
    const struct { std::string file; const char* why; } cases[] = {
        { "QMAX" + good.substr(4), "a wrong signature" },
        { with(-1, 2), "version 2" },
        { good.substr(0, 10), "10 bytes: not the whole header" },
        { good.substr(0, good.size() - 1), "the data cut one byte short" },
        { with(7, 0xFFFFFFF0u), "a data size past the file" },
        { with(1, 0), "no columns" },
        { with(2, 0), "no rows" },
        { with(3, 0), "no value bits" },
        { with(3, 33), "33 value bits" },
        { farLine, "a line offset past the data" },
        { tools::MaterialMapFile(indexed), "a palette index past the palette" },
    };
    for (const auto& c : cases) {
        // A fresh log and map for each case, so neither a line nor a grid from the case before can
        // affect the result.
        test::cLogCapture log;
        cMaterialMap map;
        EXPECT_FALSE(test::LoadMaterialGrid(map, c.file, 0.0f, 0.0f, 4.0f, 4.0f)) << c.why;
        EXPECT_FALSE(map.HasMap()) << c.why;
        EXPECT_EQ(map.GetMaterial(1.0f, 1.0f), 0) << c.why;
        // Of these cases only the first has another signature. The others may log, and what they
        // log is not checked here.
        if (c.file.compare(0, 4, "QMAT") != 0) {
            EXPECT_EQ(log.Get(), "") << "a wrong signature is silent";
        }
    }
}

// The game directory of a map "xx": a fresh folder behind the file manager, the log captured.
class cMapDirectory
{
public:
    // The log comes first because its temporary folder has to exist before the file manager takes
    // it as home directory. The former global manager is remembered before the body replaces it.
    cMapDirectory() : m_Log(test::cLogCapture::TEMP_DIR), m_Files(".zip", 2), m_pPrevious(g_pFileManager)
    {
        g_pFileManager = &m_Files;
        m_Files.AddHomeDirectory(m_Log.Dir().Path().c_str(), 0);
        SetMapName("xx");
    }
    ~cMapDirectory()
    {
        // The map name and the file manager are global. Both are reset here while m_Files still
        // exists, so the global never points at a destroyed manager.
        SetMapName(nullptr);
        g_pFileManager = m_pPrevious;
    }

    test::cLogCapture m_Log;
    cFileManager m_Files;
    cFileManager* m_pPrevious;
};

// Enters a level over a terrain whose map file holds the bytes: true when the map was refused
// with the line that gives the reason.
::testing::AssertionResult RefusedWith(const std::string& file, const std::string& why)
{
    cMapDirectory directory;
    const test::cLogCapture& log = directory.m_Log;
    std::filesystem::create_directories(log.Dir().Path() / "typemap");
    // The path is built from the map name set by cMapDirectory: "xx" gives typemap/xx.mat.
    test::WriteFile(log.Dir() / "typemap/xx.mat", file);
    // The terrain level has to stand before EnterGame, so that a refusal comes from the file's
    // content and not from a level without terrain.
    test::cTerrainLevel level;
    cMaterialMap map;
    map.EnterGame();
    // All three results are taken before LeaveGame, which drops the map and would make the first
    // and third true of a loaded one as well.
    const bool had = map.HasMap();
    const bool said = log.Has("bottom material map 'typemap/xx.mat' refused: " + why + "; the level has none\n");
    const bool defaulted = map.GetMaterial(-5.0f, -5.0f) == MOD_MATERIAL_DEFAULT;
    map.LeaveGame();
    if (!had && said && defaulted)
        return ::testing::AssertionSuccess();
    // The failure text tells a map that was wrongly accepted from one refused with a different
    // line, since the log is added in both cases.
    return ::testing::AssertionFailure() << (had ? "a map was loaded; " : "") << "the log: " << log.Get();
}

TEST(MaterialMap, AMissingFileIsTheFileManagersLine)
{
    cMapDirectory directory;
    const test::cLogCapture& log = directory.m_Log;
    cMaterialMap map;
    map.EnterGame();
    EXPECT_FALSE(map.HasMap());
    EXPECT_TRUE(log.Has("file 'typemap/xx.mat' not found\n")) << log.Get();
    map.LeaveGame();
    // Leaving twice, and with no map loaded, must be harmless.
    map.LeaveGame();
}

TEST(MaterialMap, EnteringALevelStretchesItsMapOverTheTerrainAndDrawsIt)
{
    cMapDirectory directory;
    const test::cLogCapture& log = directory.m_Log;
    std::filesystem::create_directories(log.Dir().Path() / "typemap");
    // Row by row: 2 and 3 at the lower z, 4 and 9 at the higher. The terrain runs from -10 to 10,
    // so each cell covers 10 units and the points at -5 and 5 are cell centres.
    test::WriteFile(log.Dir() / "typemap/xx.mat", tools::MaterialMapFile(2, 2, { 2, 3, 4, 9 }));
    test::cTerrainLevel level;
    ASSERT_NE(level.m_Level.m_pTerrain, nullptr);

    cMaterialMap map;
    map.EnterGame();
    ASSERT_TRUE(map.HasMap()) << log.Get();
    EXPECT_EQ(map.GetMaterial(-5.0f, -5.0f), 2);
    EXPECT_EQ(map.GetMaterial(5.0f, -5.0f), 3);
    EXPECT_EQ(map.GetMaterial(-5.0f, 5.0f), 4);
    EXPECT_EQ(map.GetMaterial(10.0f, 10.0f), 0) << "the maximum corner is outside the last cell";
    // IsInMap counts the maximum edge as inside while the lookup does not, so a point at 10 can be
    // in the map and still answer the default material.
    EXPECT_EQ(cMaterialMap::IsInMap(10.0f, -10.0f), 1) << "bounds included";
    EXPECT_EQ(cMaterialMap::IsInMap(10.1f, 0.0f), 0);

    // Every 5 units a sprite in its material's colour.
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    // Gives the colour of each sprite drawn since the last call. A sprite is four vertices, so one
    // in four is read. Flush brings out batches still held back, and Reset clears the record so
    // that the next Draw is judged alone.
    const auto colours = [&render] {
        render.Flush();
        std::vector<uint32_t> found;
        for (const test::tBatch& batch : render.m_Batches)
            if (batch.m_nPrimType == RENDER_PRIM_TRILIST) {
                const auto vertices = test::cRecordingRender::ColourVertices(batch);
                for (size_t i = 0; i < vertices.size(); i += 4)
                    found.push_back(vertices[i].m_dwColour);
            }
        render.Reset();
        return found;
    };
    g_byDrawTypemap = 0;
    map.Draw();
    EXPECT_TRUE(colours().empty()) << "only with DrawTypemap";
    g_byDrawTypemap = 1;
    map.Draw();
    const uint32_t sand = 0xFFFFBA00u, mud = 0xFF000000u, rocks = 0xFF808080u, pool = 0xFF000080u;
    // From -10 in steps of 5 there are four sprites along each axis, 16 in all, with x running
    // fastest. Each 10-unit cell therefore shows as two by two sprites: two lines of sand and mud,
    // then two of rocks and pool.
    EXPECT_EQ(colours(), (std::vector<uint32_t>{ sand, sand, mud, mud, sand, sand, mud, mud, rocks, rocks, pool, pool,
                                                 rocks, rocks, pool, pool }));
    // The switch is global and would leave drawing on for later tests.
    g_byDrawTypemap = 0;
    map.LeaveGame();
    EXPECT_FALSE(map.HasMap());
}

TEST(MaterialMap, ADamagedFileIsRefusedWithALineNamingIt)
{
    const std::string good = tools::MaterialMapFile(2, 2, { 2, 3, 4, 5 });
    std::string version = good;
    // Byte 4 is the low byte of the version word, which turns version 1 into 255.
    version[4] = char(0xFF);
    // The first case keeps the 8-byte file header and only 8 of the block header's 48 bytes; the
    // second loses just the last data byte.
    const struct { std::string file; const char* why; } cases[] = {
        { good.substr(0, 16), "cut in the block header" },
        { good.substr(0, good.size() - 1), "cut in the data" },
        { version, "a version past 1" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RefusedWith(c.file, "it is damaged")) << c.why;
}

// A field or cell that names no value the map can answer refuses the file by name.
TEST(MaterialMap, DamagedFieldsAndCellsAreRefusedByTheirValue)
{
    // The header's value-size word, after the 8-byte file header and four words of the block's.
    const auto valueBytes = [](const tools::tMaterialMapSpec& spec, uint8_t bytes) {
        std::string file = tools::MaterialMapFile(spec);
        // Byte 24 is word 4 of the block header. Only its low byte is written, which is enough for
        // the small values used here.
        file[8 + 16] = char(bytes);
        return file;
    };
    tools::tMaterialMapSpec packed;
    packed.m_nColumns = packed.m_nRows = 2;
    packed.m_Cells = { 2, 3, 4, 5 };
    // The same cells in the run-length form, so that the check on the value size is shown to hold
    // for both forms.
    tools::tMaterialMapSpec runs = packed;
    runs.m_bRunLength = true;
    tools::tMaterialMapSpec palette = packed;
    // The second entry's low byte is 255, and that is the number the refusal names. Only the last
    // cell uses this entry, so the line must give cell (1, 1).
    palette.m_Palette = { 2, 0x1FF };
    palette.m_nIndexBits = 1;
    palette.m_Cells = { 0, 0, 0, 1 };
    // Cells are named as (column, row): the third of a 2 by 2 grid is (0, 1). The value 10 is the
    // first one past the valid range, and 0xFF shows that a full byte is not taken as negative.
    const struct
    {
        std::string file;
        const char* line;
    } cases[] = {
        { valueBytes(packed, 0), "its value bytes of 0 are not 1, 2 or 4" },
        { valueBytes(packed, 5), "its value bytes of 5 are not 1, 2 or 4" },
        { valueBytes(runs, 0), "its value bytes of 0 are not 1, 2 or 4" },
        { valueBytes(runs, 5), "its value bytes of 5 are not 1, 2 or 4" },
        { tools::MaterialMapFile(2, 2, { 2, 3, 99, 5 }), "cell (0, 1) holds material 99, not one of 0 to 9" },
        { tools::MaterialMapFile(2, 2, { 2, 0xFF, 4, 5 }), "cell (1, 0) holds material 255, not one of 0 to 9" },
        { tools::MaterialMapFile(2, 2, { 2, 3, 4, 10 }), "cell (1, 1) holds material 10, not one of 0 to 9" },
        { tools::MaterialMapFile(palette), "cell (1, 1) holds material 255, not one of 0 to 9" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RefusedWith(c.file, c.line)) << c.line;
}

TEST(MaterialMap, NamesAndColours)
{
    // Ids on both sides of the range, -1 and 10, give an empty name and white. Material 1 is white
    // too, so the colour alone doesn't tell an unknown id.
    const struct { int id; const char* name; uint32_t colour; } cases[] = {
        { 0, "MOD_MATERIAL_DEFAULT", 0xFF823E7Au }, { 1, "MOD_MATERIAL_COLL", 0xFFFFFFFFu },
        { 2, "MOD_MATERIAL_SAND", 0xFFFFBA00u },    { 3, "MOD_MATERIAL_MUD", 0xFF000000u },
        { 9, "MOD_MATERIAL_POOL", 0xFF000080u },    { 10, "", 0xFFFFFFFFu },
        { -1, "", 0xFFFFFFFFu },
    };
    for (const auto& c : cases) {
        // The string comparison treats null and "" as different, so an unknown id has to give a
        // real empty string that callers can print.
        EXPECT_STREQ(GetMaterialName(c.id), c.name) << c.id;
        EXPECT_EQ(GetMaterialColour(c.id), c.colour) << c.id;
    }
}

} // namespace
