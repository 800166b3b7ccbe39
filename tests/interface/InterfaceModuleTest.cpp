/*
 * Drives the interface module's start and release, with the shader script's level functions and
 * the managers' calls recorded as strings in InterfaceCalls. The fixture builds a fresh console,
 * command line and shader manager behind the program's globals; tests then call LinkSaveVars,
 * InitInterface and UnlinkSaveVars in that order where options matter. Further tests cover the
 * life of the menu and scene managers, the list files written on request, and the lookup of the
 * save directory.
 */
#include "interface/InterfaceModule.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/core/system/Registry.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "interface/menu/MenuHooks.h"
#include "interface/menu/MenuManager.h"
#include "interface/menu/SceneManager.h"
#include "interface/menudata/RenderOptions.h"
#include "support/InterfaceFakes.h"
#include "support/LogCapture.h"

namespace {

using test::InterfaceCalls;

const char* const kOptions[] = { "mod_dof", "mod_advsky", "mod_rays", "mod_dirt" };

// The interface's start on a fresh console and command line, the shader script's
// level functions recorded; the game state as the game module's start leaves it.
class InterfaceStart : public ::testing::Test
{
protected:
    // The console and command line are created before the test body, because InitInterface and
    // LinkSaveVars work on these globals. The earlier command line is kept aside and put back by
    // the destructor, while the console is simply replaced.
    explicit InterfaceStart(const char* commandLine = "") : m_Log(test::cLogCapture::TEMP_DIR)
    {
        InterfaceCalls().clear();
        ZeroGameData();
        ZeroGameSettings();
        ZeroGameState();
        g_GameSettings = tGameSettings{};
        m_pPreviousCmdLine = g_pCmdLine;
        g_pCmdLine = new cCmdLine(commandLine);
        g_pConsole = new cConsole;
        g_pShaderManager = &m_Shaders;
        test::AddLevelFunctions(m_Shaders);
    }
    ~InterfaceStart() override
    {
        // m_Shaders is a member and dies after this body, so the global pointer to it is cleared
        // first. Deleting g_pConsole is fine for a test that already set it to null.
        g_pShaderManager = nullptr;
        delete g_pConsole;
        g_pConsole = nullptr;
        delete g_pCmdLine;
        g_pCmdLine = m_pPreviousCmdLine;
        ZeroGameState();
        ZeroGameData();
        ZeroGameSettings();
    }

    // The console configuration's lines as the console saves them.
    std::string SavedConfiguration()
    {
        cConsole::Save("console.cfg");
        // Opened in binary so that the "\r\n" line ends reach the comparisons unchanged on every
        // platform.
        std::ifstream file("console.cfg", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    test::cLogCapture m_Log;
    cShaderManager m_Shaders;
    cCmdLine* m_pPreviousCmdLine = nullptr;
};

TEST_F(InterfaceStart, NamesTheMenuMapAndHandsTheShaderScriptItsLevel)
{
    LinkSaveVars();
    InitInterface();
    EXPECT_STREQ(GetMapName(), "menu");
    // The order matters as well as the values. The sky is 1 because the option's default is in
    // place before the shader script is told.
    EXPECT_EQ(InterfaceCalls(), (std::vector<std::string>{ "SetLevelName menu", "SetWeatherType 0", "SetTimeType 0",
                                                           "SetAdvancedSky 1" }));
    EXPECT_EQ(g_GameState.m_byVibration, 1);
    EXPECT_EQ(g_GameSettings.m_byGuide, 1);
    EXPECT_EQ(g_GameState.m_nCurLure, -1);
    EXPECT_EQ(g_GameState.m_nCurRod, -1);
    EXPECT_EQ(g_GameState.m_nCurLine, -1);
    UnlinkSaveVars();
}

TEST_F(InterfaceStart, ShaderParametersFollowTheWeatherTimeAndSky)
{
    SetMapName("t1");
    g_GameSettings.m_byWeather = 2;
    g_GameSettings.m_byTimeOfDay = 3;
    g_GameSettings.m_byAdvancedSky = 0;
    UpdateShadersParams();
    EXPECT_EQ(InterfaceCalls(), (std::vector<std::string>{ "SetLevelName t1", "SetWeatherType 2", "SetTimeType 3",
                                                           "SetAdvancedSky 0" }));
    // The count stays at the four calls of the first update, which shows that the second returned
    // without recording any.
    g_pShaderManager = nullptr;
    UpdateShadersParams();   // no shader manager: nothing to tell
    EXPECT_EQ(InterfaceCalls().size(), 4u);
}

TEST_F(InterfaceStart, OptionsStartAtOneAndAreSavedAsBytes)
{
    LinkSaveVars();
    InitInterface();
    const std::string saved = SavedConfiguration();
    for (const char* name : kOptions) {
        // For mod_dof the line is "addvar mod_dof byte; mod_dof = 1", so running a saved
        // configuration declares the variable before it sets it.
        const std::string line = std::string("addvar ") + name + " byte; " + name + " = 1\r\n";
        EXPECT_NE(saved.find(line), std::string::npos) << name << " in:\n" << saved;
        const cConsoleSlot* slot = g_pConsole->FindSlot(name);
        ASSERT_NE(slot, nullptr) << name;
        EXPECT_TRUE(slot->GetFlags() & SLOT_SAVE) << name;
    }
    // Unlinking takes the slots out of the console, so no slot is left pointing at a program
    // variable.
    UnlinkSaveVars();
    for (const char* name : kOptions)
        EXPECT_EQ(g_pConsole->FindSlot(name), nullptr) << name;
}

// The console configuration of the run before made the variables: their saved values
// win over the defaults, also over the interface's start.
TEST_F(InterfaceStart, ASavedValueSurvivesTheStart)
{
    // Run before LinkSaveVars, as a loaded configuration would be. The value 0 is chosen because
    // it differs from the default 1, so a default written over it would show.
    for (const char* name : kOptions)
        g_pConsole->RealExec((std::string("addvar ") + name + " byte; " + name + " = 0").c_str());
    LinkSaveVars();
    InitInterface();
    EXPECT_EQ(g_GameSettings.m_byDof, 0);
    EXPECT_EQ(g_GameSettings.m_byAdvancedSky, 0);
    EXPECT_EQ(g_GameSettings.m_byRays, 0);
    EXPECT_EQ(g_GameSettings.m_byDirt, 0);
    // The sky call is the last one the start records, and it must already carry the saved 0.
    EXPECT_EQ(InterfaceCalls().back(), "SetAdvancedSky 0");
    // A change the menus make to the program variable is what the console saves.
    g_GameSettings.m_byRays = 1;
    // Only the program variable was changed, not the console's, so finding 1 for mod_rays proves
    // that saving reads through the link.
    const std::string saved = SavedConfiguration();
    EXPECT_NE(saved.find("mod_advsky = 0\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("mod_rays = 1\r\n"), std::string::npos) << saved;
    UnlinkSaveVars();
}

TEST_F(InterfaceStart, OptionsKeepToTheirRange)
{
    LinkSaveVars();
    // The options run from 0 to 1: 7 is brought down to 1, while 0 is in range and stays.
    g_pConsole->RealExec("mod_dof 7");
    EXPECT_EQ(g_GameSettings.m_byDof, 1);
    g_pConsole->RealExec("mod_dirt 0");
    EXPECT_EQ(g_GameSettings.m_byDirt, 0);
    UnlinkSaveVars();
}

TEST_F(InterfaceStart, WithoutAConsoleTheSkyStillStartsOn)
{
    // The pointer is nulled as well, since the fixture's destructor deletes it again.
    delete g_pConsole;
    g_pConsole = nullptr;
    LinkSaveVars();
    InitInterface();
    EXPECT_EQ(g_GameSettings.m_byAdvancedSky, 1);
}

TEST(InterfaceManagers, StartAndReleaseInTheirOrders)
{
    InterfaceCalls().clear();
    // Put in place before the start, which uses managers it finds instead of making its own.
    // Release runs in the reverse order of Init and leaves both pointers null.
    g_pMenuManager = new test::cRecordingMenuManager;
    g_pSceneManager = new test::cRecordingSceneManager;
    InitInterfaceManagers();
    ReleaseInterfaceManagers();
    EXPECT_EQ(InterfaceCalls(), (std::vector<std::string>{ "menu Init", "scene Init", "scene Release", "menu Release" }));
    EXPECT_EQ(g_pMenuManager, nullptr);
    EXPECT_EQ(g_pSceneManager, nullptr);
}

TEST(InterfaceManagers, SaveDataDeletesThemAndRestoreDataMakesThemAgain)
{
    InitInterfaceManagers();
    MOD_InterfaceSaveData(nullptr);
    EXPECT_EQ(g_pMenuManager, nullptr);
    EXPECT_EQ(g_pSceneManager, nullptr);
    MOD_InterfaceRestoreData(nullptr);
    EXPECT_NE(g_pMenuManager, nullptr);
    EXPECT_NE(g_pSceneManager, nullptr);
    // Releases the managers that the restore made, so none leak into a later test.
    ReleaseInterface();
    EXPECT_EQ(g_pMenuManager, nullptr);
}

// The command-line switches write their files and the start goes on.
class InterfaceDumpLists : public InterfaceStart
{
protected:
    // The switches go through the base constructor because the command line is built there, before
    // InitInterface reads it.
    InterfaceDumpLists() : InterfaceStart("-dumplists -exportMenuItems") {}
};

TEST_F(InterfaceDumpLists, WritesAListPerMenuAssetAndStartsOn)
{
    // One profile "bob" yields three lists: m_bob, bob and g_bob. Map "t" has one subregion and
    // yields t_pic, while "sl" has two and yields sl1_pic and sl2_pic.
    g_GameData.m_byProfiles = 1;
    snprintf(g_GameData.m_aProfiles[0].m_szName, PROFILE_NAME_SIZE, "%s", "bob");
    g_GameData.m_byMaps = 2;
    snprintf(g_GameData.m_aMaps[0].m_szCode, REGION_CODE_SIZE, "%s", "t");
    g_GameData.m_aMaps[0].m_bySubregions = 1;
    snprintf(g_GameData.m_aMaps[1].m_szCode, REGION_CODE_SIZE, "%s", "sl");
    g_GameData.m_aMaps[1].m_bySubregions = 2;
    PakEnableLog(1);
    InitInterface();
    PakEnableLog(0);
    for (const char* list : { "ControlB1", "ControlB2", "ControlB3", "ControlF1", "ControlF2", "ControlF3", "m_bob",
                              "bob", "g_bob", "t_pic", "sl1_pic", "sl2_pic" })
        EXPECT_TRUE(std::filesystem::exists(std::string(list) + ".list")) << list;
    // A map with a single subregion gets no number in its list name.
    EXPECT_FALSE(std::filesystem::exists("t1_pic.list"));
    EXPECT_STREQ(GetMapName(), "menu");
}

// The save directory: the registry's value when asked for and readable, else "../".
TEST(SavesDir, ComesFromTheRegistryOrFallsBack)
{
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    const std::string registry = (std::filesystem::current_path() / "registry").string();
    // Points the registry at a path under the current directory for this test; the variable is
    // unset again at the end.
    setenv("TOLVAR_REGISTRY", registry.c_str(), 1);
    const char* const key = "Software\\Norvellium Value\\Quillmoor\\Tolvar";
    char buffer[16];
    EXPECT_EQ(Mod_GetGameSavesDir(buffer, sizeof buffer, 0), 1);
    EXPECT_STREQ(buffer, "../") << "no value";
    ASSERT_EQ(SetRegVal(key, "Save", "D:/Saves/"), 1);
    // "D:/Saves/" needs 10 bytes with its terminator, so it fits 16 but not 6; the fallback "../"
    // needs 4 and fits both. The result is 1 in each case, so a caller can't tell from it which
    // path was used.
    const struct { int size; int useDefault; const char* expected; } cases[] = {
        { 16, 0, "D:/Saves/" },
        { 16, 1, "../" },
        { 6, 0, "../" },   // the value does not fit the buffer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mod_GetGameSavesDir(buffer, c.size, c.useDefault), 1);
        EXPECT_STREQ(buffer, c.expected) << c.size << " " << c.useDefault;
    }
    unsetenv("TOLVAR_REGISTRY");
}

} // namespace
