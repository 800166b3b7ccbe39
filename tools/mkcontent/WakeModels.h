#pragma once
// The sample boat's wake models of the part "models" under
// Tolvar/Objects/Fx/boat_trail: bt_f_boat, bt_b_boat and bt_s_boat, each a
// definition and a skin saved by their own Save (the builder's WakeModels.h).
// Verify loads each skin with its definition as the boat effects do, through the
// model manager by its game name, and checks that the mesh lies on the water, that the make-up's shader is the wake's own (the two
// waves share one, the ring has another), that its alpha fades through the
// shader manager, that the waves' texture follows the shader's parameter, and that
// saving again gives the same bytes.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

// False when a model could not be built and saved; the tree holds the reason.
bool WriteWakeModels(cContentTree& tree);
std::vector<tReader> WakeModelReaders();

} // namespace mkcontent
