#pragma once
// The pictures the shipped scenes draw in place of the developers' checker: the
// console's dark translucent panel, the lake's map and its cup for the menus, the
// loading screens' lake views, the sand detail and caustics of the lake's ground and
// the planks of the crate standing on it. Each is made in code from fixed
// parameters, an entry of the sample textures.

#include <cstdint>
#include <vector>

#include "tools/mkcontent/LakeLand.h"

namespace mkcontent {

constexpr int kLoadingPictures = 4;

std::vector<uint32_t> ConsolePanel(int side);
// Bright lines of focused light over black, for adding; they meet across the edges.
std::vector<uint32_t> Caustics(int side);
// Near-white ripples with grain that modulate the sand; they meet across the edges.
std::vector<uint32_t> SandDetail(int side);
// The lake from above, coloured by the height of its ground: water, sand, grass, reeds.
std::vector<uint32_t> LakeMap(int side, const tLandPlan& land = LakeLand());
// Brown planks with dark seams and grain; they meet across the edges.
std::vector<uint32_t> CratePlanks(int side);
// Narrow weathered boards side by side across the texture, for the lake's dock: seams
// between the boards, grain along them.
std::vector<uint32_t> DockPlanks(int side);
// The lake shed's textures: upright boards of weathered red paint with dark seams, rows
// of grey shingles, and the fittings: a plank door in its frame on the left half, a window
// of four panes at the top right, painted trim below it.
std::vector<uint32_t> ShedBoards(int side);
std::vector<uint32_t> ShedShingles(int side);
std::vector<uint32_t> ShedFittings(int side);
// The tournaments' cups, 1 to kCups, each on a backdrop of its own.
constexpr int kCups = 2;
std::vector<uint32_t> Cup(int cup, int side);
// The trophy a won cup shows: a gold cup with a star, on a wooden plinth, over clear alpha.
std::vector<uint32_t> Trophy(int side);
// A view over the lake at one of the times of day, 1 to kLoadingPictures.
std::vector<uint32_t> LoadingPicture(int picture, int side);
// The guide's tackle: a rod with its spinning reel, a crankbait on the line, a spoon and
// a soft worm on a pale board, for a box kTackleAspect times as wide as high.
constexpr float kTackleAspect = 1.4f;
std::vector<uint32_t> Tackle(int side);

} // namespace mkcontent
