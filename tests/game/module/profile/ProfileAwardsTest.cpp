/*
 * Runs the profile manager's unlock, lock and announcement calls against a small set of tackle,
 * tournaments and regions, then checks the lock states, the award list and the HUD lines they
 * leave. The fixture joins the items test with the profile scope, so the static cProfileManager
 * calls and m_Profile concern the same instance. A test stores lambdas in m_Scripts under
 * "class.event", and the scope's Execute runs them when the manager fires that event. HUD texts
 * pass through an interface hook into s_Hud, which SetUp empties before each test.
 */
#include <cstring>
#include <string>
#include <vector>

#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/ItemsFixture.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/profile/ProfileFixture.h"

namespace {

std::vector<std::string> s_Hud;

// Flattens one HUD call to a line, so a whole sequence compares as a list of strings. In "'New rod
// unlocked' FFFFFF80 3 2.0 1 17" the queue is 3, the time two seconds, the icon 1 and the flags
// 17; the quotes keep an empty text visible.
void PushHudText(const char* text, int colour, int queue, float seconds, int icon, int flags)
{
    char line[160];
    snprintf(line, sizeof line, "'%s' %08X %d %.1f %d %d", text, unsigned(colour), queue, seconds, icon, flags);
    s_Hud.push_back(line);
}

// The tackle of the items fixture, two tournaments (10 locked, 11 shown) and two
// regions ("tt" and "mn", both locked); the HUD's texts recorded.
class Awards : public test::cItemsTest, public test::cProfileScope
{
protected:
    void SetUp() override
    {
        test::cItemsTest::SetUp();
        g_GameData.m_byTours = 2;
        g_GameData.m_aTours[0].m_wId = 10;
        g_GameData.m_aTours[0].m_byFlags = LOCK_MAP_FLAG;
        g_GameData.m_aTours[1].m_wId = 11;
        g_GameData.m_byMaps = 2;
        strcpy(g_GameData.m_aMaps[0].m_szCode, "tt");
        strcpy(g_GameData.m_aMaps[1].m_szCode, "mn");
        g_GameData.m_aMaps[0].m_byFlags = g_GameData.m_aMaps[1].m_byFlags = LOCK_MAP_FLAG;
        // Zeroed first, so the hooks this test does not set are null rather than stack garbage.
        tInterfaceHooks hooks = {};
        hooks.PushHudText = PushHudText;
        SetInterfaceHooks(&hooks);
        s_Hud.clear();
    }
    void TearDown() override
    {
        SetInterfaceHooks(nullptr);
        // A test may have pointed this at a reader local to its body, which is gone by now.
        g_pMenuAsyncReader = nullptr;
    }
    // Kinds in list order, so one comparison checks number and order together. In the expectations
    // below 3 is a tackle item, 2 a tournament and 1 a region.
    std::vector<uint32_t> Kinds() const
    {
        std::vector<uint32_t> kinds;
        for (int i = 0; i < m_Profile.m_Awards.GetCount(); ++i)
            kinds.push_back(m_Profile.m_Awards.GetAt(i)->m_dwKind);
        return kinds;
    }
};

TEST_F(Awards, UnlocksAwardOnlyWhatWasLocked)
{
    m_pR1->Lock();
    m_pL1->Lock();
    // Set before the unlocks, because the awards they add carry this text.
    cProfileManager::SetUnlockDesc("first win");
    // The first call adds three awards, one for each variant of the rod. The repeat finds it
    // unlocked already, and the unknown and empty names match nothing, so the list stays at three.
    cProfileManager::UnlockItem("rod_R1");
    cProfileManager::UnlockItem("rod_R1");
    cProfileManager::UnlockItem("rod_nothing");
    cProfileManager::UnlockItem("");
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{ 3, 3, 3 })) << "one award per variant, none twice";
    EXPECT_EQ(m_Profile.m_Awards.GetAt(0)->m_dwId, uint32_t(m_pR1->GetFirstIndex()));
    EXPECT_STREQ(m_Profile.m_Awards.GetAt(2)->m_pszDescription, "first win");
    EXPECT_EQ(m_Profile.m_Awards.GetAt(2)->m_nTask, -1);
    EXPECT_EQ(m_Profile.m_abyAwardFlags[AWARD_FLAG_NEW_ROD], 1);
    EXPECT_EQ(m_Profile.m_abyAwardFlags[AWARD_FLAG_NEW_LURE], 0);
    EXPECT_FALSE(m_pR1->IsGameItemLocked());
    EXPECT_TRUE(m_pL1->IsGameItemLocked());

    // Seven is the index of neither tournament, so any write to the selection shows. Unlocking 11,
    // which is shown already, leaves it; unlocking 10 selects that tournament's index, 0.
    g_GameSettings.m_bySelectedTour = g_GameSettings.m_byCurrentTour = 7;
    cProfileManager::UnlockTour(11);
    EXPECT_EQ(g_GameSettings.m_bySelectedTour, 7) << "an available tournament is not selected";
    cProfileManager::UnlockTour(10);
    EXPECT_EQ(g_GameSettings.m_bySelectedTour, 0);
    EXPECT_EQ(g_GameSettings.m_byCurrentTour, 0);
    EXPECT_EQ(g_GameData.m_aTours[0].m_byFlags, SHOW_MAP_FLAG);
    EXPECT_EQ(m_Profile.m_abyAwardFlags[AWARD_FLAG_NEW_TOURNAMENT], 1);
    // "MN2" still finds region "mn", so neither the case nor the trailing character matters. The
    // award's id is the region's index, 1, and "zz" adds nothing.
    cProfileManager::UnlockMap("MN2");
    cProfileManager::UnlockMap("zz");
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{ 3, 3, 3, 2, 1 }));
    EXPECT_EQ(m_Profile.m_Awards.GetAt(4)->m_dwId, 1u);
    EXPECT_EQ(g_GameData.m_aMaps[1].m_byFlags, SHOW_MAP_FLAG);

    // A single tournament award does not count as something to show, but two do, as does one
    // region or one item.
    const struct { std::vector<uint32_t> kinds; int expected; } has[] = {
        { {}, 0 }, { { 2 }, 0 }, { { 2, 2 }, 1 }, { { 1 }, 1 }, { { 3 }, 1 },
    };
    for (const auto& h : has) {
        cProfileManager::ClearAwards();
        for (uint32_t kind : h.kinds)
            m_Profile.m_Awards.Add({ kind, 0, nullptr, nullptr, nullptr, 0 });
        EXPECT_EQ(cProfileManager::HasAwards(), h.expected) << h.kinds.size();
    }
    cProfileManager::ClearAwards();
}

TEST_F(Awards, TheProfileScriptsUnlockWithoutAwards)
{
    m_pR1->Lock();
    // Locks tournament 11 as well, so finding it shown later proves that the script unlocked it.
    cProfileManager::LockAllTours();
    m_Scripts["cScrProfile.OnNewProfile"] = [] {
        cProfileManager::UnlockItem("rod_R1");
        cProfileManager::UnlockTour(11);
        cProfileManager::UnlockMap("mn");
    };
    // Resetting fires OnNewProfile, which runs the lambda above. Its unlocks change the lock
    // states but leave no award and no flag behind.
    m_Profile.ResetProfile(1);
    EXPECT_EQ(m_Profile.m_Awards.GetCount(), 0);
    for (uint8_t flag : m_Profile.m_abyAwardFlags)
        EXPECT_EQ(flag, 0);
    EXPECT_FALSE(m_pR1->IsGameItemLocked());
    EXPECT_EQ(g_GameData.m_aTours[1].m_byFlags, SHOW_MAP_FLAG);
    EXPECT_EQ(g_GameData.m_aTours[0].m_byFlags, LOCK_MAP_FLAG);
    EXPECT_EQ(g_GameData.m_aMaps[1].m_byFlags, SHOW_MAP_FLAG);

    // The script left tournament 10 locked, so its change comes from this call. Region "tt" is
    // locked before and after.
    cProfileManager::UnlockAllTours();
    EXPECT_EQ(g_GameData.m_aTours[0].m_byFlags, SHOW_MAP_FLAG);
    EXPECT_EQ(g_GameData.m_aMaps[0].m_byFlags, LOCK_MAP_FLAG) << "the tutorial region stays as it was";
    cProfileManager::LockAllItems();
    EXPECT_TRUE(m_pN1->IsGameItemLocked());
    cProfileManager::UnlockAllItems();
    EXPECT_FALSE(m_pN1->IsGameItemLocked());
    EXPECT_FALSE(m_pL1->IsGameItemLocked());
}

TEST_F(Awards, TheLogPassAnnouncesWhatIsStillLocked)
{
    m_pR1->Lock();
    m_pL1->Lock();
    m_pR2->Lock();
    m_Scripts["cScrProfileLog.LogItems"] = [] {
        cProfileManager::LogUnlockItem("rod_R1");
        cProfileManager::LogUnlockItem("lure_L1_S");
        cProfileManager::LogUnlockItem("lure_L1_C");
        cProfileManager::LogUnlockItem("rod_R2");
        cProfileManager::LogUnlockItem("line_N1");
    };
    // Made outside the pass, this call announces nothing: the list expected below holds only what
    // the pass itself pushed.
    cProfileManager::LogUnlockItem("rod_R1");
    cProfileManager::RunLogItemScript();
    // Names are gathered by type: two locked rods give one rod line and two variants of the lure
    // one lure line. Line N1 is not locked, so it gives none. The empty text comes first and the
    // livewell hint last, in another queue.
    EXPECT_EQ(s_Hud, (std::vector<std::string>{
                         "'' FFFFFF80 3 2.0 -1 17",
                         "'New rod unlocked' FFFFFF80 3 2.0 1 17",
                         "'New lure unlocked' FFFFFF80 3 2.0 2 17",
                         "'Press ??? key to view livewell' FFFFFFFF 2 2.0 -1 0",
                     }));
    EXPECT_EQ(m_Runs, std::vector<std::string>{ "cScrProfileLog.LogItems" });
    EXPECT_EQ(m_Profile.m_pNewUnlocks, nullptr);
    EXPECT_TRUE(m_pR1->IsGameItemLocked()) << "the pass changes nothing";

    // A line alone, a qualification, and no livewell hint on the tutorial map.
    m_pN1->Lock();
    // Tournament 10 is locked and brings the qualification line; 11 is shown already and adds no
    // second one.
    m_Scripts["cScrProfileLog.LogItems"] = [] {
        cProfileManager::LogUnlockItem("line_N1");
        cProfileManager::LogTour(10);
        cProfileManager::LogTour(11);
    };
    SetMapName("tt");
    s_Hud.clear();
    cProfileManager::RunLogItemScript();
    EXPECT_EQ(s_Hud, (std::vector<std::string>{
                         "'' FFFFFF80 3 2.0 -1 17",
                         "'New line unlocked' FFFFFF80 3 2.0 0 17",
                         "'You have qualified for the next tournament' FFFFFF80 3 2.0 3 17",
                     }));
    EXPECT_EQ(m_Profile.m_abyAwardFlags[AWARD_FLAG_QUALIFIED], 0);
}

// The reader writes a model into the award's slot after the list has grown.
TEST_F(Awards, ModelLoadsFollowTheWindowIntoStableSlots)
{
    // Every item has a pack, so the loads wait in the queue.
    for (int i = 0; i < 12; ++i) {
        char pack[128] = {};
        g_pGameDataManager->GetItemMtpName(i, pack, sizeof pack);
        m_World.Write(std::string("zmtp/") + pack + ".mtp", "pack");
    }
    cMenuAsyncReader reader;
    g_pMenuAsyncReader = &reader;
    uint32_t indexes[12];
    for (uint32_t i = 0; i < 12; ++i)
        indexes[i] = i;
    m_Profile.LogItemAward(indexes, 12);
    cProfileManager::LoadAwardsModelResources(5, 2);
    std::vector<int> queued;
    for (int i = 0; i < 12; ++i)
        if (reader.HasTask(m_Profile.m_Awards.GetAt(i)->m_nTask))
            queued.push_back(i);
    EXPECT_EQ(queued, (std::vector<int>{ 3, 4, 5, 6, 7 }));
    const int task4 = m_Profile.m_Awards.GetAt(4)->m_nTask;
    // Kept from before the list grows, to compare with the address afterwards.
    cModel** slot = m_Profile.m_Awards.GetAt(4)->m_ppModel;

    // Moving down one line drops entry 3, whose task returns to -1, and queues entry 8. Entries 4
    // to 7 keep the tasks they had.
    cProfileManager::LoadAwardsModelResources(6, 2);
    queued.clear();
    for (int i = 0; i < 12; ++i)
        if (reader.HasTask(m_Profile.m_Awards.GetAt(i)->m_nTask))
            queued.push_back(i);
    EXPECT_EQ(queued, (std::vector<int>{ 4, 5, 6, 7, 8 }));
    EXPECT_EQ(m_Profile.m_Awards.GetAt(3)->m_nTask, -1);
    EXPECT_EQ(m_Profile.m_Awards.GetAt(4)->m_nTask, task4) << "a load still queued is not queued again";

    // Takes the list from 12 to 36 awards while loads are pending. The reader holds the address it
    // will write to, so a slot that moved would leave it writing into stale memory.
    m_Profile.LogItemAward(indexes, 12);
    m_Profile.LogItemAward(indexes, 12);
    bool slotQueued = false;
    for (int i = 0; i < cMenuAsyncReader::MODEL_SLOTS; ++i)
        slotQueued |= reader.GetModelSlot(i).m_ppDest == slot;
    EXPECT_TRUE(slotQueued);
    EXPECT_EQ(m_Profile.m_Awards.GetAt(4)->m_ppModel, slot) << "the slot keeps its address as the list grows";
    cProfileManager::LoadAwardsModelResources(99, 2);
    EXPECT_TRUE(reader.HasTask(task4)) << "a line past the list changes nothing";
    cProfileManager::ClearAwards();
    EXPECT_EQ(m_Profile.m_Awards.GetCount(), 0);
}

} // namespace
