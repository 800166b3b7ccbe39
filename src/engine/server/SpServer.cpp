/*
 * Runs the local server from listening through its ticks to shutdown, and the joining and leaving
 * of its single client. StartListen brings up physics and the game module and leaves the server
 * listening; ClJoin prepares client 0's record and enters the client only if a game has started.
 * Update then handles messages, the pending command, the world and the HUD, in that order.
 * StopServer works from any state, and both StartListen and the destructor rely on it.
 */
#include "engine/server/SpServer.h"

#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/render/front/Render.h"
#include "engine/server/ServerHost.h"
#include "engine/world/Level.h"

cSpServer* g_pSpServer = nullptr;

namespace {

// Set once the physics world's constants are set up; cleared with the manager that needed them.
int32_t s_bPhysWorldReady = 0;

} // namespace

cSpServer::cSpServer()
    : m_SvStmIn(STREAM_BYTES, STREAM_BYTES), m_SvStmOut(STREAM_BYTES, STREAM_BYTES),
      m_ClStmIn(STREAM_BYTES, STREAM_BYTES), m_ClStmOut(STREAM_BYTES, STREAM_BYTES)
{
    guard(cSpServer::cSpServer);
    cfLobby = 0;
    // Null first, because InitPhysManager keeps a manager it finds.
    m_pPhysManager = nullptr;
    InitPhysManager();
    InitGameStates();
    ClearConfigStrings(1, 1);
    RegisterConsole();
    unguard;
}

cSpServer::~cSpServer()
{
    guard(cSpServer::~cSpServer);
    StopServer();
    // StopServer has already done this; the repeat returns at the null pointer.
    DestroyPhysManager();
    ReleaseSavedClients();
    DoneConsole();
    ClearConfigStrings(0, 1);
    unguard;
}

void cSpServer::InitPhysManager()
{
    guard(cSpServer::InitPhysManager);
    if (m_pPhysManager)
        return;
    m_pPhysManager = new cPhysManager(PHYS_CAPACITY, PHYS_CAPACITY);
    if (!s_bPhysWorldReady) {
        PhysWorldInit();
        PhysWorldSetParam("gravity", "9.81f");
        s_bPhysWorldReady = 1;
    }
    unguard;
}

void cSpServer::DestroyPhysManager()
{
    guard(cSpServer::DestroyPhysManager);
    if (!m_pPhysManager)
        return;
    m_pPhysManager->DumpReport(0);
    WorldRelease();
    delete m_pPhysManager;
    m_pPhysManager = nullptr;
    s_bPhysWorldReady = 0;
    unguard;
}

int cSpServer::StartListen(int maxClients, const char* password, int flags)
{
    guard(cSpServer::StartListen);
    if (m_nState != Server_NotStarted)
        StopServer();
    m_nJoinedClients = 0;
    if (m_pSvMultiplayer)
        m_pSvMultiplayer->Scan("0");
    SetError(ERROR_NONE);
    SetState(Server_Listening);
    // Needed after a StopServer, which destroys the manager; one still in place is kept.
    InitPhysManager();
    SvGameInit();
    return 1;
    unguard;
}

int cSpServer::StopServer()
{
    guard(cSpServer::StopServer);
    ServerSetWorldForceReload(1);
    SetBspSide(1);
    if (m_nState != Server_NotStarted) {
        EndGameRules();
        KillClient(0);
        SvGameEnd();
        // Entities are linked to the physics manager, so they go before it is destroyed below.
        DeleteAllObjects();
        SvObjectsDeleted();
        SetState(Server_NotStarted);
    }
    DestroyPhysManager();
    ClearConfigStrings(0, 1);
    ReleaseSavedClients();
    return 1;
    unguard;
}

int cSpServer::Listen()
{
    guard(cSpServer::Listen);
    if (m_nState != Server_Listening && m_nState != Server_GameStarted)
        return 0;
    CheckAndParseClientMessage(0);
    return 1;
    unguard;
}

// Remembers one step back only: setting the same state twice makes the previous state equal to the
// current one.
void cSpServer::SetState(int state)
{
    m_nPrevState = m_nState;
    m_nState = state;
}

const char* cSpServer::SetError(int code)
{
    m_nError = code;
    return GetErrorMessage(code);
}

const char* cSpServer::GetErrorMessage(int code)
{
    switch (code) {
    case ERROR_NONE:
        return "No error";
    case ERROR_LOAD_MAP:
        return "Unable to load map";
    case ERROR_CREATE_SERVER:
        return "Unable to create server";
    default:
        return "Unknown error";
    }
}

int cSpServer::KillClient(int client)
{
    guard(cSpServer::KillClient);
    if (client != 0)
        return 0;
    // The game module hears of the leaving before the player entity is flagged for removal.
    SvClientDisconnect(0);
    RemoveClientEntity(0, nullptr);
    DisconnectClient(0);
    return 1;
    unguard;
}

int cSpServer::KillClientByName(const char* name)
{
    guard(cSpServer::KillClientByName);
    // An empty name is refused first, since it would match a client whose own name is empty.
    if (!name || !name[0] || strcasecmp(name, m_Client.m_Stats.m_szName) != 0)
        return 0;
    return KillClient(0);
    unguard;
}

const char* cSpServer::GetTeamName(int team) const
{
    // Team 1 reads entry 150; teams -1 and 7 both become 4 and read entry 153, the last before the
    // model names.
    if (team < 0 || team > TEAM_NONE)
        team = TEAM_NONE;
    return m_apConfigStrings[CONFIG_TEAM_NAMES + team];
}

void cSpServer::SetClientGameStarting(int client)
{
    m_Client.m_nState = ClientInfo_GameStarting;
}

void cSpServer::ClJoin()
{
    guard(cSpServer::ClJoin);
    // For a client already in the game the record stays as it is and the count does not rise
    // again.
    if (m_nClientState == CLIENT_NOTJOINED) {
        m_Client = tClientRecord{};
        m_Client.m_Stats.m_nTeam = TEAM_NONE;
        ResetClientInfo(0);
        SvClientConnect(0);
        m_Client.m_nState = ClientInfo_Authenticated;
        InitClientStats(0, 0);
        ++m_nJoinedClients;
    }
    if (g_GameTable.MOD_ClGameLoaded)
        g_GameTable.MOD_ClGameLoaded();
    Listen();
    if (m_nState == Server_GameStarted)
        ClientJoinGame(0);
    unguard;
}

void cSpServer::ClDisconnect()
{
    guard(cSpServer::ClDisconnect);
    // Set before the game is unloaded, so code asking for the state during the unload callback
    // sees the client as gone.
    m_nClientState = CLIENT_NOTJOINED;
    ClStopGame();
    if (m_nJoinedClients > 0)
        --m_nJoinedClients;
    unguard;
}

void cSpServer::ClStopGame()
{
    guard(cSpServer::ClStopGame);
    if (g_GameTable.MOD_ClGameUnload)
        g_GameTable.MOD_ClGameUnload();
    g_InterfaceTable.MOD_DestroyHud();
    if (g_pRender)
        g_pRender->DisableFog();
    unguard;
}

void cSpServer::ClientDisconnected(int client)
{
    guard(cSpServer::ClientDisconnected);
    if (client != 0)
        return;
    RemoveClientEntity(0, nullptr);
    ClDisconnect();
    unguard;
}

int cSpServer::Update(float dt)
{
    guard(cSpServer::Update);
    SetBspSide(1);
    m_fTickTime += dt;
    // Word 0 of the game data is the pause flag that SvPauseGame writes: while it is set the clock
    // stands still, but messages, commands and the HUD are still served.
    if (m_anGameData[0] == 0)
        m_fGameClock += m_fTickTime;
    if (m_nState == Server_GameStarted) {
        Listen();
        // Taken before the world update, so a command sent in this step already acts in it.
        if (g_PendingCommand.m_bPending)
            ParseClientCommand(0);
        UpdateGame(m_fTickTime);
        g_InterfaceTable.MOD_UpdateHud(&m_Client.m_Data, m_fTickTime);
    }
    m_fTickTime = 0.0f;
    return 1;
    unguard;
}
