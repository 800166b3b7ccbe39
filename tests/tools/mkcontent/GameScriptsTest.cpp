// The game's script projects of the tree the fixture generated, loaded as the
// game loads them with the program's own registrations: the lake's world class
// logs each angler event the game server raises once, by its name, the
// angler's part classes enter every state the angler's code sets, the guide's advice
// on a cast leaves the HUD when a fish bites, and the lake's
// day passes through its time keys with its fog handed to the console.

#include "tools/mkcontent/GameScripts.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleVar.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/VMachine.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/client/GameClient.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/script/ScrCTB.h"
#include "game/play/world/ObjTimeController.h"
#include "interface/InterfaceModule.h"
#include "interface/hud/HudText.h"
#include "support/GameQueues.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// The console's fog commands as the application's: they set the renderer's fog, and are noted.
std::vector<std::string> s_FogLines;
void FogStart(float start)
{
    s_FogLines.push_back("FogStart " + std::to_string(int(start)));
    g_pRender->m_fFogStart = start;
}
void FogEnd(float end)
{
    s_FogLines.push_back("FogEnd " + std::to_string(int(end)));
    g_pRender->m_fFogEnd = end;
}

fs::path Tree()
{
    const char* root = std::getenv("TOLVAR_CONTENT");
    return root ? fs::path(root) : fs::path();
}

// The script system over the tree's game directory, as the game starts it.
class GameScripts : public ::testing::Test
{
protected:
    GameScripts() : m_pFiles(g_pFileManager)
    {
        cDebugSystem::AddChannel(CH_AI, "AI");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((Tree() / "Tolvar").string().append("/").c_str(), 0);
        ScripterRestart();
    }
    ~GameScripts() override
    {
        delete g_pGameServer;
        g_pGameServer = m_pServer;
        ScripterShutdown();
        delete g_pFileManager;
        g_pFileManager = m_pFiles;
        ReleaseExportTables();
    }
    // The program's registry keeps the tables its export built until the final
    // release at its end; the registrations themselves stay for the next test.
    static void ReleaseExportTables()
    {
        cExportLists::Release();
        cImportMaps::Release();
        for (int32_t i = -1; i < cClassManager::GetReplicatorCount(); i++) {
            cClassReplicator* record = i < 0 ? cBaseClass::GetBaseReplicator() : cClassManager::GetReplicator(i);
            if (record && record->m_pExport) {
                record->m_pExport->Destroy();
                record->m_pExport = nullptr;
            }
        }
        cClassManager::s_bBaseExported = 0;
    }

    // The lake's world class of the tree on a game server of its own, precached as at
    // a map's start (its boat, guide and messages named); -1 when it does not load.
    static int32_t LakeWorld()
    {
        if (g_pVMachine->SmartLoadPrj("scripts/levels/sl/world.spj", kPrjGameFlags) != 1)
            return -1;
        const int32_t world = g_pClassManager->CreateInstance("cWorldSl", 1);
        if (world < 0)
            return -1;
        g_pGameServer = new cGameServer;
        g_pGameServer->m_nWorldScript = world;
        ScrExecute(world, "Precache");
        return world;
    }

    cFileManager* m_pFiles;
    cGameServer* m_pServer = g_pGameServer;
    test::cLogCapture m_Log;
};

} // namespace

TEST_F(GameScripts, TheLakeWorldLogsEachAnglerEventOnceByName)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const int32_t world = LakeWorld();
    ASSERT_GE(world, 0) << m_Log.Get();
    EXPECT_TRUE(g_pClassManager->IsBasedOn(world, "cScrGameWorld"));
    EXPECT_STREQ(g_pGameServer->m_pszBoatName, "boat");
    EXPECT_STREQ(g_pGameServer->m_pszGuideName, "guide1");
    ASSERT_NE(g_pGameServer->GetGuideMessage("catch"), nullptr);
    EXPECT_EQ(g_pGameServer->GetGuideMessage("catch")->GetCount(), 2);
    ASSERT_NE(g_pGameServer->GetGuideMessage("bite"), nullptr);
    EXPECT_EQ(g_pGameServer->GetGuideMessage("bite")->GetCount(), 1);
    // The events as the angler raises them: a text, a value or nothing.
    const struct { int event; const char* name; cFncHandle** handle; const char* text; bool withValue; } events[] = {
        { cObjPlayer::EV_FISHING, "OnFishing", &g_pGameServer->m_pOnFishing, nullptr, false },
        { cObjPlayer::EV_DRIVING, "OnDriving", &g_pGameServer->m_pOnDriving, nullptr, false },
        { cObjPlayer::EV_SITTING, "OnSitting", &g_pGameServer->m_pOnSitting, nullptr, false },
        { cObjPlayer::EV_CHOOSE_CAST, "OnChooseCast", &g_pGameServer->m_pOnChooseCast, nullptr, true },
        { cObjPlayer::EV_BEGIN_CAST, "OnBeginCast", &g_pGameServer->m_pOnBeginCast, nullptr, false },
        { cObjPlayer::EV_CAST, "OnCast", &g_pGameServer->m_pOnCast, nullptr, false },
        { cObjPlayer::EV_END_CAST, "OnEndCast", &g_pGameServer->m_pOnEndCast, nullptr, true },
        { cObjPlayer::EV_REEL, "OnReel", &g_pGameServer->m_pOnReel, nullptr, false },
        { cObjPlayer::EV_BITE, "OnBite", &g_pGameServer->m_pOnBite, "lbass", false },
        { cObjPlayer::EV_CATCH, "OnCatch", &g_pGameServer->m_pOnCatch, "lbass", false },
        { cObjPlayer::EV_LINE_BRAKE, "OnLineBrake", &g_pGameServer->m_pOnLineBrake, "lbass", false },
        { cObjPlayer::EV_SPIT, "OnSpit", &g_pGameServer->m_pOnSpit, nullptr, false },
        { cObjPlayer::EV_HOOK, "OnHook", &g_pGameServer->m_pOnHook, nullptr, false },
    };
    for (const auto& e : events) {
        *e.handle = g_pClassManager->GetFunctionHandle(world, e.name);
        ASSERT_NE(*e.handle, nullptr) << e.name;
    }
    m_Log.Text().clear();
    for (const auto& e : events)
        g_pGameServer->RaiseAnglerEvent(e.event, 0, e.text, 250, e.withValue);
    size_t last = 0;
    for (const auto& e : events) {
        // A fish's event names its species on the same line, the cast's end its distance.
        std::string line = e.name;
        if (e.text)
            line += std::string(" ") + e.text;
        else if (e.event == cObjPlayer::EV_END_CAST)
            line += " 250";
        line += "\n";
        EXPECT_EQ(m_Log.Count(line), 1) << e.name << ": " << m_Log.Get();
        const size_t at = m_Log.Get().find(line);
        EXPECT_TRUE(at != std::string::npos && at >= last) << e.name << " out of order";
        last = at == std::string::npos ? last : at;
    }
    // The reel turns every frame it is held: it is told once a cast.
    m_Log.Text().clear();
    for (int cast = 0; cast < 2; ++cast) {
        g_pGameServer->RaiseAnglerEvent(cObjPlayer::EV_END_CAST, 0, nullptr, 250, true);
        for (int frame = 0; frame < 5; ++frame)
            g_pGameServer->RaiseAnglerEvent(cObjPlayer::EV_REEL, 0, nullptr, 250, false);
    }
    EXPECT_EQ(m_Log.Count("OnReel\n"), 2) << m_Log.Get();
}

// The advice on a cast far from any fish, then a bite: through the client into the
// HUD's queue, where the bite's line stands alone, the advice gone.
TEST_F(GameScripts, TheLakeGuidesCastAdviceGoesWhenAFishBites)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const int32_t world = LakeWorld();
    ASSERT_GE(world, 0) << m_Log.Get();
    g_pGameServer->m_pOnEndCast = g_pClassManager->GetFunctionHandle(world, "OnEndCast");
    g_pGameServer->m_pOnBite = g_pClassManager->GetFunctionHandle(world, "OnBite");
    ASSERT_NE(g_pGameServer->m_pOnEndCast, nullptr);
    ASSERT_NE(g_pGameServer->m_pOnBite, nullptr);

    const tInterfaceHooks previous = GetInterfaceHooks();
    RegisterInterfaceHooks();
    test::cGameQueues queues;
    g_pGameClient = new cGameClient;
    auto hud = std::make_unique<cHudText>();
    g_pHudText = hud.get();
    g_GameSettings.m_byGuide = 1;

    g_pGameServer->RaiseAnglerEvent(cObjPlayer::EV_END_CAST, 0, nullptr, 250, true);
    queues.DeliverToClient();
    EXPECT_TRUE(hud->IsTextInQueue("No fish near your lure.")) << m_Log.Get();
    EXPECT_GE(hud->GetCount(), 2) << "the lure's appeal follows";
    g_pGameServer->RaiseAnglerEvent(cObjPlayer::EV_BITE, 0, "lbass", 0, false);
    queues.DeliverToClient();
    ASSERT_EQ(hud->GetCount(), 1);
    EXPECT_STREQ(hud->GetEntry(0).m_pszText, "Something's biting!");

    g_GameSettings.m_byGuide = 0;
    g_pHudText = nullptr;
    hud.reset();
    delete g_pGameClient;
    g_pGameClient = nullptr;
    SetInterfaceHooks(&previous);
}

TEST_F(GameScripts, EveryAnglerPartEntersTheStatesTheAnglerSets)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    ASSERT_EQ(g_pVMachine->SmartLoadPrj("scripts/models/GameScr.spj", kPrjGameFlags), 1) << m_Log.Get();
    const std::vector<std::string> states = { "Drive",    "Sit",      "Fishing",  "Catch",     "EnterFighting",
                                              "GuideOn",  "GuideOff", "TurnLeft", "TurnRight", "IdleStart" };
    for (const char* name : { "cAnglerLegs", "cAnglerTorso", "cAnglerHand", "cAnglerHead" }) {
        const int32_t id = g_pClassManager->CreateInstance(name, 1);
        ASSERT_GE(id, 0) << name;
        EXPECT_TRUE(g_pClassManager->IsBasedOn(id, "cExtHumanBSM")) << name;
        for (const std::string& state : states) {
            EXPECT_EQ(g_pClassManager->SetState(id, state.c_str()), 1) << name << " " << state;
            EXPECT_EQ(g_pClassManager->GetCurrentStateName(id), state) << name;
        }
        g_pClassManager->RemoveObject(id);
    }
}

// The main menu's slot steps as its save pages run them: each does its step on the
// current slot and leaves how it ended in the menu message.
TEST_F(GameScripts, TheMainMenusSlotStepsSaveLoadAndDeleteTheCurrentSlot)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    ASSERT_EQ(g_pVMachine->SmartLoadPrj("scripts/MenuScr.spj", kPrjGameFlags), 1) << m_Log.Get();
    const int32_t menu = g_pClassManager->CreateInstance("cMainMenu", 1);
    ASSERT_GE(menu, 0) << m_Log.Get();
    // The saves go to "../Saves" of a fresh working directory.
    const test::cTempDir dir(true);
    const fs::path home = dir / "bin";
    fs::create_directories(home);
    fs::current_path(home);
    cProfileManager profiles;
    cProfileManager* const profiles0 = g_pProfileManager;
    g_pProfileManager = &profiles;
    cMenuManager menus;
    menus.SetSaveSlot(4);
    g_pMenuManager = &menus;
    const struct { const char* step; const char* message; bool file; } steps[] = {
        { "SaveSlot", "Save successful!", true },
        { "LoadSlot", "Load successful!", true },
        { "DeleteSlot", "Delete successful!", false },
        { "LoadSlot", "Load failed!", false },
        // The new-career page opens without the word of the step before.
        { "ClearSaveMessage", "", false },
    };
    for (const auto& s : steps) {
        EXPECT_EQ(ScrExecute(menu, s.step), 1) << s.step;
        EXPECT_STREQ(menus.GetMenuText(), s.message) << s.step;
        EXPECT_EQ(fs::exists(home / "../Saves/QX_4"), s.file) << s.step;
    }
    g_pMenuManager = nullptr;
    g_pProfileManager = profiles0;
    g_pClassManager->RemoveObject(menu);
}

TEST_F(GameScripts, OnTheLakeAGameHourAtSixHundredTimesMovesTheTimeKeyOnAndTheFogReachesTheConsole)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    ASSERT_EQ(g_pVMachine->SmartLoadPrj("scripts/levels/sl/world.spj", kPrjGameFlags), 1) << m_Log.Get();
    cConsole console;
    cConsole* const console0 = g_pConsole;
    g_pConsole = &console;
    cRenderNULL render;
    cRender* const render0 = g_pRender;
    g_pRender = &render;
    cAiManager ai;
    cAiManager* const ai0 = g_pAiManager;
    g_pAiManager = &ai;
    const uint32_t flags0 = g_GameState.m_dwFlags;
    g_GameState.m_dwFlags |= GAME_STATE_MAP_LOADED;
    const float multi0 = timeMulti;
    console.AddVar("timeMulti", CVAR_FLOAT, nullptr, &timeMulti);
    console.AddStaticFunc("FogStart", &FogStart, CVAR_FLOAT);
    console.AddStaticFunc("FogEnd", &FogEnd, CVAR_FLOAT);
    s_FogLines.clear();
    {
        // The controller as the game server makes it on entering the lake, at half past eleven.
        ai.m_fGameTime = 11.5f * 3600.0f;
        cObjTimeController controller;
        controller.SetScriptClassName("cTimeCtrlDef");
        controller.Spawn();
        ASSERT_EQ(controller.m_TimeKeys.GetCount(), 3) << m_Log.Get();
        const float dt = 1.0f / 30.0f;
        ai.Update(dt);
        controller.Update(dt);
        EXPECT_EQ(controller.m_nCurrentKey, 0);
        EXPECT_NEAR(controller.m_fSunAngle, 82.5f, 0.5f);

        console.RealExec("timeMulti 600");
        ASSERT_FLOAT_EQ(timeMulti, 600.0f);
        // Six real seconds are a game hour.
        for (int tick = 0; tick < 180; ++tick) {
            ai.Update(dt);
            controller.Update(dt);
        }
        EXPECT_NEAR(ai.m_fGameTime, 12.5f * 3600.0f, 10.0f);
        EXPECT_EQ(controller.m_nCurrentKey, 1) << "the noon key";
        EXPECT_NEAR(controller.m_fSunAngle, 97.5f, 0.5f);

        // The lake's ambience, as the client runs it on entering: the clear weather's fog lies
        // farther than the renderer's and is applied at once.
        render.m_fFogStart = 10.0f;
        render.m_fFogEnd = 100.0f;
        const int32_t ambience = g_pClassManager->CreateInstance("cScrCTBSetup_sl", 1);
        ASSERT_GE(ambience, 0) << m_Log.Get();
        ScrExecute(ambience, "Spawn");
        EXPECT_EQ(s_FogLines, (std::vector<std::string>{ "FogEnd 420", "FogStart 60" }));
        EXPECT_FLOAT_EQ(render.m_fFogEnd, 420.0f);
        // Its water fog is nearer: queued as one line, run by the console's next update.
        s_FogLines.clear();
        auto* ctb = dynamic_cast<cScrCTB*>(g_pClassManager->FindObject(ambience));
        ASSERT_NE(ctb, nullptr);
        ctb->SetWaterFog();
        EXPECT_TRUE(s_FogLines.empty());
        console.Update();
        EXPECT_EQ(s_FogLines, (std::vector<std::string>{ "FogEnd 30", "FogStart 1" }));
        g_pClassManager->RemoveObject(ambience);
    }
    timeMulti = multi0;
    g_GameState.m_dwFlags = flags0;
    g_pAiManager = ai0;
    g_pRender = render0;
    g_pConsole = console0;
}
