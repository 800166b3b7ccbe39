#pragma once
// The sample models of the game directory, made through the program's own
// classes: skeletons of named bones and tags, two-key animations and model
// parts whose bones are gathered by the tree before saving, so that loading
// finds them by the part numbers the bones carry.
// - "boat": tags "driver", "fisher", "sit", "helix", "Camera"; part 0 plays
//   "left&right" and "turn", and once each "capture1" to "capture3".
// - "human": nine box bones with the pelvis "Bip", a spine bone, "hand_r" and
//   the tags "hcapture", "hrod"; parts "legs" ("idle", "walk"), "torso",
//   "hand" and "Head", each with the game's script class in "bsm"; the legs a
//   "HumanLegs", the torso a "HumanTorso" turning and bending "spine".
// - "lure": "line", "mass_center", "mass_center1", "tail" and the hooks: eyes
//   "hook01" and (on the tail) "hook02", each pointing its x axis down to its
//   hook "hook04", "hook05"; part 0 with "bsm"; a particle skeleton of one
//   link control per eye.
// - "fish": "spine", tags "hooked", "fcapture"; part 0 with "bsm" plays
//   "swim" (with a velocity) and "capture".
// - "rod": "rod01" and the tag "tip" along its x axis; part 0 plays "bend"
//   once; a particle skeleton of three particles, hinges on "rod" and "rod01".
// - "fishrod": the angler's rod, "rod01" and its tip "rod_line" along its x axis;
//   part 0 with "bsm"; a particle skeleton of three particles over the three bones.
// - "sunfish": the schools' small fish, a body and a "tail"; part 0 plays "swim".
// - "fishind": the tutorial's fish marker, one box bone.
// - "line": a spool of line for the tackle pages, one bone.
// - "arcadearrow": the cast target's arrow; part 0 plays "arrow".
// - "mhuman", "mlure": the menu scene's angler (part "body" plays "idle") and lure
//   ("line"), neither with a script class.
// - "menucam": the menu scene's camera rig: tags "Camera", "dchar", "drod", "dlure";
//   part 0 plays "cam_anim" (looping) and, once each, "human1" to "human5".
// - "waterrays": the light rays under water, one box about the camera.
// - "flag": the compass's wind flag, "flag" and its "cloth"; part 0 plays "flag".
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
