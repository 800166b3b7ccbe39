#pragma once
// The career profile: scores, livewell, tackle, tournaments, maps, options, rankings, awards and unlocks.
// Stand-in until it lands: a manager with the empty operations of every manager, the
// player's livewell as the server last sent it and the fish its menu shows, the last
// results and tournament end the server sent, and the game and control options; the
// career's scripts, unlocks, reset and award resources are empty operations. The career
// data the menus ask about stand as plain lists: per-species scores, awards, tournament
// records, the ranking list and the unlock flags. Its save body holds the livewell,
// the scores and the total score; the saved-profile list knows each slot's scores.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/containers/List.h"
#include "game/core/BaseManager.h"
#include "game/profile/CaptureRecord.h"

class cStream;

class cProfileManager : public cBaseManager
{
public:
    int GetLivewellCount() const { return m_Livewell.GetCount(); }

    // The livewell block of message 200 becomes the player's livewell. Only the records
    // the stream holds are kept, whatever count the block gives.
    void UpdateLivewell(cStream* stream);
    // Message 201: the tournament, the line breaks and the livewell block.
    void UploadResults(cStream* stream);
    // A place of -1 records nothing; any other keeps the result as the last one.
    void TerminateTournament(int32_t tournament, int32_t place, float score, int32_t lineBreaks, float maxScore,
                             float minScore);

    // The career's scripts: a named function ("OnUnlock"), and the item log that ends
    // with "Press %s key to view livewell".
    virtual void RunScript(const char* function) {}
    virtual void RunLogItemScript() {}
    virtual void UnlockAllItems() {}
    // Starts the career afresh; the value is the menu's.
    virtual void ResetProfile(int value) {}
    // The award screens' models of newly unlocked items, their shaders, and both freed.
    virtual void LoadAwardsModelResources(int value) {}
    virtual void LoadAwardsPartialResources() {}
    virtual void ClearAwardsResources() {}
    // The high-score screens start again from their first capture and entry.
    virtual void ResetHighScoreSelections() {}

    // The save body of the profile, and reading it back: false, nothing taken, when
    // the body is not one of ours.
    void DumpGame(cStream& stream);
    bool LoadGame(cStream& stream);
    // Rebuilds the saved-profile list from slots 0 to 7 through the menu manager.
    void FillSavedProfiles();
    // Rebuilds the list first when it is missing or out of date; true when a saved
    // profile has scores.
    bool HasSavedScores();
    bool HasScores() const { return !m_Scores.empty(); }
    // 0 without awards; 1 with two or more, or one whose kind is not 2.
    int HasAwards() const;
    int32_t GetCurrPlayerTotalScore() const { return m_nTotalScore; }
    // The ranking of the last tournament played: the player and generated competitors.
    void GenerateScoresList();
    void LeaveGame() override { m_ScoresList.clear(); }
    // The index of the most recent tournament record by its order value, -1 none.
    int GetLastTournament() const;

    struct tScore
    {
        int32_t m_nSpecies = 0;
        float m_fWeight = 0.0f;
    };
    struct tTourRecord
    {
        int32_t m_nTournament = -1;
        uint16_t m_wOrder = 0;
    };
    struct tRankEntry
    {
        std::string m_Name;
        float m_fScore = 0.0f;
    };
    struct tSavedProfile
    {
        int m_nSlot = 0;
        int m_nScores = 0;
    };
    std::vector<tScore> m_Scores;
    std::vector<int> m_Awards;              // award kinds
    std::vector<tTourRecord> m_Tournaments;
    std::vector<tRankEntry> m_ScoresList;
    int32_t m_nTotalScore = 0;
    uint8_t m_byNewTournamentUnlocked = 0;
    uint8_t m_byNewRodUnlocked = 0;
    uint8_t m_byNewLureUnlocked = 0;
    // None until the first listing; the flag asks for a new one.
    std::optional<std::vector<tSavedProfile>> m_SavedProfiles;
    bool m_bRebuildSavedProfiles = false;

    // The last result the server sent.
    struct tResult
    {
        int32_t m_nTournament = -1;
        int32_t m_nPlace = -1;
        float m_fScore = 0.0f;
        int32_t m_nLineBreaks = 0;
        float m_fMaxScore = -1.0f;
        float m_fMinScore = -1.0f;
    };

    cList<tCaptureRecord> m_Livewell{ 16, 16 };
    float m_fLivewellWeight = 0.0f;
    int32_t m_nCurrentLivewellFish = 0; // the livewell index the livewell menu shows
    // Message 201's tournament and line breaks; -1 until one came.
    int32_t m_nResultsTournament = -1;
    int32_t m_nResultsLineBreaks = -1;
    int32_t m_nTournamentsEnded = 0;    // results with a place recorded
    tResult m_LastResult;
    // Control schemes 0 to 2 of driving and of fishing, and the inverted-axes option.
    int8_t m_cBoatScheme = 0;
    int8_t m_cFishingScheme = 0;
    uint8_t m_byInvertAxes = 0;
    int32_t m_nProfileToEdit = 0;
    // The marks of the last three tournament results on the career screens.
    uint8_t m_abyTourResultMarks[3] = {};
};

// The one instance, from the game module's start to its end; null outside.
extern cProfileManager* g_pProfileManager;
