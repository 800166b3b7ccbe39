#pragma once
// The game's script projects beside the menus': the angler's body-state classes
// (content/src/scripts/models/GameScr.spj, loaded with every map, with the pause
// menu's class), the fish's
// (scripts/models/FishScr.spj, loaded beside it) and the sample
// lake's world class (scripts/levels/sl/world.spj) and its trigger class
// (scripts/levels/sl/triggers.spj), the tutorial's world class with the lake's ambience
// and fish under the tutorial map's names (scripts/levels/tt/world.spj), and the test level's box, player and door classes
// (scripts/levels/t1/drop.spj), compiled as the menu project
// is. Verify loads each project as the game does and makes each class. The lake's
// ambience class runs its set-up against a game client and a level of the reeds'
// model: one plant type on the reeds and one projective caustics shader.

#include <filesystem>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

constexpr const char* kGameProject = "Tolvar/scripts/models/GameScr.spj";
constexpr const char* kGameCompiled = "Tolvar/scripts/models/GameScr.xsc";
constexpr const char* kFishProject = "Tolvar/scripts/models/FishScr.spj";
constexpr const char* kFishCompiled = "Tolvar/scripts/models/FishScr.xsc";
constexpr const char* kLakeWorldProject = "Tolvar/scripts/levels/sl/world.spj";
constexpr const char* kLakeWorldCompiled = "Tolvar/scripts/levels/sl/world.xsc";
constexpr const char* kLakeTriggersProject = "Tolvar/scripts/levels/sl/triggers.spj";
constexpr const char* kLakeTriggersCompiled = "Tolvar/scripts/levels/sl/triggers.xsc";
constexpr const char* kLakeLoadingText = "Tolvar/scripts/Load_des/Loading_sl.txt";
// The river's stretches, "sr1" and "sr2": their world projects and loading texts.
constexpr const char* kRiverWorldSources[2] = { "scripts/levels/sr1/world.spj", "scripts/levels/sr2/world.spj" };
constexpr const char* kRiverWorldProjects[2] = { "Tolvar/scripts/levels/sr1/world.spj",
                                                 "Tolvar/scripts/levels/sr2/world.spj" };
constexpr const char* kRiverWorldCompiled[2] = { "Tolvar/scripts/levels/sr1/world.xsc",
                                                 "Tolvar/scripts/levels/sr2/world.xsc" };
constexpr const char* kRiverLoadingTexts[2] = { "Tolvar/scripts/Load_des/Loading_sr1.txt",
                                                "Tolvar/scripts/Load_des/Loading_sr2.txt" };
constexpr const char* kTutorialWorldProject = "Tolvar/scripts/levels/tt/world.spj";
constexpr const char* kTutorialWorldCompiled = "Tolvar/scripts/levels/tt/world.xsc";
constexpr const char* kTutorialLoadingText = "Tolvar/scripts/Load_des/Loading_tt.txt";
constexpr const char* kTestLevelDropProject = "Tolvar/scripts/levels/t1/drop.spj";
constexpr const char* kTestLevelDropCompiled = "Tolvar/scripts/levels/t1/drop.xsc";
// The anglers who walk the lake's shore.
constexpr const char* kLakeShoreProject = "Tolvar/scripts/levels/sl/shore.spj";
constexpr const char* kLakeShoreCompiled = "Tolvar/scripts/levels/sl/shore.xsc";
constexpr const char* kAiLevelProject = "Tolvar/scripts/levels/ai/ai.spj";
constexpr const char* kAiLevelCompiled = "Tolvar/scripts/levels/ai/ai.xsc";
// The class of the test level's player mover, which its entity text names.
constexpr const char* kTestLevelMoverClass = "cMoverT1";
// The class of the test level's door on its hinge.
constexpr const char* kTestLevelDoorClass = "cDoorT1";
// The class of the test level's rotating door, and of its human by the ladder.
constexpr const char* kTestLevelRotatingClass = "cRotDoorT1";
constexpr const char* kTestLevelLadderManClass = "cLadderManT1";

// False when a project did not compile; the tree holds the reason.
bool WriteGameScripts(cContentTree& tree, const std::filesystem::path& sources);
std::vector<tReader> GameScriptReaders();

} // namespace mkcontent
