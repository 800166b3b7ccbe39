/*
 * Tests the loading screen on a recording renderer and the intermediate movie on a stubbed engine
 * table. MOD_LoadingScreen turns the screen on, choosing picture, band and text, and off again,
 * releasing them; MOD_DrawLoadingScreen draws one frame and moves the band on. Both work on the
 * global g_LoadingScreen, so the fixture turns the screen off after each test. The movie tests set
 * a request flag and a region flag, then look at which paths reached the player.
 */
#include "interface/LoadingScreen.h"

#include <gtest/gtest.h>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/modules/ModuleTables.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "interface/menu/MenuMovies.h"
#include "interface/menu/items/MIScrollItems.h"
#include "support/Files.h"
#include "support/RecordingRender.h"

namespace {

// The loading screen on the null back end, with the loading shaders of the menu and of
// map "sl" (the screen's band shader included).
class LoadingScreen : public ::testing::Test
{
protected:
    LoadingScreen() : m_Renderer(640, 480), m_Render(&m_Renderer)
    {
        g_pShaderManager = &m_Shaders;
        // The shaders draw nothing; they only have to exist under the names the screen asks for,
        // so that tests can tell by name which one was chosen.
        std::string script = "function Shade() BeginShader() EndShader() end\n"
                             "Loading_color = Shade\nLoading_sl = Shade\nLoading_TT = Shade\n";
        for (int i = 1; i <= 8; ++i)
            script += "Loading_menu" + std::to_string(i) + " = Shade\n";
        lua_dostring(m_Shaders.GetScriptState(), script.c_str());
        ZeroGameSettings();
        SetMapName("sl");
    }
    ~LoadingScreen() override
    {
        // The screen is turned off while the shader manager is still reachable, because turning it
        // off gives its shaders back.
        MOD_LoadingScreen(0, nullptr);
        g_pShaderManager = nullptr;
        SetMapName(nullptr);
        ZeroGameSettings();
    }

    static std::string ShaderName(int index)
    {
        // -1 stands for no shader and becomes an empty name, which makes a failed comparison
        // readable.
        const cShader* shader = index != -1 ? g_pShaderManager->GetShader(index) : nullptr;
        return shader ? shader->GetName() : "";
    }
    // The sprites drawn since the last call, each as its shader's name and its top and bottom.
    std::vector<std::string> Sprites()
    {
        // Flushed first so that quads still waiting in a batch are counted, and cleared below so
        // that the next call sees only newer ones. An entry reads like "Loading_color 415 450".
        m_Renderer.Flush();
        std::vector<std::string> drawn;
        for (const test::tDrawn2D& quad : m_Renderer.Quads2D())
            drawn.push_back(ShaderName(quad.m_nShader) + " " + std::to_string(int(quad.m_aRect[1])) + " "
                            + std::to_string(int(quad.m_aRect[3])));
        m_Renderer.m_Batches.clear();
        return drawn;
    }

    test::cRecordingRender m_Renderer;
    test::cRenderScope m_Render;
    cShaderManager m_Shaders;
};

} // namespace

TEST_F(LoadingScreen, AMapShowsItsPictureItsBandAndItsText)
{
    // Map "sl" shows the tour's text in a tournament and its own text in free play. "TT" keeps its
    // own text even in a tournament with tour 12 active.
    const struct { const char* map; int gameType; int tour; const char* picture; const char* text; } cases[] = {
        { "sl", GAME_TYPE_FREE, -1, "Loading_sl", "scripts/Load_des/Loading_sl.txt" },
        { "sl", GAME_TYPE_TOURNAMENT, 12, "Loading_sl", "scripts/Load_des/Info_12.txt" },
        { "TT", GAME_TYPE_TOURNAMENT, 12, "Loading_TT", "scripts/Load_des/Loading_TT.txt" },
    };
    for (const auto& c : cases) {
        SetMapName(c.map);
        g_GameSettings.m_byGameType = uint8_t(c.gameType);
        g_GameSettings.m_nActiveTour = c.tour;
        // The name given is not the map's: the current map names the picture.
        MOD_LoadingScreen(1, "whatever");
        ASSERT_EQ(g_LoadingScreen.m_bActive, 1);
        // Compared without regard to case, so the test does not depend on how the shader name's
        // letters are stored.
        EXPECT_EQ(strcasecmp(ShaderName(g_LoadingScreen.m_nPicture).c_str(), c.picture), 0)
            << c.map << ": " << ShaderName(g_LoadingScreen.m_nPicture);
        EXPECT_EQ(ShaderName(g_LoadingScreen.m_nBand), "Loading_color");
        EXPECT_FLOAT_EQ(g_LoadingScreen.m_aBand[1], 415.0f);
        EXPECT_FLOAT_EQ(g_LoadingScreen.m_aBand[3], 450.0f);
        const cMIScrollItems* scroll = g_LoadingScreen.m_pScroll;
        ASSERT_NE(scroll, nullptr);
        EXPECT_STREQ(scroll->GetTextFile(), c.text) << c.map << " " << c.gameType;
        EXPECT_EQ(scroll->GetColor(), 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(scroll->GetLeft(), 87.0f);
        EXPECT_FLOAT_EQ(scroll->GetTop(), 154.0f);
        EXPECT_FLOAT_EQ(scroll->GetRight(), 352.0f);
        EXPECT_FLOAT_EQ(scroll->GetBottom(), 459.0f);
        EXPECT_FLOAT_EQ(scroll->m_fSpeed, 50.0f);
        EXPECT_EQ(scroll->m_pFont, g_LoadingScreen.m_pFont);
        // A frame: the band, then the picture over it, then the text.
        Sprites();
        // The call just before drops the frame that the turn-on drew, so the list below holds this
        // frame alone. The picture covers the full height, 0 to 480, and the text does not appear
        // among the recorded sprites.
        EXPECT_EQ(MOD_DrawLoadingScreen(), 1);
        EXPECT_EQ(Sprites(), (std::vector<std::string>{ "Loading_color 415 450", std::string(ShaderName(g_LoadingScreen.m_nPicture)) + " 0 480" }));
        MOD_LoadingScreen(0, nullptr);
        EXPECT_EQ(g_LoadingScreen.m_nPicture, -1);
        EXPECT_EQ(g_LoadingScreen.m_pScroll, nullptr);
        EXPECT_EQ(m_Shaders.GetShaderCount(), 0) << "both shaders go with the screen";
    }
}

TEST_F(LoadingScreen, TheMenuShowsOneOfEightPicturesAndNoText)
{
    // Nine entries let the picture numbers 1 to 8 serve as indexes; entry 0 stays unused.
    std::vector<bool> seen(9, false);
    for (int run = 0; run < 60; ++run) {
        // "menu" in either case selects the menu's pictures although the current map is still
        // "sl"; another name leaves the choice to the current map.
        MOD_LoadingScreen(1, run % 2 ? "MENU" : "menu");
        const std::string picture = ShaderName(g_LoadingScreen.m_nPicture);
        ASSERT_EQ(picture.rfind("Loading_menu", 0), 0u) << picture;
        // "Loading_menu" has 12 characters, so what follows is the number: "Loading_menu8" gives
        // 8.
        const int n = std::stoi(picture.substr(12));
        ASSERT_TRUE(n >= 1 && n <= 8) << picture;
        seen[size_t(n)] = true;
        EXPECT_FLOAT_EQ(g_LoadingScreen.m_aBand[1], 225.0f);
        EXPECT_FLOAT_EQ(g_LoadingScreen.m_aBand[3], 239.0f);
        EXPECT_STREQ(g_LoadingScreen.m_pScroll->GetTextFile(), "");
        // Without this the next turn-on would keep the picture already chosen, and only one would
        // ever be seen.
        MOD_LoadingScreen(0, nullptr);
    }
    // The pick is random. If all eight are equally likely, 60 runs miss a given picture with a
    // chance of (7/8)^60, about 0.03 percent.
    EXPECT_TRUE(seen[1] && seen[8]) << "the first and the last picture are drawn too";
}

TEST_F(LoadingScreen, ASecondTurnOnKeepsTheFirstAndTheBandRepeatsEveryTwentyFrames)
{
    MOD_LoadingScreen(1, "sl");
    EXPECT_EQ(g_LoadingScreen.m_nFrame, 1) << "the turn-on draws one frame";
    const int picture = g_LoadingScreen.m_nPicture;
    const cMIScrollItems* scroll = g_LoadingScreen.m_pScroll;
    for (int i = 0; i < 4; ++i)
        MOD_DrawLoadingScreen();
    // Ignored because the screen is already on: picture, text and frame count stay. The count is 1
    // from the turn-on plus 4 draws, and 5 / 20 gives the band offset 0.25.
    MOD_LoadingScreen(1, "menu");
    EXPECT_EQ(g_LoadingScreen.m_nPicture, picture);
    EXPECT_EQ(g_LoadingScreen.m_pScroll, scroll);
    EXPECT_EQ(g_LoadingScreen.m_nFrame, 5);
    EXPECT_FLOAT_EQ(g_LoadingScreen.m_aBandUV[0], 0.25f);
    // Fifteen more draws make 20 frames, where the offset wraps from 1 to 0; the right edge stays
    // one whole texture further. Frame 21 then gives 1 / 20 = 0.05.
    for (int i = 0; i < 15; ++i)
        MOD_DrawLoadingScreen();
    EXPECT_NEAR(g_LoadingScreen.m_aBandUV[0], 0.0f, 1e-5f) << "frame 20";
    EXPECT_NEAR(g_LoadingScreen.m_aBandUV[2], 1.0f, 1e-5f);
    MOD_DrawLoadingScreen();
    EXPECT_NEAR(g_LoadingScreen.m_aBandUV[0], 0.05f, 1e-5f);

    // A frame that cannot begin draws nothing, and the screen stays on.
    m_Renderer.m_bBeginFails = true;
    m_Renderer.m_Events.clear();
    // The result tells whether the screen is on, not whether a frame was drawn, so it is still 1
    // here. A frame that did not begin must be neither ended nor flipped.
    EXPECT_EQ(MOD_DrawLoadingScreen(), 1);
    EXPECT_EQ(m_Renderer.Events({ "Flip", "EndFrame" }), std::vector<std::string>{});
    m_Renderer.m_bBeginFails = false;

    MOD_LoadingScreen(0, nullptr);
    m_Renderer.m_Events.clear();
    EXPECT_EQ(MOD_DrawLoadingScreen(), 0);
    EXPECT_TRUE(m_Renderer.m_Events.empty()) << "off, nothing is drawn";
    // Turning off a screen that is already off must do no harm; the fixture's destructor relies on
    // this too.
    MOD_LoadingScreen(0, nullptr);
    EXPECT_EQ(g_LoadingScreen.m_bActive, 0);
}

namespace {

// Kept at file scope because the movie stub is a plain function pointer: its lambda can capture
// nothing and so cannot reach the fixture.
std::vector<std::string> s_Movies;

// Region "am" of the game data with the flag given; movies played are noted by path.
class MenuMovies : public ::testing::Test
{
protected:
    MenuMovies()
    {
        s_Movies.clear();
        ZeroGameData();
        g_pGameDataManager = new cGameDataManager;
        snprintf(g_GameData.m_aMaps[0].m_szCode, sizeof g_GameData.m_aMaps[0].m_szCode, "%s", "am");
        g_GameData.m_byMaps = 1;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
        g_EngineTable.PlayInGameMovie = [](const char* path, float, int) {
            s_Movies.push_back(path);
            return 1;
        };
        g_MenuMovies = tMenuMovies{};
    }
    ~MenuMovies() override
    {
        // Takes the stub out of the engine table. The file manager goes here too, before m_Home,
        // which is destroyed after this body.
        g_EngineTable = tEngineExports{};
        delete g_pFileManager;
        g_pFileManager = nullptr;
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        ZeroGameData();
        g_MenuMovies = tMenuMovies{};
    }
    test::cTempDir m_Home;
};

} // namespace

TEST_F(MenuMovies, TheIntermediateMoviePlaysOncePerRequestWhileTheRegionIsNotShown)
{
    EXPECT_EQ(CheckInterMovie(), 0) << "no request";
    g_MenuMovies.m_bInterMovie = 1;
    // A shown region neither plays the movie nor uses up the request, so the flag is still 1
    // afterwards.
    g_GameData.m_aMaps[0].m_byFlags = SHOW_MAP_FLAG;
    EXPECT_EQ(CheckInterMovie(), 0);
    EXPECT_EQ(g_MenuMovies.m_bInterMovie, 1) << "the request waits while the region is shown";
    for (uint8_t flag : { HIDE_MAP_FLAG, LOCK_MAP_FLAG }) {
        // Set again for each flag, because the play before it used the request up. One play for
        // hidden and one for locked make the two movies counted below.
        g_MenuMovies.m_bInterMovie = 1;
        g_GameData.m_aMaps[0].m_byFlags = flag;
        EXPECT_EQ(CheckInterMovie(), 1) << int(flag);
        EXPECT_EQ(g_MenuMovies.m_bInterMovie, 0);
        EXPECT_EQ(CheckInterMovie(), 0) << "once per request";
    }
    ASSERT_EQ(s_Movies.size(), 2u);
    EXPECT_NE(s_Movies[0].find(m_Home.Path().string()), std::string::npos) << s_Movies[0];
    EXPECT_NE(s_Movies[0].find("amazon.avi"), std::string::npos) << s_Movies[0];

    // A name the file manager will not place below the game directory plays nothing.
    MOD_PlayMovie("..\\..\\outside.avi");
    // The count is still 2, so the path that climbs out of the game directory never reached the
    // player.
    EXPECT_EQ(s_Movies.size(), 2u);
}
