#pragma once
// The in-process server of a single-player game and, in the same object, the
// home of its only client: the entity tables (it is an object manager), the
// server's state and error, the config strings, client 0's record, the message
// streams of both directions, the local client's state, the game clock and the
// game-data block shared with the game module. There is no network: the server
// reaches the game module only through the engine's copy of the game table, and
// reports failures as recorded error codes, never by throwing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/core/math/Vector.h"
#include "engine/object/ObjManager.h"
#include "engine/server/Client.h"
#include "engine/server/ClientRecord.h"

class cConsole;
class cConsoleVar;
class cObjEntity;
class cStream;
struct lua_State;

class cSpServer : public cObjManager
{
public:
    enum eServerState : int32_t
    {
        Server_NotStarted = 0,
        Server_Listening = 1,
        Server_GameStarting = 2, // named, never entered
        Server_GameStarted = 3,
    };
    enum eClientInfoState : int32_t
    {
        ClientInfo_Joining = 0,
        ClientInfo_Authenticated = 1,
        ClientInfo_GameStarting = 2,
        ClientInfo_GameStarted = 3,
    };
    // The local client's state word: only these two values are ever stored.
    static constexpr int32_t CLIENT_INGAME = 3;
    static constexpr int32_t CLIENT_NOTJOINED = 4;
    // The client data's mode.
    static constexpr int32_t MODE_NONE = 0;
    static constexpr int32_t MODE_OBSERVER = 1;
    static constexpr int32_t MODE_PLAYER = 2;

    // Ranges of the config strings.
    static constexpr int CONFIG_STRINGS = 1749;
    static constexpr int CONFIG_MAP_NAME = 0;
    static constexpr int CONFIG_FOG = cClient::CONFIG_FOG;
    static constexpr int CONFIG_OPTIONS = 6;
    static constexpr int CONFIG_TEAM_NAMES = 149; // five team names, teams 0 to 4
    static constexpr int CONFIG_MODELS = 154;     // model index i is entry 154 + i
    static constexpr int MAX_MODELS = 1024;
    static constexpr int CONFIG_SOUNDS = 1178;    // sound index i is entry 1178 + i
    static constexpr int MAX_SOUNDS = 512;
    static constexpr int CONFIG_LIGHTS = 1690;    // light index i is entry 1690 + i
    // Teams: 0 and 1 play, 2 observe, 3 is the game's own, 4 none.
    static constexpr int TEAM_OBSERVERS = 2;
    static constexpr int TEAM_GAME = 3;
    static constexpr int TEAM_NONE = 4;
    static constexpr int GAME_DATA_WORDS = 9;
    static constexpr int STREAM_BYTES = 8192;
    static constexpr int PHYS_CAPACITY = 400;

    enum eError : int32_t
    {
        ERROR_NONE = 0,
        ERROR_LOAD_MAP = 1,
        ERROR_CREATE_SERVER = 2,
        ERROR_UNKNOWN = 3,
    };

    // Creates the physics manager and registers the server's console variables.
    cSpServer();
    ~cSpServer() override;

    // The object manager's queries, answered as a server.
    int IsServer() override { return 1; }
    // Precached names live in the config strings; an index names its entry in the range.
    // Models are kept in upper case; past 1024 models or 512 sounds a game raises an error.
    void PrecacheModel(const char* name) override;
    // Any letter case and either separator; NO_MODEL_INDEX when not precached.
    uint16_t GetModelIndex(const char* name) override;
    void PrecacheSound(const char* name, int keepCase) override;
    // NO_SOUND_INDEX when not precached.
    uint16_t GetSoundIndex(const char* name, int exactCase) override;

    virtual void RegisterConsole();
    virtual void DoneConsole();
    // One server tick. Returns 1.
    virtual int Update(float dt);
    virtual void ClientDisconnected(int client);

    // The game module's callbacks through the engine's copy of the game table, arguments
    // unchanged. The optional ones answer 0 when the table leaves them empty.
    virtual void SvGameInit();
    virtual void SvGameRestart();
    virtual void SvGameEnd();
    virtual void SvSetGameRules();
    virtual void SvUpdateGameRules(float dt);
    virtual int SvUpdatePaused(float dt);
    virtual void SvClearGameRules();
    virtual int SvObjectsDeleted();
    virtual void SvClientConnect(int client);
    virtual void SvClientDisconnect(int client);
    virtual void SvClientJoinGame(int client);
    virtual void SvClientUpdate(cObjEntity* player);
    virtual void SvParseMessage(int client, uint8_t id, cByteStream* stream);
    virtual void SvClientCommand(cObjEntity* player, const tUserCmd* command);
    virtual void SvClientObserverCommand(tVect3* position, tVect3* angles, const tUserCmd* command);
    virtual cObjEntity* SvCreatePlayerEntity(int client);
    virtual void SvSpawnPlayerEntity(cObjEntity* entity, int team, int flags);
    virtual cObjEntity* SvCreateBotEntity(intptr_t value);
    virtual void SvSpawnBotEntity(intptr_t a, intptr_t b);
    virtual int SvGetBestTeamForClient(int client);
    virtual void FindSpawnPoint(tVect3* position, tVect3* angles, int team, const tVect3* previous,
                                cObjEntity* entity);
    virtual int SvSaveGame(cStream* stream);
    virtual int SvLoadGame(cStream* stream);
    virtual int SvClientEnteredGame(int client, cObjEntity* player);
    // The name in a buffer of PRECACHE_NAME_SIZE bytes, which the game module may rewrite.
    virtual int SvSetPrecacheName(char* name);

    // Physics manager of the game (capacities 400 and 400); the world constants are set up once
    // per manager.
    void InitPhysManager();
    void DestroyPhysManager();

    // State machine. StartListen's arguments are not used; both answer 1.
    int StartListen(int maxClients, const char* password, int flags);
    int StopServer();
    // While listening or started: drains both message queues and answers 1; else 0.
    int Listen();
    void SetState(int state);
    int GetState() const { return m_nState; }
    int GetPrevState() const { return m_nPrevState; }
    // "Server_NotStarted" ... "Server_GameStarted"; "UnknownServerState" for any other value.
    static const char* GetStateDesc(int state);
    // "sv_fps" as a number, 100 without the console.
    float GetTickRate() const;

    // Errors: a recorded code with a fixed text.
    const char* SetError(int code);
    int GetError() const { return m_nError; }
    static const char* GetErrorMessage(int code);

    int KillClient(int client);
    // Case-blind against client 0's name; 0 for a null or empty name.
    int KillClientByName(const char* name);
    // Config string 149 + team; teams outside 0 to 4 count as 4. Null while unset.
    const char* GetTeamName(int team) const;
    void SetClientGameStarting(int client);

    // The local client.
    void ClJoin();
    void ClDisconnect();
    void ClStopGame();
    int ClIsConnected() const { return m_nClientState == CLIENT_INGAME ? 1 : 0; }
    int ClGetState() const { return m_nClientState; }
    // The tick's user command: all zero while the game menu or the console is open, none
    // while the game is paused.
    void ClSendCommandsToServer(float dt);
    // Leaves the command in the pending slot; a command not yet taken is overwritten.
    void SendInput(const tUserCmd* command);

    // Messages. A size above 0 sets the outgoing stream's maximum, which stays until the next.
    void StartMessage(int size);
    void EndMessage(int client, int flags, int reliable);
    void ClStartMessage(int size);
    void ClEndMessage(int flags);
    // 1 while the incoming queue holds a whole byte more.
    int ReceiveMessage(int client);
    int ClReceiveMessage();
    // Hand one message to the game module's parse callback of that side; 1 when parsed.
    int ParseMessage(int client, uint8_t id);
    int ClParseMessage(uint8_t id);
    // Drains both incoming queues, the server's first.
    void CheckAndParseClientMessage(int client);
    // Hands the client's incoming queue to the game's client parse callback and empties it.
    void DrainClientQueue();
    cByteStream* GetSvStmOut() { return &m_SvStmOut; }
    cByteStream* GetClStmOut() { return &m_ClStmOut; }

    // Config strings: "" for an unset entry, null outside the table. A change reaches the
    // client at once; a text whose first 1024 characters equal a set entry's changes nothing.
    void SetConfigString(int index, const char* text);
    const char* GetConfigString(int index) const;
    // With setDefaults, the server options and the empty team names are set again; without
    // clearTeams the team names stay.
    void ClearConfigStrings(int setDefaults, int clearTeams);
    // Entry 0 and "cfMapName".
    void SetMapName(const char* name);
    // Replace one entry of a range; the precache counts stay.
    void SetModelName(int index, const char* name);
    void SetSoundName(int index, const char* name);
    void SetLightString(int index, const char* text);
    // "name value;" for each server-information variable, into at most size - 1 characters.
    void GetSvOptionsString(char* buffer, int size) const;
    int GetModelCount() const { return m_nModelCount; }
    int GetSoundCount() const { return m_nSoundCount; }

    // Client 0's record; other client numbers get null, defaults or nothing.
    int GetPlayerId(const cObjEntity* entity) const;
    tClientData* GetClientData(int client);
    tClientStats* GetClientStats(int client);
    const char* GetClientName(int client) const;
    int GetClientTeam(int client) const;
    int GetClientStatsInfo(int client, int index) const;
    void SetClientStatsName(int client, const char* name);
    void SetClientTeam(int client, int team);
    void SetClientReady(int client, int ready);
    void SetClientEntity(int client, int entityIndex);
    void SetViewClientEntity(int client, int entityIndex);
    void SetClientStatsInfo(int client, int index, int value);
    // Every stats field whose change-mask bit is clear in keepMask takes its default; all
    // 13 fields are marked changed.
    void InitClientStats(int client, uint32_t keepMask);
    void ResetClientsInfo() { ResetClientInfo(0); }
    void ResetClientInfo(int client);
    // Flags the player entity for removal at the next world update; outPosition (when
    // given) takes its position, or the zero vector without one.
    void RemoveClientEntity(int client, tVect3* outPosition);
    void DisconnectClient(int client);
    // The local client enters a started game: restored from a saved game, or with its
    // team chosen and spawned (outside a lobby).
    void ClientJoinGame(int client);
    // The game's player entity placed at its spawn point; without one the client becomes
    // an observer on team 2 and null is returned.
    cObjEntity* SpawnClient(int client);
    void SpawnObserver(int client);
    cObjEntity* SpawnBot(intptr_t value) { return nullptr; }
    void BeginCamera(const cObjEntity* entity);
    void EndCamera(const cObjEntity* entity);
    // Takes the pending command and hands it to the game by the client's mode.
    void ParseClientCommand(int client);
    int SendTextMessage(const char* text, int a, int b);
    int SendTextMessage2Player(int client, const char* text);
    tVect3* GetObserverPos() { return &m_Client.m_vObserverPos; }
    tVect3* GetObserverAngles() { return &m_Client.m_vObserverAngles; }
    int GetClientRecordState() const { return m_Client.m_nState; }
    const tUserCmd& GetClientCommand() const { return m_Client.m_LastCmd; }
    // "ClientInfo_Joining" ... "ClientInfo_GameStarted"; "UnknownSvClientState" for any other value.
    static const char* GetClientStateDesc(int state);

    // The saved game's side of the client: while the saved-game flag is set, the join
    // restores client 0 from the first saved record of the local address.
    void SetSavedGame(int savedGame) { m_bSavedGame = savedGame; }
    int IsSavedGame() const { return m_bSavedGame; }
    std::vector<tSavedClient>& GetSavedClients() { return m_SavedClients; }
    void ReleaseSavedClients() { std::vector<tSavedClient>().swap(m_SavedClients); }
    // Client 0's record for a saved game, with the local address.
    tSavedClient MakeSavedClient() const;
    // "127.0.0.1:8888": the address client 0 is saved for.
    static const char* GetLocalAddress();

    // The game.
    void InitGameStates();
    // Starts a game on the map: 1, or 0 with error 1 recorded when the map does not
    // load or its entities do not spawn. A saved game (nonzero savedGame) spawns no
    // entities and leaves the client out: its loader brings both. An error of the
    // level's entity script or of the game's start leaves as an exception. A start
    // refused after the level loaded ends as EndRefusedMap ends it.
    int StartGame(const char* mapName, int savedGame);
    // The current map again, or the next one of a pending map change. An error of
    // the entity text is logged, and the server stays listening.
    void RestartGame();
    // Back to listening; always 1.
    int StopGame();
    // The game's rules given up, for a started game or rules set since (also a setting
    // that raised): the game's managers give back the model instances, shaders and
    // console slots the map gave them.
    void EndGameRules();
    // A start or a load refused part way ends what it began as a stop does: the rules
    // end, the entities go and the level is unloaded. The server is left listening.
    void EndRefusedMap();
    virtual int CanUpdateGame();
    // The world update of one tick: 0 when the world may not move.
    int UpdateGame(float dt);
    // Links an added entity to the physics manager and the level.
    void LinkEntity(cObjEntity* entity);
    // The object manager's adding, then the link; the slot or -1.
    int AddEntity(cObjEntity* entity) override;
    int AddTempEntity(cObjEntity* entity) override;
    // The links go first, then the object manager's removal.
    int RemoveEntity2(cObjEntity* entity, int release) override;
    int RemoveTempEntity2(cObjEntity* entity, int release) override;
    int GetRestartFlag() const { return m_bRestart; }
    void SetRestartFlag(int restart) { m_bRestart = restart; }
    int GetMapChangeFlag() const { return m_bMapChange; }
    const char* GetNextMapName() const { return m_szNextMap; }
    int32_t* GetGameData() { return m_anGameData; }
    float GetGameClock() const { return m_fGameClock; }
    int GetUpdateCount() const { return m_nUpdateCount; }
    int GetJoinedClientCount() const { return m_nJoinedClients; }

    // The level's entities from its entity text, then precached, spawned and linked
    // in slot order; 1 on success. The text of the loaded level runs, whatever is given.
    int SpawnEntityes(const char* entityText);
    void InitEntityScript();
    void DoneEntityScript();
    // The n-th "entity" call of the text fills slot n; 1 on success (also for no text).
    // A named text (the level's file) is named so in its messages.
    int ExecuteEntityScript(const char* text, const char* name = nullptr);
    lua_State* GetEntityScriptState() const { return m_pEntityScript; }
    static int s_CreateEntity(lua_State* L);
    static int s_SetEntityProperty(lua_State* L);
    static int s_LuaError(lua_State* L);

    // The console's commands. Map names must name an existing "Bsp\%s.bsp".
    void ConSpMap(const char* map);
    void ConMenuMap(const char* map);
    void ConChangeMap(const char* map);
    void ConRestart();
    void ConStop();
    void ConDumpOptions();
    void ConOnSvConfig();
    // Saves live under the save directory; other names are refused.
    void ConSaveGame(const char* file);
    void ConLoadGame(const char* file);
    void ClRegisterConsole();
    void ClDoneConsole();
    // "sv_port" as a number; 27318 without the variable.
    int GetListenPort() const;
    static int MapExists(const char* map);

    // Saved games. SaveGame answers 0 outside a started game, with the stream left as it
    // was, and when a part could not be written. LoadGame answers 0 when the saved map
    // does not start (error 1 recorded) or the file is damaged or of classes this
    // program does not have (error 3): the server then stays listening without entities.
    int SaveGame(cStream* stream);
    int LoadGame(cStream* stream);
    int SaveConsoleVars(cStream* stream);
    int SaveClients(cStream* stream);
    int LoadClients(cStream* stream);
    // The light engine's switchable-light states in a saved game.
    bool SaveLightStates(cStream* stream);

    // What a saved game holds before its script classes: read whole before any of it is
    // applied, and by the content check without a game.
    struct tSaveHead
    {
        int32_t m_nSeed = 0;
        std::vector<std::string> m_Vars; // "name value"
        std::vector<std::pair<uint16_t, std::string>> m_ConfigStrings;
        std::vector<int32_t> m_OpenBrushes;
        std::vector<uint8_t> m_LightStates;
        std::vector<std::pair<uint16_t, std::string>> m_Slots; // slot, class
        // The cfMapName record's value without its quotes; empty without one.
        std::string MapName() const;
    };
    // Null when the head reads whole, else the part that is damaged ("the config strings").
    static const char* ReadSaveHead(cStream* stream, tSaveHead& head);
    // Only what a save holds may come from one: the server-information and latched
    // variables, never the joined-client count.
    void ApplySavedVars(const std::vector<std::string>& vars);
    // One past the last set entry of each precache range, as after precaching them.
    void RecountPrecache();
    // The file of a save name under the save directory; false for a name that would
    // leave it (absolute, with a drive or a ".." part) or is empty.
    static bool GetSavePath(const char* name, std::string& path);
    static const char* const SAVE_DIRECTORY;
    // Larger files are no saved game of this server.
    static constexpr long MAX_SAVE_BYTES = 64L << 20;
    // cfVersion as a save records it: a save of another version is not read as this one's.
    static constexpr const char* SAVE_VERSION = "'Server v2.5'";
    // The version a save's head records, as its cfVersion record holds it; empty without one.
    static std::string SavedVersion(const tSaveHead& head);

    // Registers a server console command whose errors end the command, not the run:
    // an error raised inside is reported on the server channel and the server keeps
    // the state it reached.
    void AddCommand(const char* name, void (cSpServer::*handler)(const char*), uint32_t flags = 0);
    void AddCommand(const char* name, void (cSpServer::*handler)(), uint32_t flags = 0);

private:
    class cCommand;

    // True when client 0 was restored from the saved-client list.
    bool RestoreSavedClient(int client);

    int32_t m_nError = ERROR_NONE;
    int32_t m_nState = Server_NotStarted;
    int32_t m_nPrevState = Server_NotStarted;
    char* m_apConfigStrings[CONFIG_STRINGS] = {};
    int32_t m_nModelCount = 0;
    int32_t m_nSoundCount = 0;
    int32_t m_nLightCount = 0; // only ever reset
    cClient m_LocalClient{ m_apConfigStrings };
    tClientRecord m_Client = {};
    int32_t m_bSavedGame = 0;
    int32_t m_bGameRulesSet = 0; // from the rules' setting, even one that raised, to their end
    std::vector<tSavedClient> m_SavedClients;
    int32_t m_nJoinedClients = 0;
    int32_t m_bRestart = 0;
    int32_t m_bMapChange = 0;
    char m_szNextMap[256] = {};
    float m_fGameClock = 0.0f;
    float m_fTickTime = 0.0f;
    int32_t m_nUpdateCount = 0;
    cConsoleVar* m_pSvFps = nullptr;
    cConsoleVar* m_pSvMultiplayer = nullptr;
    cConsoleVar* m_pCfMapName = nullptr;
    cConsoleVar* m_pCfMaxClients = nullptr;
    cConsoleVar* m_pCfLobby = nullptr;
    lua_State* m_pEntityScript = nullptr;
    cConsole* m_pConsole = nullptr; // the console the server registered with
    std::vector<cCommand*> m_Commands;
    cByteStream m_SvStmIn;
    cByteStream m_SvStmOut;
    int32_t m_anGameData[GAME_DATA_WORDS] = {};
    int32_t m_bClientInfoChanged = 0;
    cByteStream m_ClStmIn;
    cByteStream m_ClStmOut;
    int32_t m_nClientState = CLIENT_NOTJOINED;
};

// The one server: set and cleared by the game manager that owns it.
extern cSpServer* g_pSpServer;
extern tPendingCommand g_PendingCommand;
// The lobby flag behind "cfLobby"; nothing in this program sets it to 1.
extern int32_t cfLobby;
