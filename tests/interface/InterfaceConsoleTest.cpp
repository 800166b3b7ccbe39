/*
 * Runs console lines through RealExec() and checks what they leave in the global game tables, the
 * managers, the console variables and the fade. InterfaceConsole builds those globals for a case
 * and deletes them after it; MainMenuScripts adds the shipped menu scripts and walks their pages
 * by running the items' commands, and MenuDataCommands adds species and guide tips. Commands are
 * registered by a case or a derived fixture and must be removed while the console still exists.
 * Menu items queue their lines, so a case calls g_pConsole->Update() before it reads the result.
 */
#include "interface/InterfaceConsole.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"
#include "engine/input/Input.h"
#include "engine/sound/SndManager.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/GameConsole.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientInput.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/fx/FFManager.h"
#include "interface/InterfaceModule.h"
#include "interface/hud/PostEffects.h"
#include "interface/menu/MenuHooks.h"
#include "interface/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/SceneManager.h"
#include "interface/menu/items/MenuBaseItem.h"
#include "interface/menu/items/MenuItemString.h"
#include "interface/menu/widgets/MenuButton.h"
#include "interface/menu/widgets/MenuCustomList1.h"
#include "interface/menu/widgets/MenuEditBox.h"
#include "interface/menu/widgets/MenuFontTable.h"
#include "interface/menu/widgets/MenuKeyCfg.h"
#include "interface/menu/widgets/MenuList.h"
#include "interface/menudata/OptionLinks.h"
#include "support/ConsoleLog.h"
#include "support/Files.h"
#include "support/InterfaceFakes.h"
#include "support/LogCapture.h"
#include "support/MenuPages.h"
#include "support/RecordingMenus.h"

namespace {

// The interface's commands on a fresh console with the managers they reach, the view
// and sound variables they step, and two regions: "Lake" with two sub-regions and
// "Bare" with none. The key file lives under the log's directory.
class InterfaceConsole : public ::testing::Test
{
protected:
    InterfaceConsole()
    {
        // The game's tables are process-wide, so they are zeroed both before and after a case; the
        // cases count on choices, cursors and options starting at 0.
        ZeroGameData();
        ZeroGameSettings();
        ZeroGameState();
        m_Previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_Log.Dir() / "bin");
        std::filesystem::create_directories(m_Log.Dir() / "tolvar/cfg");
        // Standing in "bin" puts the game directory beside the working directory: the key file
        // turns up under "tolvar/cfg" and the saves under "Saves", both inside the log's directory
        // and away from the real ones.
        std::filesystem::current_path(m_Log.Dir() / "bin");
        g_pConsole = new cConsole;
        g_pMenuManager = new test::cSentMenus;
        g_pSceneManager = new test::cRecordingSceneManager;
        g_pProfileManager = new cProfileManager;
        g_pFFManager = new cFFManager;
        g_pCameraManager = new cCameraManager;
        g_pGameDataManager = new cGameDataManager;
        // The first four variables write straight into members of this fixture, and their last two
        // arguments are the bounds at which steps must stop. The console holds pointers to the
        // members, so it has to be deleted before they go, which the destructor's body does.
        g_pConsole->AddVar("rViewOffsetX", CVAR_INT, "0", &m_nOffsetX, "-100", "100");
        g_pConsole->AddVar("rViewOffsetY", CVAR_INT, "0", &m_nOffsetY, "-50", "50");
        g_pConsole->AddVar("rViewScaleX", CVAR_FLOAT, "1", &m_fScaleX, "0.5", "4");
        g_pConsole->AddVar("snd_gain", CVAR_INT, "50", &m_nGain, "0", "100");
        // This variable has no storage and no bounds of its own, so when a step of -9 takes it
        // from 50 to 0 the limit comes from the command and not from the variable.
        g_pConsole->AddVar("snd_gainClass2", CVAR_FLOAT, "50");
        g_GameData.m_byMaps = 2;
        strcpy(g_GameData.m_aMaps[0].m_szName, "Lake");
        g_GameData.m_aMaps[0].m_bySubregions = 2;
        strcpy(g_GameData.m_aMaps[0].m_aSubregions[0].m_szName, "North");
        strcpy(g_GameData.m_aMaps[0].m_aSubregions[1].m_szName, "South");
        strcpy(g_GameData.m_aMaps[1].m_szName, "Bare");
        g_GameData.m_byProfiles = 2;
        strcpy(g_GameData.m_aProfiles[0].m_szName, "Angler");
        strcpy(g_GameData.m_aProfiles[1].m_szName, "Tenletters");
        g_GameData.m_byTours = 3;
        // Only the last of the three tournaments is locked: a step from 0 to 1 lands on an open
        // one, and the next step on the locked one.
        g_GameData.m_aTours[2].m_byFlags = LOCK_MAP_FLAG;
        strcpy(g_GameState.m_szPlayerName, "Angler");
    }
    ~InterfaceConsole() override
    {
        // The managers go in the reverse of the order they were made in, the console last, and
        // each global is cleared so that nothing later finds a dead object behind it.
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        delete g_pCameraManager;
        g_pCameraManager = nullptr;
        delete g_pFFManager;
        g_pFFManager = nullptr;
        delete g_pProfileManager;
        g_pProfileManager = nullptr;
        delete g_pSceneManager;
        g_pSceneManager = nullptr;
        delete g_pMenuManager;
        g_pMenuManager = nullptr;
        delete g_pConsole;
        g_pConsole = nullptr;
        // The working directory is put back here, while m_Log is still alive, so that the process
        // does not stand in the log's directory when the members are destroyed.
        std::filesystem::current_path(m_Previous);
        ZeroGameState();
        ZeroGameData();
        ZeroGameSettings();
    }

    // Reads the value through the console's own slot, which also serves variables without storage.
    // The slot is not checked, so the name must be registered.
    float Number(const char* name) { return g_pConsole->FindSlot(name)->GetNumber(); }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    std::filesystem::path m_Previous;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    float m_fScaleX = 1.0f;
    int32_t m_nGain = 50;
};

} // namespace

TEST_F(InterfaceConsole, RegistersTheCommandsInOrderWithTheirArgumentsAndRemovesThemAll)
{
    // The order of the rows matters as much as the names: the table is compared with the slots
    // index by index, and the argument counts are part of the lookup. A new command needs its row
    // at the place where it is registered.
    const struct { const char* name; int arguments; } commands[] = {
        { "mainmenu", 1 }, { "gamemenu", 1 }, { "closemainmenu", 0 }, { "closegamemenu", 0 }, { "backmenu", 0 },
        { "cancelmenu", 0 }, { "updatemenu", 0 }, { "closemenu", 1 }, { "SetMenuScript", 1 }, { "FindMenu", 0 },
        { "SetPadParams", 4 }, { "SendMessage", 3 }, { "SelectRegion", 1 }, { "SelectSubRegion", 1 },
        { "SimulateSelectSubRegion", 1 }, { "SelectGameWeather", 1 }, { "SelectDayTime", 1 },
        { "SelectProfile", 1 }, { "SelectDifficulty", 1 }, { "BackupFFOptions", 0 }, { "RestoreFFOptions", 0 },
        { "EnterGameType", 1 }, { "LoadAsyncMapsShaders", 0 }, { "ClearMapsShaders", 0 }, { "UpdateSoundVar", 2 },
        { "UpdateXOffset", 1 }, { "UpdateYOffset", 1 }, { "UpdateXScale", 1 }, { "UpdateYScale", 1 },
        { "ToggleVibration", 0 }, { "ToggleInvertAxes", 0 }, { "SelectControlType", 0 },
        { "SelectControlSchemes", 1 }, { "SelectStickAcceleration", 1 }, { "SelectStickSensitivity", 1 },
        { "SelectHud", 0 }, { "SelectBiteIndicator", 0 }, { "SelectCastIndicator", 0 },
        { "SelectTensionIndicator", 0 }, { "SelectLineLengthIndicator", 0 }, { "BackupGameOptions", 0 },
        { "RestoreGameOptions", 0 }, { "LoadControlShaders", 0 }, { "ClearControlShaders", 0 },
        { "SelectFocusObject", 1 }, { "RemoveModels", 0 }, { "GoToLastRotPoint", 0 }, { "SelectDebugAiFlag", 0 },
        { "SelectFreeCameraFlag", 0 }, { "SelectFreezeFlag", 0 }, { "SelectTournament", 1 },
        { "SaveCurrTournamentIdx", 0 }, { "SetCurrTournamentIdx", 0 }, { "LoadAsyncTournamentsMapsShaders", 0 },
        { "ClearTournamentsMapShaders", 0 }, { "SelectFishTypes", 1 }, { "RemoveAllFishModels", 0 },
        { "SelectFishGuideRegion", 1 }, { "SelectFishGuideSubRegion", 1 }, { "SetPlayerName", 1 },
        { "SetProfileToEdit", 1 }, { "SelectLivewellFish", 1 }, { "ResetProfile", 1 },
        { "SelectHighScoreFishCapture", 1 }, { "LoadAwardRes", 1 }, { "ClearAwardsResources", 0 },
        { "LoadAwardsPartialResources", 0 }, { "SelectFishGuideTips", 1 }, { "DecodeHighScoreFishCode", 1 },
        { "PlayMovie", 1 }, { "scr", 1 }, { "local", 1 }, { "SetSaveSlot", 1 }, { "LoadAsyncTackleGuideShaders", 0 },
        { "ClearFishGuideTipsShaders", 0 }, { "SelectLargeCaptureOption", 1 }, { "SelectLargeCaptureIdx", 2 },
        { "SelectCurrentHSIdx", 1 }, { "BackUpCurrTournamentIdx", 0 }, { "RestoreCurrTournamentIdx", 0 },
        { "SetGuide", 1 }, { "LoadGuideDialogs", 1 }, { "BackupItems", 1 }, { "SendMessageText", 3 },
        { "SelectVideoOpt", 2 },
    };
    // The number is written out on its own so that a row dropped from the table by accident fails
    // here; the slot sum below relies on the same 85.
    ASSERT_EQ(sizeof commands / sizeof commands[0], 85u);
    // The fixture's own five variables are already on the console, so the cases below count from
    // here and not from zero.
    const int before = g_pConsole->GetSlotCount();
    // The hooks come first: GameAddConsoleCommands() is the call that brings in the interface's
    // commands, and it reaches them through these hooks.
    RegisterInterfaceHooks();
    GameAddConsoleCommands();
    // The game's 64 entries, its replay, fish-box, target-box and entity-box commands, the 85
    // commands, then the four saved options.
    ASSERT_EQ(g_pConsole->GetSlotCount() - before, 68 + 85 + 4);
    int index = before + 68;
    for (const auto& c : commands) {
        const cConsoleSlot* slot = g_pConsole->GetSlot(index++);
        EXPECT_STREQ(slot->GetName(), c.name) << "registration order";
        EXPECT_NE(g_pConsole->FindFunc(c.name, c.arguments), nullptr) << c.name;
        // SelectFocusObject alone is expected to carry the developer flag; the other 84 commands
        // carry no flag at all.
        EXPECT_EQ(slot->GetFlags(), strcmp(c.name, "SelectFocusObject") == 0 ? uint32_t(SLOT_DEVELOPER) : 0u)
            << c.name;
    }
    EXPECT_STREQ(g_pConsole->GetSlot(index)->GetName(), "mod_dof") << "the saved options follow the commands";

    // The bindings in force at removal reach the key file.
    GetKey("forward")->m_anKeys[0] = 201;
    GameRemoveConsoleCommands();
    SetInterfaceHooks(nullptr);
    EXPECT_EQ(g_pConsole->GetSlotCount(), before) << "none of the names answers after removal";
    // The list of names ends with a null pointer, which is what stops the loop.
    for (const char* const* name = InterfaceConsoleNames(); *name; ++name)
        EXPECT_EQ(g_pConsole->FindSlot(*name), nullptr) << *name;
    std::ifstream keys(m_Log.Dir() / "tolvar/cfg/keys.cfg");
    std::string first;
    std::getline(keys, first);
    EXPECT_EQ(first, "forward\t201\t-1");
}

TEST_F(InterfaceConsole, StepsClampAndWrapWithinTheirBounds)
{
    InterfaceAddConsoleCommands();
    using tRead = std::function<float()>;
    // The readers are functions because the commands change the values between rows; each is
    // called after its line has run. The rows hold pointers to them, so they must stay alive as
    // long as the table.
    const tRead offsetX = [&] { return Number("rViewOffsetX"); };
    const tRead offsetY = [&] { return Number("rViewOffsetY"); };
    const tRead scaleX = [&] { return Number("rViewScaleX"); };
    const tRead gain = [&] { return Number("snd_gain"); };
    const tRead gain2 = [&] { return Number("snd_gainClass2"); };
    const tRead sensitivity = [] { return float(g_GameState.m_byStickSensitivity); };
    const tRead acceleration = [] { return float(g_GameState.m_byStickAcceleration); };
    const tRead scheme = [] { return float(g_pProfileManager->m_cBoatScheme); };
    const tRead weather = [] { return float(g_GameSettings.m_byWeather); };
    const tRead dayTime = [] { return float(g_GameSettings.m_byTimeOfDay); };
    const tRead tour = [] { return float(g_GameSettings.m_byCurrentTour); };
    const tRead submap = [] { return float(g_GameData.m_byCurrentSubmap); };
    // The rows run in order and each starts from what the one before left. Offsets and gains move
    // by ten a step: 0 + 2 * 10 = 20, and the gain goes 50, 80, then 110 held to 100. Choices with
    // a count wrap instead: the sensitivity goes from 0 by -1 to 2 and by 1 back to 0, and the
    // tournament from 0 by 50 to 50 % 3 = 2.
    const struct { const char* line; const tRead* read; float expected; } cases[] = {
        { "UpdateXOffset 2", &offsetX, 20.0f },
        { "UpdateXOffset 2000000000", &offsetX, 100.0f },  // a large step stops at the bound
        { "UpdateXOffset -2000000000", &offsetX, -100.0f },
        { "UpdateYOffset -100", &offsetY, -50.0f },
        { "UpdateXScale 100", &scaleX, 4.0f },
        { "UpdateXScale -100", &scaleX, 0.5f },
        { "UpdateSoundVar -1 3", &gain, 80.0f },          // class -1 is the master gain
        { "UpdateSoundVar -1 3", &gain, 100.0f },
        { "UpdateSoundVar 2 -9", &gain2, 0.0f },
        { "UpdateSoundVar 5 1", &gain, 100.0f },          // a class without its variable changes nothing
        { "SelectStickSensitivity -1", &sensitivity, 2.0f },
        { "SelectStickSensitivity 1", &sensitivity, 0.0f },
        { "SelectStickSensitivity -7", &sensitivity, 0.0f }, // a signed remainder below 0 stops at 0
        { "SelectStickAcceleration 3", &acceleration, 30.0f },
        { "SelectStickAcceleration 99", &acceleration, 100.0f },
        { "SelectControlSchemes 5", &scheme, 2.0f },
        { "SelectControlSchemes -9", &scheme, 0.0f },
        { "SelectGameWeather 7", &weather, 2.0f },
        { "SelectGameWeather 0", &weather, 0.0f },
        { "SelectGameWeather -1", &weather, 2.0f },       // the low byte, 255, before the clamp
        { "SelectDayTime -2", &dayTime, 2.0f },
        { "SelectTournament 50", &tour, 2.0f },
        { "SelectTournament -1", &tour, 1.0f },
        { "SimulateSelectSubRegion -1", &submap, 1.0f },
        { "SimulateSelectSubRegion 1", &submap, 0.0f },
        { "SelectRegion Bare", &submap, 0.0f },
        { "SimulateSelectSubRegion 1", &submap, 0.0f },    // no sub-regions: nothing, no division by zero
    };
    for (const auto& c : cases) {
        // RealExec() answers 1 even for lines that change nothing, such as a sound class without a
        // variable, so the value has to be checked as well.
        EXPECT_EQ(g_pConsole->RealExec(c.line), 1) << c.line;
        EXPECT_FLOAT_EQ((*c.read)(), c.expected) << c.line;
    }
    EXPECT_EQ(g_GameData.m_byCurrentMap, 1);

    // The guide keeps a region and sub-region of its own beside the current map. In "Bare" a step
    // has nothing to move through; in "Lake" the step of -1 from 0 wraps to the second of two.
    EXPECT_EQ(g_pConsole->RealExec("SelectFishGuideRegion Bare"), 1);
    EXPECT_EQ(g_pConsole->RealExec("SelectFishGuideSubRegion -1"), 1);
    EXPECT_EQ(g_GameData.m_byGuideSubmap, 0) << "the guide's region without sub-regions";
    EXPECT_EQ(g_pConsole->RealExec("SelectFishGuideRegion Lake"), 1);
    EXPECT_EQ(g_pConsole->RealExec("SelectFishGuideSubRegion -1"), 1);
    EXPECT_EQ(g_GameData.m_byGuideSubmap, 1);
    InterfaceRemoveConsoleCommands();
}

TEST_F(InterfaceConsole, APlayerNameTooLongIsRefusedWithTheLengthMessage)
{
    InterfaceAddConsoleCommands();
    const struct { const char* name; const char* kept; } cases[] = {
        { "abcdefghijkl", "Angler" },     // 12 characters: refused
        { "abcdefghijk", "abcdefghijk" }, // 11 fit
        { "SelectProfile Tenletters", "Tenletters" },
    };
    for (const auto& c : cases) {
        // A row that begins with "Select" is already a whole line; the other rows are bare names
        // and get the command put in front.
        const std::string line = strncmp(c.name, "Select", 6) == 0 ? c.name : std::string("SetPlayerName ") + c.name;
        EXPECT_EQ(g_pConsole->RealExec(line.c_str()), 1) << line;
        EXPECT_STREQ(g_GameState.m_szPlayerName, c.kept) << line;
    }
    // Choosing a profile by its name stores its index as well as the name: "Tenletters" is the
    // second profile, index 1.
    EXPECT_EQ(g_GameState.m_cAnglerProfile, 1);
    // The limit of 12 counts the terminating zero, which is why 11 characters fit and 12 do not. A
    // refused name leaves the old one whole instead of cutting the new one short.
    EXPECT_NE(m_Log.Text().find("Source String 2 Long in function Copy2StaticString - maxLength = 12; string for "
                                "copy: abcdefghijkl"),
              std::string::npos);
    InterfaceRemoveConsoleCommands();
}

TEST_F(InterfaceConsole, TheFocusCommandAnswersOnlyInDeveloperMode)
{
    InterfaceAddConsoleCommands();
    EXPECT_EQ(g_pConsole->RealExec("%SelectFocusObject boat"), 0);
    // The fixture made the scene manager as the recording one, so the static cast holds. An empty
    // record shows that the refused line never reached the manager.
    EXPECT_EQ(static_cast<test::cRecordingSceneManager*>(g_pSceneManager)->m_FocusObject, "");
    g_pConsole->SetMode(CONSOLE_DEVELOPER);
    EXPECT_EQ(g_pConsole->RealExec("%SelectFocusObject boat"), 1);
    EXPECT_EQ(static_cast<test::cRecordingSceneManager*>(g_pSceneManager)->m_FocusObject, "boat");
    // The mode goes back to 0 so that the next line shows an ordinary command passing under the
    // mode that refused the focus command.
    g_pConsole->SetMode(0);
    EXPECT_EQ(g_pConsole->RealExec("%UpdateXOffset 1"), 1) << "every other command is visible";
    InterfaceRemoveConsoleCommands();
}

TEST_F(InterfaceConsole, TogglesBackupsAndTheMenuWrappers)
{
    InterfaceAddConsoleCommands();
    g_GameState.m_byVibration = 1;
    // The force feedback is given a lure before the toggles, so that there is an effect to play
    // when vibration is switched on later in the case.
    g_pFFManager->SetCurrentLureProps(0.5f, 3, 2.0f, 0);
    // Everything is set once, saved by BackupGameOptions, then changed again, so the values
    // checked below can only come from the restore. The offset, for example, goes 0 + 30 = 30, is
    // saved, rises to 80 and comes back to 30 in the console variable itself.
    for (const char* line : { "SelectControlType", "SelectControlSchemes 1", "SelectHud", "UpdateXOffset 3",
                              "BackupGameOptions", "SelectHud", "SelectControlSchemes 1", "UpdateXOffset 5",
                              "SetGuide 2", "SetGuide 9", "ToggleVibration", "RestoreGameOptions" })
        EXPECT_EQ(g_pConsole->RealExec(line), 1) << line;
    EXPECT_EQ(g_GameState.m_byHud, 1) << "restored";
    EXPECT_EQ(g_pProfileManager->m_cFishingScheme, 1) << "the fishing scheme of control type 1, restored";
    EXPECT_EQ(g_GameSettings.m_byArcade, 0);
    EXPECT_EQ(g_GameState.m_byVibration, 1);
    EXPECT_FLOAT_EQ(Number("rViewOffsetX"), 30.0f) << "the console value written back";
    EXPECT_EQ(g_pFFManager->m_byState, cFFManager::FF_IDLE)
        << "vibration off stops the force feedback without the stopped state";
    // Vibration is cleared by hand because the restore had switched it on; the toggle must now
    // turn it on and start a force feedback function.
    g_GameState.m_byVibration = 0;
    EXPECT_EQ(g_pConsole->RealExec("ToggleVibration"), 1);
    ASSERT_NE(g_pFFManager->m_pszFunction, nullptr);
    EXPECT_STREQ(g_pFFManager->m_pszFunction, "fishmove");

    // No page is open yet, so this message is accepted by the console and then dropped; it is
    // missing from the list of sent messages below, where the same line appears once.
    EXPECT_EQ(g_pConsole->RealExec("SendMessage page 1 2"), 1);
    test::cTestMenuHost host;
    // The host answers this script path with a page named "options", which gives the messages an
    // open page without reading a file.
    host.SetScript("scripts/test.lua", "options");
    g_pMenuManager->InstallMenu("scripts/test.lua");
    for (const char* line : { "SendMessage page 1 2", "SendMessageText page 3 hello", "scr go", "local back",
                              "SetSaveSlot 4", "FindMenu" })
        EXPECT_EQ(g_pConsole->RealExec(line), 1) << line;
    EXPECT_EQ(static_cast<test::cSentMenus*>(g_pMenuManager)->GetSentMessages(),
              (std::vector<std::string>{ "int page 1 2", "text page 3 hello", "scr go", "local back" }))
        << "a message goes to a page only while one is open";
    EXPECT_EQ(g_pMenuManager->GetSaveSlot(), 4);
    // FindMenu queues its messages instead of acting at once: a 100 followed by twenty-three of
    // 106, in that order.
    std::vector<int> find(24, 106);
    find[0] = 100;
    EXPECT_EQ(g_pMenuManager->GetQueuedMessages(), find);
    EXPECT_EQ(g_pConsole->RealExec("backmenu"), 1);
    EXPECT_TRUE(g_pMenuManager->GetPages().empty());
    InterfaceRemoveConsoleCommands();
}

// The menu commands as typed on a dedicated server's console, over a menu script of the game directory.
TEST_F(InterfaceConsole, TheMenuCommandsOpenStackAndCloseTheMainMenusPages)
{
    // The script is the smallest that serves the steps below: a full-screen first page and a
    // second page that can be stacked on it.
    test::WriteFile(m_Log.Dir() / "tolvar/scripts/mainmenu.lua",
                    "function LoadMenus()\n  CreateMenu(\"main\")\n  SetFlag(MENU_PAGE_FULLSCREEN)\n"
                    "  CreateMenu(\"SaveMenu\")\nend\n");
    // The menu script is read through the file manager, with the case's directory as its home, so
    // both must stand before the host is installed and the first page opened.
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((m_Log.Dir() / "tolvar").c_str(), 0);
    InstallMenuHost();
    InterfaceAddConsoleCommands();
    // The console takes "mainmenu" only with its page argument: the bare form is the open hook's.
    OpenMainMenuPage(nullptr);
    ASSERT_NE(g_pMenuManager->GetTopMenu2(), nullptr);
    EXPECT_STREQ(g_pMenuManager->GetTopMenu2()->GetName(), "main");
    // Each step depends on the one before: a page is opened over "main", backmenu uncovers "main"
    // again, and closemainmenu leaves no page, which the null top stands for.
    const struct { const char* line; const char* top; } steps[] = {
        { "mainmenu SaveMenu", "SaveMenu" }, { "backmenu", "main" }, { "closemainmenu", nullptr },
    };
    for (const auto& step : steps) {
        EXPECT_EQ(g_pConsole->RealExec(step.line), 1) << step.line;
        const cMenuPageBase* top = g_pMenuManager->GetTopMenu2();
        if (step.top) {
            ASSERT_NE(top, nullptr) << step.line;
            EXPECT_STREQ(top->GetName(), step.top) << step.line;
        } else {
            EXPECT_EQ(top, nullptr) << step.line;
        }
    }
    InterfaceRemoveConsoleCommands();
    SetMenuHost(nullptr);
    delete g_pFileManager;
    g_pFileManager = nullptr;
}

// The game's own main menu, walked by the commands of its items as Enter runs them:
// from "Saves" to a slot, and from the slot through the save, load and delete checks
// onto the page each check opens.
namespace {

// The sound manager's master gain as the volume selector sets it.
class cGainRecorder : public cSndManagerBase
{
public:
    // Records the property with the value, so a case can check both that the master gain was the
    // one set and what it was set to; 1 is the answer of a call that worked.
    int Set_global(int property, float value) override
    {
        m_Set.emplace_back(property, value);
        return 1;
    }
    std::vector<std::pair<int, float>> m_Set;
};

// The main menu as the game installs it, from the scripts the content ships.
class MainMenuScripts : public InterfaceConsole
{
protected:
    // Runs after the InterfaceConsole constructor, so the console and the managers exist. The
    // scripts are copied into the case's own directory, then come the file manager, the menu host
    // and the commands; the page is opened last because it needs them all.
    MainMenuScripts()
    {
        const std::filesystem::path source = std::filesystem::path(TOLVAR_SOURCE_DIR) / "content/src/scripts";
        std::filesystem::create_directories(m_Log.Dir() / "tolvar/scripts");
        // The main menu runs the menus' shared script first.
        for (const char* script : { "mainmenu.lua", "menupages.lua" })
            std::filesystem::copy_file(source / script, std::filesystem::path(m_Log.Dir() / "tolvar/scripts") / script);
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Log.Dir() / "tolvar").c_str(), 0);
        InstallMenuHost();
        InterfaceAddConsoleCommands();
        OpenMainMenuPage(nullptr);
    }
    ~MainMenuScripts() override
    {
        // This body runs before the base class's destructor, so the commands are removed while the
        // console is still there. The file manager goes after the menu host that reads through it.
        InterfaceRemoveConsoleCommands();
        SetMenuHost(nullptr);
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // The cast gives null both when no page is open and when the top page is of another kind, so
    // the helpers below test the page before walking its items.
    static const cMenuPage* TopPage() { return dynamic_cast<const cMenuPage*>(g_pMenuManager->GetTopMenu2()); }
    static std::string Top()
    {
        const cMenuPageBase* page = g_pMenuManager->GetTopMenu2();
        return page ? page->GetName() : "";
    }
    // The text of the top page's item of the link, as a frame of the console shows it.
    static std::string LinkedText(uint8_t link)
    {
        // The text of a linked item is brought up to date by a console frame, so the frame has to
        // run before the item is read.
        g_pConsole->Update();
        const cMenuPage* page = TopPage();
        for (int i = 0; page && i < page->GetItemCount(); ++i)
            if (const auto* item = dynamic_cast<const cMenuItemString*>(page->GetItem(i)); item && item->GetLinkId() == link)
                return item->GetString() ? item->GetString() : "";
        // Reports the miss and lets the case go on with an empty text, which then fails the
        // caller's own comparison too.
        ADD_FAILURE() << "no item of link " << int(link) << " on " << Top();
        return "";
    }
    // Finds an item of the page that is on top at the time of the call. The pointer belongs to
    // that page, so the cases look items up again after moving to another one.
    cMenuBaseItem* Item(const char* id) const
    {
        const cMenuPage* page = TopPage();
        for (int i = 0; page && i < page->GetItemCount(); ++i)
            if (strcmp(page->GetItem(i)->GetId(), id) == 0)
                return page->GetItem(i);
        ADD_FAILURE() << "no item " << id << " on " << Top();
        // Callers use the result without a check, so a miss is reported and an empty item returned
        // in place of null; it is static because its address leaves the function.
        static cMenuBaseItem s_None;
        return &s_None;
    }
    // Runs the command of the item of the top page, as Enter on it does.
    void Enter(const char* id) { g_pConsole->RealExec(Item(id)->GetCommand(ITEM_COMMAND_PRIM)); }
};

} // namespace

TEST_F(MainMenuScripts, TheMainMenuLeadsToTheSaveSlotsAndTheirChecksOpenTheirPages)
{
    ASSERT_EQ(Top(), "main");
    // The two-letter names are the items' ids in the shipped script; changing one there means
    // changing it here.
    Enter("SL");
    EXPECT_EQ(Top(), "SaveLoad");
    // The list of the slots, filled as a frame of the console refreshes the page: Return
    // on its third row opens the third slot.
    g_pConsole->Update();
    // The cast is unchecked and relies on the script giving this id to a list. Rows count from 0,
    // so row 2 is the third slot.
    auto* slots = static_cast<cMenuList*>(Item("SS"));
    ASSERT_NE(slots->GetRow(2), nullptr);
    EXPECT_STREQ(slots->GetRow(2)->m_pszText, " Empty");
    slots->SetSelected(2);
    // OnReturn() only queues the row's command; the console frame after it opens the page.
    slots->OnReturn();
    g_pConsole->Update();
    EXPECT_EQ(Top(), "SlotMenu");
    EXPECT_EQ(g_pMenuManager->GetSaveSlot(), 2);
    // The same linked item reads "SAVE" for an empty slot and "OVERWRITE" for a filled one, so it
    // tells whether the slot's state was noticed.
    EXPECT_EQ(LinkedText(LINK_SAVE_LOAD_LIST), "SAVE");
    Enter("LD");
    EXPECT_EQ(Top(), "SlotMenu") << "an empty slot has nothing to load";
    Enter("SV");
    EXPECT_EQ(Top(), "SaveMenu");
    EXPECT_STREQ(g_pMenuManager->GetMenuText(), "");
    // The save itself, as the page's step starts it, fills the slot, which the list then
    // shows by its career's name.
    EXPECT_EQ(g_pConsole->RealExec("local SaveGame"), 1);
    // The file's suffix is the selected slot, 2, which ties the save on disk to the row chosen in
    // the list.
    ASSERT_TRUE(std::filesystem::exists(m_Log.Dir() / "Saves/QX_2"));
    g_pConsole->RealExec("backmenu");
    const struct { const char* item; const char* page; } occupied[] = {
        { "SV", "OverwriteMenu" }, { "LD", "LoadMenu1" }, { "DL", "DeleteMenu" },
    };
    EXPECT_EQ(LinkedText(LINK_SAVE_LOAD_LIST), "OVERWRITE");
    // Each pass has to end where it began: backmenu closes the page the check opened, and the
    // assertion at the top confirms that the slot's page is showing again.
    for (const auto& step : occupied) {
        ASSERT_EQ(Top(), "SlotMenu");
        Enter(step.item);
        EXPECT_EQ(Top(), step.page) << step.item;
        g_pConsole->RealExec("backmenu");
    }
    g_pConsole->RealExec("backmenu");
    ASSERT_EQ(Top(), "SaveLoad");
    // The list was filled before the save, so it needs another frame before its rows are compared.
    // Row 1 must still be empty: the save touched its own slot and not the neighbour.
    g_pConsole->Update();
    slots = static_cast<cMenuList*>(Item("SS"));
    ASSERT_NE(slots->GetRow(2), nullptr);
    EXPECT_STRNE(slots->GetRow(2)->m_pszText, " Empty");
    EXPECT_STREQ(slots->GetRow(1)->m_pszText, " Empty");
}

// The front page reads in a player's order: Down from the first item, which takes the
// focus, walks the left column down to Quit and round to the top again; each of the
// first three rows reaches its outing in the right column sideways and comes back.
TEST_F(MainMenuScripts, DownWalksTheMainPageInAPlayersOrderWithQuitLast)
{
    ASSERT_EQ(Top(), "main");
    // TopPage() hands out a const page for reading; the case sends it messages, which change the
    // focus, so the const is taken off.
    auto* page = const_cast<cMenuPage*>(TopPage());
    // Gives an empty id when nothing has the focus, so a lost focus shows up as a failed
    // comparison instead of a null access.
    const auto focused = [&] {
        const cMenuBaseItem* item = page->GetFocusedItem();
        return std::string(item ? item->GetId() : "");
    };
    std::vector<std::string> walk;
    // The focus is noted before each move, so seven passes give seven ids, beginning with the item
    // focused on opening, and the seventh Down is the one that wraps from Quit to the top.
    for (int i = 0; i < 7; ++i) {
        walk.push_back(focused());
        page->SendMessage(MENU_MESSAGE_DOWN, nullptr, nullptr);
    }
    EXPECT_EQ(walk, (std::vector<std::string>{ "NC", "CA", "FF", "SL", "OP", "CR", "QT" }));
    EXPECT_EQ(focused(), "NC") << "Down from Quit";
    page->SendMessage(MENU_MESSAGE_UP, nullptr, nullptr);
    EXPECT_EQ(focused(), "QT") << "Up from the top";
    const struct { const char* left; const char* right; } rows[] = { { "NC", "TO" }, { "CA", "GD" }, { "FF", "TU" } };
    for (const auto& row : rows) {
        // The left item is focused directly, so a broken sideways jump in one row does not upset
        // the rows after it.
        page->FocusItem(row.left, 0);
        page->SendMessage(MENU_MESSAGE_RIGHT, nullptr, nullptr);
        EXPECT_EQ(focused(), row.right) << row.left;
        page->SendMessage(MENU_MESSAGE_LEFT, nullptr, nullptr);
        EXPECT_EQ(focused(), row.left) << row.right;
    }
}

TEST_F(MainMenuScripts, TextItemsShowTheirFocusByTheirButtonNotByTheirText)
{
    // Focused or not, a button keeps its text whole: the atlas's lit button, the focus
    // bar and the white text show the focus.
    const struct { const char* page; const char* item; const char* text; } items[] = {
        { "main", "NC", "New career" },
        { "SaveLoad", "BK", "Back" },
    };
    for (const auto& c : items) {
        // The first row is on the page the fixture opened; the second is one step away, behind the
        // "SL" item. A new row on a third page would need a way there of its own.
        if (Top() != c.page)
            Enter("SL");
        ASSERT_EQ(Top(), c.page);
        auto* item = dynamic_cast<cMenuCustomButton*>(Item(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(item->GetFocusColor(), 0xFFFFFFFFu);
        // Taken before the item is focused: its ordinary colour must differ from the focus colour,
        // or the focus could not be seen.
        EXPECT_NE(item->GetColorString(), item->GetFocusColor()) << c.item;
        const_cast<cMenuPage*>(TopPage())->FocusItem(c.item, 0);
        EXPECT_NE(item->GetFlags() & ITEM_FLAG_FOCUSED, 0u) << c.item;
        EXPECT_STREQ(item->GetString(), c.text);
        // The text is compared a second time without the focus, so a mark added or removed on
        // either change would be caught.
        const_cast<cMenuPage*>(TopPage())->UnfocusItem();
        EXPECT_STREQ(item->GetString(), c.text);
    }
}

TEST_F(MainMenuScripts, SmallTextsStandOnAPanelDrawnBeforeThem)
{
    // The pages stand over the bright menu scene: a small text, a scrolling text, the name
    // box and the letter table read only on a dark panel of their own, laid before them.
    for (const char* name : { "Options", "Credits", "NewCareer", "Tournaments", "GuideSpecies", "GuideRegion" }) {
        // The page is fetched by name and not opened, so pages that lie behind other menus can be
        // examined without walking to them.
        const auto* page = dynamic_cast<const cMenuPage*>(g_pMenuManager->GetMenu(name));
        ASSERT_NE(page, nullptr) << name;
        // Filled while the items are walked in page order, so a text is compared just with the
        // panels that come before it; a panel laid later would be drawn over the text and does not
        // count.
        std::vector<const float*> panels;
        int texts = 0;
        for (int i = 0; i < page->GetItemCount(); ++i) {
            const cMenuBaseItem* item = page->GetItem(i);
            const uint32_t type = item->GetTypeBits();
            // An item with no type bit beyond the base one is a plain rectangle, which is what
            // serves as a panel. The test is for equality because strings and buttons carry the
            // base bit too.
            if (type == MENU_BASE_ITEM) {
                panels.push_back(item->GetRect());
                continue;
            }
            const auto* string = type == (MENU_BASE_ITEM | MENU_STRING) ? dynamic_cast<const cMenuItemString*>(item) : nullptr;
            // Strings count as small below a scale of 1, and need exactly the base and string
            // bits, which leaves out buttons; scrolling texts, letter tables and edit boxes count
            // at whatever scale.
            const bool small = (string && string->GetScale() < 1.0f) || (type & (MENU_SCROLL_ITEMS | MENU_FONT_TABLE | MENU_ITEM_EDITBOX));
            if (!small)
                continue;
            ++texts;
            // The letter table's OK and DELETE column stands right of its rectangle.
            float r[4];
            // The rectangle is copied because the item's own is const and the letter table's right
            // edge has to be widened for the test.
            std::copy_n(item->GetRect(), 4, r);
            if (const auto* table = dynamic_cast<const cMenuFontTable*>(item))
                r[2] = std::max(r[2], table->ButtonsRight());
            // The rectangles hold left, top, right and bottom. One panel has to contain the text
            // completely; two that cover it between them do not pass.
            const bool onPanel = std::any_of(panels.begin(), panels.end(), [&r](const float* p) {
                return p[0] <= r[0] && p[1] <= r[1] && p[2] >= r[2] && p[3] >= r[3];
            });
            EXPECT_TRUE(onPanel) << name << ": the text at " << r[0] << ", " << r[1] << " lies on no panel";
        }
        // Without this a page whose items were no longer recognised as small texts would pass
        // without a single comparison.
        EXPECT_GT(texts, 0) << name;
    }
}

TEST_F(MainMenuScripts, TheWeathersBesideTheFrameStandOnPanels)
{
    // The plain neighbours of the weather's frame are small texts over the water as well.
    Enter("CA");
    ASSERT_EQ(Top(), "Career");
    const auto* weather = dynamic_cast<const cMenuCustomList1*>(Item("WT"));
    ASSERT_NE(weather, nullptr);
    // The cell width comes from the widget, so the test follows a change of layout; it has to be
    // positive, or both spans below would be empty and any panel would cover them.
    const float w = weather->CellWidth();
    ASSERT_GT(w, 0.0f);
    const float left = weather->GetRect()[0] + cMenuCustomList1::kSideMargin;
    // The two neighbours as left and right edges: one starts at the widget's left side plus its
    // margin, the other where the centre frame ends, and both are one cell wide.
    const float cells[2][2] = { { left, left + w }, { cMenuCustomList1::kFrame[2], cMenuCustomList1::kFrame[2] + w } };
    const cMenuPage* page = TopPage();
    for (const auto& cell : cells) {
        bool onPanel = false;
        for (int i = 0; i < page->GetItemCount(); ++i) {
            const cMenuBaseItem* item = page->GetItem(i);
            const float* p = item->GetRect();
            // Besides the neighbour's whole width, the panel must cover the height from 380 to
            // 400, which is written here as numbers and has to move with the row in the script.
            onPanel = onPanel || (item->GetTypeBits() == MENU_BASE_ITEM && p[0] <= cell[0] && p[2] >= cell[1]
                                  && p[1] <= 380.0f && p[3] >= 400.0f);
        }
        EXPECT_TRUE(onPanel) << "the weather at " << cell[0] << ".." << cell[1] << " lies on no panel";
    }
}

TEST_F(MainMenuScripts, TheVolumeSelectorStepsTheMasterGainBothWaysWithinItsBounds)
{
    cGainRecorder sound;
    g_pSndManager = &sound;
    Enter("OP");
    ASSERT_EQ(Top(), "Options");
    auto* volume = static_cast<cMenuList*>(Item("VL"));
    // Reads the selected row anew at each call, since the page's refresh changes which row is
    // selected and what it says.
    const auto shown = [&] {
        const tMenuListRow* row = volume->GetSelectedRow();
        return std::string(row && row->m_pszText ? row->m_pszText : "");
    };
    EXPECT_EQ(shown(), "50%");
    // Each move runs its command and the page's refresh as a frame of the console does.
    const struct { int (cMenuBaseItem::*move)(); int times; float gain; const char* text; } steps[] = {
        { &cMenuBaseItem::OnRight, 1, 60.0f, "60%" },
        { &cMenuBaseItem::OnRight, 5, 100.0f, "100%" },
        { &cMenuBaseItem::OnLeft, 11, 0.0f, "0%" },
    };
    for (const auto& s : steps) {
        // Every press gets a console frame of its own, because the next press must start from the
        // value the last command left.
        for (int i = 0; i < s.times; ++i) {
            (volume->*s.move)();
            g_pConsole->Update();
        }
        EXPECT_EQ(shown(), s.text);
        EXPECT_EQ(m_nGain, int32_t(s.gain));
        ASSERT_FALSE(sound.m_Set.empty());
        // The console variable and the text could agree while the sound never changed, so the last
        // call to the sound manager is compared as well.
        EXPECT_EQ(sound.m_Set.back(), std::make_pair(int(cSndManager::GLOBAL_MASTER_GAIN), s.gain));
    }
    // The recorder is a local object, so the global must be cleared before the case returns.
    g_pSndManager = nullptr;
}

TEST_F(MainMenuScripts, TheSoundRowsUnderTheVolumeStepTheirGainClassesInTurn)
{
    // The fixture has class 2 alone; the other two classes are added here with the same start of
    // 50, since a command for a class without a variable does nothing.
    for (const char* name : { "snd_gainClass1", "snd_gainClass3" })
        g_pConsole->AddVar(name, CVAR_FLOAT, "50");
    Enter("OP");
    ASSERT_EQ(Top(), "Options");
    // Down from the volume through the surroundings, the music and the effects to the resolution.
    const struct { const char* id; const char* gain; } rows[] = {
        { "EN", "snd_gainClass3" }, { "MU", "snd_gainClass2" }, { "FX", "snd_gainClass1" } };
    // Carries the previous row's id through the loop, so each link is checked from both ends: Down
    // from the row above and Up from the row itself.
    const char* above = "VL";
    for (const auto& row : rows) {
        cMenuBaseItem* item = Item(row.id);
        ASSERT_NE(item, nullptr) << row.id;
        ASSERT_NE(Item(above)->GetJump(), nullptr);
        ASSERT_NE(item->GetJump(), nullptr);
        EXPECT_EQ(std::string((*Item(above)->GetJump())[JUMP_DOWN]), row.id) << "Down from " << above;
        EXPECT_EQ(std::string((*item->GetJump())[JUMP_UP]), above) << "Up from " << row.id;
        above = row.id;
        item->OnRight();
        g_pConsole->Update();
        EXPECT_EQ(Number(row.gain), 60.0f) << row.id;
        for (const auto& other : rows) {
            // This compares pointers, not text. It works because both sides come from the same
            // table, where each row has a different literal.
            if (other.gain != row.gain) {
                EXPECT_EQ(Number(other.gain), 50.0f) << row.id << " stepped " << other.gain;
            }
        }
        // The step back returns the class to 50, which the next pass relies on when it checks that
        // the other classes did not move.
        item->OnLeft();
        g_pConsole->Update();
        EXPECT_EQ(Number(row.gain), 50.0f) << row.id;
    }
    // The last of the three sound rows leads on to the arcade cast's row.
    EXPECT_EQ(std::string((*Item("FX")->GetJump())[JUMP_DOWN]), "AC");
}

// The arcade cast's row shows the option, and Left and Right each turn it over.
TEST_F(MainMenuScripts, TheArcadeCastRowTurnsTheOptionOver)
{
    const uint8_t arcade = g_GameSettings.m_byArcade;
    // Starting from 0 makes the two moves distinct: Right has to give 1, and Left has to turn it
    // back to 0 although it points the other way.
    g_GameSettings.m_byArcade = 0;
    Enter("OP");
    ASSERT_EQ(Top(), "Options");
    cMenuBaseItem* item = Item("AC");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetLinkId(), LINK_ARCADE_CAST);
    item->OnRight();
    g_pConsole->Update();
    EXPECT_EQ(g_GameSettings.m_byArcade, 1);
    item->OnLeft();
    g_pConsole->Update();
    EXPECT_EQ(g_GameSettings.m_byArcade, 0);
    g_GameSettings.m_byArcade = arcade;
}

TEST_F(MainMenuScripts, TheOptionsPageWalksDownAsItIsLaidOutWithBackLast)
{
    Enter("OP");
    ASSERT_EQ(Top(), "Options");
    // Down runs the page top to bottom and from Back round to the first row; Up runs it back.
    const char* order[] = { "VL", "EN", "MU", "FX", "AC", "RS", "KC", "BK" };
    const size_t count = std::size(order);
    // One pass over the order checks the whole ring: the remainder makes the item after the last,
    // (7 + 1) % 8 = 0, the first again.
    for (size_t i = 0; i < count; ++i) {
        const cMenuBaseItem* item = Item(order[i]);
        ASSERT_NE(item, nullptr) << order[i];
        ASSERT_NE(item->GetJump(), nullptr) << order[i];
        EXPECT_EQ(std::string((*item->GetJump())[JUMP_DOWN]), order[(i + 1) % count]) << "Down from " << order[i];
        // Up is checked for the rows between the first and the last. Back is left out because it
        // shares its row with Controls, so the item before it in the order is beside it and not
        // above it.
        if (i > 0 && i + 1 < count) {
            EXPECT_EQ(std::string((*item->GetJump())[JUMP_UP]), order[i - 1]) << "Up from " << order[i];
        }
        if (i > 0) {
            // Equal heights are allowed for the sake of that shared last row; any other item that
            // stood above its predecessor would fail.
            EXPECT_GE(item->GetRect()[1], Item(order[i - 1])->GetRect()[1]) << order[i] << " stands above " << order[i - 1];
        }
    }
    // Controls and Back share the last row, Back on its right.
    EXPECT_EQ(std::string((*Item("KC")->GetJump())[JUMP_RIGHT]), "BK");
    EXPECT_EQ(std::string((*Item("BK")->GetJump())[JUMP_LEFT]), "KC");
    EXPECT_GT(Item("BK")->GetRect()[0], Item("KC")->GetRect()[2]);

    // Every value has its name on its row, ending just before the value's arrows.
    const cMenuPage* page = TopPage();
    for (const char* id : { "VL", "EN", "MU", "FX", "AC", "RS" }) {
        const float* value = Item(id)->GetRect();
        // The resolution uses the list with a centre frame, so its value is bounded by the frame's
        // edges and not by the item's own rectangle.
        const bool central = std::string(id) == "RS";
        const float left = central ? cMenuCustomList1::kFrame[0] : value[0];
        const float top = central ? cMenuCustomList1::kFrame[1] : value[1];
        const float bottom = central ? cMenuCustomList1::kFrame[3] : value[3];
        int names = 0;
        for (int i = 0; i < page->GetItemCount(); ++i) {
            const auto* name = dynamic_cast<const cMenuItemString*>(page->GetItem(i));
            if (!name || !name->GetString() || !name->GetString()[0])
                continue;
            const float* r = name->GetRect();
            // A name counts when it lies within the value's height and its right edge is at most
            // 12 units left of the value; for a value starting at 300 that is an edge from 288 to
            // 300.
            if (r[1] >= top && r[3] <= bottom && r[2] <= left && r[2] >= left - 12.0f)
                ++names;
        }
        EXPECT_EQ(names, 1) << id << " has no name beside it";
    }
}

TEST_F(MainMenuScripts, TheNameBoxTakesASpacedNameAndUpAndDownLeaveIt)
{
    // The edit box reads keys through the global input system, so a real one is set up with no
    // window and fed by hand.
    cInputSystem input;
    input.Init(nullptr, nullptr);
    input.SetMode(1);
    g_pInput = &input;
    // The box starts from the stored player name, which the fixture set; it is emptied so that the
    // typed text stands alone.
    g_GameState.m_szPlayerName[0] = 0;
    Enter("NC");
    ASSERT_EQ(Top(), "NewCareer");
    auto* page = const_cast<cMenuPage*>(TopPage());
    auto* box = dynamic_cast<cMenuEditBox*>(Item("NM"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(page->GetFocusedItem(), box);
    constexpr int kSpace = 0x39;
    // N with shift, then a frame for each key: a leading space is not taken.
    const int keys[] = { kSpace, 0x31, 0x17, 0x1E, kSpace, 0x30, 0x13, 0x18, 0x18, 0x25 };
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Shift is held for the keys at positions 1 and 5, the first letters of the two words, and
        // released for the others, which gives the capitals in "Nia Brook".
        input.PutKey(KEY_LSHIFT, i == 1 || i == 5 ? KEYEVENT_PRESS : KEYEVENT_RELEASE);
        // Press and release both arrive before the frame's update, so the same key can follow at
        // once in the next frame: the double o in the name needs this.
        input.PutKey(keys[i], KEYEVENT_PRESS);
        input.PutKey(keys[i], KEYEVENT_RELEASE);
        box->Update(0.1f);
    }
    EXPECT_STREQ(box->GetText(), "Nia Brook");
    // The moves go on from the focused box and pass through its neighbours in both directions,
    // which shows that the box does not swallow Up and Down as text keys.
    const struct { int message; const char* focused; } moves[] = {
        { MENU_MESSAGE_DOWN, "SV" }, { MENU_MESSAGE_UP, "NM" }, { MENU_MESSAGE_UP, "BK" }, { MENU_MESSAGE_DOWN, "NM" },
    };
    for (const auto& move : moves) {
        page->SendMessage(move.message, nullptr, nullptr);
        const cMenuBaseItem* focused = page->GetFocusedItem();
        EXPECT_STREQ(focused ? focused->GetId() : "", move.focused);
    }
    // Leaving the box kept the name, whole, for Save.
    g_pConsole->Update();
    EXPECT_STREQ(g_GameState.m_szPlayerName, "Nia Brook");
    // The input system is a local object; the global lets go of it before it is shut down.
    g_pInput = nullptr;
    input.Done();
}

TEST_F(MainMenuScripts, TheControlsPageBindsEveryKeyOfTheKeyFileOnTheScreen)
{
    Enter("OP");
    Enter("KC");
    ASSERT_EQ(Top(), "Controls");
    const cMenuPage* page = TopPage();
    // Every action and slot a code of its own: an item shows which binding it holds.
    ResetKeysToDef();
    // Makes a code that can be turned back into its place: action 3, slot 1 gives 100 + 6 + 1 =
    // 107, and (107 - 100) / 2 = 3 with remainder 1 again. The message below decodes a missing key
    // that way.
    const auto code = [](int action, int slot) { return 100 + 2 * action + slot; };
    std::vector<int> stored;
    for (int action = 0; action < KEY_ACTION_COUNT; ++action)
        for (int slot = 0; slot < 2; ++slot) {
            // The default binding is examined before its key is overwritten with the code, because
            // it decides whether the page has to show this slot.
            tKeyAction& binding = g_aKeyActions[action];
            // The key file's slots with a key; one of a single key stands for both.
            if (binding.m_anKeys[slot] != -1 && !(slot == 1 && binding.m_bSingleKey))
                stored.push_back(code(action, slot));
            binding.m_anKeys[slot] = code(action, slot);
        }
    std::vector<int> shown;
    std::vector<const cMenuKeyCfg*> items;
    std::vector<std::string> ids;
    for (int i = 0; i < page->GetItemCount(); ++i) {
        ids.push_back(page->GetItem(i)->GetId());
        const auto* item = dynamic_cast<const cMenuKeyCfg*>(page->GetItem(i));
        if (!item)
            continue;
        items.push_back(item);
        shown.push_back(item->GetCurrentKey());
        // The box, the right two fifths, on the 640 x 480 screen.
        const float* r = item->GetRect();
        EXPECT_TRUE(r[0] >= 0.0f && r[2] <= 640.0f && r[1] >= 140.0f && r[3] <= 400.0f) << item->GetId();
        EXPECT_GE(r[3] - r[1], 20.0f) << item->GetId() << ": a row at the menus' text size";
    }
    // The check runs one way: each stored slot must have a box, while a box for a slot without a
    // default key is allowed.
    for (int wanted : stored)
        EXPECT_NE(std::find(shown.begin(), shown.end(), wanted), shown.end())
            << g_aKeyActions[(wanted - 100) / 2].m_szName << " slot " << wanted % 2 << " is not on the page";
    // No two boxes overlap.
    const auto box = [](const cMenuKeyCfg* item) {
        const float* r = item->GetRect();
        // The left edge is moved to two fifths of the width from the right: a row from 100 to 300
        // has its box from 300 - 80 = 220 to 300. The names left of the boxes are not compared.
        return std::vector<float>{ r[2] - 0.4f * (r[2] - r[0]), r[1], r[2], r[3] };
    };
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b) {
            const std::vector<float> p = box(items[a]), q = box(items[b]);
            // The comparisons are strict, so boxes that merely touch along an edge do not count as
            // overlapping.
            EXPECT_FALSE(p[0] < q[2] && q[0] < p[2] && p[1] < q[3] && q[1] < p[3])
                << items[a]->GetId() << " and " << items[b]->GetId();
        }
    // The arrows reach every box and both buttons from the first box, and name only items of the page.
    std::vector<std::string> reached{ page->GetFocusedItem() ? page->GetFocusedItem()->GetId() : "" };
    // A search over the jumps: ids found are added to the list that is being walked, so the loop
    // ends when no new item turns up. It uses an index because adding may move the vector's
    // storage.
    for (size_t at = 0; at < reached.size(); ++at) {
        const cMenuBaseItem* item = Item(reached[at].c_str());
        ASSERT_NE(item->GetJump(), nullptr) << reached[at];
        for (int direction = 0; direction < 4; ++direction) {
            // An empty name means that this arrow leads nowhere from the item, which is allowed.
            const std::string to = (*item->GetJump())[direction];
            if (to.empty())
                continue;
            EXPECT_NE(std::find(ids.begin(), ids.end(), to), ids.end()) << reached[at] << " jumps to " << to;
            if (std::find(reached.begin(), reached.end(), to) == reached.end())
                reached.push_back(to);
        }
    }
    EXPECT_EQ(reached.size(), items.size() + 2) << "the boxes, Defaults and Back";

    // Return on a box, a key, and the key file holds it.
    ResetKeysToDef();
    cInputSystem input;
    input.Init(nullptr, nullptr);
    input.SetMode(1);
    g_pInput = &input;
    auto* first = const_cast<cMenuBaseItem*>(page->GetFocusedItem());
    // Return makes the box wait for a key; the next key pressed is taken as the binding in its
    // update. The key file writes the code in decimal, so 0x24 appears there as 36.
    first->OnReturn();
    input.PutKey(0x24, KEYEVENT_PRESS);
    first->Update(0.1f);
    EXPECT_EQ(GetKey("forward")->m_anKeys[0], 0x24);
    SaveKeys();
    std::ifstream saved(m_Log.Dir() / "tolvar/cfg/keys.cfg");
    std::string line;
    std::getline(saved, line);
    EXPECT_EQ(line, "forward\t36\t-1");
    g_pInput = nullptr;
    input.Done();
    // The bindings are global and the fixture does not restore them, so the defaults are put back
    // for the cases that follow.
    ResetKeysToDef();
}

TEST_F(InterfaceConsole, TheGamesFadeCommandsReachTheHudsFade)
{
    RegisterInterfaceHooks();
    GameAddConsoleCommands();
    // The fade is a global that the fixture leaves alone, so the case starts it from a fresh
    // value.
    g_Fade = tFade{};
    for (const char* line : { "hud_fadeTime 0.15", "hud_fadeWaitTime 0.5", "hud_fadeIn hud_fadeOut" })
        EXPECT_EQ(g_pConsole->RealExec(line), 1) << line;
    EXPECT_EQ(g_Fade.m_byState, FADE_IN);
    EXPECT_STREQ(g_Fade.m_szCommand, "hud_fadeOut");
    EXPECT_FLOAT_EQ(g_Fade.m_fFadeTime, 0.15f);
    EXPECT_FLOAT_EQ(g_Fade.m_fWaitTime, 0.5f);

    // A follow-up line longer than the fade's buffer is refused; the fade runs on as it was.
    const std::string tooLong = "hud_fadeIn " + std::string(tFade::COMMAND_SIZE, 'x');
    // The line is as long as the buffer, which leaves no room for the terminating zero. The
    // console still answers 1: the refusal shows in the log and in the command that stays as it
    // was.
    EXPECT_EQ(g_pConsole->RealExec(tooLong.c_str()), 1);
    EXPECT_STREQ(g_Fade.m_szCommand, "hud_fadeOut");
    EXPECT_TRUE(m_Log.Has("maxLength = 100"));
    EXPECT_EQ(g_pConsole->RealExec("hud_fadeOut"), 1);
    EXPECT_EQ(g_Fade.m_byState, FADE_OUT);
    // Fading out takes no follow-up line, and it must clear the one left by the fade in, which
    // would otherwise still be waiting.
    EXPECT_STREQ(g_Fade.m_szCommand, "");
    GameRemoveConsoleCommands();
    SetInterfaceHooks(nullptr);
}

TEST_F(InterfaceConsole, AFadeInRunsItsLineOnceAfterTheWaitAndForceFadeBlinksBack)
{
    RegisterInterfaceHooks();
    GameAddConsoleCommands();
    InterfaceAddConsoleCommands();
    int32_t probe = 0;
    // The probe is a plain variable, so the follow-up line leaves a trace that can be read after
    // each step.
    g_pConsole->AddVar(0, "fadeProbe", CVAR_INT, nullptr, &probe);
    for (const char* line : { "hud_fadeTime 1", "hud_fadeWaitTime 0.5", "hud_fadeIn 'fadeProbe 7'" })
        EXPECT_EQ(g_pConsole->RealExec(line), 1) << line;
    // Steps of 0.25 s: the line is queued once the 1.5 s have passed, the fade clears one update later.
    const struct { float at; uint8_t state; int probe; } steps[] = {
        { 0.25f, FADE_IN, 0 },
        { 0.5f, FADE_IN, 0 },
        { 0.75f, FADE_IN, 0 },
        { 1.0f, FADE_IN | FADE_END, 0 },
        { 1.25f, FADE_IN | FADE_END, 0 },
        { 1.5f, FADE_IN | FADE_END, 0 },
        { 1.75f, FADE_IN | FADE_END | FADE_CMD_RUN, 7 },
        { 2.0f, 0, 0 },
    };
    for (const auto& step : steps) {
        // The probe is cleared before each step, so the 7 has to appear in the one step where the
        // line runs; a second run would show up in the step after it.
        probe = 0;
        UpdateFade(0.25f);
        g_pConsole->Update();
        EXPECT_EQ(g_Fade.m_byState, step.state) << step.at;
        EXPECT_EQ(probe, step.probe) << step.at;
    }

    // "ForceFade": black at the next update, held half a second, then back with the times as they were.
    EXPECT_EQ(g_pConsole->RealExec("local ForceFade"), 1);
    EXPECT_EQ(g_Fade.m_byState, FADE_IN);
    // The times in force are written into the follow-up line, which sets them back before it fades
    // out; that is how ForceFade can use times of its own in between.
    EXPECT_STREQ(g_Fade.m_szCommand, "hud_fadeTime 1.00; hud_fadeWaitTime 0.50; hud_fadeOut");
    UpdateFade(0.01f);
    EXPECT_FLOAT_EQ(g_Fade.m_fProgress, 1.0f);
    EXPECT_EQ(g_Fade.m_byState, FADE_IN | FADE_END);
    // One update of 0.6 s passes the whole half second of waiting. The line holds three commands,
    // so it goes through the console, and the frame after the update runs it.
    UpdateFade(0.6f);
    g_pConsole->Update();
    EXPECT_EQ(g_Fade.m_byState, FADE_OUT);
    EXPECT_FLOAT_EQ(g_Fade.m_fFadeTime, 1.0f);
    EXPECT_FLOAT_EQ(g_Fade.m_fWaitTime, 0.5f);
    InterfaceRemoveConsoleCommands();
    GameRemoveConsoleCommands();
    SetInterfaceHooks(nullptr);
}

TEST_F(InterfaceConsole, AFadeWaitsFromItsTrueEndAndTurnsBackInTheUpdateTheWaitPasses)
{
    RegisterInterfaceHooks();
    GameAddConsoleCommands();
    int32_t probe = 0;
    g_pConsole->AddVar(0, "fadeProbe", CVAR_INT, nullptr, &probe);
    // Two updates of 0.125 s into a 0.15 s fade to black: 0.1 s past its end.
    const struct { const char* line; float wait; uint8_t state; float progress; int probe; } cases[] = {
        { "hud_fadeIn hud_fadeOut", 0.0f, FADE_OUT, 0.1f / 0.15f, 0 },
        { "hud_fadeIn hud_fadeOut", 0.05f, FADE_OUT, 0.05f / 0.15f, 0 },
        { "hud_fadeIn hud_fadeOut", 0.5f, FADE_IN | FADE_END, 1.0f, 0 },
        { "hud_fadeIn 'fadeProbe 7'", 0.0f, FADE_IN | FADE_END | FADE_CMD_RUN, 1.0f, 7 },
    };
    // The 0.1 s left over after the fade goes first to the wait and then to the way back: with no
    // wait the progress is 0.1 / 0.15, with a wait of 0.05 s it is 0.05 / 0.15, and a wait of 0.5
    // s keeps the screen black.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << ", wait " << c.wait);
        g_Fade = tFade{};
        probe = 0;
        // The times are set by calling the handlers directly, so the table's floats need not be
        // turned into text first.
        Exec_hud_fadeTime(0.15f);
        Exec_hud_fadeWaitTime(c.wait);
        EXPECT_EQ(g_pConsole->RealExec(c.line), 1);
        UpdateFade(0.125f);
        UpdateFade(0.125f);
        // A way back that went through the console would start over from black here.
        g_pConsole->Update();
        EXPECT_EQ(g_Fade.m_byState, c.state);
        // Progress may run past 1 at the end of a fade, so it is capped before the comparison.
        EXPECT_NEAR(std::min(g_Fade.m_fProgress, 1.0f), c.progress, 1e-4f);
        EXPECT_EQ(probe, c.probe);
    }
    g_Fade = tFade{};
    GameRemoveConsoleCommands();
    SetInterfaceHooks(nullptr);
}

TEST_F(InterfaceConsole, ResetProfileStartsTheChoicesAfresh)
{
    InterfaceAddConsoleCommands();
    // Difficulty 2 is saved, changed to 3 and restored, while the tournament steps from 0 to 1 and
    // is remembered. The player is renamed so that the name's return after the reset can be seen.
    for (const char* line : { "SelectRegion Bare", "SelectDifficulty 2", "SelectTournament 1",
                              "SaveCurrTournamentIdx", "SetPlayerName Zed", "BackupFFOptions", "SelectDifficulty 3",
                              "RestoreFFOptions" })
        EXPECT_EQ(g_pConsole->RealExec(line), 1) << line;
    EXPECT_EQ(g_GameSettings.m_byDifficulty, 2) << "the free-fishing copy came back";
    EXPECT_EQ(g_GameSettings.m_bySelectedTour, 1);
    // The second step moves from 1 to 2, the tournament the fixture locked, so saving it must
    // leave the remembered index at 1.
    EXPECT_EQ(g_pConsole->RealExec("SelectTournament 1"), 1);
    EXPECT_EQ(g_pConsole->RealExec("SaveCurrTournamentIdx"), 1);
    EXPECT_EQ(g_GameSettings.m_bySelectedTour, 1) << "a locked tournament is not remembered";
    strcpy(g_GameData.m_szMapName, "mn01");
    EXPECT_EQ(g_pConsole->RealExec("ResetProfile 1"), 1);
    EXPECT_EQ(g_GameData.m_byCurrentMap, 0);
    EXPECT_EQ(g_GameSettings.m_byDifficulty, 0);
    EXPECT_EQ(g_GameSettings.m_byCurrentTour, 0);
    EXPECT_STREQ(g_GameData.m_szMapName, "");
    EXPECT_STREQ(g_GameState.m_szPlayerName, "Angler");
    InterfaceRemoveConsoleCommands();
}

namespace {

// The menu data's commands as console lines, with the game's and the interface's
// commands registered as the started modules register them.
class MenuDataCommands : public InterfaceConsole
{
protected:
    // The hooks bring the interface's commands in with the game's, so a single call registers
    // both. Species and tips are then added in an order the cases rely on, since they refer to
    // them by index.
    MenuDataCommands()
    {
        RegisterInterfaceHooks();
        GameAddConsoleCommands();
        g_GameData.m_pFishes = new cList<tFishStruct>(2, 2);
        for (const char* names : { "LMB", "BG" }) {
            tFishStruct species = {};
            strcpy(species.m_szName, names);
            // Each species gets a short name and a guide name: "LMB" is "Bass" and "BG" is "Gill".
            // The cases choose by the guide name, while the species tip is stored under the short
            // one.
            strcpy(species.m_szName2, names[0] == 'L' ? "Bass" : "Gill");
            g_GameData.m_pFishes->Add(species);
        }
        g_GameData.m_pTips = new cList<tTipStruct>(4, 4);
        char* casting = m_aTexts[0].data();
        char* shader = m_aTexts[2].data();
        // Both sub-regions of "Lake" share one shader name with the region tips, and that is how
        // these tips are tied to the map.
        g_GameData.m_aMaps[0].m_aSubregions[0].m_pszShaderName = shader;
        g_GameData.m_aMaps[0].m_aSubregions[1].m_pszShaderName = shader;
        // The order gives the indices the cases expect: 0 the tackle tip, 1 the pro tip, 2 the
        // species tip, 3 and 4 the two region tips.
        AddTip(TACKLE_TIPS, casting, "tackle.wav");
        AddTip(PRO_TIPS, casting, "pro.wav");
        AddTip(GAME_FISHES_TIPS, m_aTexts[1].data(), "bass.wav");
        AddTip(REGIONS_TIPS, casting, "north.wav", shader);
        AddTip(REGIONS_TIPS, casting, "north2.wav", shader);
    }
    ~MenuDataCommands() override
    {
        // The lists were made with new and are reachable through the game data alone. They have to
        // go here, because the base class's destructor zeroes that table and would lose the
        // pointers.
        delete g_GameData.m_pTips;
        g_GameData.m_pTips = nullptr;
        delete g_GameData.m_pFishes;
        g_GameData.m_pFishes = nullptr;
        GameRemoveConsoleCommands();
        SetInterfaceHooks(nullptr);
    }

    void AddTip(uint8_t kind, char* name, const char* dialog, char* shader = nullptr)
    {
        tTipStruct tip = {};
        tip.m_byKind = kind;
        tip.m_pszName = name;
        // The field is a plain char pointer but is given string literals, so nothing may write
        // through it.
        tip.m_pszDialogName = const_cast<char*>(dialog);
        tip.m_pszShaderName = shader;
        g_GameData.m_pTips->Add(tip);
    }

    // Checks that the console took the line, which says nothing about its effect: lines that leave
    // everything as it was pass here too.
    void Run(const char* line) { EXPECT_EQ(g_pConsole->RealExec(line), 1) << line; }

    // The tips' texts; the tables point into them and free nothing.
    std::string m_aTexts[3] = { "Casting", "LMB", "lake_north" };
};

} // namespace

TEST_F(MenuDataCommands, ChoicesClampAsBytesAndTournamentsStayInTheirTable)
{
    Run("SelectGameWeather 7");
    EXPECT_EQ(g_GameSettings.m_byWeather, 2);
    Run("SelectGameWeather -1");
    EXPECT_EQ(g_GameSettings.m_byWeather, 2);
    // From 0 a step of -1 stays at 0 and does not wrap to the last tournament, unlike the guide's
    // sub-region below, which goes from 0 to 1.
    Run("SelectTournament -1");
    EXPECT_EQ(g_GameSettings.m_byCurrentTour, 0);
    g_GameData.m_byTours = 0;
    Run("SelectTournament 1");
    EXPECT_EQ(g_GameSettings.m_byCurrentTour, 0) << "no tournaments: the index stays 0";
    Run("SaveCurrTournamentIdx");
    Run("SelectFishGuideSubRegion -1");
    EXPECT_EQ(g_GameData.m_byGuideSubmap, 1);

    // Any value other than 0 counts as set, so the toggle takes 5 to 0 first and then to 1, not
    // back to 5.
    g_pConsole->RealExec("freezeFish 5");
    Run("SelectFreezeFlag");
    EXPECT_EQ(Number("freezeFish"), 0.0f);
    Run("SelectFreezeFlag");
    EXPECT_EQ(Number("freezeFish"), 1.0f);

    g_GameSettings.m_byTimeOfDay = 1;
    test::cConsoleLog log;
    g_pConsole->PreallocView();
    EXPECT_EQ(g_pConsole->RealExec("SelectDayTime 1 2"), 0);
    EXPECT_TRUE(log.Has("invalid number of parameters (2) in function call : SelectDayTime"));
    EXPECT_EQ(g_GameSettings.m_byTimeOfDay, 1);
}

TEST_F(MenuDataCommands, TheGuideTipsAndTheirDialogs)
{
    // The tackle tip comes before the pro tip of the same name: it alone is chosen.
    g_GameData.m_acCurTip[PRO_TIPS] = -1;
    Run("SelectFishGuideTips casting");
    EXPECT_EQ(g_GameData.m_acCurTip[TACKLE_TIPS], 0);
    EXPECT_EQ(g_GameData.m_acCurTip[PRO_TIPS], -1);
    // A species tip by the species' guide name ends the walk there.
    Run("SelectFishGuideTips bass");
    EXPECT_EQ(g_GameData.m_acCurTip[GAME_FISHES_TIPS], 2);
    EXPECT_EQ(g_GameData.m_acCurTip[REGIONS_TIPS], 0);
    // Otherwise the region tips of the guide's map are walked to the last, the one
    // before kept as the previous.
    Run("SelectFishGuideTips north");
    EXPECT_EQ(g_GameData.m_acCurTip[REGIONS_TIPS], 4);
    EXPECT_EQ(g_GameData.m_cPrevRegionTip, 3);

    // The argument picks the kind of tip and that kind's cursor picks the sound: the region cursor
    // stands at 4, hence the second region sound.
    Run("LoadGuideDialogs 3");
    EXPECT_EQ(g_pMenuManager->GetDialog(), "north2.wav");
    Run("LoadGuideDialogs 1");
    EXPECT_EQ(g_pMenuManager->GetDialog(), "tackle.wav");
    Run("LoadGuideDialogs 4");
    EXPECT_EQ(g_pMenuManager->GetDialog(), "") << "any other type stops the dialogs";
    // There are five tips, so 90 lies far past the end; the command must test the cursor before it
    // reads the list.
    g_GameData.m_acCurTip[PRO_TIPS] = 90;
    Run("LoadGuideDialogs 0");
    EXPECT_EQ(g_pMenuManager->GetDialog(), "") << "a cursor past the tips plays nothing";
}

TEST_F(MenuDataCommands, TheRecordCursorsKeepToTheirRecords)
{
    cProfileManager& profile = *g_pProfileManager;
    Run("SelectFishTypes gill");
    EXPECT_EQ(g_GameData.m_cCurrentFish, 1);
    tFishScore score = {};
    score.m_aCaptures[0].m_nSpecies = 1;
    score.m_byValid = 3;
    profile.m_FishScores.Add(score);
    // The record has three valid captures, so the cursor goes from 0 to 1, and the step of 5 stops
    // at the last one, index 2.
    for (const char* line : { "SelectHighScoreFishCapture 1", "SelectHighScoreFishCapture 5" })
        Run(line);
    EXPECT_EQ(profile.m_cSelectedCapture, 2);
    Run("SelectFishTypes GILL");
    EXPECT_EQ(profile.m_cSelectedCapture, 2) << "the same species keeps its cursors";
    Run("SelectFishTypes bass");
    EXPECT_EQ(profile.m_cSelectedCapture, 0);
    // The cursor is set to a value other than 0 by hand, so that a line that does nothing can be
    // told from one that resets it.
    profile.m_cSelectedCapture = 1;
    Run("SelectHighScoreFishCapture 1");
    EXPECT_EQ(profile.m_cSelectedCapture, 1) << "the bass has no record: nothing changes";

    // Saved high scores: a species without a record points at the first entry.
    Run("SelectCurrentHSIdx 3");
    EXPECT_EQ(profile.m_cSelectedHighScore, 0) << "no saved high scores: nothing";
    profile.m_pSavedHighScores = new cList<tSavedHighScore>(2, 2);
    tSavedHighScore saved = {};
    saved.m_dwFishType = 1;
    saved.m_dwCount = 4;
    profile.m_pSavedHighScores->Add(saved);
    // A cursor of 3 fits the gill's four entries but means nothing for the bass, which has no
    // record; it has to fall back to 0.
    profile.m_cSelectedHighScore = 3;
    Run("SelectCurrentHSIdx 1");
    EXPECT_EQ(profile.m_cSelectedHighScore, 0) << "the bass has none";
    Run("SelectFishTypes gill");
    // The step of 9 is held to the last of the gill's four entries, 4 - 1 = 3.
    Run("SelectCurrentHSIdx 9");
    EXPECT_EQ(profile.m_cSelectedHighScore, 3);

    // The largest catches.
    Run("SelectLargeCaptureOption 1");
    EXPECT_EQ(profile.m_cLargestCatchOption, 1);
    Run("SelectLargeCaptureOption 1");
    EXPECT_EQ(profile.m_cLargestCatchOption, 0);
    Run("SelectLargeCaptureOption -3");
    EXPECT_EQ(profile.m_cLargestCatchOption, 1) << "any odd step switches";
    profile.m_LargestByNumber.Add(tSessionScore{});
    profile.m_LargestByNumber.Add(tSessionScore{});
    profile.m_cLargestCatchCursor = 5;
    Run("SelectLargeCaptureIdx 1 -2");
    EXPECT_EQ(profile.m_cLargestCatchOption, 0);
    EXPECT_EQ(profile.m_cLargestCatchCursor, 0);
    // The list by number has two entries, so a step of 7 stops at index 1. The last line names the
    // other list, which is empty, and the cursor keeps its place.
    Run("SelectLargeCaptureIdx 1 7");
    EXPECT_EQ(profile.m_cLargestCatchCursor, 1);
    Run("SelectLargeCaptureIdx 0 -1");
    EXPECT_EQ(profile.m_cLargestCatchCursor, 1) << "no combined list: nothing";
}
