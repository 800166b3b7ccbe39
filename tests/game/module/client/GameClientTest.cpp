/*
 * Drives the game client through map names, entering and leaving a game, server messages, tackle,
 * the tutorial key, water and vegetation. The fixture makes the client and its managers as
 * globals, and replaces the interface's hooks with ones that append a line of text to s_Hud, so a
 * test can compare what was shown and in which order. Server messages wait in the test's queues
 * until DeliverToClient hands them to the client, so results are checked after that call. Much of
 * the state is global, and tests put back what the fixture does not.
 */
#include "game/module/client/GameClient.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/math/OOBB.h"
#include "engine/core/system/CmdLine.h"
#include "engine/fx/FXManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/model/ModelStatic.h"
#include "engine/object/ObjEntity.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/camera/BaitCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/boat/BoatFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fx/FFManager.h"
#include "game/play/tackle/LureFxs.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/DeleteGlobals.h"
#include "support/GameDataWorld.h"
#include "support/GameQueues.h"
#include "support/LogCapture.h"
#include "support/PlantLevel.h"

namespace {

// What the interface's hooks were asked, in order.
std::vector<std::string> s_Hud;
void Hud(const std::string& what)
{
    s_Hud.push_back(what);
}
// The answer of the SupportRefraction hook. It stands at file scope because the hook's lambda
// captures nothing and could not reach a test's local variable.
int s_bRefraction = 0;

// Formats up to three numbers. A format with fewer conversions ignores the rest, so callers pass
// zeros; %g drops trailing zeros, so 30.0 is written as "30" and 2.5 as "2.5".
std::string Text(const char* format, double a, double b, double c)
{
    char text[128];
    snprintf(text, sizeof text, format, a, b, c);
    return text;
}

tInterfaceHooks RecordingHooks()
{
    // Hooks not assigned below stay zero from this initialisation.
    tInterfaceHooks hooks = {};
    hooks.PushHudText = [](const char* text, int, int position, float seconds, int, int) {
        Hud(std::string("text '") + text + "' " + std::to_string(position) + Text(" %g", seconds, 0, 0));
    };
    hooks.PushHudMessage = [](const char* text, const char* voice, int, int, float, int, int) {
        Hud(std::string("voice '") + text + "' " + voice);
    };
    hooks.HudCameraInWater = [](int above) { Hud("above " + std::to_string(above)); };
    hooks.SetFogCopy = [](uint32_t colour, float start, float end) {
        // The colour is an integer printed with %x, which Text cannot do with its doubles, hence a
        // buffer here.
        char text[64];
        snprintf(text, sizeof text, "fog %x %g %g", colour, double(start), double(end));
        Hud(text);
    };
    hooks.SetScreenColor = [](uint32_t colour) { Hud("tint " + std::to_string(colour)); };
    hooks.HudOnTimeEvent = [](float left, float shown, int final) { Hud(Text("timer %g %g %g", left, shown, final)); };
    hooks.PulsateLure = [] { Hud("pulsate"); };
    hooks.SupportRefraction = [] { return s_bRefraction; };
    hooks.UpdateShadersParams = [] { Hud("shader parameters"); };
    return hooks;
}

// One region of code "t" with two sub-regions, then "sl" with one, and two tournaments.
void WriteRegionsAndTournaments()
{
    // Region 0 has two sub-regions, so its maps are "t1" and "t2"; region 1 has a single one, and
    // its map is plain "sl". Tournament 40 is held on "sl" and 41 on "t2", one in each region.
    g_GameData.m_byMaps = 2;
    snprintf(g_GameData.m_aMaps[0].m_szCode, REGION_CODE_SIZE, "%s", "t");
    g_GameData.m_aMaps[0].m_bySubregions = 2;
    snprintf(g_GameData.m_aMaps[1].m_szCode, REGION_CODE_SIZE, "%s", "sl");
    g_GameData.m_aMaps[1].m_bySubregions = 1;
    g_GameData.m_byTours = 2;
    g_GameData.m_aTours[0].m_wId = 40;
    snprintf(g_GameData.m_aTours[0].m_szMap, TOUR_MAP_SIZE, "%s", "sl");
    g_GameData.m_aTours[1].m_wId = 41;
    snprintf(g_GameData.m_aTours[1].m_szMap, TOUR_MAP_SIZE, "%s", "t2");
}

// The client over the test's queues, with the managers its reactions reach, the
// interface's hooks recorded and a shader script that knows the water.
class GameClient : public ::testing::Test
{
protected:
    // The members below are built before this body runs, so the game data, the queues and the
    // shader manager exist when the managers are made.
    GameClient()
    {
        s_Hud.clear();
        s_bRefraction = 0;
        const tInterfaceHooks hooks = RecordingHooks();
        SetInterfaceHooks(&hooks);
        g_pGameClient = new cGameClient;
        g_pCameraManager = new cCameraManager;
        g_pProfileManager = new cProfileManager;
        g_pMenuManager = new cMenuManager;
        g_pSpawnManager = new cSpawnManager;
        g_pGameServer = new cGameServer;
        InitFX();
        g_pShaderManager = &m_Shaders;
        // A shader is loaded by the name of a script function. These two empty ones are enough for
        // "Water" and "Caustics" to load, while a name without a function loads nothing.
        lua_dostring(m_Shaders.GetScriptState(), "function Water() BeginShader() EndShader() end\n"
                                                   "function Caustics() BeginShader() EndShader() end\n");
        // Globals that the client changes as it runs; each test starts from the same values,
        // whatever ran before it.
        g_nFightMusic = 1;
        g_bCameraInWater = 0;
    }
    ~GameClient() override
    {
        test::DeleteGlobals(g_pGameClient, g_pCameraManager, g_pProfileManager, g_pMenuManager, g_pSpawnManager,
                            g_pGameServer);
        CloseFX();
        // The shader manager is a member and is destroyed after this body, so the global must stop
        // pointing at it here.
        g_pShaderManager = nullptr;
        // Tests point this at levels of their own, which do not outlive them.
        g_pLevel = nullptr;
        SetInterfaceHooks(nullptr);
        // EnterGame sets this to 35, which must not leak into later tests.
        g_fBlendTerrainLod = 1.0f;
    }

    cGameClient& Client() { return *g_pGameClient; }

    test::cGameDataWorld m_Data;
    test::cGameQueues m_Queues;
    cShaderManager m_Shaders;
};

} // namespace

TEST_F(GameClient, RegionMapNamesParseAndBuild)
{
    WriteRegionsAndTournaments();
    // Regions and sub-regions count from 0, the numbers in names from 1. "T2" matches "t" in
    // either case and its 2 becomes sub-region 1, which builds "t2" again. A missing number means
    // the first sub-region, and "sl2" is one above the count of 1, so it takes sub-region 0 and
    // builds "sl".
    const struct { const char* name; int accepted; int region; int subregion; const char* built; } cases[] = {
        { "t", 1, 0, 0, "t1" },
        { "t1", 1, 0, 0, "t1" },
        { "T2", 1, 0, 1, "t2" },
        // One above the count takes the last sub-region; two above is no map of the region.
        { "t3", 1, 0, 1, "t2" },
        { "t4", 0, 1, 0, "sl" },
        { "sl", 1, 1, 0, "sl" },
        { "sl2", 1, 1, 0, "sl" },
        { "x1", 0, 1, 0, "sl" },
    };
    for (const auto& c : cases) {
        // A refused name leaves the selection as it was: "sl".
        g_GameData.m_byCurrentMap = 1;
        g_GameData.m_byCurrentSubmap = 0;
        EXPECT_EQ(Client().ParseMapName(c.name), c.accepted) << c.name;
        EXPECT_EQ(g_GameData.m_byCurrentMap, c.region) << c.name;
        EXPECT_EQ(g_GameData.m_byCurrentSubmap, c.subregion) << c.name;
        // A null name asks for the map of the current selection, the one ParseMapName has just
        // written or left alone. The selection is checked before this call because GetMapName may
        // correct it, as the index 9 below shows.
        EXPECT_STREQ(Client().GetMapName(nullptr), c.built) << c.name;
        EXPECT_EQ(g_GameSettings.m_byGameType, GAME_TYPE_FREE) << c.name;
    }
    // A current region past the table is taken back to its last.
    g_GameData.m_byCurrentMap = 9;
    EXPECT_STREQ(Client().GetMapName(nullptr), "sl");
    // The corrected index is written back to the game data, not just used for the name.
    EXPECT_EQ(g_GameData.m_byCurrentMap, 1);
}

TEST_F(GameClient, TheCommandLinesMapIsAFreeGamesWhenARegionHasIt)
{
    WriteRegionsAndTournaments();
    // "T3" goes through the same parsing as a typed name and ends as "t2". "lake" belongs to no
    // region: the game still becomes a free one, but the map name stays empty. The last line gives
    // no map after -spmap, and both values stay as they were.
    const struct { const char* line; int type; const char* map; } cases[] = {
        { "-spmap T3", GAME_TYPE_FREE, "t2" },
        { "-spmap sl", GAME_TYPE_FREE, "sl" },
        { "-spmap lake", GAME_TYPE_FREE, "" },
        { "-dedicated -spmap", GAME_TYPE_NONE, "" },
    };
    // Each case's command line is a local object, so the global has to return to the previous one
    // before the test ends. The EXPECT checks do not leave the function when they fail, so the
    // restoring line is reached.
    cCmdLine* previous = g_pCmdLine;
    for (const auto& c : cases) {
        cCmdLine line(c.line);
        g_pCmdLine = &line;
        // Type and map name are reset for each case, so that a result left by the one before
        // cannot pass.
        g_GameSettings.m_byGameType = GAME_TYPE_NONE;
        SetMapName("");
        s_Hud.clear();
        Client().Init();
        EXPECT_EQ(g_GameSettings.m_byGameType, c.type) << c.line;
        EXPECT_STREQ(GetMapName(), c.map) << c.line;
        // Init updates the shader parameters once, whatever the command line says.
        EXPECT_EQ(s_Hud, std::vector<std::string>{ "shader parameters" }) << c.line;
    }
    g_pCmdLine = previous;
}

TEST_F(GameClient, TournamentGamesTakeTheTournamentsMapOrFallBackToTheRegions)
{
    WriteRegionsAndTournaments();
    g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
    // There are two tournaments, so 7 is out of range. The index is corrected to 0 in the settings
    // themselves, and the id 40 and region 1 of "sl" follow from it.
    g_GameSettings.m_byCurrentTour = 7;
    EXPECT_STREQ(Client().GetMapName(nullptr), "sl") << "an index past the table is the first tournament";
    EXPECT_EQ(g_GameSettings.m_byCurrentTour, 0);
    EXPECT_EQ(g_GameSettings.m_nActiveTour, 40);
    EXPECT_EQ(g_GameData.m_byCurrentMap, 1);
    g_GameSettings.m_byCurrentTour = 1;
    EXPECT_STREQ(Client().GetMapName(nullptr), "t2");
    // The tournament's map name is parsed into the selection: "t2" gives region 0 and sub-region
    // 1.
    EXPECT_EQ(g_GameData.m_byCurrentSubmap, 1);
    // A map given by name clears the active tournament but leaves the game type alone.
    EXPECT_STREQ(Client().GetMapName("sl"), "sl");
    EXPECT_EQ(g_GameSettings.m_nActiveTour, -1) << "a named map is no tournament's";
    EXPECT_EQ(g_GameSettings.m_byGameType, GAME_TYPE_TOURNAMENT);

    // With an empty table there is no tournament to fall back on, so the name comes from the
    // region selection set below, and the game type turns to free.
    g_GameData.m_byTours = 0;
    EXPECT_EQ(Client().GetTouramentMap(), nullptr);
    g_GameData.m_byCurrentMap = 0;
    g_GameData.m_byCurrentSubmap = 0;
    EXPECT_STREQ(Client().GetMapName(nullptr), "t1");
    EXPECT_EQ(g_GameSettings.m_byGameType, GAME_TYPE_FREE);
}

// The switch runs once per crossing, and the log tells it; the wind follows above the
// water and stops below.
TEST_F(GameClient, TheCameraCrossingTheSurfaceSwitchesOnce)
{
    g_pSpawnManager->m_vWindDir = tVect3(0.0f, 0.0f, 1.0f);
    g_pSpawnManager->m_fWindStrength = 3.0f;
    // The first step counts as a crossing although the fixture has already set g_bCameraInWater to
    // 0, so that global alone does not decide it. A repeated side calls no hook and writes no log,
    // and the wind stays as it was.
    const struct { int inWater; bool switched; float wind; } steps[] = {
        { 0, true, 3.0f }, { 0, false, 3.0f }, { 1, true, 0.0f }, { 1, false, 0.0f }, { 0, true, 3.0f },
    };
    test::cLogCapture log;
    for (const auto& s : steps) {
        s_Hud.clear();
        log.Clear();
        Client().CameraInWater(s.inWater);
        EXPECT_EQ(g_bCameraInWater, s.inWater);
        // The hook is told whether the camera is above the water, the inverse of the argument
        // given to CameraInWater.
        EXPECT_EQ(s_Hud, s.switched ? std::vector<std::string>{ "above " + std::to_string(1 - s.inWater) }
                                    : std::vector<std::string>{});
        const char* told = s.inWater ? "the camera is under the water\n" : "the camera is above the water\n";
        EXPECT_EQ(log.Get(), s.switched ? told : "");
        // The effects' wind is the direction times the strength: (0, 0, 1) by 3 gives z = 3.
        EXPECT_FLOAT_EQ(g_fxManager->wind.z, s.wind);
        EXPECT_EQ(g_fxManager->windActive, s.wind != 0.0f ? 1 : 0);
    }
    // No wind over the water: the effects' wind is off above it too.
    g_pSpawnManager->m_vWindDir = tVect3(1.0f, 0.0f, 0.0f);
    g_pSpawnManager->m_fWindStrength = 0.0f;
    // The loop above ended over the water. The camera has to go under and come back, or there
    // would be no crossing to read the new wind.
    Client().CameraInWater(1);
    Client().CameraInWater(0);
    EXPECT_EQ(g_fxManager->windActive, 0);
}

TEST_F(GameClient, EnteringAGameUploadsTheDataAndSetsTheLevelsLook)
{
    cBspTree level;
    level.m_Fog.m_dwColour = 0xFF102030;
    level.m_Fog.m_fStart = 50.0f;
    level.m_Fog.m_fEnd = 900.0f;
    g_pLevel = &level;
    // "t1" keeps the control schemes chosen in the profile, "TT" sets both back to 0, and "menu"
    // loads no water shader.
    const struct { const char* map; int schemes; bool water; } cases[] = {
        { "t1", 2, true },
        { "TT", 0, true },
        { "menu", 2, false },
    };
    for (const auto& c : cases) {
        SetMapName(c.map);
        // Set anew in each case, since "TT" resets them and the next case expects to find 2.
        g_pProfileManager->m_cBoatScheme = 2;
        g_pProfileManager->m_cFishingScheme = 2;
        g_fBlendTerrainLod = 1.0f;
        s_Hud.clear();
        Client().EnterGame();
        // Entering queues exactly one message for the server, the upload of the client's data.
        EXPECT_EQ(m_Queues.DeliverToServer(), std::vector<int>{ ClMsgUploadData }) << c.map;
        // The fog comes from the level, and the screen's tint is cleared after it.
        EXPECT_EQ(s_Hud, (std::vector<std::string>{ "fog ff102030 50 900", "tint 0" })) << c.map;
        EXPECT_EQ(Client().m_nWaterShader != -1, c.water) << c.map;
        EXPECT_EQ(g_pProfileManager->m_cBoatScheme, c.schemes) << c.map;
        EXPECT_EQ(g_pProfileManager->m_cFishingScheme, c.schemes) << c.map;
        EXPECT_FLOAT_EQ(g_fBlendTerrainLod, 35.0f) << c.map;
        EXPECT_EQ(g_bCameraInWater, 0);
        // Leaving in each pass keeps the shader references balanced. An index of -1 means that no
        // water shader is held.
        Client().LeaveGame();
        EXPECT_EQ(Client().m_nWaterShader, -1);
        EXPECT_EQ(m_Shaders.GetShaderCount(), 0) << "the water shader's reference goes with the game";
    }
}

TEST_F(GameClient, TheWatersRefractionTimeNeedsSupportAndTheVariable)
{
    g_pConsole = new cConsole;
    int32_t refract = 0;
    // The variable is bound to the local refract, so assigning to refract changes what the client
    // reads from the console. The console is deleted further down, before refract goes.
    g_pConsole->AddVar(0, "rWaterRefract", CVAR_INT, nullptr, &refract);
    // Loaded by hand, because this test does not go through EnterGame.
    Client().m_nWaterShader = m_Shaders.LoadShader("Water");
    cShader* water = m_Shaders.GetShader(Client().m_nWaterShader);
    ASSERT_NE(water, nullptr);
    // Moves the shaders' time to 2.5, the value the water's parameter takes when refraction is on.
    m_Shaders.Animate(2.5f);
    const struct { int supported; int variable; float param; } cases[] = {
        { 0, 0, 0.0f }, { 1, 0, 0.0f }, { 0, 1, 0.0f }, { 1, 1, 2.5f },
    };
    for (const auto& c : cases) {
        s_bRefraction = c.supported;
        refract = c.variable;
        // The client writes 0 or the time, so -1 shows whether it wrote at all. The camera stays
        // above the water throughout, which means the parameter is refreshed on every call and not
        // just at a crossing.
        water->m_fParam2 = -1.0f;
        Client().CameraInWater(0);
        EXPECT_FLOAT_EQ(water->m_fParam2, c.param) << c.supported << " " << c.variable;
    }
    delete g_pConsole;
    g_pConsole = nullptr;
    // With support on, the missing console is the one reason left for the 0.
    s_bRefraction = 1;
    water->m_fParam2 = -1.0f;
    Client().UpdateWaterParams();
    EXPECT_FLOAT_EQ(water->m_fParam2, 0.0f) << "without the console there is no variable";
}

// Each server message reaches the HUD, the cameras, the menus or the profile as it says.
TEST_F(GameClient, ServerMessagesShowTheirReactions)
{
    cGameServer& server = *g_pGameServer;
    server.SvSendHUDMessage(0, "Fish on!", 1, 2.5f, 4, 0);
    server.SvSendHUDVoice(0, "Nice one", "good1", 0, 3.0f, 4, 0);
    server.SvSendSetTimer(0, 30.0f, 30.0f, 1);
    server.SvSendAskCutLine(0);
    // The client's record is added on the next line. Had this call sent something, two tournaments
    // would be counted below instead of one.
    server.TerminateTournament(0, 3, 0.25f); // no record: nothing is sent
    server.AddClient(0);
    server.GetClientStruct(0)->m_nLineBreaks = 2;
    server.TerminateTournament(0, 3, 0.25f);
    m_Queues.DeliverToClient();
    // The order is that of sending. The request to cut the line goes to the menus as a buffered
    // script, and the tournament's result goes to the profile, so neither shows up among the
    // hooks.
    EXPECT_EQ(s_Hud, (std::vector<std::string>{ "text 'Fish on!' 1 2.5", "voice 'Nice one' good1", "timer 30 30 1" }));
    EXPECT_EQ(g_pMenuManager->GetBufferedScripts(), std::vector<std::string>{ "scripts/cut_line.lua" });
    EXPECT_EQ(g_pProfileManager->m_PlayedTours.GetCount(), 1);
    EXPECT_EQ(g_pProfileManager->m_nLastPlace, 3);
    EXPECT_EQ(g_pProfileManager->m_dwNoLineBreaks, 0u) << "the session had line breaks";

    // A place of -1 records nothing.
    server.TerminateTournament(0, -1, 1.0f);
    m_Queues.DeliverToClient();
    EXPECT_EQ(g_pProfileManager->m_PlayedTours.GetCount(), 1);
}

TEST_F(GameClient, FightsAlternateTheirMusic)
{
    // Tracks are numbered as they are added: 0 is the menu's, 1 and 2 are the fights'.
    cGameServer& server = *g_pGameServer;
    for (const char* track : { "menu", "action1", "action2" })
        g_pMenuManager->SetMusic(track);
    // The track the next check starts: the current one's successor.
    std::vector<int> next;
    // Two fights in a row take tracks 1 and 2, the end of a fight goes back to 0, and the next
    // fight takes 1 again: the alternation carries on across the pause. For track 0 the client
    // sets the current track to -1, so that its successor is the menu's.
    for (uint8_t fighting : { 1, 1, 0, 1 }) {
        server.SvSendFishFight(0, fighting);
        m_Queues.DeliverToClient();
        next.push_back(g_pMenuManager->GetCurrentTrack() + 1);
    }
    EXPECT_EQ(next, (std::vector<int>{ 1, 2, 0, 1 }));
}

// The cameras react only once they exist; a jump with the bait camera active stays with it.
TEST_F(GameClient, CamerasReactToBitesCatchesAttacksAndJumps)
{
    cGameServer& server = *g_pGameServer;
    cCameraManager& cameras = *g_pCameraManager;
    // Messages that arrive before the cameras exist are dropped and do not create them.
    server.SvSendFishBite(0, 1);
    server.SvSendCatchInHand(0, 1);
    server.SvSendFishJump(0, 1);
    m_Queues.DeliverToClient();
    EXPECT_EQ(cameras.GetBaitCamera(), nullptr) << "no bait camera yet";
    EXPECT_EQ(cameras.GetFishingCamera(), nullptr);

    cameras.SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    // Selecting a camera creates it; the one selected last is current, here the bait camera.
    cameras.SelectCamera(cCameraManager::CAMERA_BAIT, 0);
    cFishingCamera& fishing = *cameras.GetFishingCamera();
    cBaitCamera& bait = *cameras.GetBaitCamera();
    // Cleared after the selections, so that any flag found later comes from the messages.
    fishing.m_dwFlags = 0;
    server.SvSendFishBite(0, 1);
    server.SvSendCatchInHand(0, 1);
    server.SvSendFishJump(0, 1);
    m_Queues.DeliverToClient();
    EXPECT_EQ(bait.m_bFighting, 1);
    // The catch goes to the fishing camera even though the bait camera is current. The comparison
    // is for equality, so it also shows that the jump's flag was not set here.
    EXPECT_EQ(fishing.m_dwFlags, cBaseCamera::FLAG_CATCH);
    EXPECT_EQ(bait.m_bFishJumping, 1);

    cameras.SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    fishing.m_dwFlags = 0;
    // The end of a bite reaches the bait camera while the fishing camera is current. A catch of 0
    // sets no flag, so the jump's is the only one found below.
    server.SvSendFishBite(0, 0);
    server.SvSendCatchInHand(0, 0);
    server.SvSendFishJump(0, 1);
    m_Queues.DeliverToClient();
    EXPECT_EQ(bait.m_bFighting, 0);
    EXPECT_EQ(fishing.m_dwFlags, cBaseCamera::FLAG_FISH_JUMP);
    // The end of a jump is told to the bait camera as well, although it is not current.
    server.SvSendFishJump(0, 0);
    m_Queues.DeliverToClient();
    EXPECT_EQ(bait.m_bFishJumping, 0);
    EXPECT_EQ(fishing.m_dwFlags, cBaseCamera::FLAG_FISH_JUMP) << "0 sets no flag";

    // An attack pulses the lure widget; the bait camera takes the fish when it names one.
    static cObjBaseFish s_Fish;
    g_EngineTable.EngSvGet = [](int slot) -> cObjEntity* { return slot == 4 ? &s_Fish : nullptr; };
    s_Fish.m_State.m_nSlot = 4;
    s_Fish.m_vPos = tVect3(5.0f, 0.0f, 0.0f);
    cObjEntity other;
    // The lookup above answers null for slot 5, so this attack names no fish the client can find.
    other.m_State.m_nSlot = 5;
    s_Hud.clear();
    server.SvSendFishAttack(0, &s_Fish);
    m_Queues.DeliverToClient();
    EXPECT_EQ(bait.m_bFishAttack, 0) << "the fishing camera is current";
    cameras.SelectCamera(cCameraManager::CAMERA_BAIT, 0);
    server.SvSendFishAttack(0, &other);
    server.SvSendFishAttack(0, &s_Fish);
    m_Queues.DeliverToClient();
    EXPECT_EQ(bait.m_nAttackingFish, 4);
    // The lure pulses for each of the three attacks, whichever camera is current and whether or
    // not the fish is found.
    EXPECT_EQ(s_Hud, (std::vector<std::string>{ "pulsate", "pulsate", "pulsate" }));
}

TEST_F(GameClient, TheLivewellAndTheResultsReachTheProfile)
{
    cGameServer& server = *g_pGameServer;
    server.AddClient(0);
    tClientStruct* record = server.GetClientStruct(0);
    tCaptureRecord fish = {};
    fish.m_nSpecies = 3;
    record->m_pLivewell->Add(fish);
    record->m_pLivewell->Add(fish);
    // The weight is a field of the record, sent as it stands. The two fish are zeroed but for
    // their species, so 5.5 could not come from adding them up.
    record->m_fLivewellWeight = 5.5f;
    record->m_nLineBreaks = 4;
    g_GameSettings.m_nActiveTour = 9;
    server.SvSendUpdateLivewell(0);
    m_Queues.DeliverToClient();
    EXPECT_EQ(g_pProfileManager->GetLivewellCount(), 2);
    EXPECT_FLOAT_EQ(g_pProfileManager->m_fLivewellWeight, 5.5f);
    // Emptied on the server alone. The count of 0 in the profile below shows that the results
    // message brings the livewell along with the tournament and the line breaks.
    record->m_pLivewell->Reset();
    server.SvSendDownloadResults(0);
    m_Queues.DeliverToClient();
    EXPECT_EQ(g_pProfileManager->GetLivewellCount(), 0);
    EXPECT_EQ(g_pProfileManager->m_nLastSessionTour, 9);
    EXPECT_EQ(g_pProfileManager->m_dwLastSessionLineBreaks, 4u);
}

// Indexes of a rod of ten models (0 to 9), a lure of 2 sizes by 2 colours (10 to 13)
// and a line of 3 types (14 to 16).
TEST_F(GameClient, EnteringDerivesTheCurrentTackleFromTheIndexes)
{
    // Items take their indexes in the order they are added, one for each variant, so the order of
    // these three blocks fixes the ranges that the cases use.
    cRodItem* rod = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
    for (int i = 0; i < 10; ++i)
        rod->AddModel(3, 6, 0);
    cBaitItem* lure = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    lure->AddBaitDim("s", 1.0f);
    lure->AddBaitDim("m", 1.5f);
    lure->AddBaitAspect("S");
    lure->AddBaitAspect("C");
    cLineItem* line = static_cast<cLineItem*>(AddGameItem(ITEM_TYPE_LINE));
    for (const char* type : { "4 lb", "6 lb", "8 lb" })
        line->SetBreakingWeight(type);
    // The cases depend on these first indexes, so the test stops here if they differ.
    ASSERT_EQ(lure->GetFirstIndex(), 10);
    ASSERT_EQ(line->GetFirstIndex(), 14);

    // The index minus the item's first index gives the variant. Colours vary fastest in the lure:
    // 13 - 10 = 3 is size 1, colour 1, and 11 - 10 = 1 is size 0, colour 1. For rod and line the
    // difference is the model or the type itself, as in 15 - 14 = 1.
    const struct { int lure, rod, line; int curLure, aspect, dim; int curRod, model; int curLine, type; } cases[] = {
        { 13, 7, 15, 10, 1, 1, 0, 7, 14, 1 },
        { 10, 0, 16, 10, 0, 0, 0, 0, 14, 2 },
        { 11, 9, 14, 10, 1, 0, 0, 9, 14, 0 },
    };
    for (const auto& c : cases) {
        g_GameState.m_nCurLure = c.lure;
        g_GameState.m_nCurRod = c.rod;
        g_GameState.m_nCurLine = c.line;
        Client().UploadData();
        const cGameDataManager& data = *g_pGameDataManager;
        EXPECT_EQ(data.m_iCurBait, c.curLure) << c.lure;
        EXPECT_EQ(data.m_byCurLureAspect, c.aspect) << c.lure;
        EXPECT_EQ(data.m_byCurLureDim, c.dim) << c.lure;
        // The choice is kept twice, in the data manager and in the item itself, and the two must
        // agree.
        EXPECT_EQ(lure->m_cCurAspect, c.aspect) << c.lure;
        EXPECT_EQ(lure->m_cCurDim, c.dim) << c.lure;
        EXPECT_EQ(data.m_iCurRod, c.curRod) << c.rod;
        EXPECT_EQ(data.m_byCurRodModel, c.model) << c.rod;
        EXPECT_EQ(rod->m_cCurModel, c.model) << c.rod;
        EXPECT_EQ(data.m_iCurLine, c.curLine) << c.line;
        EXPECT_EQ(data.m_byCurLineType, c.type) << c.line;
        EXPECT_EQ(line->m_cCurType, c.type) << c.line;
    }
    // An index no item holds leaves that tackle as it was.
    g_GameState.m_nCurLure = 40;
    // The indexes in use run from 0 to 16, so both -1 and 40 miss. The values expected below are
    // those of the last case, lure 11 and rod 9.
    g_GameState.m_nCurRod = -1;
    Client().ReAsignItems();
    EXPECT_EQ(g_pGameDataManager->m_iCurBait, 10);
    EXPECT_EQ(g_pGameDataManager->m_byCurLureAspect, 1);
    EXPECT_EQ(g_pGameDataManager->m_iCurRod, 0);
    EXPECT_EQ(g_pGameDataManager->m_byCurRodModel, 9);
}

TEST_F(GameClient, TheTutorialTakesReturnOnlyOnItsMap)
{
    cScrGameWorld world;
    world.m_nTutorialLevel = 5;
    // The server borrows a script that lives on this test's stack. It is taken out again below,
    // because the fixture deletes the server after the script is gone.
    g_pGameServer->m_pWorldScript = &world;
    g_pGameServer->m_nWorldScript = 0;
    // A nonzero argument is refused even for a demonstration. On the tutorial's map a waiting step
    // takes the key but keeps its type, and an executing step does not take it. The last column
    // marks the case in which the type changes.
    const struct { const char* map; int type; int five; int taken; int param; } cases[] = {
        { "tt", cScrGameWorld::TUT_TYPE_DEMO, 0, 1, 1 },
        { "TT", cScrGameWorld::TUT_TYPE_DEMO, 1, 0, 0 },
        { "t1", cScrGameWorld::TUT_TYPE_DEMO, 0, 0, 0 },
        { "tt", cScrGameWorld::TUT_TYPE_WAIT, 0, 1, 0 },
        { "tt", cScrGameWorld::TUT_TYPE_EXEC, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SetMapName(c.map);
        // Written for each case, since a demonstration that takes the key changes it.
        world.m_nTutorialType = c.type;
        EXPECT_EQ(Client().KeyPressed(c.five), c.taken) << c.map << " " << c.type << " " << c.five;
        // A demonstration taken moves on with the type 1.
        EXPECT_EQ(world.m_nTutorialType, c.param ? 1 : c.type) << c.map << " " << c.type << " " << c.five;
        EXPECT_EQ(world.m_nTutorialLevel, 5);
    }
    g_pGameServer->m_pWorldScript = nullptr;
    g_pGameServer->m_nWorldScript = -1;
    EXPECT_EQ(Client().KeyPressed(0), 0) << "no world script";
}

namespace {

// A level of one leaf holding three reeds ("models/reed"), 10 wide and 40 high on y = 0,
// at x 100, 200 and 300; the client hands its plant types to it.
class Vegetation : public GameClient
{
protected:
    Vegetation()
    {
        test::LoadPlantLevel(m_Level, { "models/reed" }, { { 0, kReedX[0] }, { 0, kReedX[1] }, { 0, kReedX[2] } },
                             m_Instances);
        g_pLevel = &m_Level;
    }
    ~Vegetation() override
    {
        // m_Instances owns the models and, being declared later, is destroyed before m_Level. The
        // level's pointers are cleared here so that it is not left holding freed models.
        for (tBspStaticModel& model : m_Level.m_StaticModels)
            model.m_pInstance = nullptr;
        // All entities are unlinked from the level before the first is deleted, so the level does
        // not refer to a freed one in between.
        for (cObjEntity* e : m_Entities)
            m_Level.ClearEntity(e);
        for (cObjEntity* e : m_Entities)
            delete e;
        // m_Level is destroyed before the base class's destructor runs, so clearing the pointer
        // there would be too late: the client is deleted in that destructor.
        g_pLevel = nullptr;
    }
    // The reeds become a plant type of the client's table.
    void Plant()
    {
        Client().BeginVeget();
        Client().AddBush("models/reed", 7, 10.0f, 30.0f);
        Client().EndVeget();
        // A failed ASSERT leaves this helper alone, not the test that called it. One type is
        // added, but each of the three reeds becomes a bush.
        ASSERT_EQ(m_Level.m_Bushes.size(), 3u);
    }
    // The entity, its bounds a box of half size 3 beside reed i's stalk, linked into the level.
    template <class T>
    T* Toucher(int reed)
    {
        // The entity is owned by m_Entities and deleted with the fixture. For reed 0 at x = 100 it
        // stands at x = 97, so its box runs from 94 to 100 and just reaches the stalk.
        auto* e = new T;
        m_Entities.push_back(e);
        e->m_vPos = tVect3(kReedX[reed] - 3, 20, 100);
        e->m_AABB = tAABB(e->m_vPos.x - 3, 17, 97, e->m_vPos.x + 3, 23, 103);
        m_Level.UpdateEntity(e);
        return e;
    }
    // The same box as the entity's bounds, in the oriented form that UpdateBushes takes. The
    // position is set before TransformBox so that the box lands on the entity.
    static tOOBB BoxOf(const cObjEntity* e)
    {
        tOOBB box;
        MakeBox(3, 3, 3, &box);
        box.m_vPosition = e->m_vPos;
        TransformBox(&box);
        return box;
    }
    // One entity's report for the frame. The first report after EndUpdateBushes also moves the
    // level's bush animation on by a step.
    void Report(cObjEntity* e)
    {
        const tOOBB box = BoxOf(e);
        Client().UpdateBushes(e, &box, 0, 0);
    }

    static constexpr float kReedX[3] = { 100.0f, 200.0f, 300.0f };
    cBspTree m_Level;
    std::vector<std::unique_ptr<cModelStatic>> m_Instances;
    std::vector<cObjEntity*> m_Entities;
};

} // namespace

TEST_F(GameClient, TheVegetationTableKeepsSixteenTypesInTheOrderAdded)
{
    // Model names alone are enough here: EndVeget writes the plant types into these records,
    // matching them by name.
    cBspTree level;
    for (const char* name : { "models/reed", "models/lily", "models/rock" }) {
        tBspModelName model{};
        snprintf(model.m_szName, sizeof model.m_szName, "%s", name);
        level.m_ModelNames.push_back(model);
    }
    g_pLevel = &level;
    // Ending without a begin has no table to hand over and must leave the level's records alone.
    Client().EndVeget();
    EXPECT_EQ(level.m_ModelNames[0].m_dwFlags & (BSP_NAME_TREE | BSP_NAME_BUSH), 0u) << "no table, nothing handed";

    Client().BeginVeget();
    Client().AddBush("ignored", 0, 1.0f, 2.0f);
    Client().BeginVeget();
    EXPECT_EQ(Client().m_nVegetCount, 0) << "a second begin frees the first table";
    Client().AddBush("models/reed", 9, 10.0f, 20.0f);
    Client().AddWaterBush("models/lily", 9, 5.0f, 15.0f, 2.5f);
    // Fifteen more on top of the two above make 17 attempts, one more than the table holds.
    for (int i = 2; i < 17; ++i)
        Client().AddBush("models/other", 9, 1.0f, 1.0f);
    EXPECT_EQ(Client().m_nVegetCount, 16) << "the 17th type is ignored";
    EXPECT_EQ(Client().m_nVegetLast, 15);
    const tTreeType* table = Client().m_pVeget;
    ASSERT_NE(table, nullptr);
    // The columns after the name are the sway, the largest bend and, for a water plant, its
    // duration. The 9 given as a level does not appear in the table: the record's own index stands
    // in its place.
    const struct { int at; const char* name; float bend1, bend2, water; int waterFlag; } records[] = {
        { 0, "models/reed", 10.0f, 20.0f, 0.0f, 0 },
        { 1, "models/lily", 5.0f, 15.0f, 2.5f, 1 },
        { 15, "models/other", 1.0f, 1.0f, 0.0f, 0 },
    };
    for (const auto& r : records) {
        EXPECT_STREQ(table[r.at].m_pszName, r.name) << r.at;
        EXPECT_EQ(table[r.at].m_nLevel, r.at) << "numbered in the order added, not by the script";
        EXPECT_FLOAT_EQ(table[r.at].m_fSway, r.bend1) << r.at;
        EXPECT_FLOAT_EQ(table[r.at].m_fMaxBend, r.bend2) << r.at;
        EXPECT_FLOAT_EQ(table[r.at].m_fDuration, r.water) << r.at;
        EXPECT_EQ(table[r.at].m_bWaterPlant, r.waterFlag) << r.at;
    }

    Client().EndVeget();
    EXPECT_EQ(Client().m_pVeget, nullptr);
    EXPECT_EQ(Client().m_nVegetCount, 0);
    // Records 0 to the last bend: every type named lies in the range.
    EXPECT_EQ(level.m_ModelNames[0].m_dwFlags & (BSP_NAME_TREE | BSP_NAME_BUSH), uint32_t(BSP_NAME_TREE));
    EXPECT_EQ(level.m_ModelNames[1].m_dwFlags & 0x100u, 0x100u) << "the water plant";
    EXPECT_EQ(level.m_ModelNames[1].m_nTreeLevel, 1);
    // The duration is multiplied by 1000 on its way into the level: 2.5 becomes 2500.
    EXPECT_FLOAT_EQ(level.m_ModelNames[1].m_fBendTime, 2500.0f);
    EXPECT_EQ(level.m_ModelNames[2].m_dwFlags & (BSP_NAME_TREE | BSP_NAME_BUSH), 0u) << "a model of no type";

    // Without a level the table is freed all the same.
    g_pLevel = nullptr;
    Client().BeginVeget();
    Client().AddBush("models/reed", 0, 1.0f, 1.0f);
    Client().EndVeget();
    EXPECT_EQ(Client().m_pVeget, nullptr);
}

TEST_F(Vegetation, TheBushesAnimateOnceAFrameAndARemovedEntityBendsNothing)
{
    Plant();
    cObjEntity* first = Toucher<cObjEntity>(0);
    cObjEntity* second = Toucher<cObjEntity>(1);
    cObjEntity* removed = Toucher<cObjEntity>(2);
    // Marked for removal but still linked and standing at its reed, so the flag is what keeps it
    // from bending the plant.
    removed->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
    const int frame = m_Level.m_nBushFrame;
    Report(first);
    Report(second);
    Report(removed);
    // A report without a box adds neither a bend nor a second animation step.
    Client().UpdateBushes(first, nullptr, 0, 0);
    EXPECT_EQ(m_Level.m_nBushFrame, frame + 1) << "one animation step however many report";
    EXPECT_EQ(m_Level.m_nBends, 2);
    EXPECT_EQ(m_Level.m_Bushes[0].m_pToucher, first);
    EXPECT_EQ(m_Level.m_Bushes[1].m_pToucher, second);
    EXPECT_EQ(m_Level.m_Bushes[2].m_pToucher, nullptr);
    // Closes the frame. Until the flag is cleared, further reports count as part of the same frame
    // and do not move the animation.
    Client().EndUpdateBushes();
    EXPECT_EQ(Client().m_bBushesUpdated, 0);
    // A frame in which nobody reports leaves the animation alone.
    Client().EndUpdateBushes();
    EXPECT_EQ(m_Level.m_nBushFrame, frame + 1);
    Report(first);
    EXPECT_EQ(m_Level.m_nBushFrame, frame + 2);
}

TEST_F(Vegetation, BoatsAndLuresPlayTheirContactEffectsAndFishNone)
{
    Plant();
    auto* boat = Toucher<cObjBaseBoat>(0);
    boat->m_pFxs = new cBoatFxs;
    auto* lure = Toucher<cObjFishingBait>(1);
    lure->m_pFxs = new cLureFxs;
    lure->m_pFxs->Init(lure);
    lure->m_fSpeed = 1.0f;
    cFFManager ff;
    cFFManager* const keptFF = g_pFFManager;
    g_pFFManager = &ff;
    g_GameState.m_byVibration = 1;
    cObjEntity* fish = Toucher<cObjBaseFish>(2);
    // The casts give the braced list a single element type; pointers to different classes would
    // not let the loop deduce one.
    for (cObjEntity* e : { static_cast<cObjEntity*>(boat), static_cast<cObjEntity*>(lure), fish })
        Report(e);
    // All three bend their reeds, the fish too, so what differs below is the effect and not the
    // contact.
    ASSERT_EQ(m_Level.m_nBends, 3);
    Client().EndUpdateBushes();
    EXPECT_TRUE(boat->m_pFxs->m_byContact & cBoatFxs::CONTACT_VEGET) << "the boat's rustle";
    // Both signs of the first contact are wiped by hand, here and with StopFF, so that the second
    // frame's checks see new effects.
    boat->m_pFxs->m_byContact = 0;
    EXPECT_STREQ(ff.m_pszFunction ? ff.m_pszFunction : "", "hitveg") << "the lure's pulse";
    ff.StopFF(0);
    // The next frame's reports find the same reeds bent by them: each plays again, once.
    for (cObjEntity* e : { static_cast<cObjEntity*>(boat), static_cast<cObjEntity*>(lure), fish })
        Report(e);
    Client().EndUpdateBushes();
    EXPECT_TRUE(boat->m_pFxs->m_byContact & cBoatFxs::CONTACT_VEGET);
    EXPECT_STREQ(ff.m_pszFunction ? ff.m_pszFunction : "", "hitveg");
    // The force feedback manager is local to this test, so the global is put back before it goes.
    g_pFFManager = keptFF;
}

TEST_F(GameClient, TheProjectiveShadersAndTheCausticsFollowTheCameraUnderWater)
{
    Client().AddProjectiveShader("");
    Client().AddProjectiveShader("NoSuchShader");
    Client().AddProjectiveShader("Caustics");
    ASSERT_EQ(Client().m_ProjShaders.GetCount(), 1) << "names that load nothing are not added";
    // The list holds shader indexes, which the shader manager turns into shaders.
    cShader* caustics = m_Shaders.GetShader(*Client().m_ProjShaders.GetAt(0));
    ASSERT_NE(caustics, nullptr);
    Client().m_nWaterShader = m_Shaders.LoadShader("Water");
    cShader* water = m_Shaders.GetShader(Client().m_nWaterShader);
    ASSERT_NE(water, nullptr);
    // Going under, coming up and going under again shows that each change can be undone. Under
    // water the caustics get their second pass, bit 0x2, and the water's parameter is 0; above it
    // the pass is off and the parameter is 1.
    for (int under : { 1, 0, 1 }) {
        g_bCameraInWater = under;
        Client().UpdateProjectiveShaders();
        EXPECT_EQ(g_nDrawCaustics, under);
        EXPECT_EQ((caustics->m_wPassMask & 0x2) != 0, under == 1);
        EXPECT_FLOAT_EQ(water->m_fParam1, under ? 0.0f : 1.0f);
    }
    // Leaving the game gives the shaders their second pass back before they go.
    Client().RestoreProjectives();
    // Every pass is on again, whichever side of the surface the camera was last on.
    EXPECT_EQ(caustics->m_wPassMask, 0xFFFF);
    Client().LeaveGame();
    EXPECT_EQ(Client().m_ProjShaders.GetCount(), 0);
    // The water and the caustics are both released by leaving, so no reference remains.
    EXPECT_EQ(m_Shaders.GetShaderCount(), 0);
    // The fixture does not reset this global, so the test sets it itself before it ends.
    g_nDrawCaustics = 1;
}
