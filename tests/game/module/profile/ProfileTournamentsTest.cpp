/*
 * Checks tournament results and the two rankings around them. TerminateTournament records the
 * player's place and score, GenerateScoresList draws a board of 41 lines around that result, and
 * SortGeneralScores orders the competitors by their summed best places. The competitors' places
 * sit in the global g_aCompetitors, which the board also updates. A board appears only when
 * m_nLastSessionTour names the tournament that ended last.
 */
#include <cmath>
#include <set>
#include <string>

#include "game/base/data/GameData.h"
#include "game/module/profile/ProfileFixture.h"

namespace {

using Tournaments = test::cProfileTest;

TEST_F(Tournaments, AResultKeepsTheBestPlaceAndCountsCleanFirstCompletions)
{
    // Each row is one result and the state expected after it, so the rows build on each other.
    // Tournament 5 reads as place 65535 until a place from 1 to 41 arrives, and a smaller place is
    // better. The clean count goes up with the first result of a tournament without line breaks
    // and falls to 0 when there is a break.
    const struct { uint32_t id; int32_t place; float score; uint32_t breaks; int32_t kept; float keptScore; uint32_t clean; }
        steps[] = {
            { 5, -1, 9.0f, 0, 65535, 0.0f, 0 },   // no result: not even the counter
            { 5, 42, 9.0f, 0, 65535, 0.0f, 0 },   // off the board: as -1
            { 5, 0, 9.0f, 0, 65535, 0.0f, 0 },
            { 5, 3, 7.0f, 0, 3, 7.0f, 1 },        // first, clean
            { 5, 3, 8.0f, 0, 3, 7.0f, 1 },        // an equal place keeps the old score
            { 5, 6, 1.0f, 0, 3, 7.0f, 1 },        // worse: kept
            { 6, 1, 2.0f, 0, 3, 7.0f, 2 },        // another first, clean
            { 5, 2, 9.5f, 1, 2, 9.5f, 0 },        // better, with a line break
        };
    for (const auto& s : steps) {
        m_Profile.TerminateTournament(s.id, s.place, s.score, s.breaks, 20.0f, 1.0f);
        EXPECT_EQ(cProfileManager::GetTournamentPlace(5), s.kept) << s.place;
        EXPECT_FLOAT_EQ(cProfileManager::GetTournamentScore(5), s.keptScore) << s.place;
        EXPECT_EQ(cProfileManager::GetNoLineBrakesCount(), int(s.clean)) << s.place;
    }
    EXPECT_EQ(m_Profile.m_PlayedTours.GetCount(), 2);
    EXPECT_EQ(m_Profile.m_nLastTour, 5);
    EXPECT_EQ(m_Profile.m_nLastPlace, 2);
    // This getter takes an index into the list of played tournaments, in the order they were first
    // completed: 0 is tournament 5 and 1 is tournament 6.
    EXPECT_EQ(cProfileManager::GetTourPlace(1), 1);
    EXPECT_FLOAT_EQ(cProfileManager::GetTourScore(0), 9.5f);
    // The score adds the places, 2 + 1 = 3. The points give 41 minus the place for each
    // tournament, so place 2 brings 39 and place 1 brings 40.
    EXPECT_EQ(m_Profile.GetCurrPlayerTotalScore(), 3);
    EXPECT_EQ(m_Profile.GetCurrPlayerTotalPoints(), 39 + 40);
}

// Indexes a script may pass outside the tables.
TEST_F(Tournaments, GettersAnswerOutsideTheirTables)
{
    m_Profile.TerminateTournament(5, 3, 7.0f, 0, 20.0f, 1.0f);
    // Getters by list index answer -1 outside the list, while those by tournament id answer 65535
    // and 0 for an unknown id.
    EXPECT_EQ(cProfileManager::GetTourPlace(-1), -1);
    EXPECT_EQ(cProfileManager::GetTourPlace(1), -1);
    EXPECT_FLOAT_EQ(cProfileManager::GetTourScore(7), -1.0f);
    EXPECT_EQ(cProfileManager::GetTournamentPlace(99), 65535);
    EXPECT_FLOAT_EQ(cProfileManager::GetTournamentScore(99), 0.0f);
    // The tables hold 32 tournaments and 40 competitors. The pair 31 and 39 is the last valid one
    // and gives 0, no place yet; each of the others is one step outside in a single index.
    const struct { int tour, competitor, best; } best[] = { { -1, 0, -1 }, { 0, -1, -1 }, { 32, 0, -1 }, { 0, 40, -1 }, { 31, 39, 0 } };
    for (const auto& b : best)
        EXPECT_EQ(cProfileManager::GetTourBestScore(b.tour, b.competitor), b.best) << b.tour << " " << b.competitor;
    for (int outside : { -1, 40 }) {
        EXPECT_EQ(cProfileManager::GetTotalScore(outside), -1);
        EXPECT_EQ(cProfileManager::GetPlayerTotalPoints(outside), -1);
    }
    EXPECT_EQ(cProfileManager::GetProfileIdx(g_aCompetitors[17].m_pszName), 17);
    EXPECT_EQ(cProfileManager::GetProfileIdx("nobody at all"), -1);
    std::string upper(g_aCompetitors[2].m_pszName);
    for (char& c : upper)
        c = char(toupper(c));
    EXPECT_EQ(cProfileManager::GetProfileIdx(upper.c_str()), 2) << "names compare in any case";
}

TEST_F(Tournaments, TheBoardPlacesFortyCompetitorsAroundThePlayer)
{
    ZeroGameData();
    // Selects column 3 of the best places. Competitor 0 starts there with 1 and the rest with 41,
    // so both keeping and improving a place show.
    g_GameData.m_bySavedTour2 = 3;
    g_aCompetitors[0].m_abyBestPlace[3] = 1;
    for (int i = 1; i < COMPETITOR_COUNT; ++i)
        g_aCompetitors[i].m_abyBestPlace[3] = 41;
    // A fixed seed makes the drawn names and scores the same on each run.
    SetRandomSeed(1234);
    m_Profile.TerminateTournament(8, 5, 10.5f, 0, 20.0f, 2.0f);
    m_Profile.m_nLastSessionTour = 8;
    m_Profile.GenerateScoresList();

    ASSERT_EQ(m_Profile.m_Board.GetCount(), 41);
    std::set<std::string> names;
    float previous = 1e9f;
    // The player's place 5 is index 4. The limit for the lines above is 10 and not 10.5, because a
    // score such as 10.7 is cut to 10.
    for (int line = 0; line < 41; ++line) {
        const tBoardEntry& e = *m_Profile.m_Board.GetAt(line);
        if (line == 4) {
            EXPECT_EQ(e.m_pszName, nullptr) << "the player's line";
            EXPECT_FLOAT_EQ(e.m_fScore, 10.5f);
            continue;
        }
        ASSERT_NE(e.m_pszName, nullptr) << line;
        names.insert(e.m_pszName);
        // Truncation may put a competitor ahead just below the player's own score.
        EXPECT_GE(previous, e.m_fScore) << "the competitors descend, line " << line;
        previous = e.m_fScore;
        EXPECT_EQ(e.m_fScore, std::trunc(e.m_fScore)) << "whole numbers when the high bound is one, line " << line;
        if (line < 4) {
            EXPECT_GE(e.m_fScore, 10.0f) << line;
            EXPECT_LE(e.m_fScore, 20.0f) << line;
        } else {
            EXPECT_GE(e.m_fScore, 2.0f) << line;
            EXPECT_LE(e.m_fScore, 10.0f) << line;
        }
        const int competitor = cProfileManager::GetProfileIdx(e.m_pszName);
        EXPECT_GE(g_aCompetitors[competitor].m_abyBestPlace[3], 1) << line;
        // A start value of 41 drops to the line's number, index plus 1; competitor 0 keeps its 1
        // wherever it lands.
        EXPECT_LE(g_aCompetitors[competitor].m_abyBestPlace[3], line + 1) << "a best place no worse than the line";
    }
    EXPECT_EQ(names.size(), 40u);
    EXPECT_EQ(g_aCompetitors[0].m_abyBestPlace[3], 1) << "a better place is kept";
    EXPECT_TRUE(m_Profile.HasTerminateLastTournament());
}

TEST_F(Tournaments, TheBoardStaysEmptyForAnotherSessionOrAnOffBoardIndex)
{
    m_Profile.TerminateTournament(8, 1, 10.0f, 0, 5.0f, 20.0f);
    // The tournament that ended is 8, so sessions -1 and 9 give no board. The row with 41 lines
    // has to come last, since the loops below read the board it leaves.
    const struct { int32_t session; uint8_t tourIndex; int lines; } cases[] = {
        { -1, 0, 0 }, { 9, 0, 0 }, { 8, 200, 41 },
    };
    for (const auto& c : cases) {
        ZeroGameData();
        g_GameData.m_bySavedTour2 = c.tourIndex;
        m_Profile.m_nLastSessionTour = c.session;
        m_Profile.GenerateScoresList();
        EXPECT_EQ(m_Profile.m_Board.GetCount(), c.lines) << c.session;
    }
    // Place 1 with the bounds reversed: smaller scores rank first, all below the player.
    for (int line = 1; line < 41; ++line)
        EXPECT_LE(m_Profile.m_Board.GetAt(line - 1)->m_fScore, m_Profile.m_Board.GetAt(line)->m_fScore) << line;
    for (const tCompetitor& c : g_aCompetitors)
        for (uint8_t place : c.m_abyBestPlace)
            EXPECT_EQ(place, 0) << "an index off the 32 places writes nothing";
}

TEST_F(Tournaments, RandomNamesStayInTheTableAndRunOut)
{
    uint32_t seed = 0;
    // Looks for a seed whose first draw is 32767. Scaling that turned this draw into index 40
    // would go past the 40 names.
    for (;; ++seed) {
        SetRandomSeed(seed);
        if (RandomInt() == 32767)
            break;
    }
    m_Profile.GenerateScoresList(); // clears the used names
    // Set again after the board call, so that the next draw is the one found above.
    SetRandomSeed(seed);
    EXPECT_STREQ(cProfileManager::GetRandomName(), g_aCompetitors[39].m_pszName) << "the top draw is the last name";
    std::set<std::string> names{ g_aCompetitors[39].m_pszName };
    for (int i = 1; i < COMPETITOR_COUNT; ++i)
        names.insert(cProfileManager::GetRandomName());
    EXPECT_EQ(names.size(), 40u);
    EXPECT_EQ(cProfileManager::GetRandomName(), nullptr);
}

TEST_F(Tournaments, TheGeneralRankingPutsCompetitorsWithoutPlacesLast)
{
    // The totals become 1 for competitor 30, 5 for 7 and 9 for 2. The others total 0, which is the
    // smallest number but means no result, and go to the end.
    g_aCompetitors[7].m_abyBestPlace[0] = 2;
    g_aCompetitors[7].m_abyBestPlace[1] = 3;
    g_aCompetitors[2].m_abyBestPlace[0] = 9;
    g_aCompetitors[30].m_abyBestPlace[5] = 1;
    int order[COMPETITOR_COUNT];
    cProfileManager::SortGeneralScores(order);
    EXPECT_EQ(order[0], 30);
    EXPECT_EQ(order[1], 7);
    EXPECT_EQ(order[2], 2);
    EXPECT_EQ(cProfileManager::GetTotalScore(7), 5);
    EXPECT_EQ(cProfileManager::GetPlayerTotalPoints(7), 39 + 38);
    // The player wins ties: a total of 1 ranks before competitor 30's 1, 5 ranks before competitor
    // 7's 5 as second, and 6 falls to third.
    const struct { int32_t place; int expected; } players[] = { { 1, 1 }, { 5, 2 }, { 6, 3 } };
    for (const auto& p : players) {
        // Without the reset the place 1 of the first round would be kept, as 5 and 6 are worse.
        m_Profile.ResetTournaments();
        m_Profile.TerminateTournament(1, p.place, 1.0f, 0, 2.0f, 0.0f);
        EXPECT_EQ(m_Profile.GetCurrPlayerPlace(), p.expected) << p.place;
    }
}

} // namespace
