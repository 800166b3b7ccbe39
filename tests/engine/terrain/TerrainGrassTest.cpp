/*
 * Checks the terrain grass without a device: its mask file, its saved block and the grid of blades
 * that follows the camera. The fixture writes a mask to a script home, Init reads it, and Update
 * moves the grid, whose places, colours, counts and boxes are then compared with values the tests
 * work out themselves. Init must have succeeded before a move, and a move must come before blades
 * are looked at. The saved block is tested apart from that, by patching bytes of one good block
 * and loading the result.
 */
#include "engine/terrain/TerrainGrass.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/shader/ShaderManager.h"
#include "support/LogCapture.h"
#include "support/ScriptHome.h"
#include "tools/writers/MapWriter.h"

namespace {

// A mask file of 4 x 4 cells of one byte, the heights of its four images.
std::string Mask(uint8_t cell, uint16_t version = cTerrainGrass::MASK_VERSION, float height0 = 0.0f)
{
    std::string out;
    // The version goes low byte first, so 0x0102 is written as 02 01. With the four floats after
    // it the header is 18 bytes, the length to which the mask without cells is cut.
    out.push_back(char(version & 0xFF));
    out.push_back(char(version >> 8));
    const float heights[4] = { height0, 2.0f, 3.0f, 4.0f };
    out.append(reinterpret_cast<const char*>(heights), sizeof heights);
    tools::tMapBlock block;
    block.width = block.height = 4;
    // All 16 cells get the same byte, so what a blade looks like does not depend on where it falls
    // on the mask.
    block.data.assign(16, char(cell));
    return out + tools::MapBlock(block);
}

class TerrainGrass : public ::testing::Test
{
protected:
    // The default byte 0x1F lets all four images grow, at level 1 of 15. The blade is 0.5 wide and
    // 1 high, and the box margins in ExpectGridFollows rely on those two numbers.
    int Init(int cells, uint8_t cell = 0x1F, float size = 96.0f)
    {
        m_Home.Write("x.msk", Mask(cell));
        const float blade[2] = { 0.5f, 1.0f };
        return m_Grass.Init("grass", "x.msk", size, cells, blade);
    }
    int Alpha(int wx, int wz) const
    {
        int block = 0;
        const int place = m_Grass.BladeOf(wx, wz, &block);
        // The alpha is the top byte of the 32-bit colour.
        return int(m_Grass.GetBlock(block).m_Colours[size_t(place)] >> 24);
    }
    // Every place holds a blade of the world cell the window maps it to, faded by its
    // distance from the camera's cell; the counts agree and each block's box is its
    // blades' bound widened by a blade.
    void ExpectGridFollows(int cx, int cz, const char* move) const
    {
        const int half = m_Grass.m_nHalfCells;
        const float cell = m_Grass.CellSize();
        int visible[cTerrainGrass::BLOCKS] = {};
        tAABB bound[cTerrainGrass::BLOCKS];
        // The boxes start inside out, so the first blade of a block sets both of its corners.
        for (tAABB& box : bound)
            box = tAABB(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
        // The window is half open: with 48 half cells it runs from 48 cells before the camera's
        // cell to 47 after it.
        for (int wz = cz - half; wz < cz + half; ++wz)
            for (int wx = cx - half; wx < cx + half; ++wx) {
                int block = 0;
                const int place = m_Grass.BladeOf(wx, wz, &block);
                const float* p = &m_Grass.GetBlock(block).m_Positions[size_t(3 * place)];
                // Blades are placed by floor, unlike the camera's cell. At a cell size of 0.5 a
                // blade at -0.3 belongs to cell -1, where truncation would give 0.
                ASSERT_EQ(int(std::floor(p[0] / cell)), wx) << move;
                ASSERT_EQ(int(std::floor(p[2] / cell)), wz) << move;
                // A hidden blade is one of width 0. It is left out of the count but keeps its
                // position, and so still widens the block's bound below.
                visible[block] += m_Grass.GetBlock(block).m_Sizes[size_t(2 * place)] != 0.0f;
                // The distance is the larger of the two axes, so blades fade in square rings.
                // Dividing by half + 1 keeps the outermost ring just above zero.
                const int d = std::max(std::abs(wx - cx), std::abs(wz - cz));
                ASSERT_EQ(Alpha(wx, wz), (255 - d * 256 / (half + 1)) >> 1) << move << " at " << wx << " " << wz;
                for (int k = 0; k < 3; ++k) {
                    bound[block].min[k] = std::min(bound[block].min[k], p[k]);
                    bound[block].max[k] = std::max(bound[block].max[k], p[k]);
                }
            }
        for (int b = 0; b < cTerrainGrass::BLOCKS; ++b) {
            ASSERT_EQ(m_Grass.m_anBlockBlades[b], visible[b]) << move << " block " << b;
            const tAABB& box = m_Grass.m_aBlockBox[b];
            // A blade reaches half its width, 0.25, to either side in x and its height of 1
            // upwards. Depth gets no margin. The comparison is exact, so the box has to come from
            // the same float operations.
            ASSERT_EQ(box.min.x, bound[b].min.x - 0.25f) << move << " block " << b;
            ASSERT_EQ(box.max.x, bound[b].max.x + 0.25f) << move << " block " << b;
            ASSERT_EQ(box.min.y, bound[b].min.y) << move << " block " << b;
            ASSERT_EQ(box.max.y, bound[b].max.y + 1.0f) << move << " block " << b;
            ASSERT_EQ(box.min.z, bound[b].min.z) << move << " block " << b;
            ASSERT_EQ(box.max.z, bound[b].max.z) << move << " block " << b;
        }
    }
    void MoveTo(int cx, int cz)
    {
        // Aiming at the middle of a cell keeps float rounding from tipping the camera into a
        // neighbour.
        const float cell = m_Grass.CellSize();
        m_Grass.Update(tVect3((float(cx) + 0.5f) * cell, 0.0f, (float(cz) + 0.5f) * cell));
    }

    // Members are destroyed in reverse order, so the grass goes before the log capture and the
    // script home.
    test::cScriptHome m_Home;
    test::cLogCapture m_Log;
    cTerrainGrass m_Grass;
};

int LoadBlock(cTerrainGrass& grass, const std::string& body, int init = 0)
{
    cMemFile file;
    file.Open(body.data(), int64_t(body.size()));
    return grass.Load(&file, init);
}

// A block of 96 cells 24 units across, blades 0.3 wide and 0.4 high.
std::string GoodBlock()
{
    cTerrainGrass grass;
    grass.m_nCells = 96;
    grass.m_fSize = 24.0f;
    grass.m_fBladeWidth = 0.3f;
    grass.m_fBladeHeight = 0.4f;
    std::string body;
    grass.Save(body);
    return body;
}

} // namespace

TEST_F(TerrainGrass, TheBlockSavesItsFieldsAndLoadsThemBack)
{
    snprintf(m_Grass.m_szShader, sizeof m_Grass.m_szShader, "grass");
    snprintf(m_Grass.m_szMaskFile, sizeof m_Grass.m_szMaskFile, "Bsp/sl_grass.msk");
    m_Grass.m_fSize = 12.0f;
    m_Grass.m_nCells = 96;
    m_Grass.m_fBladeWidth = 0.25f;
    m_Grass.m_fBladeHeight = 0.5f;
    std::string body;
    m_Grass.Save(body);
    ASSERT_EQ(body.size(), size_t(cTerrainGrass::BLOCK_SIZE));
    float version;
    memcpy(&version, body.data(), 4);
    EXPECT_EQ(version, 3.15f);
    cTerrainGrass again;
    ASSERT_EQ(LoadBlock(again, body), 1);
    // Saving the loaded copy and comparing all the bytes covers every field at once, including the
    // bytes behind the names' ends.
    std::string resaved;
    again.Save(resaved);
    EXPECT_EQ(resaved, body);
    EXPECT_STREQ(again.m_szMaskFile, "Bsp/sl_grass.msk");
}

TEST_F(TerrainGrass, BadBlocksAreRefused)
{
    const std::string good = GoodBlock();
    ASSERT_EQ(LoadBlock(m_Grass, good), 1);
    // The very next float after 3.15 is refused, so the version is compared exactly. Both print as
    // 3.150000, which is why the expected log line shows the same number twice.
    const float nearVersion = std::nextafter(3.15f, 4.0f);
    // -8 is a multiple of 8, so a test of divisibility alone would let it through.
    const int32_t cells[] = { 7, 1025, -8 };
    struct tCase
    {
        const char* what;
        std::string body;
    };
    // The block is 532 bytes: the version at 0, the names at 4 and 260 with 256 bytes each, then
    // size, cells, blade width and blade height at 516, 520, 524 and 528. 531 bytes is one short.
    std::vector<tCase> cases = { { "short", good.substr(0, 531) } };
    std::string versioned = good;
    memcpy(versioned.data(), &nearVersion, 4);
    cases.push_back({ "version", versioned });
    std::string unended = good;
    // Filling all 256 bytes leaves the name no terminating zero.
    memset(unended.data() + 4, 'a', 256);
    cases.push_back({ "unended shader name", unended });
    unended = good;
    memset(unended.data() + 260, 'a', 256);
    cases.push_back({ "unended mask name", unended });
    for (int32_t n : cells) {
        std::string body = good;
        memcpy(body.data() + 520, &n, 4);
        cases.push_back({ "cells", body });
    }
    for (const tCase& c : cases) {
        cTerrainGrass grass;
        EXPECT_EQ(LoadBlock(grass, c.body), 0) << c.what;
    }
    EXPECT_TRUE(m_Log.Has("Invalid grass version ! File version 3.150000 build version 3.150000\n"));
}

TEST_F(TerrainGrass, SizesThatPlaceNoBladeAreRefusedByName)
{
    // Every ordered comparison with a nan is false, so a check that only asks whether a value is
    // too small or too large would accept it.
    const float nan = std::nanf("");
    const struct
    {
        int offset;   // size, blade width, blade height
        float value;
        const char* line;
    } cases[] = {
        { 516, 0.0f, "a size of 0 refused (0.1 to 10000)" },
        { 516, nan, "a size of nan refused (0.1 to 10000)" },
        { 516, -24.0f, "a size of -24 refused (0.1 to 10000)" },
        { 516, 1e30f, "a size of 1e+30 refused (0.1 to 10000)" },
        { 524, 0.0f, "a blade width of 0 refused (above 0 up to the size 24)" },
        { 524, nan, "a blade width of nan refused (above 0 up to the size 24)" },
        { 524, -0.3f, "a blade width of -0.3 refused (above 0 up to the size 24)" },
        { 524, 1e30f, "a blade width of 1e+30 refused (above 0 up to the size 24)" },
        { 528, 0.0f, "a blade height of 0 refused (above 0 up to the size 24)" },
        { 528, nan, "a blade height of nan refused (above 0 up to the size 24)" },
        { 528, -0.4f, "a blade height of -0.4 refused (above 0 up to the size 24)" },
        { 528, 1e30f, "a blade height of 1e+30 refused (above 0 up to the size 24)" },
    };
    const std::string good = GoodBlock();
    for (const auto& c : cases) {
        std::string body = good;
        memcpy(body.data() + c.offset, &c.value, 4);
        cMemFile file;
        file.Open(body.data(), int64_t(body.size()));
        // The file's name opens the refusal's log line, so it is set before the load.
        file.SetName("Bsp\\sl.bsp");
        cTerrainGrass grass;
        EXPECT_EQ(grass.Load(&file, 1), 0) << c.line;
        EXPECT_TRUE(m_Log.Has(std::string("Terrain grass: Bsp\\sl.bsp: ") + c.line + "\n")) << m_Log.Get();
    }
}

TEST_F(TerrainGrass, InitRoundsTheCellsAndRefusesBadMasks)
{
    ASSERT_EQ(Init(100), 1);
    EXPECT_EQ(m_Grass.m_nCells, 96);
    EXPECT_EQ(m_Grass.m_nBlockCells, 12);
    EXPECT_EQ(m_Grass.m_afImageHeight[0], 1.0f) << "a height of 0 is the blade's";
    EXPECT_EQ(m_Grass.m_afImageHeight[1], 2.0f);
    EXPECT_EQ(m_Grass.m_nMaskWidth, 4);

    const float blade[2] = { 0.5f, 1.0f };
    cTerrainGrass missing;
    EXPECT_EQ(missing.Init("grass", "absent.msk", 10, 96, blade), 0);
    EXPECT_TRUE(m_Log.Has("Terrain grass mask file absent.msk couldn't be loaded\n"));
    // The high byte is the major number: 0x0102 is reported as 1.2.
    m_Home.Write("x.msk", Mask(0x1F, 0x0102));
    cTerrainGrass old;
    EXPECT_EQ(old.Init("grass", "x.msk", 10, 96, blade), 0);
    EXPECT_TRUE(m_Log.Has("Invalid grass file version 'x.msk'. File Version: 1.2. Current Version 2.1\n"));
    m_Home.Write("x.msk", Mask(0x1F).substr(0, 18));
    cTerrainGrass empty;
    EXPECT_EQ(empty.Init("grass", "x.msk", 10, 96, blade), 0) << "a mask without cells";
    cTerrainGrass few;
    EXPECT_EQ(few.Init("grass", "absent.msk", 10, 7, blade), 0);
}

TEST_F(TerrainGrass, BladesFadeWithTheirDistanceInCells)
{
    ASSERT_EQ(Init(96), 1);
    MoveTo(0, 0);
    const struct
    {
        // With 48 half cells, distance 47 gives 47 * 256 / 49 = 245, and (255 - 245) >> 1 = 5.
        // Distance 48 gives 250 and so 2; it occurs only on the negative side.
        int wx, wz, alpha;
    } cases[] = { { 0, 0, 127 }, { 1, 0, 125 }, { 0, -1, 125 }, { 47, 3, 5 }, { -48, 0, 2 }, { 5, -48, 2 } };
    for (const auto& c : cases)
        EXPECT_EQ(Alpha(c.wx, c.wz), c.alpha) << c.wx << " " << c.wz;
}

TEST_F(TerrainGrass, TheGridFollowsTheCameraByColumnsRowsBlocksAndJumps)
{
    ASSERT_EQ(Init(96, 0x13, 48.0f), 1);
    // Each move starts from the grid the last one left, so order matters. Going from 5 to -90 puts
    // the camera's cell at -89, and the 96-cell windows still share columns -43 and -42. The next
    // move, from row -6 to 90, shares none.
    const struct
    {
        int cx, cz;
        const char* move;
    } moves[] = {
        { 0, 0, "first" },      { 1, 0, "one x" },          { 1, 1, "one z" },        { 0, 0, "one back each" },
        { 5, 0, "five x" },     { 5, -7, "seven z" },       { -90, -7, "95 x" },      { -90, 90, "97 z" },
        { 100, 300, "jump" },   { -30000, 5, "far left" },  { -29999, 4, "diagonal" },
    };
    for (const auto& m : moves) {
        MoveTo(m.cx, m.cz);
        // The camera's cell truncates toward zero.
        EXPECT_EQ(m_Grass.m_nCellX, m.cx < 0 ? m.cx + 1 : m.cx) << m.move;
        ExpectGridFollows(m_Grass.m_nCellX, m_Grass.m_nCellZ, m.move);
    }
}

TEST_F(TerrainGrass, ACameraPastTheCellsAnIntHoldsLeavesTheGridWhereItIs)
{
    ASSERT_EQ(Init(96), 1);
    MoveTo(3, 4);
    for (float at : { 1e30f, -1e30f, std::nanf(""), INFINITY }) {
        m_Grass.Update(tVect3(at, 0.0f, 1.0f));
        // The good coordinate lies in cell 1, not 3 or 4, so an update that skipped just the bad
        // axis would show here.
        m_Grass.Update(tVect3(1.0f, 0.0f, at));
        EXPECT_EQ(m_Grass.m_nCellX, 3) << at;
        EXPECT_EQ(m_Grass.m_nCellZ, 4) << at;
        // The mask clamps a far position to its border.
        EXPECT_TRUE(m_Grass.OnGrass(at, at)) << at;
    }
}

TEST_F(TerrainGrass, MaskBytesPickTheImageAndTheHeight)
{
    // The low nibble has a bit for each image and the high nibble is the level. 0x37 allows images
    // 0, 1 and 2 at 3/15 of their heights 1, 2 and 3, hence 0.2, 0.4 and 0.6. A height of -1 marks
    // an image that must not turn up.
    const struct
    {
        uint8_t cell;
        float heights[4];
    } cases[] = {
        { 0x37, { 0.2f, 0.4f, 0.6f, -1.0f } },  // images 0, 1, 2; level 3 of 15
        { 0x0F, { 0.0f, 0.0f, 0.0f, 0.0f } },   // visible, of height 0
        { 0xF8, { -1.0f, -1.0f, -1.0f, 4.0f } },
    };
    for (const auto& c : cases) {
        cTerrainGrass grass;
        m_Home.Write("x.msk", Mask(c.cell));
        const float blade[2] = { 0.5f, 1.0f };
        ASSERT_EQ(grass.Init("grass", "x.msk", 16, 16, blade), 1);
        grass.Update(tVect3(0.5f, 0, 0.5f));
        int visible = 0;
        for (int b = 0; b < cTerrainGrass::BLOCKS; ++b) {
            visible += grass.m_anBlockBlades[b];
            const tGrassBlock& block = grass.GetBlock(b);
            for (size_t i = 0; i < block.m_Colours.size(); ++i) {
                // The images lie two by two in the texture, so a rectangle's corner at (0.5, 0) is
                // image 1 and one at (0, 0.5) is image 2.
                const int image = int(block.m_Rects[4 * i] * 2.0f) + 2 * int(block.m_Rects[4 * i + 1] * 2.0f);
                ASSERT_GE(c.heights[image], 0.0f) << int(c.cell) << " image " << image;
                EXPECT_NEAR(block.m_Sizes[2 * i + 1], c.heights[image], 1e-5f) << int(c.cell);
                EXPECT_EQ(block.m_Sizes[2 * i], 0.5f);
            }
        }
        // All 256 blades count as visible, those of height 0 too, as their width is not 0.
        EXPECT_EQ(visible, 16 * 16) << int(c.cell);
    }
}
