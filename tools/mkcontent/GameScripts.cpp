/*
 * Describes the game's script projects as specs and uses each spec twice: WriteGameScripts hands
 * it to WriteScriptProject to fill the tree, and GameScriptReaders binds it to the readers of the
 * compiled file and of the sources. The compiled body and lake projects have further readers that
 * load the project, make objects of its classes, run them and look at what they set in the engine.
 * The ambience and spawn readers put local objects behind engine globals for that time, and
 * restore the globals before they shut the scripter down.
 */
#include "tools/mkcontent/GameScripts.h"

#include <cstdio>
#include <cstring>

#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/prj/PrjFormat.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/GameDataLoad.h"
#include "game/module/client/GameClient.h"
#include "game/module/menu/MenuManager.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/ObjTimeController.h"
#include "tools/mkcontent/EngineLog.h"
#include "tools/mkcontent/Maps.h"
#include "tools/mkcontent/ScriptProject.h"
#include "tools/mkcontent/Sources.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

// These class names are shared by the specs and by the readers that make instances, so a class
// renamed here stays the same in both.
constexpr const char* kLakeAmbienceClass = "cScrCTBSetup_sl";
constexpr const char* kLakeTimeClass = "cTimeCtrlDef";
constexpr const char* kLakeSpawnClass = "cScrFishSpawn_sl";
constexpr const char* kSpeciesScript = "Tolvar/scripts/gamefishes.lua";
constexpr const char* kCausticsShader = "LakeCaustics";
constexpr const char* kFlareClass = "cLensFlarePC";
constexpr const char* kNoFlareClass = "cLensFlareNULL";
// The flares cLensFlarePC makes above and under the water.
constexpr int kMapFlares = 5;
constexpr int kWaterFlares = 1;
// The clear weather's fog of the lake's ambience script.
constexpr float kLakeFogEnd = 420.0f;
// Three bytes packed from high to low: 170, 190 and 210 give 0xAABED2, which is 11189970 in
// decimal, the form in which the fault message prints a colour.
constexpr uint32_t kLakeFogColour = 170u << 16 | 190u << 8 | 210u;

// The states the angler's code sets on every part of its model.
const std::vector<const char*> kPartStates = { "IdleStart", "Drive",   "Sit",      "Fishing",  "Catch",
                                               "EnterFighting", "GuideOn", "GuideOff", "TurnLeft", "TurnRight" };

// The states the holder's hand-over sets on a carried item's machine.
const std::vector<const char*> kItemStates = { "Activate", "Deactivate", "Inactive" };

// The spec is put together on the first call and kept for the rest of the run, so the returned
// reference stays valid and the writer and both kinds of reader work from the same object.
const tScriptProjectSpec& BodyProject()
{
    static const tScriptProjectSpec spec = [] {
        std::vector<const char*> torso = kPartStates;
        // The ten part states and these four make fourteen, asked in full of both the angler's and
        // the guide's torso.
        torso.insert(torso.end(), { "EnterCasting", "Casting", "CastingArcade", "EnterFishing" });
        // The pause menu's events and the commands of its pages.
        std::vector<const char*> menu(std::begin(cMenuManager::kScrEvents), std::end(cMenuManager::kScrEvents));
        // The events come from cMenuManager's own array, so one added there is asked of cGameMenu
        // without a change here.
        menu.insert(menu.end(), { "Resume", "Quit" });
        // A row gives a class, the class it extends, the functions asked of it and the states
        // asked of it; an empty list asks for nothing of that kind.
        return tScriptProjectSpec{ "the body-state project", "scripts/models/GameScr.spj", kGameCompiled,
                                   { { "cAnglerLegs", "cExtHumanLegs", {}, kPartStates },
                                     { "cAnglerTorso", "cExtHumanTorso", { "Evaluate" }, torso },
                                     { "cAnglerHand", "cExtHumanHand", {}, kPartStates },
                                     { "cAnglerHead", "cExtHumanHead", {}, kPartStates },
                                     { "cGuideTorso", "cAnglerTorso", { "Evaluate" }, torso },
                                     { "cSampleBait", "cBSMBait", { "Begin", "Evaluate" }, kItemStates },
                                     { "cSampleRod", "cExtRodBSM", { "Evaluate" }, kItemStates },
                                     { "cAiWalkerLegs", "cScriptedBodyStateMachine", { "Evaluate" },
                                       { "Idle", "Walk", "Run" } },
                                     { "cAiWalkerTorso", "cScriptedBodyStateMachine", {}, { "Idle" } },
                                     { kFlareClass, "cLensFlare", { "SetMapLensFlare", "SetWaterLensFlare" }, {} },
                                     { kNoFlareClass, "cLensFlare", {}, {} },
                                     // The help pad's entity names it; the pad shows itself.
                                     { "cScrHelpPad", "cScrEntity", { "Spawn", "Update" }, {} },
                                     { "cGameMenu", "cScrBaseMenuClass", menu, {} } } };
    }();
    return spec;
}

// The fish model's body-state class.
const tScriptProjectSpec& FishProject()
{
    // The trout and the walleye ask for nothing of their own: they extend cLbassFish, whose row
    // holds "Evaluate" and the four states.
    static const tScriptProjectSpec spec{ "the fish body-state project",
                                          "scripts/models/FishScr.spj",
                                          kFishCompiled,
                                          { { "cLbassFish", "cExtFishScr", { "Evaluate" },
                                              { "Swim", "Bite", "Fight", "Landed" } },
                                            { "cTroutFish", "cLbassFish", {}, {} },
                                            { "cWalleyeFish", "cLbassFish", {}, {} } } };
    return spec;
}

// The world class the lake's "world_properties" names answers every angler event.
const tScriptProjectSpec& LakeWorldProject()
{
    // The three classes after the world class are the ones ReadLakeAmbience, ReadLakeTime and
    // ReadLakeSpawn make instances of, so a change to this project can show up as a fault of any
    // of those readers.
    static const tScriptProjectSpec spec{ "the lake's world project",
                                          "scripts/levels/sl/world.spj",
                                          kLakeWorldCompiled,
                                          { { "cWorldSl",
                                              "cScrGameWorld",
                                              { "Init", "Precache", "OnFishing", "OnDriving", "OnSitting", "OnChooseCast", "OnBeginCast",
                                                "OnCast", "OnEndCast", "Tell", "OnReel", "OnBite", "OnSpit", "OnHook",
                                                "OnCatch", "OnLineBrake", "OnLivewell", "EndTournament", "OnTimeout",
                                                "OnReleaseLivewell" },
                                              {} },
                                            { kLakeAmbienceClass, "cScrCTB", { "Spawn" }, {} },
                                            { kLakeTimeClass, "cScrTimeController", { "Spawn" }, {} },
                                            { kLakeSpawnClass, "cScrFishSpawner", { "OnInit" }, {} } } };
    return spec;
}

// A river stretch's world: the lake's world class with the river's species, its own
// ambience and spawn classes, the lake's time controller.
template <int Stretch>
const tScriptProjectSpec& RiverWorldProject()
{
    // Each stretch is a function of its own with its own static, so the two specs do not share
    // storage. Stretch 0 takes the sr1 classes and the first path of each array, stretch 1 the sr2
    // classes and the second. The number is a template argument, not a parameter, because
    // ReadProject and CheckSources need a function they can call without arguments.
    static const tScriptProjectSpec spec{ Stretch == 0 ? "the upper river's world project" : "the lower river's world project",
                                          kRiverWorldSources[Stretch],
                                          kRiverWorldCompiled[Stretch],
                                          { { "cWorldSr", "cWorldSl", { "AddFishes" }, {} },
                                            { Stretch == 0 ? "cScrCTBSetup_sr1" : "cScrCTBSetup_sr2", "cScrCTB", { "Spawn" }, {} },
                                            { kLakeTimeClass, "cScrTimeController", { "Spawn" }, {} },
                                            { Stretch == 0 ? "cScrFishSpawn_sr1" : "cScrFishSpawn_sr2", "cScrFishSpawner",
                                              { "OnInit" }, {} } } };
    return spec;
}

// The tutorial's world class runs the lessons; the bay keeps the lake's ambience and fish.
const tScriptProjectSpec& TutorialWorldProject()
{
    // The ambience and spawn rows extend the lake's classes through the same constants the lake's
    // spec uses, so renaming a lake class reaches these rows too. The time controller has the
    // lake's own class name.
    static const tScriptProjectSpec spec{ "the tutorial's world project",
                                          "scripts/levels/tt/world.spj",
                                          kTutorialWorldCompiled,
                                          { { "cWorldTt",
                                              "cScrGameWorld",
                                              { "Init", "Precache", "Update", "FindNextLevel", "OnFishing", "OnEndCast",
                                                "OnHook", "OnLineBrake", "OnSpit", "OnLivewell" },
                                              { "Gameplay" } },
                                            { "cScrCTBSetup_tt", kLakeAmbienceClass, { "Spawn" }, {} },
                                            { kLakeTimeClass, "cScrTimeController", { "Spawn" }, {} },
                                            { "cScrFishSpawn_tt", kLakeSpawnClass, { "OnInit" }, {} } } };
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

// The test level's box, player and door classes make their bodies and log where they come to rest;
// its train runs to its target and its crate rides the conveyor; its rotating door logs
// the angles it swings to and its human that the ladder holds it.
const tScriptProjectSpec& TestLevelDropProject()
{
    // "Angle" is asked of the two door classes alone; the other rows need just "Spawn" and
    // "Update".
    static const tScriptProjectSpec spec{ "the test level's drop project",
                                          "scripts/levels/t1/drop.spj",
                                          kTestLevelDropCompiled,
                                          { { "cDropT1", "cScrEntity", { "Spawn", "Update" }, {} },
                                            { kTestLevelMoverClass, "cScrEntity", { "Spawn", "Update" }, {} },
                                            { kTestLevelDoorClass, "cScrEntity", { "Spawn", "Angle", "Update" }, {} },
                                            { "cTrainT1", "cScrTrain", { "Spawn", "Update" }, {} },
                                            { "cCrateT1", "cScrEntity", { "Spawn", "Update" }, {} },
                                            { kTestLevelRotatingClass, "cScrRotating", { "Spawn", "Angle", "Update" }, {} },
                                            { kTestLevelLadderManClass, "cScrHuman", { "Spawn", "Update" }, {} } } };
    return spec;
}

// The AI level's follower waits for its follow of the leader, who falls once it is near;
// its flyer flies the way points and a watcher on the last one counts its arrivals.
const tScriptProjectSpec& AiLevelProject()
{
    static const tScriptProjectSpec spec{ "the AI level's project",
                                          "scripts/levels/ai/ai.spj",
                                          kAiLevelCompiled,
                                          { { "cAiFollower", "cScrHuman", { "Spawn", "Update" }, {} },
                                            { "cAiLeader", "cScrHuman", { "Spawn", "Update" }, {} },
                                            { "cAiFlyer", "cScrCharacter", { "Spawn", "Update" }, {} },
                                            { "cAiWatcher", "cScrEntity", { "Spawn", "Update" }, {} } } };
    return spec;
}

// The lake's shore: one angler walks the path grid to the dock's end and back, the other
// follows him; crates on the dock, buoys off it; the gull that lands on a crate.
const tScriptProjectSpec& LakeShoreProject()
{
    // The numbered buoys ask only for a "Spawn" of their own; "Float" and "Update" stand in the
    // row of cBuoySl, which they extend, so the way a buoy floats is changed in one class.
    static const tScriptProjectSpec spec{ "the lake's shore project",
                                          "scripts/levels/sl/shore.spj",
                                          kLakeShoreCompiled,
                                          { { "cShoreWalkerSl", "cScrHuman", { "Spawn", "Update" }, {} },
                                            { "cShoreFollowerSl", "cScrHuman", { "Spawn", "Update" }, {} },
                                            { "cShoreMarkSl", "cScrEntity", { "Spawn" }, {} },
                                            { "cDockCrateSl", "cScrEntity", { "Spawn", "Update" }, {} },
                                            { "cBuoySl", "cScrEntity", { "Float", "Update" }, {} },
                                            { "cBuoy1Sl", "cBuoySl", { "Spawn" }, {} },
                                            { "cBuoy2Sl", "cBuoySl", { "Spawn" }, {} },
                                            { "cBuoy3Sl", "cBuoySl", { "Spawn" }, {} },
                                            { "cGullSl", "cScrCharacter", { "Spawn", "Update" }, {} } } };
    return spec;
}

// The reader table takes functions of a verify and a path, which leaves no room for a spec.
// Passing the spec's function as a template argument gives each project a plain function of that
// form, and the spec itself is fetched only when the reader runs.
template <const tScriptProjectSpec& (*Spec)()>
void ReadProject(cVerify& verify, const std::string& path)
{
    ReadScriptProject(verify, path, Spec());
}

// The same binding for the check of the sources. It is listed under the project's path, where
// ReadProject is listed under the compiled file's.
template <const tScriptProjectSpec& (*Spec)()>
void CheckSources(cVerify& verify, const std::string& path)
{
    CheckScriptSources(verify, path, Spec());
}

// The time controller's keys, as its script object gives them when it spawns.
void ReadLakeTime(cVerify& verify, const std::string& path)
{
    // The script is not handed this object, yet its keys are read from it afterwards, so it has to
    // exist before "Spawn" runs.
    cObjTimeController controller;
    // Relies on the lake's project that ReadLakeAmbience has loaded; called without it there would
    // be no class to make. On -1 there is no instance, so the early return leaves nothing to
    // remove.
    const int32_t id = g_pClassManager->CreateInstance(kLakeTimeClass, 1, nullptr);
    if (id == -1) {
        verify.Fault(path, std::string("there is no ") + kLakeTimeClass + " to make");
        return;
    }
    ScrExecute(id, "Spawn");
    // 64800 seconds are 18 hours of 3600, the 18:00 of the message, and 360 degrees close the
    // circle. Each count is tested before its element, so the third time key and the fourth
    // time-of-day key are read only when they were given.
    const bool keys = controller.m_TimeKeys.GetCount() == 3 && controller.m_TimeKeys.GetAt(2)->m_fTime == 64800.0f
                      && controller.m_nTODKeys == 4 && controller.m_TODKeys[3].m_fAngle == 360.0f
                      && controller.m_nVisKeys == 5;
    if (!keys)
        verify.Fault(path, std::string(kLakeTimeClass) + " does not give three time keys, the 18:00 one last, "
                                                         "four time-of-day keys round the circle and five "
                                                         "visibility keys");
    g_pClassManager->RemoveObject(id);
    // The flare class is kept by cLensFlare itself, not by the controller, so one left set would
    // outlive this reader.
    cLensFlare::SetLensFlareClass(nullptr);
}

// The ambience's set-up, as the game client runs it on entering the lake.
void ReadLakeAmbience(cVerify& verify, const std::string& path)
{
    // Starts from a fresh scripter, so the result does not rest on what an earlier reader loaded.
    // ScripterShutdown at the end is its counterpart, reached with or without an error.
    ScripterRestart();
    cGameClient client;
    cGameClient* const client0 = g_pGameClient;
    cBspTree level;
    cBspTree* const level0 = g_pLevel;
    // The level needs a model name for the script to make a plant type of. The entry starts
    // zeroed, so BSP_NAME_TREE found on it after "Spawn" is the script's doing.
    tBspModelName reed{};
    snprintf(reed.m_szName, sizeof reed.m_szName, "%s", kLakeReedName);
    level.m_ModelNames.push_back(reed);
    // From here the script's calls reach these two locals in place of the program's client and
    // level, which is what lets the checks below read the results directly.
    g_pGameClient = &client;
    g_pLevel = &level;
    try {
        // An instance is asked for only when the load returns 1. A project that does not load and
        // a class that is missing both leave -1 and end in the same fault.
        const int32_t id = g_pVMachine->SmartLoadPrj(LakeWorldProject().m_pszProject, kPrjGameFlags) == 1
                               ? g_pClassManager->CreateInstance(kLakeAmbienceClass, 1, nullptr)
                               : -1;
        if (id == -1) {
            verify.Fault(path, std::string("there is no ") + kLakeAmbienceClass + " to make");
        } else {
            ScrExecute(id, "Spawn");
            if (!(level.m_ModelNames[0].m_dwFlags & BSP_NAME_TREE))
                verify.Fault(path, std::string(kLakeAmbienceClass) + " makes no plant type of " + kLakeReedName);
            // The shader is looked up only when exactly one is projected. None, two, or no shader
            // manager leave a null pointer, which the next test takes as a fault.
            const cShader* shader = client.m_ProjShaders.GetCount() == 1 && g_pShaderManager
                                        ? g_pShaderManager->GetShader(*client.m_ProjShaders.GetAt(0))
                                        : nullptr;
            if (!shader || strcmp(shader->GetName(), kCausticsShader) != 0)
                verify.Fault(path, std::string(kLakeAmbienceClass) + " does not project " + kCausticsShader + " alone");
            // 420 is exact in a float, so the fog's end is compared without a tolerance.
            if (level.m_Fog.m_fEnd != kLakeFogEnd || g_dwGameFogColour != kLakeFogColour)
                verify.Fault(path, std::string(kLakeAmbienceClass) + " does not set the clear weather's fog: it ends at "
                                       + std::to_string(level.m_Fog.m_fEnd) + " in "
                                       + std::to_string(g_dwGameFogColour));
            g_pClassManager->RemoveObject(id);
        }
        // Has to run while the project is still loaded. It also runs when no ambience object could
        // be made, so the time keys are judged on their own, and an error in it is caught by the
        // same handler.
        ReadLakeTime(verify, path);
        // Takes back what the script projected while g_pGameClient still points at this client.
        client.RemoveProjectiveShaders();
    } catch (...) {
        // The error ends as a fault and is not passed on, so the lines that restore the globals
        // are reached in this case too.
        verify.Fault(path, std::string("setting up ") + kLakeAmbienceClass + " raised an error");
    }
    // The locals die when the function returns; a global left on one of them would point at a dead
    // object.
    g_pGameClient = client0;
    g_pLevel = level0;
    ScripterShutdown();
}

// The lake's fish spawn class runs its "OnInit" against the fish managers, with the
// species loaded from the tree as the game loads them: a species the set-up names and
// the table lacks is the table's fault.
void ReadLakeSpawn(cVerify& verify, const std::string& path)
{
    ScripterRestart();
    // Fresh managers, so what is found in them after "OnInit" was put there by this species load
    // and this set-up.
    cSpawnManager spawn;
    cAiManager ai;
    cGameDataManager data;
    cSpawnManager* const spawn0 = g_pSpawnManager;
    cAiManager* const ai0 = g_pAiManager;
    cGameDataManager* const data0 = g_pGameDataManager;
    g_pSpawnManager = &spawn;
    g_pAiManager = &ai;
    g_pGameDataManager = &data;
    // The lines of the species' load and of the set-up, each judged here.
    const auto judge = [&verify](const std::string& blamed) {
        // The missing species is tested first because its line goes to gamefishes.lua whichever
        // file the caller blames, and it counts whether or not ReportsFailure would pick it. Other
        // lines go to the blamed file, and only when they report a failure.
        for (const std::string& line : verify.TakeLog())
            if (line.find(": no fish species '") != std::string::npos)
                verify.Fault(kSpeciesScript, "does not define a species the lake's fish set-up names: " + line);
            else if (ReportsFailure(line))
                verify.Fault(blamed, "logged: " + line);
    };
    try {
        // The result is dropped on purpose: lines logged before this point belong to other work
        // and would otherwise be put on gamefishes.lua.
        verify.TakeLog();
        LoadGameFishes();
        // Judged before the project is loaded, so that errors of the species script stay apart
        // from those of the set-up, which the second call puts on the compiled project.
        judge(kSpeciesScript);
        // Comes after LoadGameFishes because "OnInit" names species, and one not loaded by then is
        // logged as missing.
        const int32_t id = g_pVMachine->SmartLoadPrj(LakeWorldProject().m_pszProject, kPrjGameFlags) == 1
                               ? g_pClassManager->CreateInstance(kLakeSpawnClass, 1, nullptr)
                               : -1;
        if (id == -1) {
            verify.Fault(path, std::string("there is no ") + kLakeSpawnClass + " to make");
        } else {
            // The tests form a chain, so only the first that fails is reported: the contents mean
            // little when "OnInit" stopped half-way. They expect two material tables, sunfish as
            // the school fish and 0.8 as the first lure attribute. The f on 0.8f matters, since a
            // float holding 0.8 is not equal to the double 0.8.
            if (!ScrExecute(id, "OnInit") || g_pVMachine->GetRunFailed())
                verify.Fault(path, std::string(kLakeSpawnClass) + "'s OnInit did not run through");
            else if (spawn.m_Materials.size() != 2 || spawn.m_SchoolFish != "sunfish" || ai.m_fLureAttr[0] != 0.8f)
                verify.Fault(path, std::string(kLakeSpawnClass) + "'s OnInit does not define the lake's fish");
            // A fish place on a material without a table falls back to the default one, with a warning.
            else if (spawn.FindSpawnMaterial(MOD_MATERIAL_SAND) == -1 || spawn.FindSpawnMaterial(MOD_MATERIAL_MUD) == -1)
                verify.Fault(path, std::string(kLakeSpawnClass) + "'s OnInit gives no table to the sand or the mud");
            g_pClassManager->RemoveObject(id);
        }
        // Stands outside the branch, so when no object could be made the reasons logged by the
        // load are still reported.
        judge(path);
    } catch (...) {
        verify.Fault(path, std::string("running ") + kLakeSpawnClass + " raised an error");
    }
    // Undoes LoadGameFishes while the managers it ran with are still in place, and stands after
    // the handler so that it also runs when an error cut the set-up short.
    ClearGameFishes();
    // The three managers are locals, so the globals have to leave them before the function
    // returns.
    g_pSpawnManager = spawn0;
    g_pAiManager = ai0;
    g_pGameDataManager = data0;
    ScripterShutdown();
}

// The flare classes build their sets as the lens flare loads them: each element with its shader.
void ReadLensFlares(cVerify& verify, const std::string& path)
{
    ScripterRestart();
    try {
        // A failed load adds no fault here; ReadProject is listed for the same compiled file and
        // reads it against the spec.
        if (g_pVMachine->SmartLoadPrj(BodyProject().m_pszProject, kPrjGameFlags) == 1) {
            cLensFlare* flare = new cLensFlare;
            // LoadScript is tested first, so the counts are compared only for a class that loaded.
            // Five flares above the water and one under it pass; any other pair is a fault.
            if (!flare->LoadScript(kFlareClass) || flare->m_MapFlares.GetCount() != kMapFlares
                || flare->m_WaterFlares.GetCount() != kWaterFlares)
                verify.Fault(path, std::string(kFlareClass) + " does not make " + std::to_string(kMapFlares)
                                       + " flares above the water and " + std::to_string(kWaterFlares) + " under it");
            // Both sets go through one loop. A shader of -1 counts only when there is a shader
            // manager to load it, and each such element adds its own fault.
            for (const cList<tLensFlareElement>* set : { &flare->m_MapFlares, &flare->m_WaterFlares })
                for (int i = 0; i < set->GetCount(); ++i)
                    if (g_pShaderManager && set->GetAt(i)->m_nShader == -1)
                        verify.Fault(path, std::string(kFlareClass) + " names a flare shader that does not load");
            // Deleted before ScripterShutdown, while the project the flares were loaded from is
            // still there.
            delete flare;
            cLensFlare* none = new cLensFlare;
            // The class without flares still has to load: a failed load and a single flare in
            // either set end in the same fault.
            if (!none->LoadScript(kNoFlareClass) || none->m_MapFlares.GetCount() || none->m_WaterFlares.GetCount())
                verify.Fault(path, std::string(kNoFlareClass) + " is not a class without flares");
            delete none;
        }
    } catch (...) {
        verify.Fault(path, std::string("loading the flares of ") + kFlareClass + " raised an error");
    }
    ScripterShutdown();
}

// The lake's loading text: a few lines the loading screen scrolls.
void ReadLoadingText(cVerify& verify, const std::string& path)
{
    // One line feed is enough: "Lake" alone is a fault, "Lake" followed by a line feed passes.
    // What the text says is not judged.
    const std::string text = ReadBytes(verify.Root() / path);
    if (text.empty() || text.find('\n') == std::string::npos)
        verify.Fault(path, "it holds no line of text");
}

} // namespace

// Each result is stored before any is combined, so a project that fails does not keep the later
// ones from being written. Calls joined directly by && would stop at the first failure and leave
// the reasons of the others unrecorded.
bool WriteGameScripts(cContentTree& tree, const fs::path& sources)
{
    const bool body = WriteScriptProject(tree, sources, BodyProject());
    const bool fish = WriteScriptProject(tree, sources, FishProject());
    const bool triggers = WriteScriptProject(tree, sources, LakeTriggersProject());
    const bool drop = WriteScriptProject(tree, sources, TestLevelDropProject());
    const bool ai = WriteScriptProject(tree, sources, AiLevelProject());
    const bool upper = WriteScriptProject(tree, sources, RiverWorldProject<0>());
    const bool lower = WriteScriptProject(tree, sources, RiverWorldProject<1>());
    const bool tutorial = WriteScriptProject(tree, sources, TutorialWorldProject());
    const bool shore = WriteScriptProject(tree, sources, LakeShoreProject());
    // The lake's world is written in the return itself and stands first in the chain, so its call
    // is made whatever the stored results are; moved behind them, it would be skipped after a
    // failure.
    return WriteScriptProject(tree, sources, LakeWorldProject()) && body && fish && triggers && drop && ai && upper
           && lower && tutorial && shore;
}

// This list and the calls in WriteGameScripts are kept by hand: a new project needs its call
// there, and here a reader for its compiled file and one for its sources.
std::vector<tReader> GameScriptReaders()
{
    // A path may have several readers: the compiled body project has two, the lake's world three.
    // Those that run script classes restart the scripter themselves, so they do not need the
    // readers before them to have loaded anything.
    return { { kGameCompiled, ReadProject<BodyProject> },
             { kGameCompiled, ReadLensFlares },
             { kGameProject, CheckSources<BodyProject> },
             { kFishCompiled, ReadProject<FishProject> },
             { kFishProject, CheckSources<FishProject> },
             { kLakeWorldCompiled, ReadProject<LakeWorldProject> },
             { kLakeWorldCompiled, ReadLakeAmbience },
             { kLakeWorldCompiled, ReadLakeSpawn },
             { kLakeLoadingText, ReadLoadingText },
             { kLakeWorldProject, CheckSources<LakeWorldProject> },
             { kRiverWorldCompiled[0], ReadProject<RiverWorldProject<0>> },
             { kRiverWorldProjects[0], CheckSources<RiverWorldProject<0>> },
             { kRiverWorldCompiled[1], ReadProject<RiverWorldProject<1>> },
             { kRiverWorldProjects[1], CheckSources<RiverWorldProject<1>> },
             { kRiverLoadingTexts[0], ReadLoadingText },
             { kRiverLoadingTexts[1], ReadLoadingText },
             { kTutorialWorldCompiled, ReadProject<TutorialWorldProject> },
             { kTutorialWorldProject, CheckSources<TutorialWorldProject> },
             { kTutorialLoadingText, ReadLoadingText },
             { kLakeTriggersCompiled, ReadProject<LakeTriggersProject> },
             { kLakeTriggersProject, CheckSources<LakeTriggersProject> },
             { kTestLevelDropCompiled, ReadProject<TestLevelDropProject> },
             { kTestLevelDropProject, CheckSources<TestLevelDropProject> },
             { kAiLevelCompiled, ReadProject<AiLevelProject> },
             { kAiLevelProject, CheckSources<AiLevelProject> },
             { kLakeShoreCompiled, ReadProject<LakeShoreProject> },
             { kLakeShoreProject, CheckSources<LakeShoreProject> } };
}

} // namespace mkcontent
