#pragma once
// Life on the upper river "sr1": a footbridge across the channel downstream of the boat's
// start (a deck and a ramp down to each bank, box brush models the entity text places), a post
// on the west bank where the heron lands, the area path grid over the banks and the bridge
// in two layers (the banks under the deck's ends and the deck over them), and the walker's
// and the heron's script project "scripts/levels/sr1/life.spj". verify reads the grid
// back, asks it for a walk from one end of the bridge to the other, and checks that the
// entity text places every part of the bridge at its model's origin.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

class cBspTree;

namespace mkcontent {

class cContentTree;
struct tLandPlan;
struct tShelter;

// The air under the footbridge, where the boat passes under it: from the water up to the
// boat camera's ceiling and 3 m either side of the deck, so that the camera that follows
// the boat through is inside for more than a frame. Null on a stretch with no bridge.
const tShelter* RiverShelter(const tLandPlan& land);

// Adds the bridge's and the post's models and the area path grid to the level and writes the
// life's script project; false, with the reason in why or the tree, when one could not be made.
bool AddRiverLife(cContentTree& tree, const std::filesystem::path& sources, cBspTree& level, const tLandPlan& land,
                  std::string& why);
std::vector<tReader> RiverLifeReaders();

} // namespace mkcontent
