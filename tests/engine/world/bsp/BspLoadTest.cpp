// The level file through cBspTree::Load: the chunk loop, its readers, the
// check after it, the refusals, the writer, and the chunks of other owners.

#include "engine/world/bsp/BspTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/DiskFile.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspRain.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/PathGridBuilder.h"

namespace {

using tChunks = std::vector<tools::tLevelChunk>;

// Overwrites four bytes in place, low byte first: 0x0B02 becomes 02 0B 00 00. The body never grows
// here. at() throws when the offset lies outside it, so a wrong offset stops the test instead of
// spoiling memory.
void PutU32(std::string& body, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        body.at(at + i) = char(v >> (8 * i));
}

// Goes through the bits of the float, so the body receives its exact pattern and not a value
// converted to an integer.
void PutF32(std::string& body, size_t at, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, 4);
    PutU32(body, at, bits);
}

// Gives the first chunk with this id, by reference, so callers edit the list itself. The reference
// is good until the vector grows or loses an element. With no match the test is marked failed and
// a shared empty string comes back, on which PutU32 then throws.
std::string& Body(tChunks& chunks, int32_t id)
{
    for (tools::tLevelChunk& chunk : chunks)
        if (chunk.m_nId == id)
            return chunk.m_Body;
    ADD_FAILURE() << "no chunk " << id;
    static std::string none;
    return none;
}

// Returns an index, or chunks.size() when the id is absent, so a caller that cannot be sure of the
// chunk must compare before it indexes or erases. An insert or erase shifts the indexes, so
// callers search again after each one.
size_t Find(const tChunks& chunks, int32_t id)
{
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].m_nId == id)
            return i;
    return chunks.size();
}

// The plan most tests start from: a room count and an entity text, with the rest of the plan at
// its defaults. Tests that need a version or the full set of chunks set those fields afterwards.
tools::tRoomsPlan Rooms(int rooms, const std::string& text = "entity(\"base_entity\")")
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = rooms;
    plan.m_EntityText = text;
    return plan;
}

// A built level changed in memory before it is saved.
std::string Changed(const tools::tRoomsPlan& plan, const std::function<void(cBspTree&)>& change)
{
    // A failed build is recorded but does not return, because ASSERT cannot be used in a function
    // that returns a value. The change runs before the save, so the altered field goes out through
    // the real writer and the test needs no byte offset for it.
    cBspTree level;
    std::string why;
    EXPECT_TRUE(tools::BuildRooms(level, plan, why)) << why;
    change(level);
    return tools::SaveLevel(level, why);
}

// Gives each test a log capture with a temporary directory and two ways to read a level: the whole
// Load, or the chunk loop by itself. Both write the bytes to disk first, so a test describes a
// level as a string and the engine still reads a real file. m_Log is built before the constructor
// body runs, so it already exists when the channels are added.
class BspLoadTest : public ::testing::Test
{
protected:
    BspLoadTest()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    }

    // As the map loader loads a level, from disk.
    int Load(cBspTree& level, const std::string& bytes)
    {
        test::WriteFile(Path(), bytes);
        return level.Load(Path().c_str(), BSP_LOAD_MAP, 0);
    }
    // The chunk loop and its check alone.
    int ReadChunks(cBspTree& level, const std::string& bytes)
    {
        // The file is opened here because ReadChunks takes an open file, where Load takes a path.
        // The round trip test uses this narrower read: after a full Load m_Sky is empty, its block
        // having become meshes.
        test::WriteFile(Path(), bytes);
        cDiskFile file;
        EXPECT_EQ(file.Open(Path().c_str(), 0), 1);
        return level.ReadChunks(&file, BSP_LOAD_MAP);
    }
    // One path serves all the reads of a test, so writing the next level replaces the last.
    // Several expected log lines contain the name level.bsp, so renaming the file breaks them.
    std::string Path() const { return m_Log.Dir() / "level.bsp"; }
    static std::string Saved(cBspTree& level)
    {
        std::string why;
        return tools::SaveLevel(level, why);
    }
    // Looks at a sample of the tables, the rain, the entity text and the sky, not at every member.
    // It reads the first character of the entity text, so GetEntityText must give an ended string
    // even for a level that holds nothing.
    static bool Empty(const cBspTree& level)
    {
        return level.m_Leafs.empty() && level.m_Surfs.empty() && level.m_Planes.empty() && !level.m_pRain
               && level.GetEntityText()[0] == '\0' && level.m_Sky.empty();
    }

    // Tests that load several levels clear this between cases. Otherwise a line logged for one
    // case could satisfy the check of the next.
    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
};

} // namespace

TEST_F(BspLoadTest, TheChunkLoopThenSaveGivesTheSameBytes)
{
    // With a bit for each leaf, 1, 2 or 3 rooms fit a visibility row of one byte, while 20 rooms
    // need more than one. The last case also turns m_bEveryChunk off.
    const struct
    {
        int rooms;
        bool every;
    } cases[] = { { 1, true }, { 2, true }, { 20, true }, { 3, false } };
    for (const auto& c : cases) {
        tools::tRoomsPlan plan = Rooms(c.rooms);
        plan.m_bEveryChunk = c.every;
        const std::string bytes = tools::RoomsLevel(plan);
        ASSERT_FALSE(bytes.empty()) << c.rooms;
        cBspTree level;
        // Building the bytes already saved a level once. Clearing here means the padding line
        // looked for below cannot come from that first save.
        m_Log.Clear();
        ASSERT_EQ(ReadChunks(level, bytes), 1) << c.rooms << "\n" << m_Log.Get();
        EXPECT_EQ(Saved(level), bytes) << c.rooms;
        // The build block takes 160 bytes in the file, padding included, so its own content is 160
        // - 12 = 148 bytes.
        EXPECT_TRUE(m_Log.Has("padded chunk 12 with 12 bytes\n")) << c.rooms;
    }
}

TEST_F(BspLoadTest, ALoadReadsEveryTableAndPreparesTheRowCache)
{
    cBspTree level;
    ASSERT_EQ(Load(level, tools::RoomsLevel(Rooms(3, "entity(\"a\")"))), 1) << m_Log.Get();
    // The position is that of the body, not of the header: the first chunk starts at 0 and its id
    // and size take 8 bytes.
    EXPECT_TRUE(m_Log.Has("reading chunk 12 (CHUNK_INFO); size = 160; pos = 8\n"));
    EXPECT_TRUE(m_Log.Has("reading sky\n"));
    EXPECT_STREQ(level.GetEntityText(), "entity(\"a\")");
    // The text entity("a") has 11 characters, and the stored table counts the closing zero as
    // well.
    EXPECT_EQ(level.m_EntityText.size(), 12u);
    EXPECT_EQ(level.m_Leafs.size(), 3u);
    EXPECT_EQ(level.m_Nodes.size(), 2u);
    // Room 1 is the middle one of three, so it has a portal to either side; portal 1 is the second
    // of them.
    EXPECT_EQ(level.m_Leafs[1].m_wNumPortals, 2);
    EXPECT_EQ(level.m_Leafs[1].m_pPortals[1], 1);
    EXPECT_EQ(level.m_Leafs[0].m_anFirstLink[1], -1);
    EXPECT_EQ(level.m_Planes[0].m_wSignBits, 0);
    EXPECT_EQ(level.m_Shaders[0].m_nIndex, -1);
    EXPECT_EQ(level.m_ZonePortals[0].m_dwState & BSP_PORTAL_OPEN, BSP_PORTAL_OPEN);
    // The sky block became the sky's meshes, a full grid a face.
    EXPECT_TRUE(level.m_Sky.empty());
    // A full grid is 9 x 9 points, which makes 81 vertices.
    EXPECT_EQ(level.m_aSkyMeshes[0].m_Verts.size(), 81u);
    ASSERT_NE(level.m_pRain, nullptr);
    EXPECT_EQ(level.m_pRain->m_LeafStreaks[0].size(), 2u);
    EXPECT_EQ(level.m_LightBlock.size(), 76u);   // an omni light: 20 + 4 + 52
    EXPECT_EQ(level.m_Envs[0].m_pszName, std::string("sounds/birds"));
    // Each brush group is its brush grown by half a unit.
    EXPECT_FLOAT_EQ(level.m_BrushGroups[1].m_Bounds.min.x, level.m_Brushes[1].m_Bounds.min.x - 0.5f);
    // The cache exists only after the whole Load. It has as many slots here as there are leaves,
    // and the row for all leaves has all its bits set.
    ASSERT_NE(level.GetPvsCache(), nullptr);
    EXPECT_EQ(level.GetPvsCache()->SlotCount(), 3);
    EXPECT_EQ(level.AllLeafRow()[0], 0xFF);
    EXPECT_EQ(level.ModelRowBytes(), 1u);
}

TEST_F(BspLoadTest, OnlyMajorVersion11Loads)
{
    // The high byte is the major version and the low byte the minor one, so 0x0B02 is 11.2 and
    // 0x0A02 is 10.2. A later minor version, 11.7, still loads, while a major version on either
    // side of 11 is refused.
    const struct
    {
        uint16_t version;
        int loads;
        const char* logged;
    } cases[] = {
        { 0x0B02, 1, "" },
        { 0x0B07, 1, "" },
        { 0x0A02, 0, "ERROR: wrong map version!!! this 10.2; latest 11.2\n" },
        { 0x0C00, 0, "ERROR: wrong map version!!! this 12.0; latest 11.2\n" },
    };
    for (const auto& c : cases) {
        tools::tRoomsPlan plan = Rooms(2);
        plan.m_wVersion = c.version;
        cBspTree level;
        m_Log.Clear();
        EXPECT_EQ(Load(level, tools::RoomsLevel(plan)), c.loads) << c.version;
        EXPECT_TRUE(m_Log.Has(c.logged)) << c.version << "\n" << m_Log.Get();
        // A refused version must leave the level as empty as a new one, and a level that loads
        // must not be.
        EXPECT_EQ(Empty(level), !c.loads) << c.version;
    }
}

// Visibility rows that leave more than their chunk's padding were written for other counts:
// they are dropped with a line naming the level, the chunk and what is left, and the level loads.
TEST_F(BspLoadTest, VisibilityRowsForOtherCountsAreDropped)
{
    const std::string good = tools::RoomsLevel(Rooms(2));
    {
        cBspTree level;
        ASSERT_EQ(Load(level, good), 1) << m_Log.Get();
        ASSERT_TRUE(level.m_bModelsVis);
        // Rows that fit must not be reported at all, so the wording is counted and not just looked
        // for in one full line.
        EXPECT_EQ(m_Log.Count("bytes are left after"), 0);
    }
    // The limit lies between the first two values: 31 bytes after the rows still pass as padding,
    // 32 do not. The third shows that a larger rest is handled the same way and is reported in
    // full.
    for (const size_t extra : { size_t(31), size_t(32), size_t(100) }) {
        tChunks chunks = tools::SplitLevel(good);
        std::string& body = Body(chunks, CHUNK_MODELS_VIS);
        const size_t rows = 2 * 1;  // a row of one byte for each of the two leaves
        // Cuts away the padding the writer added and puts a rest of known size in its place,
        // giving bodies of 33, 34 and 102 bytes.
        body.resize(rows + extra, '\0');
        m_Log.Clear();
        cBspTree level;
        // Dropping the rows is no refusal, so Load still returns 1. Just the flag and the table
        // show that the level goes without them.
        ASSERT_EQ(Load(level, tools::JoinLevel(chunks)), 1) << m_Log.Get();
        const bool dropped = extra >= 32;
        EXPECT_EQ(level.m_bModelsVis, !dropped) << extra;
        EXPECT_EQ(level.m_ModelsVis.empty(), dropped) << extra;
        const std::string line = "level.bsp': chunk 28 (CHUNK_MODELS_VIS) refused: " + std::to_string(extra)
                                 + " bytes are left after a row for each of its 2 leaves;"
                                 + " the level goes without them\n";
        EXPECT_EQ(m_Log.Has(line), dropped) << extra << "\n" << m_Log.Get();
    }
}

TEST_F(BspLoadTest, UnknownSkippedAndEmptyChunksAreLoggedAndPassed)
{
    tChunks chunks = tools::SplitLevel(tools::RoomsLevel(Rooms(2)));
    // The added chunks come first, so their positions can be worked out by hand. Each header takes
    // 8 bytes: the bodies start at 8, 24 and 40, the empty shader chunk's would start at 56, and
    // the empty chunk 45 is logged at 64.
    chunks.insert(chunks.begin(), { { 44, std::string(8, 'x') },
                                    { -3, std::string(8, 'x') },
                                    { CHUNK_EXTRA, std::string(8, 'x') },
                                    { CHUNK_SHADERS, "" },
                                    { 45, "" } });
    cBspTree level;
    // What is left after the last chunk, short of a header, ends the file.
    ASSERT_EQ(Load(level, tools::JoinLevel(chunks) + "abcde"), 1) << m_Log.Get();
    for (const char* line : { "reading chunk 44 (UNKNOWN); size = 8; pos = 8\n",
                              "skipping unknown chunk: id 44; size 8\n",
                              "reading chunk -3 (UNKNOWN); size = 8; pos = 24\n",
                              "skipping unknown chunk: id -3; size 8\n",
                              "reading chunk 16 (CHUNK_EXTRA); size = 8; pos = 40\n",
                              "skipping unknown chunk: id 16; size 8\n",
                              "warning: zero sized chunk (CHUNK_SHADERS)!!!\n",
                              "reading chunk 45 (UNKNOWN); size = 0; pos = 64\n" })
        EXPECT_TRUE(m_Log.Has(line)) << line;
    // Two chunks are empty, but the unknown chunk 45 gives no such warning, so the count stays at
    // one.
    EXPECT_EQ(m_Log.Count("zero sized chunk"), 1);
    // The empty shader chunk does not stand in for the real one that follows: both shaders are
    // read from the later chunk.
    EXPECT_EQ(level.m_Shaders.size(), 2u);
}

TEST_F(BspLoadTest, TheBuildBlockMayComeAnywhere)
{
    tChunks chunks = tools::SplitLevel(tools::RoomsLevel(Rooms(2)));
    // Moves the first chunk, which is the build block, to the end and keeps the order of the
    // others.
    std::rotate(chunks.begin(), chunks.begin() + 1, chunks.end());
    cBspTree level;
    EXPECT_EQ(Load(level, tools::JoinLevel(chunks)), 1) << m_Log.Get();
}

TEST_F(BspLoadTest, AFileThatCannotBeTakenIsRefusedWithItsReasonAndLeavesNothing)
{
    const tools::tRoomsPlan two = Rooms(2);
    const std::string good = tools::RoomsLevel(two);
    // Changes raw chunk bodies or their order, for damage that is simpler to make in the bytes
    // than in a built level. It splits the good file anew on each call, so no case sees the damage
    // of another.
    auto chunked = [&](const std::function<void(tChunks&)>& change) {
        tChunks chunks = tools::SplitLevel(good);
        change(chunks);
        return tools::JoinLevel(chunks);
    };
    // Bytes 4 to 7 of the file are the size in the first header, after its id. That header belongs
    // to the build block, which is why the expected line names chunk 12 at 8. The file's full
    // length is too large as a size there, since the header has already used 8 bytes of it.
    auto sizeField = [&](int32_t size) {
        std::string file = good;
        PutU32(file, 4, uint32_t(size));
        return file;
    };
    // Each case spoils one thing in a file that would otherwise load. A node's child below 0
    // stands for a leaf by its complement, so ~100 is reported as leaf 100. Limits are tested at
    // the first bad value where that is easy: leaf 2 of 2, patch widths of 1 and 18 around the
    // range 2 to 17.
    const struct
    {
        const char* name;
        std::string file;
        // Matched as a part of the log, so it can leave out sizes that depend on the builder. The
        // byte offsets can be worked out: plane 1's distance lies after the count, one plane of 20
        // bytes and three normal floats, 4 + 20 + 12 = 36, and plane 0's normal y at 4 + 4 = 8.
        const char* logged;
    } cases[] = {
        { "a size below 0", sizeField(-8), "chunk 12 at 8 refused: a size of -8 bytes" },
        { "a size past the end", sizeField(int32_t(good.size())), "bytes are left" },
        { "a count below 0", chunked([](tChunks& c) { PutU32(Body(c, CHUNK_PLANES), 0, 0xFFFFFFFFu); }),
          "chunk 0 (CHUNK_PLANES) refused: planes: a count of -1" },
        { "a count past the chunk", chunked([](tChunks& c) { PutU32(Body(c, CHUNK_NODES), 0, 1000000); }),
          "chunk 1 (CHUNK_NODES) refused: nodes: 1000000 of 32 bytes pass the" },
        { "a body shorter than its record", chunked([](tChunks& c) { Body(c, CHUNK_INFO).resize(100); }),
          "chunk 12 (CHUNK_INFO) refused: the body ends" },
        { "a leaf's surfaces past the table", Changed(two, [](cBspTree& l) { l.m_Leafs[0].m_nFirstSurf = 1000; }),
          "refused: leaf 0: surfaces 1000 + 1 of" },
        { "a node's leaf past the table", Changed(two, [](cBspTree& l) { l.m_Nodes[0].m_nBack = ~100; }),
          "refused: node 0: child leaf 100 of 2" },
        { "a node reached twice", Changed(Rooms(3), [](cBspTree& l) { l.m_Nodes[1].m_nFront = 1; }),
          "refused: node 1 is reached twice from the root" },
        { "a surface's index past its vertices", Changed(two, [](cBspTree& l) { l.m_SurfIndexes[2] = 9; }),
          "refused: surface 0: index 9 of 4 vertices" },
        { "a shader past the table", Changed(two, [](cBspTree& l) { l.m_SurfInfos[1].m_nShader = 7; }),
          "refused: surface 1: shader 7 of 2" },
        { "a brush side's plane past the table", Changed(two, [](cBspTree& l) { l.m_BrushSides[3].m_nPlane = 99; }),
          "refused: brush side 3: plane 99 of" },
        { "an owner past the brush models", Changed(two, [](cBspTree& l) { l.m_InvOwners[1] = 5; }),
          "refused: invisible brush 1: owner 5 of 3 brush models" },
        { "a static model's name past the table", Changed(two, [](cBspTree& l) { l.m_StaticModels[2].m_bName = 9; }),
          "refused: static model 2: model name 9 of 2" },
        { "a streak's surface past the table", Changed(two, [](cBspTree& l) { l.m_pRain->m_Streaks[1].m_nSurf = 99; }),
          "refused: rain streak 1: surface 99 of" },
        { "a portal's leaf past the table", Changed(two, [](cBspTree& l) { l.m_Portals[0].m_awLeafs[1] = 2; }),
          "refused: portal 0: leaf 2 of 2" },
        { "a mesh of kind 2", Changed(two, [](cBspTree& l) { l.m_BrushModelMeshes[1].m_wKind = 2; }),
          "refused: brush-model mesh 1: vertices of kind 2, not 0 or 1" },
        { "a patch 18 points wide", chunked([](tChunks& c) { Body(c, CHUNK_BEZIER)[6] = 18; }),
          "refused: patch 0: a width of 18 points, not 2 to 17" },
        { "a patch 1 point wide", chunked([](tChunks& c) { Body(c, CHUNK_BEZIER)[6] = 1; }),
          "refused: patch 0: a width of 1 points, not 2 to 17" },
        { "a patch cap outside its surfaces", chunked([](tChunks& c) { PutU32(Body(c, CHUNK_BEZIER), 4 + 28, 0); }),
          "refused: patch 0: its cap names surface 0, outside its own" },
        { "rain before the leaves",
          chunked([](tChunks& c) {
              // A copy, not a reference, because the erase below would leave a reference naming
              // another chunk. The leaves are searched for after the erase, when their index may
              // have moved.
              const tools::tLevelChunk rain = c[Find(c, CHUNK_RAIN)];
              c.erase(c.begin() + long(Find(c, CHUNK_RAIN)));
              c.insert(c.begin() + long(Find(c, CHUNK_LEAFS)), rain);
          }),
          "chunk 15 (CHUNK_RAIN) refused: it comes before chunk 2 (CHUNK_LEAFS), which it needs" },
        { "leaves after the rows read against them",
          chunked([](tChunks& c) { c.push_back(c[Find(c, CHUNK_LEAFS)]); }),
          "chunk 2 (CHUNK_LEAFS) refused: it comes after chunk 22 (CHUNK_VIS_PACKED)" },
        { "patches before the surfaces",
          chunked([](tChunks& c) { c.insert(c.begin(), c[Find(c, CHUNK_BEZIER)]); }),
          "chunk 25 (CHUNK_BEZIER) refused: it comes before chunk 37 (CHUNK_SURFS), which it needs" },
        { "an entity text past the chunk", chunked([](tChunks& c) { PutU32(Body(c, CHUNK_ENTITIES), 0, 1000000); }),
          "chunk 7 (CHUNK_ENTITIES) refused: the entity text: 1000000 of 1 bytes pass" },
        // 65536 x 65536 x 4 is 0 in 32 bits.
        { "lightmaps whose size wraps in 32 bits",
          chunked([](tChunks& c) {
              // These two words are the lightmap's dimensions. The reader must multiply them in 64
              // bits: the expected 17179869184 is 65536 x 65536 x 4, while a product of 0 would
              // let the single lightmap pass the size check.
              PutU32(Body(c, CHUNK_LIGHT), 8, 65536);
              PutU32(Body(c, CHUNK_LIGHT), 12, 65536);
          }),
          "chunk 6 (CHUNK_LIGHT) refused: lightmaps: 1 of 17179869184 bytes pass" },
        { "packed rows whose offsets fall", chunked([](tChunks& c) { PutU32(Body(c, CHUNK_VIS_PACKED), 0, 2); }),
          "refused: packed row 0 runs from 2 to 1 of 2" },
        { "a packed row past its row", chunked([](tChunks& c) { PutU32(Body(c, CHUNK_VIS_PACKED), 4, 2); }),
          "refused: packed row 0 does not expand to one row of 1 bytes" },
        { "a packed row ending in a run code", chunked([](tChunks& c) { Body(c, CHUNK_VIS_PACKED)[12] = char(0xFF); }),
          "refused: packed row 0 does not expand to one row of 1 bytes" },
        // What no level can be played without; the first one missing is named.
        { "an empty file", "", "level.bsp' refused: it has no chunk 0 (CHUNK_PLANES)" },
        { "the build block alone", good.substr(0, 168), "refused: it has no chunk 0 (CHUNK_PLANES)" },
        { "no nodes", chunked([](tChunks& c) { c.erase(c.begin() + long(Find(c, CHUNK_NODES))); }),
          "refused: it has no chunk 1 (CHUNK_NODES)" },
        { "no static models",
          chunked([](tChunks& c) {
              // The visibility rows of the models go as well, so that the missing models are what
              // is left to refuse. Find gives size() for a chunk that is not there, and the
              // comparison keeps erase away from end().
              for (const int32_t id : { CHUNK_MODELS_VIS, CHUNK_MODELS })
                  if (Find(c, id) < c.size())
                      c.erase(c.begin() + long(Find(c, id)));
          }),
          "refused: it has no chunk 31 (CHUNK_MODELS)" },
        { "no entity text", chunked([](tChunks& c) { c.erase(c.begin() + long(Find(c, CHUNK_ENTITIES))); }),
          "refused: it has no chunk 7 (CHUNK_ENTITIES)" },
        { "no build block", chunked([](tChunks& c) { c.erase(c.begin() + long(Find(c, CHUNK_INFO))); }),
          "refused: it has no chunk 12 (CHUNK_INFO)" },
        { "an empty build block", chunked([](tChunks& c) { Body(c, CHUNK_INFO).clear(); }),
          "refused: it has no chunk 12 (CHUNK_INFO)" },
        { "a water level of NaN", Changed(two, [](cBspTree& l) { l.m_fWaterLevel = std::nanf(""); }),
          "refused: its water level of nan is no number" },
        { "an infinite water level", Changed(two, [](cBspTree& l) { l.m_fWaterLevel = -INFINITY; }),
          "refused: its water level of -inf is no number" },
        // A word flipped into a NaN or an infinity, wherever a float is read: after the count, 20 bytes a plane.
        { "a plane distance of NaN", Changed(two, [](cBspTree& l) { l.m_Planes[1].m_fDist = std::nanf(""); }),
          "level.bsp': chunk 0 (CHUNK_PLANES) refused: a float of nan at byte 36 of its body" },
        { "a plane normal of -inf", Changed(two, [](cBspTree& l) { l.m_Planes[0].m_vNormal.y = -INFINITY; }),
          "level.bsp': chunk 0 (CHUNK_PLANES) refused: a float of -inf at byte 8 of its body" },
        { "a water level of 1e30", Changed(two, [](cBspTree& l) { l.m_fWaterLevel = 1e30f; }),
          "refused: its water level of 1e+30 lies more than the level's height from its" },
        { "a vegetation range past the static models",
          Changed(two, [](cBspTree& l) { l.m_adwVegModels[0] = 10; }), "the vegetation range starts at 10 of 3" },
    };
    // Load hands a level's lights to the global engine, so a local engine takes its place to show
    // what a refused level leaves behind. The loop holds just EXPECT checks, which do not return
    // early, so the old pointer is put back before the local engine goes away.
    cLightEngine lights;
    cLightEngine* const previous = g_pLightEngine;
    g_pLightEngine = &lights;
    for (const auto& c : cases) {
        cBspTree level;
        m_Log.Clear();
        EXPECT_EQ(Load(level, c.file), 0) << c.name;
        EXPECT_TRUE(m_Log.Has(c.logged)) << c.name << "\n" << m_Log.Get();
        EXPECT_TRUE(Empty(level)) << c.name;
        // The lights a refused level handed over are taken back.
        EXPECT_EQ(lights.GetMap(), nullptr) << c.name;
        EXPECT_EQ(lights.GetStaticLightCount(), 0) << c.name;
    }
    g_pLightEngine = previous;
}

TEST_F(BspLoadTest, TheEntityTextIsEndedWhateverTheFileCounts)
{
    tChunks chunks = tools::SplitLevel(tools::RoomsLevel(Rooms(2)));
    // The length is given because the count holds zero bytes, at which a plain C string would end.
    // The body is 4 bytes of count and 6 letters, and the count of 5 leaves out the last letter.
    Body(chunks, CHUNK_ENTITIES) = std::string("\x05\0\0\0entity", 10);
    cBspTree level;
    ASSERT_EQ(Load(level, tools::JoinLevel(chunks)), 1);
    // None of the five counted bytes is a zero, so the string comparison below holds only if the
    // level ends the text itself.
    EXPECT_EQ(level.m_EntityText.size(), 5u);
    EXPECT_STREQ(level.GetEntityText(), "entit");
}

TEST_F(BspLoadTest, ARepeatedChunkReplacesWhatItRead)
{
    tChunks chunks = tools::SplitLevel(tools::RoomsLevel(Rooms(2)));
    tools::tLevelChunk shaders = chunks[Find(chunks, CHUNK_SHADERS)];
    // Lowers the count from two shaders to one in a copy, so the real shader chunk stays whole.
    // Read last, the copy replaces the table of two, and surface 2, which names shader 1, then
    // points past it.
    PutU32(shaders.m_Body, 0, 1);
    // These three repeat the patches, the rain and the lights unchanged. If a repeat added to what
    // was read before, the sizes checked below would double.
    chunks.push_back(chunks[Find(chunks, CHUNK_BEZIER)]);
    chunks.push_back(chunks[Find(chunks, CHUNK_RAIN)]);
    chunks.push_back(chunks[Find(chunks, CHUNK_LIGHT)]);
    cBspTree level;
    // One shader: the patches' surfaces name the second, and are refused.
    chunks.push_back(shaders);
    EXPECT_EQ(Load(level, tools::JoinLevel(chunks)), 0);
    EXPECT_TRUE(m_Log.Has("refused: surface 2: shader 1 of 1"));
    // Takes the short shader table off again and leaves the three repeats. The same level object
    // is loaded a second time, so this also shows that a refused load does not spoil the next one.
    chunks.pop_back();
    m_Log.Clear();
    ASSERT_EQ(Load(level, tools::JoinLevel(chunks)), 1) << m_Log.Get();
    EXPECT_EQ(level.m_Beziers.size(), 1u);
    EXPECT_EQ(level.m_LightSamples.size(), 2u);
    ASSERT_NE(level.m_pRain, nullptr);
    // The patches read first left nothing pointing into what replaced them: the level saves whole.
    cBspTree again;
    EXPECT_EQ(ReadChunks(again, Saved(level)), 1) << m_Log.Get();
    // The index comes from the first level and is used in the second, which works because a save
    // and a read keep the surfaces in order.
    EXPECT_EQ(again.m_Surfs[level.m_Beziers[0].m_nFirstSurf].m_nNumVerts, 4);
}

TEST_F(BspLoadTest, TheGridOfChunksElevenAndFourteenOrNoFinderWhenItIsRefused)
{
    // Points 60 apart over the floors of two rooms (brushes of content 2), under their invisible boxes.
    tools::tGridPlan plan;
    // With 17 x 8 points 60 apart from (30, 30), x runs to 30 + 16 * 60 = 990 and z to 30 + 7 * 60
    // = 450. The wall between the rooms is at x = 512, so both rooms get points. The height of 50
    // checked later equals the lift set here.
    plan.m_dwMask = 0x3;
    plan.m_vOrigin = tVect3(30.0f, 100.0f, 30.0f);
    plan.m_nX = 17;
    plan.m_nZ = 8;
    plan.m_fRayLength = 200.0f;
    plan.m_fLift = 50.0f;
    plan.m_nClusterCells = 4;
    std::string why;
    const std::string bytes = Changed(Rooms(2), [&](cBspTree& level) {
        // The grid is given to the level before it is built, and Changed saves after this function
        // returns, so the writer finds it there. The test does not delete it.
        auto* grid = new cPathGrid;
        level.m_pPathFinder = grid;
        EXPECT_TRUE(tools::BuildPathGrid(level, plan, *grid, why)) << why;
    });
    {
        cBspTree level;
        ASSERT_EQ(Load(level, bytes), 1) << m_Log.Get();
        ASSERT_NE(level.m_pPathFinder, nullptr);
        ASSERT_EQ(level.m_pPathFinder->GetType(), cPathFinderInterface::KIND_GRID);
        const auto* grid = static_cast<const cPathGrid*>(level.m_pPathFinder);
        // The 136 points make 137 nodes, one more than the grid has points, and the height check
        // below starts at node 1.
        EXPECT_EQ(grid->m_nNodes, 17 * 8 + 1);
        EXPECT_EQ(grid->m_Components.size(), size_t(grid->m_nClusters)) << "chunk 14";
        EXPECT_EQ(grid->m_Nodes[1].m_vPos.y, 50.0f);
        // Written again as read.
        auto pathChunks = [](const std::string& file) {
            std::vector<std::string> bodies;
            for (const tools::tLevelChunk& chunk : tools::SplitLevel(file))
                if (chunk.m_nId == CHUNK_PATH || chunk.m_nId == CHUNK_PATHEXTRA)
                    bodies.push_back(chunk.m_Body);
            return bodies;
        };
        // Makes sure both path chunks are present. Without this, two empty lists would compare
        // equal and the next check would prove nothing.
        EXPECT_EQ(pathChunks(bytes).size(), 2u);
        EXPECT_TRUE(pathChunks(Saved(level)) == pathChunks(bytes));
    }
    // A link to node N, a node of cluster G, then a grid of no nodes: the level keeps no finder.
    for (int spoil = 0; spoil < 3; ++spoil) {
        std::vector<tools::tLevelChunk> chunks = tools::SplitLevel(bytes);
        for (tools::tLevelChunk& chunk : chunks) {
            if (chunk.m_nId != CHUNK_PATH)
                continue;
            int32_t n;
            // The body starts with a version text of 12 characters, then the node count at 12 and
            // the nodes from 16, 36 bytes apiece. The links follow the last node, so their start
            // depends on the count read here.
            memcpy(&n, &chunk.m_Body[12], 4);
            const size_t links = 16 + size_t(n) * 36;
            // Valid node indexes end at n - 1, so writing n into the first link's word at 4 is the
            // smallest bad value. The second kind of damage sets a byte at 20 in node 1. The third
            // keeps the version text and gives a count of 0, so the grid is refused for having no
            // nodes and not for its version.
            if (spoil == 0)
                memcpy(&chunk.m_Body[links + 4], &n, 4);
            else if (spoil == 1)
                chunk.m_Body[16 + 36 + 20] = char(0x7F);
            else
                chunk.m_Body = std::string("Version 1.11") + std::string(4, '\0');
        }
        m_Log.Clear();
        cBspTree level;
        // A bad grid costs the level its path finding but not the load. The null finder and the
        // log line are the signs of it.
        ASSERT_EQ(Load(level, tools::JoinLevel(chunks)), 1) << m_Log.Get();
        EXPECT_EQ(level.m_pPathFinder, nullptr) << spoil;
        EXPECT_TRUE(m_Log.Has(spoil < 2 ? "the path grid is refused: the level runs without path finding\n"
                                        : "' is refused: it has no nodes; the level runs without path finding\n"))
            << spoil << m_Log.Get();
    }
}

TEST_F(BspLoadTest, OtherOwnersChunksGoToTheirOwners)
{
    tChunks chunks = tools::SplitLevel(tools::RoomsLevel(Rooms(2)));
    // Forty equal bytes are no valid body for the owners asked to read them, so each of those must
    // turn its chunk down without failing the level.
    const std::string junk(40, 'j');
    for (int32_t id : { CHUNK_NEWPATHGRID, CHUNK_PATH, CHUNK_PATHEXTRA, CHUNK_COLORMAP_TERRAIN, CHUNK_BLEND_TERRAIN,
                        CHUNK_DIRMAP, CHUNK_TERRAIN_GRASS, CHUNK_TER_VIS })
        chunks.push_back({ id, junk });
    cLightEngine lights;
    cLightEngine* const previous = g_pLightEngine;
    g_pLightEngine = &lights;
    {
        // The block ends the level's life while the global pointer still names the local engine.
        // The light count of 0 after it thus shows that a level takes its lights back when it is
        // destroyed.
        cBspTree level;
        ASSERT_EQ(Load(level, tools::JoinLevel(chunks)), 1) << m_Log.Get();
        for (const char* line : { "WARNING: failed loading new pathgrid !\n", "reading colormap terrain\n",
                                  "reading blend terrain\n" })
            EXPECT_TRUE(m_Log.Has(line)) << line;
        // The colour map terrain and the blend terrain each fail once, which makes two lines.
        EXPECT_EQ(m_Log.Count("WARNING: failed loading terrain !\n"), 2);
        // Without a terrain its direction map, grass and visibility are not read.
        EXPECT_FALSE(m_Log.Has("loading ter vis"));
        EXPECT_EQ(level.m_pPathFinder, nullptr);
        EXPECT_EQ(level.m_pTerrain, nullptr);
        EXPECT_EQ(level.m_pGrass, nullptr);
        // The light block is kept and handed to the light engine.
        EXPECT_EQ(lights.GetMap(), &level);
        // The engine writes its lights back out into a buffer of the size it reports. Comparing
        // that with m_LightBlock shows that nothing was lost or changed on the way over.
        std::vector<uint8_t> saved(lights.GetSize());
        lights.Save(saved.data());
        EXPECT_EQ(lights.GetStaticLightCount(), 1);
        EXPECT_EQ(saved, level.m_LightBlock);
        // Another level going away leaves the engine's lights alone.
        delete new cBspTree;
        EXPECT_EQ(lights.GetMap(), &level);
    }
    EXPECT_EQ(lights.GetStaticLightCount(), 0);
    g_pLightEngine = previous;
}

TEST_F(BspLoadTest, RainOrAudioOfAnotherVersionLeavesTheLevelWithoutThem)
{
    tChunks chunks = tools::SplitLevel(tools::RoomsLevel(Rooms(2)));
    // Both blocks begin with their version, so overwriting the first four bytes is enough. The
    // rain's is a float, which is why it needs PutF32.
    PutF32(Body(chunks, CHUNK_RAIN), 0, 3.14f);
    PutU32(Body(chunks, CHUNK_EAX), 0, 12345);
    cBspTree level;
    ASSERT_EQ(Load(level, tools::JoinLevel(chunks)), 1) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("rain invalid version 3.140000. Current is 3.150000\n"));
    EXPECT_EQ(level.m_pRain, nullptr);
    EXPECT_FALSE(level.m_bEax);
    EXPECT_TRUE(level.m_EaxZones.empty());

    // A streak index past the streaks is named, and the level has no rain.
    tChunks bad = tools::SplitLevel(tools::RoomsLevel(Rooms(2)));
    // Version, count, two streaks, the width, then leaf 0's count and first index.
    PutU32(Body(bad, CHUNK_RAIN), 8 + 2 * 96 + 4 + 4, 7);
    // The index patched above lies at 8 + 192 + 4 + 4 = 208. A bad streak index in a leaf's list
    // costs the level just its rain, whereas a streak naming a surface past the table has the
    // whole level refused.
    cBspTree rainless;
    ASSERT_EQ(Load(rainless, tools::JoinLevel(bad)), 1) << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("no rain: leaf 0 names rain streak 7 of 2\n"));
    EXPECT_EQ(rainless.m_pRain, nullptr);
}

TEST_F(BspLoadTest, SaveIsTheLevelBuildersAlone)
{
    cBspTree level;
    ASSERT_EQ(Load(level, tools::RoomsLevel(Rooms(2))), 1);
    m_Log.Clear();
    const std::string saved = m_Log.Dir() / "saved.bsp";
    EXPECT_EQ(level.Save(saved.c_str(), BSP_SAVE_WORLD | BSP_SAVE_ENTITIES), 0);
    // The whole log is compared, so the save must give up before it logs anything more. The next
    // check shows that it created no file either.
    EXPECT_EQ(m_Log.Get(), "saving bsp...\ncan only save from compiler !\n");
    EXPECT_FALSE(std::filesystem::exists(saved));
    // The mode is static and so holds for all trees. It has to go back to false before the test
    // ends, or later tests would be able to save. With it on, the refusal above is passed and the
    // save fails at opening a file in a folder that does not exist.
    cBspTree::SetBuilderMode(true);
    EXPECT_EQ(level.Save((m_Log.Dir() / "no/such/folder/saved.bsp").c_str(), BSP_SAVE_WORLD), 0);
    cBspTree::SetBuilderMode(false);
    EXPECT_TRUE(m_Log.Has("could not save bsp file !\n"));
}

TEST_F(BspLoadTest, TheCheckReportNamesTheBuildBlockAndTheMissingChunks)
{
    test::WriteFile(Path(), tools::RoomsLevel(Rooms(2)));
    cBspTree level;
    // Called with the path alone, Load writes the report and does not fill the level. Missing
    // chunks are named in the log and do not change the result of 1.
    EXPECT_EQ(level.Load(Path().c_str()), 1);
    EXPECT_TRUE(m_Log.Has(Path() + "\n"));
    for (const char* line : { "========= bsp check report ===========\n", "builder version 11.2\n",
                              "computer = tolvar level builder\n", "full vis = 1\n", "light samples = 2\n",
                              "bsp time = 0h 0m 0s\n", "CHUNK_PATH not found !!\n", "CHUNK_TER_VIS not found !!\n",
                              "======================================\n" })
        EXPECT_TRUE(m_Log.Has(line)) << line;
    // Leaves and rain are in the file although they are not read, so the report must go by the
    // chunks it meets and not by the level's tables.
    EXPECT_FALSE(m_Log.Has("CHUNK_LEAFS not found"));
    EXPECT_FALSE(m_Log.Has("CHUNK_RAIN not found"));
    // Nothing but the build block was read.
    EXPECT_TRUE(level.m_Leafs.empty());
}

TEST(BspVis, ToolsReadWriteAndClipThePlainRows)
{
    cBspTree level;
    tools::cLevelBuilder b(level);
    // Three leaves 10 wide, starting at x = 0, 100 and 1000. The gaps between their boxes are 90,
    // 890 and 990, which the fog check at the end relies on.
    for (float x : { 0.0f, 100.0f, 1000.0f })
        b.Leaf(tAABB(x, 0, 0, x + 10, 10, 10), 0);
    uint8_t rows[3];
    level.GetVisData(rows);
    // Before the level has any rows, each row comes back with all its bits set, so the three
    // leaves see one another.
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + 3), std::vector<uint8_t>(3, 0xFF));
    b.PlainVis({ 0x07, 0x07, 0x07 });
    // One byte for each leaf, with bit n for leaf n: leaf 0 sees all three, leaf 1 sees 0 and 1,
    // leaf 2 sees 0 and itself.
    const uint8_t mine[3] = { 0x07, 0x03, 0x05 };
    level.SetVisData(mine);
    level.GetVisData(rows);
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + 3), std::vector<uint8_t>(mine, mine + 3));
    // Fog off: nothing changes; on, leaves farther apart than its end stop seeing each other.
    level.ClipVisByFog();
    EXPECT_EQ(level.m_Vis, std::vector<uint8_t>(mine, mine + 3));
    level.m_Fog.m_dwEnabled = 1;
    // The end lies between the gap of 90 and the 100 between the leaves' centres, so leaves 0 and
    // 1 keep seeing each other only if the gap between boxes is what counts. Leaf 2 is too far
    // from both: row 0 drops bit 2 (0x07 to 0x03), row 1 never had it, and row 2 drops bit 0 (0x05
    // to 0x04).
    level.m_Fog.m_fEnd = 95.0f;
    level.ClipVisByFog();
    EXPECT_EQ(level.m_Vis, (std::vector<uint8_t>{ 0x03, 0x03, 0x04 }));
}

TEST(BspDebug, DynamicListsHold2048RecordsAndStaticListsGrow)
{
    cBspTree level;
    const float box[6] = { 0, 0, 0, 1, 1, 1 };
    // One more record than a dynamic list holds. The loop index serves as the line's colour, which
    // tells later which record was left out.
    for (int i = 0; i < 2049; ++i) {
        level.AddDebugLine(tVect3(0, 0, 0), tVect3(1, 1, 1), uint32_t(i));
        level.AddDebugTri(tVect3(0, 0, 0), tVect3(1, 0, 0), tVect3(0, 1, 0), 1);
        level.AddDebugAABB(box, 2);
        level.AddStaticDebugLine(tVect3(0, 0, 0), tVect3(1, 1, 1), uint32_t(i));
        level.AddStaticDebugAABB(box, 3);
    }
    EXPECT_EQ(level.m_DynamicLines.size(), 2048u);
    // The last colour kept is 2047, so a full list turns away the new record and does not
    // overwrite an old one.
    EXPECT_EQ(level.m_DynamicLines.back().m_dwColour, 2047u);
    EXPECT_EQ(level.m_DynamicTris.size(), 2048u);
    EXPECT_EQ(level.m_DynamicBoxes.size(), 2048u);
    EXPECT_EQ(level.m_DebugLines.size(), 2049u);
    // The static list takes room in whole steps, so its capacity stays a multiple of the step
    // whatever the number of records.
    EXPECT_EQ(level.m_DebugLines.capacity() % cBspTree::STATIC_DEBUG_STEP, 0u);
    // The six floats are the three minimums and then the three maximums, so the y maximum is the
    // fifth of them.
    EXPECT_EQ(level.m_DebugBoxes[5].m_vMaxs.y, 1.0f);
    level.Free();
    EXPECT_TRUE(level.m_DynamicLines.empty());
}
