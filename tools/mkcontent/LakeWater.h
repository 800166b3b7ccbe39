#pragma once
// The lake's water as a static model of the part "models": water.model, one bone
// "water" and one part, and water.skin beside it, whose one level of detail holds
// one stream mesh ("MeshRSD") carrying a water stream ("RSDPertRRPC") of a flat
// grid on that bone, drawn with the shader "Water". Verify precaches the skin
// through the model manager, finds the mesh with its stream, and checks that
// saving it again gives the same bytes.

#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

// False when the skin could not be built and saved; the tree holds the reason.
bool WriteLakeWater(cContentTree& tree);
std::vector<tReader> LakeWaterReaders();
// The skin's bytes as its Save writes them; empty when it failed.
std::string LakeWaterSkinBytes();

} // namespace mkcontent
