#pragma once
// The lake's land: the plan of its basin, and the ground drawn as a blended terrain
// of four layers (sand, rock, grass, mud and weed) through the shaders "sl_RR_CC",
// one a block, which the generator writes as the script part "Scripts\lake.script" of
// the shader pack. Each block's shader names its layers' masks (32 x 32, the weight in
// alpha, from the basin's heights and slopes), the layers' detail textures (noise:
// sand and rock as DDS files with their mip chains, DXT1 and 32-bit, weed and grass as JPEG), the
// caustic over the mud and weed under the water, and the block's colour map (64 x 64),
// which bakes the sun's light on the slopes and the water's tint over the bed.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"
#include "tools/mkcontent/Basin.h"
#include "tools/mkcontent/LakeWater.h"
#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

// The basin's extent: 5 x 5 blocks of 32 cells of 2.5 m, 400 m across.
constexpr int kLakeLandBlocks = 5;
constexpr int kLakeLandLevels = 5;
constexpr float kLakeLandCell = 250.0f;
constexpr float kLakeLandHalf = 0.5f * float(kLakeLandBlocks << kLakeLandLevels) * kLakeLandCell;
constexpr const char* kLakeShaderBase = "sl";
constexpr const char* kLakeGroundScript = "Scripts\\lake.script";
constexpr const char* kLakeGroundLoose = "Tolvar/scripts/lake.script";

// A map of land around water drawn alike: its name, which names its ground's shaders
// ("<map>_RR_CC") and files, and its basin. The lake "sl" and the river's two stretches,
// "sr1" narrow and quick with riffles, "sr2" wide and slow.
struct tLandPlan
{
    const char* m_pszMap;
    tBasinPlan m_Basin;
    const char* m_pszWaterModel = kWaterModelName;  // the skin of its water's tiles
};
const tLandPlan& LakeLand();
// A layer's detail picture (BASIN_SAND ..) of a side, as its file is made from it.
std::vector<uint32_t> LakeDetail(int layer, int side);
const std::vector<const tLandPlan*>& RiverLands();
// Every map drawn so, the lake first.
const std::vector<const tLandPlan*>& WaterLands();

const tBasinPlan& LakeBasin();
// The material of the map's material map (Maps.h) in a cell, the basin's at its middle,
// and in the cell that holds (x, z).
uint8_t LakeMaterialCell(int column, int row, const tLandPlan& land = LakeLand());
uint8_t LakeMaterialAt(float x, float z, const tLandPlan& land = LakeLand());
// The cell as the written material map holds it: forbidden to the boat also where the shore
// rises within the hull's reach of its middle, so that a boat stopped by the ground stands on
// forbidden material, which the reset key takes it back from.
uint8_t LakeTypeMapCell(int column, int row, const tLandPlan& land = LakeLand());
// The layers a block draws: bit l for each layer whose weight reaches half somewhere in it. A
// fainter layer is left out and its weight shared among the drawn ones: each costs a pass.
uint32_t LakeBlockLayers(int column, int row, const tLandPlan& land = LakeLand());
// The script of the blocks' shaders of every map drawn so.
std::string LakeGroundScript();
// The map's masks and colour maps with the detail and caustic textures all share; false
// when one could not be written. The readers read those of every map drawn so.
bool WriteLakeGround(cContentTree& tree, const tLandPlan& land = LakeLand());
std::vector<tReader> LakeGroundReaders();

// Where the plants stand, level units (x, ground height, z), in a fixed order: clumps of
// reeds in the weed of the shallows, trees and bushes on the grass of the hills.
struct tLakePlants
{
    std::vector<tVect3> m_Reeds, m_Trees, m_Bushes;
};
const tLakePlants& LakePlants(const tLandPlan& land = LakeLand());

} // namespace mkcontent
