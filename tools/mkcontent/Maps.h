#pragma once
// The maps of the sample game directory, each a level written by the level's
// own writer (cBspTree::Save, through the level builder) with the entity text
// of its source "Bsp/<map>.ents":
//  - "sl", the sample lake, in 1/100 m: one plane at the water height, an air
//    leaf above it holding the water's quad and the shore's shed and dock, and a
//    water leaf below; the air cut round the space under the dock, a leaf and a
//    zone of its own; the basin's blended ground (LakeLand.h) and the lake's entities;
//  - "t1", rooms with every chunk the level owns, the start-up test's map, its path
//    finder the area grid over the first room (a deck, a ramp up to it, a link);
//  - "hsky", two rooms under a half sky (side faces from the horizon up, no bottom),
//    with the path grid over their floors;
//  - "shd6", six rooms whose floors take six shaders, one of which no script makes;
//  - "ctb", two rooms of static models in the lowest and the highest size class;
//  - "vis", rooms in a row whose packed rows let each see only its neighbours;
//  - "bt", a small lake whose ground is a blended terrain of 2 x 2 blocks, two layers
//    (the second under caustics), drawn by the shaders "bt_RR_CC".
//  - "sr1" and "sr2", the river's two stretches, written as the lake is over the land
//    of a channel (LakeLand.h), their water tiles over the channel;
//  - "menu", the main menu's scene: the lake's level with the entity text of its own
//    source, the camera rig "camera" standing at the shore;
//  - "tt", the tutorial: the lake's level under its own entity text, a marker to drive
//    to, fish places by it and the help pad.
// verify loads each as the map loader does and checks what the level holds.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/mkcontent/Content.h"
#include "tools/mkcontent/LakeLand.h"
#include "tools/writers/TerrainWriter.h"

class cBspTree;

namespace mkcontent {

constexpr const char* kLakeLevel = "Tolvar/Bsp/sl.bsp";
// The lake's bottom material map: 128 x 128 cells over the basin, each the material the
// basin's heights and slopes give its middle, the shore ring forbidden to the boat.
constexpr const char* kLakeTypeMap = "Tolvar/typemap/sl.mat";
// The menu scene stands on the lake's level, so it keeps the lake's bottom.
constexpr const char* kMenuTypeMap = "Tolvar/typemap/menu.mat";
constexpr int kLakeTypeMapCells = 128;
// The lake's grass mask: 256 x 256 cells over the terrain, grass where the ground's grass layer holds.
constexpr const char* kLakeGrassMask = "Tolvar/Bsp/sl_grass.msk";
constexpr int kLakeGrassCells = 256;
constexpr const char* kMenuLevel = "Tolvar/Bsp/menu.bsp";
// The tutorial stands on the lake's level too, with the lake's bottom.
constexpr const char* kTutorialLevel = "Tolvar/Bsp/tt.bsp";
constexpr const char* kTutorialTypeMap = "Tolvar/typemap/tt.mat";
// The menu scene's camera rig, which the menu map's entity "camera" shows.
constexpr const char* kMenuCameraSkin = "objects/menu/camera/camera.skin";
constexpr const char* kTestLevel = "Tolvar/Bsp/t1.bsp";
// The test level's portal file, beside it.
constexpr const char* kTestPortals = "Tolvar/Bsp/t1.prt";
constexpr const char* kHalfSkyLevel = "Tolvar/Bsp/hsky.bsp";
// One floor room with the path grid's both chunks, for the characters' brains.
constexpr const char* kAiLevel = "Tolvar/Bsp/ai.bsp";
// The floors of the rooms a path grid covers are solid, a content the grid's rays and lines meet.
constexpr uint32_t kRoomsGridFloorContents = BSP_CONTENT_SOLID_SHADER;
// A wall across the first room of ai between its humans a (100, 0, 256) and b (400, 0, 256),
// level units: the follower must go round its end, which leaves 1.6 m open along the far side.
inline const tAABB kAiLevelWall(232.0f, 0.0f, 0.0f, 268.0f, 100.0f, 352.0f);
constexpr const char* kShaderLevel = "Tolvar/Bsp/shd6.bsp";
constexpr const char* kBoxLevel = "Tolvar/Bsp/box.bsp";
constexpr const char* kCTBLevel = "Tolvar/Bsp/ctb.bsp";
constexpr const char* kVisLevel = "Tolvar/Bsp/vis.bsp";
constexpr const char* kBlendLevel = "Tolvar/Bsp/bt.bsp";
// The rooms of vis: each sees itself and its neighbours only.
constexpr int kVisLevelRooms = 4;
// The lake's water height and extent, level units.
constexpr float kLakeWater = 0.0f;
// The sky the lake's world properties name, and the menu map's sky.
constexpr const char* kLakeSky = "sky/lake";
// The lake's sky faces, +x, +y, +z, -x, -y, -z: the time controller's sky shaders, which it
// finds loaded by the level; the half sky drops the bottom face, which keeps the plain sky.
constexpr const char* kLakeSkyFaces[6] = { "sky_xpos", "sky_ypos", "sky_zpos", "sky_xneg", kLakeSky, "sky_zneg" };
// The brush model of the lake's water, which its water entity names as "~water".
constexpr const char* kLakeWaterModel = "water";
// The lake's reeds: the level's model name, which the ambience's plant type names too,
// and the files it instances.
constexpr const char* kLakeWeedModelPath = "Tolvar/Objects/Static/weed_a/weed_a.model";
constexpr const char* kLakeWeedSkinPath = "Tolvar/Objects/Static/weed_a/weed_a.skin";
constexpr const char* kLakeReedName = "objects/static/reed_a/reed_a.skin";
constexpr const char* kLakeReedModelPath = "Tolvar/Objects/Static/reed_a/reed_a.model";
constexpr const char* kLakeReedSkinPath = "Tolvar/Objects/Static/reed_a/reed_a.skin";
// The hills' trees and bushes, which the ambience's plant types name too.
constexpr const char* kLakeTreeName = "objects/static/tree_a/tree_a.skin";
constexpr const char* kLakeTreeModelPath = "Tolvar/Objects/Static/tree_a/tree_a.model";
constexpr const char* kLakeTreeSkinPath = "Tolvar/Objects/Static/tree_a/tree_a.skin";
constexpr const char* kLakeBushName = "objects/static/bush_a/bush_a.skin";
constexpr const char* kLakeBushModelPath = "Tolvar/Objects/Static/bush_a/bush_a.model";
constexpr const char* kLakeBushSkinPath = "Tolvar/Objects/Static/bush_a/bush_a.skin";
// The bird the lake's flyers fly, and the tutorial pad's model.
constexpr const char* kLakeBirdModelPath = "Tolvar/Objects/Animals/bird/bird.model";
constexpr const char* kLakeBirdSkinPath = "Tolvar/Objects/Animals/bird/bird.skin";
// The dock's crates and the buoys off it, which the shore's entities name.
constexpr const char* kLakeCrateModelPath = "Tolvar/Objects/Static/crate/crate.model";
constexpr const char* kLakeCrateSkinPath = "Tolvar/Objects/Static/crate/crate.skin";
constexpr const char* kLakeBuoyModelPath = "Tolvar/Objects/Static/buoy/buoy.model";
constexpr const char* kLakeBuoySkinPath = "Tolvar/Objects/Static/buoy/buoy.skin";
constexpr const char* kLakeBuoyTexture = "Tolvar/textures/buoy_red.tga";
// The pad's entity names "Objects/Menu/Pad/Pad.skin"; the game finds names without regard
// to case, and the tree keeps one spelling of the menu models' directory.
constexpr const char* kPadModelPath = "Tolvar/Objects/menu/Pad/Pad.model";
constexpr const char* kPadSkinPath = "Tolvar/Objects/menu/Pad/Pad.skin";
constexpr float kLakeHalfSize = 8000.0f;
constexpr float kLakeBottom = -500.0f;
constexpr float kLakeTop = 5000.0f;
// The shore behind the boat's start, where the anglers walk: the ground from the car park on
// the bank down to the water's edge and out over the dock that the lake's path grid covers, and the car park.
inline constexpr tAABB kLakeShoreWalk(-1500.0f, kLakeBottom, -9300.0f, 1500.0f, kLakeTop, -6600.0f);
inline constexpr tVect3 kLakeCarPark(600.0f, 0.0f, -9000.0f);
// The shore's shed on the bank, between the car park and the water's edge, and its shader.
inline constexpr tAABB kLakeShed(-100.0f, 100.0f, -8500.0f, 500.0f, 400.0f, -8200.0f);
constexpr const char* kLakeShedShader = "sl/shed";
// The shore's wooden dock: a deck from the bank (its end under the ground) out over the
// shallows, on posts, with steps down to the water at its end; drawn in planks.
inline constexpr tAABB kLakeDeck(-120.0f, 50.0f, -7600.0f, 120.0f, 60.0f, -6700.0f);
constexpr const char* kLakeDockShader = "sl/dock";
constexpr const char* kLakeDockTexture = "Tolvar/textures/dock.tga";
// The mark at the deck's end that the walker goes to, a crate (the entity "dock" of sl.ents).
inline constexpr tVect3 kLakeDockMark(60.0f, 60.0f, -6800.0f);
// The air between the water and the deck, a leaf of its own: the zone under the dock.
inline constexpr tAABB kLakeUnderDock(kLakeDeck.min.x, kLakeWater, kLakeDeck.min.z, kLakeDeck.max.x,
                                      kLakeDeck.min.y, kLakeDeck.max.z);
// A solid box standing on a lake's land, drawn with its shader.
struct tLakeSolid
{
    tAABB m_Box;
    const char* m_pszShader;
};
// The sample lake's solids: the shed, then the dock's deck, posts and steps.
std::vector<tLakeSolid> LakeSolids();
// The lake's ground: the basin's blocks (LakeLand.h), heights in steps of 0.1 above the
// lake's bottom; one cell cut out on the land; block (c, r) drawn with "sl_rr_cc".
constexpr int kLakeTerrainBlocks = 5;
constexpr int kLakeTerrainLevels = 5;
constexpr float kLakeCell = 250.0f;
constexpr float kLakeHeightStep = 0.1f;
constexpr int kLakeHoleX = 150, kLakeHoleZ = 150;   // the hole's global cell
// The lake's noon: the way the sun's light travels (unit; high and ahead of the boat's
// start), its colour and the ambient, such that mid-grey turned from the sun keeps over a
// quarter of full and facing it stays below full.
constexpr float kLakeSunDir[3] = { 0.25f, -0.9f, -0.357f };
constexpr float kLakeSunColour[4] = { 0.95f, 0.92f, 0.85f, 1.0f };
constexpr float kLakeAmbient[4] = { 0.55f, 0.55f, 0.6f, 1.0f };
// The lake's rain: a square of streaks over the water south-west of the middle, out of
// sight of the middle and of the reeds, from kLakeRainHeight down to the water, in the
// air leaf; they splash on the water's surface. Width in metres, as drawn.
constexpr int kLakeRainSide = 6;
constexpr float kLakeRainCorner = -4000.0f;  // x and z of the first streak
constexpr float kLakeRainStep = 200.0f;
constexpr float kLakeRainHeight = 400.0f;
constexpr float kLakeRainWidth = 0.01f;
constexpr const char* kLakeRainShader = "DefaultRainShader";
constexpr const char* kLakeSplashShader = "rain/splash";
// The terrain visibility rows are split at level 3: 16 cells a block.
constexpr uint32_t kLakeTerVisLevel = 3;
// The rooms of t1.
constexpr int kTestLevelRooms = 12;
// The brush models of t1's train, conveyor and crate, which its entity text names with a "~".
constexpr const char* kTestLevelTrainModel = "train";
constexpr const char* kTestLevelBeltModel = "belt";
constexpr const char* kTestLevelCrateModel = "crate";

const tContentPart& LakePart();
// The river's stretches, "sr1" and "sr2".
const std::vector<tContentPart>& RiverParts();
const tContentPart& MenuMapPart();
const tContentPart& TutorialMapPart();
const tContentPart& TestLevelPart();
const tContentPart& HalfSkyPart();
const tContentPart& AiLevelPart();
const tContentPart& ShaderRoomsPart();
// The box rooms, for the ray queries' checks and benchmark.
const tContentPart& BoxRoomsPart();
// Static models in size classes, and rooms that do not all see each other, for the level drawing.
const tContentPart& CTBRoomsPart();
const tContentPart& VisRoomsPart();
const tContentPart& BlendTerrainPart();
// The chunk of bt's blended terrain: its block and the extra block written by cBlendTerrain::SaveExtra.
std::string BlendTerrainChunk();

// The lake's terrain block, dir map and visibility rows (one per leaf: air, water), as the level builder writes them.
// A river's are alike over its own land.
tools::tTerrainPlan LakeTerrain(const tLandPlan& land = LakeLand());
// The height of the lake's basin at (x, z), level units.
float LakeGround(float x, float z, const tLandPlan& land = LakeLand());
// The lake's dir map, from its ground and its sun.
tools::tDirMapPlan LakeDirMap(const tLandPlan& land = LakeLand());
// The lake's blended terrain chunk: LakeTerrain's blocks and the layers' extra block.
std::string LakeTerrainChunk(const tLandPlan& land = LakeLand());
// One row a leaf, each seeing the whole basin.
std::vector<uint8_t> LakeTerVisRows(size_t leaves = 2);
// The box of a map's drawn water, level units (x and z): the lake's square, a river's channel.
struct tWaterBox
{
    float m_fMinX, m_fMinZ, m_fMaxX, m_fMaxZ;
};
tWaterBox LandWaterBox(const tLandPlan& land);

// The reverb presets of sound/reverb.env that the maps' zones name.
constexpr const char* kOpenWaterPreset = "open_water";
constexpr const char* kUnderDockPreset = "under_dock";
constexpr const char* kRiverBankPreset = "river_bank";
constexpr const char* kUnderBridgePreset = "under_bridge";
// Where the lake's shore sounds come from, level units: wind off the west bank,
// birds in the trees to the north-east.
const tVect3 kLakeWindAt(-9000.0f, 400.0f, 2000.0f);
const tVect3 kLakeBirdsAt(6000.0f, 800.0f, -9000.0f);
// The point under the lake's dock whose zone takes kUnderDockPreset.
const tVect3 kLakeUnderDockAt(0.0f, 25.0f, -7000.0f);

// A sound record of a level: the named sound plays looping at the position, in
// the zone whose leaf holds the position (a river writer places its banks'
// river_ambience so).
void AddZoneSound(cBspTree& level, const char* sound, const tVect3& at);
// The environment record of the zone whose leaf holds the position: the zone's
// reverb preset, by name.
void AddZoneEnvironment(cBspTree& level, const char* preset, const tVect3& at);

// A space over the water that sounds otherwise: a box standing on the water, the reverb
// preset of its zone and the point of its environment record, level units.
struct tShelter
{
    tAABB m_Box;
    const char* m_pszPreset;
    tVect3 m_vAt;
};
// The space under the lake's dock.
inline const tShelter kLakeUnderDockShelter{ kLakeUnderDock, kUnderDockPreset, kLakeUnderDockAt };

// The sample lake in the level, as its file holds it; false with the reason. A river's
// stretch is built by the same writer over its own land.
// Solid boxes stand on it where given (the lake's shed and dock); with a shelter the air
// above the water is cut round its box, a leaf that is a zone of its own, the last leaf.
bool BuildLake(cBspTree& level, const std::string& entityText, std::string& why, const tLandPlan& land = LakeLand(),
               const std::vector<tLakeSolid>& solids = {}, const tShelter* shelter = nullptr);

} // namespace mkcontent
