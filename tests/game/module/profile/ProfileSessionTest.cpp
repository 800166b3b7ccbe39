/*
 * Checks how a finished session becomes part of a career: a result message fills the livewell, the
 * livewell is summed into m_SessionScore, and the upload also updates the species records and the
 * two largest-catch lists. Some tests send a whole message through UploadResults, others call a
 * single stage with state set by hand. The rest cover reset, release and the boot event. Script
 * runs are read from m_Runs, where a run under the profile-script flag carries the suffix
 * "(profile script)".
 */
#include <cstring>

#include "engine/core/console/Console.h"
#include "game/base/core/SysFuncs.h"
#include "game/base/data/GameState.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileFixture.h"

namespace {

using Profile = test::cProfileTest;

// A global counter, since the console is given a plain function; the test sets it to 0 before use.
int s_nUpdateMenu = 0;
void UpdateMenu() { ++s_nUpdateMenu; }

TEST_F(Profile, AnUploadSummarisesTheSessionAndRunsTheUnlockEvent)
{
    cByteStream message;
    tCaptureRecord first = Fish(4, 2.5f);
    first.m_nTournament = 7;
    first.m_byRegion = 2;
    first.m_bySubregion = 1;
    // The sent weight of 99 differs from the records' 2.5 + 1.0 + 3.0 = 6.5, so the checks can
    // tell which of the two each field took.
    WriteResults(message, 7, 0, 99.0f, { first, Fish(9, 1.0f), Fish(4, 3.0f) });
    const int32_t before = GetSysTime();
    cConsole console;
    console.AddStaticFunc("updatemenu", &UpdateMenu);
    g_pConsole = &console;
    s_nUpdateMenu = 0;
    m_Profile.UploadResults(message);
    console.Update();
    // The console is a local object, so the global must not keep pointing to it after the test.
    g_pConsole = nullptr;
    EXPECT_EQ(s_nUpdateMenu, 1) << "the menus are refreshed through the console, in any case";

    EXPECT_EQ(m_Runs, std::vector<std::string>{ "cScrProfile.OnUnlock" }) << "not inside the profile-script flag";
    EXPECT_EQ(m_Profile.m_nLastSessionTour, 7);
    EXPECT_FLOAT_EQ(m_Profile.m_fLivewellWeight, 99.0f) << "the weight the server sent";
    const tSessionScore& s = m_Profile.m_SessionScore;
    // Species 4 comes first and again third: it fills one slot with 2 fish and 2.5 + 3.0 = 5.5,
    // and species 9 gets the second slot.
    ASSERT_EQ(s.m_bySlots, 2);
    EXPECT_EQ(s.m_abyType[0], 4) << "slots in order of first catch";
    EXPECT_EQ(s.m_adwCount[0], 2u);
    EXPECT_FLOAT_EQ(s.m_afWeight[0], 5.5f);
    EXPECT_EQ(s.m_abyType[1], 9);
    EXPECT_FLOAT_EQ(s.m_fWeight, 6.5f) << "the sum of the records, not the weight sent";
    EXPECT_EQ(s.m_dwCount, 3u);
    EXPECT_EQ(s.m_nTournament, 7);
    EXPECT_EQ(s.m_byRegion, 2);
    EXPECT_EQ(s.m_bySubregion, 1);
    EXPECT_GE(int32_t(s.m_dwTime), before);
    EXPECT_EQ(m_Profile.m_LargestByNumber.GetCount(), 1);
    EXPECT_EQ(m_Profile.m_LargestByWeight.GetCount(), 1);
    ASSERT_EQ(m_Profile.m_FishScores.GetCount(), 2);
    const tFishScore* bass = cProfileManager::FindFishScore(4, m_Profile.m_FishScores);
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->m_byValid, 2);
    EXPECT_FLOAT_EQ(bass->m_aCaptures[0].m_fWeight, 3.0f) << "heaviest first";
    EXPECT_EQ(cProfileManager::FindFishScore(5, m_Profile.m_FishScores), nullptr);
}

TEST_F(Profile, AnEmptyLivewellChangesNoLargestCatch)
{
    cByteStream message;
    // Tournament -1 without fish leaves 0 in the summary, and a session without fish does not
    // enter either list.
    WriteResults(message, -1, 0, 0.0f, {});
    m_Profile.UploadResults(message);
    const tSessionScore& s = m_Profile.m_SessionScore;
    EXPECT_EQ(s.m_bySlots, 0);
    EXPECT_EQ(s.m_nTournament, 0);
    EXPECT_EQ(s.m_dwCount, 0u);
    EXPECT_EQ(m_Profile.m_LargestByNumber.GetCount(), 0);
    EXPECT_EQ(m_Profile.m_LargestByWeight.GetCount(), 0);
}

// Counts the message does not hold, a record cut short and an empty stream.
TEST_F(Profile, ALivewellBlockKeepsOnlyTheRecordsItHolds)
{
    // count is written over the message's own count, records are really there, cut stray bytes
    // follow them, and kept is what must remain. A count above the records stops at 2; 0xFFFFFFFF,
    // which is -1 as a signed number, keeps none; 20 stray bytes make no third record.
    const struct { uint32_t count; int records; int cut; int kept; } cases[] = {
        { 0x7FFFFFFF, 2, 0, 2 }, { 0xFFFFFFFF, 1, 0, 0 }, { 3, 2, 20, 2 }, { 1, 1, 0, 1 },
    };
    for (const auto& c : cases) {
        cByteStream message;
        std::vector<tCaptureRecord> fish(size_t(c.records), Fish(1, 1.0f));
        WriteResults(message, 0, 0, 2.0f, fish, false);
        std::vector<uint8_t> bytes(message.GetBuffer(), message.GetBuffer() + message.GetSize());
        // The count follows the four bytes of the weight.
        memcpy(&bytes[4], &c.count, 4);
        bytes.resize(bytes.size() + size_t(c.cut), 0x11);
        cByteStream patched;
        patched.InternalWrite(int(bytes.size()), bytes.data());
        patched.Rewind();
        m_Profile.UpdateLivewell(patched);
        EXPECT_EQ(m_Profile.GetLivewellCount(), c.kept) << c.count;
    }
    cByteStream empty;
    // A value other than -1, so that the change made by a stream without any bytes shows.
    m_Profile.m_nLastSessionTour = 5;
    m_Profile.UploadResults(empty);
    EXPECT_EQ(m_Profile.m_nLastSessionTour, -1);
    EXPECT_EQ(m_Profile.GetLivewellCount(), 0);
    EXPECT_FLOAT_EQ(m_Profile.m_fLivewellWeight, 0.0f);
}

TEST_F(Profile, ASpeciesKeepsItsFiveHeaviestAndCountsEveryCatch)
{
    for (float w : { 2.0f, 5.0f, 1.0f, 4.0f })
        m_Profile.AddScore(Fish(3, w));
    // Taken once and read after each later catch: catches of species 3 have to update this record
    // rather than add another.
    tFishScore& record = *cProfileManager::FindFishScore(3, m_Profile.m_FishScores);
    EXPECT_EQ(record.m_byValid, 4);
    EXPECT_FLOAT_EQ(record.m_aCaptures[0].m_fWeight, 5.0f);
    EXPECT_FLOAT_EQ(record.m_aCaptures[3].m_fWeight, 1.0f) << "sorted while not full";
    m_Profile.AddScore(Fish(3, 3.0f));
    // The five kept are 5, 4, 3, 2 and 1. Another 1.0 and a 0.5 leave 1 as the lightest; 6.0
    // pushes it out and 2 becomes the last. The total runs on from 15 to 16, 16.5 and 22.5.
    const struct { float weight; float lightest; } sixth[] = { { 1.0f, 1.0f }, { 0.5f, 1.0f }, { 6.0f, 2.0f } };
    float total = 15.0f;
    for (const auto& c : sixth) {
        m_Profile.AddScore(Fish(3, c.weight));
        total += c.weight;
        EXPECT_EQ(record.m_byValid, 5);
        EXPECT_FLOAT_EQ(record.m_aCaptures[4].m_fWeight, c.lightest) << c.weight;
        EXPECT_FLOAT_EQ(record.m_fTotalWeight, total) << "counted even when not kept";
    }
    // Five catches before the table and three in it, kept or not.
    EXPECT_EQ(record.m_dwCaught, 8u);
    EXPECT_FLOAT_EQ(record.m_aCaptures[0].m_fWeight, 6.0f);
}

TEST_F(Profile, TheLargestCatchListsKeepTenSessions)
{
    for (int n = 1; n <= 10; ++n) {
        // The summary is set by hand here; one list ranks by its count, the other by its weight.
        m_Profile.m_SessionScore = {};
        m_Profile.m_SessionScore.m_dwCount = uint32_t(n);
        m_Profile.m_SessionScore.m_fWeight = float(n);
        m_Profile.UpdateLargestCaptureNumber();
        m_Profile.UpdateLargestCaptureWeight();
    }
    ASSERT_EQ(m_Profile.m_LargestByNumber.GetCount(), 10);
    EXPECT_EQ(m_Profile.m_LargestByNumber.GetAt(0)->m_dwCount, 10u) << "most fish first";
    // Both lists hold 10 down to 1. A tie with the last line changes nothing. 2 fish at 2.5 push
    // the 1 out of each list, which leaves a second 2 at the end of one and 2.0 behind 2.5 in the
    // other. A session of 0 is too small to enter.
    const struct { uint32_t count; float weight; uint32_t tenth; float tenthWeight; } cases[] = {
        { 1, 1.0f, 1, 1.0f }, { 2, 2.5f, 2, 2.0f }, { 0, 0.0f, 2, 2.0f },
    };
    for (const auto& c : cases) {
        m_Profile.m_SessionScore.m_dwCount = c.count;
        m_Profile.m_SessionScore.m_fWeight = c.weight;
        m_Profile.UpdateLargestCaptureNumber();
        m_Profile.UpdateLargestCaptureWeight();
        EXPECT_EQ(m_Profile.m_LargestByNumber.GetCount(), 10);
        EXPECT_EQ(m_Profile.m_LargestByNumber.GetAt(9)->m_dwCount, c.tenth) << c.count;
        EXPECT_FLOAT_EQ(m_Profile.m_LargestByWeight.GetAt(9)->m_fWeight, c.tenthWeight) << c.weight;
    }
}

TEST_F(Profile, AnEleventhSpeciesIsLeftOutOfTheSummary)
{
    // Species 0 to 9 take the ten slots, and 10 and 11 find none. The extra fish of species 0
    // still joins its slot, and the totals count all 12 + 1 = 13 fish.
    for (int species = 0; species < 12; ++species)
        m_Profile.m_Livewell.Add(Fish(species, 1.0f));
    m_Profile.m_Livewell.Add(Fish(0, 1.0f));
    m_Profile.FormatLastSessionScore();
    const tSessionScore& s = m_Profile.m_SessionScore;
    EXPECT_EQ(s.m_bySlots, 10);
    EXPECT_EQ(s.m_adwCount[0], 2u);
    EXPECT_EQ(s.m_abyType[9], 9);
    EXPECT_EQ(s.m_dwCount, 13u) << "the livewell's count and weight stay whole";
    EXPECT_FLOAT_EQ(s.m_fWeight, 13.0f);
}

TEST_F(Profile, AResetEmptiesTheCareerAndRunsItsEventUnderTheFlag)
{
    // Gives the career, the competitors and the game state something to lose, so that the checks
    // below do not pass merely on values that were empty anyway.
    m_Profile.AddScore(Fish(1, 1.0f));
    m_Profile.TerminateTournament(4, 2, 1.0f, 0, 3.0f, 0.0f);
    m_Profile.m_Livewell.Add(Fish(1, 1.0f));
    g_aCompetitors[3].m_abyBestPlace[0] = 5;
    g_GameState.m_nCurRod = 12;
    g_GameState.m_byGameOver = 1;
    const struct { int kind; const char* run; } kinds[] = {
        { 2, "cScrProfile.OnNewTourProfile (profile script)" }, { 0, "cScrProfile.OnNewProfile (profile script)" },
    };
    // The kind picks the event. The second reset finds an already empty career and must still run
    // its own event.
    for (const auto& k : kinds) {
        m_Runs.clear();
        m_Profile.ResetProfile(k.kind);
        EXPECT_EQ(m_Runs, std::vector<std::string>{ k.run });
    }
    EXPECT_EQ(m_Profile.m_byProfileScript, 0);
    EXPECT_EQ(m_Profile.m_FishScores.GetCount(), 0);
    EXPECT_EQ(m_Profile.m_PlayedTours.GetCount(), 0);
    EXPECT_EQ(m_Profile.GetLivewellCount(), 0);
    EXPECT_EQ(m_Profile.m_nLastTour, -1);
    EXPECT_EQ(m_Profile.m_nLastPlace, -1);
    EXPECT_EQ(m_Profile.m_nLastSessionTour, -1);
    EXPECT_EQ(g_aCompetitors[3].m_abyBestPlace[0], 0);
    EXPECT_EQ(g_GameState.m_nCurRod, -1);
    EXPECT_EQ(g_GameState.m_byGameOver, 0);
    EXPECT_NE(g_GameState.m_dwProfileTime, 0u);
}

TEST_F(Profile, TheLifecycleToleratesEmptyAndRepeatedReleases)
{
    cProfileManager::SetUnlockDesc("won");
    // A board line without a name is how the player appears, so Release has to accept the null
    // pointer.
    m_Profile.m_Board.Add({ nullptr, 1.0f });
    m_Profile.Release();
    m_Profile.Release();
    EXPECT_EQ(m_Profile.m_pszUnlockDesc, nullptr);
    cProfileManager fresh;
    fresh.Release();
    m_Profile.BootGame();
    EXPECT_EQ(m_Runs, std::vector<std::string>{ "cScrProfile.OnBootGame (profile script)" });
    EXPECT_EQ(m_Profile.m_byProfileScript, 0);
    // An empty string and a null pointer are tried in both positions; m_Runs keeps the single boot
    // event.
    for (const auto& names : { std::pair<const char*, const char*>{ "", "cScrProfile" }, { "OnUnlock", "" },
                               { nullptr, "cScrProfile" }, { "OnUnlock", nullptr } })
        cProfileManager::RunScript(names.first, names.second);
    EXPECT_EQ(m_Runs.size(), 1u) << "an empty or missing name runs nothing";
    m_Profile.LeaveGame();
    EXPECT_FALSE(m_Profile.HasTerminateLastTournament());
}

// The main menu asks for the boot event each time it opens; it runs the first time only.
TEST_F(Profile, TheMenusBootTheProfileOnce)
{
    // As at start-up: a game entered by an earlier test ended the pending boot.
    cMenuManager::s_byBootPending = 1;
    cMenuManager menus;
    menus.GameBoot();
    menus.GameBoot();
    EXPECT_EQ(m_Runs, std::vector<std::string>{ "cScrProfile.OnBootGame (profile script)" });
}

} // namespace
