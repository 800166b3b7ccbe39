/*
 * Keeps the player's results and turns each finished session into records. UploadResults takes the
 * server's message, fills the livewell, sums it up in m_SessionScore, enters that in the lists of
 * largest sessions and each fish in its species' record, then lets a script decide on unlocks. The
 * steps depend on this order, since each reads what the one before it stored. Script events run
 * through RunScript, and RunProfileEvent marks those whose unlocks must not count as awards. The
 * rest resets or releases this state when a game ends, a profile starts or the manager goes away.
 */
#include "game/module/profile/ProfileManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/StreamIO.h"
#include "game/base/core/SysFuncs.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/ModHelpers.h"
#include "game/base/net/GameMessages.h"
#include "game/module/menu/MenuManager.h"

// The static methods reach the manager through this pointer; those that record or load awards do
// nothing while it is null.
cProfileManager* g_pProfileManager = nullptr;
// The function that runs script events; it can be replaced, and with null RunScript does nothing.
int (*cProfileManager::s_pfnExecute)(const char*, const char*) = ScrClassExecute;

namespace {

constexpr const char* kProfileClass = "cScrProfile";

// qsort moves elements as raw bytes, so T must be a plain record. Lists of fewer than two are left
// alone, which also avoids asking an empty list for its first element.
template <typename T>
void SortList(cList<T>& list, int (*compare)(const void*, const void*))
{
    if (list.GetCount() > 1)
        qsort(list.GetAt(0), size_t(list.GetCount()), sizeof(T), compare);
}

// -1 when a's key is larger, so that qsort puts the largest first.
template <typename K>
int Descending(K a, K b)
{
    // Compares instead of subtracting: a weight difference of 0.4 would become 0 as an int, and
    // large integers could overflow.
    return a > b ? -1 : (a < b ? 1 : 0);
}

// The session joins a list of the ten largest by the key when it beats the tenth; a key
// of 0 never does.
template <typename K>
void KeepLargest(cList<tSessionScore>& list, const tSessionScore& session, int (*compare)(const void*, const void*),
                 K key)
{
    if (key(session) == 0)
        return;
    // Sorted first so that the last entry is surely the smallest, the one to beat.
    SortList(list, compare);
    const int count = list.GetCount();
    if (count >= 10) {
        // A tie keeps the older entry: if the tenth holds 12, a session of 12 is dropped and one
        // of 13 replaces it.
        if (!(key(session) > key(*list.GetAt(count - 1))))
            return;
        list.Remove(count - 1);
    }
    list.Add(session);
    SortList(list, compare);
}

} // namespace

cProfileManager::cProfileManager() = default;

cProfileManager::~cProfileManager()
{
    Release();
}

// The pointer is cleared after the free, so calling this again is harmless.
void cProfileManager::FreeUnlockDesc()
{
    free(m_pszUnlockDesc);
    m_pszUnlockDesc = nullptr;
}

// Also run by the destructor; the pointers freed here are set to null, so a second run does not
// free them twice.
void cProfileManager::Release()
{
    guard(cProfileManager::Release);
    FreeUnlockDesc();
    DropAwards();
    ClearSavedProfiles();
    delete m_pNewUnlocks;
    m_pNewUnlocks = nullptr;
    ClearSavedScores();
    unguard;
}

void cProfileManager::EnterGame()
{
    FreeUnlockDesc();
}

// Drops what belongs to the game just left: the unlock text, the awards and the board. Scores and
// livewell stay.
void cProfileManager::LeaveGame()
{
    FreeUnlockDesc();
    DropAwards();
    m_Board.Reset();
}

// A null or empty name runs nothing, and the script's result is not passed on. Note that the
// executor takes the class before the event.
void cProfileManager::RunScript(const char* event, const char* className)
{
    guard(cProfileManager::RunScript);
    if (event && *event && className && *className && s_pfnExecute)
        s_pfnExecute(className, event);
    unguard;
}

// While the flag is up the Log...Award methods record nothing, so starting tackle and regions are
// unlocked without awards.
void cProfileManager::RunProfileEvent(const char* event)
{
    m_byProfileScript = 1;
    RunScript(event, kProfileClass);
    m_byProfileScript = 0;
}

void cProfileManager::BootGame()
{
    RunProfileEvent("OnBootGame");
}

// ---- Session results

void cProfileManager::UploadResults(cStream& message)
{
    guard(cProfileManager::UploadResults);
    int32_t tournament = -1;
    int32_t lineBreaks = -1;
    cMsgReader read(message);
    // The values are read in the order they lie in the message, the livewell block last.
    read(tournament);
    read(lineBreaks);
    m_nLastSessionTour = tournament;
    m_dwLastSessionLineBreaks = uint32_t(lineBreaks);
    UpdateLivewell(message);
    UpdateScores();
    GenerateScoresList();
    // Runs after the scores are stored, so the script's conditions can see this session.
    RunScript("OnUnlock", kProfileClass);
    unguard;
}

void cProfileManager::UpdateLivewell(cStream& message)
{
    guard(cProfileManager::UpdateLivewell);
    ResetLivewell();
    // The block's reader keeps only the records the message holds whole.
    tLivewellBlock block;
    cMsgReader read(message);
    read(block);
    // This weight comes with the message; GetRealLivewellWeight adds up the records instead, and
    // the session score uses that sum.
    m_fLivewellWeight = block.m_fWeight;
    for (const tCaptureRecord& record : block.m_Fish)
        m_Livewell.Add(record);
    // Done before the menu is refreshed, so the summary is up to date by then.
    FormatLastSessionScore();
    if (g_pConsole)
        g_pConsole->Exec("UpdateMenu", 0);
    unguard;
}

void cProfileManager::ResetLivewell()
{
    m_Livewell.Reset();
    m_fLivewellWeight = 0.0f;
}

// Groups the livewell by species in order of first appearance. Species 3, 7, 3 weighing 2, 1 and 4
// give two slots: type 3 with count 2 and weight 6, type 7 with count 1 and weight 1. Entries past
// the returned number are not written.
uint8_t cProfileManager::GetTypesOfFishInLivewell(uint8_t types[SESSION_SPECIES_SLOTS],
                                                  uint32_t counts[SESSION_SPECIES_SLOTS],
                                                  float weights[SESSION_SPECIES_SLOTS]) const
{
    int used = 0;
    for (int i = 0; i < m_Livewell.GetCount(); ++i) {
        const tCaptureRecord& fish = *m_Livewell.GetAt(i);
        const uint8_t type = uint8_t(fish.m_nSpecies);
        int slot = 0;
        while (slot < used && types[slot] != type)
            ++slot;
        if (slot == used) {
            // An eleventh species has no slot: it is left out of the summary.
            if (used == SESSION_SPECIES_SLOTS)
                continue;
            ++used;
            types[slot] = type;
            counts[slot] = 0;
            weights[slot] = 0.0f;
        }
        ++counts[slot];
        weights[slot] += fish.m_fWeight;
    }
    return uint8_t(used);
}

float cProfileManager::GetRealLivewellWeight() const
{
    float total = 0.0f;
    for (int i = 0; i < m_Livewell.GetCount(); ++i)
        total += m_Livewell.GetAt(i)->m_fWeight;
    return total;
}

// Count and weight cover every fish, even those of species that found no slot, so they can exceed
// the sums over the slots.
void cProfileManager::FormatLastSessionScore()
{
    tSessionScore& s = m_SessionScore;
    s = {};
    s.m_bySlots = GetTypesOfFishInLivewell(s.m_abyType, s.m_adwCount, s.m_afWeight);
    s.m_dwCount = uint32_t(m_Livewell.GetCount());
    s.m_fWeight = GetRealLivewellWeight();
    // At least one slot means at least one fish, so the first record exists. The whole session
    // takes its tournament and place from that fish.
    if (s.m_bySlots > 0) {
        const tCaptureRecord& first = *m_Livewell.GetAt(0);
        s.m_nTournament = first.m_nTournament;
        s.m_byRegion = first.m_byRegion;
        s.m_bySubregion = first.m_bySubregion;
    }
    s.m_dwTime = uint32_t(GetSysTime());
}

void cProfileManager::UpdateScores()
{
    UpdateLargestCaptureNumber();
    UpdateLargestCaptureWeight();
    UpdateFishScores();
}

void cProfileManager::UpdateLargestCaptureNumber()
{
    KeepLargest(m_LargestByNumber, m_SessionScore, SortNumberScoresCallback,
                [](const tSessionScore& s) { return int32_t(s.m_dwCount); });
}

void cProfileManager::UpdateLargestCaptureWeight()
{
    KeepLargest(m_LargestByWeight, m_SessionScore, SortWeightScoresCallback,
                [](const tSessionScore& s) { return s.m_fWeight; });
}

void cProfileManager::UpdateFishScores()
{
    for (int i = 0; i < m_Livewell.GetCount(); ++i)
        AddScore(*m_Livewell.GetAt(i));
}

// Each species has one record with its heaviest catches, kept heaviest first, and totals over all
// catches.
int cProfileManager::AddScore(const tCaptureRecord& capture)
{
    tFishScore* record = FindFishScore(capture.m_nSpecies, m_FishScores);
    if (!record) {
        tFishScore fresh = {};
        fresh.m_aCaptures[0] = capture;
        fresh.m_byValid = 1;
        record = m_FishScores.GetAt(m_FishScores.Add(fresh));
    } else if (record->m_byValid < FISH_SCORE_CAPTURES) {
        record->m_aCaptures[record->m_byValid++] = capture;
        SortFishScore(*record);
    } else {
        // Sorting puts the lightest catch last, where it is replaced only by a heavier one; an
        // equal weight leaves it.
        SortFishScore(*record);
        tCaptureRecord& lightest = record->m_aCaptures[FISH_SCORE_CAPTURES - 1];
        if (capture.m_fWeight > lightest.m_fWeight) {
            lightest = capture;
            SortFishScore(*record);
        }
    }
    // Counted for every catch, also one too light to be kept above.
    ++record->m_dwCaught;
    record->m_fTotalWeight += capture.m_fWeight;
    return 1;
}

// A record's species is that of its first capture, so one without valid captures is skipped. The
// pointer leads into the list, and AddScore updates the record through it.
tFishScore* cProfileManager::FindFishScore(int fishType, cList<tFishScore>& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        tFishScore* record = list.GetAt(i);
        if (record->m_byValid > 0 && record->m_aCaptures[0].m_nSpecies == fishType)
            return record;
    }
    return nullptr;
}

int cProfileManager::SortFishScoreCallback(const void* first, const void* second)
{
    return Descending(static_cast<const tCaptureRecord*>(first)->m_fWeight,
                      static_cast<const tCaptureRecord*>(second)->m_fWeight);
}

int cProfileManager::SortNumberScoresCallback(const void* first, const void* second)
{
    return Descending(int32_t(static_cast<const tSessionScore*>(first)->m_dwCount),
                      int32_t(static_cast<const tSessionScore*>(second)->m_dwCount));
}

int cProfileManager::SortWeightScoresCallback(const void* first, const void* second)
{
    return Descending(static_cast<const tSessionScore*>(first)->m_fWeight,
                      static_cast<const tSessionScore*>(second)->m_fWeight);
}

void cProfileManager::SortFishScore(tFishScore& record)
{
    // The count is capped at the array's size, so the sort never reaches past the captures.
    const int valid = std::min<int>(record.m_byValid, FISH_SCORE_CAPTURES);
    if (valid > 1)
        qsort(record.m_aCaptures, size_t(valid), sizeof(tCaptureRecord), SortFishScoreCallback);
}

void cProfileManager::SortCatchNumberScores()
{
    SortList(m_LargestByNumber, SortNumberScoresCallback);
}

void cProfileManager::SortCatchWeightScores()
{
    SortList(m_LargestByWeight, SortWeightScoresCallback);
}

void cProfileManager::ResetScores()
{
    m_FishScores.Reset();
    m_LargestByNumber.Reset();
    m_LargestByWeight.Reset();
    m_SessionScore = {};
    m_dwReserved = 0;
    m_dwLastSessionLineBreaks = 0;
    m_nLastSessionTour = -1;
    m_dwNoLineBreaks = 0;
}

void cProfileManager::ResetTournaments()
{
    m_PlayedTours.Reset();
}

// Empties everything the old profile left, then lets the script for the new kind set up its start;
// kind 2 is the tour profile. The clearing must come first, or it would wipe what the script has
// just unlocked.
void cProfileManager::ResetProfile(int profileKind)
{
    guard(cProfileManager::ResetProfile);
    DropAwards();
    m_Board.Reset();
    ResetLivewell();
    ResetScores();
    ResetTournaments();
    ResetMaps();
    ResetTackle();
    ResetGeneralRankings();
    m_nLastTour = -1;
    m_nLastPlace = -1;
    m_fLastScore = m_fLastHigh = m_fLastLow = 0.0f;
    RunProfileEvent(profileKind == 2 ? "OnNewTourProfile" : "OnNewProfile");
    // Set after the script has run, so these start values hold whatever it did to them.
    g_GameState.m_nCurLure = g_GameState.m_nCurRod = g_GameState.m_nCurLine = -1;
    g_GameState.m_byGameOver = 0;
    g_GameState.m_dwProfileTime = uint32_t(GetSysTime());
    g_GameSettings.m_byArcade = 0;
    g_GameState.m_BackupOptions.m_byArcadeCast = 0;
    g_GameSettings.m_byDifficulty = g_GameSettings.m_byTimeOfDay = g_GameSettings.m_byWeather = 0;
    unguard;
}
