#pragma once
// The career profile: the heaviest fish of every species, the livewell of the
// session, the tournaments played at their best places, the ten best sessions by
// number and by weight, the last tournament result and its places board, the
// competitors' best places, and the awards and unlocks of the session.
//
// - One instance, reached through g_pProfileManager; the static functions act on it
//   and do nothing while it does not exist.
// - The profile's rules live in script: events of the class "cScrProfile" run by
//   name; no award is recorded while a boot or new-profile event runs.
// - Score lists are sorted largest first with an unstable sort.
// - Getters at indexes from scripts answer -1 (or 65535 and 0.0) outside their tables.
// - A save is chunks 0 to 7 of the menu manager's container; a load takes every chunk
//   that verifies and leaves the part of the career of any other as it was.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "game/base/core/BaseManager.h"
#include "game/base/net/CaptureRecord.h"
#include "game/module/menu/CareerSaves.h"
#include "game/module/profile/ProfileRecords.h"

class cMenuManager;
class cModel;
class cStream;
struct tTourStruct;

// One line of the tournament places board; the player's line has no name.
struct tBoardEntry
{
    const char* m_pszName;
    float m_fScore;
};

enum eAwardKind : uint32_t
{
    AWARD_REGION = 1,
    AWARD_TOURNAMENT = 2,
    AWARD_ITEM = 3,
};

// One thing unlocked in this session.
struct tAward
{
    uint32_t m_dwKind;          // eAwardKind
    uint32_t m_dwId;            // region index, tournament id or absolute item index
    // Regions and tournaments: the picture's handle, -1 while not loaded; items: the
    // model's slot. Each is owned at a fixed address, which the queued load and the
    // award screens keep while the list grows; null for the other kinds.
    int32_t* m_pnShader;
    cModel** m_ppModel;
    char* m_pszDescription;     // owned, may be null
    int32_t m_nTask;            // items: the queued load, -1 none; others 0
};

// One save slot as the profile menus describe it; character 255 marks an empty slot.
constexpr int SAVED_NAME_SIZE = 11;
constexpr int SAVED_DISPLAY_NAME_SIZE = 21;
constexpr int SAVED_SCORE_LINES = 10;
struct tSavedProfile
{
    char m_szDisplayName[SAVED_DISPLAY_NAME_SIZE];
    char m_szProfileName[SAVED_NAME_SIZE];
    uint32_t m_dwCreated;                   // identifies the career
    uint32_t m_dwSaved;
    cList<tFishScore>* m_pScores;           // owned, or null
    cList<tSessionScore>* m_pByNumber;
    cList<tSessionScore>* m_pByWeight;
    uint8_t m_byCharacter;
};

// The ten heaviest fish of one species over the saved careers, heaviest first.
struct tSavedCapture
{
    char m_szName[SAVED_NAME_SIZE];
    uint8_t m_byCharacter;
    tCaptureRecord m_Capture;
};
struct tSavedHighScore
{
    uint32_t m_dwFishType;
    uint32_t m_dwCount;
    tSavedCapture m_aEntries[SAVED_SCORE_LINES];
};

// One line of the saved careers' largest sessions.
struct tSavedSessionScore
{
    char m_szName[SAVED_NAME_SIZE];
    uint8_t m_byCharacter;
    tSessionScore m_Score;
};

// The award flags, in their order.
enum eAwardFlag
{
    AWARD_FLAG_QUALIFIED = 0,
    AWARD_FLAG_NEW_LURE = 1,
    AWARD_FLAG_NEW_ROD = 2,
    AWARD_FLAG_NEW_TOURNAMENT = 3,
    AWARD_FLAG_COUNT = 4,
};

class cProfileManager : public cBaseManager, public cCareerSaves
{
public:
    cProfileManager();
    ~cProfileManager() override;
    cProfileManager(const cProfileManager&) = delete;
    cProfileManager& operator=(const cProfileManager&) = delete;

    // Lifecycle: Release frees what the session holds and may run any number of times.
    void Release() override;
    void DumpInstance(cStream& stream) override;
    void RestoreInstance(cStream& stream) override;
    void EnterGame() override;
    void LeaveGame() override;

    // "OnBootGame" with the profile-script flag set; once per program run.
    void BootGame() override;
    // The method of that name on a fresh instance of the script class; nothing when
    // either text is null or empty.
    static void RunScript(const char* event, const char* className);
    // The runner RunScript goes through: ScrClassExecute unless a test replaces it.
    static int (*s_pfnExecute)(const char* className, const char* event);

    // Session results (messages 201 and 200, positioned after the message id).
    void UploadResults(cStream& message);
    void UpdateLivewell(cStream& message);
    void UpdateScores();
    void UpdateLargestCaptureNumber();
    void UpdateLargestCaptureWeight();
    void UpdateFishScores();
    int AddScore(const tCaptureRecord& capture);
    static tFishScore* FindFishScore(int fishType, cList<tFishScore>& list);
    static void SortFishScore(tFishScore& record);
    void SortCatchNumberScores();
    void SortCatchWeightScores();
    static int SortFishScoreCallback(const void* first, const void* second);
    static int SortNumberScoresCallback(const void* first, const void* second);
    static int SortWeightScoresCallback(const void* first, const void* second);
    void FormatLastSessionScore();
    uint8_t GetTypesOfFishInLivewell(uint8_t types[SESSION_SPECIES_SLOTS], uint32_t counts[SESSION_SPECIES_SLOTS],
                                     float weights[SESSION_SPECIES_SLOTS]) const;
    float GetRealLivewellWeight() const;
    int GetLivewellCount() const { return m_Livewell.GetCount(); }
    // Kind 2 is a tournament profile.
    void ResetProfile(int profileKind);
    void ResetScores();
    void ResetLivewell();
    void ResetTournaments();
    void ResetMaps() {}
    void ResetTackle() {}

    // Tournament results, the places board and the general ranking.
    void TerminateTournament(uint32_t tournamentId, int32_t place, float score, uint32_t lineBreaks,
                             float highestScore, float lowestScore);
    tPlayedTournament* GetTournament(uint32_t tournamentId);
    void GenerateScoresList();
    int GetCurrPlayerTotalScore() const;
    int GetCurrPlayerTotalPoints() const;
    int GetCurrPlayerPlace() const;
    static void ResetGeneralRankings();
    static int GetTourPlace(int index);
    static float GetTourScore(int index);
    static int GetTournamentPlace(int tournamentId);
    static float GetTournamentScore(int tournamentId);
    static int GetNoLineBrakesCount();
    static const char* GetRandomName();
    static int GetProfileIdx(const char* name);
    static int GetTourBestScore(int tournamentIndex, int competitor);
    static int GetTotalScore(int competitor);
    static int GetPlayerTotalPoints(int competitor);
    static void SortGeneralScores(int order[COMPETITOR_COUNT]);
    static int SortBoardsCallback(const void* first, const void* second);
    bool HasTerminateLastTournament() const { return m_Board.GetCount() > 0; }

    // Unlocks and awards; the static ones are the profile script's and the console's.
    static void UnlockTour(int tournamentId);
    static void UnlockMap(const char* regionName);
    static void UnlockItem(const char* itemId);
    static void LogUnlockItem(const char* itemId);
    static void LogTour(int tournamentId);
    static void LockAllItems();
    static void UnlockAllItems();
    static void LockAllTours();
    static void UnlockAllTours();
    static void SetUnlockDesc(const char* text);
    static int HasAwards();
    static void RunLogItemScript();
    static void DispatchAwardsToHud();
    static void LoadAwardsPartialResources();
    static void LoadAwardsModelResources(int center, int radius);
    static void ClearAwardsTempModelsRes(int center, int radius);
    static void ClearAwardsResources();
    static void ClearAwards();
    void LogTourAward(const tTourStruct& tour);
    void LogMapAward(int regionIndex);
    void LogItemAward(const uint32_t indexes[], int count);

    // Livewell queries of the profile scripts; an index outside the livewell answers
    // "", 0, 0.0 or false, a rank outside it -1.
    static const char* GetLwFishName(int index);
    static float GetLwFishWeight(int index);
    static float GetLwFishLen(int index);
    static bool GetLwFishTropy(int index);
    // Points into a shared buffer of 128 characters, valid until the next call.
    static const char* GetLwFishLure(int index);
    // The fish leaves the livewell copy and its weight the livewell weight.
    static void RemoveLwFish(int index);
    static int GetLwTopLen(int rank);
    static int GetLwCatchTim(int index);
    // Caught fish (and trophies among the kept captures) of the named species, with those
    // in the livewell while a game map is loaded.
    static int GetTotalFish(const char* species);
    static int GetTotalTrophies(const char* species);
    static int CompareFishes(const int* a, const int* b);
    // The species scores in list order; a capture index selects a kept capture.
    static uint8_t GetHSEntries(int index);
    static const char* GetHSFishName(int index, int capture);
    static float GetHSFishWeight(int index, int capture);
    static float GetHSFishLen(int index, int capture);
    static uint8_t GetHSFishTropy(int index, int capture);
    static int GetHSFishLure(int) { return 0; }
    static uint32_t GetHSFishes(int index);
    static float GetHSWeight(int index);

    // The high-score screens start again from their first capture and entry.
    void ResetHighScoreSelections()
    {
        m_cSelectedCapture = 0;
        m_cSelectedHighScore = 0;
    }

    // The save: chunks 0 to 7 and the padding chunk 100 into the menu manager's
    // container, and back from every chunk that verifies; the number read.
    void DumpGame(cMenuManager& menus) override;
    int LoadGame(cMenuManager& menus) override;
    // The chunk bodies. A field a body does not hold takes its default; a count
    // takes at most the records the rest of the body holds.
    void SaveProfile(cStream& stream);
    void LoadProfile(cStream& stream);
    // Another slot's profile: a name of at most 10 characters into name (11 bytes).
    static void LoadProfile(cStream& stream, char* name, uint8_t* character, uint32_t* saveTime,
                            uint32_t* creationTime);
    void SaveScores(cStream& stream);
    void LoadScores(cStream& stream);
    // Another slot's three counted lists, appended.
    static void LoadScores(cStream& stream, cList<tFishScore>& species, cList<tSessionScore>& byNumber,
                           cList<tSessionScore>& byWeight);
    void SaveLivewell(cStream& stream);
    void LoadLivewell(cStream& stream);
    void SaveTackle(cStream& stream);
    void LoadTackle(cStream& stream);
    void SaveTournaments(cStream& stream);
    void LoadTournaments(cStream& stream);
    void SaveMaps(cStream& stream);
    void LoadMaps(cStream& stream);
    void SaveGameOptions(cStream& stream);
    void LoadGameOptions(cStream& stream);
    void SaveGeneralRankings(cStream& stream);
    void LoadGeneralRankings(cStream& stream);
    // The saved careers of slots 0 to 7, rebuilt when missing or when the saved-profile
    // flag asks for it; and the three score lists merged from them, one save per career.
    cList<tSavedProfile>* GetSavedProfileList();
    void FillSavedProfiles();
    void ClearSavedProfiles();
    void LoadProfScores(tSavedProfile& record, int slot);
    bool IsEmptySlot(int slot) const;
    // IsEmptySlot after GetSavedProfileList.
    bool IsSlotEmpty(int slot) override;
    // Sets the saved-profile flag.
    void ForgetSavedProfiles() override;
    bool HasSaves() const;
    int GetLastUniqueSavesList(int indexes[], int capacity) const;
    void LoadSavedScores();
    void ClearSavedScores();
    void LoadSavedHighScores();
    void LoadSavedFNumberScores();
    void LoadSavedFWeightScores();
    int AddSavedHighScore(const char* name, uint8_t character, const tCaptureRecord& capture);
    int AddSavedFNumberScore(const char* name, uint8_t character, const tSessionScore& session);
    int AddSavedFWeightScore(const char* name, uint8_t character, const tSessionScore& session);
    int GetFishSavedScore(uint32_t fishType);
    tSavedHighScore* GetScoresForFish(uint32_t fishType) const;
    bool HasSavedScores();
    bool IsFishTypeInHighScores(uint32_t fishType) const;
    float GetTotalScoresWeight() const;
    int FindProfileScores(uint32_t creationTime) const;
    static void InsertFishScores(const tFishScore& record, cList<tFishScore>& list);
    static int IsFishInScores(uint32_t catchTime, cList<tFishScore>& list);
    static int IsCaptureInScores(uint32_t time, cList<tSessionScore>& list);
    static int SortSavedHighScoresCallback(const void* first, const void* second);
    static int SortSavedFishNumberCallback(const void* first, const void* second);
    static int SortSavedFishWeightCallback(const void* first, const void* second);
    bool HasScores() const { return m_FishScores.GetCount() > 0; }
    // The table index of the last tournament played, -1 none.
    int GetLastTournament() const;

    cList<tFishScore> m_FishScores{ 90, 16 };
    cList<tCaptureRecord> m_Livewell{ 16, 16 };
    cList<tPlayedTournament> m_PlayedTours{ 24, 16 };
    cList<tSessionScore> m_LargestByNumber{ 10, 10 };
    cList<tSessionScore> m_LargestByWeight{ 10, 10 };
    cList<tAward> m_Awards{ 16, 16 };
    cList<tBoardEntry> m_Board{ 32, 16 };
    cList<uint32_t>* m_pNewUnlocks = nullptr;   // owned; only during a "LogItems" pass
    cList<tSavedProfile>* m_pSavedProfiles = nullptr;           // owned; null until first built
    cList<tSavedHighScore>* m_pSavedHighScores = nullptr;       // owned
    cList<tSavedSessionScore>* m_pSavedByNumber = nullptr;      // owned
    cList<tSavedSessionScore>* m_pSavedByWeight = nullptr;      // owned
    tSessionScore m_SessionScore = {};
    float m_fLivewellWeight = 0.0f;             // pounds, as the server sent it
    uint32_t m_dwReserved = 0;
    uint32_t m_dwLastSessionLineBreaks = 0;
    int32_t m_nLastSessionTour = -1;
    int32_t m_nLastTour = -1;
    int32_t m_nLastPlace = -1;
    float m_fLastScore = -1.0f;
    float m_fLastHigh = -1.0f;                  // the highest competitor score
    float m_fLastLow = -1.0f;                   // the lowest
    uint32_t m_dwNoLineBreaks = 0;
    int32_t m_nCurrentLivewellFish = 0;         // the livewell index the livewell menu shows
    int8_t m_cSelectedCapture = 0;
    int8_t m_cLargestCatchOption = 0;
    int8_t m_cLargestCatchCursor = 0;
    int8_t m_cSelectedHighScore = 0;
    char* m_pszUnlockDesc = nullptr;            // owned
    uint8_t m_byProfileScript = 0;
    uint8_t m_abyAwardFlags[AWARD_FLAG_COUNT] = {};
    uint8_t m_bySavedProfile = 0;               // set by a save, delete or format: list again

    // Options the options chunk keeps with the game's: control schemes 0 to 2 of
    // driving and of fishing, the inverted-axes option, the input device that last
    // pressed a menu key and the underwater camera; and the profile the menus edit.
    int8_t m_cBoatScheme = 0;
    int8_t m_cFishingScheme = 0;
    uint8_t m_byInvertAxes = 0;
    uint8_t m_byActiveController = 0;
    uint8_t m_byUnderwaterCamera = 0;
    int32_t m_nProfileToEdit = 0;

private:
    void FreeUnlockDesc();
    // Writes or reads the body of chunk 0 to 7.
    void Chunk(int id, cStream& stream, bool save);
    void RunProfileEvent(const char* event);
    void AppendAward(uint32_t kind, uint32_t id);
    // ClearAwards and ClearAwardsResources on this manager's list.
    void DropAwards();
    void ReleaseAwardResources();
};

// The one instance, from the game module's start to its end; null outside.
extern cProfileManager* g_pProfileManager;
