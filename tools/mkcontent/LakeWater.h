#pragma once
// The lake's water as a static model of the part "models": water.model, one bone
// "water" and one part, and water.skin beside it, whose one level of detail holds
// one stream mesh ("MeshRSD") carrying a water stream ("RSDPertRRPC") of a flat
// grid on that bone, drawn with the shader "Water". The levels lay it in square
// tiles over their water (PlaceWaterModels). Verify precaches the skin
// through the model manager, finds the mesh with its stream, and checks that
// saving it again gives the same bytes. The river's riffle strip (riffles_sr1.model and
// .skin) is read back through the model manager: one rigid mesh flat on the water under
// its own shader, saving to the same bytes.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

class cBspTree;
class cDataItemNode;

namespace tools {
class cLevelBuilder;
}

namespace mkcontent {

class cContentTree;

// The name the levels give the water's skin: it holds "WATER", which marks its models as water.
constexpr const char* kWaterModelName = "objects/lake/water/water.skin";
// The river's stretches' water: the lake's surface under shaders of their own, "Water_sr1"
// and "Water_sr2", whose ripples drift down the channel with the current.
constexpr const char* kRiverWaterModelNames[2] = { "objects/lake/water/water_sr1.skin",
                                                   "objects/lake/water/water_sr2.skin" };
// The broken white water over the upper stretch's riffles: a flat strip across the channel
// over each gravel bar's crest, a little above the tiles, drawn with them and after them
// (its name holds "WATER"), blended by the foam's alpha under the shader "Riffles_sr1".
constexpr const char* kRiffleModelName = "objects/lake/water/riffles_sr1.skin";
constexpr float kRiffleAcross = 27.0f;  // the strip's length across the channel, metres
constexpr float kRiffleAlong = 5.0f;    // and its width down it
constexpr float kRiffleLift = 5.0f;     // level units over the water's height

// A tile's side in metres, and its vertices a side: a vertex a metre, some six to the
// wave, which runs diagonally with a wavelength of one texture repeat.
constexpr float kWaterTileSide = 32.0f;
constexpr int kWaterTileGrid = 33;
// Texture repeats across a tile: whole, so that neighbouring tiles meet in wave and normal map.
constexpr float kWaterTileTexture = 4.0f;

// Lays the water's tiles over the box's x and z at its height (level units, 1/100 m),
// linked into the given leaves; the tiles at the edge reach past the box by less than one.
// The tiles are of the skin named, the lake's unless told.
void PlaceWaterModels(tools::cLevelBuilder& builder, cBspTree& level, float minX, float minZ, float maxX,
                      float maxZ, float height, std::initializer_list<int> leafs,
                      const char* model = kWaterModelName);

// Lays a riffle strip over each crest of the basin's gravel bars inside the box's z, centred
// on the channel there, at the water's height and the lift, linked into the given leaves
// after the tiles there so that it is drawn over them. None when the basin has no riffles.
struct tBasinPlan;
void PlaceRiffleModels(tools::cLevelBuilder& builder, cBspTree& level, const tBasinPlan& basin, float minZ,
                       float maxZ, float height, std::initializer_list<int> leafs);

// False when a skin could not be built and saved; the tree holds the reason. The lake's and the river's.
bool WriteLakeWater(cContentTree& tree);
std::vector<tReader> LakeWaterReaders();
// The skin's bytes as its Save writes them, drawn by the shader given; empty when it failed.
std::string LakeWaterSkinBytes(const char* shader = "Water");
// The converter's input of the skin's one mesh, from which its water stream is built.
std::unique_ptr<cDataItemNode> LakeWaterInput(const char* shader = "Water");

} // namespace mkcontent
