#include "tools/mkcontent/Maps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "common/objects/ObjFx.h"
#include "common/objects/ObjGrass.h"
#include "common/objects/ObjPivotPoint.h"
#include "common/objects/ObjScriptedEntity.h"
#include "common/objects/ObjStaticEntity.h"
#include "common/objects/ObjTrain.h"
#include "common/objects/ObjTriggerHit.h"
#include "common/objects/ObjVolumetricLight.h"
#include "common/objects/ObjVolumetricSteam.h"
#include "common/objects/ObjWorld.h"
#include "common/objects/ObjZone.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/io/RLEMatrixData.h"
#include "engine/core/math/RayHit.h"
#include "engine/fx/FXManager.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/nav/PathChunk.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/object/ObjManager.h"
#include "engine/sound/SndManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspChunk.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "tools/levelbuilder/AreaPathBuilder.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/PathGridBuilder.h"
#include "tools/levelbuilder/PathProbe.h"
#include "tools/mkcontent/EntityText.h"
#include "tools/mkcontent/GameScripts.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/mkcontent/LakeShed.h"
#include "tools/mkcontent/LakeWater.h"
#include "tools/mkcontent/PathsAndHinges.h"
#include "tools/mkcontent/RiverLife.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/SavedBytes.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/SunShade.h"
#include "tools/mkcontent/Tree.h"
#include "tools/mkcontent/Verify.h"
#include "tools/modelbuilder/StaticBoxes.h"
#include "tools/writers/MapWriter.h"
#include "tools/writers/MaterialMapWriter.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

// The lake's lights: the noon sun first, a switchable lamp over the water's surface
// (its lightmap variant bit 0) throbbing by style 3, and a spot looking down.
std::vector<tools::tLightSpec> LakeLights()
{
    tools::tLightSpec sun;
    sun.m_nKind = LIGHT_DIRECTIONAL;
    sun.m_vPos = tVect3(0.0f, 1500.0f, 0.0f);
    sun.m_vDir = tVect3(kLakeSunDir[0], kLakeSunDir[1], kLakeSunDir[2]);
    std::copy(std::begin(kLakeSunColour), std::end(kLakeSunColour), sun.m_afColor);
    tools::tLightSpec lamp;
    lamp.m_vPos = tVect3(400.0f, 200.0f, 400.0f);
    lamp.m_fRange = 600.0f;
    lamp.m_nSwitchMode = 1;
    lamp.m_nStyle = 3;
    lamp.m_Surfs = { { 0u, 0u } };
    lamp.m_afColor[1] = 0.8f;
    lamp.m_afColor[2] = 0.5f;
    tools::tLightSpec spot;
    spot.m_nKind = LIGHT_SPOT;
    spot.m_vPos = tVect3(-400.0f, 300.0f, -400.0f);
    spot.m_fRange = 800.0f;
    spot.m_vDir = tVect3(0.0f, -1.0f, 0.0f);
    return { sun, lamp, spot };
}

// "Tolvar/Bsp/sl.bsp" gives "sl".
std::string MapName(const std::string& path)
{
    return fs::path(path).stem().string();
}

// The entity text of the map's source, false when it cannot be read.
bool EntityText(const fs::path& sources, const std::string& map, std::string& text)
{
    bool read = false;
    text = ReadBytes(sources / "Bsp" / (map + kEntityTextSuffix), &read);
    return read;
}

bool WriteLevel(cContentTree& tree, const char* path, cBspTree& level)
{
    std::string why;
    const std::string bytes = tools::SaveLevel(level, why);
    if (bytes.empty())
        return tree.Fail(std::string(path) + ": " + why);
    return tree.Write(path, bytes);
}

bool WriteLakeTypeMap(cContentTree& tree, const std::string& path, const tLandPlan& land = LakeLand())
{
    std::vector<uint8_t> cells;
    for (int row = 0; row < kLakeTypeMapCells; ++row)
        for (int column = 0; column < kLakeTypeMapCells; ++column)
            cells.push_back(LakeTypeMapCell(column, row, land));
    return tree.Write(path, tools::MaterialMapFile(kLakeTypeMapCells, kLakeTypeMapCells, cells));
}

// Image heights of the lake's grass mask, metres.
constexpr float kLakeGrassHeights[4] = { 0.4f, 0.5f, 0.3f, 0.6f };

// Grass where the ground's grass layer holds most above the water, all four images at level 10 of 15.
uint8_t LakeGrassCell(int column, int row, const tLandPlan& land)
{
    const float cell = 2.0f * kLakeLandHalf / float(kLakeGrassCells);
    const float x = -kLakeLandHalf + (float(column) + 0.5f) * cell, z = -kLakeLandHalf + (float(row) + 0.5f) * cell;
    const tBasinLayers layers = BasinLayers(land.m_Basin, x, z, kLakeCell);
    return layers.m_afWeight[BASIN_GRASS] > 0.6f && LakeGround(x, z, land) > kLakeWater ? 0xAF : 0x00;
}

std::string LakeGrassMask(const tLandPlan& land = LakeLand())
{
    std::string bytes;
    bytes.push_back(char(cTerrainGrass::MASK_VERSION & 0xFF));
    bytes.push_back(char(cTerrainGrass::MASK_VERSION >> 8));
    bytes.append(reinterpret_cast<const char*>(kLakeGrassHeights), sizeof kLakeGrassHeights);
    tools::tMapBlock block;
    block.width = block.height = kLakeGrassCells;
    for (int row = 0; row < kLakeGrassCells; ++row)
        for (int column = 0; column < kLakeGrassCells; ++column)
            block.data.push_back(char(LakeGrassCell(column, row, land)));
    return bytes + tools::MapBlock(block);
}

// The reeds, trees and bushes the lake and the river stand on their land.
bool WritePlantModels(cContentTree& tree)
{
    if (tree.Holds(kLakeReedModelPath))
        return true;
    return WriteStaticModel(tree, kLakeReedModelPath, kLakeReedSkinPath, tools::kReedModel, tools::BuildReedModel,
                            tools::BuildReedSkin)
           && WriteStaticModel(tree, kLakeTreeModelPath, kLakeTreeSkinPath, tools::kTreeModel, tools::BuildTreeModel,
                               tools::BuildTreeSkin)
           && WriteStaticModel(tree, kLakeBushModelPath, kLakeBushSkinPath, tools::kBushModel, tools::BuildBushModel,
                               tools::BuildBushSkin)
           && WriteStaticModel(tree, kLakeWeedModelPath, kLakeWeedSkinPath, tools::kWeedModel, tools::BuildWeedModel,
                               tools::BuildWeedSkin);
}

// The path grid over the shore behind the boat's start, from the car park on the bank to the
// water's edge and out over the dock: points 60 units apart on the ground and the deck, none
// on the bed under the water, none within 60 units of the shed's walls, which a walker's body
// would catch on. A go-to task ends where its search's stretch ends, and a stretch ends at its
// cluster's border: a cluster of 48 points holds the anglers' walks from the car park to the
// dock's end, the grid's east edge a second.
tools::tGridPlan LakeShoreGridPlan()
{
    tools::tGridPlan plan;
    plan.m_vOrigin = tVect3(kLakeShoreWalk.min.x, 1000.0f, kLakeShoreWalk.min.z);
    plan.m_fSpacing = 60.0f;
    plan.m_nX = int((kLakeShoreWalk.max.x - kLakeShoreWalk.min.x) / plan.m_fSpacing) + 1;
    plan.m_nZ = int((kLakeShoreWalk.max.z - kLakeShoreWalk.min.z) / plan.m_fSpacing) + 1;
    plan.m_fRayLength = 1000.0f - kLakeBottom;
    plan.m_fLift = 50.0f;
    plan.m_fMinGround = kLakeWater + 10.0f;
    plan.m_fClearance = 60.0f;
    plan.m_nClusterCells = 48;
    return plan;
}

bool WriteLake(cContentTree& tree, const fs::path& sources)
{
    if (!WriteLakeTypeMap(tree, kLakeTypeMap) || !tree.Write(kLakeGrassMask, LakeGrassMask()))
        return false;
    std::string text, why;
    if (!EntityText(sources, "sl", text))
        return tree.Fail((sources / "Bsp/sl.ents").string() + ": cannot be read");
    cBspTree level;
    if (!BuildLake(level, text, why, LakeLand(), LakeSolids(), &kLakeUnderDockShelter))
        return tree.Fail(std::string(kLakeLevel) + ": " + why);
    // The grid's rays meet the ground through the terrain's query tree, which its load makes.
    level.m_pTerrain->AfterLoad(0);
    auto* grid = new cPathGrid;
    level.m_pPathFinder = grid;
    if (!tools::BuildPathGrid(level, LakeShoreGridPlan(), *grid, why))
        return tree.Fail(std::string(kLakeLevel) + ": " + why);
    return WriteLevel(tree, kLakeLevel, level) && WriteLakeGround(tree) && WritePlantModels(tree) && WriteLakeShed(tree)
           && WriteStaticModel(tree, kLakeBirdModelPath, kLakeBirdSkinPath, tools::kBirdModel, tools::BuildBirdModel,
                               tools::BuildBirdSkin)
           && WriteStaticModel(tree, kPadModelPath, kPadSkinPath, tools::kPadModel, tools::BuildPadModel,
                               tools::BuildPadSkin)
           && WriteStaticModel(tree, kLakeCrateModelPath, kLakeCrateSkinPath, tools::kCrateModel,
                               tools::BuildCrateModel, tools::BuildCrateSkin)
           && WriteStaticModel(tree, kLakeBuoyModelPath, kLakeBuoySkinPath, tools::kBuoyModel, tools::BuildBuoyModel,
                               tools::BuildBuoySkin);
}

// A river's files: "Tolvar/Bsp/sr1.bsp", "Tolvar/typemap/sr1.mat", "Tolvar/Bsp/sr1_grass.msk".
std::string RiverLevel(const tLandPlan& land)
{
    return std::string("Tolvar/Bsp/") + land.m_pszMap + ".bsp";
}

std::string RiverTypeMap(const tLandPlan& land)
{
    return std::string("Tolvar/typemap/") + land.m_pszMap + ".mat";
}

std::string RiverGrassMask(const tLandPlan& land)
{
    return std::string("Tolvar/Bsp/") + land.m_pszMap + "_grass.msk";
}

// What a map adds to its level before it is written; false with the reason.
using tFurnish = bool (*)(cContentTree& tree, const fs::path& sources, cBspTree& level, const tLandPlan& land,
                          std::string& why);

bool WriteLakeMap(cContentTree& tree, const fs::path& sources, const char* map, const char* path, const char* typeMap,
                  const tLandPlan& land = LakeLand(), tFurnish furnish = nullptr, const tShelter* shelter = nullptr);

// A stretch of the river through the lake's writer: its material map, grass mask, level,
// ground and plants, and on the upper stretch its life.

bool WriteRiver(cContentTree& tree, const fs::path& sources, const tLandPlan& land)
{
    return tree.Write(RiverGrassMask(land), LakeGrassMask(land))
           && WriteLakeMap(tree, sources, land.m_pszMap, RiverLevel(land).c_str(), RiverTypeMap(land).c_str(), land,
                           AddRiverLife, RiverShelter(land))
           && WriteLakeGround(tree, land) && WritePlantModels(tree);
}

template <int Stretch>
bool WriteRiverStretch(cContentTree& tree, const fs::path& sources)
{
    return WriteRiver(tree, sources, *RiverLands()[Stretch]);
}

// A map on the lake's writer over its land, under the entity text of its own source, with its bottom.
bool WriteLakeMap(cContentTree& tree, const fs::path& sources, const char* map, const char* path, const char* typeMap,
                  const tLandPlan& land, tFurnish furnish, const tShelter* shelter)
{
    std::string text, why;
    if (!EntityText(sources, map, text))
        return tree.Fail((sources / "Bsp" / (std::string(map) + kEntityTextSuffix)).string() + ": cannot be read");
    cBspTree level;
    if (!BuildLake(level, text, why, land, {}, shelter) || (furnish && !furnish(tree, sources, level, land, why)))
        return tree.Fail(std::string(path) + ": " + why);
    return WriteLevel(tree, path, level) && WriteLakeTypeMap(tree, typeMap, land);
}

bool WriteMenuMap(cContentTree& tree, const fs::path& sources)
{
    return WriteLakeMap(tree, sources, "menu", kMenuLevel, kMenuTypeMap);
}

bool WriteTutorialMap(cContentTree& tree, const fs::path& sources)
{
    return WriteLakeMap(tree, sources, "tt", kTutorialLevel, kTutorialTypeMap);
}

// Points 60 units apart over the floor of every room, in clusters of 10 x 10 points, cast
// with the grid's own mask: the rooms' floors must be of a content it meets. A point keeps
// half a metre from walls, which a walker's body would catch on.
tools::tGridPlan RoomsGridPlan(int rooms)
{
    tools::tGridPlan plan;
    plan.m_vOrigin = tVect3(30.0f, 100.0f, 30.0f);
    plan.m_fSpacing = 60.0f;
    const float room = tools::tRoomsPlan().m_fSize;
    plan.m_nX = int(float(rooms) * room / plan.m_fSpacing);
    plan.m_nZ = int(room / plan.m_fSpacing) + 1;
    plan.m_fRayLength = 200.0f;
    plan.m_fLift = 50.0f;
    plan.m_fClearance = 50.0f;
    return plan;
}

// The area grid over the rooms' floors as the level holds them: cells of 32 units in areas
// of 8 x 8 on one layer. A cell under a room's invisible box, which hangs lower than a
// walker stands, is not usable. The loader scales the level to metres but the area finder
// keeps what it read, so its floors are cast in level units and its data written in metres.
bool BuildRoomsArea(cBspTree& level, int rooms, cAreaPathFinder& finder, std::string& why)
{
    constexpr float kMetre = 0.01f;
    const float room = tools::tRoomsPlan().m_fSize;
    tools::tAreaPlan plan;
    plan.m_fCellSize = 32.0f;
    plan.m_nSide = 8;
    plan.m_nCellsX = int(float(rooms) * room / plan.m_fCellSize);
    plan.m_nRows = int(room / plan.m_fCellSize);
    plan.m_Bounds = tAABB(16.0f, -10.0f, 16.0f, float(rooms) * room, 20.0f, room);
    plan.m_fMaxStep = 40.0f;
    plan.m_fAgentHeight = 180.0f;
    plan.m_fTolerance = 10.0f;
    tools::tAreaFloors floors = tools::CastFloors(level, plan);
    for (std::vector<float>& cell : floors.m_Cells)
        for (float& y : cell)
            y *= kMetre;
    plan.m_Bounds = tAABB(VecTimes(plan.m_Bounds.min, kMetre), VecTimes(plan.m_Bounds.max, kMetre));
    plan.m_fCellSize *= kMetre;
    plan.m_fMaxStep *= kMetre;
    plan.m_fAgentHeight *= kMetre;
    plan.m_fTolerance *= kMetre;
    return tools::BuildAreaPath(floors, plan, finder, why);
}

bool WriteTestLevel(cContentTree& tree, const fs::path& sources)
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = kTestLevelRooms;
    // In the second room: the train's platform, 2 m by 0.5 m by 2 m; the conveyor's belt,
    // 4 m by 0.1 m by 2 m, sunk into the floor, which bears what the belt carries; and a
    // crate of 0.5 m over the belt. Each stands about the place its entity stands at.
    plan.m_BoxModels = { { kTestLevelTrainModel, tVect3(700.0f, 100.0f, 150.0f), tVect3(100.0f, 25.0f, 100.0f) },
                         { kTestLevelBeltModel, tVect3(760.0f, 5.0f, 400.0f), tVect3(200.0f, 5.0f, 100.0f) },
                         { kTestLevelCrateModel, tVect3(600.0f, 35.0f, 400.0f), tVect3(25.0f, 25.0f, 25.0f) } };
    std::string why;
    if (!EntityText(sources, "t1", plan.m_EntityText))
        return tree.Fail((sources / "Bsp/t1.ents").string() + ": cannot be read");
    cBspTree level;
    if (!tools::BuildRooms(level, plan, why))
        return tree.Fail(std::string(kTestLevel) + ": " + why);
    auto* area = new cAreaPathFinder;
    level.m_pPathFinder = area;
    if (!BuildRoomsArea(level, plan.m_nRooms, *area, why))
        return tree.Fail(std::string(kTestLevel) + ": " + why);
    if (!WriteLevel(tree, kTestLevel, level))
        return false;
    const std::string portals = tools::SavePortalFile(level, why);
    if (portals.empty())
        return tree.Fail(std::string(kTestPortals) + ": " + why);
    return tree.Write(kTestPortals, portals);
}

bool WriteHalfSky(cContentTree& tree, const fs::path& sources)
{
    tools::tRoomsPlan plan;
    plan.m_bHalfSky = true;
    plan.m_dwFloorContents = kRoomsGridFloorContents;
    cBspTree level;
    std::string why;
    if (!tools::BuildRooms(level, plan, why))
        return tree.Fail(std::string(kHalfSkyLevel) + ": " + why);
    // The path grid over the rooms' floors, under their invisible boxes.
    auto* grid = new cPathGrid;
    level.m_pPathFinder = grid;
    if (!tools::BuildPathGrid(level, RoomsGridPlan(plan.m_nRooms), *grid, why))
        return tree.Fail(std::string(kHalfSkyLevel) + ": " + why);
    return WriteLevel(tree, kHalfSkyLevel, level);
}

// Rooms whose floors the path grid covers, with both its chunks, and the characters of the entity text.
bool WriteAiLevel(cContentTree& tree, const fs::path& sources)
{
    tools::tRoomsPlan plan;
    plan.m_dwFloorContents = kRoomsGridFloorContents;
    plan.m_Walls.push_back(kAiLevelWall);
    if (!EntityText(sources, "ai", plan.m_EntityText))
        return tree.Fail((sources / "Bsp/ai.ents").string() + ": cannot be read");
    cBspTree level;
    std::string why;
    if (!tools::BuildRooms(level, plan, why))
        return tree.Fail(std::string(kAiLevel) + ": " + why);
    auto* grid = new cPathGrid;
    level.m_pPathFinder = grid;
    if (!tools::BuildPathGrid(level, RoomsGridPlan(plan.m_nRooms), *grid, why))
        return tree.Fail(std::string(kAiLevel) + ": " + why);
    return WriteLevel(tree, kAiLevel, level);
}

bool WriteShaderRooms(cContentTree& tree, const fs::path& sources)
{
    cBspTree level;
    std::string why;
    if (!tools::BuildShaderRooms(level, why))
        return tree.Fail(std::string(kShaderLevel) + ": " + why);
    return WriteLevel(tree, kShaderLevel, level);
}

// The box level's static model, beside its skin.
constexpr const char* kBoxPairModelPath = "Tolvar/Objects/Static/boxpair/boxpair.model";
constexpr const char* kBoxPairSkinPath = "Tolvar/Objects/Static/boxpair/boxpair.skin";

bool WriteBoxPair(cContentTree& tree)
{
    return WriteStaticModel(tree, kBoxPairModelPath, kBoxPairSkinPath, tools::kBoxPairModel, tools::BuildBoxPairModel,
                            tools::BuildBoxPairSkin);
}

bool WriteBoxRooms(cContentTree& tree, const fs::path& sources)
{
    cBspTree level;
    std::string why;
    if (!tools::BuildBoxRooms(level, why))
        return tree.Fail(std::string(kBoxLevel) + ": " + why);
    return WriteLevel(tree, kBoxLevel, level) && WriteBoxPair(tree);
}

// The static model's skin precached as the level names it: its definition with
// one bone, both make-ups, one level of two rigid boxes, saved again alike.
void ReadBoxPair(cVerify& verify, const std::string& path)
{
    if (!g_pModelManager || !g_pModelManager->Precache(tools::kBoxModelNames[1])) {
        verify.Fault(path, std::string("the model manager does not precache ") + tools::kBoxModelNames[1]);
        return;
    }
    char skinPath[MODEL_PATH_SIZE], makeup[MODEL_PATH_SIZE];
    SplitModelName(tools::kBoxModelNames[1], skinPath, sizeof skinPath, makeup, sizeof makeup);
    cModelSkin* skin = g_pModelManager->FindModelSkin(skinPath);
    cModelDef* def = skin ? skin->m_pDef : nullptr;
    const cModelLOD* lod = skin ? skin->GetLOD(0) : nullptr;
    if (!def || !def->m_pSkeleton || def->m_pSkeleton->GetBoneCount() != 1 || skin->m_Makeups.size() != 2 ||
        skin->m_LODs.size() != 1 || !lod || lod->GetMeshCount() != 2) {
        verify.Fault(path, "the skin is not one level of two meshes with two make-ups on a one-bone definition");
        return;
    }
    for (uint16_t i = 0; i < 2; ++i)
        if (!lod->GetMesh(i) || !lod->GetMesh(i)->GetReplicator()->IsKindOf("MeshRigid"))
            verify.Fault(path, "mesh " + std::to_string(i) + " is not a rigid mesh");
    std::string bytes;
    verify.ReadThroughFiles(GameName(path), bytes);
    const std::string again =
        SavedThroughScratch("boxpair.skin", [&](const char* file) { return skin->Save(file, tools::kBoxPairModel); });
    if (again != bytes)
        verify.Fault(path, "saved again, the skin differs from the file");
}

// Loads the map as the game does; the loaded level, or null with the fault told.
cBspTree* LoadMap(cVerify& verify, const std::string& path)
{
    // The game's sound definitions are loaded before any map: a map's zones build its sounds.
    if (g_pSndManager)
        g_pSndManager->LoadScript("sound/tolvar.snd");
    if (WorldLoadMap(MapName(path).c_str()) != 1 || !g_pLevel) {
        verify.Fault(path, "the map loader does not load it");
        return nullptr;
    }
    return g_pLevel;
}

// The map loader's unload closes the effects manager that verify's start-up opened.
void UnloadMap()
{
    WorldUnLoadMap(0);
    InitFX();
}

void CheckEntityText(cVerify& verify, const std::string& path, const cBspTree& level, const std::string& map)
{
    std::string text;
    EntityText(verify.Sources(), map, text);
    if (level.m_EntityText != text + std::string(1, '\0'))
        verify.Fault(path, "its entity text is not the text of Bsp/" + map + kEntityTextSuffix + " with its NUL");
}

// The body is the saved bytes and the zeros the level pads a chunk with to its alignment.
bool PaddedBody(const std::string& body, const std::string& saved)
{
    return body.size() >= saved.size() && body.size() - saved.size() < BSP_CHUNK_ALIGN
           && body.compare(0, saved.size(), saved) == 0
           && body.find_first_not_of('\0', saved.size()) == std::string::npos;
}

// The terrain and dir map chunks of the file reload and save to their own bytes.
void CheckTerrainChunks(cVerify& verify, const std::string& path)
{
    bool read = false;
    const std::string file = ReadBytes(verify.Root() / path, &read);
    int seen = 0;
    cBlendTerrain terrain;
    for (const tools::tLevelChunk& chunk : tools::SplitLevel(file)) {
        if (chunk.m_nId != CHUNK_BLEND_TERRAIN && chunk.m_nId != CHUNK_DIRMAP)
            continue;
        ++seen;
        cMemFile body;
        body.Open(chunk.m_Body.data(), int64_t(chunk.m_Body.size()));
        std::string saved;
        if (chunk.m_nId == CHUNK_BLEND_TERRAIN) {
            if (terrain.Load(&body, 0, 0))
                terrain.Save(saved);
        } else if (terrain.LoadDirMap(&body)) {
            terrain.SaveDirMap(saved);
        }
        if (!PaddedBody(chunk.m_Body, saved))
            verify.Fault(path, "its chunk " + std::to_string(chunk.m_nId) + " does not save to the bytes it was read from");
    }
    if (seen != 2)
        verify.Fault(path, "it does not hold one terrain and one dir map chunk");
}

// The rain as the loader made it (at a hundredth, its shaders loaded), and its chunk
// read by the rain alone saves to the bytes it was read from.
void CheckLakeRain(cVerify& verify, const std::string& path, cBspTree& level)
{
    const cBspRain* rain = level.m_pRain;
    const size_t streaks = size_t(kLakeRainSide * kLakeRainSide);
    bool others = rain && rain->m_LeafStreaks.size() == level.m_Leafs.size();
    for (size_t leaf = 1; others && leaf < rain->m_LeafStreaks.size(); ++leaf)
        others = rain->m_LeafStreaks[leaf].empty();
    if (!others || rain->m_Streaks.size() != streaks || rain->m_LeafStreaks[0].size() != streaks) {
        verify.Fault(path, "its rain does not hold its streaks in the air leaf");
        return;
    }
    const tBspRainStreak& first = rain->m_Streaks[0];
    if (std::fabs(first.m_Lower.m_vPos.y - kLakeWater * 0.01f) > 1e-4f
        || std::fabs(first.m_Upper.m_vPos.y - (kLakeWater + kLakeRainHeight) * 0.01f) > 1e-4f
        || std::fabs(first.m_Lower.m_vPos.x - kLakeRainCorner * 0.01f) > 1e-4f)
        verify.Fault(path, "its rain does not fall from its height to the water");
    if (rain->m_nRainShader < 0 || rain->m_nSplashShader < 0)
        verify.Fault(path, "its rain's shaders did not load");
    bool read = false;
    const std::string file = ReadBytes(verify.Root() / path, &read);
    int seen = 0;
    for (const tools::tLevelChunk& chunk : tools::SplitLevel(file)) {
        if (chunk.m_nId != CHUNK_RAIN)
            continue;
        ++seen;
        cBspRain again;
        again.SetTree(&level);
        cBspReader r(reinterpret_cast<const uint8_t*>(chunk.m_Body.data()), chunk.m_Body.size());
        cBspWriter w;
        if (again.Load(r, 0))
            again.Save(w);
        if (w.Bytes().empty() || !PaddedBody(chunk.m_Body, w.Bytes()))
            verify.Fault(path, "its rain chunk does not save to the bytes it was read from");
    }
    if (seen != 1)
        verify.Fault(path, "it does not hold one rain chunk");
}

void CheckLakeTerrain(cVerify& verify, const std::string& path, const cBspTree& level,
                      const tLandPlan& land = LakeLand())
{
    const auto* terrain = dynamic_cast<const cBlendTerrain*>(level.m_pTerrain);
    if (!terrain || !terrain->HasDirMap()) {
        verify.Fault(path, "it has no blended terrain with a dir map");
        return;
    }
    if (terrain->GetBlockCount() != kLakeTerrainBlocks * kLakeTerrainBlocks || !level.m_bTerVis)
        verify.Fault(path, "its terrain does not have its 25 blocks and their visibility rows");
    if (terrain->m_nLayers != BASIN_LAYERS || terrain->m_nCausticLayers != 1
        || terrain->m_nFirstCausticLayer != BASIN_WEED || strcmp(terrain->m_szShaderBase, land.m_pszMap) != 0)
        verify.Fault(path, "its terrain is not the basin's four layers under the shaders \"" + std::string(land.m_pszMap)
                               + "_RR_CC\"");
    for (const tTerrainBlock& block : terrain->m_Blocks)
        if (block.m_dwLayers != LakeBlockLayers(block.m_nX, block.m_nZ, land)) {
            verify.Fault(path, "block " + std::to_string(block.m_nX) + "," + std::to_string(block.m_nZ)
                                   + " does not draw the layers its masks hold");
            break;
        }
    // Loaded at a hundredth: the vertices stand at the basin's heights, to the height step.
    for (int gz = 0; gz <= kLakeTerrainBlocks << kLakeTerrainLevels; gz += 7)
        for (int gx = 0; gx <= kLakeTerrainBlocks << kLakeTerrainLevels; gx += 7) {
            const float x = -kLakeLandHalf + float(gx) * kLakeCell, z = -kLakeLandHalf + float(gz) * kLakeCell;
            float y = 0.0f;
            if (!terrain->GetHeight(&y, x * 0.01f, z * 0.01f) || std::fabs(y * 100.0f - LakeGround(x, z, land)) > 0.25f) {
                verify.Fault(path, "its ground at " + std::to_string(gx) + "," + std::to_string(gz)
                                       + " is not the basin's height");
                gz = gx = 1 << 20;
            }
        }
    // The boat's spawn point lies on open water, in full sun.
    if (terrain->GetDirMapFactor(0.0f, 0.0f) < 0.9f)
        verify.Fault(path, "its dir map shades the spawn point");
    CheckTerrainChunks(verify, path);
}

// The lake's grass block loads from its chunk and saves to the chunk's bytes.
void CheckLakeGrass(cVerify& verify, const std::string& path, const cBspTree& level)
{
    bool read = false;
    const std::string file = ReadBytes((verify.Root() / path).string(), &read);
    int chunks = 0;
    for (const tools::tLevelChunk& chunk : tools::SplitLevel(file)) {
        if (chunk.m_nId != CHUNK_TERRAIN_GRASS)
            continue;
        ++chunks;
        cMemFile body;
        body.Open(chunk.m_Body.data(), int64_t(chunk.m_Body.size()));
        cTerrainGrass grass;
        // The chunk is padded to the level's alignment with zeros.
        std::string padded;
        if (grass.Load(&body, 0)) {
            grass.Save(padded);
            padded.resize(chunk.m_Body.size(), '\0');
        }
        if (padded != chunk.m_Body || grass.m_nCells != 96)
            verify.Fault(path, "its grass chunk does not load as 96 cells and save to its bytes");
    }
    if (chunks != 1)
        verify.Fault(path, "it does not hold one grass chunk");
}

// The grass mask: its version, four heights and a 64 x 64 map that loads.
void ReadLakeGrassMask(cVerify& verify, const std::string& path)
{
    const std::string bytes = ReadBytes(verify.Root() / path);
    if (bytes != LakeGrassMask()) {
        verify.Fault(path, "it is not the mask the lake's shore gives");
        return;
    }
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    file.Seek(18, 0);
    cRLEMatrixData mask;
    mask.Load(&file);
    if (!mask.IsLoaded() || mask.GetWidth() != uint32_t(kLakeGrassCells) || mask.GetData(0, 0) != 0xAF
        || mask.GetData(kLakeGrassCells / 2, kLakeGrassCells / 2) != 0)
        verify.Fault(path, "its map does not load as grass on the shore only");
}

// The lake's lights load back from its light block and save to its bytes.
void CheckLakeLights(cVerify& verify, const std::string& path, const cBspTree& level)
{
    cLightEngine engine;
    const std::vector<uint8_t>& block = level.m_LightBlock;
    if (!engine.Load(block.data(), block.size()) || engine.GetStaticLightCount() != int(LakeLights().size())
        || engine.m_nDirLights != 1) {
        verify.Fault(path, "its light block does not hold the sun, the lamp and the spot");
        return;
    }
    const auto* sun = dynamic_cast<const cDirectionalLight*>(engine.GetStaticLight(0));
    if (!std::equal(std::begin(kLakeAmbient), std::end(kLakeAmbient), engine.m_afAmbient) || !sun
        || sun->m_vDir.x != kLakeSunDir[0] || sun->m_vDir.y != kLakeSunDir[1] || sun->m_vDir.z != kLakeSunDir[2])
        verify.Fault(path, "its light block does not hold the noon ambient and sun first");
    std::vector<uint8_t> saved(engine.GetSize());
    engine.Save(saved.data());
    if (saved != block)
        verify.Fault(path, "its light block does not save to the bytes it was read from");
}

// The placed objects of the lake's entity text, each made by its class and given
// its keys, as the server does; models and scripts are left to the game.
void CheckLakeEntities(cVerify& verify, const std::string& path, const cBspTree& level)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why)) {
        verify.Fault(path, "its entity text does not run: " + why);
        return;
    }
    // Only these classes are checked; the lake places others of the game's.
    const char* const checked[] = { "world_properties", "obj_water", "obj_static", "trigger_hit", "obj_fx" };
    int found = 0;
    for (const tPlacedEntity& entry : placed) {
        if (std::none_of(std::begin(checked), std::end(checked), [&](const char* name) { return entry.m_Class == name; }))
            continue;
        cObjEntity* entity = cObjManager::CreateEntity(entry.m_Class.c_str(), 0);
        if (!entity) {
            verify.Fault(path, "its entity \"" + entry.m_Class + "\" names no entity class");
            continue;
        }
        std::string model;
        for (const auto& [key, value] : entry.m_Keys) {
            if (key == "model_name")
                model = value;
            else if (key != "script file name" && key != "script class name")
                entity->HandleKey(key.c_str(), value.c_str());
        }
        if (auto* world = dynamic_cast<cObjWorld*>(entity)) {
            found |= 1;
            if (world->m_dwOptions != (cObjWorld::OPT_USE_FOG | cObjWorld::OPT_USE_SKY) || !world->m_szSkyUp
                || strcmp(world->m_szSkyUp, kLakeSky) != 0)
                verify.Fault(path, "its world properties do not turn on fog and a sky of " + std::string(kLakeSky));
        } else if (dynamic_cast<cObjWater*>(entity)) {
            found |= 2;
            // Placed where the model was built, so that its top is the water's surface.
            const tVect3& at = entity->m_vPos;
            const bool shaped = std::any_of(level.m_BrushModels.begin(), level.m_BrushModels.end(), [&](const auto& m) {
                return model == std::string("~") + kLakeWaterModel && strcmp(m.m_szName, kLakeWaterModel) == 0
                       && std::fabs(at.x - m.m_vOrigin.x) < 1e-3f && std::fabs(at.y - m.m_vOrigin.y) < 1e-3f
                       && std::fabs(at.z - m.m_vOrigin.z) < 1e-3f;
            });
            if (!shaped)
                verify.Fault(path, "its water entity does not take the shape and place of the lake's water model");
        } else if (auto* still = dynamic_cast<cObjStaticEntity*>(entity); still && model != kLakeShedSkinName) {
            found |= 4;
            if (model != tools::kBoxModelNames[0] || still->GetScale().z != 1.2f)
                verify.Fault(path, "its static entity is not the box pair scaled to 1.2 in depth");
        } else if (auto* trigger = dynamic_cast<cObjTriggerHit*>(entity)) {
            found |= 8;
            if (trigger->m_nActivatorType != cObjTrigger::ACTIVATOR_ANYONE)
                verify.Fault(path, "its trigger is not one that anyone activates");
        } else if (dynamic_cast<cObjFx*>(entity)) {
            found |= 16;
        }
        entity->InternalRelease();
    }
    if (found != 31)
        verify.Fault(path, "it lacks one of its world properties, water, static, trigger and effect entities");
}

// The menu scene's camera: a scripted entity named "camera" showing the rig, standing
// at the water's height, whose model loads with the rig's tags and orbit.
void CheckMenuCamera(cVerify& verify, const std::string& path, const cBspTree& level)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why)) {
        verify.Fault(path, "its entity text does not run: " + why);
        return;
    }
    int cameras = 0;
    for (const tPlacedEntity& entry : placed) {
        const std::pair<std::string, std::string> name("target_name", "camera");
        if (std::find(entry.m_Keys.begin(), entry.m_Keys.end(), name) == entry.m_Keys.end())
            continue;
        ++cameras;
        cObjEntity* entity = cObjManager::CreateEntity(entry.m_Class.c_str(), 0);
        auto* scripted = dynamic_cast<cObjScriptedEntity*>(entity);
        if (!scripted) {
            verify.Fault(path, "its camera \"" + entry.m_Class + "\" is no scripted entity");
            if (entity)
                entity->InternalRelease();
            continue;
        }
        std::string model;
        for (const auto& [key, value] : entry.m_Keys) {
            if (key == "model_name")
                model = value;
            else
                entity->HandleKey(key.c_str(), value.c_str());
        }
        if (model != kMenuCameraSkin)
            verify.Fault(path, "its camera shows \"" + model + "\", not the rig " + kMenuCameraSkin);
        entity->SetModel(model.c_str());
        if (std::fabs(entity->m_vPos.y - level.m_fWaterLevel) > 1e-3f)
            verify.Fault(path, "its camera does not stand at the water's height");
        if (!entity->m_pModel) {
            verify.Fault(path, "its camera's model " + model + " does not load");
        } else {
            for (const char* tag : { "Camera", "dchar", "drod", "dlure" })
                if (entity->GetTagIndex(tag) < 0)
                    verify.Fault(path, std::string("its camera's model has no tag \"") + tag + "\"");
            scripted->SetAnim("cam_anim");
            if (scripted->GetAnimStatus() < 0.0f)
                verify.Fault(path, "its camera's model does not play \"cam_anim\"");
        }
        entity->SetModel(nullptr);
        entity->InternalRelease();
    }
    if (cameras != 1)
        verify.Fault(path, std::to_string(cameras) + " entities are named \"camera\", not one");
}

// The water models: instanced, marked as water by the after-load, at the water's height, in
// both leaves, their tiles covering the lake edge to edge.
void CheckLakeWaterModels(cVerify& verify, const std::string& path, const cBspTree& level,
                          const tLandPlan& land = LakeLand())
{
    const tWaterBox box = LandWaterBox(land);
    const float side = kWaterTileSide, x0 = box.m_fMinX * 0.01f, z0 = box.m_fMinZ * 0.01f;
    const int tilesX = int(std::ceil((box.m_fMaxX - box.m_fMinX) * 0.01f / side));
    const int tilesZ = int(std::ceil((box.m_fMaxZ - box.m_fMinZ) * 0.01f / side));
    std::vector<int> covered(size_t(tilesX * tilesZ), 0);
    int models = 0;
    for (size_t i = 0; i < level.m_StaticModels.size(); ++i) {
        const tBspStaticModel& model = level.m_StaticModels[i];
        if (model.m_bName >= level.m_ModelNames.size()
            || strcmp(level.m_ModelNames[model.m_bName].m_szName, land.m_pszWaterModel) != 0)
            continue;
        ++models;
        if (!model.m_pInstance || !(model.m_dwFlags & BSP_MODEL_WATER)) {
            verify.Fault(path, "a water model is not instanced or not marked as water");
            return;
        }
        const tVect3& at = level.m_Placements[i].m_vPos;
        const int x = int(std::floor((at.x - x0) / side)), z = int(std::floor((at.z - z0) / side));
        if (std::fabs(at.y - kLakeWater * 0.01f) > 1e-4f || x < 0 || z < 0 || x >= tilesX || z >= tilesZ) {
            verify.Fault(path, "a water model lies off the lake's surface");
            return;
        }
        ++covered[size_t(z * tilesX + x)];
        int leafs = 0;
        for (const tBspLeaf& leaf : level.m_Leafs)
            for (int m = 0; m < leaf.m_wNumModels; ++m)
                leafs += leaf.m_pModels[m] == i ? 1 : 0;
        if (leafs != 2) {
            verify.Fault(path, "a water model is not seen from both the air and the water");
            return;
        }
    }
    if (models == 0 || std::count(covered.begin(), covered.end(), 1) != tilesX * tilesZ)
        verify.Fault(path, std::to_string(models) + " water models of " + land.m_pszWaterModel + " do not tile the water's "
                               + std::to_string(tilesX) + " x " + std::to_string(tilesZ));
    // The water quad keeps its place at the end of the translucent range, undrawn.
    const auto riffles = std::count_if(level.m_StaticModels.begin(), level.m_StaticModels.end(), [&](const tBspStaticModel& m) {
        return m.m_bName < level.m_ModelNames.size() && strcmp(level.m_ModelNames[m.m_bName].m_szName, kRiffleModelName) == 0;
    });
    if (level.m_nWaterModels != models + int(riffles) || level.m_anDrawRanges[3][1] != 0)
        verify.Fault(path, "its water quad is still drawn under the water models");
}

// A map on the lake's level, loaded, with the entity text of its own source; null when it does not load.
cBspTree* LoadLakeMap(cVerify& verify, const std::string& path, const std::string& map)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return nullptr;
    if (level->m_fWaterLevel != kLakeWater || level->m_Leafs.size() != 2)
        verify.Fault(path, "it is not the lake's level of air over water");
    CheckEntityText(verify, path, *level, map);
    return level;
}

void ReadMenuMap(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadLakeMap(verify, path, "menu");
    if (!level)
        return;
    CheckMenuCamera(verify, path, *level);
    CheckLakeWaterModels(verify, path, *level);
    UnloadMap();
}

// Where the tutorial's lessons stand. The boat drives from the spawn point along +z to the
// marker, where the game puts it a quarter turn round, heading along +x: the water must
// carry it all the way and lie open ahead of it, a buoy must show the marker without
// standing in the boat's way, and the fish places and a buoy by them lie ahead for the cast.
void CheckTutorialLessons(cVerify& verify, const std::string& path, const std::vector<tPlacedEntity>& placed)
{
    auto position = [](const tPlacedEntity& entry) {
        tVect3 at(0.0f, 0.0f, 0.0f);
        for (const auto& [key, value] : entry.m_Keys)
            if (key == "position")
                sscanf(value.c_str(), "%f %f %f", &at.x, &at.y, &at.z);
        return at;
    };
    tVect3 spawn(0.0f, 0.0f, 0.0f), marker(0.0f, 0.0f, 0.0f);
    std::vector<tVect3> buoys, places;
    for (const tPlacedEntity& entry : placed) {
        if (entry.m_Class == "info_spawn_point")
            spawn = position(entry);
        else if (entry.m_Class == "trigger_hit")
            marker = position(entry);
        else if (entry.m_Class == "obj_fish_attractor")
            places.push_back(position(entry));
        else if (entry.m_Class == "obj_static"
                 && std::any_of(entry.m_Keys.begin(), entry.m_Keys.end(), [](const auto& key) {
                        return key.first == "model_name" && key.second.find("buoy/buoy.skin") != std::string::npos;
                    }))
            buoys.push_back(position(entry));
    }
    const auto deep = [](float x, float z) { return LakeGround(x, z) <= kLakeWater - 150.0f; };
    bool open = spawn.x == marker.x && spawn.z < marker.z;
    for (float z = spawn.z; open && z <= marker.z; z += 100.0f)
        open = deep(spawn.x, z);
    for (float x = marker.x; open && x <= marker.x + 3000.0f; x += 100.0f)
        open = deep(x, marker.z);
    if (!open)
        verify.Fault(path, "the marker is not straight ahead of the spawn point across water 1.5 m deep, or the water "
                           "ahead of the boat turned there is not open for 30 m");
    const auto near = [](const tVect3& a, const tVect3& b, float reach) {
        return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z) <= reach * reach;
    };
    // Beside the marker, behind the turned boat and clear of its hull on the way in.
    const bool shown = std::any_of(buoys.begin(), buoys.end(), [&](const tVect3& b) {
        return near(b, marker, 400.0f) && b.x < marker.x - 200.0f;
    });
    if (!shown)
        verify.Fault(path, "no buoy 2 to 4 m beside the marker, behind the boat turned there");
    const bool ahead = std::all_of(places.begin(), places.end(), [&](const tVect3& p) {
        return p.x >= marker.x + 500.0f && p.x <= marker.x + 2500.0f && std::fabs(p.z - marker.z) <= 800.0f
               && deep(p.x, p.z);
    });
    const bool cast = !places.empty() && std::any_of(buoys.begin(), buoys.end(), [&](const tVect3& b) {
        return near(b, places.front(), 500.0f);
    });
    if (!ahead || !cast)
        verify.Fault(path, "the fish places do not lie 5 to 25 m ahead of the boat turned at the marker, in water "
                           "1.5 m deep, with a buoy within 5 m of the first");
}

// The tutorial: the spawn point, the marker ahead of it, the help pad, fish places by the
// marker and the tutorial's world class.
void ReadTutorialMap(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadLakeMap(verify, path, "tt");
    if (!level)
        return;
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level->m_EntityText.c_str(), placed, why)) {
        verify.Fault(path, "its entity text does not read: " + why);
    } else {
        int spawns = 0, markers = 0, pads = 0, places = 0;
        bool world = false;
        for (const tPlacedEntity& entry : placed) {
            spawns += entry.m_Class == "info_spawn_point";
            markers += entry.m_Class == "trigger_hit";
            pads += entry.m_Class == "obj_help_pad";
            places += entry.m_Class == "obj_fish_attractor";
            if (entry.m_Class == "world_properties")
                for (const auto& [key, value] : entry.m_Keys)
                    world = world || (key == "script class name" && value == "cWorldTt");
        }
        if (spawns != 1 || markers != 1 || pads != 1 || places == 0 || !world)
            verify.Fault(path, "it does not hold one spawn point, one marker, one help pad, fish places and "
                               "the world class cWorldTt");
        else
            CheckTutorialLessons(verify, path, placed);
    }
    CheckLakeWaterModels(verify, path, *level);
    UnloadMap();
}

// The lake's fish places: within 25 m of the boat's spawn point where the water is at least
// 1.5 m deep, four attractors on sand, two on mud, two trophy points on sand, one repulsor.
void CheckLakeFishPlaces(cVerify& verify, const std::string& path, const cBspTree& level)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why))
        return;
    int sand = 0, mud = 0, trophies = 0, repulsors = 0, other = 0;
    for (const tPlacedEntity& entry : placed) {
        const bool attractor = entry.m_Class == "obj_fish_attractor";
        if (!attractor && entry.m_Class != "obj_fish_repulsor")
            continue;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        bool trophy = false;
        for (const auto& [key, value] : entry.m_Keys) {
            if (key == "position")
                sscanf(value.c_str(), "%f %f %f", &x, &y, &z);
            trophy |= key == "trophy" && value != "0";
        }
        if (std::sqrt(x * x + z * z) > 2500.0f || LakeGround(x, z) > kLakeWater - 150.0f) {
            verify.Fault(path, "a fish place lies farther than 25 m from the spawn point or in water under 1.5 m");
            continue;
        }
        if (!attractor) {
            ++repulsors;
            continue;
        }
        const uint8_t material = LakeMaterialAt(x, z);
        if (trophy && material == MOD_MATERIAL_SAND)
            ++trophies;
        else if (!trophy && material == MOD_MATERIAL_SAND)
            ++sand;
        else if (!trophy && material == MOD_MATERIAL_MUD)
            ++mud;
        else
            ++other;
    }
    if (sand != 4 || mud != 2 || trophies != 2 || repulsors != 1 || other != 0)
        verify.Fault(path, "its fish places are not four attractors on sand, two on mud, two trophy points on sand "
                           "and one repulsor");
}

// The lake's shaft, steam, zone, pivot and grass entities take their keys.
void CheckLakeInfoEntities(cVerify& verify, const std::string& path, const cBspTree& level)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why))
        return;  // CheckLakeEntities says so
    int found = 0;
    for (const tPlacedEntity& entry : placed) {
        const char* const names[] = { "vol_light", "vol_steam", "zone_props", "info_pivot_point",
                                      "info_terrain_grass" };
        const auto named = std::find_if(std::begin(names), std::end(names), [&](const char* n) { return entry.m_Class == n; });
        if (named == std::end(names))
            continue;
        cObjEntity* entity = cObjManager::CreateEntity(entry.m_Class.c_str(), 0);
        if (!entity) {
            verify.Fault(path, "its entity \"" + entry.m_Class + "\" names no entity class");
            continue;
        }
        for (const auto& [key, value] : entry.m_Keys)
            entity->HandleKey(key.c_str(), value.c_str());
        bool right = false;
        if (auto* shaft = dynamic_cast<cObjVolumetricLight*>(entity))
            right = shaft->m_pszShaderName && strcmp(shaft->m_pszShaderName, "Shaft") == 0 && shaft->m_nParticles == 60
                    && shaft->m_nProjectorType == cObjVolumetricLight::PROJECTOR_ROUND;
        else if (auto* steam = dynamic_cast<cObjVolumetricSteam*>(entity))
            right = steam->m_pszShaderName && strcmp(steam->m_pszShaderName, "Steam") == 0 && steam->m_fDensity == 0.5f;
        else if (auto* zone = dynamic_cast<cObjZone*>(entity))
            right = zone->m_nFogType == cObjZone::FOG_DEPTH && zone->m_dwOptions == cObjZone::OPTION_USE_AMBIENT;
        else if (auto* pivot = dynamic_cast<cObjPivotPoint*>(entity))
            right = pivot->GetTargetName() && strcmp(pivot->GetTargetName(), "pivot") == 0;
        else if (auto* grass = dynamic_cast<cObjGrass*>(entity))
            right = grass->m_pszMaskName && strcmp(grass->m_pszMaskName, "Bsp/sl_grass.msk") == 0;
        if (right)
            found |= 1 << (named - std::begin(names));
        else
            verify.Fault(path, "its \"" + entry.m_Class + "\" does not hold the keys it was given");
        entity->InternalRelease();
    }
    if (found != 31)
        verify.Fault(path, "it lacks one of its shaft, steam, zone, pivot point and grass entities");
}

// The plants instance their models and become the bushes of the ambience's plant types; the
// reeds stand in weed under the water, the trees and bushes on the land.
void CheckLakePlants(cVerify& verify, const std::string& path, cBspTree& level)
{
    const tLakePlants& plants = LakePlants();
    const struct
    {
        const char* m_pszName;
        size_t m_nCount;
    } kinds[] = { { kLakeReedName, plants.m_Reeds.size() },
                  { kLakeTreeName, plants.m_Trees.size() },
                  { kLakeBushName, plants.m_Bushes.size() } };
    std::vector<tBspTreeType> types;
    size_t total = 0;
    for (const auto& kind : kinds) {
        size_t placed = 0;
        for (size_t i = 0; i < level.m_StaticModels.size(); ++i) {
            const tBspStaticModel& model = level.m_StaticModels[i];
            if (model.m_bName >= level.m_ModelNames.size() || !model.m_pInstance
                || strcmp(level.m_ModelNames[model.m_bName].m_szName, kind.m_pszName) != 0)
                continue;
            ++placed;
            // Loaded at a hundredth.
            const tVect3 foot = VecTimes(level.m_Placements[i].m_vPos, 100.0f);
            const float ground = LakeGround(foot.x, foot.z);
            const bool reed = kind.m_pszName == kLakeReedName;
            if (reed ? LakeMaterialAt(foot.x, foot.z) != MOD_MATERIAL_VEGET || ground > kLakeWater
                     : ground < kLakeWater + 100.0f)
                verify.Fault(path, std::string("a plant of ") + kind.m_pszName + " stands off its ground");
        }
        if (placed != kind.m_nCount || placed == 0)
            verify.Fault(path, std::to_string(placed) + " plants are instanced of " + kind.m_pszName + "; written "
                                   + std::to_string(kind.m_nCount));
        types.push_back({ kind.m_pszName, int32_t(types.size()), 10.0f, 30.0f, 0, 0.0f });
        total += kind.m_nCount;
    }
    level.SetTreeTypes(types.data(), int(types.size()), 0, int(types.size()) - 1);
    if (level.m_Bushes.size() != total)
        verify.Fault(path, "its plants make " + std::to_string(level.m_Bushes.size()) + " bushes");
    level.ResetTreeTypes();
}

const tLandPlan* RiverOfPath(const std::string& path)
{
    for (const tLandPlan* land : RiverLands())
        if (MapName(path) == land->m_pszMap)
            return land;
    return nullptr;
}

// A river's fish places: each in water of 1.5 m and more, carrying the current there: its
// "direction" down the channel's way within 30 degrees (the fish take the entity's heading,
// "angle", which says the same), its "speed" no more than 3 m/s; the first one 8 m ahead
// of the boat's spawn point, as on the lake.
void CheckRiverCurrent(cVerify& verify, const std::string& path, const cBspTree& level, const tLandPlan& land)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why)) {
        verify.Fault(path, "its entity text does not run: " + why);
        return;
    }
    int attractors = 0;
    for (const tPlacedEntity& entry : placed) {
        if (entry.m_Class != "obj_fish_attractor")
            continue;
        float x = 0.0f, y = 0.0f, z = 0.0f, heading = 0.0f, pitch = 0.0f, roll = 0.0f, direction = -1000.0f, speed = -1.0f;
        for (const auto& [key, value] : entry.m_Keys) {
            if (key == "position")
                sscanf(value.c_str(), "%f %f %f", &x, &y, &z);
            else if (key == "angle")
                sscanf(value.c_str(), "%f %f %f", &pitch, &heading, &roll);
            else if (key == "direction")
                direction = strtof(value.c_str(), nullptr);
            else if (key == "speed")
                speed = strtof(value.c_str(), nullptr);
        }
        const float off = std::fabs(std::remainder(direction - ChannelHeading(land.m_Basin, z), 360.0f));
        if (attractors == 0 && (x != 0.0f || z != 800.0f))
            verify.Fault(path, "its first fish place is not 8 m ahead of the spawn point");
        if (LakeGround(x, z, land) > kLakeWater - 150.0f)
            verify.Fault(path, "a fish place lies in water under 1.5 m");
        else if (speed < 0.0f || speed > 3.0f || direction < -360.0f || (speed > 0.0f && off > 30.0f)
                 || heading != direction)
            verify.Fault(path, "a fish place at " + std::to_string(int(x)) + "," + std::to_string(int(z))
                                   + " does not carry the current down the channel in its direction, speed and angles");
        ++attractors;
    }
    if (attractors < 4)
        verify.Fault(path, "it holds " + std::to_string(attractors) + " fish places, fewer than 4");
}

void CheckShelterZone(cVerify& verify, const std::string& path, const cBspTree& level, const tShelter& shelter,
                      const char* where);

void ReadRiver(cVerify& verify, const std::string& path)
{
    const tLandPlan* land = RiverOfPath(path);
    cBspTree* level = land ? LoadMap(verify, path) : nullptr;
    if (!level)
        return;
    // A shelter's air is cut round it: five more leaves.
    const tShelter* shelter = RiverShelter(*land);
    if (level->m_fWaterLevel != kLakeWater || level->m_Leafs.size() != (shelter ? 7u : 2u) || !level->m_pRain
        || !level->m_pGrass)
        verify.Fault(path, "it is not the lake's level of air over water, with its rain and grass");
    else if (shelter)
        CheckShelterZone(verify, path, *level, *shelter, "under its bridge");
    CheckLakeTerrain(verify, path, *level, *land);
    CheckEntityText(verify, path, *level, land->m_pszMap);
    CheckRiverCurrent(verify, path, *level, *land);
    CheckLakeWaterModels(verify, path, *level, *land);
    UnloadMap();
}

// The finder read from the chunk saves to its bytes; the level pads each chunk with zeros.
bool SavesToItsChunk(cPathFinderInterface& finder, const tools::tLevelChunk& chunk)
{
    const std::string saved = PathChunkBody(finder, PATHCHUNK_MAIN);
    return chunk.m_Body.compare(0, saved.size(), saved) == 0
           && chunk.m_Body.find_first_not_of('\0', saved.size()) == std::string::npos;
}

// The level's finder leads from one point of its floor to another (metres, the floor's
// height), ending within half a metre of it seen from above; answers the path's points.
// The points are asked for half a metre up, as a character's position stands over the floor.
int CheckFloorPath(cVerify& verify, const std::string& path, const cBspTree& level, const tVect3& from,
                   const tVect3& to)
{
    const tVect3 lift(0.0f, 0.5f, 0.0f), start = VecSum(from, lift), goal = VecSum(to, lift);
    tVect3 end(0.0f, 0.0f, 0.0f);
    const int points = level.m_pPathFinder ? tools::ProbePath(*level.m_pPathFinder, start, goal, &end) : 0;
    const float dx = end.x - to.x, dz = end.z - to.z;
    if (points < 2 || dx * dx + dz * dz > 0.25f) {
        char text[160];
        std::snprintf(text, sizeof text, "its path finder finds no path across its floor from (%g, %g) to (%g, %g)",
                      double(from.x), double(from.z), double(to.x), double(to.z));
        verify.Fault(path, text);
        return 0;
    }
    return points;
}

// The grid of chunk 11 read by the level as the finder, and its chunk read again and saved to the same bytes.
void CheckGridChunks(cVerify& verify, const std::string& path, const cBspTree& level)
{
    if (!level.m_pPathFinder || level.m_pPathFinder->GetType() != cPathFinderInterface::KIND_GRID) {
        verify.Fault(path, "it holds no path grid");
        return;
    }
    const auto* loaded = static_cast<const cPathGrid*>(level.m_pPathFinder);
    bool read = false;
    const std::string file = ReadBytes((verify.Root() / path).string(), &read);
    int chunks = 0;
    for (const tools::tLevelChunk& chunk : tools::SplitLevel(file)) {
        if (chunk.m_nId != CHUNK_PATH && chunk.m_nId != CHUNK_PATHEXTRA)
            continue;
        ++chunks;
        cMemFile body;
        body.Open(chunk.m_Body.data(), int64_t(chunk.m_Body.size()));
        cPathGrid grid;
        if (chunk.m_nId == CHUNK_PATHEXTRA) {
            if (loaded->m_Components.size() != size_t(loaded->m_nClusters) || loaded->m_nClusters < 1)
                verify.Fault(path, "its chunk 14 does not give each cluster its component");
            continue;
        }
        if (!grid.Load(&body)) {
            verify.Fault(path, "cPathGrid::Load refuses its chunk 11");
            continue;
        }
        if (!SavesToItsChunk(grid, chunk))
            verify.Fault(path, "its path grid does not save to the bytes of its chunk 11");
        if (grid.m_nNodes != loaded->m_nNodes || grid.m_nNodes < 2 || grid.m_nBalizes < 1)
            verify.Fault(path, "its path grid has no nodes or no balizes");
    }
    if (chunks != 2)
        verify.Fault(path, "it lacks chunk 11 or 14");
}

// The leaf of the shelter (under the lake's dock, under the river's bridge) is the last
// zone, alone, and its environment record names the shelter's preset; the open air's zone
// holds every other leaf.
void CheckShelterZone(cVerify& verify, const std::string& path, const cBspTree& level, const tShelter& shelter,
                      const char* where)
{
    // As the sound manager asks: the zone of the leaf that holds a point of the scaled level.
    auto zoneAt = [&](const tVect3& at) {
        const int leaf = level.GetLeaf(at);
        return leaf < 0 || size_t(leaf) >= level.m_Leafs.size() ? -1 : int(level.m_Leafs[size_t(leaf)].m_wZone);
    };
    const tVect3 inside = VecTimes(shelter.m_vAt, 0.01f);
    const tVect3 over(inside.x, shelter.m_Box.max.y * 0.01f + 0.5f, inside.z);
    const bool alone = level.GetLeaf(inside) == int(level.m_Leafs.size()) - 1 && level.m_Zones.size() == 2
                       && zoneAt(inside) == 1 && zoneAt(over) == 0;
    if (!alone)
        verify.Fault(path, std::string("the space ") + where + " is not a zone of its own");
    int records = 0;
    for (size_t r = 0; r < level.m_Envs.size() && r < level.m_EnvNames.size(); ++r) {
        const tBspEnv& env = level.m_Envs[r];
        if (env.m_dwValue == uint32_t(cSndManager::kEnvironmentRecord) && zoneAt(env.m_vPos) == 1)
            records += level.m_EnvNames[r] == std::string(shelter.m_pszPreset) ? 1 : 100;
    }
    if (records != 1)
        verify.Fault(path, std::string("the zone ") + where + " has not the one environment " + shelter.m_pszPreset);
}

void ReadLake(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    // The water's quad and five faces of each solid; the air cut round the space under the
    // dock: five more leaves and five more nodes.
    const size_t surfs = 1 + 5 * LakeSolids().size();
    const bool shaped = level->m_Leafs.size() == 7 && level->m_Nodes.size() == 6 && level->m_Surfs.size() == surfs
                        && level->m_Shaders.size() == 3 && strcmp(level->m_Shaders[1].m_szName, kLakeShedShader) == 0
                        && strcmp(level->m_Shaders[2].m_szName, kLakeDockShader) == 0;
    if (!shaped) {
        verify.Fault(path, "it holds " + std::to_string(level->m_Leafs.size()) + " leaves, "
                               + std::to_string(level->m_Surfs.size()) + " surfaces; written 7 and "
                               + std::to_string(surfs));
    } else {
        if (level->m_Leafs[0].m_wContent != 0 || level->m_Leafs[1].m_wContent != 1)
            verify.Fault(path, "its leaves are not air above water");
        if (strcmp(level->m_Shaders[0].m_szName, "LakeWater") != 0)
            verify.Fault(path, std::string("its surface has the shader ") + level->m_Shaders[0].m_szName);
        if (level->m_fWaterLevel != kLakeWater || level->m_Leafs[1].m_Bounds.max.y != kLakeWater)
            verify.Fault(path, "its water does not lie at the water height");
        if (level->m_Vis != std::vector<uint8_t>(7, 0x7F) || level->m_Info.m_nFullVis != 1)
            verify.Fault(path, "its leaves do not see each other, or its visibility is not marked exact");
        // Loaded at a hundredth: half a unit up is air, a unit down is water.
        // Over the middle the air north of the dock's column (the fifth leaf), west of it the first.
        if (level->GetLeaf(tVect3(0.0f, 0.5f, 0.0f)) != 4 || level->GetLeaf(tVect3(-2.0f, 0.5f, 0.0f)) != 0
            || level->GetLeaf(tVect3(0.0f, -1.0f, 0.0f)) != 1
            || level->GetContent(tVect3(0.0f, -1.0f, 0.0f)) != CONTENTS_WATER)
            verify.Fault(path, "a point above its water is not in air, or one below not in water");
        CheckShelterZone(verify, path, *level, kLakeUnderDockShelter, "under its dock");
    }
    bool faces = level->m_bSkyMesh && level->m_aSkyMeshes[4].m_Verts.empty();
    for (int f = 0; faces && f < 6; ++f)
        faces = f == 4 || strcmp(level->m_aSkyMeshes[size_t(f)].m_szShader, kLakeSkyFaces[f]) == 0;
    if (!faces)
        verify.Fault(path, "its sky is not a half sky under the time controller's sky shaders");
    CheckLakeTerrain(verify, path, *level);
    CheckGridChunks(verify, path, *level);
    // The shed stands across the straight way from the car park down to the dock's end; the
    // grid leads round it, over the bank and onto the deck (points on the floor, metres).
    const tBasinPlan& basin = LakeBasin();
    auto ground = [&](const tVect3& at) { return VecTimes(tVect3(at.x, BasinHeight(basin, at.x, at.z), at.z), 0.01f); };
    const tVect3 park = ground(kLakeCarPark), mark = VecTimes(kLakeDockMark, 0.01f), lift(0.0f, 0.5f, 0.0f);
    if (level->PathSegmentClear(VecSum(park, lift), VecSum(mark, lift), cPathGrid::MASK))
        verify.Fault(path, "nothing stands between the car park and the dock");
    if (CheckFloorPath(verify, path, *level, park, mark) == 2)
        verify.Fault(path, "its path from the car park to the dock runs straight through the shed");
    CheckLakeGrass(verify, path, *level);
    CheckLakeLights(verify, path, *level);
    CheckEntityText(verify, path, *level, "sl");
    CheckLakeEntities(verify, path, *level);
    CheckLakeInfoEntities(verify, path, *level);
    CheckLakePathAndHints(verify, path, *level);
    CheckLakeFishPlaces(verify, path, *level);
    CheckLakePlants(verify, path, *level);
    CheckLakeWaterModels(verify, path, *level);
    CheckLakeRain(verify, path, *level);
    UnloadMap();
}

// The area grid of chunk 18 read by the level as the finder, its chunk read again and saved
// to the same bytes; one layer over every room's floor, and a path along all the rooms.
void CheckTestLevelArea(cVerify& verify, const std::string& path, const cBspTree& level)
{
    if (!level.m_pPathFinder || level.m_pPathFinder->GetType() != cPathFinderInterface::KIND_AREA) {
        verify.Fault(path, "it holds no area path grid");
        return;
    }
    bool read = false;
    const std::string file = ReadBytes((verify.Root() / path).string(), &read);
    int chunks = 0;
    for (const tools::tLevelChunk& chunk : tools::SplitLevel(file)) {
        if (chunk.m_nId != CHUNK_NEWPATHGRID)
            continue;
        ++chunks;
        cMemFile body;
        body.Open(chunk.m_Body.data(), int64_t(chunk.m_Body.size()));
        cAreaPathFinder area;
        if (!area.Load(&body)) {
            verify.Fault(path, "cAreaPathFinder::Load refuses its chunk 18");
            continue;
        }
        if (!SavesToItsChunk(area, chunk))
            verify.Fault(path, "its area path grid does not save to the bytes of its chunk 18");
        const float room = tools::tRoomsPlan().m_fSize;
        if (area.m_nCellsX * 32 != int(float(kTestLevelRooms) * room) || area.m_nRows * 32 != int(room) || area.m_fCellSize != 0.32f
            || area.m_nLayers != 1)
            verify.Fault(path, "its area path grid is not one layer of cells over its rooms");
    }
    if (chunks != 1)
        verify.Fault(path, "it lacks chunk 18");
    const float far = float(kTestLevelRooms) * tools::tRoomsPlan().m_fSize * 0.01f - 0.5f;
    CheckFloorPath(verify, path, level, tVect3(0.5f, 0.0f, 4.5f), tVect3(far, 0.0f, 0.5f));
}

// A scripted body the level places: one scripted entity of a class of the drop project,
// made by its class as the server makes it, standing in the air of the first room.
void CheckTestLevelScripted(cVerify& verify, const std::string& path, cBspTree& level, const char* className)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why)) {
        verify.Fault(path, "its entity text does not run: " + why);
        return;
    }
    const std::string project = std::string(kTestLevelDropProject).substr(strlen("Tolvar/"));
    auto key = [](const tPlacedEntity& entry, const char* name) {
        for (const auto& [k, v] : entry.m_Keys)
            if (k == name)
                return v;
        return std::string();
    };
    int placedCount = 0;
    for (const tPlacedEntity& entry : placed) {
        if (key(entry, "script class name") != className)
            continue;
        ++placedCount;
        cObjEntity* entity = cObjManager::CreateEntity(entry.m_Class.c_str(), 0);
        if (!entity || !dynamic_cast<cObjScriptedEntity*>(entity) || key(entry, "script file name") != project) {
            verify.Fault(path, std::string("its ") + className + " is not a scripted entity of " + project);
        } else {
            entity->HandleKey("position", key(entry, "position").c_str());
            const tVect3& at = entity->m_vPos;
            auto over = [&](const tBspBrush& b) {
                return at.x >= b.m_Bounds.min.x && at.x <= b.m_Bounds.max.x && at.z >= b.m_Bounds.min.z
                       && at.z <= b.m_Bounds.max.z;
            };
            const bool floored = std::any_of(level.m_Brushes.begin(), level.m_Brushes.end(),
                                             [&](const tBspBrush& b) { return over(b) && b.m_Bounds.max.y < at.y; });
            const bool clear = std::none_of(level.m_Brushes.begin(), level.m_Brushes.end(), [&](const tBspBrush& b) {
                return over(b) && at.y >= b.m_Bounds.min.y && at.y <= b.m_Bounds.max.y;
            });
            if (level.GetLeaf(at) != 0 || !floored || !clear)
                verify.Fault(path, std::string("its ") + className
                                       + " does not stand over a floor in the first room's air");
        }
        if (entity)
            entity->InternalRelease();
    }
    if (placedCount != 1)
        verify.Fault(path, std::string("it places ") + std::to_string(placedCount) + " entities of " + className
                               + ", written 1");
}

// The test level's train between its two path ends with its three sounds, and its conveyor
// with its pivot and crate: each placed once, of its class, with the keys its class reads, and
// each brush model it names in the level.
void CheckTestLevelMovers(cVerify& verify, const std::string& path, cBspTree& level)
{
    std::vector<tPlacedEntity> placed;
    std::string why;
    if (!ReadEntityText(level.m_EntityText.c_str(), placed, why)) {
        verify.Fault(path, "its entity text does not run: " + why);
        return;
    }
    auto key = [](const tPlacedEntity& entry, const char* name) {
        for (const auto& [k, v] : entry.m_Keys)
            if (k == name)
                return v;
        return std::string();
    };
    auto only = [&](const char* className) -> const tPlacedEntity* {
        const tPlacedEntity* found = nullptr;
        int count = 0;
        for (const tPlacedEntity& entry : placed)
            if (entry.m_Class == className) {
                found = &entry;
                ++count;
            }
        if (count != 1)
            verify.Fault(path, std::string("it places ") + std::to_string(count) + " entities of " + className
                                   + ", written 1");
        return count == 1 ? found : nullptr;
    };
    auto named = [&](const std::string& name, const char* className) {
        return std::any_of(placed.begin(), placed.end(), [&](const tPlacedEntity& entry) {
            return entry.m_Class == className && key(entry, "target_name") == name;
        });
    };
    auto model = [&](const tPlacedEntity& entry, const char* name) {
        if (key(entry, "model_name") != std::string("~") + name) {
            verify.Fault(path, "its " + entry.m_Class + " does not take the brush model " + name);
            return;
        }
        cModel* instance = level.GetModel(name);
        if (!instance || instance->GetModelType() != cModel::MODEL_BRUSH)
            verify.Fault(path, std::string("it holds no brush model ") + name);
        delete instance;
    };
    if (const tPlacedEntity* train = only("obj_train")) {
        model(*train, kTestLevelTrainModel);
        cObjEntity* entity = cObjManager::CreateEntity("obj_train", 0);
        auto* read = dynamic_cast<cObjTrain*>(entity);
        if (read)
            for (const char* name : { "sound start", "sound stop", "sound loop", "attenuation", "target" })
                read->HandleKey(name, key(*train, name).c_str());
        const auto is = [](const char* text, const char* want) { return text && strcmp(text, want) == 0; };
        if (!read || !is(read->m_szSoundStart, "train_start") || !is(read->m_szSoundStop, "train_stop")
            || !is(read->m_szSoundLoop, "train_loop") || read->m_fAttenuation <= 0.0f)
            verify.Fault(path, "its train does not read its three sounds and its attenuation");
        if (key(*train, "script class name") != "cTrainT1" || !named(key(*train, "target"), "obj_scripted_entity")
            || !named("train_a", "obj_scripted_entity"))
            verify.Fault(path, "its train is not a cTrainT1 between its two path ends");
        if (entity)
            entity->InternalRelease();
    }
    if (const tPlacedEntity* conveyor = only("obj_conveyor")) {
        model(*conveyor, kTestLevelBeltModel);
        if (key(*conveyor, "speed") != "2" || !named(key(*conveyor, "target"), "info_pivot_point"))
            verify.Fault(path, "its conveyor does not run at speed 2 towards a pivot point");
    }
    if (const tPlacedEntity* crate = only("obj_scripted_model")) {
        model(*crate, kTestLevelCrateModel);
        if (key(*crate, "script class name") != "cCrateT1")
            verify.Fault(path, "its crate is not a cCrateT1");
    }
}

void ReadTestLevel(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    if (level->m_Leafs.size() != size_t(kTestLevelRooms))
        verify.Fault(path, "it holds " + std::to_string(level->m_Leafs.size()) + " leaves, written "
                               + std::to_string(kTestLevelRooms));
    if (!level->m_pRain || level->m_Beziers.empty() || level->m_BrushModels.empty() || level->m_aSkyMeshes[0].m_Verts.empty()
        || !level->m_bPackedVis || !level->m_bModelsVis || level->m_LightBlock.empty())
        verify.Fault(path, "it lacks a chunk the level builder writes");
    CheckEntityText(verify, path, *level, "t1");
    CheckTestLevelScripted(verify, path, *level, kTestLevelMoverClass);
    CheckTestLevelScripted(verify, path, *level, kTestLevelDoorClass);
    CheckTestLevelMovers(verify, path, *level);
    CheckTestLevelDoorAndLadder(verify, path, *level);
    CheckTestLevelArea(verify, path, *level);
    UnloadMap();
}

// The portal file read by the level it belongs to, as the level tools read it, and saved again.
void ReadTestPortals(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    std::string bytes, why;
    if (level->LoadPrtFile(level->GetFileName(), 1) != 1) {
        verify.Fault(path, "cBspTree::LoadPrtFile does not read it");
    } else if (level->m_PortalWindings.size() != size_t(kTestLevelRooms - 1)
               || level->m_LeafHulls.size() != size_t(kTestLevelRooms)) {
        verify.Fault(path, "it does not hold a winding per portal and a hull per leaf");
    } else if (!verify.ReadThroughFiles(GameName(path), bytes) || tools::SavePortalFile(*level, why) != bytes) {
        verify.Fault(path, "saved again it gives other bytes");
    }
    UnloadMap();
}

void ReadHalfSky(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    CheckGridChunks(verify, path, *level);
    CheckFloorPath(verify, path, *level, tVect3(0.3f, 0.0f, 0.3f), tVect3(9.9f, 0.0f, 4.8f));
    const tBspSkyMesh& side = level->m_aSkyMeshes[0];
    if (side.m_Verts.size() != 45 || side.m_Indexes.size() != 192 || level->m_aSkyMeshes[1].m_Verts.size() != 81
        || !level->m_aSkyMeshes[4].m_Verts.empty())
        verify.Fault(path, "its sky is not a half sky without a bottom face");
    UnloadMap();
}

void ReadAiLevel(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    CheckGridChunks(verify, path, *level);
    CheckEntityText(verify, path, *level, "ai");
    // The wall stands across the straight line from a to b; the grid leads round its end.
    const tVect3 a(1.0f, 0.0f, 2.56f), b(4.0f, 0.0f, 2.56f), lift(0.0f, 0.5f, 0.0f);
    if (level->PathSegmentClear(VecSum(a, lift), VecSum(b, lift), cPathGrid::MASK))
        verify.Fault(path, "nothing stands between a and b");
    if (CheckFloorPath(verify, path, *level, a, b) == 2)
        verify.Fault(path, "its path from a to b runs straight through the wall");
    UnloadMap();
}

void ReadShaderRooms(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    // Every surface has a place in the draw order.
    for (const tBspSurf& surf : level->m_Surfs)
        if (surf.m_nDrawPos < 0) {
            verify.Fault(path, "a surface has no place in the draw order");
            break;
        }
    UnloadMap();
}

// The static models of the loaded box level: rays meet the nearer box with its
// shader's material, the bounds alone meet the record's box, and the gap
// between the boxes is clear of the meshes but not of the bounds.
void CheckBoxModels(cVerify& verify, const std::string& path, cBspTree& level)
{
    constexpr float scale = 0.01f;
    if (level.m_StaticModels.size() != 2 || !level.m_StaticModels[0].m_pInstance || !level.m_StaticModels[1].m_pInstance) {
        verify.Fault(path, "its two static models are not instanced");
        return;
    }
    const float* p = tools::kBoxModelPos[0];
    const float y = (p[1] + 40.0f) * scale, z = p[2] * scale;
    struct
    {
        float m_fFrom, m_fDir;
        uint32_t m_dwMask;
        int m_nPart, m_nMaterial;
        float m_fHitX;
    } rays[] = {
        // Along +x box A comes first, along -x box B; the bounds give no part and no material.
        { p[0] - 100.0f, 1.0f, RAYMASK_MODEL_RAY, 0, tools::kBoxPairMaterials[0], p[0] - 50.0f },
        { p[0] + 100.0f, -1.0f, RAYMASK_MODEL_RAY, 1, tools::kBoxPairMaterials[1], p[0] + 50.0f },
        { p[0] - 100.0f, 1.0f, RAYMASK_MODEL_BOUNDS, -1, -1, p[0] - tools::kBoxModelHalf[0][0] },
    };
    for (const auto& r : rays) {
        tRayHit hit{};
        const int result = level.RayHit(tVect3(r.m_fFrom * scale, y, z), tVect3(r.m_fDir, 0, 0), 2.0f, &hit, r.m_dwMask);
        if (result != 1 || hit.m_nKind != RAYHIT_MODEL || hit.m_nStaticModel != 0 || hit.m_nModelPart != r.m_nPart ||
            hit.m_nMaterial != r.m_nMaterial || std::fabs(hit.m_vPoint.x - r.m_fHitX * scale) > 1e-4f) {
            char line[200];
            snprintf(line, sizeof line,
                     "a ray along %+.0f x with mask 0x%x gives %d, kind %d, model %d, part %d, material %d at x %.4f",
                     r.m_fDir, unsigned(r.m_dwMask), result, hit.m_nKind, hit.m_nStaticModel, hit.m_nModelPart,
                     hit.m_nMaterial, hit.m_vPoint.x);
            verify.Fault(path, line);
        }
    }
    const tVect3 a(p[0] * scale, y, (p[2] - 100.0f) * scale), b(p[0] * scale, y, (p[2] + 100.0f) * scale);
    if (level.Point2Point(a, b, RAYMASK_MODEL_RAY) != 1)
        verify.Fault(path, "the gap between the static model's boxes is not clear of its meshes");
    if (level.Point2Point(a, b, RAYMASK_MODEL_BOUNDS) != 0)
        verify.Fault(path, "the gap between the static model's boxes is clear of its bounds");
    // The second model, turned and stretched under "Red": a ray along +z meets box B's side (its local -x
    // is world +z) with the first shader again.
    const float* q = tools::kBoxModelPos[1];
    tRayHit hit{};
    const int result = level.RayHit(tVect3(q[0] * scale, y, (q[2] - 100.0f) * scale), tVect3(0, 0, 1), 2.0f, &hit,
                                    RAYMASK_MODEL_RAY);
    if (result != 1 || hit.m_nStaticModel != 1 || hit.m_nModelPart != 1 || hit.m_nMaterial != tools::kBoxPairMaterials[0] ||
        std::fabs(hit.m_vPoint.z - (q[2] - 50.0f) * scale) > 1e-4f)
        verify.Fault(path, "a ray along +z meets the turned model's box B under its second make-up elsewhere");
}

void ReadBoxRooms(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    // Loaded at a hundredth: a ray down in the first room meets its floor brush 0.16 up.
    tRayHit hit{};
    const int result = level->RayHit(tVect3(1.0f, 2.0f, 1.0f), tVect3(0.0f, -1.0f, 0.0f), 4.0f, &hit, RAYMASK_COMMON);
    if (result != 1 || hit.m_nKind != RAYHIT_BRUSH || hit.m_nBrush != 0 || std::fabs(hit.m_vPoint.y - 0.16f) > 1e-4f)
        verify.Fault(path, "a ray down onto the first room's floor does not meet its floor brush");
    if (level->Point2Point(tVect3(1.0f, 2.0f, 1.0f), tVect3(1.0f, 2.0f, 4.0f), RAYMASK_COMMON) != 1)
        verify.Fault(path, "the first room is not clear across");
    // A ray up under its trough meets the patch's coarse triangles at the height of the outer columns.
    const int up = level->RayHit(tVect3(0.7f, 0.5f, 2.57f), tVect3(0.0f, 1.0f, 0.0f), 3.0f, &hit, RAYMASK_COMMON);
    if (up != 1 || hit.m_nKind != RAYHIT_PATCH || hit.m_nPatch != 0 || std::fabs(hit.m_vPoint.y - 1.8f) > 1e-4f)
        verify.Fault(path, "a ray up under the first room's trough does not meet its patch");
    CheckBoxModels(verify, path, *level);
    UnloadMap();
}

// bt: a lake of 40 x 40 units (level units, 0.4 m) over a blended ground of 2 x 2 blocks.
constexpr float kBlendHalfSize = 2000.0f;

bool WriteBlendTerrain(cContentTree& tree, const fs::path&)
{
    cBspTree level;
    tools::cLevelBuilder b(level);
    const float h = kBlendHalfSize;
    const int shader = b.Shader("LakeWater");
    const int water = b.Plane(tVect3(0.0f, 1.0f, 0.0f), 0.0f);
    b.Node(water, -1, -2, tAABB(-h, -500.0f, -h, h, 1000.0f, h));
    b.Leaf(tAABB(-h, 0.0f, -h, h, 1000.0f, h), 0);
    const tVect3 corners[4] = { tVect3(-h, 0.0f, -h), tVect3(h, 0.0f, -h), tVect3(h, 0.0f, h), tVect3(-h, 0.0f, h) };
    b.Quad(shader, water, corners);
    b.Leaf(tAABB(-h, -500.0f, -h, h, 0.0f, h), 1);
    level.m_fWaterLevel = 0.0f;
    // Two leaves, each seeing both: the visibility is exact.
    b.PlainVis({ 0x03, 0x03 });
    level.m_Info.m_nFullVis = 1;
    std::string why;
    if (!b.BlendTerrain(BlendTerrainChunk(), why) || !b.Finish(why))
        return tree.Fail(std::string(kBlendLevel) + ": " + why);
    return WriteLevel(tree, kBlendLevel, level);
}

// bt loads as the map loader loads it, keeps its layer data and saves its terrain to the bytes of its chunk.
void ReadBlendTerrain(cVerify& verify, const std::string& path)
{
    bool read = false;
    const std::string file = ReadBytes(verify.Root() / path, &read);
    std::string chunk;
    for (const tools::tLevelChunk& c : tools::SplitLevel(file))
        if (c.m_nId == CHUNK_BLEND_TERRAIN)
            chunk = c.m_Body;
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    if (level->m_Info.m_nFullVis != 1)
        verify.Fault(path, "its visibility is not marked exact");
    const auto* terrain = dynamic_cast<const cBlendTerrain*>(level->m_pTerrain);
    if (!terrain || terrain->m_nLayers != 2 || terrain->m_nPlatform != 2 || terrain->m_nCausticLayers != 1) {
        verify.Fault(path, "its ground is not the blended terrain of two layers it was written with");
    } else {
        std::string saved;
        cBlendTerrain again;
        cMemFile body;
        body.Open(chunk.data(), int64_t(chunk.size()));
        if (!again.Load(&body, 0, 0))
            verify.Fault(path, "its terrain chunk does not load again");
        again.Save(saved);
        // A chunk's body is padded to the level's alignment.
        if (chunk.size() < saved.size() || chunk.size() - saved.size() >= BSP_CHUNK_ALIGN
            || chunk.compare(0, saved.size(), saved) != 0)
            verify.Fault(path, "its terrain does not save to the bytes it was read from");
    }
    UnloadMap();
}

// Read as the game reads it: checked, then stretched over the lake's terrain extent.
void ReadLakeTypeMap(cVerify& verify, const std::string& path)
{
    bool read = false;
    const std::string file = ReadBytes(verify.Root() / path, &read);
    cMemFile body;
    std::string why;
    if (!read || !body.Open(file.data(), int64_t(file.size())) || !cMaterialMap::ValidateFile(&body, &why)) {
        verify.Fault(path, "the material map refuses it" + (why.empty() ? std::string() : ": " + why));
        return;
    }
    const float h = kLakeLandHalf * 0.01f;
    cMaterialMap map;
    if (!map.LoadGrid(&body, -h, -h, h, h, &why)) {
        verify.Fault(path, "the material map refuses its grid" + (why.empty() ? std::string() : ": " + why));
        return;
    }
    if (map.m_pGrid->GetWidth() != uint32_t(kLakeTypeMapCells)
        || map.m_pGrid->GetHeight() != uint32_t(kLakeTypeMapCells)) {
        verify.Fault(path, "its grid does not load as " + std::to_string(kLakeTypeMapCells) + " x "
                               + std::to_string(kLakeTypeMapCells) + " cells");
        return;
    }
    const float cell = 2.0f * h / float(kLakeTypeMapCells);
    const tLandPlan* river = RiverOfPath(path);
    const tLandPlan& land = river ? *river : LakeLand();
    for (int row = 0; row < kLakeTypeMapCells; ++row)
        for (int column = 0; column < kLakeTypeMapCells; ++column) {
            const float x = -h + (float(column) + 0.5f) * cell, z = -h + (float(row) + 0.5f) * cell;
            if (map.GetMaterial(x, z) != LakeTypeMapCell(column, row, land)) {
                verify.Fault(path, "cell " + std::to_string(column) + "," + std::to_string(row)
                                       + " is not the material the basin's heights and slopes give it");
                return;
            }
        }
}

std::vector<tReader> LakeReaders()
{
    std::vector<tReader> readers = { { kLakeLevel, ReadLake },
                                     { kLakeTypeMap, ReadLakeTypeMap },
                                     { kLakeGrassMask, ReadLakeGrassMask } };
    for (const tReader& reader : LakeGroundReaders())
        readers.push_back(reader);
    for (const tReader& reader : LakeShedReaders())
        readers.push_back(reader);
    return readers;
}

template <int Stretch>
std::vector<tReader> RiverReaders()
{
    static const tLandPlan& land = *RiverLands()[Stretch];
    static const std::string level = RiverLevel(land), typeMap = RiverTypeMap(land);
    std::vector<tReader> readers = { { level.c_str(), ReadRiver }, { typeMap.c_str(), ReadLakeTypeMap } };
    if (Stretch == 0)
        for (const tReader& reader : RiverLifeReaders())
            readers.push_back(reader);
    return readers;
}

std::vector<tReader> TestLevelReaders()
{
    return { { kTestLevel, ReadTestLevel }, { kTestPortals, ReadTestPortals } };
}

} // namespace

float LakeGround(float x, float z, const tLandPlan& land)
{
    return BasinHeight(land.m_Basin, x, z);
}

tools::tTerrainPlan LakeTerrain(const tLandPlan& land)
{
    auto height = [&](int gx, int gz) {
        const float y = LakeGround(-kLakeLandHalf + float(gx) * kLakeCell, -kLakeLandHalf + float(gz) * kLakeCell, land);
        // Stored heights are even: the loader drops bit 0.
        return uint16_t(int(std::lround((y - kLakeBottom) / kLakeHeightStep)) & ~1);
    };
    tools::tTerrainPlan plan = tools::TerrainOf(kLakeTerrainBlocks, kLakeTerrainBlocks, kLakeTerrainLevels, height);
    for (tools::tTerrainBlockPlan& block : plan.blocks)
        block.layers = LakeBlockLayers(block.x, block.z, land);
    const float h = kLakeLandHalf;
    plan.origin[0] = -h;
    plan.origin[1] = kLakeBottom;
    plan.origin[2] = -h;
    plan.cell[0] = kLakeCell;
    plan.cell[1] = kLakeHeightStep;
    plan.cell[2] = kLakeCell;
    const int side = 1 << kLakeTerrainLevels;
    tools::tTerrainBlockPlan& holed = plan.blocks[size_t((kLakeHoleZ / side) * kLakeTerrainBlocks + kLakeHoleX / side)];
    holed.holes.push_back(tools::TerrainHole(kLakeTerrainLevels, kLakeHoleX % side, kLakeHoleZ % side));
    return plan;
}

tools::tDirMapPlan LakeDirMap(const tLandPlan& land)
{
    const float toSun[3] = { -kLakeSunDir[0], -kLakeSunDir[1], -kLakeSunDir[2] };
    return SunDirMap(LakeTerrain(land), toSun, kLakeWater);
}

std::vector<uint8_t> LakeTerVisRows(size_t leaves)
{
    // 25 blocks of 16 cells.
    const size_t bytes = size_t(kLakeTerrainBlocks * kLakeTerrainBlocks * 16 / 8);
    return std::vector<uint8_t>(leaves * bytes, 0xFF);
}

std::vector<tLakeSolid> LakeSolids()
{
    std::vector<tLakeSolid> solids{ { kLakeShed, kLakeShedShader }, { kLakeDeck, kLakeDockShader } };
    // Posts in pairs along the deck's sides, from below the bed up to the deck.
    for (float z : { -7300.0f, -7000.0f, -6720.0f })
        for (float x : { kLakeDeck.min.x, kLakeDeck.max.x - 20.0f }) {
            const float bed = LakeGround(x + 10.0f, z + 10.0f) - 40.0f;
            solids.push_back({ tAABB(x, bed, z, x + 20.0f, kLakeDeck.min.y, z + 20.0f), kLakeDockShader });
        }
    // Two steps down from the deck's end to the water.
    const float bed = LakeGround(0.0f, kLakeDeck.max.z) - 40.0f;
    solids.push_back({ tAABB(-60.0f, bed, kLakeDeck.max.z, 60.0f, 40.0f, kLakeDeck.max.z + 40.0f), kLakeDockShader });
    solids.push_back({ tAABB(-60.0f, bed, kLakeDeck.max.z + 40.0f, 60.0f, 20.0f, kLakeDeck.max.z + 80.0f),
                       kLakeDockShader });
    return solids;
}

// The basin's blocks with the blended terrain's layer records: four layers, the mud and
// weed under the caustic, drawn by "sl_RR_CC" (LakeLand.h).
std::string LakeTerrainChunk(const tLandPlan& land)
{
    cBlendTerrain extra;
    extra.m_nLayers = BASIN_LAYERS;
    extra.m_pLayers.assign(size_t(BASIN_LAYERS) * cBlendTerrain::LAYER_RECORD_SIZE, 0);
    snprintf(extra.m_szShaderBase, sizeof extra.m_szShaderBase, "%s", land.m_pszMap);
    // Slots: masks and details 0 .. 7, the caustic 8, the colour map 9 and the fog ramp 10.
    extra.m_nCausticSlot = 2 * BASIN_LAYERS;
    extra.m_nColorMapSlot = 2 * BASIN_LAYERS + 1;
    extra.m_nFirstCausticLayer = BASIN_WEED;
    extra.m_nCausticLayers = 1;
    extra.m_nPlatform = 2;
    std::string chunk = tools::TerrainBlock(LakeTerrain(land));
    extra.SaveExtra(chunk);
    return chunk;
}

// A zone's sound record: the named sound, looping at the position, in the zone
// whose leaf holds it. The map loader scales the level to metres but not its records,
// which the sound manager reads against the scaled level: they are written in metres.
void AddZoneSound(cBspTree& level, const char* sound, const tVect3& at)
{
    tBspEnv record{};
    record.m_vPos = VecTimes(at, 0.01f);
    level.m_Envs.push_back(record);
    level.m_EnvNames.push_back(sound);
}

void AddZoneEnvironment(cBspTree& level, const char* preset, const tVect3& at)
{
    tBspEnv record{};
    record.m_dwValue = uint32_t(cSndManager::kEnvironmentRecord);
    record.m_vPos = VecTimes(at, 0.01f);
    level.m_Envs.push_back(record);
    level.m_EnvNames.push_back(preset);
}

tWaterBox LandWaterBox(const tLandPlan& land)
{
    const tBasinPlan& basin = land.m_Basin;
    if (!basin.m_bChannel)
        return { -kLakeHalfSize, -kLakeHalfSize, kLakeHalfSize, kLakeHalfSize };
    // The channel's swing and its width with its wandering shore, in whole tiles.
    const float tile = kWaterTileSide * 100.0f;
    const float x = std::ceil((std::fabs(basin.m_fBend) + 1.3f * basin.m_fShore) / tile) * tile;
    return { -x, -kLakeLandHalf, x, kLakeLandHalf };
}

bool BuildLake(cBspTree& level, const std::string& entityText, std::string& why, const tLandPlan& land,
               const std::vector<tLakeSolid>& solids, const tShelter* shelter)
{
    tools::cLevelBuilder b(level);
    const tWaterBox water = LandWaterBox(land);
    // The leaves hold the whole basin; the water's quad covers the lake.
    const float l = kLakeLandHalf;
    const int shader = b.Shader("LakeWater");
    const int surface = b.Plane(tVect3(0.0f, 1.0f, 0.0f), kLakeWater);
    b.Node(surface, -1, -2, tAABB(-l, kLakeBottom, -l, l, kLakeTop, l));
    b.Leaf(tAABB(-l, kLakeWater, -l, l, kLakeTop, l), 0);
    const tVect3 corners[4] = { tVect3(water.m_fMinX, kLakeWater, water.m_fMinZ), tVect3(water.m_fMaxX, kLakeWater, water.m_fMinZ),
                                tVect3(water.m_fMaxX, kLakeWater, water.m_fMaxZ), tVect3(water.m_fMinX, kLakeWater, water.m_fMaxZ) };
    b.Quad(shader, surface, corners);
    // Solid boxes on the land, in the air's leaf: their faces join its surfaces, one brush group holds them.
    std::vector<tools::tSolidBox> boxes;
    std::map<std::string, int> shaders;
    for (const tLakeSolid& solid : solids) {
        const auto [named, fresh] = shaders.try_emplace(solid.m_pszShader, 0);
        if (fresh)
            named->second = b.Shader(solid.m_pszShader);
        boxes.push_back(tools::SolidBoxFaces(b, solid.m_Box, named->second));
    }
    b.Leaf(tAABB(-l, kLakeBottom, -l, l, kLakeWater, l), 1);
    // Round a shelter the air is cut: x, then z, then its top (under the dock, the deck's underside).
    // The first air leaf keeps every surface and model and the bounds of the whole air, so
    // it is drawn from wherever the air is seen; the others hold only what enters them.
    const float top = kLakeTop;
    const tAABB air(-l, kLakeWater, -l, l, top, l);
    if (shelter) {
        const tAABB& u = shelter->m_Box;
        const int16_t east = int16_t(~b.Leaf(tAABB(u.max.x, kLakeWater, -l, l, top, l), 0));
        const int16_t south = int16_t(~b.Leaf(tAABB(u.min.x, kLakeWater, -l, u.max.x, top, u.min.z), 0));
        const int16_t north = int16_t(~b.Leaf(tAABB(u.min.x, kLakeWater, u.max.z, u.max.x, top, l), 0));
        const int16_t over = int16_t(~b.Leaf(tAABB(u.min.x, u.max.y, u.min.z, u.max.x, top, u.max.z), 0));
        const int16_t under = int16_t(~b.Leaf(u, 0, 1));
        const tAABB column(u.min.x, kLakeWater, u.min.z, u.max.x, top, u.max.z);
        const int lid = b.Node(b.Plane(tVect3(0.0f, 1.0f, 0.0f), u.max.y), over, under, column);
        const int far = b.Node(b.Plane(tVect3(0.0f, 0.0f, 1.0f), u.max.z), north, int16_t(lid),
                               tAABB(u.min.x, kLakeWater, u.min.z, u.max.x, top, l));
        const int near = b.Node(b.Plane(tVect3(0.0f, 0.0f, 1.0f), u.min.z), int16_t(far), south,
                                tAABB(u.min.x, kLakeWater, -l, u.max.x, top, l));
        const int eastern = b.Node(b.Plane(tVect3(1.0f, 0.0f, 0.0f), u.max.x), east, int16_t(near),
                                   tAABB(u.min.x, kLakeWater, -l, l, top, l));
        const int western = b.Node(b.Plane(tVect3(1.0f, 0.0f, 0.0f), u.min.x), int16_t(eastern), -1, air);
        level.m_Nodes[0].m_nFront = int16_t(western);
    }
    if (!boxes.empty()) {
        tBspBrushGroup group{};
        group.m_wFirstBrush = uint16_t(level.m_Brushes.size());
        group.m_wNumBrushes = uint16_t(boxes.size());
        for (const tools::tSolidBox& box : boxes)
            tools::AddSolidBrush(level, box, -1);
        // Every air leaf tests the solids: the walkers' and the bodies' boxes meet them from any.
        for (size_t leaf = 0; leaf < level.m_Leafs.size(); ++leaf)
            if (leaf != 1) {
                level.m_Leafs[leaf].m_wFirstBrushGroup = uint16_t(level.m_BrushGroups.size());
                level.m_Leafs[leaf].m_wNumBrushGroups = 1;
            }
        level.m_BrushGroups.push_back(group);
    }
    level.m_fWaterLevel = kLakeWater;
    // The lake's water as a brush model, the shape of its water entity.
    tBspShader waterShader{};
    snprintf(waterShader.m_szName, sizeof waterShader.m_szName, "%s", "LakeWater");
    waterShader.m_nIndex = -1;
    level.m_BrushModelShaders.push_back(waterShader);
    tools::AddBoxBrushModel(level, kLakeWaterModel, 0, tVect3(0.0f, (kLakeBottom + kLakeWater) / 2, 0.0f),
                            tVect3(water.m_fMaxX, (kLakeWater - kLakeBottom) / 2, water.m_fMaxZ), 0);
    // A half sky: the ground hides what lies below the horizon.
    b.Sky(kLakeSkyFaces, true);
    // Each of the two leaves sees both: the visibility is exact, not a fast estimate.
    const size_t leaves = level.m_Leafs.size();
    b.PlainVis(std::vector<uint8_t>(leaves, uint8_t((1u << leaves) - 1)));
    level.m_Info.m_nFullVis = 1;
    b.Zone(tAABB(-l, kLakeBottom, -l, l, kLakeTop, l), 0, uint16_t(shelter ? leaves - 1 : leaves));
    if (shelter)
        b.Zone(shelter->m_Box, uint16_t(leaves - 1), 1);
    // The map's one zone: the lake's open water, with the water's sound over the middle and
    // wind and birds from the shore; a river's banks, with the river's sound.
    const tVect3 middle(0.0f, kLakeWater + 100.0f, 0.0f);
    if (land.m_Basin.m_bChannel) {
        AddZoneEnvironment(level, kRiverBankPreset, middle);
        AddZoneSound(level, "river_ambience", middle);
    } else {
        AddZoneEnvironment(level, kOpenWaterPreset, middle);
        AddZoneSound(level, "lake_ambience", middle);
        AddZoneSound(level, "shore_wind", kLakeWindAt);
        AddZoneSound(level, "shore_birds", kLakeBirdsAt);
    }
    // The shelter's zone: the sound closes in. Under a river's bridge the river still runs.
    if (shelter) {
        AddZoneEnvironment(level, shelter->m_pszPreset, shelter->m_vAt);
        if (land.m_Basin.m_bChannel)
            AddZoneSound(level, "river_ambience", shelter->m_vAt);
    }
    if (!b.BlendTerrain(LakeTerrainChunk(land), why, tools::DirMapBlock(LakeDirMap(land)), kLakeTerVisLevel,
                        LakeTerVisRows(leaves)))
        return false;
    level.m_LightBlock = tools::LightBlock(kLakeAmbient, LakeLights());
    // Grass 24 m around the camera in cells of 25 cm.
    level.m_pGrass = new cTerrainGrass;
    snprintf(level.m_pGrass->m_szShader, cTerrainGrass::NAME_SIZE, "%s", "TerrainGrass");
    snprintf(level.m_pGrass->m_szMaskFile, cTerrainGrass::NAME_SIZE, "Bsp/%s_grass.msk", land.m_pszMap);
    level.m_pGrass->m_fSize = 24.0f;
    level.m_pGrass->m_nCells = 96;
    level.m_pGrass->m_fBladeWidth = 0.3f;
    level.m_pGrass->m_fBladeHeight = 0.4f;
    // The plants: reeds in the weed, through the water into the air (in both leaves), trees
    // and bushes on the hills (in the air).
    const tLakePlants& plants = LakePlants(land);
    const struct
    {
        const char* m_pszName;
        const std::vector<tVect3>& m_Feet;
        tAABB m_Bound;
        bool m_bInWater;
    } kinds[] = {
        { kLakeReedName, plants.m_Reeds, tools::kReedStalk, true },
        { kLakeTreeName, plants.m_Trees, tAABB(tools::kTreeCrown[0].min.x, 0.0f, tools::kTreeCrown[0].min.z,
                                               tools::kTreeCrown[0].max.x, tools::kTreeCrown[1].max.y,
                                               tools::kTreeCrown[0].max.z), false },
        { kLakeBushName, plants.m_Bushes, tools::kBushCrown, false },
    };
    for (const auto& kind : kinds) {
        tBspModelName name{};
        snprintf(name.m_szName, sizeof name.m_szName, "%s", kind.m_pszName);
        name.m_nTreeLevel = -1;
        level.m_ModelNames.push_back(name);
        const tAABB& box = kind.m_Bound;
        for (const tVect3& foot : kind.m_Feet) {
            tBspStaticModel placed{};
            placed.m_bName = uint8_t(level.m_ModelNames.size() - 1);
            placed.m_wBush = 0xFFFF;
            placed.m_Bounds = tAABB(foot.x + box.min.x * 100.0f, foot.y + box.min.y * 100.0f, foot.z + box.min.z * 100.0f,
                                    foot.x + box.max.x * 100.0f, foot.y + box.max.y * 100.0f,
                                    foot.z + box.max.z * 100.0f);
            const uint16_t index = uint16_t(level.m_StaticModels.size());
            level.m_StaticModels.push_back(placed);
            level.m_Placements.push_back({ foot, tVect3(0.0f, 0.0f, 0.0f), tVect3(1.0f, 1.0f, 1.0f) });
            b.LeafModel(0, index);
            if (kind.m_bInWater)
                b.LeafModel(1, index);
        }
    }
    // The drawn water: the water models over the whole lake, seen from the air and from under
    // the surface. The quad keeps the water's content and stands in where they do not load.
    PlaceWaterModels(b, level, water.m_fMinX, water.m_fMinZ, water.m_fMaxX, water.m_fMaxZ, kLakeWater, { 0, 1 },
                     land.m_pszWaterModel);
    // Broken water over the gravel bars, seen from the air.
    PlaceRiffleModels(b, level, land.m_Basin, water.m_fMinZ, water.m_fMaxZ, kLakeWater, { 0 });
    // Rain over the water, all of it in the air leaf; each streak splashes on the water's quad.
    auto* rain = new cBspRain;
    rain->SetTree(&level);
    for (int i = 0; i < kLakeRainSide * kLakeRainSide; ++i) {
        const float x = kLakeRainCorner + float(i % kLakeRainSide) * kLakeRainStep;
        const float z = kLakeRainCorner + float(i / kLakeRainSide) * kLakeRainStep;
        tBspRainStreak streak{};
        streak.m_Upper.m_vPos = tVect3(x, kLakeWater + kLakeRainHeight, z);
        streak.m_Lower.m_vPos = tVect3(x, kLakeWater, z);
        streak.m_Upper.m_vNormal = streak.m_Lower.m_vNormal = tVect3(0.0f, 0.0f, 1.0f);
        streak.m_Lower.m_fV = 1.0f;
        streak.m_bFlags = 1;
        streak.m_nSurf = 0;
        rain->m_Streaks.push_back(streak);
    }
    rain->m_fWidth = kLakeRainWidth;
    rain->m_LeafStreaks.assign(leaves, {});
    for (size_t i = 0; i < rain->m_Streaks.size(); ++i)
        rain->m_LeafStreaks[0].push_back(uint16_t(i));
    snprintf(rain->m_szRainShader, cBspRain::SHADER_NAME, "%s", kLakeRainShader);
    snprintf(rain->m_szSplashShader, cBspRain::SHADER_NAME, "%s", kLakeSplashShader);
    level.m_pRain = rain;
    b.EntityText(entityText);
    return b.Finish(why);
}

const tContentPart& LakePart()
{
    static const tContentPart part = { "sl", WriteLake, LakeReaders };
    return part;
}

const std::vector<tContentPart>& RiverParts()
{
    static const std::vector<tContentPart> parts = { { "sr1", WriteRiverStretch<0>, RiverReaders<0> },
                                                     { "sr2", WriteRiverStretch<1>, RiverReaders<1> } };
    return parts;
}

const tContentPart& MenuMapPart()
{
    static const tContentPart part = { "menu", WriteMenuMap,
                                       [] { return std::vector<tReader>{ { kMenuLevel, ReadMenuMap }, { kMenuTypeMap, ReadLakeTypeMap } }; } };
    return part;
}

const tContentPart& TutorialMapPart()
{
    static const tContentPart part = { "tt", WriteTutorialMap, [] {
                                          return std::vector<tReader>{ { kTutorialLevel, ReadTutorialMap },
                                                                       { kTutorialTypeMap, ReadLakeTypeMap } };
                                      } };
    return part;
}

const tContentPart& TestLevelPart()
{
    static const tContentPart part = { "t1", WriteTestLevel, TestLevelReaders };
    return part;
}

const tContentPart& HalfSkyPart()
{
    static const tContentPart part = { "hsky", WriteHalfSky,
                                       [] { return std::vector<tReader>{ { kHalfSkyLevel, ReadHalfSky } }; } };
    return part;
}

const tContentPart& AiLevelPart()
{
    static const tContentPart part = { "ai", WriteAiLevel,
                                       [] { return std::vector<tReader>{ { kAiLevel, ReadAiLevel } }; } };
    return part;
}

const tContentPart& ShaderRoomsPart()
{
    static const tContentPart part = { "shd6", WriteShaderRooms,
                                       [] { return std::vector<tReader>{ { kShaderLevel, ReadShaderRooms } }; } };
    return part;
}

} // namespace mkcontent

namespace mkcontent {

const tContentPart& BoxRoomsPart()
{
    static const tContentPart part = { "box", WriteBoxRooms, [] {
                                          return std::vector<tReader>{ { kBoxLevel, ReadBoxRooms },
                                                                       { kBoxPairSkinPath, ReadBoxPair } };
                                      } };
    return part;
}

} // namespace mkcontent

namespace mkcontent {

namespace {

bool WriteCTBRooms(cContentTree& tree, const fs::path& sources)
{
    cBspTree level;
    std::string why;
    if (!tools::BuildCTBRooms(level, why))
        return tree.Fail(std::string(kCTBLevel) + ": " + why);
    return WriteLevel(tree, kCTBLevel, level);
}

void ReadCTBRooms(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    bool marked = level->m_ModelNames.size() == 3;
    for (const tBspModelName& name : level->m_ModelNames)
        marked = marked && (name.m_dwFlags & BSP_NAME_CTB);
    if (!marked)
        verify.Fault(path, "its model names are not all marked for size classing");
    level->UpdateCTBClasses();
    bool lowest = false, highest = false;
    for (const tBspStaticModel& model : level->m_StaticModels) {
        lowest = lowest || model.m_bCTBClass == 0;
        highest = highest || model.m_bCTBClass == 255;
    }
    if (!lowest || !highest)
        verify.Fault(path, "its static models do not fill the lowest and the highest size class");
    UnloadMap();
}

bool WriteVisRooms(cContentTree& tree, const fs::path& sources)
{
    tools::tRoomsPlan plan;
    plan.m_nRooms = kVisLevelRooms;
    plan.m_bEveryChunk = false;
    cBspTree level;
    std::string why;
    if (!tools::BuildRooms(level, plan, why))
        return tree.Fail(std::string(kVisLevel) + ": " + why);
    return WriteLevel(tree, kVisLevel, level);
}

void ReadVisRooms(cVerify& verify, const std::string& path)
{
    cBspTree* level = LoadMap(verify, path);
    if (!level)
        return;
    if (!level->m_bPackedVis || level->m_Leafs.size() != size_t(kVisLevelRooms) || !level->GetPvsCache()) {
        verify.Fault(path, "it does not hold packed rows for its rooms");
    } else {
        const uint8_t* row = level->GetPvsCache()->GetRow(0).m_pLeafRow;
        if (row[0] != 0x03)
            verify.Fault(path, "its first room does not see just itself and its neighbour");
    }
    UnloadMap();
}

} // namespace

const tContentPart& CTBRoomsPart()
{
    static const tContentPart part = { "ctb", WriteCTBRooms,
                                       [] { return std::vector<tReader>{ { kCTBLevel, ReadCTBRooms } }; } };
    return part;
}

const tContentPart& VisRoomsPart()
{
    static const tContentPart part = { "vis", WriteVisRooms,
                                       [] { return std::vector<tReader>{ { kVisLevel, ReadVisRooms } }; } };
    return part;
}

std::string BlendTerrainChunk()
{
    // Heights in steps of 0.1 from 300 units below the water: a shallow dip to the middle.
    tools::tTerrainPlan plan = tools::TerrainOf(2, 2, 3, [](int gx, int gz) {
        const int dx = gx - 8, dz = gz - 8;
        return uint16_t((2000 + 10 * (dx * dx + dz * dz)) & ~1);
    });
    for (tools::tTerrainBlockPlan& block : plan.blocks)
        block.layers = 0x3;
    plan.origin[0] = plan.origin[2] = -kBlendHalfSize;
    plan.origin[1] = -300.0f;
    plan.cell[0] = plan.cell[2] = 2.0f * kBlendHalfSize / 16.0f;
    plan.cell[1] = 0.1f;
    cBlendTerrain extra;
    extra.m_nLayers = 2;
    extra.m_pLayers.assign(2 * cBlendTerrain::LAYER_RECORD_SIZE, 0);
    snprintf(extra.m_szShaderBase, sizeof extra.m_szShaderBase, "bt");
    // Slots: masks and details 0 .. 3, the caustic 4, the colour map 5 and the fog ramp 6.
    extra.m_nCausticSlot = 4;
    extra.m_nColorMapSlot = 5;
    extra.m_nFirstCausticLayer = 1;
    extra.m_nCausticLayers = 1;
    extra.m_nPlatform = 2;
    std::string chunk = tools::TerrainBlock(plan);
    extra.SaveExtra(chunk);
    return chunk;
}

const tContentPart& BlendTerrainPart()
{
    static const tContentPart part = { "bt", WriteBlendTerrain,
                                       [] { return std::vector<tReader>{ { kBlendLevel, ReadBlendTerrain } }; } };
    return part;
}

} // namespace mkcontent
