#pragma once
// The sample skins of the part "models", each beside its model and saved by the
// skin's own Save: the boat, the adult male, guide1 (whose own guide1.model is
// the human again), the lure's f_S, the fish and the compass's flag. Verify precaches each through
// the model manager by the name the game gives it (the humans with their
// animation paks), sees every part's animations grow by its list of each pak,
// that its make-up names its one shader (the light rays' own "fx_waterrays"), and
// that saving the skin again gives the same bytes.

#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace mkcontent {

class cContentTree;

// False when a skin could not be built and saved; the tree holds the reasons.
bool WriteSampleSkins(cContentTree& tree);
std::vector<tReader> SampleSkinReaders();
// The bytes of the skin of the builder's sample model as its Save writes them,
// naming the model file given; empty when the sample is none or the save failed.
std::string SampleSkinBytes(const std::string& sample, const std::string& modelFile,
                            const char* shaderName = tools::kSampleMeshShader);

} // namespace mkcontent
