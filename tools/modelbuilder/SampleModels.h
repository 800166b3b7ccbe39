#pragma once
// The sample models of the game directory, made through the program's own
// classes: skeletons of named bones and tags, two-key animations and model
// parts whose bones are gathered by the tree before saving, so that loading
// finds them by the part numbers the bones carry.
// - "boat": tags "driver", "fisher", "sit", "helix", "Camera"; part 0 plays
//   "left&right" and "turn".
// - "human": nine box bones with the pelvis "Bip", a spine bone, "hand_r" and
//   the tags "hcapture", "hrod"; parts "legs" ("idle", "walk"), "torso",
//   "hand" and "Head", each with the game's script class in "bsm".
// - "lure": "line", "mass_center", "mass_center1"; part 0 with "bsm".
// - "fish": "spine", tags "hooked", "fcapture"; part 0 with "bsm" plays
//   "swim" (with a velocity) and "capture".
// - "rod": the tag "tip"; part 0 plays "bend" once.
// The definitions are saved and loaded by their own Save and Load.

#include <cstdint>
#include <string>
#include <vector>

class cModelDef;

namespace tools {

// The names of the sample models, in the order they are written.
const std::vector<std::string>& SampleModelNames();
// Fills an empty definition with the named sample; false for a name of none.
bool BuildSampleModel(const std::string& name, cModelDef& def);
} // namespace tools
