// The game on the server: its start on a map, restart and stop, the world
// update of each tick, and the links of entities to physics and the level as
// they come and go.

#include <cstdio>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/server/GameManagerSp.h"
#include "engine/server/ServerHost.h"
#include "engine/server/SpServer.h"
#include "engine/world/LevelLinks.h"
#include "engine/world/LevelState.h"
#include "engine/world/bsp/BspProfile.h"
#include "platform/system/Clock.h"
#include "platform/system/Memory.h"

namespace {

constexpr int LIST_NAME_LENGTH = 255;

// The sound and model precache of one map start, closed on every way out of it.
class cPrecacheBracket
{
public:
    // Opens the sound precache first and the model precache second; Close ends them in the reverse
    // order.
    cPrecacheBracket()
    {
        ServerBeginSoundPrecache();
        if (g_pModelManager) {
            g_pModelManager->SetPrecacheMode(1);
            g_pModelManager->BeginPrecache();
        }
    }
    ~cPrecacheBracket() { Close(); }
    // A copy would close the same precache a second time.
    cPrecacheBracket(const cPrecacheBracket&) = delete;
    cPrecacheBracket& operator=(const cPrecacheBracket&) = delete;

    void Close()
    {
        if (m_bClosed)
            return;
        // Set before the calls below, so that an error in one of them does not make the destructor
        // run them again.
        m_bClosed = true;
        if (g_pModelManager) {
            g_pModelManager->EndPrecache();
            g_pModelManager->SetPrecacheMode(0);
        }
        ServerEndSoundPrecache();
    }

private:
    bool m_bClosed = false;
};

// Every entity, then every temporary entity, in slot order.
template <class F>
void ForEachEntity(cObjEntity** entities, int count, cObjEntity** temps, int tempCount, F fn)
{
    // The counts are copies taken at the call, so entities added by fn beyond them are not
    // visited, unlike in the update loop of UpdateGame.
    for (int i = 0; i < count; ++i)
        if (entities[i])
            fn(entities[i]);
    for (int i = 0; i < tempCount; ++i)
        if (temps[i])
            fn(temps[i]);
}

void SetFirstPerson(cObjEntity* entity, bool on)
{
    if (on)
        entity->m_State.m_wFlags |= cObjEntity::STATE_FIRST_PERSON;
    else
        entity->m_State.m_wFlags &= ~cObjEntity::STATE_FIRST_PERSON;
}

} // namespace

// This also clears m_bMapChange, so RestartGame has to read the flag and the next map's name
// before it calls StartGame. Clearing m_anGameData lifts a pause as well, since its first word
// makes UpdateGame take the paused path.
void cSpServer::InitGameStates()
{
    m_bRestart = 0;
    m_bMapChange = 0;
    m_fGameClock = 0.0f;
    m_fTickTime = 0.0f;
    m_nUpdateCount = 0;
    for (int32_t& word : m_anGameData)
        word = 0;
}

// Returns 1 once the map is up and 0 if the start is refused; errors raised while entities or
// rules are made are passed on after the cleanup. For a saved game the state stays at
// Server_Listening and the client is not joined here.
int cSpServer::StartGame(const char* mapName, int savedGame)
{
    guard(cSpServer::StartGame);
    // A copy: the name may be the text of a console variable that the start changes.
    const std::string map = mapName ? mapName : "";
    // The differences from this start are unsigned, so they stay right when the tick counter
    // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const uint32_t start = platform::GetTickCount();
    cfLobby = 0;
    if (g_pConsole)
        g_pConsole->Latch();
    SetBspSide(1);
    cPrecacheBracket precache;

    InitGameStates();
    // This has to come before SpawnEntityes, whose entities fill the precache lists again from
    // place 0.
    ClearConfigStrings(1, 0);
    ResetClientsInfo();
    if (m_nState == Server_NotStarted)
        StartListen(1, "", 0);
    if (m_nState == Server_GameStarting || m_nState == Server_GameStarted)
        StopGame();
    // StopGame brings only a started game back to listening. A server in any other state ends the
    // start here, and no error is set at this point.
    if (m_nState != Server_Listening)
        return 0;

    char listName[LIST_NAME_LENGTH + 1];
    snprintf(listName, sizeof(listName), "%s.list", map.c_str());
    PakBeginLog();
    ServerSetWorldForceReload(1);
    const int loaded = ServerLoadWorld(map.c_str());
    // The switch is global and StopGame also turns it on, so it is turned off here whether or not
    // the load worked.
    ServerSetWorldForceReload(0);
    m_bSavedGame = savedGame;
    if (!loaded) {
        SetError(ERROR_LOAD_MAP);
        return 0;
    }
    // What the text or the game's start made before an error would outlive the game
    // it was made for.
    try {
        // A saved game brings its own entities.
        if (!savedGame && !SpawnEntityes(g_pLevel ? BspEntityText(*g_pLevel) : nullptr)) {
            EndRefusedMap();
            SetError(ERROR_LOAD_MAP);
            return 0;
        }
        ServerAnnounceWorld();
        SetMapName(map.c_str());
        SvGameRestart();
        // Set before the call, so that if SvSetGameRules fails halfway, EndRefusedMap still clears
        // the rules through EndGameRules.
        m_bGameRulesSet = 1;
        SvSetGameRules();
    } catch (...) {
        EndRefusedMap();
        throw;
    }

    char precacheName[PRECACHE_NAME_SIZE];
    snprintf(precacheName, sizeof(precacheName), "%s", listName);
    // SvSetPrecacheName gets the writable buffer, and the log is closed under whatever name it
    // holds afterwards.
    SvSetPrecacheName(precacheName);
    Printf(CH_SYSTEM, "END LOG : '%s'\n", precacheName);
    PakEndLog(precacheName);

    const uint32_t mapTime = platform::GetTickCount() - start;
    if (!savedGame) {
        SetState(Server_GameStarted);
        ClJoin();
    }
    // Closed here rather than by the destructor, so that its time counts in the total. With 5000
    // ms for the map and 6200 ms in all, the client share is 1200 ms.
    precache.Close();
    const uint32_t total = platform::GetTickCount() - start;
    Printf(CH_SERVER, "loading time : %dms (map : %dms, client: %dms)\n", int(total), int(mapTime),
           int(total - mapTime));
    platform::TouchHeapReserve();
    return 1;
    unguard;
}

void cSpServer::RestartGame()
{
    guard(cSpServer::RestartGame);
    m_bRestart = 0;
    std::string map;
    // A requested map change wins over cfMapName, and its flag is used up here, so a later plain
    // restart stays on the current map.
    if (m_bMapChange) {
        m_bMapChange = 0;
        map = m_szNextMap;
    } else if (m_pCfMapName && m_pCfMapName->GetString()) {
        map = m_pCfMapName->GetString();
    }
    // Like a console command, an error of the level's entity text ends the restart, not the run.
    try {
        StartGame(map.c_str(), 0);
    } catch (...) {
        // As in the console commands, the caught error must not stay stored as the current one.
        cDebugSystem::EnableMsgStorage(0);
        Printf(CH_SERVER, "restart on '%s' failed; the server stays in %s\n", map.c_str(), GetStateDesc(m_nState));
    }
    unguard;
}

int cSpServer::StopGame()
{
    guard(cSpServer::StopGame);
    SetBspSide(1);
    // StopGame leaves this switch on; StartGame turns it off after its load.
    ServerSetWorldForceReload(1);
    if (m_nState == Server_GameStarted) {
        // The client lets go of its player before the entities are deleted, so no index is left
        // pointing at a slot of the old game. The state changes last, after the rules, the
        // entities and the client's side have ended.
        m_Client.m_nState = ClientInfo_Authenticated;
        m_Client.m_Data.m_nPlayerEntity = -1;
        EndGameRules();
        DeleteAllObjects();
        SvObjectsDeleted();
        ClStopGame();
        SetState(Server_Listening);
    }
    return 1;
    unguard;
}

void cSpServer::EndGameRules()
{
    guard(cSpServer::EndGameRules);
    // Either sign is enough: the flag covers a start that failed before the state reached
    // Server_GameStarted. Since the flag is cleared, a second call while the server is only
    // listening does nothing.
    if (!m_bGameRulesSet && m_nState != Server_GameStarted)
        return;
    m_bGameRulesSet = 0;
    SvClearGameRules();
    unguard;
}

void cSpServer::EndRefusedMap()
{
    guard(cSpServer::EndRefusedMap);
    // StopGame cleans up only after a started game. A map refused earlier needs the same steps for
    // rules and objects done here, without the client's part. The level is unloaded last, when the
    // objects are gone.
    if (m_nState == Server_GameStarted) {
        StopGame();
    } else {
        EndGameRules();
        DeleteAllObjects();
        SvObjectsDeleted();
    }
    ServerUnloadWorld();
    unguard;
}

// Besides a started game, the client must have finished joining and have a mode; until then the
// world stands still.
int cSpServer::CanUpdateGame()
{
    return m_nState == Server_GameStarted && m_Client.m_nState == ClientInfo_GameStarted
                   && m_Client.m_Data.m_nMode != MODE_NONE
               ? 1
               : 0;
}

// The order matters: entities act first, then physics moves bodies, then entities take over the
// physics result, and only then are their boxes and places in the level renewed. The player and
// the rules come last and see the finished positions.
int cSpServer::UpdateGame(float dt)
{
    guard(cSpServer::UpdateGame);
    if (!CanUpdateGame())
        return 0;
    cPathGrid::NewTick();
    // While paused, neither the update count nor the level time advances.
    if (m_anGameData[0])
        return SvUpdatePaused(dt);
    // The count runs from 0 to 32767 and then starts again at 0.
    if (++m_nUpdateCount > 32767)
        m_nUpdateCount = 0;
    if (g_pLevel)
        BspAdvanceTime(*g_pLevel, dt);

    BspLogin(BSP_USER_PATHFIND);
    if (g_pLevel && BspPathFinder(*g_pLevel))
        BspPathFinder(*g_pLevel)->Update();
    BspLogout(BSP_USER_PATHFIND);

    BspLogin(BSP_USER_AI);
    const tClientData& data = m_Client.m_Data;
    const int view = data.m_nViewEntity;
    // Done before the loop so that entities attached to the view entity find its flag for this
    // tick. The flag is on only when the camera is not in third person and the client views its
    // own player.
    if (cObjEntity* viewEntity = GetEntity(view))
        SetFirstPerson(viewEntity, cam_thirdPerson == 0 && view == data.m_nPlayerEntity && view != -1);
    // The count is read again at each step: entities added meanwhile above this slot update too.
    for (int i = 0; i < m_nCount; ++i) {
        cObjEntity* entity = m_ppEntities[i];
        if (!entity)
            continue;
        entity->Update(dt);
        if (entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE) {
            RemoveEntity2(entity, 1);
            // The entity may be gone after its removal, so nothing below may touch it.
            continue;
        }
        // Its flag was set above; the parent rule below would overwrite it.
        if (i == view)
            continue;
        // The flag passes from parent to child in slot order. With the view entity in slot 5, its
        // child in slot 9 gets it this tick, but a child of 9 in slot 7 was visited earlier and
        // follows one tick later.
        const cObjEntity* parent = entity->m_State.m_nParent != -1 ? GetEntity(entity->m_State.m_nParent) : nullptr;
        SetFirstPerson(entity, parent && (parent->m_State.m_wFlags & cObjEntity::STATE_FIRST_PERSON));
    }
    for (int i = 0; i < m_nTempCount; ++i) {
        cObjEntity* entity = m_ppTempEntities[i];
        if (!entity)
            continue;
        entity->Update(dt);
        if (entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE)
            RemoveTempEntity2(entity, 1);
    }
    BspLogout(BSP_USER_AI);

    BspLogin(BSP_USER_PHYSICS);
    if (m_pPhysManager)
        m_pPhysManager->Update(dt);
    BspLogout(BSP_USER_PHYSICS);

    // A pass of its own, so that every entity has its physics result before the first box is
    // computed below.
    ForEachEntity(m_ppEntities, m_nCount, m_ppTempEntities, m_nTempCount,
                  [](cObjEntity* entity) {
                      entity->CheckPhysics();
                      entity->m_bPhysSynced = 1;
                  });
    ForEachEntity(m_ppEntities, m_nCount, m_ppTempEntities, m_nTempCount, [](cObjEntity* entity) {
        // Entities with this flag keep the box and level place they got when they were linked.
        if (entity->m_wLinkFlags & cObjEntity::LINK_FIXED)
            return;
        entity->UpdateAABB();
        entity->m_bRelinked = 1;
        if (g_pLevel)
            BspUpdateEntity(*g_pLevel, entity);
    });

    // Looked up again by index, because the player may have been removed during the loop above.
    if (cObjEntity* player = GetEntity(data.m_nPlayerEntity))
        SvClientUpdate(player);
    SvUpdateGameRules(dt);
    return 1;
    unguard;
}

void cSpServer::LinkEntity(cObjEntity* entity)
{
    guard(cSpServer::LinkEntity);
    if (!entity)
        return;
    entity->m_bLinked = 1;
    if (m_pPhysManager)
        entity->LinkWithPhysics(m_pPhysManager);
    if (g_pLevel) {
        // The box must be current before the level files the entity by it.
        entity->UpdateAABB();
        BspUpdateEntity(*g_pLevel, entity);
        // The world's load count serves as the level id: it changes with each level.
        entity->m_nLevelStamp = g_nWorldLoadCount;
    }
    unguard;
}

int cSpServer::AddEntity(cObjEntity* entity)
{
    guard(cSpServer::AddEntity);
    const int slot = cObjManager::AddEntity(entity);
    // A slot of -1 means the entity was not taken, so it is not linked either. Entities from the
    // level's text do not come this way; SpawnEntityes links them after their Spawn.
    if (slot != -1)
        LinkEntity(entity);
    return slot;
    unguard;
}

int cSpServer::AddTempEntity(cObjEntity* entity)
{
    guard(cSpServer::AddTempEntity);
    const int slot = cObjManager::AddTempEntity(entity);
    if (slot != -1)
        LinkEntity(entity);
    return slot;
    unguard;
}

namespace {

// An entity linked into another level is not unlinked from this one.
void Unlink(cObjEntity* entity, int release)
{
    entity->m_bLinked = 0;
    // An entity stamped at load count 3 is left alone when the count is now 4. Resetting the stamp
    // to -1 keeps a second call from clearing the entity again.
    if (g_pLevel && entity->m_nLevelStamp == g_nWorldLoadCount) {
        BspClearEntity(*g_pLevel, entity);
        entity->m_nLevelStamp = -1;
    }
    entity->UnlinkWithPhysics(release);
}

} // namespace

int cSpServer::RemoveEntity2(cObjEntity* entity, int release)
{
    guard(cSpServer::RemoveEntity2);
    if (!entity)
        return 0;
    // Unlinking comes first, because the manager's removal may release the entity and leave
    // nothing to unlink.
    Unlink(entity, release);
    return cObjManager::RemoveEntity2(entity, release);
    unguard;
}

int cSpServer::RemoveTempEntity2(cObjEntity* entity, int release)
{
    guard(cSpServer::RemoveTempEntity2);
    if (!entity)
        return 0;
    // The same order as in RemoveEntity2: the links go while the entity still exists.
    Unlink(entity, release);
    return cObjManager::RemoveTempEntity2(entity, release);
    unguard;
}
