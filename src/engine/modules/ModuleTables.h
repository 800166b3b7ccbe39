#pragma once
// The boundary between the engine's game loop and the two halves of the game.
// - The engine calls the game and interface modules only through their tables, and the
//   modules reach the running game only through the engine export table.
// - Every table is led by its version word (major in bits 8-15, minor in bits 0-7), one
//   constant below that both sides use. A minor step only adds entries at the end: the
//   binding logs it and binds. A table of another major is refused: the engine ends the
//   start with exit code 1, and a module's entry hands out no table for an engine table
//   of another major.
// - The entry order is the contract: the static_asserts below pin every entry to its slot.
// - Every call runs on the main thread, but for the loading-screen drawing.
// - A "step" is the game time since the last tick, in seconds (scaled by "frameTime").
// - "optional: tested by the caller": the engine skips the entry while it is null. Every
//   other entry that the engine calls must be set.

#include <cstddef>
#include <cstdint>

class cByteStream;
class cCamera;
class cFile;
class cObjEntity;
class cObjManager;
class cStream;
struct tClientData;
struct tClientStats;
struct tUserCmd;
struct tVect3;

inline constexpr uint32_t kEngineExportsVersion = 0x0101;   // 1.1
inline constexpr uint32_t kGameModuleVersion = 0x0100;      // 1.0
inline constexpr uint32_t kInterfaceModuleVersion = 0x0100; // 1.0

// The major and the minor version of a table's version word.
constexpr int ModuleMajorVersion(uint32_t version) { return int((version >> 8) & 0xFF); }
constexpr int ModuleMinorVersion(uint32_t version) { return int(version & 0xFF); }
// Whether a table of the version can be bound by a side built against the version it binds.
constexpr bool ModuleVersionBinds(uint32_t version, uint32_t binds)
{
    return ModuleMajorVersion(version) == ModuleMajorVersion(binds);
}

// The bytes of the buffer that holds the name of a map's precache list.
constexpr int PRECACHE_NAME_SIZE = 256;

// The game module's per-map batch callback: list index and map name.
using tBatchLevelCallback = void (*)(int index, const char* mapName);

// The engine's side, filled by EngineExport. No entry is left null, and the modules call
// every one without a test. "client" is a client index: the local server knows only
// client 0 and answers any other with null, a default (team 4) or nothing. The texts,
// records and entities the entries return are the server's own: they stay valid while the
// server exists (from the game application's start to its shutdown), texts until they are
// set again. Setters and message starts have no result: the game manager's operations
// behind them have none, and every caller ignores one.
struct tEngineExports
{
    uint32_t m_dwVersion; // kEngineExportsVersion

    // Server state and config strings
    int (*EngSvGetState)();           // 0 not started, 1 listening, 3 game started
    cObjManager* (*EngSvGetObjMgr)(); // the local server itself
    // copies the text; the client sees the change at once
    void (*EngSvSetConfigString)(int index, const char* text);
    // "" while the entry is unset, null for an index outside 0..1748
    const char* (*EngSvGetConfigString)(int index);

    // Clients
    int (*EngSvGetClientId)(cObjEntity* entity);  // 0 for client 0's player entity, else -1 (null too)
    const char* (*EngSvGetClientName)(int client); // "invalid client" for any client but 0
    int (*EngSvGetClientTeam)(int client);         // teams 0, 1 play, 2 observes, 3 the game's, 4 none
    tClientStats* (*EngSvGetClientStats)(int client);     // the server's record, null for others
    int (*EngSvGetClientStatsInfo)(int client, int item); // item 0..7; -1 outside, 0 for others
    void (*EngSvSetClientEntity)(int client, int entityIndex);     // slot of the client's player entity
    void (*EngSvSetClientViewEntity)(int client, int entityIndex); // slot the client views from
    void (*EngSvSetClientReady)(int client, int ready);       // the ready flag of the client's stats
    void (*EngSvSetClientName)(int client, const char* name); // copies at most 31 characters
    void (*EngSvSetClientTeam)(int client, int team);         // the team only: nothing respawns
    void (*EngSvSetClientStatsInfo)(int client, int item, int value); // item 0..7; others ignored
    tClientData* (*EngSvGetClientData)(int client); // the server's block, null for others
    int32_t* (*EngSvGetGameData)();                 // the server's nine words; word 0 is the paused flag
    const char* (*EngSvGetTeamName)(int team);      // config string 149 + team (0..4, else 4); null while unset

    // Entities
    int (*EngSvGetEntityCount)();               // the entity table's length in use; slots may be empty
    cObjEntity* (*EngSvGet)(int index);         // null for an empty slot or an index outside the table
    int (*EngSvAddEntity)(cObjEntity* entity);  // the table takes over the creator's reference; slot or -1

    // Text messages and the server's stream
    int (*EngSvSendClientTextMessage)(int client, const char* text); // delivers nothing: 0 with a text, else 1
    cByteStream* m_pSvStmOut; // the server's own outgoing stream; valid while the server exists

    // Cameras and spawning
    void (*EngSvBeginCamera)(cObjEntity* entity);  // client 0 views from the entity (one in a slot)
    void (*EngSvEndCamera)(cObjEntity* entity);    // client 0 views from its player entity again
    cObjEntity* (*EngSvSpawnClient)(int client);   // the placed player entity, or null: the client observes
    cObjEntity* (*EngSvSpawnBot)(int botInfo);     // there are no bots: always null
    void (*EngSvSpawnObserver)(int client);        // drops its player entity; team 2, at the game's spawn point

    // Client side: the local client shares the server's tables
    int (*EngClGetState)();                         // 3 in the game, 4 not joined
    cObjManager* (*EngClGetObjMgr)();               // the same local server
    int (*EngClGetClientId)();                      // -1 while not joined, else 0
    const char* (*EngClGetConfigString)(int index); // as EngSvGetConfigString
    tClientData* (*EngClGetClientData)();           // client 0's block
    int32_t* (*EngClGetGameData)();                 // the same nine words as EngSvGetGameData
    int (*EngClGetEntityCount)();                   // as EngSvGetEntityCount
    cObjEntity* (*EngClGet)(int index);             // as EngSvGet
    int (*EngClGetTempEntityCount)();               // the temporary table's length in use
    int (*EngClAddTempEntity)(cObjEntity* entity);  // as EngSvAddEntity, into the temporary table
    int (*EngClGetJoinedClientCount)();             // 1 once joined, else 0
    // copies client 0's stats into the caller's record: 1 when filled, 0 for others or null
    int (*EngClGetJoinedClientStats)(int client, tClientStats* record);
    void (*EngClSearchServers)();                          // no network: does nothing
    void (*EngClSearchServer)(intptr_t value);             // does nothing
    int (*EngClGetFoundServersCount)();                    // 0
    int (*EngClGetFoundServerInfo)(int index, void* info); // fills nothing; 0
    int (*EngClIsRecording)();                             // 0: no demo recording
    int (*EngClIsPlayingRecord)();                         // 0
    const char* (*EngClGetTeamName)(int team);             // as EngSvGetTeamName
    cByteStream* m_pClStmOut; // the client's own outgoing stream; valid while the server exists

    // Services
    void* (*EngGetGameCustomExport)(); // the game module's custom export, or null without one
    void* (*EngGetMenuCustomExport)(); // the same for the interface module
    // on (1) with the loading screen's menu (callers pass "menu"), or off (0)
    void (*MenuDrawLoadingScreen)(int on, const char* menuName);
    void (*EngFixMemory)(); // nothing to fix: does nothing
    // returns when the movie ends; value and count go to the movie player unchanged.
    // 1 when played; a failure is logged, sound and drawing come back, and it returns 0.
    int (*PlayInGameMovie)(const char* path, float value, int count);

    // Server entities and messages, placed after the services
    // unlinks the entity: release 1 releases it, 0 leaves it alive, out of the server;
    // 1 when it stood in a slot
    int (*EngSvRemoveEntity)(cObjEntity* entity, int release);
    // the text (when not null) and value reach the interface's chat hook; extra is dropped; 1
    int (*EngSvSendTextMessage)(const char* text, int value, int extra);
    int (*EngSvSendClientTextMessage2)(int client, const char* text, int value); // as above, for one client
    // A message: Start with size 0, write the id byte and the payload to the side's stream,
    // then End with flags 2. The local server queues it for the other side at once.
    void (*EngSvStartMessage)(int maxSize);         // empties m_pSvStmOut; a size above 0 sets its maximum
    void (*EngSvEndMessage)(int client, int flags); // to the local client, whatever the arguments
    // not implemented: logs so and ignores its words
    void (*EngSvBroadcastMessage)(intptr_t value, intptr_t extra, intptr_t spare);
    void (*EngClStartMessage)(int maxSize); // empties m_pClStmOut; the size is ignored
    void (*EngClEndMessage)(int flags);     // to the server, whatever the flags

    // Services
    // draws the player's first-person model at position and angles (degrees; null: the
    // camera's), with its attachments when asked; zNear is its own view's near plane
    // (0 or less: the default)
    void (*EngClDraw1stPersonModel)(const tVect3* position, const tVect3* angles, int drawAttachments, float zNear);
    // reads a pack: the caller's open file, which stays the caller's, or else the named
    // file; 1 when read, 0 when it cannot be opened or is no pack
    int (*EngPrecacheMultiFile)(const char* name, cFile* file);
};

// The game module's side: rules, players, cameras, input and messages. The module owns
// the table (a static it fills and hands out); the engine copies it when it binds the
// module, calls only its copy, and clears the copy right after DoneGameDll.
struct tGameModuleTable
{
    uint32_t m_dwVersion; // kGameModuleVersion

    // Module lifetime
    int (*InitGameDll)();   // once at start-up, after both tables are bound; the result is ignored
    void (*DoneGameDll)();  // once at shutdown, after the interface module's
    int (*GetModuleId)();   // the id its classes are registered under; the engine never calls it
    void (*TestFunction)(); // once at start-up, after the interface module's: logs that it answers
    void* (*MOD_GetCustomExport)(); // a pointer the module owns, or null; optional: tested by the caller

    // Server state: the life of a game
    void (*MOD_SvGameInit)();     // the server starts listening
    void (*MOD_SvGameEnd)();      // the server stops: after the client is dropped, before the objects go
    void (*MOD_SvGameRestart)();  // a game starts on a map
    void (*MOD_SvSetGameRules)(); // right after MOD_SvGameRestart
    void (*MOD_SvUpdateGameRules)(float step); // each world update of a running game, last
    // each tick of a paused game, in place of the world update; optional: tested by the caller
    void (*MOD_SvUpdatePaused)(float step);
    void (*MOD_SvClearGameRules)(); // a started game stops, before its objects are deleted

    // Clients
    void (*MOD_SvClientConnect)(int client);    // the local client joins the server
    void (*MOD_SvClientDisconnect)(int client); // the server drops the client
    void (*MOD_SvClientJoinGame)(int client);   // the client enters the game, after its spawn and HUD
    // each tick, a player client's command; the entity may be null
    void (*MOD_SvClientCommand)(cObjEntity* player, const tUserCmd* userCmd);
    // each tick, an observer's command: position and angles (degrees) are the client's own,
    // to move in place
    void (*MOD_SvClientObserverCommand)(tVect3* position, tVect3* angles, const tUserCmd* userCmd);
    void (*MOD_SvClientUpdate)(cObjEntity* player); // the client's player entity, each world update
    int (*MOD_SvGetBestTeamForClient)(int client);  // the team of a client that joins without one
    // fills the spawn position and angles for the team, given the previous position and the
    // entity (null for an observer)
    void (*MOD_FindSpawnPoint)(tVect3* position, tVect3* angles, int team, const tVect3* previous, cObjEntity* entity);

    // Entities
    // spawning a client: a new entity, or null (the client then observes); the server's
    // table takes over its reference
    cObjEntity* (*MOD_SvCreatePlayerEntity)(int client);
    // the created entity, once added and before it is placed; the engine passes client 0
    void (*MOD_SvSpawnPlayerEntity)(cObjEntity* entity, int team, int client);
    cObjEntity* (*MOD_SvCreateBotEntity)(intptr_t botInfo);       // no engine caller: there are no bots
    void (*MOD_SvSpawnBotEntity)(intptr_t bot, intptr_t botInfo); // no engine caller

    // Server messages and precaching
    // each message read from the server's queue: the id, and the server's own incoming
    // stream at its payload
    void (*MOD_SvParseMessage)(int client, uint8_t messageId, cByteStream* stream);
    // a map loads, before its level file is read; optional: tested by the caller
    void (*MOD_SvPrecacheData)(const char* mapName);
    // a game starts: the name of the map's precache list, in the caller's buffer of
    // PRECACHE_NAME_SIZE bytes, which the module may rewrite; optional: tested by the caller
    void (*MOD_SvSetPrecacheName)(char* name);

    // Client side: cameras and input. The camera is the engine's render camera, lent for
    // the call; the module places it for the frame.
    // each frame the client views from another entity, the camera at the entity's place;
    // optional: tested by the caller
    void (*MOD_ClUpdateNonClientCamera)(cObjEntity* entity, cCamera* camera, float step);
    // each frame the client observes, the camera at the observer's place; optional: tested by the caller
    void (*MOD_ClUpdateObserverCamera)(cCamera* camera, float step);
    // each frame the client views from its player entity; optional: tested by the caller
    void (*MOD_ClUpdateClientCamera)(cObjEntity* entity, cCamera* camera, float step);
    // each tick in the game unless the game menu or the console is open: fills the command,
    // which arrives zeroed
    void (*ClGetClientInput)(tUserCmd* userCmd, float step);
    void (*m_pfnUnused32)(); // nothing calls it; left null
    void (*m_pfnUnused33)(); // nothing calls it; left null

    // Client side: messages and hooks
    // each message read from the client's queue: the id, and the client's own incoming stream
    // at its payload; nonzero when handled
    int (*MOD_ClParseMessage)(int messageId, cByteStream* stream);
    void (*m_pfnUnused35)(); // nothing calls it; left null
    // after the client stored a changed config string; optional: tested by the caller
    void (*MOD_ClConfigStringChanged)(int index, const char* text);
    void (*MOD_ClGameLoaded)(); // the local client joins the server; optional: tested by the caller
    void (*MOD_ClGameUnload)(); // the local client stops the game; optional: tested by the caller

    // Server hooks, all optional: tested by the caller
    void (*MOD_SvObjectsDeleted)(); // after the server deleted every object of a stopped game
    // saving, after the clients are written; the stream is the caller's, for the call only
    void (*MOD_SvSaveGame)(cStream* stream);
    // loading, after the clients are read, before the entities' references are relinked
    void (*MOD_SvLoadGame)(cStream* stream);
    // a client restored from a saved game joins, with its player entity or null
    void (*MOD_SvClientEnteredGame)(int client, cObjEntity* player);

    // Nothing calls these; left null
    void (*m_pfnUnused43)();
    void (*m_pfnUnused44)();
    void (*m_pfnUnused45)();
    void (*m_pfnUnused46)();
    void (*m_pfnUnused47)();
    void (*m_pfnUnused48)();
    void (*m_pfnUnused49)();
    void (*m_pfnUnused50)();

    // Services
    // no engine caller: the module's managers dumped into the stream and deleted, then
    // made again and restored from it; the stream is the caller's
    void (*MOD_GameSaveData)(cStream* stream);
    void (*MOD_GameRestoreData)(cStream* stream);
    // optional; fills the batch test mode's map list, start command, pause key, profile and
    // per-map callback; the list and the command are the module's own
    void (*GetBatchModeParametersMod)(const char* const** mapList, int* mapCount, int* listPosition,
                                      const char** startCommand, int* pauseKey, float* profileValue,
                                      int* profileCount, tBatchLevelCallback* callback);
};

// The interface module's side: loading screen, menus and HUD. Owned, copied and cleared
// as the game module's table is. The engine tests only MOD_GetCustomExport; every other
// entry it calls must be set.
struct tInterfaceModuleTable
{
    uint32_t m_dwVersion; // kInterfaceModuleVersion

    // Module lifetime
    void (*InitInterfaceDll)(); // once at start-up, right after the game module's InitGameDll
    void (*DoneInterfaceDll)(); // once at shutdown, before the game module's DoneGameDll
    int (*GetModuleId)();       // as the game module's; the engine never calls it
    void (*TestFunction)();     // once at start-up, right after InitInterfaceDll
    void* (*MOD_GetCustomExport)(); // a pointer the module owns, or null; optional: tested by the caller

    // Loading screen
    // on the main thread: (1, its menu's name) as the screen starts, (0, null) as it stops
    void (*MOD_LoadingScreen)(int on, const char* menuName);
    void (*MOD_DrawLoadingScreen)(); // on the loading-screen thread, every 100 ms, under the render lock

    // Main menu
    void (*MOD_OpenMainMenu)();             // the menu comes back, after the map is unloaded
    void (*MOD_UpdateMainMenu)(float step); // each tick while it is open
    void (*MOD_DrawMainMenu)();             // each drawn frame while it is open
    void (*MOD_CloseMainMenu)();            // at shutdown
    int (*MOD_IsMainMenuOpened)();          // nonzero while it is open

    // Game menu
    void (*MOD_OpenGameMenu)(); // asked for by ToogleGameMenu while closed, the client in the game
    void (*m_pfnUnused14)();    // nothing calls it; left null
    void (*MOD_UpdateGameMenu)(float step); // each tick while it is open
    void (*MOD_DrawGameMenu)();             // each drawn frame while it is open
    void (*MOD_CloseGameMenu)(); // asked for while open, the return to the menu, shutdown
    int (*MOD_IsGameMenuOpened)(); // nonzero while it is open
    // each tick without the main menu or the console: nonzero when the player asked to
    // open or close the game menu
    int (*ToogleGameMenu)();

    // HUD
    void (*MOD_CreateHud)(); // a client joins the game, right after MOD_DestroyHud
    // each tick of a started game: client 0's data block, the server's own
    void (*MOD_UpdateHud)(tClientData* clientData, float step);
    void (*MOD_DrawHud)();    // each drawn frame of a started game
    void (*MOD_DestroyHud)(); // a client joins or leaves the game, the return to the menu, shutdown
    int (*MOD_IsHudOpened)(); // no engine caller

    // Messages and saving
    // the server's text messages: the text, never null, and their value
    void (*MOD_ChatMessage)(const char* text, int value);
    // the managers into the stream, then deleted; made again and read back. No engine caller.
    void (*MOD_InterfaceSaveData)(cStream* stream);
    void (*MOD_InterfaceRestoreData)(cStream* stream);
};

#define TOLVAR_SLOT(table, entry, slot) \
    static_assert(offsetof(table, entry) == (slot) * sizeof(void*), #entry " is the contract's slot " #slot)

static_assert(sizeof(tEngineExports) == 64 * sizeof(void*), "the engine export table has 64 entries");
TOLVAR_SLOT(tEngineExports, m_dwVersion, 0);
TOLVAR_SLOT(tEngineExports, EngSvGetState, 1);
TOLVAR_SLOT(tEngineExports, EngSvGetObjMgr, 2);
TOLVAR_SLOT(tEngineExports, EngSvSetConfigString, 3);
TOLVAR_SLOT(tEngineExports, EngSvGetConfigString, 4);
TOLVAR_SLOT(tEngineExports, EngSvGetClientId, 5);
TOLVAR_SLOT(tEngineExports, EngSvGetClientName, 6);
TOLVAR_SLOT(tEngineExports, EngSvGetClientTeam, 7);
TOLVAR_SLOT(tEngineExports, EngSvGetClientStats, 8);
TOLVAR_SLOT(tEngineExports, EngSvGetClientStatsInfo, 9);
TOLVAR_SLOT(tEngineExports, EngSvSetClientEntity, 10);
TOLVAR_SLOT(tEngineExports, EngSvSetClientViewEntity, 11);
TOLVAR_SLOT(tEngineExports, EngSvSetClientReady, 12);
TOLVAR_SLOT(tEngineExports, EngSvSetClientName, 13);
TOLVAR_SLOT(tEngineExports, EngSvSetClientTeam, 14);
TOLVAR_SLOT(tEngineExports, EngSvSetClientStatsInfo, 15);
TOLVAR_SLOT(tEngineExports, EngSvGetClientData, 16);
TOLVAR_SLOT(tEngineExports, EngSvGetGameData, 17);
TOLVAR_SLOT(tEngineExports, EngSvGetTeamName, 18);
TOLVAR_SLOT(tEngineExports, EngSvGetEntityCount, 19);
TOLVAR_SLOT(tEngineExports, EngSvGet, 20);
TOLVAR_SLOT(tEngineExports, EngSvAddEntity, 21);
TOLVAR_SLOT(tEngineExports, EngSvSendClientTextMessage, 22);
TOLVAR_SLOT(tEngineExports, m_pSvStmOut, 23);
TOLVAR_SLOT(tEngineExports, EngSvBeginCamera, 24);
TOLVAR_SLOT(tEngineExports, EngSvEndCamera, 25);
TOLVAR_SLOT(tEngineExports, EngSvSpawnClient, 26);
TOLVAR_SLOT(tEngineExports, EngSvSpawnBot, 27);
TOLVAR_SLOT(tEngineExports, EngSvSpawnObserver, 28);
TOLVAR_SLOT(tEngineExports, EngClGetState, 29);
TOLVAR_SLOT(tEngineExports, EngClGetObjMgr, 30);
TOLVAR_SLOT(tEngineExports, EngClGetClientId, 31);
TOLVAR_SLOT(tEngineExports, EngClGetConfigString, 32);
TOLVAR_SLOT(tEngineExports, EngClGetClientData, 33);
TOLVAR_SLOT(tEngineExports, EngClGetGameData, 34);
TOLVAR_SLOT(tEngineExports, EngClGetEntityCount, 35);
TOLVAR_SLOT(tEngineExports, EngClGet, 36);
TOLVAR_SLOT(tEngineExports, EngClGetTempEntityCount, 37);
TOLVAR_SLOT(tEngineExports, EngClAddTempEntity, 38);
TOLVAR_SLOT(tEngineExports, EngClGetJoinedClientCount, 39);
TOLVAR_SLOT(tEngineExports, EngClGetJoinedClientStats, 40);
TOLVAR_SLOT(tEngineExports, EngClSearchServers, 41);
TOLVAR_SLOT(tEngineExports, EngClSearchServer, 42);
TOLVAR_SLOT(tEngineExports, EngClGetFoundServersCount, 43);
TOLVAR_SLOT(tEngineExports, EngClGetFoundServerInfo, 44);
TOLVAR_SLOT(tEngineExports, EngClIsRecording, 45);
TOLVAR_SLOT(tEngineExports, EngClIsPlayingRecord, 46);
TOLVAR_SLOT(tEngineExports, EngClGetTeamName, 47);
TOLVAR_SLOT(tEngineExports, m_pClStmOut, 48);
TOLVAR_SLOT(tEngineExports, EngGetGameCustomExport, 49);
TOLVAR_SLOT(tEngineExports, EngGetMenuCustomExport, 50);
TOLVAR_SLOT(tEngineExports, MenuDrawLoadingScreen, 51);
TOLVAR_SLOT(tEngineExports, EngFixMemory, 52);
TOLVAR_SLOT(tEngineExports, PlayInGameMovie, 53);
TOLVAR_SLOT(tEngineExports, EngSvRemoveEntity, 54);
TOLVAR_SLOT(tEngineExports, EngSvSendTextMessage, 55);
TOLVAR_SLOT(tEngineExports, EngSvSendClientTextMessage2, 56);
TOLVAR_SLOT(tEngineExports, EngSvStartMessage, 57);
TOLVAR_SLOT(tEngineExports, EngSvEndMessage, 58);
TOLVAR_SLOT(tEngineExports, EngSvBroadcastMessage, 59);
TOLVAR_SLOT(tEngineExports, EngClStartMessage, 60);
TOLVAR_SLOT(tEngineExports, EngClEndMessage, 61);
TOLVAR_SLOT(tEngineExports, EngClDraw1stPersonModel, 62);
TOLVAR_SLOT(tEngineExports, EngPrecacheMultiFile, 63);

static_assert(sizeof(tGameModuleTable) == 54 * sizeof(void*), "the game module table has 54 entries");
TOLVAR_SLOT(tGameModuleTable, m_dwVersion, 0);
TOLVAR_SLOT(tGameModuleTable, InitGameDll, 1);
TOLVAR_SLOT(tGameModuleTable, DoneGameDll, 2);
TOLVAR_SLOT(tGameModuleTable, GetModuleId, 3);
TOLVAR_SLOT(tGameModuleTable, TestFunction, 4);
TOLVAR_SLOT(tGameModuleTable, MOD_GetCustomExport, 5);
TOLVAR_SLOT(tGameModuleTable, MOD_SvGameInit, 6);
TOLVAR_SLOT(tGameModuleTable, MOD_SvGameEnd, 7);
TOLVAR_SLOT(tGameModuleTable, MOD_SvGameRestart, 8);
TOLVAR_SLOT(tGameModuleTable, MOD_SvSetGameRules, 9);
TOLVAR_SLOT(tGameModuleTable, MOD_SvUpdateGameRules, 10);
TOLVAR_SLOT(tGameModuleTable, MOD_SvUpdatePaused, 11);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClearGameRules, 12);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientConnect, 13);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientDisconnect, 14);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientJoinGame, 15);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientCommand, 16);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientObserverCommand, 17);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientUpdate, 18);
TOLVAR_SLOT(tGameModuleTable, MOD_SvGetBestTeamForClient, 19);
TOLVAR_SLOT(tGameModuleTable, MOD_FindSpawnPoint, 20);
TOLVAR_SLOT(tGameModuleTable, MOD_SvCreatePlayerEntity, 21);
TOLVAR_SLOT(tGameModuleTable, MOD_SvSpawnPlayerEntity, 22);
TOLVAR_SLOT(tGameModuleTable, MOD_SvCreateBotEntity, 23);
TOLVAR_SLOT(tGameModuleTable, MOD_SvSpawnBotEntity, 24);
TOLVAR_SLOT(tGameModuleTable, MOD_SvParseMessage, 25);
TOLVAR_SLOT(tGameModuleTable, MOD_SvPrecacheData, 26);
TOLVAR_SLOT(tGameModuleTable, MOD_SvSetPrecacheName, 27);
TOLVAR_SLOT(tGameModuleTable, MOD_ClUpdateNonClientCamera, 28);
TOLVAR_SLOT(tGameModuleTable, MOD_ClUpdateObserverCamera, 29);
TOLVAR_SLOT(tGameModuleTable, MOD_ClUpdateClientCamera, 30);
TOLVAR_SLOT(tGameModuleTable, ClGetClientInput, 31);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused32, 32);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused33, 33);
TOLVAR_SLOT(tGameModuleTable, MOD_ClParseMessage, 34);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused35, 35);
TOLVAR_SLOT(tGameModuleTable, MOD_ClConfigStringChanged, 36);
TOLVAR_SLOT(tGameModuleTable, MOD_ClGameLoaded, 37);
TOLVAR_SLOT(tGameModuleTable, MOD_ClGameUnload, 38);
TOLVAR_SLOT(tGameModuleTable, MOD_SvObjectsDeleted, 39);
TOLVAR_SLOT(tGameModuleTable, MOD_SvSaveGame, 40);
TOLVAR_SLOT(tGameModuleTable, MOD_SvLoadGame, 41);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientEnteredGame, 42);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused43, 43);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused44, 44);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused45, 45);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused46, 46);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused47, 47);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused48, 48);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused49, 49);
TOLVAR_SLOT(tGameModuleTable, m_pfnUnused50, 50);
TOLVAR_SLOT(tGameModuleTable, MOD_GameSaveData, 51);
TOLVAR_SLOT(tGameModuleTable, MOD_GameRestoreData, 52);
TOLVAR_SLOT(tGameModuleTable, GetBatchModeParametersMod, 53);

static_assert(sizeof(tInterfaceModuleTable) == 28 * sizeof(void*), "the interface module table has 28 entries");
TOLVAR_SLOT(tInterfaceModuleTable, m_dwVersion, 0);
TOLVAR_SLOT(tInterfaceModuleTable, InitInterfaceDll, 1);
TOLVAR_SLOT(tInterfaceModuleTable, DoneInterfaceDll, 2);
TOLVAR_SLOT(tInterfaceModuleTable, GetModuleId, 3);
TOLVAR_SLOT(tInterfaceModuleTable, TestFunction, 4);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_GetCustomExport, 5);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_LoadingScreen, 6);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawLoadingScreen, 7);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_OpenMainMenu, 8);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_UpdateMainMenu, 9);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawMainMenu, 10);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_CloseMainMenu, 11);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_IsMainMenuOpened, 12);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_OpenGameMenu, 13);
TOLVAR_SLOT(tInterfaceModuleTable, m_pfnUnused14, 14);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_UpdateGameMenu, 15);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawGameMenu, 16);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_CloseGameMenu, 17);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_IsGameMenuOpened, 18);
TOLVAR_SLOT(tInterfaceModuleTable, ToogleGameMenu, 19);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_CreateHud, 20);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_UpdateHud, 21);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawHud, 22);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DestroyHud, 23);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_IsHudOpened, 24);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_ChatMessage, 25);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_InterfaceSaveData, 26);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_InterfaceRestoreData, 27);

#undef TOLVAR_SLOT

// The engine's copy of its export table, filled alike by every EngineExport while the
// modules are bound and never changed afterwards. The modules call the engine through it
// and keep no copy of their own.
extern tEngineExports g_EngineTable;
// The engine's copies of the module tables: all zero until bound and after release.
extern tGameModuleTable g_GameTable;
extern tInterfaceModuleTable g_InterfaceTable;

// The modules' entry functions. Each fills its module's one static table and returns it;
// the table is the module's and lives as long as the program. The engine table handed in
// is a local of the binding: a module must not keep it.
using tGetGameExports = tGameModuleTable* (*)(const tEngineExports* engine);
using tGetInterfaceExports = tInterfaceModuleTable* (*)(const tEngineExports* engine);
// Whether a module's entry may fill its table for the engine table handed in: not for
// one of another major, whose entries may sit in other slots (the refusal is logged).
// No table handed in, as when a test calls the entry itself, is nothing to refuse.
bool ModuleTakesEngine(const tEngineExports* engine, const char* module);

// What the executable hands the application in place of loading the modules: their
// entry functions and those of the common-objects module they stand on. The application
// calls them in its own start-up order; a null entry is a missing module.
struct tModuleEntries
{
    tGetGameExports m_pfnGetGameExports;
    tGetInterfaceExports m_pfnGetInterfaceExports;
    void (*m_pfnInitCommon)();                            // once at start-up; registers its own shutdown
    void (*m_pfnAddCommonConsoleVars)(const tEngineExports* engine); // once, with a filled table it must not keep
};
