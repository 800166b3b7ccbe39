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

// The fish model's body-state class.
const tScriptProjectSpec& FishProject()
{
    static const tScriptProjectSpec spec{ "the fish body-state project",
                                          "scripts/models/FishScr.spj",
                                          kFishCompiled,
                                          { { "cLbassFish", "cExtFishScr", { "Evaluate" },
                                              { "Swim", "Bite", "Fight", "Landed" } } } };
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

// The lake's fish spawn class, which the spawn manager runs for the map "sl".
const tScriptProjectSpec& LakeSpawnProject()
{
    static const tScriptProjectSpec spec{ "the lake's fish spawn project",
                                          "scripts/levels/sl/spawn.spj",
                                          kLakeSpawnCompiled,
                                          { { "cScrFishSpawn_sl", "cScrFishSpawner", { "OnInit", "OnInit_1" }, {} } } };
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
    const bool fish = WriteScriptProject(tree, sources, FishProject());
    const bool triggers = WriteScriptProject(tree, sources, LakeTriggersProject());
    const bool spawn = WriteScriptProject(tree, sources, LakeSpawnProject());
    return WriteScriptProject(tree, sources, LakeWorldProject()) && body && fish && triggers && spawn;
}

std::vector<tReader> GameScriptReaders()
{
    return { { kGameCompiled, ReadProject<BodyProject> },
             { kGameProject, CheckSources<BodyProject> },
             { kFishCompiled, ReadProject<FishProject> },
             { kFishProject, CheckSources<FishProject> },
             { kLakeWorldCompiled, ReadProject<LakeWorldProject> },
             { kLakeWorldProject, CheckSources<LakeWorldProject> },
             { kLakeTriggersCompiled, ReadProject<LakeTriggersProject> },
             { kLakeTriggersProject, CheckSources<LakeTriggersProject> },
             { kLakeSpawnCompiled, ReadProject<LakeSpawnProject> },
             { kLakeSpawnProject, CheckSources<LakeSpawnProject> } };
}

} // namespace mkcontent
