/*
 * Keeps the player's career data and moves it between save slots, server messages and the menus'
 * lists. Saving writes one flat body, and loading reads it into a temporary first, so the profile
 * changes only once the whole body has been read. The slot listing uses the same reader through
 * the menu manager's chunks. Server messages replace the livewell, and the last recorded result
 * feeds the generated ranking.
 */
#include "game/profile/ProfileManager.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/StreamIO.h"
#include "game/core/MenuManager.h"
#include "game/net/GameMessages.h"

cProfileManager* g_pProfileManager = nullptr;

namespace {

// Replaces the whole livewell, so an empty block empties it.
void Keep(cList<tCaptureRecord>& livewell, const tLivewellBlock& block)
{
    livewell.Reset();
    for (const tCaptureRecord& record : block.m_Fish)
        livewell.Add(record);
}

// The save body: a tag, the total score, the livewell records, the scores.
constexpr uint32_t kSaveTag = 0x46525054; // "TPRF"
constexpr int kSavedSlots = 8;
// No list in a body may hold more than this; a larger count is a damaged body.
constexpr int32_t kMaxSavedRecords = 4096;

// Writes the value's bytes as they lie in memory, so T must be plain data without pointers, and
// its layout is part of the save format.
template <typename T>
void Put(cStream& stream, const T& value)
{
    StreamWrite(&stream, &value, int(sizeof(T)));
}

template <typename T>
bool Take(cStream& stream, T& value)
{
    return StreamRead(&stream, &value, int(sizeof(T)));
}

struct tSaveBody
{
    int32_t m_nTotalScore = 0;
    std::vector<tCaptureRecord> m_Livewell;
    std::vector<cProfileManager::tScore> m_Scores;
};

bool TakeBody(cStream& stream, tSaveBody& body)
{
    uint32_t tag = 0;
    int32_t count = 0;
    // The count is checked before the resize: a negative one would turn into a huge size. On
    // failure the body may be partly filled, so callers use it only on true.
    if (!Take(stream, tag) || tag != kSaveTag || !Take(stream, body.m_nTotalScore) || !Take(stream, count) ||
        count < 0 || count > kMaxSavedRecords)
        return false;
    body.m_Livewell.resize(size_t(count));
    for (tCaptureRecord& record : body.m_Livewell)
        if (!Take(stream, record))
            return false;
    if (!Take(stream, count) || count < 0 || count > kMaxSavedRecords)
        return false;
    body.m_Scores.resize(size_t(count));
    for (cProfileManager::tScore& score : body.m_Scores)
        if (!Take(stream, score.m_nSpecies) || !Take(stream, score.m_fWeight))
            return false;
    return true;
}

} // namespace

// The order and types must match TakeBody. Two fish and three scores make 4 + 4 + 4 + 96 + 4 + 24
// = 136 bytes.
void cProfileManager::DumpGame(cStream& stream)
{
    Put(stream, kSaveTag);
    Put(stream, m_nTotalScore);
    Put(stream, int32_t(m_Livewell.GetCount()));
    for (int i = 0; i < m_Livewell.GetCount(); ++i)
        Put(stream, *m_Livewell.GetAt(i));
    Put(stream, int32_t(m_Scores.size()));
    for (const tScore& score : m_Scores) {
        Put(stream, score.m_nSpecies);
        Put(stream, score.m_fWeight);
    }
}

bool cProfileManager::LoadGame(cStream& stream)
{
    tSaveBody body;
    if (!TakeBody(stream, body))
        return false;
    m_nTotalScore = body.m_nTotalScore;
    m_Livewell.Reset();
    for (const tCaptureRecord& record : body.m_Livewell)
        m_Livewell.Add(record);
    m_Scores = std::move(body.m_Scores);
    return true;
}

void cProfileManager::FillSavedProfiles()
{
    guard(cProfileManager::FillSavedProfiles);
    // The list exists from here on, even if empty, so HasSavedScores can dereference it after this
    // call. Without a menu manager the empty list counts as built.
    m_SavedProfiles.emplace();
    m_bRebuildSavedProfiles = false;
    if (!g_pMenuManager)
        return;
    // The listing reads the body by its version alone, as a damaged one shows as it reads.
    for (int slot = 0; slot < kSavedSlots; ++slot) {
        cByteStream stream;
        tSaveBody body;
        // A slot that does not load or whose body is refused is left out, so an entry's position
        // in the list is not its slot number.
        if (g_pMenuManager->LoadPC(slot, stream) != SAVE_CODE_LOADED)
            continue;
        g_pMenuManager->LoadChuncks(stream);
        cByteStream* saved =
            g_pMenuManager->GetChunckStream(cMenuManager::kProfileChunk, cMenuManager::kProfileChunkVersion);
        // The stream belongs to the menu manager, so it is read before the chunks are freed below.
        if (saved && TakeBody(*saved, body))
            m_SavedProfiles->push_back({ slot, int(body.m_Scores.size()) });
    }
    g_pMenuManager->FreeChuncks();
    unguard;
}

bool cProfileManager::HasSavedScores()
{
    if (!m_SavedProfiles || m_bRebuildSavedProfiles)
        FillSavedProfiles();
    return std::any_of(m_SavedProfiles->begin(), m_SavedProfiles->end(),
                       [](const tSavedProfile& saved) { return saved.m_nScores > 0; });
}

int cProfileManager::HasAwards() const
{
    if (m_Awards.empty())
        return 0;
    return m_Awards.size() >= 2 || m_Awards.front() != 2 ? 1 : 0;
}

void cProfileManager::GenerateScoresList()
{
    m_ScoresList.clear();
    if (m_LastResult.m_nTournament == -1)
        return;
    // The player's score among competitors spread between the result's bounds.
    const float high = std::max(m_LastResult.m_fMaxScore, m_LastResult.m_fScore);
    // Bounds left at -1 give a spread from the player's own score down to 0.
    const float low = std::max(0.0f, std::min(m_LastResult.m_fMinScore, m_LastResult.m_fScore));
    constexpr int kCompetitors = 9;
    // Bounds of 90 and 10 with a player score of 50 give competitors at 90, 80 and so on down to
    // 10.
    for (int i = 0; i < kCompetitors; ++i)
        m_ScoresList.push_back({ "Angler " + std::to_string(i + 1), high - (high - low) * float(i) / (kCompetitors - 1) });
    m_ScoresList.push_back({ "Player", m_LastResult.m_fScore });
    // The player is added last and the sort is stable, so on a tie the player stands after the
    // competitor.
    std::stable_sort(m_ScoresList.begin(), m_ScoresList.end(),
                     [](const tRankEntry& a, const tRankEntry& b) { return a.m_fScore > b.m_fScore; });
}

int cProfileManager::GetLastTournament() const
{
    int last = -1;
    // The comparison is strict, so of records with equal order the first one wins.
    for (size_t i = 0; i < m_Tournaments.size(); ++i)
        if (last == -1 || m_Tournaments[i].m_wOrder > m_Tournaments[size_t(last)].m_wOrder)
            last = int(i);
    return last;
}

void cProfileManager::UpdateLivewell(cStream* stream)
{
    guard(cProfileManager::UpdateLivewell);
    // Without a stream the message keeps its default values, and those are applied.
    tMsgUpdateLivewell message;
    if (stream)
        ReadMessage(*stream, message);
    Keep(m_Livewell, message.m_Livewell);
    m_fLivewellWeight = message.m_Livewell.m_fWeight;
    unguard;
}

void cProfileManager::UploadResults(cStream* stream)
{
    guard(cProfileManager::UploadResults);
    tMsgDownloadResults message;
    if (stream)
        ReadMessage(*stream, message);
    m_nResultsTournament = message.m_nTournament;
    m_nResultsLineBreaks = message.m_nLineBreaks;
    Keep(m_Livewell, message.m_Livewell);
    m_fLivewellWeight = message.m_Livewell.m_fWeight;
    unguard;
}

void cProfileManager::TerminateTournament(int32_t tournament, int32_t place, float score, int32_t lineBreaks,
                                          float maxScore, float minScore)
{
    if (place == -1)
        return;
    // The values follow tResult's declaration order. Several share a type, so swapping two of them
    // would still compile.
    m_LastResult = { tournament, place, score, lineBreaks, maxScore, minScore };
    ++m_nTournamentsEnded;
}
