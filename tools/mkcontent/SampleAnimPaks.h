#pragma once
// The sample animation paks of the part "models": game.ap and boat.ap beside
// the adult male, guide.ap and boat.ap beside guide1, each saved by the pak's
// own Save. Verify loads each through the file manager by the pak's Load and
// checks that saving it again gives the same bytes.

#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

// False when a pak could not be built and saved; the tree holds the reasons.
bool WriteSampleAnimPaks(cContentTree& tree);
std::vector<tReader> SampleAnimPakReaders();
// The bytes of the builder's sample pak of that name ("game.ap") as its Save
// writes them; throws std::invalid_argument for a name of none, empty when the save failed.
std::string SampleAnimPakBytes(const std::string& name);

} // namespace mkcontent
