// The terrain as the level owns it: made from its chunk, given its dir map and
// visibility rows, finished after the file, scaled with the level and saved back.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspChunk.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/writers/TerrainWriter.h"

namespace {

using tChunks = std::vector<tools::tLevelChunk>;

tChunks Rooms()
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = 2;
    return tools::SplitLevel(tools::RoomsLevel(plan));
}

// 2 x 2 blocks of L = 2 rising along x, 100 units a cell, heights in 0.1 units from y = -50.
tools::tTerrainPlan Slope()
{
    tools::tTerrainPlan plan = tools::TerrainOf(2, 2, 2, [](int gx, int) { return uint16_t(100 * gx); }, "TerrainSand");
    plan.origin[1] = -50.0f;
    plan.cell[0] = plan.cell[2] = 100.0f;
    plan.cell[1] = 0.1f;
    return plan;
}

std::string VisChunk(uint32_t split, size_t leafs, size_t rowBytes)
{
    std::string body;
    for (int i = 0; i < 4; ++i)
        body.push_back(char(split >> (8 * i)));
    body.append(leafs * rowBytes, char(0xFF));
    return body;
}

// A chunk's body is the terrain's bytes and the zeros the level pads chunks with.
bool Padded(const std::string& body, const std::string& bytes)
{
    return body.size() >= bytes.size() && body.size() - bytes.size() < BSP_CHUNK_ALIGN && body.compare(0, bytes.size(), bytes) == 0
           && body.find_first_not_of('\0', bytes.size()) == std::string::npos;
}

size_t LeafCount(const tChunks& chunks)
{
    cBspTree level;
    return tools::ReadLevel(level, tools::JoinLevel(chunks)) ? level.m_Leafs.size() : 0;
}

TEST(TerrainLevel, ARefusedBlockLeavesTheLevelWithoutATerrain)
{
    tools::tTerrainPlan plan = Slope();
    plan.blockMap[2] = 7;
    tChunks chunks = Rooms();
    chunks.push_back({ CHUNK_COLORMAP_TERRAIN, tools::TerrainBlock(plan) });
    chunks.push_back({ CHUNK_DIRMAP, tools::DirMapBlock({}) });
    test::cLogCapture log;
    cBspTree level;
    ASSERT_TRUE(tools::ReadLevel(level, tools::JoinLevel(chunks))) << log.Get();
    EXPECT_TRUE(log.Has("WARNING: failed loading terrain !\n"));
    EXPECT_TRUE(log.Has("block map entry 7"));
    EXPECT_EQ(level.m_pTerrain, nullptr);
}

TEST(TerrainLevel, TheLevelFinishesScalesAndSavesItsTerrain)
{
    tChunks chunks = Rooms();
    const size_t leafs = LeafCount(chunks);
    ASSERT_GT(leafs, 0u);
    const std::string block = tools::TerrainBlock(Slope());
    tools::tDirMapPlan map;
    map.cellX = map.cellZ = 100.0f;
    map.tiles = { uint16_t(2 << 14) };
    const std::string dirMap = tools::DirMapBlock(map);
    chunks.push_back({ CHUNK_COLORMAP_TERRAIN, block });
    chunks.push_back({ CHUNK_DIRMAP, dirMap });
    // Split level 1: 4 blocks of 4 cells, 2 bytes a leaf.
    chunks.push_back({ CHUNK_TER_VIS, VisChunk(1, leafs, 2) });
    test::cLogCapture log;
    cBspTree level;
    ASSERT_TRUE(tools::ReadLevel(level, tools::JoinLevel(chunks))) << log.Get();
    EXPECT_FALSE(log.Has("WARNING")) << log.Get();
    EXPECT_FALSE(log.Has("terrain: ")) << log.Get();
    cTerrain* terrain = level.m_pTerrain;
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetType(), cTerrain::KIND_COLORMAP);
    EXPECT_TRUE(terrain->HasDirMap());
    EXPECT_TRUE(level.m_bTerVis);
    // Finished: visibility one level below the blocks, a quadtree, water flags at the level's water.
    EXPECT_EQ(terrain->m_nPvsDepth, 1);
    EXPECT_EQ(terrain->GetPvsRowBytes(), 2);
    ASSERT_EQ(terrain->m_Nodes.size(), 4u * 5u);
    EXPECT_FLOAT_EQ(terrain->m_fWaterLevel, (level.m_fWaterLevel + 50.0f) / 0.1f);
    EXPECT_NE(terrain->Node(0, 0, 0, 0).m_wFlags & (TNODE_BELOW_WATER | TNODE_ABOVE_WATER), 0);
    float y = 0.0f;
    ASSERT_EQ(terrain->GetHeight(&y, 250.0f, 100.0f), 1);
    EXPECT_NEAR(y, -50.0f + 250.0f * 0.1f, 1e-3f);
    // The level's ray test reaches the terrain.
    EXPECT_EQ(level.Point2Point(tVect3(250.0f, 100.0f, 100.0f), tVect3(260.0f, -100.0f, 100.0f), RAYMASK_TERRAIN), 0);
    // Saved back: the terrain's chunks as they were read.
    std::string why;
    const tChunks saved = tools::SplitLevel(tools::SaveLevel(level, why));
    int found = 0;
    for (const tools::tLevelChunk& chunk : saved) {
        if (chunk.m_nId == CHUNK_COLORMAP_TERRAIN) {
            EXPECT_TRUE(Padded(chunk.m_Body, block));
            ++found;
        }
        if (chunk.m_nId == CHUNK_DIRMAP) {
            EXPECT_TRUE(Padded(chunk.m_Body, dirMap));
            ++found;
        }
    }
    EXPECT_EQ(found, 2) << why;
    // Scaled with the level.
    level.Scale(0.01f);
    EXPECT_FLOAT_EQ(terrain->m_vCellSize.x, 1.0f);
    ASSERT_EQ(terrain->GetHeight(&y, 2.5f, 1.0f), 1);
    EXPECT_NEAR(y, (-50.0f + 250.0f * 0.1f) * 0.01f, 1e-4f);
    EXPECT_NEAR(terrain->GetDirMapFactor(0.5f, 0.5f), 2 * 0.333f, 1e-6f);
    level.SetTime(2.5f);
    EXPECT_EQ(terrain->m_fAnimTime, 2.5f);
}

TEST(TerrainLevel, ASplitLevelTheTerrainRefusesDropsItsRows)
{
    tChunks chunks = Rooms();
    chunks.push_back({ CHUNK_COLORMAP_TERRAIN, tools::TerrainBlock(Slope()) });
    // Split level 3 on a terrain of 2 levels: rows of no cells.
    chunks.push_back({ CHUNK_TER_VIS, VisChunk(3, 0, 0) });
    test::cLogCapture log;
    cBspTree level;
    ASSERT_TRUE(tools::ReadLevel(level, tools::JoinLevel(chunks))) << log.Get();
    ASSERT_NE(level.m_pTerrain, nullptr);
    EXPECT_TRUE(log.Has("WARNING: terrain visibility level 3 refused !\n")) << log.Get();
    EXPECT_FALSE(level.m_bTerVis);
    EXPECT_EQ(level.m_pTerrain->m_nPvsDepth, -1);
    EXPECT_EQ(level.m_pTerrain->IsPvsVisible(3, 1, 1, 1), 1);
}

} // namespace
