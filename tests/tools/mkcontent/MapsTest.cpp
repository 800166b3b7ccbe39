// The maps of the tree the fixture generated, read by the level's own loader:
// t1 through the chunk loop alone saves to the same bytes; the sample lake
// holds what it is made of, chunk by chunk, and its water entity holds the water; the
// levels with a path finder lead their characters across their floors.

#include "tools/mkcontent/Maps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/MemFile.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/sound/SndManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "support/Files.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/PathProbe.h"
#include "tools/mkcontent/EntityText.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/mkcontent/LakeWater.h"
#include "tools/mkcontent/RiverLife.h"

namespace fs = std::filesystem;

namespace {

fs::path Tree()
{
    const char* root = std::getenv("TOLVAR_CONTENT");
    return root ? fs::path(root) : fs::path();
}

// The level's chunks read from the tree's file, nothing after them.
void ReadChunks(cBspTree& level, const char* path)
{
    cDiskFile file;
    ASSERT_EQ(file.Open((Tree() / path).c_str(), 0), 1) << path;
    ASSERT_EQ(level.ReadChunks(&file, BSP_LOAD_MAP), 1) << path;
}

} // namespace

TEST(Maps, TheBoatPassesUnderTheRiversBridgeThroughAZoneOfItsOwn)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const mkcontent::tShelter* bridge = mkcontent::RiverShelter(*mkcontent::RiverLands()[0]);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(mkcontent::RiverShelter(*mkcontent::RiverLands()[1]), nullptr) << "the lower stretch has no bridge";
    cBspTree river;
    ReadChunks(river, "Tolvar/Bsp/sr1.bsp");
    const std::vector<std::string> names(river.m_EnvNames.begin(), river.m_EnvNames.end());
    EXPECT_EQ(names, (std::vector<std::string>{ "river_bank", "river_ambience", "under_bridge", "river_ambience" }));
    river.Scale(0.01f);
    auto zoneAt = [&](const tVect3& at) {
        const int leaf = river.GetLeaf(at);
        return leaf < 0 ? -1 : int(river.m_Leafs[size_t(leaf)].m_wZone);
    };
    ASSERT_EQ(river.m_Zones.size(), 2u);
    for (size_t i = 0; i < river.m_Envs.size() && i < names.size(); ++i)
        EXPECT_EQ(zoneAt(river.m_Envs[i].m_vPos), i < 2 ? 0 : 1) << names[i];
    // Metres from the bridge's middle over the water: the chase camera's heights under the
    // deck, up to its ceiling of 3.95 m, are in the zone; up- and downstream of it, over the
    // rails and on the water's surface they are not.
    const tVect3 middle((bridge->m_Box.min.x + bridge->m_Box.max.x) * 0.005f, 0.0f,
                        (bridge->m_Box.min.z + bridge->m_Box.max.z) * 0.005f);
    const struct
    {
        tVect3 m_vOffset;
        int m_nZone;
    } kPoints[] = { { tVect3(0.0f, 1.5f, 0.0f), 1 },   { tVect3(0.0f, 3.9f, 2.5f), 1 }, { tVect3(8.0f, 2.0f, -2.5f), 1 },
                    { tVect3(0.0f, 2.0f, 3.5f), 0 },   { tVect3(0.0f, 2.0f, -3.5f), 0 }, { tVect3(0.0f, 4.5f, 0.0f), 0 },
                    { tVect3(0.0f, -0.5f, 0.0f), 0 } };
    for (const auto& point : kPoints)
        EXPECT_EQ(zoneAt(VecSum(middle, point.m_vOffset)), point.m_nZone)
            << point.m_vOffset.x << " " << point.m_vOffset.y << " " << point.m_vOffset.z;
}

TEST(Maps, TheSampleLakesWaterEntityHoldsTheWaterBelowItsSurface)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    // The level as the map loader leaves it, current, with the server's links; the water made by
    // its class, given the keys of the entity text and its model as it spawns.
    cDebugSystem::AddChannel(CH_BSP, "BSP");
    cBspTree level;
    ReadChunks(level, mkcontent::kLakeLevel);
    level.AfterLoad(BSP_LOAD_MAP);
    level.Scale(0.01f);
    cBspTree* const previousLevel = g_pLevel;
    cModelManager* const previousModels = g_pModelManager;
    cModelManager models;
    g_pLevel = &level;
    g_pModelManager = &models;
    const int side = GetBspSide();
    SetBspSide(1);

    std::vector<mkcontent::tPlacedEntity> placed;
    std::string why;
    ASSERT_TRUE(mkcontent::ReadEntityText(level.m_EntityText.c_str(), placed, why)) << why;
    const auto entry = std::find_if(placed.begin(), placed.end(), [](const auto& e) { return e.m_Class == "obj_water"; });
    ASSERT_NE(entry, placed.end());
    cObjEntity* water = cObjManager::CreateEntity("obj_water", 0);
    ASSERT_NE(water, nullptr);
    for (const auto& [key, value] : entry->m_Keys)
        water->HandleKey(key.c_str(), value.c_str());
    water->SetModel(water->m_pszModelName);
    ASSERT_NE(water->m_pModel, nullptr);
    EXPECT_EQ(water->m_pModel->GetModelType(), cModel::MODEL_BRUSH);
    level.UpdateEntity(water);

    const tVect3 below(10.0f, mkcontent::kLakeWater * 0.01f - 0.5f, 10.0f);
    const tVect3 above(10.0f, mkcontent::kLakeWater * 0.01f + 0.5f, 10.0f);
    EXPECT_EQ(level.GetWaterEntAt(below), water);
    EXPECT_EQ(level.GetContent(below), CONTENTS_WATER);
    EXPECT_EQ(level.GetWaterEntAt(above), nullptr);
    EXPECT_EQ(level.GetContent(above), level.m_Leafs[size_t(level.GetLeaf(above))].m_wContent);

    // A body across the surface is partly in, one wholly below under water.
    const struct { float low, high; int result; float height; } cases[] = {
        { -0.5f, 0.5f, 2, mkcontent::kLakeWater * 0.01f }, { -2.0f, -1.0f, 1, 7.0f } };
    for (const auto& c : cases) {
        cObjEntity body;
        body.m_AABB = tAABB(9.0f, c.low, 9.0f, 11.0f, c.high, 11.0f);
        level.UpdateEntity(&body);
        float height = 7.0f;
        EXPECT_EQ(level.EntInWater(&body, body.m_AABB, &height), c.result) << c.low;
        EXPECT_FLOAT_EQ(height, c.height) << c.low;
        level.ClearEntity(&body);
    }

    level.ClearEntity(water);
    water->InternalRelease();
    SetBspSide(side);
    g_pModelManager = previousModels;
    g_pLevel = previousLevel;
}

TEST(Maps, TheTestLevelThroughTheChunkLoopAloneSavesToTheSameBytes)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    // The lines as the game's log writes them, channel names and all.
    for (const auto& [channel, name] : { std::pair{ CH_SYSTEM, "SYSTEM" }, std::pair{ CH_BSP, "BSP" } }) {
        cDebugSystem::AddChannel(channel, name);
        cDebugSystem::OpenChannel(channel, OUT_STORAGE);
    }
    cDebugSystem::EnableMsgStorage(1);
    cBspTree level;
    ReadChunks(level, mkcontent::kTestLevel);
    std::string why;
    const std::string saved = tools::SaveLevel(level, why);
    const std::string log = cDebugSystem::GetMsgStorage();
    cDebugSystem::EnableMsgStorage(0);
    EXPECT_TRUE(saved == test::ReadFile(Tree() / mkcontent::kTestLevel)) << why;
    EXPECT_NE(log.find("[SYSTEM  ] padded chunk 12 with 12 bytes\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[BSP     ] written rain\n"), std::string::npos);
    // Every chunk the level owns but the terrain's and the grid finder's.
    std::vector<int32_t> ids;
    for (const tools::tLevelChunk& chunk : tools::SplitLevel(saved))
        ids.push_back(chunk.m_nId);
    EXPECT_EQ(ids, (std::vector<int32_t>{ CHUNK_INFO,         CHUNK_DEBUG,         CHUNK_NEWPATHGRID,
                                          CHUNK_WATERREFLECTION,
                                          CHUNK_FOG,          CHUNK_SKY_INFO,      CHUNK_SKY,
                                          CHUNK_ORIGIN,       CHUNK_ZONES,         CHUNK_DRAWZONES,
                                          CHUNK_PLANES,       CHUNK_NODES,         CHUNK_LEAFS,
                                          CHUNK_SURFS,        CHUNK_BRUSHES,       CHUNK_INV_BRUSHES,
                                          CHUNK_INV_MODELS,   CHUNK_BEZIER,        CHUNK_BRUSH_MODELS,
                                          CHUNK_MODELS,       CHUNK_VEG_MODELS,    CHUNK_PORTALS,
                                          CHUNK_TEXVECS_INFO, CHUNK_FOG_INFO,      CHUNK_FOG_GROUPS,
                                          CHUNK_SHADERS,      CHUNK_VIS_PACKED,    CHUNK_MODELS_VIS,
                                          CHUNK_LIGHT,        CHUNK_ENV,           CHUNK_EAX,
                                          CHUNK_RAIN,         CHUNK_ENTITIES }));
}

TEST(Maps, TheSampleLakeIsAirAboveWater)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const std::vector<tools::tLevelChunk> chunks = tools::SplitLevel(test::ReadFile(Tree() / mkcontent::kLakeLevel));
    std::vector<int32_t> ids;
    for (const tools::tLevelChunk& chunk : chunks)
        ids.push_back(chunk.m_nId);
    EXPECT_EQ(ids, (std::vector<int32_t>{ CHUNK_INFO, CHUNK_DEBUG, CHUNK_BLEND_TERRAIN, CHUNK_DIRMAP,
                                          CHUNK_WATERREFLECTION, CHUNK_TERRAIN_GRASS, CHUNK_FOG, CHUNK_SKY_INFO, CHUNK_SKY, CHUNK_ORIGIN,
                                          CHUNK_ZONES, CHUNK_DRAWZONES, CHUNK_PLANES, CHUNK_NODES, CHUNK_LEAFS, CHUNK_SURFS, CHUNK_BRUSHES,
                                          CHUNK_BRUSH_MODELS, CHUNK_MODELS, CHUNK_VEG_MODELS, CHUNK_PORTALS, CHUNK_SHADERS,
                                          CHUNK_VIS, CHUNK_TER_VIS, CHUNK_LIGHT, CHUNK_ENV, CHUNK_PATH, CHUNK_PATHEXTRA,
                                          CHUNK_RAIN, CHUNK_ENTITIES }));
    // The open water's zone: its reverb, then the water's ambience and the shore's; then the
    // reverb of the zone under the dock.
    cBspTree lake;
    ReadChunks(lake, mkcontent::kLakeLevel);
    ASSERT_EQ(lake.m_EnvNames.size(), 5u);
    const std::vector<std::string> names(lake.m_EnvNames.begin(), lake.m_EnvNames.end());
    EXPECT_EQ(names, (std::vector<std::string>{ "open_water", "lake_ambience", "shore_wind", "shore_birds", "under_dock" }));
    for (size_t i = 0; i < lake.m_Envs.size(); ++i)
        EXPECT_EQ(lake.m_Envs[i].m_dwValue, i == 0 || i == 4 ? uint32_t(cSndManager::kEnvironmentRecord) : 0u)
            << names[i] << (i == 0 || i == 4 ? " is a zone's environment" : " is an ambient sound, not an environment");
    // Scaled to metres as the map loader leaves it, the records' points lie in their zones:
    // the sound manager finds each zone's records through the leaf that holds their point.
    lake.Scale(0.01f);
    auto zoneAt = [&](const tVect3& at) {
        const int leaf = lake.GetLeaf(at);
        return leaf < 0 ? -1 : int(lake.m_Leafs[size_t(leaf)].m_wZone);
    };
    ASSERT_EQ(lake.m_Zones.size(), 2u);
    for (size_t i = 0; i < lake.m_Envs.size(); ++i)
        EXPECT_EQ(zoneAt(lake.m_Envs[i].m_vPos), i == 4 ? 1 : 0) << names[i];
    // The zone under the dock is the air between the water and the deck, nothing beside or above it.
    const tAABB& under = mkcontent::kLakeUnderDock;
    const tVect3 middle = VecTimes(VecTimes(VecSum(under.min, under.max), 0.5f), 0.01f);
    const struct
    {
        tVect3 m_vOffset;
        int m_nZone;
    } kPoints[] = { { tVect3(0.0f, 0.0f, 0.0f), 1 },  { tVect3(0.0f, 0.3f, 0.0f), 0 }, { tVect3(1.3f, 0.0f, 0.0f), 0 },
                    { tVect3(-1.3f, 0.0f, 0.0f), 0 }, { tVect3(0.0f, 0.0f, 4.6f), 0 }, { tVect3(0.0f, 0.0f, -4.6f), 0 },
                    { tVect3(0.0f, -0.5f, 0.0f), 0 } };
    for (const auto& point : kPoints)
        EXPECT_EQ(zoneAt(VecSum(middle, point.m_vOffset)), point.m_nZone)
            << point.m_vOffset.x << " " << point.m_vOffset.y << " " << point.m_vOffset.z;
    // The build block says 11.2 and that the visibility is exact, and nothing else.
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks[0].m_Body, std::string("\x02\x0B", 2) + std::string(18, '\0') + std::string("\x01\0\0\0", 4)
                                    + std::string(136, '\0'));

    cBspTree level;
    ReadChunks(level, mkcontent::kLakeLevel);
    // The water's plane, then the solids' (the deck's shared by the cut round the space under it).
    ASSERT_GE(level.m_Planes.size(), 7u);
    const tBspPlane& water = level.m_Planes[0];
    EXPECT_EQ(water.m_vNormal.y, 1.0f);
    EXPECT_EQ(water.m_fDist, mkcontent::kLakeWater);
    EXPECT_EQ(water.m_wType, 1);
    // The water's node, then five cutting the air round the space under the dock.
    ASSERT_EQ(level.m_Nodes.size(), 6u);
    EXPECT_GT(level.m_Nodes[0].m_nFront, 0);
    EXPECT_EQ(level.m_Nodes[0].m_nBack, -2);
    // The node holds the basin, its hills under the top.
    EXPECT_EQ(level.m_Nodes[0].m_Bounds.min.x, -mkcontent::kLakeLandHalf);
    EXPECT_EQ(level.m_Nodes[0].m_Bounds.min.y, -500.0f);
    EXPECT_EQ(level.m_Nodes[0].m_Bounds.max.y, 5000.0f);
    ASSERT_EQ(level.m_Leafs.size(), 7u);
    EXPECT_EQ(level.m_Leafs[0].m_wContent, 0);
    EXPECT_EQ(level.m_Leafs[1].m_wContent, 1);
    EXPECT_EQ(level.m_Leafs[1].m_Bounds.max.y, mkcontent::kLakeWater);
    const size_t surfs = 1 + 5 * mkcontent::LakeSolids().size();
    EXPECT_EQ(size_t(level.m_Leafs[0].m_wNumSurfs), surfs) << "the water's quad and the solids' faces but their floors";
    for (size_t leaf = 1; leaf < level.m_Leafs.size(); ++leaf) {
        EXPECT_EQ(level.m_Leafs[leaf].m_wNumSurfs, 0) << leaf;
        EXPECT_EQ(level.m_Leafs[leaf].m_wZone, leaf == 6 ? 1 : 0) << leaf;
        // Every air leaf tests the solids.
        EXPECT_EQ(level.m_Leafs[leaf].m_wNumBrushGroups, leaf == 1 ? 0 : 1) << leaf;
    }
    ASSERT_EQ(level.m_Surfs.size(), surfs);
    EXPECT_EQ(level.m_Surfs[0].m_nNumVerts, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(level.m_Surfs[0].m_pVerts[i].m_vPos.y, mkcontent::kLakeWater) << i;
    EXPECT_STREQ(level.m_Shaders[level.m_SurfInfos[0].m_nShader].m_szName, "LakeWater");
    EXPECT_EQ(level.m_fWaterLevel, mkcontent::kLakeWater);
    EXPECT_EQ(level.m_Vis, std::vector<uint8_t>(7, 0x7F));
    EXPECT_EQ(level.m_Zones.size(), 2u);
    EXPECT_TRUE(level.m_LightSamples.empty());
    EXPECT_FALSE(level.m_LightBlock.empty()) << "the sun, the lamp and the spot";
    // The entity text with its counted NUL.
    ASSERT_FALSE(level.m_EntityText.empty());
    EXPECT_EQ(level.m_EntityText.back(), '\0');
    const std::string text = level.GetEntityText();
    for (const char* piece : { "entity(\"world_properties\") property(\"origin\",\"0 0 0\") "
                               "property(\"script class name\",\"cWorldSl\")",
                               "entity(\"info_spawn_point\") property(\"origin\",\"0 50 0\")",
                               "entity(\"obj_fish_attractor\") property(\"position\",\"0 -150 800\") "
                               "property(\"radius\",\"8\") property(\"id\",\"1\")" })
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

TEST(Maps, TheSampleLakeHasItsGround)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    // The terrain and dir map chunks reload and save to their own bytes.
    cBlendTerrain terrain;
    int seen = 0;
    for (const tools::tLevelChunk& chunk : tools::SplitLevel(test::ReadFile(Tree() / mkcontent::kLakeLevel))) {
        cMemFile body;
        body.Open(chunk.m_Body.data(), int64_t(chunk.m_Body.size()));
        std::string saved;
        if (chunk.m_nId == CHUNK_BLEND_TERRAIN) {
            ASSERT_EQ(terrain.Load(&body, 0, 0), 1);
            terrain.Save(saved);
        } else if (chunk.m_nId == CHUNK_DIRMAP) {
            ASSERT_EQ(terrain.LoadDirMap(&body), 1);
            terrain.SaveDirMap(saved);
        } else {
            EXPECT_NE(chunk.m_nId, CHUNK_COLORMAP_TERRAIN) << "one terrain, the blended one";
            continue;
        }
        // The level pads a chunk's body with zeros to its alignment.
        EXPECT_TRUE(chunk.m_Body.size() - saved.size() < BSP_CHUNK_ALIGN && chunk.m_Body.compare(0, saved.size(), saved) == 0
                    && chunk.m_Body.find_first_not_of('\0', saved.size()) == std::string::npos)
            << chunk.m_nId;
        ++seen;
    }
    ASSERT_EQ(seen, 2);
    EXPECT_EQ(terrain.m_nBlocksX, 5);
    EXPECT_EQ(terrain.m_nBlocksZ, 5);
    EXPECT_EQ(terrain.m_nBlockVerts, 33);
    EXPECT_EQ(terrain.m_vCellSize.x, mkcontent::kLakeCell);
    EXPECT_EQ(terrain.m_vOrigin.x, -mkcontent::kLakeLandHalf);
    EXPECT_STREQ(terrain.m_szShaderBase, "sl");
    EXPECT_EQ(terrain.m_nLayers, 4);
    // Every layer is drawn somewhere, rock and grass on the land, the middle's blocks under water without grass.
    uint32_t all = 0;
    int holes = 0;
    for (const tTerrainBlock& block : terrain.m_Blocks) {
        all |= block.m_dwLayers;
        holes += block.m_wHoles;
    }
    EXPECT_EQ(all, 0xFu);
    EXPECT_EQ(terrain.m_Blocks[12].m_dwLayers & (1u << mkcontent::BASIN_GRASS), 0u) << "the middle block is all water";
    EXPECT_EQ(holes, 1);
    // A basin: deep in the middle, the shore about 80 m out, hills 10 m and higher around it.
    const auto at = [&](int gx, int gz) { return terrain.GetVertexHeight(gx, gz) * mkcontent::kLakeHeightStep + mkcontent::kLakeBottom; };
    EXPECT_LT(at(80, 80), mkcontent::kLakeWater - 400.0f);
    int drowned = 0;
    float lowestRim = 1e9f, highestRim = -1e9f;
    for (int g = 0; g <= 160; ++g) {
        drowned += at(g, 80) < mkcontent::kLakeWater;
        for (const float y : { at(g, 0), at(g, 160), at(0, g), at(160, g) }) {
            lowestRim = std::min(lowestRim, y);
            highestRim = std::max(highestRim, y);
        }
    }
    EXPECT_GT(drowned * mkcontent::kLakeCell, 13000.0f) << "the lake is about 160 m across";
    EXPECT_LT(drowned * mkcontent::kLakeCell, 17000.0f);
    EXPECT_GT(lowestRim, mkcontent::kLakeWater + 900.0f);
    EXPECT_LT(highestRim, mkcontent::kLakeWater + 3000.0f);
    EXPECT_GT(highestRim - lowestRim, 400.0f) << "the hills' line is uneven";
    // The heights are the basin's, shared edges equal.
    EXPECT_NEAR(at(100, 37), mkcontent::LakeGround(-mkcontent::kLakeLandHalf + 100 * mkcontent::kLakeCell,
                                                   -mkcontent::kLakeLandHalf + 37 * mkcontent::kLakeCell), 0.2f);
    const int n = terrain.m_nBlockVerts;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column + 1 < 5; ++column)
            for (int z = 0; z < n; ++z)
                EXPECT_EQ(terrain.m_Blocks[size_t(row * 5 + column)].m_pHeights[z * n + n - 1],
                          terrain.m_Blocks[size_t(row * 5 + column + 1)].m_pHeights[z * n]);
    // The dir map from the sun: open water and sunny slopes in full light, the hills' far sides in shade.
    ASSERT_TRUE(terrain.HasDirMap());
    EXPECT_EQ(terrain.m_pDirMap->m_nTilesX, 10);
    int uniform = 0, records = 0;
    for (uint16_t tile : terrain.m_pDirMap->m_Tiles)
        (tile > tTerrainDirMap::MAX_RECORD ? uniform : records)++;
    EXPECT_GT(uniform, 0);
    EXPECT_GT(records, 0);
    // The ground's dir map under the noon sun; the boat's spawn point (0, 0.5 m, 0) in full light.
    const tools::tDirMapPlan sunlit = mkcontent::LakeDirMap();
    EXPECT_EQ(terrain.m_pDirMap->m_Tiles, sunlit.tiles);
    EXPECT_EQ(terrain.m_pDirMap->m_nRecords, int32_t(sunlit.records.size()));
    EXPECT_GE(terrain.GetDirMapFactor(0.0f, 0.0f), 0.9f);
    // Visibility rows of 16 cells a block, one per leaf.
    cBspTree level;
    ReadChunks(level, mkcontent::kLakeLevel);
    EXPECT_TRUE(level.m_bTerVis);
    EXPECT_EQ(level.m_dwTerVisLevel, mkcontent::kLakeTerVisLevel);
    EXPECT_EQ(level.m_TerVis.size(), level.m_Leafs.size() * 50u);
}

// A block draws a pass a layer: a layer whose weight stays under half in a block is left out
// of it, and the weight it had goes to the drawn layers, so that the masks still add up to one.
TEST(Maps, TheSampleLakesBlocksDrawTheLayersThatShowAndLoseNoWeight)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    constexpr int kSide = 32;
    const float extent = float(kSide) * mkcontent::kLakeLandCell;
    for (int row = 0; row < mkcontent::kLakeLandBlocks; ++row)
        for (int column = 0; column < mkcontent::kLakeLandBlocks; ++column) {
            const uint32_t layers = mkcontent::LakeBlockLayers(column, row);
            char block[16];
            snprintf(block, sizeof block, "sl_%.2d_%.2d", row, column);
            std::vector<int> sum(size_t(kSide) * kSide, 0);
            for (int layer = 0; layer < mkcontent::BASIN_LAYERS; ++layer) {
                const fs::path mask = Tree() / ("Tolvar/textures/lake/" + std::string(block) + "_" + std::to_string(layer) + ".tga");
                if (!(layers & (1u << layer))) {
                    EXPECT_FALSE(fs::exists(mask)) << mask;
                    float most = 0.0f;
                    for (int y = 0; y < kSide; ++y)
                        for (int x = 0; x < kSide; ++x)
                            most = std::max(most, mkcontent::BasinLayers(mkcontent::LakeBasin(),
                                                                         -mkcontent::kLakeLandHalf + (float(column) + float(x) / float(kSide - 1)) * extent,
                                                                         -mkcontent::kLakeLandHalf + (float(row) + float(y) / float(kSide - 1)) * extent,
                                                                         mkcontent::kLakeLandCell).m_afWeight[layer]);
                    EXPECT_LT(most, 0.5f) << block << " leaves out layer " << layer;
                    continue;
                }
                const std::string bytes = test::ReadFile(mask);
                ASSERT_EQ(bytes.size(), 18u + 4u * sum.size()) << mask;
                int strongest = 0;
                for (size_t i = 0; i < sum.size(); ++i) {
                    const int alpha = uint8_t(bytes[18 + 4 * i + 3]);
                    sum[i] += alpha;
                    strongest = std::max(strongest, alpha);
                }
                EXPECT_GE(strongest, 128) << block << " draws layer " << layer;
            }
            for (size_t i = 0; i < sum.size(); ++i)
                ASSERT_NEAR(sum[i], 255, 2) << block << " texel " << i;
        }
    // The boat's block in the middle: its shelf's faint rock is left out, its sand and weed drawn.
    EXPECT_EQ(mkcontent::LakeBlockLayers(2, 2), 1u << mkcontent::BASIN_SAND | 1u << mkcontent::BASIN_WEED);
}

TEST(Maps, TheSampleLakesRainFallsOnTheWaterFromItsAirLeaf)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    cBspTree lake;
    ReadChunks(lake, mkcontent::kLakeLevel);
    ASSERT_NE(lake.m_pRain, nullptr);
    const cBspRain& rain = *lake.m_pRain;
    ASSERT_EQ(rain.m_Streaks.size(), size_t(mkcontent::kLakeRainSide * mkcontent::kLakeRainSide));
    ASSERT_EQ(rain.m_LeafStreaks.size(), lake.m_Leafs.size());
    EXPECT_EQ(rain.m_LeafStreaks[0].size(), rain.m_Streaks.size());
    for (size_t leaf = 1; leaf < lake.m_Leafs.size(); ++leaf)
        EXPECT_TRUE(rain.m_LeafStreaks[leaf].empty()) << "nothing in the water leaf nor in the dock's: " << leaf;
    EXPECT_STREQ(rain.m_szRainShader, "DefaultRainShader");
    for (const tBspRainStreak& streak : rain.m_Streaks) {
        const tVect3& foot = streak.m_Lower.m_vPos;
        EXPECT_EQ(lake.GetLeaf(tVect3(foot.x, foot.y + 1.0f, foot.z)), 0);
        EXPECT_EQ(foot.y, mkcontent::kLakeWater);
        EXPECT_LT(mkcontent::LakeGround(foot.x, foot.z), mkcontent::kLakeWater) << "it splashes on water, not on the shore";
        EXPECT_EQ(streak.m_nSurf, 0) << "on the water's quad";
        EXPECT_EQ(streak.m_bFlags & 1, 1);
    }
}

// The river's stretches: a channel of their width between banks that rise to the land,
// swinging to either side along z and heading the way its middle runs, deep enough in its
// middle for the boat and the fish, its bed the stretch's own: the upper's run and riffles,
// the lower's pool.
TEST(Maps, TheRiversStretchesAreChannelsBetweenBanks)
{
    const struct
    {
        const char* m_pszMap;
        float m_fWidth;  // metres
        uint8_t m_nBed;
    } stretches[] = { { "sr1", 30.0f, MOD_MATERIAL_RUN }, { "sr2", 60.0f, MOD_MATERIAL_POOL } };
    ASSERT_EQ(mkcontent::RiverLands().size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        const mkcontent::tLandPlan& land = *mkcontent::RiverLands()[s];
        const mkcontent::tBasinPlan& basin = land.m_Basin;
        SCOPED_TRACE(land.m_pszMap);
        EXPECT_STREQ(land.m_pszMap, stretches[s].m_pszMap);
        for (float z = -15000.0f; z <= 15000.0f; z += 5000.0f) {
            const float middle = mkcontent::ChannelMiddle(basin, z);
            EXPECT_LT(mkcontent::LakeGround(middle, z, land), mkcontent::kLakeWater - 150.0f) << "z " << z;
            // The water's width across the channel, walked out from the middle in 50 cm steps.
            float width = 0.0f;
            for (const float side : { -1.0f, 1.0f })
                for (float x = middle; mkcontent::LakeGround(x, z, land) < mkcontent::kLakeWater; x += 50.0f * side)
                    width += 0.5f;
            EXPECT_NEAR(width, stretches[s].m_fWidth, 0.25f * stretches[s].m_fWidth) << "z " << z;
            for (const float side : { -1.0f, 1.0f })
                EXPECT_GT(mkcontent::LakeGround(middle + side * 3.0f * basin.m_fShore, z, land),
                          mkcontent::kLakeWater + basin.m_fBank)
                    << "the land beyond the bank at z " << z;
            // The heading is the way the middle runs.
            const float run = mkcontent::ChannelMiddle(basin, z + 10.0f) - mkcontent::ChannelMiddle(basin, z - 10.0f);
            EXPECT_NEAR(mkcontent::ChannelHeading(basin, z), std::atan2(run, 20.0f) * 57.29578f, 0.1f) << "z " << z;
        }
        EXPECT_NEAR(mkcontent::ChannelMiddle(basin, basin.m_fBendLength / 4)
                        - mkcontent::ChannelMiddle(basin, -basin.m_fBendLength / 4),
                    2.0f * basin.m_fBend, 1.0f)
            << "the bend swings to both sides";
        int bed = 0, rapids = 0;
        for (int row = 0; row < mkcontent::kLakeTypeMapCells; ++row)
            for (int column = 0; column < mkcontent::kLakeTypeMapCells; ++column) {
                const uint8_t material = mkcontent::LakeMaterialCell(column, row, land);
                bed += material == stretches[s].m_nBed;
                rapids += material == MOD_MATERIAL_RAPIDS;
            }
        EXPECT_GT(bed, 50) << "cells of the stretch's deep bed";
        const mkcontent::tLakePlants& plants = mkcontent::LakePlants(land);
        EXPECT_GE(plants.m_Reeds.size(), 20u) << "reeds along the banks";
        EXPECT_GE(plants.m_Bushes.size(), 10u) << "bushes on the land";
        for (const tVect3& reed : plants.m_Reeds)
            EXPECT_LT(std::fabs(reed.x - mkcontent::ChannelMiddle(basin, reed.z)), 1.3f * basin.m_fShore)
                << "a reed away from the channel";
        EXPECT_EQ(rapids > 0, s == 0) << "riffles on the upper stretch alone";
    }
}

// The white water of the upper stretch: a strip over every crest of its gravel bars along the
// water, on the channel's middle just over the surface, seen from the air after the tiles it
// lies on; the slow stretch has none.
TEST(Maps, TheUpperRiversRiffleStripsLieOverTheBarsCrestsAfterTheWater)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    for (size_t s = 0; s < 2; ++s) {
        const mkcontent::tLandPlan& land = *mkcontent::RiverLands()[s];
        const mkcontent::tBasinPlan& basin = land.m_Basin;
        SCOPED_TRACE(land.m_pszMap);
        cBspTree river;
        ReadChunks(river, (std::string("Tolvar/Bsp/") + land.m_pszMap + ".bsp").c_str());
        const auto named = [&](size_t model, const char* name) {
            const uint8_t n = river.m_StaticModels[model].m_bName;
            return n < river.m_ModelNames.size() && strcmp(river.m_ModelNames[n].m_szName, name) == 0;
        };
        std::vector<size_t> strips;
        for (size_t i = 0; i < river.m_StaticModels.size(); ++i)
            if (named(i, mkcontent::kRiffleModelName))
                strips.push_back(i);
        if (basin.m_fRiffles <= 0.0f) {
            EXPECT_TRUE(strips.empty());
            continue;
        }
        const mkcontent::tWaterBox box = mkcontent::LandWaterBox(land);
        EXPECT_NEAR(double(strips.size()), double((box.m_fMaxZ - box.m_fMinZ) / basin.m_fRiffleStep), 1.0);
        for (const size_t i : strips) {
            const tVect3& at = river.m_Placements[i].m_vPos;
            EXPECT_NEAR(std::sin(6.2831853f * at.z / basin.m_fRiffleStep), 1.0f, 1e-4f) << "z " << at.z;
            EXPECT_NEAR(at.x, mkcontent::ChannelMiddle(basin, at.z), 1.0f) << "z " << at.z;
            EXPECT_FLOAT_EQ(at.y, mkcontent::kLakeWater + mkcontent::kRiffleLift);
            // The bar stands over the bed a quarter step up- and downstream.
            for (const float off : { -0.25f, 0.25f })
                EXPECT_GT(mkcontent::BasinHeight(basin, at.x, at.z),
                          mkcontent::BasinHeight(basin, at.x, at.z + off * basin.m_fRiffleStep) + 0.8f * basin.m_fRiffles);
        }
        // In the air's leaf every strip comes after every tile of the water: drawn over it.
        const tBspLeaf& air = river.m_Leafs[0];
        int lastTile = -1, firstStrip = air.m_wNumModels, stripsInAir = 0;
        for (int m = 0; m < air.m_wNumModels; ++m) {
            if (named(air.m_pModels[m], land.m_pszWaterModel))
                lastTile = m;
            if (named(air.m_pModels[m], mkcontent::kRiffleModelName)) {
                firstStrip = std::min(firstStrip, m);
                ++stripsInAir;
            }
        }
        EXPECT_GE(lastTile, 0);
        EXPECT_LT(lastTile, firstStrip);
        EXPECT_EQ(stripsInAir, int(strips.size()));
    }
}

// The written material map forbids the cells within the hull's reach of the shore: a boat
// driven straight ahead from the lake's start into the rocky point before it stops against
// the rock with its middle over water deeper than the shore ring, and has to stand on
// forbidden material there for the reset key to take it back.
TEST(Maps, TheLakesMaterialMapForbidsTheWaterWithinTheHullsReachOfTheShore)
{
    const float cell = 2.0f * mkcontent::kLakeLandHalf / float(mkcontent::kLakeTypeMapCells);
    const auto index = [&](float v) { return int((v + mkcontent::kLakeLandHalf) / cell); };
    // Where the boat stopped against the point, in level units.
    const int column = index(0.0f), row = index(5530.0f);
    EXPECT_NE(mkcontent::LakeMaterialCell(column, row), MOD_MATERIAL_COLL) << "the middle lies over water";
    EXPECT_EQ(mkcontent::LakeTypeMapCell(column, row), MOD_MATERIAL_COLL);
    // The start and the open water stay free; no cell forbidden at its middle is freed.
    EXPECT_EQ(mkcontent::LakeTypeMapCell(index(0.0f), index(0.0f)), mkcontent::LakeMaterialCell(index(0.0f), index(0.0f)));
    EXPECT_NE(mkcontent::LakeTypeMapCell(index(0.0f), index(0.0f)), MOD_MATERIAL_COLL);
    int widened = 0, water = 0;
    for (int r = 0; r < mkcontent::kLakeTypeMapCells; ++r)
        for (int c = 0; c < mkcontent::kLakeTypeMapCells; ++c) {
            const uint8_t middle = mkcontent::LakeMaterialCell(c, r), written = mkcontent::LakeTypeMapCell(c, r);
            if (middle == MOD_MATERIAL_COLL) {
                EXPECT_EQ(written, MOD_MATERIAL_COLL) << c << ", " << r;
            }
            widened += middle != written;
            water += written != MOD_MATERIAL_COLL;
        }
    EXPECT_GT(widened, 0);
    EXPECT_GT(water, widened) << "the ring is a margin, not the lake";
}

// The sky's second texture set places the clouds by direction: corners the faces share take
// the same coordinates, so the clouds run on across the edges; the first set stays the face's own.
TEST(Maps, TheSkysCloudCoordinatesRunOnAcrossTheFacesEdges)
{
    cBspTree level;
    tools::cLevelBuilder builder(level);
    builder.Sky(mkcontent::kLakeSkyFaces, false);
    std::vector<tBspVertex> corners;
    for (const tBspSkyFace& face : level.m_Sky)
        for (const tBspSkyCell& cell : face.m_aCells)
            corners.insert(corners.end(), std::begin(cell.m_aCorners), std::end(cell.m_aCorners));
    int shared = 0;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j) {
            const tBspVertex &a = corners[i], &b = corners[j];
            if (a.m_vPos.x != b.m_vPos.x || a.m_vPos.y != b.m_vPos.y || a.m_vPos.z != b.m_vPos.z)
                continue;
            ++shared;
            EXPECT_FLOAT_EQ(a.m_fLU, b.m_fLU);
            EXPECT_FLOAT_EQ(a.m_fLV, b.m_fLV);
        }
    EXPECT_GT(shared, 1000) << "the faces share their edges' corners";
    // The zenith at the middle of the clouds; a face's own coordinates span it from 0 to 1.
    const tBspVertex& top = level.m_Sky[1].m_aCells[27].m_aCorners[3];
    EXPECT_FLOAT_EQ(top.m_vPos.y, 1.0f);
    EXPECT_NEAR(top.m_fLU, 0.5f, 1e-5f);
    EXPECT_NEAR(top.m_fLV, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(level.m_Sky[0].m_aCells[63].m_aCorners[3].m_fU, 1.0f);
    EXPECT_FLOAT_EQ(level.m_Sky[0].m_aCells[63].m_aCorners[3].m_fV, 1.0f);
}

// Read by the chunk loop alone the levels stand in level units (centimetres), their grids too.
TEST(Maps, TheLevelsGridsLeadRoundWhatStandsInTheStraightWay)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const tVect3 lift(0.0f, 50.0f, 0.0f);
    const struct
    {
        const char* level;
        tVect3 from, to;
        bool walled;  // something stands across the straight line
    } cases[] = {
        { mkcontent::kAiLevel, tVect3(100.0f, 0.0f, 256.0f), tVect3(400.0f, 0.0f, 256.0f), true },
        { mkcontent::kHalfSkyLevel, tVect3(30.0f, 0.0f, 30.0f), tVect3(990.0f, 0.0f, 480.0f), false },
    };
    for (const auto& c : cases) {
        cBspTree level;
        ReadChunks(level, c.level);
        ASSERT_NE(level.m_pPathFinder, nullptr) << c.level;
        ASSERT_EQ(level.m_pPathFinder->GetType(), cPathFinderInterface::KIND_GRID) << c.level;
        const tVect3 from = VecSum(c.from, lift), to = VecSum(c.to, lift);
        EXPECT_EQ(level.PathSegmentClear(from, to, cPathGrid::MASK), c.walled ? 0 : 1) << c.level;
        tVect3 end(0.0f, 0.0f, 0.0f);
        const int points = tools::ProbePath(*level.m_pPathFinder, from, to, &end);
        EXPECT_GE(points, c.walled ? 3 : 2) << c.level;
        EXPECT_LT(std::hypot(end.x - to.x, end.z - to.z), 50.0f) << c.level;
        // Each leg of the path is clear of the level's brushes.
        cPathSolInterface* solution = level.m_pPathFinder->CreateSolution(-1);
        ASSERT_EQ(level.m_pPathFinder->FindSolution(&from, &to, solution), 1) << c.level;
        for (int i = 0; i + 1 < solution->GetNodeCount(); ++i) {
            tVect3 a, b;
            solution->GetNode(&a, i);
            solution->GetNode(&b, i + 1);
            EXPECT_EQ(level.PathSegmentClear(a, b, cPathGrid::MASK), 1) << c.level << " leg " << i;
        }
        level.m_pPathFinder->DestroySolution(&solution);
    }
}

// t1's area grid covers its rooms' floors in metres, as the game reads it beside the scaled level.
TEST(Maps, TheTestLevelsAreaGridLeadsAlongItsRooms)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    cBspTree level;
    ReadChunks(level, mkcontent::kTestLevel);
    ASSERT_NE(level.m_pPathFinder, nullptr);
    ASSERT_EQ(level.m_pPathFinder->GetType(), cPathFinderInterface::KIND_AREA);
    const float far = float(mkcontent::kTestLevelRooms) * tools::tRoomsPlan().m_fSize * 0.01f - 0.5f;
    const tVect3 from(0.5f, 0.05f, 4.5f), to(far, 0.05f, 0.5f);
    tVect3 end(0.0f, 0.0f, 0.0f);
    ASSERT_GE(tools::ProbePath(*level.m_pPathFinder, from, to, &end), 2);
    EXPECT_LT(std::hypot(end.x - to.x, end.z - to.z), 0.5f);
    EXPECT_NEAR(end.y, 0.0f, 0.05f) << "the floor's height, in metres";
}
