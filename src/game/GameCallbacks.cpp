/*
 * Fills the game module's table with callbacks private to this file, which the engine can reach
 * only through the table's pointers. GetGameExports clears the table and sets its version and
 * module entries first, then calls FillGameCallbacks, so a slot not assigned here stays null. The
 * callbacks share no state and ignore their arguments; those with a result return a constant.
 */
#include "game/GameCallbacks.h"

#include "engine/modules/ModuleTables.h"

// Stand-in until the game module lands: its rules, players, cameras, input and
// messages come with it. Every slot the engine calls without a test is filled;
// the callbacks do nothing, there is no player entity, and the one team is the game's.
namespace {

constexpr int kGameTeam = 3;

// Null tells the caller that there is no custom export.
void* MOD_GetCustomExport()
{
    return nullptr;
}
void MOD_SvGameInit() {}
void MOD_SvGameEnd() {}
void MOD_SvGameRestart() {}
void MOD_SvSetGameRules() {}
void MOD_SvUpdateGameRules(float) {}
void MOD_SvUpdatePaused(float) {}
void MOD_SvClearGameRules() {}
void MOD_SvClientConnect(int) {}
void MOD_SvClientDisconnect(int) {}
void MOD_SvClientJoinGame(int) {}
void MOD_SvClientCommand(cObjEntity*, const tUserCmd*) {}
// Neither vector is written, so the caller's values come back unchanged.
void MOD_SvClientObserverCommand(tVect3*, tVect3*, const tUserCmd*) {}
void MOD_SvClientUpdate(cObjEntity*) {}
// The client number plays no part: every client is given team 3.
int MOD_SvGetBestTeamForClient(int)
{
    return kGameTeam;
}
// Leaves both output vectors as the caller set them, so they need values before the call.
void MOD_FindSpawnPoint(tVect3*, tVect3*, int, const tVect3*, cObjEntity*) {}
// Always null, so a caller has to cope with a client that has no entity. The bot version below
// does the same.
cObjEntity* MOD_SvCreatePlayerEntity(int)
{
    return nullptr;
}
void MOD_SvSpawnPlayerEntity(cObjEntity*, int, int) {}
cObjEntity* MOD_SvCreateBotEntity(intptr_t)
{
    return nullptr;
}
void MOD_SvSpawnBotEntity(intptr_t, intptr_t) {}
void MOD_SvParseMessage(int, uint8_t, cByteStream*) {}
void MOD_SvPrecacheData(const char*) {}
void MOD_SvSetPrecacheName(const char*) {}
void MOD_ClUpdateNonClientCamera(cObjEntity*, cCamera*, float) {}
void MOD_ClUpdateObserverCamera(cCamera*, float) {}
void MOD_ClUpdateClientCamera(cObjEntity*, cCamera*, float) {}
// The command is not filled in; whatever the caller put there stays.
void ClGetClientInput(tUserCmd*, float) {}
// Returns 0 for every message and reads nothing from the stream, so its position does not move.
int MOD_ClParseMessage(int, cByteStream*)
{
    return 0;
}
void MOD_ClGameLoaded() {}
void MOD_ClGameUnload() {}
void MOD_GameSaveData() {}
void MOD_GameRestoreData() {}

} // namespace

// The table must not be null. Only the callback slots are written; the version and the module's
// own entries are left alone.
void FillGameCallbacks(tGameModuleTable* table)
{
    // The right-hand names are the functions above, not the table's members. A function whose
    // signature differs from its slot fails to compile here.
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
    table->MOD_GameSaveData = MOD_GameSaveData;
    table->MOD_GameRestoreData = MOD_GameRestoreData;
    // The batch test mode's map list comes with the game module; until then the slot stays empty.
}
