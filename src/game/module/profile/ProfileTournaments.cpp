// The career's tournament results, the places board of the last tournament and
// the general ranking against the built-in competitors.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/module/profile/ProfileManager.h"

namespace {

// The board has one row per competitor plus one for the player, so this is also the last possible
// place.
constexpr int kBoardLines = COMPETITOR_COUNT + 1;
// The answer of GetTournamentPlace for a tournament without a record. It is larger than the places
// on the board, so it compares as worse than a real result.
constexpr int kNeverPlaced = 65535;

// One flag per competitor whose name is on the board being built.
uint8_t s_abyNameUsed[COMPETITOR_COUNT];

bool PlaceOnBoard(int32_t place)
{
    return place >= 1 && place <= kBoardLines;
}

// A score between base and top, drawn again while it equals the player's score (at
// most 10 draws); whole numbers in whole-number mode.
float DrawScore(float base, float top, float player, bool whole)
{
    float v = 0.0f;
    // The limit ends the loop when base, top and the player's score are the same number and no
    // draw could differ. The tenth draw then stands as it is.
    for (int draw = 0; draw < 10; ++draw) {
        v = base + (top - base) * float(RandomInt()) / 32767.0f;
        if (v != player)
            break;
    }
    return whole ? std::trunc(v) : v;
}

// Sums a competitor's best places, or the points they are worth. Place 0 means no result in that
// tournament and adds nothing. In points, first place gives COMPETITOR_COUNT and the last row of
// the board gives 0, so a good career has a low place total and a high point total.
int TotalOf(const tCompetitor& competitor, bool points)
{
    int total = 0;
    for (uint8_t place : competitor.m_abyBestPlace)
        if (place != 0)
            total += points ? kBoardLines - place : place;
    return total;
}

} // namespace

// Records a finished tournament twice: as the career's best place for that id, and as the last
// result, from which GenerateScoresList builds the board. A place off the board returns before
// anything changes, the count of tournaments without line breaks included.
void cProfileManager::TerminateTournament(uint32_t tournamentId, int32_t place, float score, uint32_t lineBreaks,
                                          float highestScore, float lowestScore)
{
    guard(cProfileManager::TerminateTournament);
    // A place off the board is no result, as -1 is.
    if (!PlaceOnBoard(place))
        return;
    // The count runs over tournaments recorded for the first time. From 2, a new tournament
    // without breaks gives 3, a repeated one leaves 3, and a break in either sets it back to 0.
    if (lineBreaks)
        m_dwNoLineBreaks = 0;
    if (tPlayedTournament* played = GetTournament(tournamentId)) {
        // A lower number is the better place. An equal place keeps the earlier score, even if the
        // new one is better.
        if (place < played->m_nPlace) {
            played->m_nPlace = place;
            played->m_fScore = score;
        }
    } else {
        m_PlayedTours.Add({ tournamentId, place, score });
        if (!lineBreaks)
            ++m_dwNoLineBreaks;
    }
    // The last result is stored even when the career record kept an older, better place, because
    // the board shows the tournament just played.
    m_nLastTour = int32_t(tournamentId);
    m_nLastPlace = place;
    m_fLastScore = score;
    m_fLastHigh = highestScore;
    m_fLastLow = lowestScore;
    unguard;
}

// Returns the stored record itself, so TerminateTournament can improve it in place; null when the
// id has no record.
tPlayedTournament* cProfileManager::GetTournament(uint32_t tournamentId)
{
    for (int i = 0; i < m_PlayedTours.GetCount(); ++i)
        if (m_PlayedTours.GetAt(i)->m_dwId == tournamentId)
            return m_PlayedTours.GetAt(i);
    return nullptr;
}

// qsort hands over no context, so the direction comes from the profile manager's last high and low
// scores, which TerminateTournament must have set before. High 30 and low 5 sort the largest
// first: for 20 and 12 both sides of the test are true, the result is -1 and 20 comes first. High
// 5 and low 30 turn the order round.
int cProfileManager::SortBoardsCallback(const void* first, const void* second)
{
    const float a = *static_cast<const float*>(first);
    const float b = *static_cast<const float*>(second);
    const bool largestFirst = g_pProfileManager && g_pProfileManager->m_fLastHigh > g_pProfileManager->m_fLastLow;
    if (a == b)
        return 0;
    return (a > b) == largestFirst ? -1 : 1;
}

// Builds the board around the player's known place: draws P - 1 scores ahead and the rest behind,
// sorts them, then adds rows in order with the player's between them. Each named row may also
// improve that competitor's best place, which feeds the general ranking.
void cProfileManager::GenerateScoresList()
{
    guard(cProfileManager::GenerateScoresList);
    m_Board.Reset();
    std::fill(std::begin(s_abyNameUsed), std::end(s_abyNameUsed), uint8_t(0));
    // The board was emptied above, so it stays empty unless the session's tournament is the one
    // last recorded and its place is on the board.
    if (m_nLastSessionTour == -1 || m_nLastSessionTour != m_nLastTour || !PlaceOnBoard(m_nLastPlace))
        return;
    const float S = m_fLastScore, H = m_fLastHigh, L = m_fLastLow;
    const int P = m_nLastPlace;
    // A high score without a fraction, such as 25.0, marks a tournament counted in whole numbers;
    // 25.5 does not.
    const bool whole = H - std::trunc(H) < 0.01f;
    // With high 30, low 5 and a player's score of 12, the scores ahead are drawn from 12 to 30.
    const float ahead = L <= H ? std::max(S, L) : std::min(S, L);
    const float behind = S == std::trunc(S) ? S : S - 0.1f;
    float scores[COMPETITOR_COUNT];
    for (int slot = 0; slot < P - 1; ++slot)
        scores[slot] = DrawScore(ahead, H, S, whole);
    for (int slot = P - 1; slot < COMPETITOR_COUNT; ++slot)
        scores[slot] = DrawScore(L, behind, S, whole);
    // Only the competitors are sorted. The player's score stays out, so its row is fixed by the
    // place and not by comparison.
    qsort(scores, COMPETITOR_COUNT, sizeof(float), SortBoardsCallback);

    // The competitors' best places are kept per tournament table index.
    const int tournament = g_GameData.m_bySavedTour2;
    const auto addCompetitor = [&](float score, int place) {
        const char* name = GetRandomName();
        m_Board.Add({ name, score });
        const int competitor = GetProfileIdx(name);
        const int best = GetTourBestScore(tournament, competitor);
        // Best place 0 means none yet, so any place replaces it; 5 gives way to 3 but not to 7.
        // GetTourBestScore answers -1 for a bad index, which also passes the best < 1 test, so the
        // index tests must come before the write.
        if (competitor >= 0 && tournament < COMPETITOR_TOURNAMENTS && (best < 1 || best > place))
            g_aCompetitors[competitor].m_abyBestPlace[tournament] = uint8_t(place);
    };
    for (int slot = 0; slot < P - 1; ++slot)
        addCompetitor(scores[slot], slot + 1);
    m_Board.Add({ nullptr, S });
    // The player's row takes place P, so later slots move down by one more: with P = 3, slots 0
    // and 1 get places 1 and 2, and slot 2 gets place 4.
    for (int slot = P - 1; slot < COMPETITOR_COUNT; ++slot)
        addCompetitor(scores[slot], slot + 2);
    // The board as the results page lists it: the player's is the row without a name.
    for (int row = 0; row < m_Board.GetCount(); ++row)
        if (!m_Board.GetAt(row)->m_pszName)
            Printf(CH_MOD_GAME, "results: the player's row %d of %d, score %.4f\n", row + 1, m_Board.GetCount(),
                   double(m_Board.GetAt(row)->m_fScore));
    unguard;
}

// Picks a competitor at random and marks the name as used; a taken pick falls back to the first
// free name. GenerateScoresList clears the flags first and calls this COMPETITOR_COUNT times, so
// the names just suffice and null is left to mark the player.
const char* cProfileManager::GetRandomName()
{
    // A ratio of exactly 1 would give the index COMPETITOR_COUNT, one past the end, so it is
    // capped.
    int pick = std::min(int(float(RandomInt()) / 32767.0f * float(COMPETITOR_COUNT)), COMPETITOR_COUNT - 1);
    if (s_abyNameUsed[pick]) {
        pick = int(std::find(std::begin(s_abyNameUsed), std::end(s_abyNameUsed), 0) - std::begin(s_abyNameUsed));
        if (pick == COMPETITOR_COUNT)
            return nullptr;
    }
    s_abyNameUsed[pick] = 1;
    return g_aCompetitors[pick].m_pszName;
}

// Finds a competitor by name in any letter case. A null name, as GetRandomName returns when no
// name is free, gives -1.
int cProfileManager::GetProfileIdx(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < COMPETITOR_COUNT; ++i)
        if (strcasecmp(g_aCompetitors[i].m_pszName, name) == 0)
            return i;
    return -1;
}

// Returns 0 for a competitor not yet placed in the tournament and -1 for an index out of range;
// callers treat both as no result through a test for less than 1.
int cProfileManager::GetTourBestScore(int tournamentIndex, int competitor)
{
    if (tournamentIndex < 0 || tournamentIndex >= COMPETITOR_TOURNAMENTS || competitor < 0 ||
        competitor >= COMPETITOR_COUNT)
        return -1;
    return g_aCompetitors[competitor].m_abyBestPlace[tournamentIndex];
}

int cProfileManager::GetTotalScore(int competitor)
{
    return competitor >= 0 && competitor < COMPETITOR_COUNT ? TotalOf(g_aCompetitors[competitor], false) : -1;
}

int cProfileManager::GetPlayerTotalPoints(int competitor)
{
    return competitor >= 0 && competitor < COMPETITOR_COUNT ? TotalOf(g_aCompetitors[competitor], true) : -1;
}

// Clears only the competitors' places. The player's own records in m_PlayedTours stay.
void cProfileManager::ResetGeneralRankings()
{
    for (tCompetitor& competitor : g_aCompetitors)
        std::fill(std::begin(competitor.m_abyBestPlace), std::end(competitor.m_abyBestPlace), uint8_t(0));
}

// Fills order with competitor indices, best first, where the lowest place total is best. Totals of
// 0, 7 and 3 give the order 2, 1, 0. The order among equal totals is not fixed.
void cProfileManager::SortGeneralScores(int order[COMPETITOR_COUNT])
{
    for (int i = 0; i < COMPETITOR_COUNT; ++i)
        order[i] = i;
    // Competitors without a place rank after all others.
    std::sort(order, order + COMPETITOR_COUNT, [](int a, int b) {
        const int ta = GetTotalScore(a), tb = GetTotalScore(b);
        // Without this test a total of 0, meaning no results, would sort as the best.
        if ((ta < 1) != (tb < 1))
            return tb < 1;
        return ta < tb;
    });
}

int cProfileManager::GetCurrPlayerTotalScore() const
{
    int total = 0;
    for (int i = 0; i < m_PlayedTours.GetCount(); ++i)
        total += m_PlayedTours.GetAt(i)->m_nPlace;
    return total;
}

int cProfileManager::GetCurrPlayerTotalPoints() const
{
    int total = 0;
    for (int i = 0; i < m_PlayedTours.GetCount(); ++i)
        total += kBoardLines - m_PlayedTours.GetAt(i)->m_nPlace;
    return total;
}

// Counts the competitors from the front of the ranking whose total is lower than the player's.
// Against totals of 5, 8 and 12, a player with 8 gets place 2: a tie goes to the player.
int cProfileManager::GetCurrPlayerPlace() const
{
    int order[COMPETITOR_COUNT];
    SortGeneralScores(order);
    const int player = GetCurrPlayerTotalScore();
    int ahead = 0;
    while (ahead < COMPETITOR_COUNT && GetTotalScore(order[ahead]) < player)
        ++ahead;
    return ahead + 1;
}

// The index is a position in the list of records, from 0, while GetTournamentPlace takes a
// tournament id.
int cProfileManager::GetTourPlace(int index)
{
    const cProfileManager* p = g_pProfileManager;
    return p && index >= 0 && index < p->m_PlayedTours.GetCount() ? p->m_PlayedTours.GetAt(index)->m_nPlace : -1;
}

float cProfileManager::GetTourScore(int index)
{
    const cProfileManager* p = g_pProfileManager;
    return p && index >= 0 && index < p->m_PlayedTours.GetCount() ? p->m_PlayedTours.GetAt(index)->m_fScore : -1.0f;
}

int cProfileManager::GetTournamentPlace(int tournamentId)
{
    const tPlayedTournament* played = g_pProfileManager ? g_pProfileManager->GetTournament(uint32_t(tournamentId)) : nullptr;
    return played ? played->m_nPlace : kNeverPlaced;
}

float cProfileManager::GetTournamentScore(int tournamentId)
{
    const tPlayedTournament* played = g_pProfileManager ? g_pProfileManager->GetTournament(uint32_t(tournamentId)) : nullptr;
    return played ? played->m_fScore : 0.0f;
}

int cProfileManager::GetNoLineBrakesCount()
{
    return g_pProfileManager ? int(g_pProfileManager->m_dwNoLineBreaks) : 0;
}

// Turns the newest record's id into its index in the tournament table; -1 when there are no
// records or the id is not in the table. A repeated tournament updates its old record, so it does
// not become the newest.
int cProfileManager::GetLastTournament() const
{
    if (m_PlayedTours.GetCount() == 0)
        return -1;
    int index = -1;
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i)
        if (g_GameData.m_aTours[i].m_wId == m_PlayedTours.GetAt(m_PlayedTours.GetCount() - 1)->m_dwId)
            index = i;
    return index;
}
