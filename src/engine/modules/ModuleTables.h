#pragma once
// The boundary between the engine's game loop and the two halves of the game.
// The engine calls the game and interface modules only through their tables,
// and the modules reach the running game through the engine export table.
// Every table is led by its version word (major in bits 8-15, minor in bits
// 0-7), one constant below that both sides use; the binding only logs it. The entry order is the
// contract: the static_asserts below pin every entry to its slot.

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

inline constexpr uint32_t kEngineExportsVersion = 0x0101;
inline constexpr uint32_t kGameModuleVersion = 0x0100;
inline constexpr uint32_t kInterfaceModuleVersion = 0x0100;

// The major version of a table's version word.
constexpr int ModuleMajorVersion(uint32_t version) { return int((version >> 8) & 0xFF); }
constexpr int ModuleMinorVersion(uint32_t version) { return int(version & 0xFF); }

// The game module's per-map batch callback: list index and map name.
using tBatchLevelCallback = void (*)(int index, const char* mapName);

// The engine's side, filled by EngineExport. "client" is a client index (only 0 exists).
// Setters and message starts have no result: the game manager's operations behind
// them have none, and every caller ignores one.
struct tEngineExports
{
    uint32_t m_dwVersion; // kEngineExportsVersion
    int (*EngSvGetState)();
    cObjManager* (*EngSvGetObjMgr)();
    void (*EngSvSetConfigString)(int index, const char* text);
    const char* (*EngSvGetConfigString)(int index);
    int (*EngSvGetClientId)(cObjEntity* entity);
    const char* (*EngSvGetClientName)(int client);
    int (*EngSvGetClientTeam)(int client);
    tClientStats* (*EngSvGetClientStats)(int client);
    int (*EngSvGetClientStatsInfo)(int client, int item);
    void (*EngSvSetClientEntity)(int client, int entityIndex);
    void (*EngSvSetClientViewEntity)(int client, int entityIndex);
    void (*EngSvSetClientReady)(int client, int ready);
    void (*EngSvSetClientName)(int client, const char* name);
    void (*EngSvSetClientTeam)(int client, int team);
    void (*EngSvSetClientStatsInfo)(int client, int item, int value);
    tClientData* (*EngSvGetClientData)(int client);
    int32_t* (*EngSvGetGameData)(); // nine words; word 0 is the paused flag
    const char* (*EngSvGetTeamName)(int team);
    int (*EngSvGetEntityCount)();
    cObjEntity* (*EngSvGet)(int index);
    int (*EngSvAddEntity)(cObjEntity* entity);
    int (*EngSvSendClientTextMessage)(int client, const char* text);
    cByteStream* m_pSvStmOut; // the server's outgoing message stream
    void (*EngSvBeginCamera)(cObjEntity* entity);
    void (*EngSvEndCamera)(cObjEntity* entity);
    cObjEntity* (*EngSvSpawnClient)(int client);
    cObjEntity* (*EngSvSpawnBot)(int value);
    void (*EngSvSpawnObserver)(int client);
    int (*EngClGetState)();
    cObjManager* (*EngClGetObjMgr)();
    int (*EngClGetClientId)();
    const char* (*EngClGetConfigString)(int index);
    tClientData* (*EngClGetClientData)();
    int32_t* (*EngClGetGameData)();
    int (*EngClGetEntityCount)();
    cObjEntity* (*EngClGet)(int index);
    int (*EngClGetTempEntityCount)();
    int (*EngClAddTempEntity)(cObjEntity* entity);
    int (*EngClGetJoinedClientCount)();
    int (*EngClGetJoinedClientStats)(int client, tClientStats* record);
    void (*EngClSearchServers)();
    void (*EngClSearchServer)(intptr_t value);
    int (*EngClGetFoundServersCount)();
    int (*EngClGetFoundServerInfo)(int index, void* info);
    int (*EngClIsRecording)();
    int (*EngClIsPlayingRecord)();
    const char* (*EngClGetTeamName)(int team);
    cByteStream* m_pClStmOut; // the client's outgoing message stream
    void* (*EngGetGameCustomExport)();
    void* (*EngGetMenuCustomExport)();
    void (*MenuDrawLoadingScreen)(int on, const char* menuName);
    void (*EngFixMemory)();
    int (*PlayInGameMovie)(const char* path, float value, int count);
    int (*EngSvRemoveEntity)(cObjEntity* entity, int flag);
    int (*EngSvSendTextMessage)(const char* text, int value, int extra);
    int (*EngSvSendClientTextMessage2)(int client, const char* text, int value);
    void (*EngSvStartMessage)(int maxSize);
    void (*EngSvEndMessage)(int client, int flags);
    void (*EngSvBroadcastMessage)(intptr_t a, intptr_t b, intptr_t c);
    void (*EngClStartMessage)(int maxSize);
    void (*EngClEndMessage)(int flags);
    void (*EngClDraw1stPersonModel)(const tVect3* position, const tVect3* angles, int drawAttachments, float zNear);
    int (*EngPrecacheMultiFile)(const char* name, cFile* file);
};

// The game module's side: rules, objects and the server and client callbacks.
// Entries marked optional are tested by their callers; the others must be set
// before the engine reaches them.
struct tGameModuleTable
{
    uint32_t m_dwVersion; // kGameModuleVersion
    int (*InitGameDll)();
    void (*DoneGameDll)();
    int (*GetModuleId)();
    void (*TestFunction)();
    void* (*MOD_GetCustomExport)(); // optional
    void (*MOD_SvGameInit)();
    void (*MOD_SvGameEnd)();
    void (*MOD_SvGameRestart)();
    void (*MOD_SvSetGameRules)();
    void (*MOD_SvUpdateGameRules)(float step);
    void (*MOD_SvUpdatePaused)(float step); // optional
    void (*MOD_SvClearGameRules)();
    void (*MOD_SvClientConnect)(int client);
    void (*MOD_SvClientDisconnect)(int client);
    void (*MOD_SvClientJoinGame)(int client);
    void (*MOD_SvClientCommand)(cObjEntity* player, const tUserCmd* userCmd);
    void (*MOD_SvClientObserverCommand)(tVect3* position, tVect3* angles, const tUserCmd* userCmd);
    void (*MOD_SvClientUpdate)(cObjEntity* player); // the client's player entity, each world update
    int (*MOD_SvGetBestTeamForClient)(int client);
    // fills the spawn position and angles for the team, given the previous position and the entity (or null)
    void (*MOD_FindSpawnPoint)(tVect3* position, tVect3* angles, int team, const tVect3* previous, cObjEntity* entity);
    cObjEntity* (*MOD_SvCreatePlayerEntity)(int client);
    void (*MOD_SvSpawnPlayerEntity)(cObjEntity* entity, int team, int flags);
    cObjEntity* (*MOD_SvCreateBotEntity)(intptr_t a);
    void (*MOD_SvSpawnBotEntity)(intptr_t a, intptr_t b);
    void (*MOD_SvParseMessage)(int client, uint8_t messageId, cByteStream* stream);
    void (*MOD_SvPrecacheData)(const char* mapName); // optional
    void (*MOD_SvSetPrecacheName)(const char* name);  // optional
    void (*MOD_ClUpdateNonClientCamera)(cObjEntity* entity, cCamera* camera, float step);
    void (*MOD_ClUpdateObserverCamera)(cCamera* camera, float step);
    void (*MOD_ClUpdateClientCamera)(cObjEntity* entity, cCamera* camera, float step);
    void (*ClGetClientInput)(tUserCmd* userCmd, float step); // the command arrives zeroed
    void (*m_pfnUnused32)();
    void (*m_pfnUnused33)();
    int (*MOD_ClParseMessage)(int messageId, cByteStream* stream);
    void (*m_pfnUnused35)();
    void (*MOD_ClConfigStringChanged)(int index, const char* text); // optional
    void (*MOD_ClGameLoaded)();                                     // optional
    void (*MOD_ClGameUnload)();                                     // optional
    void (*MOD_SvObjectsDeleted)();                                 // optional
    void (*MOD_SvSaveGame)(cStream* stream);                        // optional
    void (*MOD_SvLoadGame)(cStream* stream);                        // optional
    void (*MOD_SvClientEnteredGame)(int client, cObjEntity* player); // optional
    void (*m_pfnUnused43)();
    void (*m_pfnUnused44)();
    void (*m_pfnUnused45)();
    void (*m_pfnUnused46)();
    void (*m_pfnUnused47)();
    void (*m_pfnUnused48)();
    void (*m_pfnUnused49)();
    void (*m_pfnUnused50)();
    void (*MOD_GameSaveData)();
    void (*MOD_GameRestoreData)();
    // optional; fills the batch test mode's map list, start command, pause key, profile and callback
    void (*GetBatchModeParametersMod)(const char* const** mapList, int* mapCount, int* listPosition,
                                      const char** startCommand, int* pauseKey, float* profileValue,
                                      int* profileCount, tBatchLevelCallback* callback);
};

// The interface module's side: loading screen, menus and HUD.
struct tInterfaceModuleTable
{
    uint32_t m_dwVersion; // kInterfaceModuleVersion
    void (*InitInterfaceDll)();
    void (*DoneInterfaceDll)();
    int (*GetModuleId)();
    void (*TestFunction)();
    void* (*MOD_GetCustomExport)(); // optional
    void (*MOD_LoadingScreen)(int on, const char* menuName);
    void (*MOD_DrawLoadingScreen)(); // on the loading-screen thread
    void (*MOD_OpenMainMenu)();
    void (*MOD_UpdateMainMenu)(float step);
    void (*MOD_DrawMainMenu)();
    void (*MOD_CloseMainMenu)();
    int (*MOD_IsMainMenuOpened)();
    void (*MOD_OpenGameMenu)();
    void (*m_pfnUnused14)();
    void (*MOD_UpdateGameMenu)(float step);
    void (*MOD_DrawGameMenu)();
    void (*MOD_CloseGameMenu)();
    int (*MOD_IsGameMenuOpened)();
    int (*ToogleGameMenu)(); // nonzero when the player asked to open or close the game menu
    void (*MOD_CreateHud)();
    void (*MOD_UpdateHud)(tClientData* clientData, float step);
    void (*MOD_DrawHud)();
    void (*MOD_DestroyHud)();
    int (*MOD_IsHudOpened)();
    void (*MOD_ChatMessage)(const char* text, int value);
    void (*MOD_InterfaceSaveData)();
    void (*MOD_InterfaceRestoreData)();
};

#define TOLVAR_SLOT(table, entry, slot) \
    static_assert(offsetof(table, entry) == (slot) * sizeof(void*), #entry " is the contract's slot " #slot)

static_assert(sizeof(tEngineExports) == 64 * sizeof(void*), "the engine export table has 64 entries");
TOLVAR_SLOT(tEngineExports, EngSvGetState, 1);
TOLVAR_SLOT(tEngineExports, EngSvGetConfigString, 4);
TOLVAR_SLOT(tEngineExports, EngSvSetClientEntity, 10);
TOLVAR_SLOT(tEngineExports, EngSvGetClientData, 16);
TOLVAR_SLOT(tEngineExports, EngSvGet, 20);
TOLVAR_SLOT(tEngineExports, m_pSvStmOut, 23);
TOLVAR_SLOT(tEngineExports, EngSvSpawnObserver, 28);
TOLVAR_SLOT(tEngineExports, EngClGetState, 29);
TOLVAR_SLOT(tEngineExports, EngClGet, 36);
TOLVAR_SLOT(tEngineExports, EngClGetJoinedClientStats, 40);
TOLVAR_SLOT(tEngineExports, EngClGetTeamName, 47);
TOLVAR_SLOT(tEngineExports, m_pClStmOut, 48);
TOLVAR_SLOT(tEngineExports, MenuDrawLoadingScreen, 51);
TOLVAR_SLOT(tEngineExports, EngFixMemory, 52);
TOLVAR_SLOT(tEngineExports, PlayInGameMovie, 53);
TOLVAR_SLOT(tEngineExports, EngSvRemoveEntity, 54);
TOLVAR_SLOT(tEngineExports, EngSvStartMessage, 57);
TOLVAR_SLOT(tEngineExports, EngClStartMessage, 60);
TOLVAR_SLOT(tEngineExports, EngClDraw1stPersonModel, 62);
TOLVAR_SLOT(tEngineExports, EngPrecacheMultiFile, 63);

static_assert(sizeof(tGameModuleTable) == 54 * sizeof(void*), "the game module table has 54 entries");
TOLVAR_SLOT(tGameModuleTable, InitGameDll, 1);
TOLVAR_SLOT(tGameModuleTable, DoneGameDll, 2);
TOLVAR_SLOT(tGameModuleTable, GetModuleId, 3);
TOLVAR_SLOT(tGameModuleTable, TestFunction, 4);
TOLVAR_SLOT(tGameModuleTable, MOD_GetCustomExport, 5);
TOLVAR_SLOT(tGameModuleTable, MOD_SvGameInit, 6);
TOLVAR_SLOT(tGameModuleTable, MOD_SvUpdateGameRules, 10);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientCommand, 16);
TOLVAR_SLOT(tGameModuleTable, MOD_FindSpawnPoint, 20);
TOLVAR_SLOT(tGameModuleTable, MOD_SvParseMessage, 25);
TOLVAR_SLOT(tGameModuleTable, MOD_SvPrecacheData, 26);
TOLVAR_SLOT(tGameModuleTable, MOD_ClUpdateNonClientCamera, 28);
TOLVAR_SLOT(tGameModuleTable, MOD_ClUpdateObserverCamera, 29);
TOLVAR_SLOT(tGameModuleTable, MOD_ClUpdateClientCamera, 30);
TOLVAR_SLOT(tGameModuleTable, ClGetClientInput, 31);
TOLVAR_SLOT(tGameModuleTable, MOD_ClParseMessage, 34);
TOLVAR_SLOT(tGameModuleTable, MOD_ClConfigStringChanged, 36);
TOLVAR_SLOT(tGameModuleTable, MOD_SvClientEnteredGame, 42);
TOLVAR_SLOT(tGameModuleTable, MOD_GameSaveData, 51);
TOLVAR_SLOT(tGameModuleTable, GetBatchModeParametersMod, 53);

static_assert(sizeof(tInterfaceModuleTable) == 28 * sizeof(void*), "the interface module table has 28 entries");
TOLVAR_SLOT(tInterfaceModuleTable, InitInterfaceDll, 1);
TOLVAR_SLOT(tInterfaceModuleTable, DoneInterfaceDll, 2);
TOLVAR_SLOT(tInterfaceModuleTable, TestFunction, 4);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_LoadingScreen, 6);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawLoadingScreen, 7);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_OpenMainMenu, 8);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_UpdateMainMenu, 9);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawMainMenu, 10);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_CloseMainMenu, 11);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_IsMainMenuOpened, 12);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_OpenGameMenu, 13);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_UpdateGameMenu, 15);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawGameMenu, 16);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_CloseGameMenu, 17);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_IsGameMenuOpened, 18);
TOLVAR_SLOT(tInterfaceModuleTable, ToogleGameMenu, 19);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_CreateHud, 20);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DrawHud, 22);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_DestroyHud, 23);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_ChatMessage, 25);
TOLVAR_SLOT(tInterfaceModuleTable, MOD_InterfaceRestoreData, 27);

#undef TOLVAR_SLOT

// The engine's copy of its export table, filled when the modules are bound; the
// modules call the engine through it.
extern tEngineExports g_EngineTable;
// The engine's copies of the module tables: all zero until bound and after release.
extern tGameModuleTable g_GameTable;
extern tInterfaceModuleTable g_InterfaceTable;

// The modules' entry functions. Each fills its module's one table and returns it; the
// table lives as long as the program.
using tGetGameExports = tGameModuleTable* (*)(const tEngineExports* engine);
using tGetInterfaceExports = tInterfaceModuleTable* (*)(const tEngineExports* engine);

// What the executable hands the application in place of loading the modules: their
// entry functions and those of the common-objects module they stand on. The application
// calls them in its own start-up order; a null entry is a missing module.
struct tModuleEntries
{
    tGetGameExports m_pfnGetGameExports;
    tGetInterfaceExports m_pfnGetInterfaceExports;
    void (*m_pfnInitCommon)();                            // once at start-up; registers its own shutdown
    void (*m_pfnAddCommonConsoleVars)(const tEngineExports* engine); // once, with the bound engine table
};
