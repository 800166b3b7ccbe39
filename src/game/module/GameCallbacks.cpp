/*
 * Connects the engine's module table to the game: events arrive through the pointers
 * FillGameCallbacks stores and go on to the game's global managers. Phase events such as init,
 * update and leave walk a list of managers with Each, in an order chosen per phase, while client
 * events go to the game server or straight to the entity. Managers are tested for null when an
 * event arrives, so a missing one is passed over. A tutorial demonstration runs through the paused
 * update and keeps its progress in the world script's level and timer from tick to tick.
 */
#include "game/module/GameCallbacks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/server/ClientRecord.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/base/net/GameMessages.h"
#include "game/module/BatchMode.h"
#include "game/module/GameModule.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientCamera.h"
#include "game/module/client/ClientInput.h"
#include "game/module/client/GameClient.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/fish/FishFxManager.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fx/FFManager.h"
#include "game/play/world/LevelTrace.h"
#include "game/play/world/ObjTimeController.h"

// The game rules and the server's callbacks hand each phase of a game to the
// game's managers in fixed orders, clients and their commands to the game
// server and the entities, and move observers through the level. The camera
// callbacks are the client's (ClientCamera.h).
namespace {

constexpr int kGameTeam = 3;
// Pi over 180: 90 degrees becomes about 1.5708 radians.
constexpr float kDegToRad = 0.017453292f;
// A paused demonstration ends after this many seconds of paused ticks.
constexpr float kDemoSeconds = 8.0f;
constexpr float kDemoCameraTurn = 60.0f;
// An observer keeps this distance from surfaces along the world axes.
constexpr float kObserverClearance = 0.4f;
// Slides along the surfaces the move runs into; a move still blocked after them is dropped.
constexpr int kObserverSlides = 4;

// The buffer the list's name is built in.
constexpr int kListNameSize = 260;
constexpr int kMtpNameSize = 128;
constexpr int kMtpPathSize = 256;

// Each manager that exists, in the order given.
template <class F>
void Each(std::initializer_list<cBaseManager*> managers, F operation)
{
    for (cBaseManager* manager : managers)
        if (manager)
            operation(manager);
}

// The current map name into the buffer when there is one; else the buffer stays.
void GetMtpName(char* buffer, size_t size)
{
    // Callers rely on the untouched buffer: LoadMapMtp passes a zeroed one and reads an empty
    // string as no map, MOD_SvSetPrecacheName passes one that already holds its fallback name.
    const char* map = GetMapName();
    if (map && *map)
        snprintf(buffer, size, "%s", map);
}
// N is deduced from the array, so the limit cannot drift from the buffer's real size; a plain
// pointer does not match this overload.
template <size_t N>
void GetMtpName(char (&buffer)[N])
{
    GetMtpName(buffer, N);
}

// The pack of the map being loaded (the current map without a name), precached whole
// when the game directory has one.
void LoadMapMtp(const char* mapName)
{
    char name[kMtpNameSize] = {};
    if (mapName && *mapName)
        snprintf(name, sizeof(name), "%s", mapName);
    else
        GetMtpName(name);
    // The menu map has no pack of its own.
    if (!name[0] || strcasecmp(name, kMenuMapName) == 0 || !g_EngineTable.EngPrecacheMultiFile)
        return;
    char path[kMtpPathSize];
    // For the map "ak1" this is "zmtp/ak1.mtp". The pack is optional, so its existence is checked
    // before the engine is asked to precache it.
    snprintf(path, sizeof(path), "zmtp/%s.mtp", name);
    if (g_pFileManager && g_pFileManager->FileExists(path))
        g_EngineTable.EngPrecacheMultiFile(path, nullptr);
}

void* MOD_GetCustomExport()
{
    return nullptr;
}

// Copies the word's bits into a float instead of converting its integer value: the bits 0x3F800000
// read as 1.0, not as 1065353216.
float Word(const tUserCmd* cmd, int word)
{
    float value;
    memcpy(&value, &cmd->m_anWords[word], sizeof(value));
    return value;
}

// The game server and the data manager come first, the fish effects last; MOD_SvGameEnd walks
// exactly the reverse order, so keep the two lists in step.
void MOD_SvGameInit()
{
    Each({ g_pGameServer, g_pGameDataManager, g_pAiManager, g_pSpawnManager, g_pMaterialMap, g_pFishFxManager },
         [](cBaseManager* m) { m->InitGame(); });
}

// Each manager stops while those initialised before it have not been stopped yet.
void MOD_SvGameEnd()
{
    Each({ g_pFishFxManager, g_pMaterialMap, g_pSpawnManager, g_pAiManager, g_pGameDataManager, g_pGameServer },
         [](cBaseManager* m) { m->StopGame(); });
}

// Not the init order: the fish effects and the material map restart first, then the other four in
// the order they were initialised.
void MOD_SvGameRestart()
{
    Each({ g_pFishFxManager, g_pMaterialMap, g_pGameServer, g_pGameDataManager, g_pAiManager, g_pSpawnManager },
         [](cBaseManager* m) { m->Restart(); });
}

// The AI manager enters ahead of the game server here, unlike at init and restart, and the spawn
// manager enters after all the others.
void MOD_SvSetGameRules()
{
    Each({ g_pFishFxManager, g_pMaterialMap, g_pAiManager, g_pGameServer, g_pGameDataManager, g_pSpawnManager },
         [](cBaseManager* m) { m->EnterGame(); });
}

void MOD_SvUpdateGameRules(float step)
{
    Each({ g_pGameServer, g_pGameDataManager, g_pAiManager, g_pSpawnManager, g_pMaterialMap, g_pFishFxManager },
         [step](cBaseManager* m) { m->Update(step); });
}

// The spawn manager, last to enter, leaves first, and the material map and fish effects leave
// last. It is not a strict mirror of MOD_SvSetGameRules: the AI manager leaves before the data
// manager and the server, though it entered before them too.
void MOD_SvClearGameRules()
{
    Each({ g_pSpawnManager, g_pAiManager, g_pGameDataManager, g_pGameServer, g_pMaterialMap, g_pFishFxManager },
         [](cBaseManager* m) { m->LeaveGame(); });
}

// The demonstration's end: the game runs again at the level after it.
void EndTutorialDemo(cScrGameWorld* world)
{
    // Both places that call this add the tick's step afterwards, so the next level's timer starts
    // at one step rather than at 0.
    world->m_fLevelTimer = 0.0f;
    world->m_nTutorialLevel = cScrGameWorld::TUT_LEVEL_AFTER_DEMO;
    ShowHUD(1, -1);
    PauseSounds(0);
    if (g_EngineTable.EngSvGetGameData)
        g_EngineTable.EngSvGetGameData()[0] = 0;
    g_bTutorialDemo = 0;
}

// The two demonstrations differ only in the guide messages of their first tick.
void TutLevelDemo(cScrGameWorld* world, float step, bool stick)
{
    // Return on a demonstration (the pad offers it: "Press ENTER to skip") leaves it of the
    // lesson's type: it ends here, its guide lines taken off, rather than playing again.
    if (world->m_nTutorialType != cScrGameWorld::TUT_TYPE_DEMO) {
        g_pGameServer->SvSendHUDMessage(0, "", 0, 0.0f, 0, 0);
        EndTutorialDemo(world);
        world->m_fLevelTimer += step;
        return;
    }
    // A timer of exactly 0 marks the first tick. The addition at the end of the function moves it
    // off 0, so the sounds are paused and the messages sent once; a tick with a step of 0 would
    // run this block again.
    if (world->m_fLevelTimer == 0.0f) {
        g_bTutorialDemo = 1;
        PauseSounds(1);
        g_pGameServer->SvSendHUDMessage(0, "", 0, 0.0f, 0, 0);
        if (stick) {
            PlayMessage("pullst", 1, 1, 2, 4, 0x200);
            for (const char* id : { "start3", "start2", "start1" })
                PlayMessage(id, 0, 1, 2, 4, 0x200);
        } else {
            PlayMessage("watcht", 3, 1, 2, 4, 0x200);
        }
    }
    SetCameraRotation(kDemoCameraTurn);
    // The timer is tested before this tick's step is added. With steps of 0.5 the ticks see 0, 0.5
    // and so on up to 8.0, so the seventeenth tick ends the demonstration.
    if (world->m_fLevelTimer >= kDemoSeconds)
        EndTutorialDemo(world);
    world->m_fLevelTimer += step;
}

// An open game menu returns before anything advances, so a demonstration's timer stands still
// behind the menu and goes on from the same value once it closes.
void MOD_SvUpdatePaused(float step)
{
    if (g_InterfaceTable.MOD_IsGameMenuOpened && g_InterfaceTable.MOD_IsGameMenuOpened())
        return;
    if (!g_pGameServer || !g_pGameServer->m_pWorldScript)
        return;
    // Placed ahead of the world test, so the effect state is refreshed in paused ticks of a world
    // without a tutorial as well.
    if (g_pTimeController)
        g_pTimeController->UpdateFXState();
    // The cast gives null for a world script of another class, which has no tutorial level to run.
    cScrGameWorld* world = dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript);
    if (!world)
        return;
    if (world->m_nTutorialLevel == cScrGameWorld::TUT_LEVEL_STICK)
        TutLevelDemo(world, step, true);
    else if (world->m_nTutorialLevel == cScrGameWorld::TUT_LEVEL_TENSION)
        TutLevelDemo(world, step, false);
}

void MOD_SvClientConnect(int client)
{
    if (g_pGameServer)
        g_pGameServer->AddClient(client);
}

void MOD_SvClientDisconnect(int client)
{
    if (g_pGameServer)
        g_pGameServer->RemoveClient(client);
}

void MOD_SvClientJoinGame(int) {}

void MOD_SvClientCommand(cObjEntity* entity, const tUserCmd* cmd)
{
    if (entity)
        entity->ClientCommand(cmd);
}

// Turns the observer by words 0 to 2 of the command, moves it by words 7 to 9, then pushes it off
// nearby surfaces. The turn comes before the level test, so without a level the angles still
// change while the position stays.
void MOD_SvClientObserverCommand(tVect3* position, tVect3* angles, const tUserCmd* cmd)
{
    angles->x += Word(cmd, 0);
    angles->y += Word(cmd, 1);
    angles->z += Word(cmd, 2);
    if (!g_pLevel)
        return;
    const float a = angles->x * kDegToRad;
    const float b = angles->y * kDegToRad;
    const float g = angles->z * kDegToRad;
    const float sa = sinf(a), ca = cosf(a), sb = sinf(b), cb = cosf(b), sg = sinf(g), cg = cosf(g);
    // The three axes of the view. With all angles 0 they are (1,0,0), (0,1,0) and (0,0,1); an x
    // angle of 90 turns forward to (0,-1,0), straight down, and a y angle of 90 turns it to
    // (1,0,0).
    const tVect3 right(sg * sb * sa + cg * cb, sg * ca, sg * cb * sa - cg * sb);
    const tVect3 up(cg * sb * sa - sg * cb, cg * ca, cg * cb * sa + sg * sb);
    const tVect3 forward(sb * ca, -sa, cb * ca);
    // Word 8 scales the right axis, word 9 the up axis and word 7 the forward axis. No time step
    // is applied here, so the words count as distances for this one command.
    const float turn = Word(cmd, 8), side = Word(cmd, 9), ahead = Word(cmd, 7);
    tVect3 move(turn * right.x + side * up.x + ahead * forward.x, turn * right.y + side * up.y + ahead * forward.y,
                turn * right.z + side * up.z + ahead * forward.z);

    tRayHit hit;
    int slides = 0;
    // The shortened move is tested again from the same starting position after each slide, because
    // sliding along one surface can lead into another.
    while (RayHit(*position, move, 1.0f, &hit, CONTENTS_OBSERVER)) {
        // The post-increment lets hits one to four slide; the fifth finds the counter at 4 and
        // cancels the move.
        if (slides++ == kObserverSlides) {
            move = g_vZero;
            break;
        }
        // Takes out the part of the move that points into the surface. A move of (3,-2,0) onto a
        // floor with normal (0,1,0) gives -2 here and leaves (3,0,0). The projection relies on a
        // normal of unit length.
        const float along = VecDot(&hit.m_vNormal, &move);
        move.x -= hit.m_vNormal.x * along;
        move.y -= hit.m_vNormal.y * along;
        move.z -= hit.m_vNormal.z * along;
    }
    const tVect3 target(position->x + move.x, position->y + move.y, position->z + move.z);
    // A move the ray found clear is still refused when its end point lies in solid; the observer
    // then stays where it was.
    if (!PointInSolid(target, CONTENTS_OBSERVER))
        *position = target;

    const tVect3 axes[6] = { { 0, 0, 1 }, { 0, 0, -1 }, { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 } };
    // Probes run even when the observer did not move. A wall met at x = 10 by the +x probe puts
    // the observer at x = 9.6. Each probe starts from the position the one before it left, so in a
    // gap narrower than 0.8 the later, negative direction of the pair decides.
    for (const tVect3& axis : axes)
        if (RayHit(*position, axis, kObserverClearance, &hit, CONTENTS_OBSERVER))
            *position = tVect3(hit.m_vPoint.x - kObserverClearance * axis.x,
                               hit.m_vPoint.y - kObserverClearance * axis.y,
                               hit.m_vPoint.z - kObserverClearance * axis.z);
}

void MOD_SvClientUpdate(cObjEntity* entity)
{
    if (entity)
        entity->UpdateClientData();
}

// The client number is ignored: every client gets the same team.
int MOD_SvGetBestTeamForClient(int)
{
    return kGameTeam;
}

// The water level is worked out at the position as GetSpawnPoint leaves it, so the two calls
// cannot be swapped. Without a game server the outputs stay as the caller passed them.
void MOD_FindSpawnPoint(tVect3* position, tVect3* angles, int, const tVect3*, cObjEntity* entity)
{
    if (!g_pGameServer)
        return;
    g_pGameServer->GetSpawnPoint(position, angles, entity);
    g_pGameServer->CalculateWaterLevel(*position);
}

// Gives null until the map-loaded flag is set, so no player entity is made for a map that is still
// loading.
cObjEntity* MOD_SvCreatePlayerEntity(int client)
{
    if (!g_pGameServer || !(g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED))
        return nullptr;
    return g_pGameServer->CreatePlayerEntity(client);
}

void MOD_SvSpawnPlayerEntity(cObjEntity* entity, int team, int client)
{
    if (entity && g_pGameServer)
        g_pGameServer->SpawnPlayer(entity, team, client);
}

// There are no bots in this game: creation answers null, and the spawn callback below has nothing
// to do.
cObjEntity* MOD_SvCreateBotEntity(intptr_t)
{
    return nullptr;
}

void MOD_SvSpawnBotEntity(intptr_t, intptr_t) {}

// Id 255 is the engine's mark of no message: handled, nothing read.
void MOD_SvParseMessage(int client, uint8_t id, cByteStream* stream)
{
    if (id != NO_GAME_MESSAGE && g_pGameServer)
        g_pGameServer->ParseMessageFromClient(client, id, stream);
}

// The map's pack first, so that the managers find its files precached.
void MOD_SvPrecacheData(const char* mapName)
{
    LoadMapMtp(mapName);
    Each({ g_pGameServer, g_pGameDataManager, g_pAiManager, g_pSpawnManager, g_pMaterialMap, g_pFishFxManager },
         [mapName](cBaseManager* m) { m->Precache(mapName); });
}

// The list is named after the current map; without one the engine's name gets ".list".
// A name that would not fit the engine's buffer leaves the buffer as it was.
void MOD_SvSetPrecacheName(char* name)
{
    if (!name)
        return;
    char buffer[kListNameSize] = {};
    // The engine's name goes in first as the fallback; GetMtpName overwrites it only when there is
    // a current map. With "ak1" current the result is "ak1.list".
    snprintf(buffer, sizeof(buffer), "%s", name);
    GetMtpName(buffer);
    char list[PRECACHE_NAME_SIZE];
    // snprintf returns the length the whole text needs, so a result of PRECACHE_NAME_SIZE or more
    // means it was cut. Building it in a separate array keeps the caller's buffer untouched until
    // the fit is known.
    const int length = snprintf(list, sizeof(list), "%s.list", buffer);
    if (length < 0 || length >= PRECACHE_NAME_SIZE) {
        Printf(CH_MOD_GAME, "list name '%s.list' refused: it passes the %d bytes of the list's name\n", buffer,
               PRECACHE_NAME_SIZE);
        return;
    }
    // The extra byte copies the terminating zero.
    memcpy(name, list, size_t(length) + 1);
}

// The no-message id counts as handled, 1, even without a game client; any other id without a
// client gives 0.
int MOD_ClParseMessage(int id, cByteStream* stream)
{
    if (id == NO_GAME_MESSAGE)
        return 1;
    return g_pGameClient ? g_pGameClient->ParseMessageFromServer(id, stream) : 0;
}

void MOD_ClGameLoaded()
{
    if (g_pConsole)
        g_pConsole->RealExec("cam_thirdPerson 1");
    // MOD_ClGameUnload leaves in reverse within two groups, scene, menu, client and then profile,
    // camera; the FF manager is last both times.
    Each({ g_pGameClient, CallGetMenuManager(), CallGetSceneManager(), g_pCameraManager, g_pProfileManager,
           g_pFFManager },
         [](cBaseManager* m) { m->EnterGame(); });
    // The hook is a field of the level, so it is set on the level that exists at this moment,
    // after the managers have entered.
    if (g_pLevel)
        g_pLevel->m_pfnDrawAfterEntities = cObjTimeController::DrawAfterEntity;
}

void MOD_ClGameUnload()
{
    // Cleared before the managers leave, so the camera does not hold on to an entity of the game
    // being unloaded.
    g_EntityCamera.m_pTarget = nullptr;
    g_EntityCamera.m_nTag = -1;
    Each({ CallGetSceneManager(), CallGetMenuManager(), g_pGameClient, g_pProfileManager, g_pCameraManager,
           g_pFFManager },
         [](cBaseManager* m) { m->LeaveGame(); });
}

void MOD_SvObjectsDeleted()
{
    if (g_pGameServer)
        g_pGameServer->ForgetEntities();
}

// Without a game server nothing is written to the stream, and MOD_SvLoadGame likewise reads
// nothing from it.
void MOD_SvSaveGame(cStream* stream)
{
    if (g_pGameServer)
        g_pGameServer->SaveGame(stream);
}

void MOD_SvLoadGame(cStream* stream)
{
    if (g_pGameServer)
        g_pGameServer->LoadGame(stream);
}

} // namespace

// Writes just the members listed and leaves the rest of the table as it was; the table must not be
// null. The functions above have internal linkage, so the engine can reach a new callback only
// once it is assigned here. The camera, input, save-data and batch functions are defined elsewhere
// and merely stored here.
void FillGameCallbacks(tGameModuleTable* table)
{
    table->MOD_GetCustomExport = MOD_GetCustomExport;
    table->MOD_SvGameInit = MOD_SvGameInit;
    table->MOD_SvGameEnd = MOD_SvGameEnd;
    table->MOD_SvGameRestart = MOD_SvGameRestart;
    table->MOD_SvSetGameRules = MOD_SvSetGameRules;
    table->MOD_SvUpdateGameRules = MOD_SvUpdateGameRules;
    table->MOD_SvUpdatePaused = MOD_SvUpdatePaused;
    table->MOD_SvClearGameRules = MOD_SvClearGameRules;
    table->MOD_SvClientConnect = MOD_SvClientConnect;
    table->MOD_SvClientDisconnect = MOD_SvClientDisconnect;
    table->MOD_SvClientJoinGame = MOD_SvClientJoinGame;
    table->MOD_SvClientCommand = MOD_SvClientCommand;
    table->MOD_SvClientObserverCommand = MOD_SvClientObserverCommand;
    table->MOD_SvClientUpdate = MOD_SvClientUpdate;
    table->MOD_SvGetBestTeamForClient = MOD_SvGetBestTeamForClient;
    table->MOD_FindSpawnPoint = MOD_FindSpawnPoint;
    table->MOD_SvCreatePlayerEntity = MOD_SvCreatePlayerEntity;
    table->MOD_SvSpawnPlayerEntity = MOD_SvSpawnPlayerEntity;
    table->MOD_SvCreateBotEntity = MOD_SvCreateBotEntity;
    table->MOD_SvSpawnBotEntity = MOD_SvSpawnBotEntity;
    table->MOD_SvParseMessage = MOD_SvParseMessage;
    table->MOD_SvPrecacheData = MOD_SvPrecacheData;
    table->MOD_SvSetPrecacheName = MOD_SvSetPrecacheName;
    table->MOD_ClUpdateNonClientCamera = MOD_ClUpdateNonClientCamera;
    table->MOD_ClUpdateObserverCamera = MOD_ClUpdateObserverCamera;
    table->MOD_ClUpdateClientCamera = MOD_ClUpdateClientCamera;
    table->ClGetClientInput = ClGetClientInput;
    table->MOD_ClParseMessage = MOD_ClParseMessage;
    table->MOD_ClGameLoaded = MOD_ClGameLoaded;
    table->MOD_ClGameUnload = MOD_ClGameUnload;
    table->MOD_SvObjectsDeleted = MOD_SvObjectsDeleted;
    table->MOD_SvSaveGame = MOD_SvSaveGame;
    table->MOD_SvLoadGame = MOD_SvLoadGame;
    table->MOD_GameSaveData = MOD_GameSaveData;
    table->MOD_GameRestoreData = MOD_GameRestoreData;
    table->GetBatchModeParametersMod = GetBatchModeParametersMod;
}
