#include "tools/mkcontent/GameScripts.h"

#include "tools/mkcontent/ScriptProject.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

// The states the angler's code sets on every part of its model.
const std::vector<const char*> kPartStates = { "IdleStart", "Drive",   "Sit",      "Fishing",  "Catch",
                                               "EnterFighting", "GuideOn", "GuideOff", "TurnLeft", "TurnRight" };

const tScriptProjectSpec& BodyProject()
{
    static const tScriptProjectSpec spec = [] {
        std::vector<const char*> torso = kPartStates;
        torso.insert(torso.end(), { "EnterCasting", "Casting", "CastingArcade", "EnterFishing" });
        return tScriptProjectSpec{ "the body-state project", "scripts/models/GameScr.spj", kGameCompiled,
                                   { { "cAnglerLegs", "cExtHumanBSM", {}, kPartStates },
                                     { "cAnglerTorso", "cExtHumanBSM", { "Evaluate" }, torso },
                                     { "cAnglerHand", "cExtHumanBSM", {}, kPartStates },
                                     { "cAnglerHead", "cExtHumanBSM", {}, kPartStates } } };
    }();
    return spec;
}

// The world class the lake's "world_properties" names answers every angler event.
const tScriptProjectSpec& LakeWorldProject()
{
    static const tScriptProjectSpec spec{ "the lake's world project",
                                          "scripts/levels/sl/world.spj",
                                          kLakeWorldCompiled,
                                          { { "cWorldSl",
                                              "cScrBaseGameClass",
                                              { "OnFishing", "OnDriving", "OnSitting", "OnChooseCast", "OnBeginCast",
                                                "OnCast", "OnEndCast", "OnReel", "OnBite", "OnSpit", "OnHook",
                                                "OnCatch", "OnLineBrake" },
                                              {} } } };
    return spec;
}

// The lake's trigger class logs its activation and keeps the state it ends in.
const tScriptProjectSpec& LakeTriggersProject()
{
    static const tScriptProjectSpec spec{ "the lake's trigger project",
                                          "scripts/levels/sl/triggers.spj",
                                          kLakeTriggersCompiled,
                                          { { "cTrigSl", "cScrEntity", { "Activate" }, { "Inactive", "Activated" } } } };
    return spec;
}

// The test level's box class makes its body and logs where it comes to rest.
const tScriptProjectSpec& TestLevelDropProject()
{
    static const tScriptProjectSpec spec{ "the test level's drop project",
                                          "scripts/levels/t1/drop.spj",
                                          kTestLevelDropCompiled,
                                          { { "cDropT1", "cScrEntity", { "Spawn", "Update" }, {} } } };
    return spec;
}

template <const tScriptProjectSpec& (*Spec)()>
void ReadProject(cVerify& verify, const std::string& path)
{
    ReadScriptProject(verify, path, Spec());
}

template <const tScriptProjectSpec& (*Spec)()>
void CheckSources(cVerify& verify, const std::string& path)
{
    CheckScriptSources(verify, path, Spec());
}

} // namespace

bool WriteGameScripts(cContentTree& tree, const fs::path& sources)
{
    const bool body = WriteScriptProject(tree, sources, BodyProject());
    const bool triggers = WriteScriptProject(tree, sources, LakeTriggersProject());
    const bool drop = WriteScriptProject(tree, sources, TestLevelDropProject());
    return WriteScriptProject(tree, sources, LakeWorldProject()) && body && triggers && drop;
}

std::vector<tReader> GameScriptReaders()
{
    return { { kGameCompiled, ReadProject<BodyProject> },
             { kGameProject, CheckSources<BodyProject> },
             { kLakeWorldCompiled, ReadProject<LakeWorldProject> },
             { kLakeWorldProject, CheckSources<LakeWorldProject> },
             { kLakeTriggersCompiled, ReadProject<LakeTriggersProject> },
             { kLakeTriggersProject, CheckSources<LakeTriggersProject> },
             { kTestLevelDropCompiled, ReadProject<TestLevelDropProject> },
             { kTestLevelDropProject, CheckSources<TestLevelDropProject> } };
}

} // namespace mkcontent
