// The server's calls into the game module, through the engine's copy of the
// game table. Entries the game must fill are called without a test; the
// optional ones are skipped when empty.

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/SpServer.h"

// Hands server events to the game by calling the matching g_GameTable entry with the arguments
// unchanged; no state is kept here. The methods with an optional entry return 1 once it was called
// and 0 when it is empty, so their result tells that the call was made, not how it went. The two
// entity creators and the team query pass back the game's own answer instead. The game must have
// filled the table before the first call.
void cSpServer::SvGameInit()
{
    guard(cSpServer::SvGameInit);
    g_GameTable.MOD_SvGameInit();
    unguard;
}

void cSpServer::SvGameRestart()
{
    guard(cSpServer::SvGameRestart);
    g_GameTable.MOD_SvGameRestart();
    unguard;
}

void cSpServer::SvGameEnd()
{
    guard(cSpServer::SvGameEnd);
    g_GameTable.MOD_SvGameEnd();
    unguard;
}

void cSpServer::SvSetGameRules()
{
    guard(cSpServer::SvSetGameRules);
    g_GameTable.MOD_SvSetGameRules();
    unguard;
}

void cSpServer::SvUpdateGameRules(float dt)
{
    guard(cSpServer::SvUpdateGameRules);
    g_GameTable.MOD_SvUpdateGameRules(dt);
    unguard;
}

// A return of 0 tells the caller that the game has no paused update, 1 that it ran. Whatever the
// entry itself might report is not passed on.
int cSpServer::SvUpdatePaused(float dt)
{
    guard(cSpServer::SvUpdatePaused);
    if (!g_GameTable.MOD_SvUpdatePaused)
        return 0;
    g_GameTable.MOD_SvUpdatePaused(dt);
    return 1;
    unguard;
}

void cSpServer::SvClearGameRules()
{
    guard(cSpServer::SvClearGameRules);
    g_GameTable.MOD_SvClearGameRules();
    unguard;
}

int cSpServer::SvObjectsDeleted()
{
    guard(cSpServer::SvObjectsDeleted);
    if (!g_GameTable.MOD_SvObjectsDeleted)
        return 0;
    g_GameTable.MOD_SvObjectsDeleted();
    return 1;
    unguard;
}

void cSpServer::SvClientConnect(int client)
{
    guard(cSpServer::SvClientConnect);
    g_GameTable.MOD_SvClientConnect(client);
    unguard;
}

void cSpServer::SvClientDisconnect(int client)
{
    guard(cSpServer::SvClientDisconnect);
    g_GameTable.MOD_SvClientDisconnect(client);
    unguard;
}

void cSpServer::SvClientJoinGame(int client)
{
    guard(cSpServer::SvClientJoinGame);
    g_GameTable.MOD_SvClientJoinGame(client);
    unguard;
}

void cSpServer::SvClientUpdate(cObjEntity* player)
{
    guard(cSpServer::SvClientUpdate);
    g_GameTable.MOD_SvClientUpdate(player);
    unguard;
}

void cSpServer::SvParseMessage(int client, uint8_t id, cByteStream* stream)
{
    guard(cSpServer::SvParseMessage);
    g_GameTable.MOD_SvParseMessage(client, id, stream);
    unguard;
}

void cSpServer::SvClientCommand(cObjEntity* player, const tUserCmd* command)
{
    guard(cSpServer::SvClientCommand);
    g_GameTable.MOD_SvClientCommand(player, command);
    unguard;
}

void cSpServer::SvClientObserverCommand(tVect3* position, tVect3* angles, const tUserCmd* command)
{
    guard(cSpServer::SvClientObserverCommand);
    g_GameTable.MOD_SvClientObserverCommand(position, angles, command);
    unguard;
}

// The game's pointer comes back untested, null included. SpawnClient takes null as a refusal and
// turns the client into an observer; it also gives the entity its table index, which is not done
// here.
cObjEntity* cSpServer::SvCreatePlayerEntity(int client)
{
    guard(cSpServer::SvCreatePlayerEntity);
    return g_GameTable.MOD_SvCreatePlayerEntity(client);
    unguard;
}

// SpawnClient calls this after AddEntity but before FindSpawnPoint, so the game sees an entity
// that has been offered to the table but not yet moved to its spawn point.
void cSpServer::SvSpawnPlayerEntity(cObjEntity* entity, int team, int flags)
{
    guard(cSpServer::SvSpawnPlayerEntity);
    g_GameTable.MOD_SvSpawnPlayerEntity(entity, team, flags);
    unguard;
}

cObjEntity* cSpServer::SvCreateBotEntity(intptr_t value)
{
    guard(cSpServer::SvCreateBotEntity);
    return g_GameTable.MOD_SvCreateBotEntity(value);
    unguard;
}

void cSpServer::SvSpawnBotEntity(intptr_t a, intptr_t b)
{
    guard(cSpServer::SvSpawnBotEntity);
    g_GameTable.MOD_SvSpawnBotEntity(a, b);
    unguard;
}

// Unlike the 0 or 1 of the optional calls, this result is a team number. ClientJoinGame asks for
// it when the client has TEAM_NONE and stores it through SetClientTeam.
int cSpServer::SvGetBestTeamForClient(int client)
{
    guard(cSpServer::SvGetBestTeamForClient);
    return g_GameTable.MOD_SvGetBestTeamForClient(client);
    unguard;
}

// position and angles are outputs. The game must accept a null entity here: SpawnObserver passes
// one, with g_vZero as the previous position, while SpawnClient passes the new entity and the
// place of the old one.
void cSpServer::FindSpawnPoint(tVect3* position, tVect3* angles, int team, const tVect3* previous,
                               cObjEntity* entity)
{
    guard(cSpServer::FindSpawnPoint);
    g_GameTable.MOD_FindSpawnPoint(position, angles, team, previous, entity);
    unguard;
}

// A result of 1 means the game was handed the stream, not that its data was written successfully.
int cSpServer::SvSaveGame(cStream* stream)
{
    guard(cSpServer::SvSaveGame);
    if (!g_GameTable.MOD_SvSaveGame)
        return 0;
    g_GameTable.MOD_SvSaveGame(stream);
    return 1;
    unguard;
}

int cSpServer::SvLoadGame(cStream* stream)
{
    guard(cSpServer::SvLoadGame);
    if (!g_GameTable.MOD_SvLoadGame)
        return 0;
    g_GameTable.MOD_SvLoadGame(stream);
    return 1;
    unguard;
}

// RestoreSavedClient calls this after SvClientJoinGame, with the player found by its saved index.
// That lookup can give null, and the pointer is passed on as it is.
int cSpServer::SvClientEnteredGame(int client, cObjEntity* player)
{
    guard(cSpServer::SvClientEnteredGame);
    if (!g_GameTable.MOD_SvClientEnteredGame)
        return 0;
    g_GameTable.MOD_SvClientEnteredGame(client, player);
    return 1;
    unguard;
}

int cSpServer::SvSetPrecacheName(char* name)
{
    guard(cSpServer::SvSetPrecacheName);
    if (!g_GameTable.MOD_SvSetPrecacheName)
        return 0;
    g_GameTable.MOD_SvSetPrecacheName(name);
    return 1;
    unguard;
}
