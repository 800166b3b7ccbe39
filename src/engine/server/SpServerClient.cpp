// Client 0's record: the stats block with its change mask, the client data and
// the local client's way into a started game. Only client 0 exists; other
// numbers are answered with null, a default or nothing.

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/ObjEntity.h"
#include "engine/server/ModuleTables.h"
#include "engine/server/SpServer.h"

namespace {

// Change-mask bits of the stats block.
constexpr uint32_t MASK_NAME = 1u << 0;
constexpr uint32_t MASK_TEAM = 1u << 1;
constexpr uint32_t MASK_READY = 1u << 2;
constexpr uint32_t MASK_ENTITY = 1u << 3;
constexpr uint32_t MASK_EXTRA = 1u << 4;
constexpr uint32_t MASK_VALUES = 5; // value i: bit 5 + i
constexpr uint32_t MASK_ALL = 0x1FFF;

} // namespace

int cSpServer::GetPlayerId(const cObjEntity* entity) const
{
    if (!entity)
        return -1;
    return entity->m_State.m_nSlot == m_Client.m_Data.m_nPlayerEntity ? 0 : -1;
}

tClientData* cSpServer::GetClientData(int client)
{
    return client == 0 ? &m_Client.m_Data : nullptr;
}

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
    strncpy(stats.m_szName, name, sizeof(stats.m_szName) - 1);
    stats.m_szName[sizeof(stats.m_szName) - 1] = '\0';
    stats.m_dwChangeMask |= MASK_NAME;
    m_bClientInfoChanged = 1;
    unguard;
}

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

void cSpServer::SetClientEntity(int client, int entityIndex)
{
    if (client != 0)
        return;
    m_Client.m_Stats.m_nEntity = entityIndex;
    m_Client.m_Data.m_nPlayerEntity = entityIndex;
    m_Client.m_Stats.m_dwChangeMask |= MASK_ENTITY;
    m_bClientInfoChanged = 1;
}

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
    m_Client.m_Stats.m_dwChangeMask |= 1u << (MASK_VALUES + index);
    m_bClientInfoChanged = 1;
}

void cSpServer::InitClientStats(int client, uint32_t keepMask)
{
    if (client != 0)
        return;
    tClientStats& stats = m_Client.m_Stats;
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

void cSpServer::ResetClientInfo(int client)
{
    if (client != 0)
        return;
    m_Client.m_LastCmd = tUserCmd{};
    m_Client.m_Data = tClientData{};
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
    if (outPosition)
        *outPosition = g_vZero;
    if (cObjEntity* entity = GetEntity(m_Client.m_Data.m_nPlayerEntity)) {
        entity->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
        if (outPosition)
            *outPosition = entity->m_vPos;
    }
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

// Stand-in until spawning lands: the joining client enters the game without an
// entity, and the game module is told that it joined.
void cSpServer::ClientJoinGame(int client)
{
    guard(cSpServer::ClientJoinGame);
    if (client != 0)
        return;
    m_Client.m_nState = ClientInfo_GameStarted;
    g_PendingCommand = tPendingCommand{};
    g_PendingCommand.m_bPending = 1;
    m_nClientState = CLIENT_INGAME;
    SvClientJoinGame(0);
    unguard;
}

// Stand-in until spawning lands: the game is not asked for a player entity.
cObjEntity* cSpServer::SpawnClient(int client)
{
    return nullptr;
}

// Stand-in until spawning lands: no spawn point is looked for.
void cSpServer::SpawnObserver(int client) {}

void cSpServer::BeginCamera(const cObjEntity* entity)
{
    if (entity && entity->m_State.m_nSlot != -1)
        m_Client.m_Data.m_nViewEntity = entity->m_State.m_nSlot;
}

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
