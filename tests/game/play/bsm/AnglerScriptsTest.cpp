// The angler's and the fish's body-state classes and the lake's world class of
// the sample content, compiled from their sources against the native classes
// they extend; the part classes bound to an angler's four-part model: the parts
// follow the states the angler sets, the torso runs a cast from the body
// commands through to one launch of the rod, which the world class hears, and
// holds a landed fish before it keeps it; the bass follows its brain's commands.

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "common/objects/ScrEntity.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/FileManager.h"
#include "game/base/data/GameSettings.h"
#include "game/module/script/ScrBaseMenuClass.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ExtHumanBSM.h"
#include "game/play/angler/ExtHumanParts.h"
#include "game/play/angler/ExtHumanTorso.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/fish/ExtFishScr.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/script/ScrBaseGameClass.h"
#include "game/play/script/ScrCTB.h"
#include "game/play/script/ScrFishSpawner.h"
#include "game/play/script/ScrTimeController.h"
#include "game/play/tackle/BSMBait.h"
#include "game/play/tackle/ExtRodBSM.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/tackle/ObjSimpleRod.h"
#include "game/play/tackle/ObjSimpleRope.h"
#include "game/play/world/LensFlare.h"
#include "support/Files.h"
#include "support/PartFixtures.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"
#include "support/fish/FishRig.h"
#include "support/script/MachineClasses.h"
#include "support/script/ProbeClass.h"

namespace fs = std::filesystem;

namespace {


const char* const kPartClasses[] = { "cAnglerLegs", "cAnglerTorso", "cAnglerHand", "cAnglerHead" };
const char* const kAnims[] = { "IdleStart", "Drive", "Fishing", "EnterCasting", "Casting", "CastingArcade",
                               "EnterFishing" };

// Four parts on their own bones, each naming its class in "bsm", each with the animations
// above; the torso also holds a landed fish for one second, in three sizes. The hand
// carries the "hcapture" tag.
struct tAnglerRig
{
    test::tPartRig rig{ { "root", "legs", "torso", "hand", "head", "hcapture" }, { -1, 0, 0, 0, 0, 3 } };
    std::unique_ptr<test::cPartsInstance> model;

    explicit tAnglerRig(const char* torsoClass = kPartClasses[1])
    {
        const char* const bases[] = { "legs", "torso", "hand", "head" };
        for (int i = 0; i < 4; i++)
            rig.AddPart(bases[i], bases[i])->SetParam("bsm", i == 1 ? torsoClass : kPartClasses[i]);
        rig.Gather();
        for (uint16_t p = 0; p < 4; p++) {
            cModelPart* part = rig.def.GetPart(p);
            for (const char* name : kAnims) {
                part->AddAnim(test::NewStillAnim(name, 1.0f, part->m_wBoneCount));
            }
        }
        cModelPart* torso = rig.def.GetPart(1);
        for (const char* name : { "capture1", "capture2", "capture3" })
            torso->AddAnim(test::NewStillAnim(name, 1.0f, torso->m_wBoneCount, 0));
        model = std::make_unique<test::cPartsInstance>(&rig.def);
    }
    cScriptedBodyStateMachine* Machine(int part)
    {
        return dynamic_cast<cScriptedBodyStateMachine*>(model->GetPart(part)->m_pstmBody);
    }
    std::string State(int part) { return Machine(part) ? Machine(part)->GetCurrentState() : ""; }
    void Update(float seconds)
    {
        for (int i = 0; i < 4; i++)
            model->GetPart(i)->m_pstmBody->Update(seconds);
    }
};

class AnglerScripts : public ::testing::Test
{
protected:
    AnglerScripts()
    {
        m_Kit.SpawnPlayer();
        cClassReplicator* scripted = test::AddMachineClasses(m_Kit.m_Classes);
        cClassReplicator* human = test::AddMachineClass<cExtHumanBSM>(m_Kit.m_Classes, "cExtHumanBSM", scripted);
        test::AddMachineClass<cExtHumanTorso>(m_Kit.m_Classes, "cExtHumanTorso", human);
        test::AddMachineClass<cExtHumanLegs>(m_Kit.m_Classes, "cExtHumanLegs", human);
        test::AddMachineClass<cExtHumanHand>(m_Kit.m_Classes, "cExtHumanHand", human);
        test::AddMachineClass<cExtHumanHead>(m_Kit.m_Classes, "cExtHumanHead", human);
        test::AddMachineClass<cBSMBait>(m_Kit.m_Classes, "cBSMBait", scripted);
        test::AddMachineClass<cExtRodBSM>(m_Kit.m_Classes, "cExtRodBSM", scripted);
        test::AddMachineClass<cExtFishScr>(m_Kit.m_Classes, "cExtFishScr", scripted);
        cClassReplicator* entity = m_Kit.m_Classes.AddClass("cScrEntity", int32_t(sizeof(cScrEntity)),
                                                            []() -> cBaseClass* { return new cScrEntity; });
        cClassReplicator* game = m_Kit.m_Classes.AddClass(
            "cScrBaseGameClass", int32_t(sizeof(cScrBaseGameClass)), []() -> cBaseClass* { return new cScrBaseGameClass; },
            entity);
        // The lake's world project holds its ambience, time-of-day and fish spawn classes too.
        m_Kit.m_Classes.AddClass("cScrCTB", int32_t(sizeof(cScrCTB)), []() -> cBaseClass* { return new cScrCTB; }, game);
        m_Kit.m_Classes.AddClass("cScrTimeController", int32_t(sizeof(cScrTimeController)),
                                 []() -> cBaseClass* { return new cScrTimeController; }, game);
        m_Kit.m_Classes.AddClass("cScrFishSpawner", int32_t(sizeof(cScrFishSpawner)),
                                 []() -> cBaseClass* { return new cScrFishSpawner; }, game);
        // The game-wide project holds the sun's flare classes and the pause menu's.
        m_Kit.m_Classes.AddClass("cLensFlare", int32_t(sizeof(cLensFlare)), &cLensFlare::Create);
        m_Kit.m_Classes.AddClass("cScrBaseMenuClass", int32_t(sizeof(cScrBaseMenuClass)),
                                 []() -> cBaseClass* { return new cScrBaseMenuClass; }, game);
        test::ExportClassesInto(m_Home.Path());
        const fs::path sources = fs::path(TOLVAR_SOURCE_DIR) / "content/src";
        for (const char* name : { "scripts/models/GameScr.spj", "scripts/models/Angler.scr", "scripts/models/Tackle.scr", "scripts/models/Walker.scr",
                                  "scripts/models/HelpPad.scr", "scripts/LensFlare.scr", "scripts/GameMenu.scr",
                                  "scripts/models/FishScr.spj", "scripts/models/Fish.scr",
                                  "scripts/levels/sl/world.spj", "scripts/levels/sl/WorldSl.scr",
                                  "scripts/levels/sl/AmbienceSl.scr", "scripts/levels/sl/SpawnSl.scr" })
            test::WriteFile(m_Home / name, test::ReadFile((sources / name).string()));
        cFileManager* const files = g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().string().append("/").c_str(), 0);
        m_bLoaded = g_pVMachine->SmartLoadPrj("scripts/models/GameScr.spj", kPrjGameFlags) == 1
            && g_pVMachine->SmartLoadPrj("scripts/models/FishScr.spj", kPrjGameFlags) == 1
            && g_pVMachine->SmartLoadPrj("scripts/levels/sl/world.spj", kPrjGameFlags) == 1;
        delete g_pFileManager;
        g_pFileManager = files;
        // The lake's world hears the angler's cast events.
        cDebugSystem::AddChannel(CH_AI, "AI");
        const int32_t world = g_pClassManager->CreateInstance("cWorldSl", 1);
        if (m_bLoaded && world >= 0) {
            g_pGameServer->m_nWorldScript = world;
            g_pGameServer->m_pOnBeginCast = g_pClassManager->GetFunctionHandle(world, "OnBeginCast");
            g_pGameServer->m_pOnCast = g_pClassManager->GetFunctionHandle(world, "OnCast");
            g_pGameServer->m_pOnCatch = g_pClassManager->GetFunctionHandle(world, "OnCatch");
            g_pGameServer->m_pOnHook = g_pClassManager->GetFunctionHandle(world, "OnHook");
        }
    }
    // How often the world logged the event's name.
    int Heard(const std::string& event) { return m_Kit.m_World.Log().Count(event + "\n"); }
    ~AnglerScripts() override { g_GameSettings.m_byArcade = 0; }

    test::cAnglerKit m_Kit;
    test::cTempDir m_Home;
    bool m_bLoaded = false;
};

// A sample bass on its script class, told its brain's body commands as the brain
// tells them, one update of its body after each.
struct tScriptedBass
{
    test::cFishSpecies species{ { { "lbass", { 18.0f, 0.5f, -0.15f, 0.02f } } } };
    cObjBaseFish fish;
    test::tRiggedFish rigged{ fish, { { "swim", 1.0f }, { "capture1", 0.0f, 0 }, { "capture2", 0.0f, 0 } }, true,
                              "cLbassFish" };
    cModelPart* part = rigged.m_Model.Part();
    cScriptedBodyStateMachine* machine = dynamic_cast<cScriptedBodyStateMachine*>(part->m_pstmBody);

    tScriptedBass() { fish.m_nSpecies = 0; }
    void Command(uint32_t bits)
    {
        tBodyCommand body;
        body.m_dwCommand = bits;
        cAiBrainMod::SendBodyCommand(part->m_pModel, &body);
        part->Update(0.1f);
    }
};

} // namespace

TEST_F(AnglerScripts, PartsFollowThePlacesAndTheTorsoCastsOnce)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    const struct { uint8_t arcade; const char* casting; } cases[] = { { 0, "Casting" }, { 1, "CastingArcade" } };
    for (const auto& c : cases) {
        g_GameSettings.m_byArcade = c.arcade;
        tAnglerRig rig;
        cObjPlayer* angler = test::cAnglerKit::Angler();
        test::tLendModel lend(angler, rig.model.get(), true);
        for (int i = 0; i < 4; i++) {
            ASSERT_NE(rig.Machine(i), nullptr) << kPartClasses[i];
            ASSERT_NE(dynamic_cast<cExtHumanBSM*>(rig.Machine(i)->GetScriptHalf()), nullptr) << kPartClasses[i];
        }
        ASSERT_TRUE(angler->UseRod(7, 0));
        ASSERT_TRUE(angler->UseBait(9, 0));
        const int launches = m_Kit.m_Sounds.Sounds().Plays("overhand_cast");

        ASSERT_TRUE(g_pGameServer->ChangePlayerPos(0, PLAYER_DRIVING, 1));
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(rig.State(i), "Drive") << kPartClasses[i];
        ASSERT_TRUE(g_pGameServer->ChangePlayerPos(0, PLAYER_FISHING, 1));
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(rig.State(i), "IdleStart") << kPartClasses[i];

        // A second of cast with the hand axis moving, then the release.
        const int begun = Heard("OnBeginCast");
        for (int tick = 0; tick < 100; tick++) {
            test::cAnglerKit::MOD_SvClientCommand(angler, BUTTON_CAST, tick % 2 ? 0.2f : -0.2f);
            angler->Update(0.01f);
            rig.Update(0.01f);
            if (tick == 0) {
                EXPECT_EQ(angler->m_byHandMoveActive, 1);
            } else if (tick == 1) {
                EXPECT_EQ(rig.State(1), c.casting);
            }
        }
        EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("overhand_cast"), launches) << "no launch while the button is held";
        EXPECT_EQ(Heard("OnBeginCast"), begun + 1) << "the cast begins once";
        test::cAnglerKit::MOD_SvClientCommand(angler, 0, 0.2f);
        EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("overhand_cast"), launches + 1);
        EXPECT_EQ(Heard("OnCast"), int(&c - cases) + 1) << m_Kit.m_World.Log().Get();
        EXPECT_EQ(rig.State(1), "EnterFishing");
        rig.Update(0.01f);
        EXPECT_EQ(rig.State(1), "Fishing");
        EXPECT_EQ(rig.State(0), "IdleStart") << "the legs take no cast";

        // A release too early ends the hand move without a launch.
        test::cAnglerKit::MOD_SvClientCommand(angler, BUTTON_CAST, 0.2f);
        angler->Update(0.01f);
        test::cAnglerKit::MOD_SvClientCommand(angler, 0, -0.2f);
        EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("overhand_cast"), launches + 1);
        EXPECT_EQ(angler->m_byHandMoveActive, 0);

        // The reset button takes the torso back to the start of a cast.
        test::cAnglerKit::MOD_SvClientCommand(angler, BUTTON_RESET);
        EXPECT_EQ(rig.State(1), "IdleStart");
        angler->UseRod(-1, 0);
    }
}

TEST_F(AnglerScripts, ALandedFishIsHeldAtTheHandThenKeptOnce)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    test::tCaptureFish capture(1.0f);
    cObjBaseFish& fish = capture.fish;
    tAnglerRig rig;
    cObjPlayer* angler = test::cAnglerKit::Angler();
    test::tLendModel lend(angler, rig.model.get(), true);
    test::cClientMessages heard;
    test::cGameWorld::Server().Listen();
    heard.Clear();

    angler->Catch(&fish);
    EXPECT_EQ(Heard("OnCatch lbass"), 1) << "the species reaches the world";
    EXPECT_EQ(rig.State(1), "Catch");
    cModelPart* torso = rig.model->GetPart(1);
    EXPECT_STREQ(torso->GetAnim(torso->m_nCurAnim)->GetName(), "capture2");
    torso->Update(0.25f);
    tVect3 hand;
    angler->GetTagPos(angler->GetTagIndex("hcapture"), &hand);
    EXPECT_FLOAT_EQ(fish.m_vPos.x, hand.x) << "held at the hand";
    EXPECT_FLOAT_EQ(fish.m_vPos.y, hand.y);
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 0);

    // The hold ends: the fish is kept, the hands let go, the torso starts over.
    for (int tick = 0; tick < 6; ++tick)
        torso->Update(0.25f);
    EXPECT_EQ(g_pGameServer->GetLivewellCount(0), 1) << "kept once";
    EXPECT_EQ(rig.State(1), "IdleStart");
    EXPECT_EQ(angler->HeldFish(), nullptr);
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgCatchInHand> hands = heard.Of<tMsgCatchInHand>();
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[0].m_nValue, 1);
    EXPECT_EQ(hands[1].m_nValue, 0);
}

TEST_F(AnglerScripts, AHookSetInsideTheWindowIsHeardOnceAndEntersTheFight)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    test::cFishSpecies species{ { { "lbass", { 18.0f, 0.5f, -0.15f, 0.02f } } } };
    cObjBaseFish fish;
    fish.AdoptBrain(new cAiBrainMod);
    test::HoldHook(fish.GetBrain(), 0.75f);
    tAnglerRig rig;
    cObjPlayer* angler = test::cAnglerKit::Angler();
    test::tLendModel lend(angler, rig.model.get(), true);
    ASSERT_TRUE(angler->UseRod(7, 0));
    ASSERT_TRUE(angler->UseBait(9, 0));
    angler->GetPlayerBait()->m_pBiteFish = &fish;
    cObjPlayer::s_bEscapeTest = 1;  // the fight's escape test runs
    angler->SetHookTime(2.0f);
    angler->Update(0.5f);
    angler->m_HandMove.m_fTarget = 0.0f;
    test::cAnglerKit::MOD_SvClientCommand(angler, 0, 0.1f);
    EXPECT_EQ(Heard("OnHook"), 0) << "too slow a hand";
    angler->m_HandMove.m_fTarget = 0.0f;
    test::cAnglerKit::MOD_SvClientCommand(angler, 0, 0.2f);
    EXPECT_EQ(Heard("OnHook"), 1);
    EXPECT_EQ(rig.State(1), "EnterFighting");
    // The guide's word on a slack line sends the torso to its idle pose; the fish is
    // still on, so the torso fights on at its next update, and its reel with it.
    angler->m_fEscapeTimer = 0.0f;
    angler->TestFishEscape();
    EXPECT_EQ(rig.State(1), "IdleStart");
    rig.Update(0.1f);
    EXPECT_EQ(rig.State(1), "EnterFighting");
    angler->GetPlayerBait()->m_pBiteFish = nullptr;
    angler->m_byFighting = 0;
    // Out of the fight the idle pose stays.
    rig.Machine(1)->GotoState("IdleStart");
    rig.Update(0.1f);
    EXPECT_EQ(rig.State(1), "IdleStart");
    angler->UseRod(-1, 0);
}

TEST_F(AnglerScripts, TheBassFollowsItsBrainsCommands)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    tScriptedBass bass;
    cObjBaseFish& fish = bass.fish;
    fish.m_fScale = 1.3f; // the larger class of two
    cModelPart* part = bass.part;
    cScriptedBodyStateMachine* machine = bass.machine;
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(dynamic_cast<cExtFishScr*>(machine->GetScriptHalf()), nullptr);
    cAiBrainMod* brain = bass.rigged.Brain();
    // The brain's lure, entity 2 for the length of the test.
    static cObjFishingBait s_Lure;
    static cObjEntity* (*s_Get)(int) = nullptr;
    s_Get = g_EngineTable.EngSvGet;
    g_EngineTable.EngSvGet = [](int id) { return id == 2 ? &s_Lure : s_Get(id); };
    brain->m_nLureId = 2;
    test::cRecordingTask* task = test::cRecordingTask::Give(brain);
    const auto command = [&](uint32_t bits) { bass.Command(bits); };
    command(0x1); // idle
    EXPECT_STREQ(machine->GetCurrentState(), "Swim");
    command(0x2); // attack
    EXPECT_STREQ(machine->GetCurrentState(), "Attack");
    EXPECT_STREQ(part->GetAnim(part->m_nCurAnim)->GetName(), "swim") << "the swim carries it at the lure";
    command(0x200000); // a bite with a turn
    EXPECT_EQ(s_Lure.m_pBiteFish, &fish) << "the brain has the lure bitten";
    s_Lure.m_pBiteFish = nullptr;
    g_EngineTable.EngSvGet = s_Get;
    part->Update(0.1f);
    EXPECT_EQ(task->m_EndedAnims.size(), 1u);
    command(0x80000); // catch, from the high half of the word
    EXPECT_STREQ(machine->GetCurrentState(), "Landed");
    EXPECT_STREQ(part->GetAnim(part->m_nCurAnim)->GetName(), "capture2");
}

// The fight's jump waits for the body to leave and re-enter the water, and the tired
// fish's getting up waits for its animation: without either the fight stops there.
TEST_F(AnglerScripts, TheHookedBassLeapsAndGetsUpForItsFight)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    tScriptedBass bass;
    cModelPart* part = bass.part;
    cScriptedBodyStateMachine* machine = bass.machine;
    ASSERT_NE(machine, nullptr);
    cAiBrainMod* brain = bass.rigged.Brain();
    const auto command = [&](uint32_t bits) { bass.Command(bits); };
    auto* jump = test::GiveTask<cAiTaskMod_Jump>(brain, TASK_JUMP);
    ASSERT_NE(jump, nullptr);
    command(0x1000); // the run to the surface
    EXPECT_STREQ(machine->GetCurrentState(), "Fight");
    EXPECT_EQ(jump->m_nJumpFlags, 0);
    for (const uint32_t leap : { 0x1020u, 0x5000u }) { // a jump and a far jump
        jump->m_nJumpFlags = 0;
        command(leap);
        part->Update(0.1f);
        EXPECT_EQ(jump->m_nJumpFlags, cAiTaskMod_Jump::JUMP_AIRBORNE | cAiTaskMod_Jump::JUMP_LANDED) << leap;
        EXPECT_STREQ(machine->GetCurrentState(), "Fight") << leap;
        command(0x1000);
    }
    command(0x40); // lying tired
    EXPECT_STREQ(machine->GetCurrentState(), "Lay");
    EXPECT_LT(part->GetAnimStatus(), 1.0f);
    command(0x2040); // getting up
    EXPECT_STREQ(machine->GetCurrentState(), "LayOut");
    EXPECT_LT(part->GetAnimStatus(), 1.0f);
    for (int i = 0; i < 10; ++i)
        part->Update(0.1f);
    EXPECT_GE(part->GetAnimStatus(), 1.0f) << "getting up plays through";
}

TEST_F(AnglerScripts, TheGuideCastsByItselfAtTheFishingPlace)
{
    ASSERT_TRUE(m_bLoaded) << m_Kit.m_World.Log().Get();
    tAnglerRig rig("cGuideTorso");
    cObjGuide* guide = test::cAnglerKit::Guide();
    test::tLendModel lend(guide, rig.model.get(), true);
    ASSERT_NE(dynamic_cast<cExtHumanTorso*>(rig.Machine(1)->GetScriptHalf()), nullptr);
    ASSERT_NE(guide->m_pSimpleRod, nullptr);
    ASSERT_NE(guide->m_pSimpleRod->m_pRope, nullptr);
    g_pGameServer->ChangeGuidePos(0, PLAYER_FISHING, 1);
    EXPECT_EQ(rig.State(1), "IdleStart");
    // The idle pose plays a second, the cast another, then the guide fishes.
    for (int tick = 0; tick < 30; tick++)
        for (int i = 0; i < 4; i++)
            rig.model->GetPart(i)->Update(0.1f);
    EXPECT_EQ(rig.State(1), "Fishing");
    EXPECT_EQ(guide->m_pSimpleRod->m_pRope->m_nState, cObjSimpleRope::STATE_CAST) << "the rope was cast";
    EXPECT_EQ(Heard("torso Fishing"), 1);
    EXPECT_EQ(guide->m_byHandMoveActive, 0) << "the cast's hand move ended";
}
