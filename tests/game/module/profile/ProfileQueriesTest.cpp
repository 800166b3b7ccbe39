/*
 * Checks the static queries over the livewell and the best catches, with valid and out-of-range
 * arguments. The fixture defines two species and builds catches, which the tests put into
 * m_Livewell directly or pass through AddScore. The queries then read the instance that the
 * profile scope made global. An index outside the list is expected to give an empty string, zero,
 * false or -1.
 */
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileFixture.h"
#include "support/GameDataWorld.h"

namespace {

// Species 0 "bass" and 1 "pike".
class Queries : public test::cProfileTest
{
protected:
    Queries()
    {
        // The order of adding sets the species number, which the catches store in m_nSpecies.
        g_GameData.m_pFishes = new cList<tFishStruct>(4, 4);
        for (const char* name : { "bass", "pike" }) {
            tFishStruct fish = {};
            strcpy(fish.m_szName, name);
            g_GameData.m_pFishes->Add(fish);
        }
    }
    // Hides the scope's two-argument Fish. The catch time is the length cut to a whole number, so
    // 12.5 gives 12.
    static tCaptureRecord Fish(int species, float weight, float length, bool trophy = false)
    {
        tCaptureRecord r = cProfileTest::Fish(species, weight);
        r.m_fLength = length;
        r.m_byTrophy = trophy ? 1 : 0;
        r.m_wCatchTime = uint16_t(length);
        return r;
    }

    test::cGameDataWorld m_World;
};

TEST_F(Queries, TheLivewellAnswersByIndexAndByLength)
{
    for (const tCaptureRecord& fish : { Fish(0, 1.0f, 10.2f), Fish(1, 3.0f, 14.0f, true), Fish(0, 2.0f, 12.5f) })
        m_Profile.m_Livewell.Add(fish);
    // Set apart from the true sum of 6.0 on purpose. After the 1.0 fish is removed the kept total
    // is 5.5, while weighing the remaining fish gives 3 + 2 = 5.
    m_Profile.m_fLivewellWeight = 6.5f;
    // Lengths 10.2, 14.0 and 12.5 rank as indexes 1, 2, 0, longest first.
    const struct { int rank, index; } ranks[] = { { 0, 1 }, { 1, 2 }, { 2, 0 }, { 3, -1 }, { -1, -1 } };
    for (const auto& r : ranks)
        EXPECT_EQ(cProfileManager::GetLwTopLen(r.rank), r.index) << r.rank;
    EXPECT_STREQ(cProfileManager::GetLwFishName(1), "pike");
    EXPECT_TRUE(cProfileManager::GetLwFishTropy(1));
    EXPECT_EQ(cProfileManager::GetLwCatchTim(2), 12);
    for (int outside : { -1, 3 }) {
        EXPECT_STREQ(cProfileManager::GetLwFishName(outside), "");
        EXPECT_STREQ(cProfileManager::GetLwFishLure(outside), "");
        EXPECT_FLOAT_EQ(cProfileManager::GetLwFishWeight(outside), 0.0f);
        EXPECT_FALSE(cProfileManager::GetLwFishTropy(outside));
    }
    cProfileManager::RemoveLwFish(0);
    cProfileManager::RemoveLwFish(7);
    EXPECT_EQ(m_Profile.GetLivewellCount(), 2);
    EXPECT_FLOAT_EQ(cProfileManager::GetLwFishLen(0), 14.0f) << "the second fish moved up";
    EXPECT_FLOAT_EQ(m_Profile.m_fLivewellWeight, 5.5f);
    EXPECT_FLOAT_EQ(m_Profile.GetRealLivewellWeight(), 5.0f);
}

TEST_F(Queries, TotalsAddTheLivewellOnlyDuringPlay)
{
    // Only the five heaviest catches are kept, so the 1.0 one drops out and takes its trophy with
    // it.
    for (float w : { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f }) {
        tCaptureRecord fish = Fish(0, w, 10.0f, w == 1.0f || w == 6.0f);
        m_Profile.AddScore(fish);
    }
    m_Profile.m_Livewell.Add(Fish(0, 1.0f, 9.0f, true));
    m_Profile.m_Livewell.Add(Fish(1, 1.0f, 9.0f, true));
    // With a map loaded, the livewell's bass raises 6 to 7 and the trophies from 1 to 2; the pike
    // there is not counted.
    const struct { uint32_t flags; int fish, trophies; } cases[] = { { 0, 6, 1 }, { GAME_STATE_MAP_LOADED, 7, 2 } };
    for (const auto& c : cases) {
        g_GameState.m_dwFlags = c.flags;
        EXPECT_EQ(cProfileManager::GetTotalFish("BASS"), c.fish) << c.flags;
        EXPECT_EQ(cProfileManager::GetTotalTrophies("bass"), c.trophies) << "the light trophy was not kept";
    }
    EXPECT_EQ(cProfileManager::GetTotalFish("carp"), 0);
    EXPECT_EQ(cProfileManager::GetHSEntries(0), 5);
    // The count and total weight cover every catch scored, including the dropped one: 1 + 2 + 3 +
    // 4 + 5 + 6 = 21.
    EXPECT_EQ(cProfileManager::GetHSFishes(0), 6u);
    EXPECT_FLOAT_EQ(cProfileManager::GetHSWeight(0), 21.0f);
    EXPECT_FLOAT_EQ(cProfileManager::GetHSFishWeight(0, 0), 6.0f);
    EXPECT_STREQ(cProfileManager::GetHSFishName(0, 4), "bass");
    EXPECT_STREQ(cProfileManager::GetHSFishName(0, 5), "");
    EXPECT_EQ(cProfileManager::GetHSEntries(1), 0);
    EXPECT_FLOAT_EQ(cProfileManager::GetHSFishLen(-1, 0), 0.0f);
}

} // namespace
