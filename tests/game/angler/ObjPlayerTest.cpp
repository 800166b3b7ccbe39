/*
 * Drives a spawned angler through tackle changes, hook windows and record updates, and reads back
 * the words that reach its client. The fixture spawns the player anew for each test, and the kit's
 * static accessors hand out the angler, the guide and the record. The record tests set fields by
 * hand, step time with Update where it matters, and call UpdateClientData before they compare,
 * since that call fills the words. The tackle tests go through UseRod, UseLine and UseBait, whose
 * second argument helps decide whether a rod is taken out or merely carried.
 */
#include "game/angler/ObjPlayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "game/tackle/ObjFishingRod.h"
#include "support/ObjectFakes.h"
#include "support/angler/AnglerKit.h"

namespace {

// An angler's model whose torso machine knows the states named.
class cPosedModel : public test::cFakeModel
{
public:
    explicit cPosedModel(const std::vector<const char*>& states)
    {
        for (const char* name : states)
            m_Machine.AddState(new cBodyState(name));
        m_aParts[1].m_pstmBody = &m_Machine;
    }
    // The machine is a member and not a heap object, so part 1 lets go of it before the members
    // are destroyed.
    ~cPosedModel() override { m_aParts[1].m_pstmBody = nullptr; }
    int GetPartCount() override { return 3; }
    // Overriding this one overload would hide the base class's others, so the using line below
    // brings them back.
    cModelPart* GetPart(int index) override { return index >= 0 && index < 3 ? &m_aParts[index] : nullptr; }
    using cModel::GetPart;

    cBodyStateMachine m_Machine;
    cModelPart m_aParts[3];
};

class Angler : public ::testing::Test
{
protected:
    Angler()
    {
        m_Kit.SpawnPlayer();
        g_fWaterLevel = 0.0f;
        cObjPlayer::s_fHandLift = 0.0f;
    }
    ~Angler() override { g_fWaterLevel = 0.0f; }

    // A rod with its values and a lure at that offset from the angler.
    static cObjFishingRod* Equip(const tVect3& lureOffset)
    {
        cObjPlayer* angler = test::cAnglerKit::Angler();
        EXPECT_TRUE(angler->UseRod(7, 0));
        EXPECT_TRUE(angler->UseBait(9, 0));
        cObjFishingRod* rod = angler->GetPlayerRod();
        rod->m_fLineLength = 12.5f;
        rod->m_fLineTension = 0.25f;
        rod->m_nDrag = 3;
        angler->GetPlayerBait()->m_vPos = VecSum(angler->m_vPos, lureOffset);
        return rod;
    }
    static void Mark(int32_t* record)
    {
        // A filler that the expected words do not otherwise contain, so a word the update skips
        // can be told from one it writes.
        for (int i = 0; i < REC_WORD_COUNT; i++)
            record[i] = -7;
    }

    test::cAnglerKit m_Kit;
};

TEST_F(Angler, FillsTheClientRecordOnlyWithARod)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    ASSERT_NE(angler, nullptr);
    int32_t* record = test::cAnglerKit::Record();
    ASSERT_NE(record, nullptr);
    Mark(record);
    angler->UseRod(-1, 0);
    angler->UpdateClientData();
    for (int i = 0; i < REC_WORD_COUNT; i++)
        EXPECT_EQ(record[i], -7) << "word " << i << " without a rod";

    Equip(tVect3(3.0f, -1.5f, 4.0f));
    angler->Update(0.01f);
    // Placed again after the step, so the offset is exact whatever Update moved.
    angler->GetPlayerBait()->m_vPos = VecSum(angler->m_vPos, tVect3(3.0f, -1.5f, 4.0f));
    angler->UpdateClientData();
    // Lengths go out in hundredths: the line of 12.5 as 1250, the lure's horizontal distance
    // sqrt(3 x 3 + 4 x 4) = 5 as 500 and its 1.5 below the angler as 150. The tension of 0.25 goes
    // out times 10000. Words still at -7 are not written by the update.
    const int32_t expected[REC_WORD_COUNT] = { 1, 0xCCE8, 1250, 2500, 3, -7, -7, -7, 0, 255, 0, 500, 150, -7, -7, 0 };
    for (int i = 0; i < REC_WORD_COUNT; i++)
        EXPECT_EQ(record[i], expected[i]) << "word " << i;
    // The engine's own words of the block stay its own.
    EXPECT_EQ(m_Kit.m_World.Server().GetClientData(0)->m_nPlayerEntity, test::cAnglerKit::Boat()->GetSlot());
}

TEST_F(Angler, AHookSetIsReportedOnce)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    Equip(tVect3(0.0f, 0.0f, 0.0f));
    int32_t* record = test::cAnglerKit::Record();
    // A negative length goes out once, as -2 x 100, with the hook flag still clear. The following
    // update sends 0 and raises the flag.
    angler->m_fHookLength = -2.0f;
    angler->UpdateClientData();
    EXPECT_EQ(record[REC_HOOK_WINDOW], -200);
    EXPECT_EQ(record[REC_STATE_FLAGS] & cObjPlayer::HUD_HOOK, 0);
    angler->UpdateClientData();
    EXPECT_EQ(record[REC_HOOK_WINDOW], 0);
    EXPECT_EQ(record[REC_STATE_FLAGS] & cObjPlayer::HUD_HOOK, cObjPlayer::HUD_HOOK);

    // A running window reports its progress and closes once it is over.
    angler->m_fHookLength = 2.0f;
    // 0.5 of 2 seconds reads as 25 percent. The later step brings the elapsed time to 2.5, past
    // the end, and the length becomes -1.
    angler->m_fHookElapsed = 0.0f;
    angler->Update(0.5f);
    angler->UpdateClientData();
    EXPECT_EQ(record[REC_HOOK_WINDOW], 25);
    angler->Update(2.0f);
    EXPECT_EQ(angler->m_fHookLength, -1.0f);
}

TEST_F(Angler, RecordValuesOutsideTheIntegersBecomeIntMin)
{
    // In-range values are cut toward zero. Converting a NaN or an out-of-range float to an integer
    // is undefined in C++, so those need a fixed result. -2147483648 is in range and gives INT_MIN
    // by itself, so that word alone does not tell the two apart.
    const struct { float value; int32_t word; } cases[] = {
        { 12.99f, 12 },
        { -3.5f, -3 },
        { std::numeric_limits<float>::quiet_NaN(), INT_MIN },
        { std::numeric_limits<float>::infinity(), INT_MIN },
        { 3.0e9f, INT_MIN },
        { -3.0e9f, INT_MIN },
        { -2147483648.0f, INT_MIN },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordInt(c.value), c.word) << c.value;

    cObjPlayer* angler = test::cAnglerKit::Angler();
    Equip(tVect3(0.0f, 0.0f, 0.0f))->m_fLineTension = std::numeric_limits<float>::quiet_NaN();
    angler->UpdateClientData();
    EXPECT_EQ(test::cAnglerKit::Record()[REC_LINE_TENSION], INT_MIN);
}

TEST_F(Angler, TackleFollowsTheKeepStateRule)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    ASSERT_TRUE(angler->UseRod(7, 0));
    cObjFishingRod* rod = angler->GetPlayerRod();
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(angler->m_nRod, 7);
    // The rod already equipped: nothing new.
    EXPECT_TRUE(angler->UseRod(7, 1));
    EXPECT_EQ(angler->GetPlayerRod(), rod);

    // At the helm a menu pick is carried, not taken out.
    angler->m_pRod = nullptr;
    // m_pRod is the rod taken out, GetPlayerRod the one equipped. With m_pRod cleared above, its
    // staying null shows that the new rod is only carried.
    ASSERT_TRUE(angler->UseRod(8, 1));
    EXPECT_NE(angler->GetPlayerRod(), rod);
    // The replaced rod is flagged for removal and not deleted at once, which is why the old
    // pointer can still be read here.
    EXPECT_EQ(rod->m_nEntityFlags & cObjEntity::ENTITY_REMOVE, cObjEntity::ENTITY_REMOVE);
    EXPECT_EQ(angler->m_pRod, nullptr);
    EXPECT_EQ(angler->m_nRod, 8);

    // A line the rod refuses leaves none.
    EXPECT_TRUE(angler->UseLine(3, 1));
    EXPECT_EQ(angler->m_nLine, 3);
    angler->GetPlayerRod()->m_bRefuseLine = true;
    EXPECT_FALSE(angler->UseLine(4, 1));
    EXPECT_EQ(angler->m_nLine, -1);

    // A rod the game refuses is taken away again.
    cObjFishingRod::s_nRefusedItem = 11;
    // The refusal costs the angler rod 8 as well: no rod is left equipped. The refused item is
    // static, so it is set back before the next UseRod.
    EXPECT_FALSE(angler->UseRod(11, 1));
    cObjFishingRod::s_nRefusedItem = -2;
    EXPECT_EQ(angler->GetPlayerRod(), nullptr);
    EXPECT_EQ(angler->m_nRod, -1);

    // Without a rod there is no line to take.
    angler->UseRod(-1, 0);
    EXPECT_EQ(angler->GetPlayerRod(), nullptr);
    EXPECT_FALSE(angler->UseLine(5, 0));
}

TEST_F(Angler, AMenuPickIsTakenOutOnlyAwayFromTheHelm)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cPosedModel posed({ "Drive", "drive", "Idle" });
    // Gives the angler its own model back on every way out, including a failed ASSERT. It is
    // declared after the posed model and so is destroyed before it, and the angler never keeps a
    // pointer to a dead local.
    struct tLend
    {
        cObjPlayer* angler;
        cModel* own;
        ~tLend() { angler->m_pModel = own; }
    } lend{ angler, angler->m_pModel };
    angler->m_pModel = &posed;
    const struct { const char* state; int keepState; bool takenOut; } cases[] = {
        { "Drive", 1, false },
        { "drive", 1, false },
        { "Idle", 1, true },
        { "Idle", 0, false },
    };
    // Fresh numbers on each pass, because a rod that is already equipped would be left as it is
    // and the case would test nothing.
    int item = 20;
    for (const auto& c : cases) {
        ASSERT_EQ(posed.m_Machine.GotoState(c.state), 1) << c.state;
        angler->m_pRod = nullptr;
        ASSERT_TRUE(angler->UseBait(item, c.keepState)) << c.state;
        ASSERT_TRUE(angler->UseRod(item + 1, c.keepState)) << c.state;
        item += 2;
        cObjFishingRod* rod = angler->GetPlayerRod();
        ASSERT_NE(rod, nullptr) << c.state;
        EXPECT_EQ(angler->m_pRod == rod, c.takenOut) << c.state << " " << c.keepState;
        // The bait was equipped before the rod, and it hangs on the rod as its lure only when the
        // rod is taken out.
        EXPECT_EQ(rod->m_pLure == angler->GetPlayerBait(), c.takenOut) << c.state << " " << c.keepState;
    }
}

TEST_F(Angler, TheGuideIsNoRealPlayerAndTakesNoCommands)
{
    cObjGuide* guide = test::cAnglerKit::Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->IsRealPlayer());
    EXPECT_TRUE(test::cAnglerKit::Angler()->IsRealPlayer());
    EXPECT_TRUE(guide->IsEntityKindOf("obj_character_mod"));
    EXPECT_TRUE(guide->IsEntityKindOf("obj_character"));

    // Only the real player's places raise the world script's events for its client.
    g_pGameServer->m_nEventClient = 99;
    guide->GoSitting();
    EXPECT_EQ(g_pGameServer->m_nEventClient, 99);
    test::cAnglerKit::Angler()->GoSitting();
    // The real player's client is 0, so the 99 set above shows whether an event was raised at all.
    EXPECT_EQ(g_pGameServer->m_nEventClient, 0);
}

} // namespace
