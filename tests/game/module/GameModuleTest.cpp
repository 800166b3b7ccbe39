#include "game/module/GameModule.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/system/CmdLine.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/StrHash.h"
#include "engine/shader/MaterialManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/GameConsole.h"
#include "game/module/GameDll.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/GameClient.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/FishFxManager.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fx/FFManager.h"
#include "game/play/world/ObjTimeController.h"
#include "support/GameDataWorld.h"
#include "support/RecordingSound.h"
#include "support/ScriptHome.h"
#include "support/ScriptReset.h"

namespace {

// What the doubles, the recorded commands and the hooks saw, in order.
std::vector<std::string> s_Events;
void Note(const std::string& event)
{
    s_Events.push_back(event);
}

// Serves two readers: a recording Init, which marks itself when it ran too early, and the
// fixture's destructor, which needs to know whether managers are left to release.
bool AllTenExist()
{
    return g_pGameDataManager && g_pGameServer && g_pGameClient && g_pProfileManager && g_pAiManager &&
           g_pSpawnManager && g_pCameraManager && g_pMaterialMap && g_pFishFxManager && g_pFFManager;
}

// A manager that notes its life; each Init also notes whether all ten existed.
template <class T>
class cRecording : public T
{
public:
    // The pointer is kept without copying the text, since the destructor notes it again much
    // later. The names passed here are string literals, which last as long as the program.
    explicit cRecording(const char* name) : m_pszName(name) { Note(std::string("new ") + name); }
    // Runs before the destructor of T, so the note comes ahead of whatever the real manager's
    // teardown may log.
    ~cRecording() override { Note(std::string("delete ") + m_pszName); }
    // The suffix makes an early Init visible without a check of its own: EventsOf("Init ") would
    // then hold "GameServer (before all ten)" and no longer equal kCreationOrder. The note
    // precedes the real Init, so notes made during that call follow it.
    void Init() override
    {
        Note(std::string("Init ") + m_pszName + (AllTenExist() ? "" : " (before all ten)"));
        T::Init();
    }
    void Release() override
    {
        Note(std::string("Release ") + m_pszName);
        T::Release();
    }
    // From here down the note replaces the manager's own work. Unlike Init and Release, these
    // overrides do not call T, so the tests see the order of the calls and not the real effects.
    void AfterFix() override { Note(std::string("AfterFix ") + m_pszName); }
    void SystemRestartInit() override { Note(std::string("SystemRestartInit ") + m_pszName); }
    // The name is the manager's whole dump, so a saved stream is a row of names in dump order,
    // which RestoreInstance can check one by one.
    void DumpInstance(cStream& stream) override
    {
        Note(std::string("DumpInstance ") + m_pszName);
        stream.WriteString(m_pszName);
    }
    // Reads one string and compares it with its own name. If the restore order differed from the
    // dump order, Spawn could read the part of AI and would note "Spawn read AI", which breaks the
    // comparison with kCreationOrder. The longest name used, MaterialMap, fits the 32 bytes with
    // room to spare.
    void RestoreInstance(cStream& stream) override
    {
        char name[32] = {};
        stream.ReadString(name, sizeof(name));
        Note(std::string("RestoreInstance ") + m_pszName + (strcmp(name, m_pszName) ? " read " + std::string(name) : ""));
    }
    void Precache(const char* mapName) override { Note(std::string("Precache ") + m_pszName + " " + mapName); }
    void EnterGame() override { Note(std::string("EnterGame ") + m_pszName); }
    void LeaveGame() override { Note(std::string("LeaveGame ") + m_pszName); }

private:
    const char* m_pszName;
};

// The quit path sends results to a client, so this double notes the client number and sends
// nothing.
class cRecordingServer : public cRecording<cGameServer>
{
public:
    cRecordingServer() : cRecording<cGameServer>("GameServer") {}
    void SvSendDownloadResults(int client) override { Note("SvSendDownloadResults " + std::to_string(client)); }
};

// The client's map names: one name stands for another, and its own choice.
class cRecordingClient : public cRecording<cGameClient>
{
public:
    cRecordingClient() : cRecording<cGameClient>("GameClient") {}
    // Answers 1 just when an alias is set and equals the name. An empty s_Alias stands for no
    // alias, and a null name gives 0, so in both cases the name is taken as it was given.
    int ParseMapName(const char* name) override
    {
        Note(std::string("ParseMapName ") + (name ? name : "(null)"));
        return s_Alias.empty() || !name || s_Alias != name ? 0 : 1;
    }
    // A given name yields what the alias stands for, and null yields the client's own choice. The
    // pointer belongs to a static string and holds until that string is assigned again.
    const char* GetMapName(const char* name) override { return name ? s_AliasFor.c_str() : s_Choice.c_str(); }

    // Static because the module makes the client itself and the tests hold no typed pointer to it.
    // They therefore outlive a client, and the fixture clears them before each use.
    static inline std::string s_Alias;
    static inline std::string s_AliasFor;
    static inline std::string s_Choice;
};

// Lambdas without captures convert to the plain function pointers the table holds. The module owns
// what they return: its release or its state dump deletes the objects, which the "delete" notes
// show.
const tManagerMakers kRecordingMakers = {
    []() -> cGameDataManager* { return new cRecording<cGameDataManager>("GameData"); },
    []() -> cGameServer* { return new cRecordingServer; },
    []() -> cGameClient* { return new cRecordingClient; },
    []() -> cProfileManager* { return new cRecording<cProfileManager>("Profile"); },
    []() -> cAiManager* { return new cRecording<cAiManager>("AI"); },
    []() -> cSpawnManager* { return new cRecording<cSpawnManager>("Spawn"); },
    []() -> cCameraManager* { return new cRecording<cCameraManager>("Camera"); },
    []() -> cMaterialMap* { return new cRecording<cMaterialMap>("MaterialMap"); },
    []() -> cFishFxManager* { return new cRecording<cFishFxManager>("FishFx"); },
    []() -> cFFManager* { return new cRecording<cFFManager>("FF"); },
};

// The interface's two managers, as the hooks hand them over.
cBaseManager* MenuManager()
{
    // Made at the first call and kept until the program ends, so "new Menu" is noted once in a
    // run, in whichever test asks first. It is destroyed before s_Events, which was constructed
    // earlier, so its last note still has a vector to go to.
    static cRecording<cBaseManager> s_Menu("Menu");
    return &s_Menu;
}
cBaseManager* SceneManager()
{
    static cRecording<cBaseManager> s_Scene("Scene");
    return &s_Scene;
}

// The initialisers match the fields by position, so a field inserted in tInterfaceHooks shifts the
// entries after it. Entries up to PushHudText note their call or hand over a manager, and the rest
// are null.
const tInterfaceHooks kRecordingHooks = {
    [] { Note("InitInterfaceManagers"); },       [] { Note("ReleaseInterfaceManagers"); },
    [] { Note("InterfaceAddConsoleCommands"); }, [] { Note("InterfaceRemoveConsoleCommands"); },
    [] { Note("UpdateShadersParams"); },         [] { Note("InitInterfaceData"); },
    [] { Note("InterfaceAfterFix"); },           MenuManager,
    SceneManager,                                [](const char* file) { Note(std::string("SetScript2Load ") + file); },
    [](const char* text, int, int, float, int, int) { Note(std::string("PushHudText ") + text); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// The events of one kind ("new ", "Init " ...), without the kind.
std::vector<std::string> EventsOf(const std::string& kind)
{
    // Callers pass the kind with its trailing space. "Init " thus matches "Init FF" and gives
    // "FF", but does not match "InitInterfaceManagers" or "InitInterfaceData".
    std::vector<std::string> names;
    for (const std::string& event : s_Events)
        if (event.compare(0, kind.size(), kind) == 0)
            names.push_back(event.substr(kind.size()));
    return names;
}

// The position of an event, or -1.
int At(const std::string& event)
{
    // Compares whole texts and returns the first match. As -1 is less than any real position, a
    // missing event on the left of an EXPECT_LT would pass unnoticed, so such a check needs the
    // event's presence tested too.
    for (size_t i = 0; i < s_Events.size(); ++i)
        if (s_Events[i] == event)
            return int(i);
    return -1;
}

using test::ReleaseScriptSystem;

// The module in a game directory of its own, with a console whose map-change
// commands are recorded, a command line, a recording sound manager, the loading
// screen's engine entry and the interface's hooks; every manager a recording one.
class cGameModuleWorld
{
public:
    // The old command line is saved in the initialiser, before the body replaces it. The members
    // m_Data and m_Sound are already built when the body starts, and they are destroyed after the
    // destructor's body, so the managers are released while both still exist.
    explicit cGameModuleWorld(const char* commandLine = "") : m_pPreviousCmdLine(g_pCmdLine)
    {
        s_Events.clear();
        cRecordingClient::s_Alias.clear();
        cRecordingClient::s_AliasFor.clear();
        cRecordingClient::s_Choice.clear();
        // The module's start makes its own managers.
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        // Makers and hooks must be set before the module starts, because they decide which
        // managers InitManagers creates. A test that wants the real ones calls
        // SetManagerMakers(nullptr) between this constructor and InitGame.
        SetManagerMakers(&kRecordingMakers);
        SetInterfaceHooks(&kRecordingHooks);
        g_pCmdLine = new cCmdLine(commandLine);
        g_pConsole = new cConsole;
        g_pConsole->PreallocView();   // a console without a view reports no missing symbol
        // The unary plus turns the lambda into a plain function pointer before it is passed on.
        // These commands stand in for the ones the module's queued lines name, so running the
        // queue leaves a trace and starts no server.
        g_pConsole->AddStaticFuncf(0, "closemainmenu", +[] { Note("closemainmenu"); });
        g_pConsole->AddStaticFuncf(0, "closegamemenu", +[] { Note("closegamemenu"); });
        g_pConsole->AddStaticFuncf(0, "sv_stop", +[] { Note("sv_stop"); });
        g_pConsole->AddStaticFuncf(0, "sv_restart", +[] { Note("sv_restart"); });
        g_pConsole->AddStaticFuncf(0, "cl_disconnect", +[] { Note("cl_disconnect"); });
        // Takes one string argument, hence CVAR_STRING, and notes the map that would start. There
        // is no counterpart for multiplayer, which a later test relies on.
        g_pConsole->AddStaticFuncf(0, "spmap", +[](const char* map) { Note(std::string("spmap ") + map); },
                                   CVAR_STRING);
        // Borrowed from this fixture, so the destructor sets the global back to null before
        // m_Sound goes.
        g_pSndManager = &m_Sound;
        g_EngineTable.MenuDrawLoadingScreen = [](int on, const char* name) {
            Note("MenuDrawLoadingScreen " + std::to_string(on) + " " + (name ? name : "(null)"));
        };
    }
    ~cGameModuleWorld()
    {
        // A test that has released its managers leaves null pointers, and then there is nothing to
        // do. Otherwise they go here, first, while the console, the hooks and the sound manager
        // are still in place.
        if (AllTenExist())
            ReleaseManagers();
        SetManagerMakers(nullptr);
        SetInterfaceHooks(nullptr);
        // Clears the whole table, including entries that a single test added, such as
        // EngPrecacheMultiFile, so they do not carry over to the next test.
        g_EngineTable = tEngineExports{};
        g_pSndManager = nullptr;
        delete g_pConsole;
        g_pConsole = nullptr;
        delete g_pCmdLine;
        g_pCmdLine = m_pPreviousCmdLine;
        if (g_pClassManager)
            ReleaseScriptSystem();
        ZeroGameState();
    }
    // A copy would delete the same console and command line a second time.
    cGameModuleWorld(const cGameModuleWorld&) = delete;
    cGameModuleWorld& operator=(const cGameModuleWorld&) = delete;

    // Runs the queued console lines, from the first event on.
    void RunQueue()
    {
        // Drops what was noted while the lines were being queued, so that afterwards the log holds
        // just what the queue itself ran. A test that needs the earlier notes calls
        // g_pConsole->Update directly.
        s_Events.clear();
        g_pConsole->Update();
    }

    // Gives the module its game directory and log: tests write scripts and packs through it and
    // search m_Log for messages. It is declared first, so it is built before the sound manager and
    // destroyed after it.
    test::cGameDataWorld m_Data;
    test::cRecordingSndManager m_Sound;

private:
    cCmdLine* m_pPreviousCmdLine;
};

// One order serves making, Init, AfterFix, dump, restart and restore. Releasing and deleting
// follow another, spelled out where it is checked.
const std::vector<std::string> kCreationOrder = { "GameData", "GameServer", "GameClient", "Profile", "AI",
                                                  "Spawn",    "Camera",     "MaterialMap", "FishFx", "FF" };

} // namespace

// Runs the managers' part of the start alone, without InitGame. The release order is not the
// reverse of the creation order: Camera, the seventh made, goes last, and Profile goes after
// GameClient.
TEST(GameModule, ManagersStartInTheirOrderAndReleaseInTheirOwn)
{
    cGameModuleWorld world;
    InitManagers();
    EXPECT_EQ(EventsOf("new "), kCreationOrder);
    EXPECT_EQ(EventsOf("Init "), kCreationOrder) << "every Init sees all ten";
    // The last creation lies before the first Init, so no manager is initialised while another is
    // still to be made.
    EXPECT_LT(At("new FF"), At("Init GameData"));
    EXPECT_STREQ(g_pFontMod->GetFileName(), "Fonts/fontmod.fnt");
    EXPECT_STREQ(GetMaterialsScript(), "scripts/Materials.lua");

    GameAfterFix();
    EXPECT_EQ(EventsOf("AfterFix "), kCreationOrder);

    s_Events.clear();
    ReleaseManagers();
    const std::vector<std::string> releaseOrder = { "FF",         "FishFx",  "MaterialMap", "Spawn",    "AI",
                                                    "GameClient", "Profile", "GameServer",  "GameData", "Camera" };
    EXPECT_EQ(EventsOf("Release "), releaseOrder);
    EXPECT_EQ(EventsOf("delete "), releaseOrder);
    // Camera is the last released and FF the first deleted, as the two lists above show, so this
    // one comparison puts every release before every delete.
    EXPECT_LT(At("Release Camera"), At("delete FF")) << "all are released before the first goes";
    EXPECT_FALSE(g_pGameDataManager || g_pGameServer || g_pGameClient || g_pProfileManager || g_pAiManager ||
                 g_pSpawnManager || g_pCameraManager || g_pMaterialMap || g_pFishFxManager || g_pFFManager);
    EXPECT_EQ(g_pFontMod, nullptr);
    EXPECT_EQ(GetMaterialsScript(), nullptr);
}

TEST(GameModule, StartUpAndShutdownRunTheirStepsInOrder)
{
    cGameModuleWorld world("-dedicated -spmap t1");
    world.m_Data.Write("sound/tolvar.snd", "sound definitions\n");
    world.m_Data.Write("scripts/misc.lua", "RegisterProfile('Angler', '', PROF_SEX_M)\n");
    // InitGame looks the camera variables up by name and keeps their slots, so they must be
    // registered before it runs.
    for (const char* name : { "cam_angle", "cam_angleUp", "cam_distance", "cam_fov", "cam_thirdPerson" })
        g_pConsole->AddVar(name, CVAR_FLOAT);
    cDebugSystem::AddChannel(CH_SOUND, "SOUND");
    cDebugSystem::AddChannel(CH_MESHMAN, "MESHMAN");
    // Opened with one output only, so that OUT_ALL after InitGame can come from nowhere but
    // InitGame.
    cDebugSystem::OpenChannel(CH_SOUND, OUT_HOOK);
    cDebugSystem::OpenChannel(CH_MESHMAN, OUT_HOOK);
    // What a run before left is forgotten.
    g_GameSettings.m_byWeather = 3;
    SetMapName("old");
    g_GameState.m_dwFlags = 0xFF;

    InitGame();
    EXPECT_EQ(cDebugSystem::GetChannelFlags(CH_SOUND), unsigned(OUT_ALL));
    EXPECT_EQ(cDebugSystem::GetChannelFlags(CH_MESHMAN), unsigned(OUT_ALL));
    // Walks the numbers from CH_MOD_HUD to CH_MOD_FX, so each number between the two must belong
    // to a registered channel.
    for (int channel = CH_MOD_HUD; channel <= CH_MOD_FX; ++channel)
        EXPECT_NE(cDebugSystem::FindChannel(channel), nullptr) << channel;
    EXPECT_EQ(g_GameSettings.m_byWeather, 0);
    EXPECT_STREQ(GetMapName(), "");
    EXPECT_EQ(g_GameState.m_dwFlags, 0u);
    EXPECT_STREQ(g_GameState.m_szPlayerName, "Angler") << "the profiles load after the state is zeroed";
    // Comes from "-spmap t1" on the command line. Without a map there the type stays
    // GAME_TYPE_NONE, as the next test shows.
    EXPECT_EQ(g_GameSettings.m_byGameType, GAME_TYPE_FREE);
    ASSERT_EQ(world.m_Sound.m_Precached.size(), 1u);
    EXPECT_EQ(world.m_Sound.m_Precached[0], "sound/tolvar.snd");
    for (const char* command : { "StartSPGame", "StartMPGame", "FixMemory", "RestartGame", "QuitGame",
                                 "ter_mipmapkbias" })
        EXPECT_NE(g_pConsole->FindSlot(command), nullptr) << command;
    EXPECT_EQ(g_CamAngleSlot, g_pConsole->FindSlot("cam_angle"));
    EXPECT_EQ(g_CamAngleUpSlot, g_pConsole->FindSlot("cam_angleUp"));
    EXPECT_EQ(g_CamDistanceSlot, g_pConsole->FindSlot("cam_distance"));
    EXPECT_EQ(g_CamFovSlot, g_pConsole->FindSlot("cam_fov"));
    EXPECT_EQ(g_CamThirdPersonSlot, g_pConsole->FindSlot("cam_thirdPerson"));
    // Two null pointers would also compare equal above, so this makes sure that the lookup found
    // something.
    EXPECT_NE(g_CamAngleSlot, nullptr);

    // The console's commands end with the interface's; the managers follow, then the
    // interface's managers, the loading screen, and the map of the command line.
    const std::vector<std::string> steps = { "InterfaceAddConsoleCommands", "new GameData", "Init FF",
                                             "InitInterfaceManagers", "MenuDrawLoadingScreen 1 menu",
                                             "ParseMapName t1" };
    // Stops one short because each step is compared with its successor. The last step needs no
    // presence check: if it were missing, its -1 could not be greater than the position before it,
    // and the comparison would fail.
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        ASSERT_NE(At(steps[i]), -1) << steps[i];
        EXPECT_LT(At(steps[i]), At(steps[i + 1])) << steps[i] << " before " << steps[i + 1];
    }

    s_Events.clear();
    ReleaseGame();
    // Releasing the data leaves no note here, so the first event is the removal of the interface's
    // commands, ahead of the managers' release.
    EXPECT_EQ(s_Events.front(), "InterfaceRemoveConsoleCommands") << "the data go first, then the commands";
    EXPECT_EQ(EventsOf("delete ").size(), 10u);
    EXPECT_EQ(At("ReleaseInterfaceManagers"), -1) << "the interface's done entry releases them";
    for (const char* command : { "StartSPGame", "StartMPGame", "FixMemory", "RestartGame", "QuitGame",
                                 "ter_mipmapkbias" })
        EXPECT_EQ(g_pConsole->FindSlot(command), nullptr) << command;
    EXPECT_EQ(g_CamFovSlot, nullptr);
    EXPECT_EQ(g_GameData.m_pItems, nullptr);
}

// A null "parsed" means that no map name may reach the client at all. The second case shows that
// the option is matched without regard to case and that its type does not depend on the map's
// name.
TEST(GameModule, TheCommandLinesMapSetsTheGameType)
{
    const struct { const char* line; int type; const char* parsed; } cases[] = {
        { "-spmap t1", GAME_TYPE_FREE, "ParseMapName t1" },
        { "-SPMAP whatever_the_name_is", GAME_TYPE_FREE, "ParseMapName whatever_the_name_is" },
        // As the last token it names no map: ignored, as the application ignores it.
        { "-dedicated -spmap", GAME_TYPE_NONE, nullptr },
        { "-dedicated", GAME_TYPE_NONE, nullptr },
    };
    for (const auto& c : cases) {
        // A fixture for each case, since the command line is set in its constructor and the game
        // type must not carry over from the case before.
        cGameModuleWorld world(c.line);
        InitGame();
        EXPECT_EQ(g_GameSettings.m_byGameType, c.type) << c.line;
        EXPECT_EQ(EventsOf("ParseMapName ").size(), c.parsed ? 1u : 0u) << c.line;
        // The guard is needed because At takes a std::string, which must not be built from a null
        // pointer.
        if (c.parsed) {
            EXPECT_NE(At(c.parsed), -1) << c.line;
        }
        ReleaseGame();
    }
}

TEST(StartGame, QueuesTheMapChangeAndThenTheMap)
{
    cGameModuleWorld world;
    InitGame();
    SetMapName("menu");
    // The first argument picks the kind of game: 1 ends in an "spmap" line and 2 in an "mpmap"
    // line. The names and the start flag are set at once, while closing menus, stopping the server
    // and loading wait for the queue.
    EXPECT_EQ(StartGame(1, "t2"), 1);
    EXPECT_STREQ(GetMapName(), "t2");
    EXPECT_STREQ(GetLastMapName(), "t2");
    EXPECT_EQ(g_GameState.m_dwFlags & GAME_STATE_START_REQUESTED, GAME_STATE_START_REQUESTED);
    EXPECT_EQ(g_pClassManager, nullptr) << "nothing runs before the queue";
    world.RunQueue();
    // "FixMemory" restarts the script system and refreshes the shader parameters.
    const std::vector<std::string> order = { "closemainmenu", "closegamemenu", "sv_stop", "UpdateShadersParams",
                                             "spmap t2" };
    EXPECT_EQ(s_Events, order);
    EXPECT_NE(g_pClassManager, nullptr);

    // No command "mpmap" exists: the map change runs, and no map starts.
    world.m_Data.m_Log.Clear();
    // Accepted all the same: the result tells that the lines were queued, not that a map started.
    // The log was cleared first, so the message about the symbol stems from this start.
    EXPECT_EQ(StartGame(2, "t3"), 1);
    world.RunQueue();
    const std::vector<std::string> mp = { "closemainmenu", "closegamemenu", "sv_stop", "UpdateShadersParams" };
    EXPECT_EQ(s_Events, mp);
    EXPECT_TRUE(world.m_Data.m_Log.Has("symbol 'mpmap' not found!")) << world.m_Data.m_Log.Get();
    EXPECT_STREQ(GetLastMapName(), "t3");
    ReleaseGame();
}

TEST(StartGame, RefusesANameThatIsNoMapNameAndQueuesNothing)
{
    cGameModuleWorld world;
    InitGame();
    // Six plain letters, a command separator, a space, a quote, an empty name, null and bytes
    // outside ASCII. The empty and null names are refused here because the client has no choice of
    // its own; with "dflt" as its choice the next test starts that map. The last hex escape ends
    // at "t", which is no hex digit, so a letter from a to f there would change the byte.
    const char* const names[] = { "abcdef", "t1;Exit", "t 1", "t\"1", "", nullptr, "\xc3\xa9t" };
    for (const char* name : names) {
        // Known values go in before each attempt, so a refusal that had already changed a name or
        // a flag would show up below.
        SetMapName("t1");
        SetLastMapName("t0");
        g_GameState.m_dwFlags = 0;
        world.m_Data.m_Log.Clear();
        EXPECT_EQ(StartGame(1, name), 0) << (name ? name : "(null)");
        // Clears the log before it runs the queue, so a question put to the client during
        // StartGame does not count; the empty log speaks for the queue alone.
        world.RunQueue();
        EXPECT_TRUE(s_Events.empty()) << (name ? name : "(null)");
        EXPECT_STREQ(GetMapName(), "t1");
        EXPECT_STREQ(GetLastMapName(), "t0");
        EXPECT_EQ(g_GameState.m_dwFlags, 0u);
        // One message for each refusal, for null as well.
        EXPECT_EQ(world.m_Data.m_Log.Count("StartSPGame: map name '"), 1) << world.m_Data.m_Log.Get();
    }
    // Through the console, as a player types it.
    world.m_Data.m_Log.Clear();
    g_pConsole->RealExec("StartMPGame abcdef");
    EXPECT_TRUE(world.m_Data.m_Log.Has("StartMPGame: map name 'abcdef' refused")) << world.m_Data.m_Log.Get();
    ReleaseGame();
}

// For "lake" the client answers 1, so GetMapName("lake") supplies "sl1" and "spmap sl1" is queued.
// For null or an empty name the client is first asked for its choice, "dflt", and that name is
// then parsed like a typed one.
TEST(StartGame, AskTheGameClientWhichMapANameDenotes)
{
    const struct { const char* given; const char* alias; const char* aliasFor; const char* choice; const char* parsed;
                   const char* started; } cases[] = {
        { "t1", "", "", "", "ParseMapName t1", "spmap t1" },
        { "lake", "lake", "sl1", "", "ParseMapName lake", "spmap sl1" },
        { nullptr, "", "", "dflt", "ParseMapName dflt", "spmap dflt" },
        { "", "", "", "dflt", "ParseMapName dflt", "spmap dflt" },
    };
    for (const auto& c : cases) {
        cGameModuleWorld world;
        InitGame();
        cRecordingClient::s_Alias = c.alias;
        cRecordingClient::s_AliasFor = c.aliasFor;
        cRecordingClient::s_Choice = c.choice;
        s_Events.clear();
        EXPECT_EQ(StartGame(1, c.given), 1) << c.started;
        // The log was cleared after InitGame, so this demands exactly one question to the client
        // and nothing run yet.
        EXPECT_EQ(s_Events, std::vector<std::string>{ c.parsed }) << c.started;
        world.RunQueue();
        EXPECT_EQ(s_Events.back(), c.started);
        ReleaseGame();
    }
}

// With the game's own client: a region "t" of two sub-regions names its maps t1 and t2.
TEST(StartGame, TheClientNamesARegionsMapsByItsCodeAndSubRegion)
{
    cGameModuleWorld world("-dedicated -spmap t1");
    world.m_Data.Write("scripts/maps.lua", "BeginRegionSetup('Test Lake', 't')\n"
                                           "BeginSubregionSetup('North')\nBeginSubregionSetup('South')\n");
    // Brings back the module's own managers, since the recording client knows nothing of regions.
    // It must come before InitGame, which creates them.
    SetManagerMakers(nullptr);
    InitGame();
    EXPECT_EQ(g_GameSettings.m_byGameType, GAME_TYPE_FREE);
    // Stops the test here if the script gave no region, because the checks below rest on region
    // "t" with its two sub-regions.
    ASSERT_EQ(g_GameData.m_byMaps, 1);
    // One above the count takes the last sub-region.
    g_pConsole->RealExec("StartSPGame t3");
    world.RunQueue();
    EXPECT_EQ(s_Events.back(), "spmap t2");
    EXPECT_EQ(g_GameData.m_byCurrentSubmap, 1);
    // Two above names no map of the region: the name stands as given, and no level of that name exists.
    g_pConsole->RealExec("StartSPGame t4");
    world.RunQueue();
    EXPECT_EQ(s_Events.back(), "spmap t4");
    // Still 1 from the start before: a name outside the region leaves the chosen sub-region alone.
    EXPECT_EQ(g_GameData.m_byCurrentSubmap, 1);
    ReleaseGame();
}

// A hidden region's map (the tutorial) plays as its region; the main menu, opening, chooses
// the region chosen before it again.
TEST(StartGame, TheMainMenuBringsBackTheRegionChosenBeforeAHiddenRegionsMap)
{
    cGameModuleWorld world("-dedicated -spmap t2");
    world.m_Data.Write("scripts/maps.lua", "BeginRegionSetup('Test Lake', 't')\n"
                                           "BeginSubregionSetup('North')\nBeginSubregionSetup('South')\n"
                                           "BeginRegionSetup('Lessons', 'h')\nSetFlags(1)\nBeginSubregionSetup('Bay')\n");
    SetManagerMakers(nullptr);
    InitGame();
    ASSERT_EQ(g_GameData.m_byMaps, 2);
    // The script's SetFlags(1) is what hides the region; without the flag nothing would be brought
    // back later.
    ASSERT_EQ(g_GameData.m_aMaps[1].m_byFlags, HIDE_MAP_FLAG);
    // Each step a start, or the menu's opening (no command), and the region and stretch after it.
    const struct { const char* command; int region, stretch; } steps[] = {
        { "StartSPGame t2", 0, 1 }, { "StartSPGame h", 1, 0 }, { "StartSPGame h", 1, 0 }, { nullptr, 0, 1 },
        { nullptr, 0, 1 },          { "StartSPGame h", 1, 0 }, { "StartSPGame t1", 0, 0 }, { nullptr, 0, 0 },
    };
    for (const auto& step : steps) {
        if (step.command) {
            g_pConsole->RealExec(step.command);
            world.RunQueue();
        } else {
            // Called directly in place of opening the menu, so it takes effect without the
            // console's queue.
            RestoreChosenRegion();
        }
        EXPECT_EQ(g_GameData.m_byCurrentMap, step.region) << (step.command ? step.command : "the menu");
        EXPECT_EQ(g_GameData.m_byCurrentSubmap, step.stretch) << (step.command ? step.command : "the menu");
    }
    ReleaseGame();
}

TEST(GameModule, RestartAndQuitQueueTheirLines)
{
    cGameModuleWorld world;
    InitGame();
    s_Events.clear();
    // Just queues its lines; the empty log that follows proves that none of them ran during the
    // call.
    RestartGame();
    EXPECT_TRUE(s_Events.empty());
    world.RunQueue();
    EXPECT_EQ(s_Events, (std::vector<std::string>{ "closegamemenu", "cl_disconnect", "sv_restart" }));

    // The results go to the client before anything of the quit runs.
    s_Events.clear();
    QuitGame();
    EXPECT_EQ(s_Events, std::vector<std::string>{ "SvSendDownloadResults 0" });
    // Update is called directly here, because RunQueue would clear the note of the results, whose
    // place at the front is the point of the check.
    g_pConsole->Update();
    EXPECT_EQ(s_Events,
              (std::vector<std::string>{ "SvSendDownloadResults 0", "closegamemenu", "cl_disconnect", "sv_stop" }));
    ReleaseGame();
}

TEST(GameModule, ConsoleCommandsReachTheirTargets)
{
    cGameModuleWorld world;
    InitGame();
    // RealExec runs the line at once, so the value can be read without an Update.
    g_pConsole->RealExec("ter_mipmapkbias -1.5");
    EXPECT_FLOAT_EQ(cTerrain::GetMipMapKBias(), -1.5f);

    ScripterRestart();
    // The new manager may be allocated at the old one's address, so comparing pointers would prove
    // nothing. The marked field tells them apart: 12345 means the old object, 0 a fresh one.
    g_pClassManager->m_nIDMapSize = 12345;   // marks the manager that runs now
    s_Events.clear();
    g_pConsole->RealExec("FixMemory");
    ASSERT_NE(g_pClassManager, nullptr);
    EXPECT_EQ(g_pClassManager->m_nIDMapSize, 0) << "a new script system";
    EXPECT_EQ(s_Events, std::vector<std::string>{ "UpdateShadersParams" });

    // Two stages of one command: the map name changes while the line is executed, and "spmap t4"
    // follows when the queue runs.
    g_pConsole->RealExec("StartSPGame t4");
    EXPECT_STREQ(GetMapName(), "t4");
    world.RunQueue();
    EXPECT_EQ(s_Events.back(), "spmap t4");
    ReleaseGame();
}

TEST(GameModule, TheRestoreCycleReloadsTheDataAndRunsEveryAfterFix)
{
    cGameModuleWorld world;
    world.m_Data.Write("scripts/items.lua", "BeginItemSetup(ITEM_TYPE_ROD)\nSetItemBaseName('one')\n");
    world.m_Data.Write("sound/tolvar.snd", "sound definitions\n");
    InitManagers();
    // InitManagers has already opened the materials script. Closing it makes the later check of
    // its name prove that the restore opened it again.
    CloseMaterials();
    Restore_Data_Before_Restore_Managers();
    ASSERT_NE(g_GameData.m_pItems, nullptr);
    EXPECT_EQ(g_GameData.m_pItems->GetCount(), 1);

    s_Events.clear();
    // Emptied so that the list compared below holds just what Restore_Data_After_FixMemory
    // precached.
    world.m_Sound.m_Precached.clear();
    Restore_Data_After_FixMemory();
    EXPECT_EQ(world.m_Sound.m_Precached, std::vector<std::string>{ "sound/tolvar.snd" });
    EXPECT_STREQ(GetMaterialsScript(), "scripts/Materials.lua");
    // The interface's data come first and its own AfterFix last, with the managers in creation
    // order between them.
    std::vector<std::string> order = { "InitInterfaceData" };
    for (const std::string& name : kCreationOrder)
        order.push_back("AfterFix " + name);
    order.push_back("InterfaceAfterFix");
    EXPECT_EQ(s_Events, order);
    // This test loaded the per-game data without InitGame, so it must give them back itself. The
    // managers are left to the fixture.
    ReleaseGameData();
}

// Every manager dumps itself and goes, none released; made again, each restarts and
// reads back its own part, with the per-game data loaded in between.
TEST(GameModule, TheStateCycleDumpsAndRestoresEveryManagerThroughTheStream)
{
    cGameModuleWorld world;
    world.m_Data.Write("scripts/items.lua", "BeginItemSetup(ITEM_TYPE_ROD)\nSetItemBaseName('one')\n");
    InitManagers();
    LoadGameData();
    // Copied by value, so the callbacks are called the way the engine would, through the table's
    // entries.
    const tGameModuleTable table = *GetGameExports(nullptr);
    cByteStream stream;
    s_Events.clear();
    table.MOD_GameSaveData(&stream);
    EXPECT_EQ(EventsOf("DumpInstance "), kCreationOrder);
    // The objects are deleted in the usual release order, but their state lives on in the stream,
    // so Release must not run.
    EXPECT_EQ(EventsOf("Release "), std::vector<std::string>{});
    EXPECT_EQ(EventsOf("delete "), (std::vector<std::string>{ "FF", "FishFx", "MaterialMap", "Spawn", "AI", "GameClient",
                                                              "Profile", "GameServer", "GameData", "Camera" }));
    EXPECT_FALSE(g_pGameDataManager || g_pGameServer || g_pGameClient || g_pProfileManager || g_pAiManager ||
                 g_pSpawnManager || g_pCameraManager || g_pMaterialMap || g_pFishFxManager || g_pFFManager);
    EXPECT_EQ(g_pFontMod, nullptr);
    EXPECT_EQ(GetMaterialsScript(), nullptr);
    EXPECT_EQ(g_GameData.m_pItems, nullptr);

    s_Events.clear();
    // Writing left the position at the end of the dump, and the restore has to read from its
    // beginning.
    stream.Rewind();
    table.MOD_GameRestoreData(&stream);
    EXPECT_EQ(EventsOf("new "), kCreationOrder);
    EXPECT_EQ(EventsOf("SystemRestartInit "), kCreationOrder);
    EXPECT_EQ(EventsOf("RestoreInstance "), kCreationOrder) << "each reads its own part";
    // SystemRestartInit takes the place of Init here. This also explains the empty font name
    // below, where a normal start gives "Fonts/fontmod.fnt".
    EXPECT_EQ(EventsOf("Init "), std::vector<std::string>{});
    ASSERT_NE(g_GameData.m_pItems, nullptr) << "the per-game data comes back before the managers restore";
    ASSERT_NE(g_pFontMod, nullptr);
    EXPECT_STREQ(g_pFontMod->GetFileName(), "") << "the font is made, not loaded";
    // Without a stream nothing changes.
    s_Events.clear();
    table.MOD_GameSaveData(nullptr);
    table.MOD_GameRestoreData(nullptr);
    EXPECT_EQ(s_Events, std::vector<std::string>{});
    ReleaseGameData();
}

// The pack of the map being loaded is loaded before the six managers precache, in their
// order, when the game directory has one.
TEST(GameModule, AMapsPackLoadsBeforeTheManagersPrecache)
{
    cGameModuleWorld world;
    InitManagers();
    // The file just has to exist under the map's name; the callback set below notes the call and
    // reads nothing.
    world.m_Data.Write("zmtp/ak1.mtp", "MULF");
    // Notes " open" if a file object is handed over. The expected event has no such suffix, so the
    // pack must be passed by name with a null file.
    g_EngineTable.EngPrecacheMultiFile = [](const char* name, cFile* file) {
        Note(std::string("pack ") + name + (file ? " open" : ""));
        return 1;
    };
    const tGameModuleTable table = *GetGameExports(nullptr);
    // The map being left is not the one whose pack is wanted.
    SetMapName("t0");
    s_Events.clear();
    table.MOD_SvPrecacheData("ak1");
    // This order is not the creation order: GameServer comes before GameData, and GameClient,
    // Profile, Camera and FF do not precache.
    EXPECT_EQ(s_Events, (std::vector<std::string>{ "pack zmtp/ak1.mtp", "Precache GameServer ak1", "Precache GameData ak1",
                                                   "Precache AI ak1", "Precache Spawn ak1", "Precache MaterialMap ak1",
                                                   "Precache FishFx ak1" }));
    // A map without a pack, the menu map, and no name at all with a current map that has none.
    const struct
    {
        const char* current;
        const char* loaded;
    } none[] = { { "ak1", "x" }, { "ak1", "menu" }, { "ak1", "MENU" }, { "", "" }, { "x", "" } };
    for (const auto& c : none) {
        SetMapName(c.current);
        s_Events.clear();
        table.MOD_SvPrecacheData(c.loaded);
        // If a pack had been loaded, its note would stand at the front. For an empty name the
        // expected text ends in the space after GameServer.
        EXPECT_EQ(s_Events.front(), std::string("Precache GameServer ") + c.loaded) << c.current << " " << c.loaded;
    }
    // Without a name the current map's pack is the one.
    SetMapName("ak1");
    s_Events.clear();
    table.MOD_SvPrecacheData("");
    EXPECT_EQ(s_Events.front(), "pack zmtp/ak1.mtp");
}

TEST(GameModule, TheListIsNamedAfterTheCurrentMapWithinTheEnginesBuffer)
{
    cGameModuleWorld world;
    const tGameModuleTable table = *GetGameExports(nullptr);
    // With N for PRECACHE_NAME_SIZE, this name has N - 5 characters. Adding the 5 of ".list" gives
    // N and leaves no place for the terminating zero. The last case is one shorter, comes to N - 1
    // and just fits.
    const std::string longName(PRECACHE_NAME_SIZE - 5, 'n');
    // A current map replaces the given name altogether. Without one, ".list" is added to the given
    // name even if it already ends that way, so "x.list" becomes "x.list.list".
    const struct { const char* m_pszMap; std::string m_Given; std::string m_Named; } cases[] = {
        { "ak1", "ak1.list", "ak1.list" },
        { "ak1", "t9.list", "ak1.list" },
        { "", "x.list", "x.list.list" },
        // ".list" would run past the buffer: the engine's name stays.
        { "", longName, longName },
        { "", longName.substr(1), longName.substr(1) + ".list" },
    };
    for (const auto& c : cases) {
        SetMapName(c.m_pszMap);
        char buffer[PRECACHE_NAME_SIZE] = {};
        snprintf(buffer, sizeof(buffer), "%s", c.m_Given.c_str());
        table.MOD_SvSetPrecacheName(buffer);
        EXPECT_EQ(buffer, c.m_Named) << c.m_pszMap << " " << c.m_Given.size();
    }
}

// Joining turns the third-person view on and enters the managers; stopping leaves
// them in the order of its own and ends a running entity camera.
TEST(GameModule, TheClientGameEntersAndLeavesTheManagersInTheirOrders)
{
    cGameModuleWorld world;
    InitManagers();
    int32_t thirdPerson = 0;
    // Bound to the local variable, so a change made through the console can be read from it
    // directly.
    g_pConsole->AddVar("cam_thirdPerson", CVAR_INT, "0", &thirdPerson);
    cBspTree level;
    // Points to a local object, so the global must be null again before the test returns.
    g_pLevel = &level;
    cObjEntity target;
    // A running camera with a target and tag 2; after unloading, null and -1 mark that none is
    // running.
    g_EntityCamera = { &target, 2 };
    const tGameModuleTable table = *GetGameExports(nullptr);
    s_Events.clear();
    table.MOD_ClGameLoaded();
    EXPECT_EQ(thirdPerson, 1);
    EXPECT_EQ(EventsOf("EnterGame "),
              (std::vector<std::string>{ "GameClient", "Menu", "Scene", "Camera", "Profile", "FF" }));
    EXPECT_EQ(level.m_pfnDrawAfterEntities, &cObjTimeController::DrawAfterEntity);
    s_Events.clear();
    table.MOD_ClGameUnload();
    // Not the reverse of entering: Profile leaves before Camera, and FF is last both ways.
    EXPECT_EQ(EventsOf("LeaveGame "),
              (std::vector<std::string>{ "Scene", "Menu", "GameClient", "Profile", "Camera", "FF" }));
    EXPECT_EQ(g_EntityCamera.m_pTarget, nullptr);
    EXPECT_EQ(g_EntityCamera.m_nTag, -1);
    g_pLevel = nullptr;
}

// Id 255 is the engine's mark of no message: handled, nothing read.
TEST(GameModule, TheMessageCallbacksTakeNoMessageUnread)
{
    cGameModuleWorld world;
    InitManagers();
    const tGameModuleTable table = *GetGameExports(nullptr);
    cByteStream stream;
    // Four bytes lie ready, so a callback that read anything would move the position away from 0.
    stream.InternalWrite(4, "\x80\x01\x02\x03");
    stream.Rewind();
    table.MOD_SvParseMessage(0, NO_GAME_MESSAGE, &stream);
    EXPECT_EQ(stream.GetPos(), 0);
    // The result 1 tells the engine that the message was handled, although nothing was read.
    EXPECT_EQ(table.MOD_ClParseMessage(NO_GAME_MESSAGE, &stream), 1);
    EXPECT_EQ(stream.GetPos(), 0);
}

TEST(GameModule, TheBatchModeRunsTheMapsTheGameDirectoryHoldsAsFreeGames)
{
    cGameModuleWorld world;
    test::cScriptHome home;
    const tGameModuleTable table = *GetGameExports(nullptr);
    ASSERT_NE(table.GetBatchModeParametersMod, nullptr);
    const char* const* maps = nullptr;
    // The count starts at -1, so the 0 expected below must have been written by the call.
    int count = -1, first = -1, pauseKey = 0, profileCount = 0;
    const char* command = nullptr;
    float profileValue = 0.0f;
    tBatchLevelCallback callback = nullptr;
    table.GetBatchModeParametersMod(&maps, &count, &first, &command, &pauseKey, &profileValue, &profileCount, &callback);
    EXPECT_EQ(count, 0) << "a directory without the list's maps has nothing to run";

    // "zz" has a file but is not in the module's list, so three of the four maps come back.
    for (const char* map : { "am", "tx", "sl", "zz" })
        home.Write(std::string("Bsp/") + map + ".bsp", "bsp");
    // Set to another type first, so that GAME_TYPE_FREE afterwards can only come from the call.
    // The loop below does the same before each callback, with the weather as well.
    g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
    table.GetBatchModeParametersMod(&maps, &count, &first, &command, &pauseKey, &profileValue, &profileCount, &callback);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<std::string>(maps, maps + count), (std::vector<std::string>{ "am", "tx", "sl" }))
        << "the list's own, in its order";
    EXPECT_EQ(first, 0);
    EXPECT_STREQ(command, "StartSPGame");
    EXPECT_EQ(pauseKey, 210);
    EXPECT_FLOAT_EQ(profileValue, 1.7f);
    EXPECT_EQ(profileCount, 3);
    EXPECT_EQ(g_GameSettings.m_byGameType, GAME_TYPE_FREE);
    ASSERT_NE(callback, nullptr);
    for (int i = 0; i < count; ++i) {
        g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
        g_GameSettings.m_byWeather = 2;
        // Prepares one map of the batch: it resets the settings and makes the map current, so what
        // one run changed does not reach the next.
        callback(i, maps[i]);
        EXPECT_EQ(g_GameSettings.m_byGameType, GAME_TYPE_FREE) << maps[i];
        EXPECT_EQ(g_GameSettings.m_byWeather, 0) << maps[i];
        EXPECT_STREQ(GetMapName(), maps[i]);
    }
}
