#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/GameApp.h"
#include "engine/app/GameAppState.h"
#include "engine/app/LoadingScreen.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/Font.h"
#include "engine/server/GameManagerSp.h"
#include "engine/server/SpServer.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "support/AppWorld.h"
#include "support/CountingPathFinder.h"
#include "support/GlyphFont.h"
#include "support/ObjectFakes.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// The module-table lambdas below capture nothing, so whatever they read or record has to live at
// file scope. The fixture's constructor points this at its renderer and resets the other three
// before each test.
test::cRecordingRender* s_pRender = nullptr;
int s_bMainMenu = 0;
int s_bGameMenu = 0;
std::vector<cObjEntity*> s_CameraEntities;

// The level and the two modules note their drawing among the renderer's events.
class cRecordingLevel : public cBspTree
{
public:
    void DrawMain() override
    {
        // The base class draws first, so anything it records stands before the "Level" note in the
        // event list.
        cBspTree::DrawMain();
        s_pRender->Note("Level");
    }
};

tInterfaceModuleTable RecordingInterface()
{
    // Value-initialised, so an entry that is not assigned below stays null rather than holding a
    // random address.
    tInterfaceModuleTable table{};
    table.MOD_IsMainMenuOpened = [] { return s_bMainMenu; };
    table.MOD_IsGameMenuOpened = [] { return s_bGameMenu; };
    table.MOD_DrawMainMenu = [] { s_pRender->Note("MainMenu"); };
    table.MOD_DrawGameMenu = [] { s_pRender->Note("GameMenu"); };
    table.MOD_DrawHud = [] {
        s_pRender->Note("Hud");
        // Spoils the ambient light on purpose. The frame-order test sets 0.1 to 0.4 beforehand and
        // expects those values after DrawFrame, which holds only if the frame puts the light back
        // after the HUD callback.
        for (float& value : g_pLightEngine->m_afAmbient)
            value = 9.0f;
    };
    table.MOD_LoadingScreen = [](int, const char*) {};
    return table;
}

tGameModuleTable RecordingGame()
{
    tGameModuleTable table{};
    // The three camera callbacks only record that they ran and for which entity. They leave the
    // camera as it is, so a position seen after SetCamera comes from the application itself.
    table.MOD_ClUpdateNonClientCamera = [](cObjEntity* entity, cCamera*, float) {
        s_CameraEntities.push_back(entity);
        s_pRender->Note("EntityCamera");
    };
    table.MOD_ClUpdateObserverCamera = [](cCamera*, float) { s_pRender->Note("ObserverCamera"); };
    table.MOD_ClUpdateClientCamera = [](cObjEntity* entity, cCamera*, float) {
        s_CameraEntities.push_back(entity);
        s_pRender->Note("ClientCamera");
    };
    return table;
}

// Runs of the same event count as one.
std::vector<std::string> Collapsed(const std::vector<std::string>& events)
{
    // Only neighbours are merged: "Level", "Level", "Hud" becomes "Level", "Hud", while "Batch
    // 16", "EndFrame", "Batch 4" keeps its three entries. An event that returns later in the frame
    // therefore still shows.
    std::vector<std::string> runs;
    for (const std::string& event : events)
        if (runs.empty() || runs.back() != event)
            runs.push_back(event);
    return runs;
}

// A game manager whose client and server state the tests set directly, answering
// the queries the frame drawing asks as the single-player manager does.
class cScriptedGameManager : public cGameManagerBase
{
public:
    int SvGetState() override { return 0; }
    int ClGetState() override { return m_nClientState; }
    // Reading the error uses it up: the first call returns the text and empties m_Error, the next
    // returns null. The text sits in a static string, so the returned pointer stays valid until a
    // later call builds another message. HasError looks without using it up.
    const char* GetError() override
    {
        static std::string s_Text;
        if (m_Error.empty())
            return nullptr;
        s_Text = "SERVER ERROR: '" + m_Error + "'";
        m_Error.clear();
        return s_Text.c_str();
    }
    int HasError() override { return m_Error.empty() ? 0 : 1; }
    int GetConnectionStatus() override { return m_nClientState == cSpServer::CLIENT_INGAME ? 1 : 0; }
    // Gives 0 in two situations: the client has not joined and no main menu is open, or there was
    // a connection and the client is no longer in the game. The conditional operator binds last,
    // so the whole && expression chooses between 0 and 1.
    int CheckConnection(int wasConnected) override
    {
        if (m_nClientState == cSpServer::CLIENT_NOTJOINED && !g_InterfaceTable.MOD_IsMainMenuOpened())
            return 0;
        return wasConnected && m_nClientState != cSpServer::CLIENT_INGAME ? 0 : 1;
    }
    // Mode 0 never counts as started and mode 1 needs no entity. In other modes one of the two
    // entities must be set: mode 2 with player 0 and view entity -1 is a started game, although
    // nothing gives it a camera.
    int GameStarted() override
    {
        const tClientData& data = m_ClientData;
        return m_nClientState == cSpServer::CLIENT_INGAME && data.m_nMode != 0 &&
               (data.m_nMode == 1 || data.m_nPlayerEntity != -1 || data.m_nViewEntity != -1);
    }
    // Equal indices alone are not enough: an observer has -1 for both and must not pass for a
    // client looking through its own player.
    int ViewFromClient() override
    {
        return m_ClientData.m_nPlayerEntity == m_ClientData.m_nViewEntity && m_ClientData.m_nPlayerEntity != -1;
    }
    tClientData* ClGetClientData() override { return &m_ClientData; }
    int32_t* ClGetGameData() override { return m_anGameData; }
    cObjEntity* SvGet(int index) override { return EntityOf(m_SvEntities, index); }
    cObjEntity* ClGet(int index) override { return EntityOf(m_ClEntities, index); }
    tVect3* ClGetObserverPos() override { return &m_vObserverPos; }
    tVect3* ClGetObserverAngle() override { return &m_vObserverAngle; }

    int32_t m_nClientState = cSpServer::CLIENT_NOTJOINED;
    tClientData m_ClientData{};
    int32_t m_anGameData[16] = {};
    std::vector<cObjEntity*> m_SvEntities;
    std::vector<cObjEntity*> m_ClEntities;
    tVect3 m_vObserverPos = g_vZero;
    tVect3 m_vObserverAngle = g_vZero;
    std::string m_Error;

private:
    // Turns an index outside the table into null. With the fixture's four client entities, both -1
    // and 9 give null.
    static cObjEntity* EntityOf(const std::vector<cObjEntity*>& table, int index)
    {
        return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : nullptr;
    }
};

cScriptedGameManager* s_pGame = nullptr;

// Knows the two shaders the framework's immediate drawing takes at start-up.
class cFrameworkShaders : public cShaderManager
{
protected:
    int LoadShaderScriptInterface(cShader*, const char* name) override
    {
        // Accepts just these two names, so the fixture's two LoadShader calls find their shaders
        // without any script.
        return strcmp(name, "LineShader") == 0 || strcmp(name, "TriangleShader") == 0;
    }
};

// The application with a small font of the test's own.
class cDrawApp : public cGameApp
{
public:
    // The application only borrows the font, which is a fixture member or a local of the test. A
    // test that passes a local has to set null again before that local goes away.
    void UseSmallFont(cFont* font) { m_pSmallFont = font; }
};

class GameAppDrawTest : public ::testing::Test
{
protected:
    GameAppDrawTest() : m_Render(640, 480), m_RenderScope(&m_Render)
    {
        s_pRender = &m_Render;
        s_bMainMenu = s_bGameMenu = 0;
        s_CameraEntities.clear();
        InputInit(nullptr, nullptr, 0);
        // The shader manager has to exist before the next two lines, which load the
        // immediate-drawing shaders through it.
        g_pShaderManager = new cFrameworkShaders;
        cRender::SetLineShader(g_pShaderManager->LoadShader("LineShader"));
        cRender::SetTriangleShader(g_pShaderManager->LoadShader("TriangleShader"));
        g_pTextureManager = new cTextureManager;
        g_pLightEngine = new cLightEngine;
        m_pApp = new cDrawApp;
        m_pApp->RegisterConsole();
        // Replaces whatever game manager is in place by now. The global and s_pGame name the same
        // object; the second keeps the scripted type, so tests can reach its public fields.
        delete g_pGameManager;
        g_pGameManager = s_pGame = new cScriptedGameManager;
        g_InterfaceTable = RecordingInterface();
        g_GameTable = RecordingGame();
        g_pLevel = new cRecordingLevel;
        // The position in this array is also the client entity index, so ClGet(2) returns
        // m_Entities[2]. The array owns the entities and the game manager holds plain pointers.
        for (auto& entity : m_Entities) {
            entity = std::make_unique<cObjEntity>();
            s_pGame->m_ClEntities.push_back(entity.get());
        }
        // Entity 1 is the default camera entity of StartGame. Its distinct place lets a test tell
        // its view from the observer's or the client's.
        m_Entities[1]->m_vPos = tVect3(1.0f, 2.0f, 3.0f);
        m_Entities[1]->m_vAngles = tVect3(0.0f, 90.0f, 0.0f);
    }
    ~GameAppDrawTest() override
    {
        // The models are locals of the test bodies and are gone when this runs, while the entities
        // live until the destructor body has ended. Clearing the pointers keeps the teardown below
        // from following them.
        for (auto& entity : m_Entities)
            entity->m_pModel = nullptr;
        delete g_pLevel;
        g_pLevel = nullptr;
        m_pApp->DoneConsole();
        // Done while the application still exists, so it does not go into its own destruction
        // holding a font that belongs to a test.
        m_pApp->UseSmallFont(nullptr);
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete m_pApp;
        g_InterfaceTable = tInterfaceModuleTable{};
        g_GameTable = tGameModuleTable{};
        delete g_pLightEngine;
        g_pLightEngine = nullptr;
        delete g_pTextureManager;
        g_pTextureManager = nullptr;
        delete g_pShaderManager;
        g_pShaderManager = nullptr;
        // The shader numbers came from the manager just deleted, so they must not stay behind for
        // the next test.
        cRender::SetLineShader(-1);
        cRender::SetTriangleShader(-1);
        // These two globals are written directly by tests and would otherwise carry over into the
        // next one.
        g_bLoadingScreen = 0;
        rFromServer = 0;
    }

    // A game in progress seen from entity 1 (the camera), the player being entity 0.
    void StartGame(int player = 0, int camera = 1, int mode = 2)
    {
        // These four values decide GameStarted and ViewFromClient. The defaults 0, 1, 2 give a
        // started game seen from another entity; 0, 0, 2 gives the client's own view; -1, -1, 1
        // gives an observer.
        s_pGame->m_nClientState = cSpServer::CLIENT_INGAME;
        s_pGame->m_ClientData.m_nMode = mode;
        s_pGame->m_ClientData.m_nPlayerEntity = player;
        s_pGame->m_ClientData.m_nViewEntity = camera;
    }
    // The ticks a new game draws nothing in.
    void SkipFirstTicks()
    {
        // Reset follows both frames, so the helper also serves where no game runs or one is
        // already past its first ticks: whatever those frames drew is thrown away.
        m_pApp->DrawFrame();
        m_pApp->DrawFrame();
        m_Render.Reset();
    }
    void Exec(const char* line) { g_pConsole->RealExec(line); }

    // Members are built in this order and destroyed in reverse, so the world is there before the
    // renderer and its scope and outlives both.
    test::cAppWorld m_World;
    test::cRecordingRender m_Render;
    test::cRenderScope m_RenderScope;
    cDrawApp* m_pApp;
    cFont m_Font;
    std::unique_ptr<cObjEntity> m_Entities[4];
};

} // namespace

TEST_F(GameAppDrawTest, ANewGameDrawsFromItsThirdTickInOrder)
{
    // The open console and the border give the frame something to draw after the HUD, so the list
    // also fixes where the overlays go out.
    g_pConsole->CreateView(0, 0, 640, 320);
    g_pConsole->GetView()->Open();
    m_pApp->UseSmallFont(&m_Font);
    Exec("showBorder 1");
    const float ambient[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    memcpy(g_pLightEngine->m_afAmbient, ambient, sizeof(ambient));

    m_pApp->DrawFrame(); // no game: a cleared frame, and the count starts again
    m_Render.Reset();
    StartGame();
    m_pApp->DrawFrame();
    m_pApp->DrawFrame();
    EXPECT_TRUE(m_Render.m_Events.empty());

    // Two ticks are compared, to show that the order holds beyond the first drawn one. Eight
    // border lines with two ends each make "Batch 16"; the four corners of the console's bar make
    // "Batch 4", which comes after "EndFrame" but before "Flip".
    for (int tick = 3; tick <= 4; ++tick) {
        m_Render.Reset();
        m_pApp->DrawFrame();
        // The statistics' eight border lines go out when the console's bar takes the triangle
        // shader; the bar itself goes out with the frame's end.
        EXPECT_EQ(Collapsed(m_Render.m_Events),
                  (std::vector<std::string>{ "Clear 2 000000", "BeginFrame", "ViewPort 0 0 640 480", "EntityCamera",
                                             "Camera", "Level", "Hud", "Batch 16", "EndFrame", "Batch 4", "Flip" }))
            << "tick " << tick;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(g_pLightEngine->m_afAmbient[i], ambient[i]) << "tick " << tick;
    }
    // Reset empties the event list but leaves this count alone, so it covers the whole test. The
    // two ticks that drew nothing added no frame.
    EXPECT_EQ(m_Render.GetFrameCount(), 3); // the cleared frame without a game and two ticks
    EXPECT_EQ(BspCurrentUser(), BSP_USER_ANONYMOUS);
}

TEST_F(GameAppDrawTest, WithNothingElseToDrawTheFrameIsClearedUnderTheConsole)
{
    g_pConsole->CreateView(0, 0, 640, 320);
    // Open comes first, so the second pass also shows that closing the console takes its bar away
    // again.
    for (const int open : { 1, 0 }) {
        if (open)
            g_pConsole->GetView()->Open();
        else
            g_pConsole->GetView()->Close();
        m_Render.Reset();
        m_pApp->DrawFrame();
        std::vector<std::string> expected = { "Clear 3 000000", "BeginFrame", "ViewPort 0 0 640 480", "EndFrame" };
        if (open)
            expected.push_back("Batch 4");
        expected.push_back("Flip");
        EXPECT_EQ(Collapsed(m_Render.m_Events), expected) << "open " << open;
        EXPECT_EQ(m_Render.Quads2D().size(), open ? 1u : 0u) << "the console's bar";
    }
}

// The "Clear 2" form is expected only for a running game with neither fog nor an open menu; the
// other cases expect "Clear 3". Fog supplies the colour without its top byte, so 0xFF123456 is
// recorded as 123456.
TEST_F(GameAppDrawTest, MenusAndFogDecideTheClear)
{
    const struct
    {
        const char* name;
        int started, mainMenu, gameMenu, fog;
        std::vector<std::string> events;
    } cases[] = {
        { "main menu", 0, 1, 0, 0, { "Clear 3 000000", "MainMenu" } },
        { "main menu in fog", 0, 1, 0, 1, { "Clear 3 123456", "MainMenu" } },
        { "game menu", 1, 0, 1, 0, { "Clear 3 000000", "Level", "Hud", "GameMenu" } },
        { "game in fog", 1, 0, 0, 1, { "Clear 3 123456", "Level", "Hud" } },
        { "game", 1, 0, 0, 0, { "Clear 2 000000", "Level", "Hud" } },
    };
    for (const auto& c : cases) {
        s_bMainMenu = c.mainMenu;
        s_bGameMenu = c.gameMenu;
        m_Render.m_bFogEnabled = c.fog;
        m_Render.m_dwFogColour = 0xFF123456;
        // Each case starts outside a game, so a game started by the case before does not leak in.
        // GameStarted needs the in-game state, so the client data left over does no harm.
        s_pGame->m_nClientState = cSpServer::CLIENT_NOTJOINED;
        if (c.started)
            StartGame();
        SkipFirstTicks();
        m_pApp->DrawFrame();
        EXPECT_EQ(m_Render.Events({ "Clear", "Level", "Hud", "MainMenu", "GameMenu" }), c.events) << c.name;
    }
}

TEST_F(GameAppDrawTest, OutsideAGameTheCameraTakesTheConfiguredFieldOfView)
{
    Exec("cam_fov 70");
    // The game menu stays open for both frames. The second opens the main menu on top of it, which
    // shows that the main menu's 90 wins over the configured 70.
    s_bGameMenu = 1;
    m_pApp->DrawFrame();
    EXPECT_FLOAT_EQ(m_pApp->GetCamera().m_fFov, 70.0f);
    s_bMainMenu = 1;
    m_pApp->DrawFrame();
    EXPECT_FLOAT_EQ(m_pApp->GetCamera().m_fFov, 90.0f); // the main menu's own
    EXPECT_TRUE(test::SameCamera(m_Render.GetCamera(), m_pApp->GetCamera()));
}

// A failed begin stops the frame at once, with nothing drawn, ended or flipped. A failed flip
// comes after a complete frame, which then is not counted as presented.
TEST_F(GameAppDrawTest, ALostDeviceIsResetAndThePictureDropped)
{
    const struct
    {
        bool beginFails, flipFails;
        bool presented;
        std::vector<std::string> events;
    } cases[] = {
        { true, false, false, { "BeginFrame" } },
        { false, true, false, { "BeginFrame", "Level", "Hud", "EndFrame", "Flip" } },
        { false, false, true, { "BeginFrame", "Level", "Hud", "EndFrame", "Flip" } },
    };
    // The game is started once for all three cases. The second case draws the level straight after
    // a failed begin, so losing the device does not start the count of empty ticks again.
    StartGame();
    SkipFirstTicks();
    for (const auto& c : cases) {
        m_Render.Reset();
        m_Render.m_bBeginFails = c.beginFails;
        m_Render.m_bFlipFails = c.flipFails;
        // The reset gives the renderer the configured display size again.
        m_Render.m_nDisplayWidth = 1000;
        // The count runs on through the cases, so each one compares with the value just before its
        // own frame.
        const int frames = m_Render.GetFrameCount();
        m_pApp->DrawFrame();
        EXPECT_EQ(m_Render.Events({ "BeginFrame", "Level", "Hud", "EndFrame", "Flip" }), c.events) << c.beginFails;
        EXPECT_EQ(m_Render.GetFrameCount(), frames + (c.presented ? 1 : 0)) << c.beginFails;
        EXPECT_EQ(m_Render.m_nDisplayWidth == 1000, c.presented) << c.beginFails;
    }
}

TEST_F(GameAppDrawTest, NothingIsDrawnUnderTheLoadingScreen)
{
    const struct
    {
        const char* name;
        bool started;
        const char* error;
        int stillShown;
    } cases[] = {
        { "loading", false, "", 1 },
        { "started", true, "", 0 },
        { "server error", false, "no such map", 0 },
    };
    // With the main menu open, a frame without a game would normally have something to draw. An
    // empty event list in those cases is therefore due to the loading screen.
    s_bMainMenu = 1;
    for (const auto& c : cases) {
        s_pGame->m_nClientState = cSpServer::CLIENT_NOTJOINED;
        if (c.started)
            StartGame();
        // GetError empties the text when it is read. The frame has to notice the error in a way
        // that leaves it in place, as HasError does, or the last check of this loop would get
        // null.
        s_pGame->m_Error = c.error;
        g_bLoadingScreen = 1;
        m_Render.Reset();
        m_pApp->DrawFrame();
        EXPECT_TRUE(m_Render.m_Events.empty()) << c.name;
        EXPECT_EQ(g_bLoadingScreen, c.stillShown) << c.name;
        // The error is still there for the host frame to report.
        EXPECT_EQ(g_pGameManager->GetError() != nullptr, c.error[0] != '\0') << c.name;
    }
}

// With the level switched off, neither "Camera" nor "Level" is recorded, yet the HUD is still
// drawn and the frame is presented.
TEST_F(GameAppDrawTest, WithoutTheLevelTheRestIsDrawnOverADepthClear)
{
    Exec("rDrawLevel 0");
    StartGame();
    SkipFirstTicks();
    m_pApp->DrawFrame();
    EXPECT_EQ(m_Render.Events({ "Clear", "Camera", "Level", "Hud", "Flip" }),
              (std::vector<std::string>{ "Clear 2 000000", "Hud", "Flip" }));
    Exec("rDrawLevel 1");
}

TEST_F(GameAppDrawTest, TheLevelCameraFollowsTheViewKind)
{
    // Stands at index 0 of the server's table, the same index the player has in the client's. Only
    // the pointer passed to the callback tells which table was used.
    cObjEntity serverPlayer;
    s_pGame->m_SvEntities = { &serverPlayer };
    s_pGame->m_vObserverPos = tVect3(7.0f, 8.0f, 9.0f);
    const struct
    {
        const char* name;
        // Player, camera and mode go straight to StartGame and select the kind of view. The first
        // case expects entity 1's place and the second the observer's; the client cases expect the
        // starting 4, 4, 4, since the recording callback moves nothing.
        int player, camera, mode;
        int fromServer;
        // The last check of the loop also reads the first letter: of the three names only
        // "ClientCamera" begins with 'C'.
        const char* callback;
        cObjEntity* entity;
        tVect3 position;
    } cases[] = {
        { "camera entity", 0, 1, 2, 0, "EntityCamera", m_Entities[1].get(), tVect3(1.0f, 2.0f, 3.0f) },
        { "observer", -1, -1, 1, 0, "ObserverCamera", nullptr, tVect3(7.0f, 8.0f, 9.0f) },
        { "client", 0, 0, 2, 0, "ClientCamera", m_Entities[0].get(), tVect3(4.0f, 4.0f, 4.0f) },
        { "client from the server", 0, 0, 2, 1, "ClientCamera", &serverPlayer, tVect3(4.0f, 4.0f, 4.0f) },
    };
    Exec("cam_fov 75");
    for (const auto& c : cases) {
        StartGame(c.player, c.camera, c.mode);
        rFromServer = c.fromServer;
        s_CameraEntities.clear();
        m_Render.Reset();
        // The area is 100 wide and 50 high, and 50 / 100 gives the aspect of 0.5 expected below.
        // The client cases expect 0.5 too, although their view ends up 640 wide, so the aspect is
        // taken from the area set here.
        m_Render.SetViewPort(10.0f, 10.0f, 110.0f, 60.0f, 1); // left, top, right, bottom
        m_pApp->GetCamera().SetPosition(tVect3(4.0f, 4.0f, 4.0f));
        // Set to 1 so that the 0 checked below proves SetCamera cleared it.
        m_pApp->GetCamera().m_bWalk = 1;
        m_pApp->SetCamera();
        const cCamera& camera = m_pApp->GetCamera();
        EXPECT_EQ(m_Render.Events({ "EntityCamera", "ObserverCamera", "ClientCamera" }),
                  std::vector<std::string>{ c.callback })
            << c.name;
        // The observer callback receives no entity, so a null in the table stands for an empty
        // list rather than for a list holding null.
        EXPECT_EQ(s_CameraEntities, c.entity ? std::vector<cObjEntity*>{ c.entity } : std::vector<cObjEntity*>{})
            << c.name;
        EXPECT_FLOAT_EQ(camera.GetPosition().x, c.position.x) << c.name;
        EXPECT_FLOAT_EQ(camera.GetPosition().z, c.position.z) << c.name;
        EXPECT_FLOAT_EQ(camera.m_fFov, 75.0f) << c.name;
        EXPECT_FLOAT_EQ(camera.m_fAspect, 0.5f) << c.name;
        EXPECT_EQ(camera.m_bWalk, 0) << c.name;
        EXPECT_TRUE(test::SameCamera(m_Render.GetCamera(), camera)) << c.name;
        // The client's own view takes the whole render area.
        EXPECT_FLOAT_EQ(m_Render.GetDefaultTarget().GetViewWidth(), c.callback[0] == 'C' ? 640.0f : 100.0f) << c.name;
    }
}

TEST_F(GameAppDrawTest, TheLevelIsDrawnForACameraEntityOrAnObserver)
{
    auto* finder = new test::cCountingPathFinder;
    g_pLevel->m_pPathFinder = finder;
    InitDecalManager(g_pLevel, nullptr);
    // Added once and used by each DrawLevel call below; the decal time at the end depends on it.
    m_pApp->AddTickTime(0.25f);
    const struct
    {
        // The player is entity 0 throughout. The first case is therefore a started game by
        // GameStarted, but it has neither a camera entity nor mode 1, so DrawLevel must draw
        // nothing.
        int camera, mode, path;
        int draws, debugViews;
    } cases[] = {
        { -1, 2, 0, 0, 0 },
        { 1, 2, 0, 1, 0 },
        { -1, 1, 0, 1, 0 },
        { 1, 2, 3, 1, 1 },
    };
    for (const auto& c : cases) {
        StartGame(0, c.camera, c.mode);
        g_pLevel->m_nDraws = 0;
        finder->m_nDebugDraws = 0;
        rDrawPath = c.path;
        m_pApp->DrawLevel();
        EXPECT_EQ(g_pLevel->m_nDraws, c.draws) << c.camera << c.mode << c.path;
        EXPECT_EQ(finder->m_nDebugDraws, c.debugViews) << c.camera << c.mode << c.path;
        EXPECT_EQ(BspCurrentUser(), BSP_USER_ANONYMOUS);
    }
    // Three of the four cases draw the level, and 3 * 0.25 = 0.75. The case that draws nothing
    // does not advance the decals.
    EXPECT_FLOAT_EQ(g_pDecalManager->m_fTime, 0.75f);
    rDrawPath = 0;
    // The decal manager was set up with g_pLevel, so it is closed here, before the fixture's
    // destructor deletes that level.
    CloseDecalManager();
}

TEST_F(GameAppDrawTest, TheFirstPersonModelTakesTheGunFieldOfViewOnlyAboveHalfADegree)
{
    test::cFakeModel playerModel, gun;
    playerModel.m_p1stPerson = &gun;
    m_Entities[0]->m_pModel = &playerModel;
    cCamera& camera = m_pApp->GetCamera();
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    camera.SetFov(80.0f);
    camera.SetPosition(tVect3(1.0f, 1.0f, 1.0f));
    camera.SetRotation(tVect3(5.0f, 6.0f, 7.0f));
    m_Render.SetCamera(&camera);
    m_pApp->AddTickTime(0.02f);
    const struct
    {
        // At 0.1 and at exactly 0.5 the gun keeps the camera's field of view of 80 and near
        // distance of 0.3. At 60 it takes its own field of view, with a near distance of 0.03
        // unless the call passes one, as the last case does with 0.1.
        const char* gunFov;
        float zNear;
        float drawnFov, drawnNear;
    } cases[] = {
        { "0.1", 0.0f, 80.0f, 0.3f },
        { "0.5", 0.0f, 80.0f, 0.3f },
        { "60", 0.0f, 60.0f, 0.03f },
        { "60", 0.1f, 60.0f, 0.1f },
    };
    // Player and view entity are the same, which makes this the client's own view; the end of the
    // test shows that another view draws no gun.
    StartGame(0, 0);
    for (const auto& c : cases) {
        g_pConsole->RealExec(StaticPrintf("gun_fov %s", c.gunFov));
        // Only the draws are cleared for each case. The synced models and updates pile up over the
        // loop, which is why the checks after it expect four of each.
        gun.m_Draws.clear();
        m_pApp->Draw1stPerson(nullptr, nullptr, 0, c.zNear);
        ASSERT_EQ(gun.m_Draws.size(), 1u) << c.gunFov;
        EXPECT_FLOAT_EQ(gun.m_Draws[0].m_fFov, c.drawnFov) << c.gunFov;
        EXPECT_FLOAT_EQ(gun.m_Draws[0].m_fZNear, c.drawnNear) << c.gunFov;
        EXPECT_FLOAT_EQ(gun.m_Draws[0].m_vPos.x, 1.0f) << c.gunFov;
        EXPECT_NEAR(gun.m_Draws[0].m_vAngles.z, 7.0f, 1e-4f) << c.gunFov;
        // The gun's values must be gone from the shared camera after the call, or whatever is
        // drawn next would use them.
        EXPECT_FLOAT_EQ(camera.m_fFov, 80.0f) << c.gunFov;
        EXPECT_FLOAT_EQ(camera.m_fZNear, 0.3f) << c.gunFov;
    }
    EXPECT_EQ(gun.m_Synced, std::vector<cModel*>(4, &playerModel));
    EXPECT_EQ(gun.m_Updates, std::vector<float>(4, 0.02f));
    EXPECT_EQ(g_pLightEngine->m_nEnableCalls, 4);

    // A given place wins; a paused game does not animate; another view draws nothing.
    const tVect3 at(3.0f, 2.0f, 1.0f), turn(10.0f, 20.0f, 30.0f);
    s_pGame->m_anGameData[0] = 1;
    m_pApp->Draw1stPerson(&at, &turn, 0, 0.0f);
    EXPECT_FLOAT_EQ(gun.m_Draws.back().m_vPos.x, 3.0f);
    EXPECT_FLOAT_EQ(gun.m_Draws.back().m_vAngles.y, 20.0f);
    // The size is still 4 although the gun was drawn a fifth time: pausing stops the animation,
    // not the drawing.
    EXPECT_EQ(gun.m_Updates.size(), 4u);
    const size_t draws = gun.m_Draws.size();
    StartGame(0, 1);
    m_pApp->Draw1stPerson(nullptr, nullptr, 0, 0.0f);
    EXPECT_EQ(gun.m_Draws.size(), draws);
}

TEST_F(GameAppDrawTest, TheFirstPersonModelIsLitByTheLevelsAmbientAndSun)
{
    test::cFakeModel playerModel, gun;
    playerModel.m_p1stPerson = &gun;
    m_Entities[0]->m_pModel = &playerModel;
    tools::tLightSpec sun;
    sun.m_nKind = LIGHT_DIRECTIONAL;
    // Already of length one, as 0.36 + 0.64 = 1, so the direction can be compared unchanged
    // further down.
    sun.m_vDir = tVect3(0.6f, -0.8f, 0.0f);
    const std::vector<uint8_t> block = tools::LightBlock({ 0.3f, 0.3f, 0.35f, 1.0f }, { sun });
    ASSERT_EQ(g_pLightEngine->Load(block.data(), block.size()), 1);
    StartGame(0, 0);
    // Zeroed so that the colour checked below can only come from the draw.
    m_Render.m_dwAmbient = 0;
    m_pApp->Draw1stPerson(nullptr, nullptr, 0, 0.0f);
    ASSERT_EQ(gun.m_Draws.size(), 1u);
    // Each part is multiplied by 255 and cut down to a whole number: 0.3 gives 76.5 and so 0x4C,
    // 0.35 gives 89.25 and so 0x59, and 1.0 gives 0xFF in the top byte.
    EXPECT_EQ(m_Render.m_dwAmbient, 0xFF4C4C59u);
    EXPECT_EQ(m_Render.GetLight(0).m_vDirection.x, 0.6f);
    g_pLightEngine->Free();
}

TEST_F(GameAppDrawTest, AttachedFirstPersonModelsHangOnTheirTagBones)
{
    // The player holds a rod on its "hand" tag; the rod holds a reel on its "seat" tag.
    test::cFakeModel playerModel, arms, rodModel, rodFirst, reelModel, reelFirst;
    // The arms' skeleton: "hand" below the root.
    cBoneSkeleton skeleton;
    auto* root = new test::cFakeBone;
    auto* hand = new test::cFakeBone;
    skeleton.AddBone(root);
    skeleton.AddBone(hand);
    // The bone sits below the root, so finding it by name needs a search through the children. The
    // rod's skeleton is the opposite case: "seat" is itself the root.
    root->AddChild(hand);
    hand->SetName("hand");
    hand->m_vPos = tVect3(5.0f, 6.0f, 7.0f);
    test::cFakeBone seat;
    seat.SetName("seat");
    seat.m_vPos = tVect3(8.0f, 9.0f, 10.0f);
    playerModel.m_p1stPerson = &arms;
    arms.m_pSkeletonRoot = root;
    playerModel.m_Tags.resize(1);
    playerModel.m_Tags[0].SetName("hand");
    rodModel.m_p1stPerson = &rodFirst;
    rodFirst.m_pSkeletonRoot = &seat;
    rodModel.m_Tags.resize(1);
    rodModel.m_Tags[0].SetName("seat");
    reelModel.m_p1stPerson = &reelFirst;
    m_Entities[0]->m_pModel = &playerModel;
    m_Entities[2]->m_pModel = &rodModel;
    m_Entities[3]->m_pModel = &reelModel;
    // The walk goes from entity 0 through this slot to rod 2. The rod's parent tag 0 picks "hand"
    // from the player's tags, and the bone of that name in the arms gives the place. Reel 3
    // follows from the rod in the same way by "seat".
    m_Entities[0]->m_aChildren[5] = 2;
    m_Entities[2]->m_State.m_nParentTag = 0;
    m_Entities[2]->m_aChildren[0] = 3;
    m_Entities[3]->m_State.m_nParentTag = 0;
    // ClGet returns null for 9, so the walk has to pass over a filled slot that leads to no
    // entity.
    m_Entities[0]->m_aChildren[6] = 9; // no such entity
    StartGame(0, 0);

    m_pApp->Draw1stPerson(nullptr, nullptr, 1, 0.0f);
    ASSERT_EQ(rodFirst.m_Draws.size(), 1u);
    EXPECT_FLOAT_EQ(rodFirst.m_Draws[0].m_vPos.y, 6.0f);
    EXPECT_EQ(rodFirst.m_Synced, std::vector<cModel*>{ &rodModel });
    ASSERT_EQ(reelFirst.m_Draws.size(), 1u);
    // The seat bone's own 10, not 10 plus the hand's 7: the model is placed at the bone's position
    // as it stands.
    EXPECT_FLOAT_EQ(reelFirst.m_Draws[0].m_vPos.z, 10.0f);

    // Third person: everything kept in step, nothing drawn.
    g_pConsole->RealExec("cam_thirdPerson 1");
    m_pApp->Draw1stPerson(nullptr, nullptr, 1, 0.0f);
    // The draw counts stay at one from the first call, while the synced and update counts rise to
    // two.
    EXPECT_EQ(arms.m_Draws.size(), 1u);
    EXPECT_EQ(rodFirst.m_Draws.size(), 1u);
    EXPECT_EQ(reelFirst.m_Draws.size(), 1u);
    EXPECT_EQ(arms.m_Synced.size(), 2u);
    EXPECT_EQ(rodFirst.m_Synced.size(), 2u);
    EXPECT_EQ(reelFirst.m_Synced.size(), 2u);
    EXPECT_EQ(reelFirst.m_Updates.size(), 2u);
    g_pConsole->RealExec("cam_thirdPerson 0");

    // Slots of a saved game that lead back in a loop end the walk.
    m_Entities[3]->m_aChildren[0] = 2;
    // Rod 2 holds reel 3, which now holds rod 2 again. Without a check for this the walk would not
    // end, so it matters as much that the call returns as that the message is logged.
    m_pApp->Draw1stPerson(nullptr, nullptr, 1, 0.0f);
    EXPECT_TRUE(m_World.m_Log.Has("leads back to itself"));
}

TEST_F(GameAppDrawTest, StatisticsRowsFillColumnsOf17)
{
    test::cFontHome home;
    home.Put("Fonts/grid.fnt", test::GridFont(8, 16));
    cFont grid;
    ASSERT_TRUE(grid.Load("Fonts/grid.fnt"));
    cFont* font = &grid;
    m_pApp->UseSmallFont(font);
    // An unusual scale, so the check at the end can tell a restored font from one merely set to 1.
    font->m_fScaleX = 0.8f;
    // The "triangles" row shows the sum of both counters, 100 + 20 = 120, and the same 120 is
    // added to the frame's total.
    cRender::s_anStats[RENDER_STAT_TRIS_MEMORY] = 100;
    cRender::s_anStats[RENDER_STAT_TRIS_BUFFER] = 20;
    Exec("showStats 1; showMemoryStats 1; showSound 1; showGameStats 1; showNetStats 1; showNetGraph 1");
    const int32_t triangles = g_FrameStats.m_nTriangles;
    // The framework's camera, as its start-up makes it.
    m_pApp->GetCamera().SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    m_Render.SetCamera(&m_pApp->GetCamera());
    m_Render.Reset();
    m_pApp->DrawStatistics();

    std::vector<test::tDrawn2D> bars = m_Render.Quads2D();
    // Read as the rows' font drew them, in 12-pixel cells.
    const float scaleX = font->m_fScaleX, scaleY = font->m_fScaleY;
    // The glyphs of this font are 8 wide, and 8 * 1.5 = 12 gives the cell width the rows were
    // drawn with; the runs can only be read back at that scale. The values DrawStatistics left are
    // saved first and put back afterwards, because they are checked at the end.
    font->m_fScaleX = 1.5f;
    std::vector<std::string> texts;
    for (const test::tGlyphRun& run : test::GlyphRuns(bars, *font))
        texts.push_back(run.text);
    font->m_fScaleX = scaleX;
    font->m_fScaleY = scaleY;
    // The quads hold glyphs and bars together. The texts have been read by now, so dropping the
    // glyphs leaves one bar for each row.
    std::erase_if(bars, [](const test::tDrawn2D& quad) { return quad.m_nShader == test::kGlyphShader; });
    ASSERT_EQ(bars.size(), 8u + 12u + 2u);
    for (size_t i = 0; i < bars.size(); ++i) {
        // Row 16 is the last of the first column, at y = 12 * 17 = 204. Row 17 opens the second at
        // y = 12 * (17 - 16) = 12, and its x of 270 is the first column's 10 plus the bar width of
        // 260.
        const float x = i < 17 ? 10.0f : 270.0f;
        const float y = 12.0f * float(i < 17 ? i + 1 : i - 16);
        EXPECT_NEAR(bars[i].m_aRect[0], x, 1e-3f) << i;
        EXPECT_NEAR(bars[i].m_aRect[1], y, 1e-3f) << i;
        EXPECT_NEAR(bars[i].m_aRect[2], x + 260.0f, 1e-3f) << i;
        EXPECT_NEAR(bars[i].m_aRect[3], y + 12.0f, 1e-3f) << i;
        EXPECT_EQ(bars[i].m_dwColour, 0x80000000u) << i;
        EXPECT_EQ(bars[i].m_nShader, cRender::GetTriangleShader()) << i;
        // In front of the framework's camera, at its near distance of 0.3 and a half.
        EXPECT_FLOAT_EQ(bars[i].m_fDepth, 0.8f) << i;
    }
    // Each row gives its label and then its value, so row n has texts 2n and 2n + 1. The memory
    // rows begin at row 8, text 16, and the sound rows at row 20, text 40.
    ASSERT_EQ(texts.size(), 2 * bars.size());
    EXPECT_EQ(texts[0], "triangles");
    EXPECT_EQ(texts[1], "120");
    EXPECT_EQ(texts[14], "r_from_server");
    EXPECT_EQ(texts[15], "FALSE");
    EXPECT_EQ(texts[16], "memory used");
    EXPECT_EQ(texts[27], "0"); // "API": no allocation of that kind is counted
    // No sound module: both sound rows show 0.
    EXPECT_EQ(texts[40], "snd_memory");
    EXPECT_EQ(texts[41], "0");
    EXPECT_EQ(texts[43], "0");
    EXPECT_EQ(g_FrameStats.m_nTriangles, triangles + 120);
    // The font is given back as it was, but for its colour.
    EXPECT_FLOAT_EQ(font->m_fScaleX, 0.8f);
    EXPECT_FLOAT_EQ(font->m_fScaleY, 1.0f);
    EXPECT_FLOAT_EQ(font->m_fSpacingY, 2.0f);
    EXPECT_EQ(font->m_dwColour, 0xFFFFFFFFu);
    // The grid font is a local of this test and is destroyed before the fixture's destructor runs,
    // so the application must let go of it here.
    m_pApp->UseSmallFont(nullptr);
}

TEST_F(GameAppDrawTest, TheBorderShowsBothSafeAreas)
{
    m_pApp->UseSmallFont(&m_Font);
    Exec("showBorder 1");
    m_Render.SetViewPort(0, 0, 640, 480, 1);
    m_Render.Reset();
    m_pApp->DrawStatistics();
    const std::vector<test::tDrawn2D> lines = m_Render.Lines2D();
    ASSERT_EQ(lines.size(), 8u);
    const struct
    {
        // Index of the frame's first line; its four lines follow one another. The outer frame lies
        // 20 pixels inside each edge. The inner one lies 7.5 percent inside: 48 of 640 and 36 of
        // 480, which gives 592 and 444 on the far sides.
        size_t first;
        float left, top, right, bottom;
        uint32_t colour;
    } frames[] = { { 0, 20.0f, 20.0f, 620.0f, 460.0f, 0xFFFFFFFF }, { 4, 48.0f, 36.0f, 592.0f, 444.0f, 0xFF00FF00 } };
    for (const auto& f : frames) {
        // The first line starts at the top left corner and the second ends at the bottom right, so
        // these two lines are enough to fix the rectangle.
        EXPECT_NEAR(lines[f.first].m_aRect[0], f.left, 1e-3f);
        EXPECT_NEAR(lines[f.first].m_aRect[1], f.top, 1e-3f);
        EXPECT_NEAR(lines[f.first + 1].m_aRect[2], f.right, 1e-3f);
        EXPECT_NEAR(lines[f.first + 1].m_aRect[3], f.bottom, 1e-3f);
        for (size_t i = f.first; i < f.first + 4; ++i) {
            EXPECT_EQ(lines[i].m_dwColour, f.colour);
            EXPECT_EQ(lines[i].m_dwColour1, f.colour);
            EXPECT_EQ(lines[i].m_nShader, cRender::GetLineShader());
        }
    }
}

TEST_F(GameAppDrawTest, HoldingPrintScreenTakesOneScreenshot)
{
    s_bMainMenu = 1;
    const int held[] = { 1, 1, 1, 0, 1 };
    // Running totals, since the events are not reset between ticks. Holding the key for three
    // ticks adds one shot, and only letting go and pressing again adds the second.
    const int shots[] = { 1, 1, 1, 1, 2 };
    for (size_t tick = 0; tick < sizeof(held) / sizeof(held[0]); ++tick) {
        g_pInput->PressKey(KEY_PRINTSCREEN, held[tick]);
        m_pApp->DrawFrame();
        EXPECT_EQ(m_Render.Events({ "SnapShoot" }).size(), size_t(shots[tick])) << tick;
    }
    EXPECT_EQ(m_World.m_Log.Count("Snap shoot\n"), 2);
    // Leaves the key up, so no press remains in the shared input after the test.
    g_pInput->PressKey(KEY_PRINTSCREEN, 0);
}

// What is asked for after the next shot describes the frame the shot holds: it runs once,
// right after that shot, and a call asked for by it waits for the shot after.
TEST_F(GameAppDrawTest, CallsAskedForAfterTheNextShotRunOnceRightAfterIt)
{
    s_bMainMenu = 1;
    std::vector<size_t> shotsSeen;
    // The call counts the shots recorded so far, so a 1 shows that it runs when its shot is
    // already among the events. The inner call is registered while the outer one runs and must not
    // be run for that same shot.
    g_pRender->CallAfterSnapShoot([&] {
        shotsSeen.push_back(m_Render.Events({ "SnapShoot" }).size());
        g_pRender->CallAfterSnapShoot([&] { shotsSeen.push_back(m_Render.Events({ "SnapShoot" }).size()); });
    });
    m_pApp->DrawFrame();
    EXPECT_TRUE(shotsSeen.empty()) << "no shot yet";
    // Three presses make three shots. The first runs the outer call, the second the inner one, and
    // the third finds nothing waiting, so the list ends at 1, 2.
    for (int held : { 1, 0, 1, 0, 1 }) {
        g_pInput->PressKey(KEY_PRINTSCREEN, held);
        m_pApp->DrawFrame();
    }
    g_pInput->PressKey(KEY_PRINTSCREEN, 0);
    EXPECT_EQ(shotsSeen, (std::vector<size_t>{ 1, 2 }));
}

// A tick run as steps: Print Screen pressed in one step and let go in a later one (a
// replay's press of 20 ms) is still one shot, in the frame drawn after the tick.
TEST_F(GameAppDrawTest, PrintScreenPressedAndLetGoWithinATicksStepsTakesOneShot)
{
    s_bMainMenu = 1;
    // Steps 0 to 3 of four are shared one by one, and the call with 4 closes the tick. The key
    // goes down after step 0 and is up again before step 3.
    m_pApp->ShareTickInput(0, 4);
    g_pInput->PressKey(KEY_PRINTSCREEN, 1);
    m_pApp->ShareTickInput(1, 4);
    m_pApp->ShareTickInput(2, 4);
    g_pInput->PressKey(KEY_PRINTSCREEN, 0);
    m_pApp->ShareTickInput(3, 4);
    m_pApp->ShareTickInput(4, 4);
    // The key is already up here, so the shot can only come from the press remembered over the
    // steps. The second frame must not take it again, and the total stays at one.
    m_pApp->DrawFrame();
    EXPECT_EQ(m_Render.Events({ "SnapShoot" }).size(), 1u);
    m_pApp->DrawFrame();
    EXPECT_EQ(m_Render.Events({ "SnapShoot" }).size(), 1u) << "once";
}
