// The engine export table and the functions behind its words. Nearly every word
// forwards to the game manager's operation of the same name; the modules call
// the engine only through the shared copy of the table.

#include "engine/app/EngineExport.h"

#include "engine/app/GameApp.h"
#include "engine/app/IoTool.h"
#include "engine/app/LoadingScreen.h"
#include "engine/app/Main.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/GameManagerSp.h"

namespace {

// A word that calls the game manager's operation with its own arguments and hands back its result.
#define ENGINE_FORWARD(result, name, operation, params, args) \
    result name params                                        \
    {                                                         \
        guard(name);                                          \
        return g_pGameManager->operation args;                \
        unguard;                                              \
    }

// The functions below dereference g_pGameManager without asking whether it is there, so the game
// manager has to exist whenever a module calls one. They have internal linkage: a module reaches
// them only through the table that EngineExport fills. A new word therefore needs two edits, a
// line here and an assignment there. The params list declares the arguments and args passes them
// on, as in (int client, int team) and (client, team); two ints swapped in args would still
// compile. A void operation fits the same return statement, since C++ allows returning a void
// call.
ENGINE_FORWARD(int, EngSvGetState, SvGetState, (), ())
ENGINE_FORWARD(cObjManager*, EngSvGetObjMgr, SvGetObjMgr, (), ())
ENGINE_FORWARD(void, EngSvSetConfigString, SvSetConfigString, (int index, const char* text), (index, text))
ENGINE_FORWARD(const char*, EngSvGetConfigString, SvGetConfigString, (int index), (index))
// The player id, not the game manager's client id: in this server both give the same answer.
ENGINE_FORWARD(int, EngSvGetClientId, SvGetPlayerId, (cObjEntity * entity), (entity))
ENGINE_FORWARD(const char*, EngSvGetClientName, SvGetClientName, (int client), (client))
ENGINE_FORWARD(int, EngSvGetClientTeam, SvGetClientTeam, (int client), (client))
ENGINE_FORWARD(tClientStats*, EngSvGetClientStats, SvGetClientStats, (int client), (client))
ENGINE_FORWARD(int, EngSvGetClientStatsInfo, SvGetClientStatsInfo, (int client, int item), (client, item))
ENGINE_FORWARD(void, EngSvSetClientEntity, SvSetClientEntity, (int client, int entity), (client, entity))
ENGINE_FORWARD(void, EngSvSetClientViewEntity, SvSetClientViewEntity, (int client, int entity), (client, entity))
ENGINE_FORWARD(void, EngSvSetClientReady, SvSetClientReady, (int client, int ready), (client, ready))
ENGINE_FORWARD(void, EngSvSetClientName, SvSetClientName, (int client, const char* name), (client, name))
ENGINE_FORWARD(void, EngSvSetClientTeam, SvSetClientTeam, (int client, int team), (client, team))
ENGINE_FORWARD(void, EngSvSetClientStatsInfo, SvSetClientStatsInfo, (int client, int item, int value),
               (client, item, value))
ENGINE_FORWARD(tClientData*, EngSvGetClientData, SvGetClientData, (int client), (client))
ENGINE_FORWARD(int32_t*, EngSvGetGameData, SvGetGameData, (), ())
ENGINE_FORWARD(const char*, EngSvGetTeamName, SvGetTeamName, (int team), (team))
ENGINE_FORWARD(int, EngSvGetEntityCount, SvGetEntityCount, (), ())
ENGINE_FORWARD(cObjEntity*, EngSvGet, SvGet, (int index), (index))
ENGINE_FORWARD(int, EngSvAddEntity, SvAddEntity, (cObjEntity * entity), (entity))
ENGINE_FORWARD(int, EngSvSendClientTextMessage, SvSendClientTextMessage, (int client, const char* text),
               (client, text))
ENGINE_FORWARD(void, EngSvBeginCamera, SvBeginCamera, (cObjEntity * entity), (entity))
ENGINE_FORWARD(void, EngSvEndCamera, SvEndCamera, (cObjEntity * entity), (entity))
ENGINE_FORWARD(cObjEntity*, EngSvSpawnClient, SvSpawnClient, (int client), (client))
ENGINE_FORWARD(cObjEntity*, EngSvSpawnBot, SvSpawnBot, (int value), (value))
ENGINE_FORWARD(void, EngSvSpawnObserver, SvSpawnObserver, (int client), (client))
ENGINE_FORWARD(int, EngClGetState, ClGetState, (), ())
ENGINE_FORWARD(cObjManager*, EngClGetObjMgr, ClGetObjMgr, (), ())
ENGINE_FORWARD(int, EngClGetClientId, ClGetClientId, (), ())
ENGINE_FORWARD(const char*, EngClGetConfigString, ClGetConfigString, (int index), (index))
ENGINE_FORWARD(tClientData*, EngClGetClientData, ClGetClientData, (), ())
ENGINE_FORWARD(int32_t*, EngClGetGameData, ClGetGameData, (), ())
ENGINE_FORWARD(int, EngClGetEntityCount, ClGetEntityCount, (), ())
ENGINE_FORWARD(cObjEntity*, EngClGet, ClGet, (int index), (index))
ENGINE_FORWARD(int, EngClGetTempEntityCount, ClGetTempEntityCount, (), ())
ENGINE_FORWARD(int, EngClAddTempEntity, ClAddTempEntity, (cObjEntity * entity), (entity))
ENGINE_FORWARD(int, EngClGetJoinedClientCount, ClGetJoinedClientCount, (), ())
ENGINE_FORWARD(int, EngClGetJoinedClientStats, ClGetJoinedClientStats, (int client, tClientStats* record),
               (client, record))
ENGINE_FORWARD(void, EngClSearchServers, ClSearchServers, (), ())
ENGINE_FORWARD(void, EngClSearchServer, ClSearchServer, (intptr_t value), (value))
ENGINE_FORWARD(int, EngClGetFoundServersCount, ClGetFoundServersCount, (), ())
ENGINE_FORWARD(int, EngClGetFoundServerInfo, ClGetFoundServerInfo, (int index, void* info), (index, info))
ENGINE_FORWARD(int, EngClIsRecording, ClIsRecording, (), ())
ENGINE_FORWARD(int, EngClIsPlayingRecord, ClIsPlayingRecord, (), ())
ENGINE_FORWARD(const char*, EngClGetTeamName, ClGetTeamName, (int team), (team))
ENGINE_FORWARD(int, EngSvRemoveEntity, SvRemoveEntity, (cObjEntity * entity, int flag), (entity, flag))
ENGINE_FORWARD(int, EngSvSendTextMessage, SvSendTextMessage, (const char* text, int value, int extra),
               (text, value, extra))
ENGINE_FORWARD(int, EngSvSendClientTextMessage2, SvSendClientTextMessage2, (int client, const char* text, int value),
               (client, text, value))
ENGINE_FORWARD(void, EngSvStartMessage, SvStartMessage, (int maxSize), (maxSize))
ENGINE_FORWARD(void, EngSvEndMessage, SvEndMessage, (int client, int flags), (client, flags))
ENGINE_FORWARD(void, EngClStartMessage, ClStartMessage, (int maxSize), (maxSize))
ENGINE_FORWARD(void, EngClEndMessage, ClEndMessage, (int flags), (flags))

#undef ENGINE_FORWARD

void* EngGetGameCustomExport()
{
    guard(EngGetGameCustomExport);
    // g_GameTable is read at the time of the call, so the answer follows whatever the table holds
    // then. An empty entry gives null, and the caller has to be ready for it. The result is handed
    // on untyped.
    return g_GameTable.MOD_GetCustomExport ? g_GameTable.MOD_GetCustomExport() : nullptr;
    unguard;
}

void* EngGetMenuCustomExport()
{
    guard(EngGetMenuCustomExport);
    // The same for the interface module, read from its own table; either of the two results may be
    // null without the other.
    return g_InterfaceTable.MOD_GetCustomExport ? g_InterfaceTable.MOD_GetCustomExport() : nullptr;
    unguard;
}

void EngFixMemory()
{
    guard(EngFixMemory);
    FixMemory();
    unguard;
}

void EngSvBroadcastMessage(intptr_t, intptr_t, intptr_t)
{
    guard(EngSvBroadcastMessage);
    Printf(CH_APP, "********** SvBroadcastMessage NOT IMPLEMENTED YET *********\n");
    unguard;
}

void EngClDraw1stPersonModel(const tVect3* position, const tVect3* angles, int drawAttachments, float zNear)
{
    guard(EngClDraw1stPersonModel);
    // This word goes to the game application, not the game manager, and allows for its absence:
    // without g_pGameApp the call draws nothing and reports nothing. The two vectors are passed on
    // as pointers, unchecked.
    if (g_pGameApp)
        g_pGameApp->Draw1stPerson(position, angles, drawAttachments, zNear);
    unguard;
}

int EngPrecacheMultiFile(const char* name, cFile* pack)
{
    guard(EngPrecacheMultiFile);
    // The result of LoadMultiFile goes back unchanged. The framework's LoadShaders takes a nonzero
    // result as the file having been loaded, and calls it with a null pack.
    return LoadMultiFile(name, pack);
    unguard;
}

} // namespace

// A movie that fails while it plays must not end the game: the failure is logged and
// sound and rendering come back as after a movie that ended.
int PlayInGameMovie(const char* path, float value, int flags)
{
    guard(PlayInGameMovie);
    // Written by the lambda, which captures it by reference; it keeps 0 when the player leaves
    // through a failure before returning a value.
    int played = 0;
    if (IoToolPlayMovieGuarded([&] { played = EngIoToolPlayMovieInGame(path, value, flags); }))
        return played;
    // Reached only after a failure. The player was cut short, so the resume is done here before
    // the caller goes on, and the caller gets 0.
    IoToolResumeAfterMovie();
    return 0;
    unguard;
}

// Clears the caller's table, sets the version, assigns the function words, adds the two stream
// pointers and then publishes a copy. The two tables are separate afterwards: a change to one does
// not show in the other until this runs again and overwrites both.
void EngineExport(tEngineExports* table)
{
    guard(EngineExport);
    *table = tEngineExports{};
    // The assignment above replaced the whole table, so a word left out below does not keep what
    // the caller's memory held. The version has to be set after that step or it would be lost.
    table->m_dwVersion = kEngineExportsVersion;
    // Words are assigned by member name, so the order of these lines is free; the position a
    // module sees is fixed by the struct's declaration. The compiler checks each signature against
    // its member, but it does not notice a word that has no line here.
    table->EngSvGetState = EngSvGetState;
    table->EngSvGetObjMgr = EngSvGetObjMgr;
    table->EngSvSetConfigString = EngSvSetConfigString;
    table->EngSvGetConfigString = EngSvGetConfigString;
    table->EngSvGetClientId = EngSvGetClientId;
    table->EngSvGetClientName = EngSvGetClientName;
    table->EngSvGetClientTeam = EngSvGetClientTeam;
    table->EngSvGetClientStats = EngSvGetClientStats;
    table->EngSvGetClientStatsInfo = EngSvGetClientStatsInfo;
    table->EngSvSetClientEntity = EngSvSetClientEntity;
    table->EngSvSetClientViewEntity = EngSvSetClientViewEntity;
    table->EngSvSetClientReady = EngSvSetClientReady;
    table->EngSvSetClientName = EngSvSetClientName;
    table->EngSvSetClientTeam = EngSvSetClientTeam;
    table->EngSvSetClientStatsInfo = EngSvSetClientStatsInfo;
    table->EngSvGetClientData = EngSvGetClientData;
    table->EngSvGetGameData = EngSvGetGameData;
    table->EngSvGetTeamName = EngSvGetTeamName;
    table->EngSvGetEntityCount = EngSvGetEntityCount;
    table->EngSvGet = EngSvGet;
    table->EngSvAddEntity = EngSvAddEntity;
    table->EngSvSendClientTextMessage = EngSvSendClientTextMessage;
    table->EngSvBeginCamera = EngSvBeginCamera;
    table->EngSvEndCamera = EngSvEndCamera;
    table->EngSvSpawnClient = EngSvSpawnClient;
    table->EngSvSpawnBot = EngSvSpawnBot;
    table->EngSvSpawnObserver = EngSvSpawnObserver;
    table->EngClGetState = EngClGetState;
    table->EngClGetObjMgr = EngClGetObjMgr;
    table->EngClGetClientId = EngClGetClientId;
    table->EngClGetConfigString = EngClGetConfigString;
    table->EngClGetClientData = EngClGetClientData;
    table->EngClGetGameData = EngClGetGameData;
    table->EngClGetEntityCount = EngClGetEntityCount;
    table->EngClGet = EngClGet;
    table->EngClGetTempEntityCount = EngClGetTempEntityCount;
    table->EngClAddTempEntity = EngClAddTempEntity;
    table->EngClGetJoinedClientCount = EngClGetJoinedClientCount;
    table->EngClGetJoinedClientStats = EngClGetJoinedClientStats;
    table->EngClSearchServers = EngClSearchServers;
    table->EngClSearchServer = EngClSearchServer;
    table->EngClGetFoundServersCount = EngClGetFoundServersCount;
    table->EngClGetFoundServerInfo = EngClGetFoundServerInfo;
    table->EngClIsRecording = EngClIsRecording;
    table->EngClIsPlayingRecord = EngClIsPlayingRecord;
    table->EngClGetTeamName = EngClGetTeamName;
    // These two words hold the wrappers, not the modules' own entries, so the table can be filled
    // before g_GameTable and g_InterfaceTable are.
    table->EngGetGameCustomExport = EngGetGameCustomExport;
    table->EngGetMenuCustomExport = EngGetMenuCustomExport;
    table->MenuDrawLoadingScreen = MenuDrawLoadingScreen;
    table->EngFixMemory = EngFixMemory;
    table->PlayInGameMovie = PlayInGameMovie;
    table->EngSvRemoveEntity = EngSvRemoveEntity;
    table->EngSvSendTextMessage = EngSvSendTextMessage;
    table->EngSvSendClientTextMessage2 = EngSvSendClientTextMessage2;
    table->EngSvStartMessage = EngSvStartMessage;
    table->EngSvEndMessage = EngSvEndMessage;
    table->EngSvBroadcastMessage = EngSvBroadcastMessage;
    table->EngClStartMessage = EngClStartMessage;
    table->EngClEndMessage = EngClEndMessage;
    table->EngClDraw1stPersonModel = EngClDraw1stPersonModel;
    table->EngPrecacheMultiFile = EngPrecacheMultiFile;
    // These two are data, read once at this point. The forwarding words look up g_pGameManager on
    // each call, but the streams stay the ones found here, so a game manager that is replaced, or
    // that gives out other streams, needs EngineExport to run again.
    table->m_pSvStmOut = g_pGameManager->GetSvStmOut();
    table->m_pClStmOut = g_pGameManager->GetClStmOut();
    // The copy comes last because it takes the table as it stands; a word assigned after this line
    // would be in the caller's table and not in the shared one.
    g_EngineTable = *table;
    unguard;
}
