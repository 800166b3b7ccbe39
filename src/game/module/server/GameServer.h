#pragma once
// The fishing game's server half: one record per connected client with the
// client's angler, boat and guide, tackle and livewell; the map's settings from
// its world script; the link to the world script and its event functions; the
// spawning of a client's people and boat; their places on the boat; and the
// game messages it sends.
//
// - A client's player entity in the engine's sense is its boat; the angler and
//   the guide are the boat's children. Game code finds a client's entities only
//   through GetClientEnt, which answers an entity only while it is of the
//   record's kind and belongs to the record's client: an index left from
//   another game never acts on whatever took its slot.
// - A record forgets its entities when the server deletes the game's objects;
//   a restart keeps a fresh record for each client, which stays connected.
// - The world-script link lives from EnterGame to LeaveGame, Release or the next
//   LinkToObjWorld; each of the eighteen handles is null when the script lacks
//   the function, and callers skip a null handle.
// - Built paths are bounded by the caller's buffer: one that does not fit is not
//   used, and the log says so.
// - Messages are written to the engine's outgoing stream field by field,
//   little-endian, and queued for the receiving client.
// - Its part of a saved game: per record the client id, name, entity slots,
//   profile, tackle, line breaks and livewell; then the tournament time and the
//   alert count. Counts are checked against the bytes left before anything is kept.
// - A kept fish becomes a capture record in the client's livewell, its weight cut
//   to whole ounces and its length to tenths; the world script's OnLivewell may
//   refuse it. The livewell's queries answer 0, "" or -1 for an index outside it.
// - The tournament clock runs while the time limit is above 0: six warnings, at
//   most one per tick, then OnTimeout for every client, which stops the clock.
// - Guide messages are named lists of lines the world script declares; a line id
//   holds at most 7 characters and an extra word at most 4: a longer one refuses
//   the line, logged.

#include <cstdint>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "game/base/core/BaseManager.h"
#include "game/base/net/CaptureRecord.h"
#include "game/base/net/GameMessages.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/GameSession.h"
#include "game/play/host/WorldState.h"

class cBaseClass;
class cFncHandle;
class cScrArgs;
class cObjBaseBoat;
class cObjEntity;
class cObjGuide;
class cObjPlayer;
class cStream;

// One line of a guide message: its id, which also names its voice, its HUD text
// (null for none) and an extra word for the world script's message bindings.
struct tGuideLine
{
    static constexpr int ID_SIZE = 8;
    static constexpr int EXTRA_SIZE = 5;
    char m_szId[ID_SIZE];
    char* m_pszText;
    char m_szExtra[EXTRA_SIZE];
};

struct tGuideMessage
{
    char* m_pszName;                // owned, matched exactly
    cList<tGuideLine>* m_pLines;    // owned
};

// One of the tournament clock's warnings.
struct tTimeAlert
{
    float m_fTimeLeft;    // seconds of the elapsed clock
    float m_fDisplayTime; // seconds
    int32_t m_nFinal;
};

// A record of a saved game as read, before it replaces anything.
struct tLoadedClient
{
    tClientStruct m_Record;
    std::vector<tCaptureRecord> m_Livewell;
};

class cGameServer : public cBaseManager, public cClientMessages, public cClientEntities, public cGameSession
{
public:
    static constexpr int EVENT_COUNT = 18;
    // Buffers of the built model paths.
    static constexpr int SPAWN_PATH_SIZE = 260;
    static constexpr int DUMP_PATH_SIZE = 128;

    cGameServer();
    ~cGameServer() override;

    // Manager operations.
    void Release() override;
    void InitGame() override;
    void StopGame() override;
    void Restart() override;
    void Precache(const char* mapName) override;
    void EnterGame() override;
    void LeaveGame() override;

    // Client records.
    void AddClient(int client);
    void RemoveClient(int client);
    void ClearClientStruct(tClientStruct* record);
    void ResetClients();
    int FindClient(int client) const;
    tClientStruct* GetClientStruct(int client) const override;
    // The angler (0), boat (1) or guide (2) of the client; null when there is none.
    cObjEntity* GetClientEnt(int client, int which) const override;
    cObjEntity* GetRealPlayer(int client) const { return GetClientEnt(client, CLIENT_ANGLER); }
    // 1 with the angler's position; 0, out untouched, without an angler.
    int GetClientPos(int client, tVect3* out) const override;
    const char* GetClientBoat(int client) const;
    const char* GetClientGuide(int client) const;
    // The records forget their entities: the server deleted every object.
    void ForgetEntities();
    int GetClientCount() const override { return m_Clients.GetCount(); }

    // The map's settings as the world script gives them. A boat name longer than
    // the boat's name field is refused, logged, and the current name kept.
    void SetBoatAndGuide(const char* boat, const char* guide);
    void SetPlayerAndGuideScr(const char* playerClass, const char* guideClass);
    void SetTimeClass(const char* name);
    // Players then spawn only at points of that target name (any letter case); null for every point.
    void SetSpawnName(const char* name);

    // The world script.
    void LinkToObjWorld();
    void UnLinkFromObjWorld();
    void DumpMapModels();
    // The handle of the event, in the order of the fields; null outside 0..17.
    cFncHandle* GetEventHandle(int event) const;
    // The angler's world-script event (an index of the fields) for the client: a
    // text, a value, or neither as its argument.
    void RaiseAnglerEvent(int event, int client, const char* text, int32_t value, bool withValue) override;

    // Model paths: 1 written; 0, out empty and the refusal logged, when the path does
    // not fit in capacity bytes (or, for the angler, the client has no record).
    int GetBoatPath(int client, char* out, int capacity) const;
    int GetGuidePath(int client, char* out, int capacity) const;
    int GetHumanPath(int client, char* out, int capacity) const;

    // Spawning.
    void PrecacheHuman(int client);
    cObjEntity* CreatePlayerEntity(int client);
    void SpawnPlayer(cObjEntity* boat, int team, int client);
    void BuildSpawnPointsList(cList<int>* list);
    void GetSpawnPoint(tVect3* position, tVect3* angles, cObjEntity* entity);
    void CalculateWaterLevel(const tVect3& point);
    void CalculateWaterLevel() override;
    void SpawnTimeController();
    // Reads the whole body of the client's data message, also without a record.
    void DownloadData(int client, cStream* stream);
    void AddItemsToPlayer(int client);

    // Places on the boat.
    int ChangePlayerPos(int client, int place, int force) override;
    void ChangeGuidePos(int client, int place, int force);
    void SetPlaces(int playerPlace, int guidePlace, int client);
    int CanChangePlayerPos(int client, int place);
    void BlockBoatCommand(uint8_t block, int client);
    void BlockPlayer(uint8_t block, int client);

    // A client's message whose id was read, the stream at its payload: 1 when the
    // handler ran, which reads the whole payload before it looks anything up; 0,
    // reading nothing, for an id it does not know.
    int ParseMessageFromClient(int client, int id, cStream* stream);

    // Messages to a client. Texts are clipped to their limits.
    void SvSendHUDMessage(int client, const char* text, int position, float time, int icon, int flags) override;
    // Before sending, the fishing-position flag follows the place.
    void SvSendPlayerPos(int client, uint8_t place);
    void SvSendLureInWater(int client, uint8_t inWater) override;
    void SvSendFishBite(int client, int32_t bite) override;
    // Before sending, the view goes to the angler and the camera manager's catch flag rises.
    void SvSendCatchInHand(int client, int32_t on) override;
    void SvSendUpdateLivewell(int client);
    // The tournament, line breaks and livewell; nothing without the client's record.
    virtual void SvSendDownloadResults(int client);
    // Nothing without the client's record.
    void TerminateTournament(int client, int place, float score);
    void SvSendAskCutLine(int client) override;
    void SvSendSetTimer(int client, float timeLeft, float displayTime, int final);
    void SvSendLoseItem(int client, int32_t item) override;
    void SvSendHUDVoice(int client, const char* text, const char* voice, int position, float time, int icon,
                        int flags);
    void SvSendFishAttack(int client, cObjEntity* fish) override;
    void SvSendFishFight(int client, uint8_t fighting) override;
    void SvSendFishJump(int client, uint8_t jumping) override;
    void SvSendFishTask(int client, int32_t task) override;
    // PlayMessage2 of the world script.
    bool SvSendGuideLine(const char* text, const char* name, int32_t time) override;

    // What the client's messages ask.
    void SvProcessUseItem(int client, int32_t absIndex);
    void SvProcessCanChangePos(int client, uint8_t place);
    void SvProcessLureInWater(int client, uint8_t choice);
    void SvProcessToggleCamera(int client);
    void SvProcessTimeout(int client);
    // Sets the event client, then runs the world-script function when it exists.
    void RunEvent(cFncHandle* handle, int client);

    // The livewell.
    void SvSendFishCatch(int client, cObjEntity* fish) override;
    void AddFishToLivewell(cObjEntity* angler, cObjEntity* fish, cList<tCaptureRecord>* livewell, float& total);
    void AddFishToLivewell(cObjEntity* angler, int32_t species, float weight, float length, float scale,
                           uint8_t trophy, cList<tCaptureRecord>* livewell, float& total);
    void SvProcessAddFish(int client, uint8_t ask, int32_t species, float length);
    // -1 the last fish; an index outside the livewell removes nothing.
    void RemoveFishFromLivewell(int client, int index);
    void SvProcessRemoveLivewellFish(int client, int index);
    // 1, or the world script's answer: 0 refuses the fish.
    int32_t SvEvent_OnLivewell(int client, cObjEntity* fish);
    int32_t SvEvent_OnLivewell(int client, const char* species, float weight, float length, int32_t trophy);
    void SvEvent_OnReleaseLivewell(int client, const char* species, float weight, float length, float trophy);
    void LineBrake(int client) override;
    // The livewell block: the total weight, the count and the records.
    void SaveLivewell(int client, cStream* stream) const;
    float GetLivewellWeight(int client) const;
    int32_t GetLivewellCount(int client) const;
    const char* GetLivewell_FishName(int client, int index) const;
    float GetLivewell_FishWeight(int client, int index) const;
    float GetLivewell_FishLen(int client, int index) const;
    uint8_t GetLivewell_FishTropy(int client, int index) const;
    uint16_t GetLivewell_Time(int client, int index) const;
    // The livewell index of the n-th longest fish (0 the longest), or -1.
    int32_t GetLivewell_TopLen(int client, int n);
    // Of two indexes into the livewell being sorted: -1 when the first fish is longer,
    // 1 when shorter, 0 for equal lengths.
    int CompareFishes(int32_t a, int32_t b) const;

    // The tournament clock, once per server tick.
    void Update(float frameTime) override;
    void UpdateTournamentTime();
    void SvTestTimer();
    void SvSendStartFinalCountdown(float timeLeft, float displayTime, int final);
    // Seconds of the elapsed clock left before the limit.
    float GetRemainingTime() const;
    bool HasClientId() const;
    // The current tournament's start time of day in a tournament game with an angler; else -1.
    int32_t GetStartMapTime() const override;
    void Scr_GameOver();
    static const tTimeAlert& GetTimeAlert(int index);
    static constexpr int TIME_ALERTS = 6;

    // Guide messages and the game's fish.
    void BeginMessage(const char* name);
    // Refused, logged, before any BeginMessage, and for an id or extra word that does not fit.
    void AddMessage(const char* id, const char* text);
    void AddMessageExtra(const char* id, const char* text, const char* extra);
    // Lines prefix01 ... for first to last; nothing when an id would not fit.
    void AutoAddMessage(const char* prefix, int first, int last);
    // The lines of the first message of that name, or null.
    cList<tGuideLine>* GetGuideMessage(const char* name) const;
    void ClearMessages();
    void AddGameFish(const char* name);
    int32_t IsFishInGame(const char* name) const;
    void ClearGameFishes();
    // The species names AddGameFish gave, in that order.
    const cList<char*>& GetGameFishes() const { return m_GameFishes; }
    int GetMessageCount() const { return m_Messages.GetCount(); }
    void PauseGame();
    void ResumeGame();

    // Its part of a saved game. LoadGame keeps nothing of a damaged part (logged);
    // then it links the world script again, measures the water and finds the local angler.
    int SaveGame(cStream* stream) const;
    int LoadGame(cStream* stream);

    int32_t m_nWorldScript = -1;
    int32_t m_nEventClient = 0;
    cBaseClass* m_pWorldScript = nullptr;
    cFncHandle* m_pOnFishing = nullptr;
    cFncHandle* m_pOnDriving = nullptr;
    cFncHandle* m_pOnSitting = nullptr;
    cFncHandle* m_pOnChooseCast = nullptr;
    cFncHandle* m_pOnBeginCast = nullptr;
    cFncHandle* m_pOnCast = nullptr;
    cFncHandle* m_pOnEndCast = nullptr;
    cFncHandle* m_pOnReel = nullptr;
    cFncHandle* m_pOnBite = nullptr;
    cFncHandle* m_pOnCatch = nullptr;
    cFncHandle* m_pOnLineBrake = nullptr;
    cFncHandle* m_pOnSpit = nullptr;
    cFncHandle* m_pOnLivewell = nullptr;
    cFncHandle* m_pOnReleaseLivewell = nullptr;
    cFncHandle* m_pOnTestEnd = nullptr;
    cFncHandle* m_pOnTimeout = nullptr;
    cFncHandle* m_pEndTournament = nullptr;
    cFncHandle* m_pOnHook = nullptr;
    float m_fTournamentTime = -1.0f;
    float m_fMaxScore = -1.0f;
    float m_fMinScore = -1.0f;
    uint8_t m_nNextSpawnPoint = 0;
    char* m_pszBoatName = nullptr;
    char* m_pszGuideName = nullptr;
    char* m_pszTimeClass = nullptr;
    char* m_pszSpawnName = nullptr;
    char* m_pszPlayerClass = nullptr;
    char* m_pszGuideClass = nullptr;
    uint8_t m_nTimeAlert = 0;
    // The whole time left goes out once a running clock is entered or loaded, so that the
    // clock shows from the start and not only from the first warning.
    bool m_bClockShown = false;

private:
    // The handle fields in their declaration order.
    cFncHandle** EventField(int event);
    void ReleaseNames();
    void Restore(const std::vector<tLoadedClient>& clients, float tournamentTime, uint8_t alert);
    void ReleaseMessages();
    // Runs the world-script function with the arguments after setting the event
    // client; its integer answer, or the fallback when it does not run.
    int32_t CallEvent(cFncHandle* handle, int client, const cScrArgs& args, int32_t fallback);
    const tCaptureRecord* LivewellFish(int client, int index) const;
    // The entity at the slot when it is of the kind and belongs to the client; else null.
    cObjPlayer* AnglerAt(int slot, int client) const;
    cObjGuide* GuideAt(int slot, int client) const;
    cObjBaseBoat* BoatAt(int slot, int client) const;

    cList<tClientStruct> m_Clients{ 2, 2 };
    cList<tCaptureRecord>* m_pSortLivewell = nullptr;
    cList<tGuideMessage> m_Messages{ 4, 4 };
    cList<char*> m_GameFishes{ 4, 4 };
};

// The one instance, from the game module's start to its end; null outside.
extern cGameServer* g_pGameServer;
// Open from a map's precache to the first spawn after it: only then is an angler's pack precached.
extern uint8_t g_bPrecacheHumans;

// A random line of the message, or with next the one after the line at last (wrapping);
// the message has lines.
int ChooseGuideLine(const cList<tGuideLine>& lines, bool next, int last);
// A random line of the message voiced under the text; 0 without the message or lines.
bool PlayMessage2(const char* text, const char* name, int32_t time);
