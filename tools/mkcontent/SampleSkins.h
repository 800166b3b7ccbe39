#pragma once
// The sample skins of the part "models", each beside its model and saved by the
// skin's own Save: the boat, the adult male, guide1 (whose own guide1.model is
// the human again), the lure's f_S, the fish and the compass's flag. Verify precaches each through
// the model manager by the name the game gives it (the humans with their
// animation paks), sees every part's animations grow by its list of each pak,
// that its make-up names its one shader (the light rays' own "fx_waterrays"), and
// that saving the skin again gives the same bytes.

#include <functional>
#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"
#include "tools/modelbuilder/SampleSkins.h"

class cModelDef;
class cModelSkin;

namespace mkcontent {

class cContentTree;

// A static model's definition and skin, built and saved through the model writers:
// the definition as modelName (the file the skin names, beside it) at modelPath,
// the skin at skinPath; false, with the reason in the tree, when either fails.
bool WriteStaticModel(cContentTree& tree, const char* modelPath, const char* skinPath, const char* modelName,
                      const std::function<void(cModelDef&)>& buildModel,
                      const std::function<void(cModelDef&, cModelSkin&)>& buildSkin);

// False when a skin could not be built and saved; the tree holds the reasons.
bool WriteSampleSkins(cContentTree& tree);
std::vector<tReader> SampleSkinReaders();
// The bytes of the skin of the builder's sample model as its Save writes them,
// naming the model file given; empty when the sample is none or the save failed.
std::string SampleSkinBytes(const std::string& sample, const std::string& modelFile,
                            const char* shaderName = tools::kSampleMeshShader);

} // namespace mkcontent
