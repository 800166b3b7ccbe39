// Client 0's record: the stats block with its change mask, the client data,
// the join to a started game (fresh or from a saved game's record), spawning
// as player or observer, cameras and text messages. Only client 0 exists;
// other numbers are answered with null, a default or nothing.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/server/SpServer.h"
#include "engine/world/LevelLinks.h"

namespace {

// Change-mask bits of the stats block.
constexpr uint32_t MASK_NAME = 1u << 0;
constexpr uint32_t MASK_TEAM = 1u << 1;
constexpr uint32_t MASK_READY = 1u << 2;
constexpr uint32_t MASK_ENTITY = 1u << 3;
constexpr uint32_t MASK_EXTRA = 1u << 4;
constexpr uint32_t MASK_VALUES = 5; // value i: bit 5 + i
// Bits 0 to 12: the five single fields take bits 0 to 4 and the eight values take 5 to 12, so
// value 7 is 0x1000. A new field or value needs this mask widened too.
constexpr uint32_t MASK_ALL = 0x1FFF;

// The address a saved client record names.
constexpr const char* LOCAL_HOST = "127.0.0.1";
constexpr int LOCAL_PORT = 8888;

} // namespace

int cSpServer::GetPlayerId(const cObjEntity* entity) const
{
    if (!entity)
        return -1;
    return entity->m_State.m_nSlot == m_Client.m_Data.m_nPlayerEntity ? 0 : -1;
}

// The pointer leads into the live record, so changes made through it take effect at once.
tClientData* cSpServer::GetClientData(int client)
{
    return client == 0 ? &m_Client.m_Data : nullptr;
}

// Writes through this pointer skip the change mask and m_bClientInfoChanged, which the setters
// below keep up to date.
tClientStats* cSpServer::GetClientStats(int client)
{
    return client == 0 ? &m_Client.m_Stats : nullptr;
}

const char* cSpServer::GetClientName(int client) const
{
    return client == 0 ? m_Client.m_Stats.m_szName : "invalid client";
}

int cSpServer::GetClientTeam(int client) const
{
    return client == 0 ? m_Client.m_Stats.m_nTeam : TEAM_NONE;
}

// The two refusals differ: 0 for another client, -1 for an index outside 0 to 7.
int cSpServer::GetClientStatsInfo(int client, int index) const
{
    if (client != 0)
        return 0;
    return index >= 0 && index < 8 ? m_Client.m_Stats.m_anValues[index] : -1;
}

void cSpServer::SetClientStatsName(int client, const char* name)
{
    guard(cSpServer::SetClientStatsName);
    tClientStats& stats = m_Client.m_Stats;
    if (client != 0 || !name || strncmp(stats.m_szName, name, sizeof(stats.m_szName)) == 0)
        return;
    // strncpy adds no terminator when the name fills the space, so the last byte is set by hand. A
    // longer name is cut to the buffer size less one.
    strncpy(stats.m_szName, name, sizeof(stats.m_szName) - 1);
    stats.m_szName[sizeof(stats.m_szName) - 1] = '\0';
    stats.m_dwChangeMask |= MASK_NAME;
    m_bClientInfoChanged = 1;
    unguard;
}

// Setting the team it already has leaves the mask and the changed flag alone, so repeated calls
// report nothing new.
void cSpServer::SetClientTeam(int client, int team)
{
    if (client != 0 || m_Client.m_Stats.m_nTeam == team)
        return;
    m_Client.m_Stats.m_nTeam = team;
    m_Client.m_Stats.m_dwChangeMask |= MASK_TEAM;
    m_bClientInfoChanged = 1;
}

void cSpServer::SetClientReady(int client, int ready)
{
    if (client != 0 || m_Client.m_Stats.m_nReady == ready)
        return;
    m_Client.m_Stats.m_nReady = ready;
    m_Client.m_Stats.m_dwChangeMask |= MASK_READY;
    m_bClientInfoChanged = 1;
}

// The index is held in both the stats and the client data, and both are written here so that they
// agree; GetPlayerId and RemoveClientEntity read the copy in the data. An index of -1 means no
// entity. There is no test for an equal value, so each call for client 0 marks a change.
void cSpServer::SetClientEntity(int client, int entityIndex)
{
    if (client != 0)
        return;
    m_Client.m_Stats.m_nEntity = entityIndex;
    m_Client.m_Data.m_nPlayerEntity = entityIndex;
    m_Client.m_Stats.m_dwChangeMask |= MASK_ENTITY;
    m_bClientInfoChanged = 1;
}

// The view entity is not part of the stats block, so no change bit is set.
void cSpServer::SetViewClientEntity(int client, int entityIndex)
{
    if (client == 0)
        m_Client.m_Data.m_nViewEntity = entityIndex;
}

void cSpServer::SetClientStatsInfo(int client, int index, int value)
{
    if (client != 0 || index < 0 || index >= 8 || m_Client.m_Stats.m_anValues[index] == value)
        return;
    m_Client.m_Stats.m_anValues[index] = value;
    // Value 3, for example, sets bit 5 + 3 = 8, which is 0x100. The range test above keeps the
    // shift within MASK_ALL.
    m_Client.m_Stats.m_dwChangeMask |= 1u << (MASK_VALUES + index);
    m_bClientInfoChanged = 1;
}

// Bits set in keepMask name the fields that survive; the others get their defaults. ClientJoinGame
// passes name and team, 1 | 2 = 3, so ready, entity, extra and the eight values are reset.
void cSpServer::InitClientStats(int client, uint32_t keepMask)
{
    if (client != 0)
        return;
    tClientStats& stats = m_Client.m_Stats;
    // Kept fields are marked as changed too, so the whole block counts as new.
    stats.m_dwChangeMask = MASK_ALL;
    if (!(keepMask & MASK_NAME))
        memset(stats.m_szName, 0, sizeof(stats.m_szName));
    if (!(keepMask & MASK_TEAM))
        stats.m_nTeam = TEAM_NONE;
    if (!(keepMask & MASK_READY))
        stats.m_nReady = 0;
    if (!(keepMask & MASK_ENTITY))
        stats.m_nEntity = -1;
    if (!(keepMask & MASK_EXTRA))
        stats.m_nExtra = 9999;
    for (int i = 0; i < 8; ++i)
        if (!(keepMask & (1u << (MASK_VALUES + i))))
            stats.m_anValues[i] = 0;
    m_bClientInfoChanged = 1;
}

// Clears the command, the client data and the observer's view. Of the stats only the entity index
// is touched; InitClientStats resets the rest.
void cSpServer::ResetClientInfo(int client)
{
    if (client != 0)
        return;
    m_Client.m_LastCmd = tUserCmd{};
    m_Client.m_Data = tClientData{};
    // This has to follow the reset of m_Data, which would otherwise overwrite the -1 stored there.
    SetClientEntity(0, -1);
    m_Client.m_Data.m_nViewEntity = -1;
    m_Client.m_vObserverPos = g_vZero;
    m_Client.m_vObserverAngles = g_vZero;
}

// The entity is only flagged: it leaves at the next world update.
void cSpServer::RemoveClientEntity(int client, tVect3* outPosition)
{
    guard(cSpServer::RemoveClientEntity);
    if (client != 0)
        return;
    // Written first so that a caller gets a defined position even when the client has no entity.
    if (outPosition)
        *outPosition = g_vZero;
    if (cObjEntity* entity = GetEntity(m_Client.m_Data.m_nPlayerEntity)) {
        entity->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
        if (outPosition)
            *outPosition = entity->m_vPos;
    }
    // The index is dropped only after the lookup above has used it. From here on the client no
    // longer refers to the entity, although it is still waiting to be removed.
    SetClientEntity(0, -1);
    m_Client.m_Data.m_nViewEntity = -1;
    unguard;
}

void cSpServer::DisconnectClient(int client)
{
    guard(cSpServer::DisconnectClient);
    if (client == 0)
        ClDisconnect();
    unguard;
}

// The text sits in one static buffer that each call rewrites with the same content, so callers
// must not free it. It is the key by which RestoreSavedClient finds a record, so changing the host
// or port means records saved before no longer match.
const char* cSpServer::GetLocalAddress()
{
    static char s_szAddress[tSavedClient::ADDRESS_LENGTH];
    snprintf(s_szAddress, sizeof(s_szAddress), "%s:%d", LOCAL_HOST, LOCAL_PORT);
    return s_szAddress;
}

// The counterpart of RestoreSavedClient: a field added to one must be added to the other, or it is
// lost over a save and load.
tSavedClient cSpServer::MakeSavedClient() const
{
    tSavedClient saved = {};
    saved.m_Stats = m_Client.m_Stats;
    saved.m_LastCmd = m_Client.m_LastCmd;
    saved.m_Data = m_Client.m_Data;
    saved.m_vObserverPos = m_Client.m_vObserverPos;
    saved.m_vObserverAngles = m_Client.m_vObserverAngles;
    snprintf(saved.m_szAddress, sizeof(saved.m_szAddress), "%s", GetLocalAddress());
    return saved;
}

// The client state and the pending command are set before the test whether joining is possible, so
// they hold even on the early return. After that a saved record is tried first, and a fresh join
// follows if none fits.
void cSpServer::ClientJoinGame(int client)
{
    guard(cSpServer::ClientJoinGame);
    m_Client.m_nState = ClientInfo_GameStarted;
    // The first tick in the game hands the game an empty command.
    g_PendingCommand = tPendingCommand{};
    g_PendingCommand.m_bPending = 1;
    m_nClientState = CLIENT_INGAME;
    // With a lobby the join goes ahead while the server is listening; without one the game must
    // have started.
    const bool canJoin = cfLobby ? m_nState == Server_Listening : m_nState == Server_GameStarted;
    if (!canJoin)
        return;
    // A successful restore ends the join here, because RestoreSavedClient has already rebuilt the
    // HUD and called SvClientJoinGame. Going on would reset the restored record.
    if (m_bSavedGame && RestoreSavedClient(client))
        return;
    const int team = GetClientTeam(client);
    ResetClientInfo(client);
    InitClientStats(client, MASK_NAME | MASK_TEAM);
    // The team must be settled before spawning, since the choice between observer and player and
    // the spawn point depend on it.
    if (team == TEAM_NONE)
        SetClientTeam(client, SvGetBestTeamForClient(client));
    // In a lobby nobody spawns yet.
    if (!cfLobby) {
        if (GetClientTeam(client) == TEAM_OBSERVERS)
            SpawnObserver(client);
        else
            SpawnClient(client);
    }
    g_InterfaceTable.MOD_DestroyHud();
    g_InterfaceTable.MOD_CreateHud();
    SvClientJoinGame(client);
    unguard;
}

// Takes the first record whose address matches the local one, ignoring case. False sends
// ClientJoinGame on to a fresh join.
bool cSpServer::RestoreSavedClient(int client)
{
    guard(cSpServer::RestoreSavedClient);
    const char* address = GetLocalAddress();
    for (const tSavedClient& saved : m_SavedClients) {
        if (strcasecmp(saved.m_szAddress, address) != 0)
            continue;
        if (client != 0)
            return false;
        m_Client.m_Stats = saved.m_Stats;
        m_Client.m_LastCmd = saved.m_LastCmd;
        m_Client.m_Data = saved.m_Data;
        m_Client.m_vObserverPos = saved.m_vObserverPos;
        m_Client.m_vObserverAngles = saved.m_vObserverAngles;
        // Must come after the stats are copied, because the copy brings the saved mask with it.
        // The full mask marks each restored field as changed.
        m_Client.m_Stats.m_dwChangeMask = MASK_ALL;
        g_InterfaceTable.MOD_DestroyHud();
        g_InterfaceTable.MOD_CreateHud();
        SvClientJoinGame(0);
        // The player is looked up by the saved index rather than created, so the restored entities
        // must already be in their old places.
        SvClientEnteredGame(0, GetEntity(m_Client.m_Data.m_nPlayerEntity));
        return true;
    }
    return false;
    unguard;
}

// Replaces the client's entity with a new one at a spawn point. Null means the game created none
// and the client is now an observer.
cObjEntity* cSpServer::SpawnClient(int client)
{
    guard(cSpServer::SpawnClient);
    if (client != 0)
        return nullptr;
    tVect3 previous = g_vZero;
    const int team = GetClientTeam(0);
    // Besides flagging the old entity, this fetches its position, which FindSpawnPoint later
    // receives as the previous place. Without an old entity it is g_vZero.
    RemoveClientEntity(0, &previous);
    cObjEntity* entity = SvCreatePlayerEntity(0);
    if (!entity) {
        SetClientTeam(0, TEAM_OBSERVERS);
        SpawnObserver(0);
        return nullptr;
    }
    // A full table leaves the client without a player entity index; the entity is still placed.
    SetClientEntity(0, AddEntity(entity));
    SvSpawnPlayerEntity(entity, team, 0);
    tVect3 position = g_vZero;
    tVect3 angles = g_vZero;
    FindSpawnPoint(&position, &angles, team, &previous, entity);
    // Position and angles are set before the bounds and the level links are refreshed, so that
    // both are worked out for the new place.
    entity->Move(&position);
    entity->SetAngle(&angles);
    entity->UpdateAABB();
    if (g_pLevel)
        BspUpdateEntity(*g_pLevel, entity);
    // Copied after SetClientEntity has stored the new index; RemoveClientEntity had set the view
    // to -1.
    m_Client.m_Data.m_nViewEntity = m_Client.m_Data.m_nPlayerEntity;
    m_Client.m_Data.m_nMode = MODE_PLAYER;
    return entity;
    unguard;
}

// An observer looks from the spawn point of the game's team.
void cSpServer::SpawnObserver(int client)
{
    guard(cSpServer::SpawnObserver);
    if (client != 0)
        return;
    RemoveClientEntity(0, nullptr);
    // The spawn point is written straight into the client's observer fields, and the null entity
    // tells that nothing is being placed.
    FindSpawnPoint(&m_Client.m_vObserverPos, &m_Client.m_vObserverAngles, TEAM_GAME, &g_vZero, nullptr);
    m_Client.m_Data.m_nMode = MODE_OBSERVER;
    SetClientTeam(0, TEAM_OBSERVERS);
    unguard;
}

// An entity with slot -1 has no index to look through, so the view stays as it was.
void cSpServer::BeginCamera(const cObjEntity* entity)
{
    if (entity && entity->m_State.m_nSlot != -1)
        m_Client.m_Data.m_nViewEntity = entity->m_State.m_nSlot;
}

// The entity serves only as a validity test. The view goes back to the player, not to an earlier
// camera: with player 3, starting cameras 12 and then 15 and ending 15 gives 3, not 12.
void cSpServer::EndCamera(const cObjEntity* entity)
{
    if (entity && entity->m_State.m_nSlot != -1)
        m_Client.m_Data.m_nViewEntity = m_Client.m_Data.m_nPlayerEntity;
}

int cSpServer::SendTextMessage(const char* text, int a, int b)
{
    guard(cSpServer::SendTextMessage);
    if (text)
        g_InterfaceTable.MOD_ChatMessage(text, a);
    return 1;
    unguard;
}

int cSpServer::SendTextMessage2Player(int client, const char* text)
{
    if (client != 0)
        return 1;
    return text ? 0 : 1;
}

// Returns string literals, never null, so the result can be printed directly and must not be
// freed. A new state needs its own case, or it gets the default text.
const char* cSpServer::GetClientStateDesc(int state)
{
    switch (state) {
    case ClientInfo_Joining:
        return "ClientInfo_Joining";
    case ClientInfo_Authenticated:
        return "ClientInfo_Authenticated";
    case ClientInfo_GameStarting:
        return "ClientInfo_GameStarting";
    case ClientInfo_GameStarted:
        return "ClientInfo_GameStarted";
    default:
        return "UnknownSvClientState";
    }
}
