#include "game/module/GameModule.h"

#include <cstdio>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/shader/MaterialManager.h"
#include "engine/terrain/Terrain.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/GameConsole.h"
#include "game/module/GameDataLoad.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientReplay.h"
#include "game/module/client/GameClient.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/FishFxManager.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fx/FFManager.h"

namespace {

constexpr const char* kFontFile = "Fonts/fontmod.fnt";
constexpr const char* kMaterialsScript = "scripts/Materials.lua";
constexpr const char* kSoundScript = "sound/tolvar.snd";
constexpr int kCommandSize = 128;
// The game type of StartGame that asks for a multiplayer start.
constexpr int kMultiplayerStart = 2;

template <class T>
T* Make()
{
    return new T;
}

constexpr tManagerMakers kPlainMakers = {
    Make<cGameDataManager>, Make<cGameServer>,    Make<cGameClient>,  Make<cProfileManager>, Make<cAiManager>,
    Make<cSpawnManager>,    Make<cCameraManager>, Make<cMaterialMap>, Make<cFishFxManager>,  Make<cFFManager>,
};
tManagerMakers s_Makers = kPlainMakers;

// The ten, in creation order; null for those that do not exist.
struct tManagers
{
    cBaseManager* m_apManager[10];
};
tManagers CreationOrder()
{
    return { { g_pGameDataManager, g_pGameServer, g_pGameClient, g_pProfileManager, g_pAiManager, g_pSpawnManager,
               g_pCameraManager, g_pMaterialMap, g_pFishFxManager, g_pFFManager } };
}

// The ten in creation order, each global set as soon as its manager exists.
void MakeManagers()
{
    g_pGameDataManager = s_Makers.m_pfnGameData();
    g_pGameServer = s_Makers.m_pfnGameServer();
    g_pGameClient = s_Makers.m_pfnGameClient();
    g_pProfileManager = s_Makers.m_pfnProfile();
    g_pAiManager = s_Makers.m_pfnAi();
    g_pSpawnManager = s_Makers.m_pfnSpawn();
    g_pCameraManager = s_Makers.m_pfnCamera();
    g_pMaterialMap = s_Makers.m_pfnMaterialMap();
    g_pFishFxManager = s_Makers.m_pfnFishFx();
    g_pFFManager = s_Makers.m_pfnFF();
}

template <class T>
void ReleaseOne(T* manager)
{
    if (manager)
        manager->Release();
}

template <class T>
void DeleteOne(T*& manager)
{
    delete manager;
    manager = nullptr;
}

// The ten in the order they go: not the creation order reversed, since the client goes
// before the profile and the camera manager, made seventh, goes last.
template <class F>
void InTeardownOrder(F each)
{
    each(g_pFFManager);
    each(g_pFishFxManager);
    each(g_pMaterialMap);
    each(g_pSpawnManager);
    each(g_pAiManager);
    each(g_pGameClient);
    each(g_pProfileManager);
    each(g_pGameServer);
    each(g_pGameDataManager);
    each(g_pCameraManager);
}

// The ten in that order, then the font and the materials.
void DeleteManagers()
{
    InTeardownOrder([](auto*& manager) { DeleteOne(manager); });
    DeleteOne(g_pFontMod);
    CloseMaterials();
}

// The engine's channels of meshes and sound, on every output; quietly absent where a
// program has not registered them.
void OpenEngineChannel(int id)
{
    if (cDebugSystem::FindChannel(id))
        cDebugSystem::OpenChannel(id, OUT_ALL);
}

void QueueLine(const char* line)
{
    if (g_pConsole)
        g_pConsole->Exec(line, 0);
}

cConsoleSlot* FindConsoleSlot(const char* name)
{
    return g_pConsole ? g_pConsole->FindSlot(name) : nullptr;
}

} // namespace

void SetManagerMakers(const tManagerMakers* makers)
{
    s_Makers = makers ? *makers : kPlainMakers;
}

void MOD_GameSaveData(cStream* stream)
{
    guard(MOD_GameSaveData);
    if (!stream)
        return;
    for (cBaseManager* manager : CreationOrder().m_apManager)
        if (manager)
            manager->DumpInstance(*stream);
    ReleaseGameData();
    // Deleted without their Release: the stream holds what they had.
    DeleteManagers();
    unguard;
}

void MOD_GameRestoreData(cStream* stream)
{
    guard(MOD_GameRestoreData);
    if (!stream)
        return;
    MakeManagers();
    // Not loaded: the restore cycle's end loads it.
    g_pFontMod = new cFontMod;
    // A manager that was not made ends the restore: none goes on without one.
    for (cBaseManager* manager : CreationOrder().m_apManager)
        if (!manager)
            error_exit(CH_MOD_GAME, "MOD_GameRestoreData: out of memory making the game's managers\n");
    for (cBaseManager* manager : CreationOrder().m_apManager)
        manager->SystemRestartInit();
    Restore_Data_Before_Restore_Managers();
    for (cBaseManager* manager : CreationOrder().m_apManager)
        manager->RestoreInstance(*stream);
    unguard;
}

void InitGame()
{
    guard(InitGame);
    OpenEngineChannel(CH_MESHMAN);
    OpenEngineChannel(CH_SOUND);
    ZeroGameData();
    ZeroGameSettings();
    ZeroGameState();
    GameAddConsoleCommands();
    OpenModDebugChannels();
    InitManagers();
    CallInitInterfaceManagers();
    if (g_EngineTable.MenuDrawLoadingScreen)
        g_EngineTable.MenuDrawLoadingScreen(1, kMenuMapName);
    LoadSoundScript(kSoundScript);
    LoadStaticGameData();
    LoadGameData();
    if (g_pClassManager && CmdHasOption("-exp"))
        g_pClassManager->ExportClasses(kScriptExportFile);
    if (g_pCmdLine) {
        const int option = g_pCmdLine->Search("-spmap", 0);
        // As the last token the option names no map, and the application starts none: it is ignored.
        const char* map = option != -1 ? g_pCmdLine->Get(option + 1) : nullptr;
        if (map) {
            g_pGameClient->ParseMapName(map);
            g_GameSettings.m_byGameType = GAME_TYPE_FREE;
        }
    }
    g_CamAngleSlot = FindConsoleSlot("cam_angle");
    g_CamAngleUpSlot = FindConsoleSlot("cam_angleUp");
    g_CamDistanceSlot = FindConsoleSlot("cam_distance");
    g_CamFovSlot = FindConsoleSlot("cam_fov");
    g_CamThirdPersonSlot = FindConsoleSlot("cam_thirdPerson");
    unguard;
}

void ReleaseGame()
{
    guard(ReleaseGame);
    ReleaseGameData();
    ReleaseStaticGameData();
    GameRemoveConsoleCommands();
    // A replay still playing at the exit gives its lines back with the game.
    StopReplay();
    ReleaseManagers();
    g_CamAngleSlot = g_CamAngleUpSlot = g_CamDistanceSlot = g_CamFovSlot = g_CamThirdPersonSlot = nullptr;
    unguard;
}

void InitManagers()
{
    guard(InitManagers);
    MakeManagers();
    for (cBaseManager* manager : CreationOrder().m_apManager)
        manager->Init();
    g_pFontMod = new cFontMod;
    g_pFontMod->Load(kFontFile);
    InitMaterials(kMaterialsScript, 0);
    unguard;
}

void ReleaseManagers()
{
    guard(ReleaseManagers);
    InTeardownOrder([](auto* manager) { ReleaseOne(manager); });
    DeleteManagers();
    unguard;
}

int StartGame(int gameType, const char* mapName)
{
    guard(StartGame);
    const char* name = mapName;
    if (g_pGameClient) {
        if (!name || !*name) {
            name = g_pGameClient->GetMapName(nullptr);
            g_pGameClient->ParseMapName(name);
        } else {
            const uint8_t region = g_GameData.m_byCurrentMap, stretch = g_GameData.m_byCurrentSubmap;
            if (g_pGameClient->ParseMapName(name)) {
                name = g_pGameClient->GetMapName(name);
                // A map kept off the region lists (the tutorial) is no career's stretch: the
                // region chosen before it comes back with the main menu.
                const bool hidden = g_GameData.m_byCurrentMap < MAX_REGIONS
                                    && g_GameData.m_aMaps[g_GameData.m_byCurrentMap].m_byFlags == HIDE_MAP_FLAG;
                KeepChosenRegion(region, stretch, hidden);
            }
        }
    }
    // Checked before anything is queued: the name becomes part of a console line, and a
    // refused start must leave the running map alone.
    if (!IsMapName(name)) {
        Printf(CH_MOD_GAME, "%s: map name '%s' refused: a map name is 1 to %d letters, digits or underscores\n",
               gameType == kMultiplayerStart ? "StartMPGame" : "StartSPGame", name ? name : "", MAP_NAME_MAX);
        return 0;
    }
    // The client's name may live in a buffer the setters write.
    char map[MAP_NAME_SIZE];
    snprintf(map, sizeof map, "%s", name);
    SetMapName(map);
    SetLastMapName(map);
    char command[kCommandSize];
    snprintf(command, sizeof command, gameType == kMultiplayerStart ? "mpmap %s" : "spmap %s", map);
    g_GameState.m_dwFlags |= GAME_STATE_START_REQUESTED;
    FixMemoryEndExecute(command);
    return 1;
    unguard;
}

void FixMemoryEndExecute(const char* command)
{
    guard(FixMemoryEndExecute);
    QueueLine("closemainmenu");
    QueueLine("closegamemenu");
    QueueLine("sv_stop");
    QueueLine("FixMemory");
    if (command)
        QueueLine(command);
    unguard;
}

void RestartGame()
{
    guard(RestartGame);
    QueueLine("closegamemenu");
    QueueLine("cl_disconnect");
    QueueLine("sv_restart");
    unguard;
}

void QuitGame()
{
    guard(QuitGame);
    DownloadResults();
    QueueLine("closegamemenu");
    QueueLine("cl_disconnect");
    QueueLine("sv_stop");
    unguard;
}

void DownloadResults()
{
    guard(DownloadResults);
    if (g_pGameServer)
        g_pGameServer->SvSendDownloadResults(0);
    unguard;
}

void MOD_FixMemory()
{
    guard(MOD_FixMemory);
    RestartScript();
    CallUpdateShadersParams();
    unguard;
}

void SetTerrainMipMapKBias(float bias)
{
    guard(SetTerrainMipMapKBias);
    cTerrain::SetMipMapKBias(bias);
    unguard;
}

void Restore_Data_Before_Restore_Managers()
{
    guard(Restore_Data_Before_Restore_Managers);
    LoadGameData();
    unguard;
}

void Restore_Data_After_FixMemory()
{
    guard(Restore_Data_After_FixMemory);
    LoadSoundScript(kSoundScript);
    InitMaterials(kMaterialsScript, 0);
    CallInitInterfaceData();
    GameAfterFix();
    CallInterfaceAfterFix();
    unguard;
}

void GameAfterFix()
{
    guard(GameAfterFix);
    if (g_pFontMod)
        g_pFontMod->Load(kFontFile);
    for (cBaseManager* manager : CreationOrder().m_apManager)
        if (manager)
            manager->AfterFix();
    unguard;
}
