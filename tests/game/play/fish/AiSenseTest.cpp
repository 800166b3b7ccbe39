// The fish's sight: lures in range, in front, free for the fish and appealing enough
// raise a signal each; the view cone drawn in the daily routine. On the kit's lake,
// the fish at (50, -2, 50) facing +z, the lures' angler at the origin.

#include "game/play/fish/senses/AiSenseMod.h"

#include <gtest/gtest.h>

#include "engine/modules/ModuleTables.h"
#include "game/base/data/GameData.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/DrawnLines.h"
#include "support/fishkit/FishKit.h"

namespace {

// The ids run on without a gap because the lookup subtracts kFirstLure to get an index into
// s_pEntities: 950 and 951 give the lures at 0 and 1, and 952 gives the stranger at 2.
constexpr int kFirstLure = 950;   // 950 and 951
constexpr int kStranger = 952;    // a slot that a fish took over
constexpr int kFishId = 901;
constexpr int kOtherFish = 902;
const tVect3 kFishAt(50.0f, -2.0f, 50.0f);

// These sit at file scope because the replacement lookup is a plain function pointer: its lambda
// may capture nothing, so it cannot reach the fixture's members.
cObjEntity* s_pEntities[3] = {};
cObjEntity* (*s_PreviousGet)(int) = nullptr;

// Drives one fish's sight sense by hand against two registered lures: a test changes one
// condition, then reads which lure ids were signalled.
class FishSight : public ::testing::Test
{
protected:
    FishSight()
    {
        for (int i = 0; i < 2; ++i) {
            m_Lures[i].SetParent(test::cFishKit::Angler());
            m_Lures[i].m_nLureState = LURESTATE_WATER;
            m_Lures[i].m_State.m_nSlot = int16_t(kFirstLure + i);
            // Seen from the fish this is 50 to the side and 100 behind, outside both the range of
            // 10 and the view, so a lure that a test leaves alone adds no signal.
            m_Lures[i].m_vPos = tVect3(0.0f, 0.0f, -50.0f);   // out of sight
            s_pEntities[i] = &m_Lures[i];
            g_pAiManager->m_Lures.Insert({ kFirstLure + i, -1, 0, 0, 0.15f });
        }
        s_pEntities[2] = &m_Stranger.m_Fish;
        s_PreviousGet = g_EngineTable.EngSvGet;
        g_EngineTable.EngSvGet = [](int id) {
            return id >= kFirstLure && id <= kStranger ? s_pEntities[id - kFirstLure] : s_PreviousGet(id);
        };
        tFishStruct* row = g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS);
        row->m_abyLureSizes[0] = 10;
        row->m_abyLureSizes[1] = 20;
        row->m_abyLureSizes[2] = 40;
        row->m_cLureCount = 0;   // liking 0.5
        g_pAiManager->SetLureAttributes(1.0f, 1.0f, 1.0f, 0.0f);
        m_Fish.m_Fish.m_State.m_nSlot = kFishId;
        m_Fish.Brain()->m_nRoutine = FISH_ROUTINE_EATING;
        m_pSight = static_cast<cAiSenseMod_Sight*>(*m_Fish.Brain()->m_Senses.GetAt(0));
    }
    ~FishSight() override
    {
        // This body runs before the members are destroyed, so the lures are off their angler and
        // the invented slot numbers are back at -1 when the entities' own destructors run.
        for (cObjFishingBait& lure : m_Lures) {
            lure.SetParent(nullptr);
            lure.m_State.m_nSlot = -1;
        }
        m_Fish.m_Fish.m_State.m_nSlot = -1;
        g_EngineTable.EngSvGet = s_PreviousGet;
    }
    // The lure ids of the signals one sight update raises.
    std::vector<int> Seen()
    {
        // Emptied first so that the ids come from this update alone. The sense is updated
        // directly, without the brain's own update and its routine.
        m_Fish.Brain()->m_Signals.Reset();
        m_pSight->Update(0.016f);
        std::vector<int> ids;
        for (int i = 0; i < m_Fish.Brain()->m_Signals.GetCount(); ++i) {
            const tAiSignal& signal = *m_Fish.Brain()->m_Signals.GetAt(i);
            EXPECT_EQ(signal.m_nType, AISIGNAL_SIGHT);
            EXPECT_EQ(signal.m_pSense, m_pSight);
            ids.push_back(signal.m_nSourceId);
        }
        return ids;
    }
    bool SeesAt(const tVect3& offset)
    {
        m_Lures[0].m_vPos = VecSum(kFishAt, offset);
        return Seen() == std::vector<int>{ kFirstLure };
    }

    test::cFishKit m_Kit;
    cObjFishingBait m_Lures[2];
    test::tKitFish m_Fish{ test::cFishKit::LBASS, kFishAt };
    test::tKitFish m_Stranger{ test::cFishKit::LBASS, kFishAt };
    cAiSenseMod_Sight* m_pSight = nullptr;
};

TEST_F(FishSight, ItsSensesAreMadeWithTheirRangeAndView)
{
    ASSERT_EQ(m_Fish.Brain()->m_Senses.GetCount(), 2);
    EXPECT_EQ(m_pSight->GetType(), cAiSenseMod::SENSE_SIGHT);
    EXPECT_EQ(m_pSight->m_fRange, 10.0f);
    EXPECT_EQ(m_pSight->m_fRangeSq, 100.0f);
    EXPECT_EQ(m_pSight->m_fFov, 180.0f);
    // Half of 180 degrees as a float lies a hair above pi/2, so the cosine comes out near -4e-8
    // and not 0. A lure exactly abeam, with cosine 0, is thereby still in view.
    EXPECT_LT(m_pSight->m_fCosHalfFov, 0.0f) << "cos 90 degrees in single precision";
    EXPECT_GT(m_pSight->m_fCosHalfFov, -1e-7f);
    const cAiSenseMod* hear = *m_Fish.Brain()->m_Senses.GetAt(1);
    EXPECT_EQ(hear->GetType(), cAiSenseMod::SENSE_HEAR);
    EXPECT_EQ(hear->m_fRange, 10.0f);
    EXPECT_EQ(hear->GetBrain(), m_Fish.Brain());
}

TEST_F(FishSight, ALureIsSeenInRangeAndInFront)
{
    // Offsets are world units from the fish. The range includes its limit: 10 passes, 10.01 does
    // not. Just behind abeam the cosine is about -0.01 / 5 = -0.002, below the view's limit. A
    // lure at the fish has no direction and still counts as seen. A yaw of 90 turns the view from
    // +z to +x, a pitch of 90 turns it down, and a roll leaves it where it was.
    const struct { const char* what; tVect3 angles; tVect3 offset; bool seen; } cases[] = {
        { "10 ahead", g_vZero, tVect3(0.0f, 0.0f, 10.0f), true },
        { "10.01 ahead", g_vZero, tVect3(0.0f, 0.0f, 10.01f), false },
        { "abeam", g_vZero, tVect3(10.0f, 0.0f, 0.0f), true },
        { "just behind abeam", g_vZero, tVect3(5.0f, 0.0f, -0.01f), false },
        { "behind", g_vZero, tVect3(0.0f, 0.0f, -5.0f), false },
        { "at the fish", g_vZero, g_vZero, true },
        { "ahead of a fish turned right", tVect3(0.0f, 90.0f, 0.0f), tVect3(5.0f, 0.0f, 1.0f), true },
        { "behind a fish turned right", tVect3(0.0f, 90.0f, 0.0f), tVect3(-5.0f, 0.0f, 0.0f), false },
        { "below a fish pitched down", tVect3(90.0f, 0.0f, 0.0f), tVect3(0.0f, -2.5f, 0.0f), true },
        { "above a fish pitched down", tVect3(90.0f, 0.0f, 0.0f), tVect3(0.0f, 1.5f, 0.0f), false },
        { "ahead of a rolled fish", tVect3(0.0f, 0.0f, 70.0f), tVect3(0.0f, 0.0f, 5.0f), true },
        { "behind a rolled fish", tVect3(0.0f, 0.0f, 70.0f), tVect3(0.0f, 0.0f, -5.0f), false },
    };
    for (const auto& c : cases) {
        m_Fish.m_Fish.m_vAngles = c.angles;
        EXPECT_EQ(SeesAt(c.offset), c.seen) << c.what;
    }
}

TEST_F(FishSight, HeldClaimedDullOrGoneLuresRaiseNothing)
{
    // The lure stays 5 ahead from here on and is seen there, so each later change of result comes
    // from the condition altered just before it.
    ASSERT_TRUE(SeesAt(tVect3(0.0f, 0.0f, 5.0f)));
    m_Lures[0].m_nLureState = LURESTATE_BITE;
    EXPECT_TRUE(Seen().empty()) << "held by a fish";
    m_Lures[0].m_nLureState = LURESTATE_WATER;

    g_pAiManager->TouchLure(kFirstLure, kOtherFish);
    EXPECT_TRUE(Seen().empty()) << "claimed by another fish";
    g_pAiManager->TouchLure(kFirstLure, kFishId);
    EXPECT_EQ(Seen().size(), 1u) << "claimed by this fish";

    m_Fish.Brain()->m_nCalm = 0;
    EXPECT_TRUE(Seen().empty()) << "appeal 0";
    m_Fish.Brain()->m_nCalm = 2;   // 0.75 x 0.5 x 2 percent: below 0.01
    EXPECT_TRUE(Seen().empty());
    // 0.75 x 0.5 x 3 percent is 0.01125, just over the 0.01 that 2 percent missed with 0.0075.
    m_Fish.Brain()->m_nCalm = 3;
    EXPECT_EQ(Seen().size(), 1u);

    s_pEntities[0] = nullptr;
    EXPECT_TRUE(Seen().empty()) << "the entity is gone";
    // The list entry now names slot 952, whose entity is a fish placed 5 ahead, where a lure would
    // be seen. So finding an entity in the slot is not enough; it has to be a lure.
    g_pAiManager->m_Lures.GetAt(0)->m_nLureId = kStranger;
    m_Stranger.m_Fish.m_vPos = VecSum(kFishAt, tVect3(0.0f, 0.0f, 5.0f));
    EXPECT_TRUE(Seen().empty()) << "another entity in its slot";
}

TEST_F(FishSight, EveryPassingLureRaisesItsOwnSignal)
{
    m_Lures[0].m_vPos = VecSum(kFishAt, tVect3(1.0f, 0.0f, 5.0f));
    m_Lures[1].m_vPos = VecSum(kFishAt, tVect3(-1.0f, 0.0f, 5.0f));
    EXPECT_EQ(Seen(), (std::vector<int>{ kFirstLure, kFirstLure + 1 }));

    // The brain's update empties the signals and senses again; its first one enters the
    // routine, which the species does not have.
    m_Fish.Brain()->Update(0.016f);
    m_Fish.Brain()->m_nRoutine = FISH_ROUTINE_EATING;
    // A third sight signal is planted by hand. If the next update did not clear the list before
    // running the senses, it would still be there beside those of the two lures.
    m_Fish.Brain()->AddSenseSignal(nullptr, nullptr, AISIGNAL_SIGHT);
    m_Fish.Brain()->Update(0.016f);
    int next = 0;
    // GetSignal searches from the given index and leaves in next where to go on, so two finds
    // followed by null mean exactly two sight signals.
    EXPECT_NE(m_Fish.Brain()->GetSignal(AISIGNAL_SIGHT, 0, &next), nullptr);
    EXPECT_NE(m_Fish.Brain()->GetSignal(AISIGNAL_SIGHT, next, &next), nullptr);
    EXPECT_EQ(m_Fish.Brain()->GetSignal(AISIGNAL_SIGHT, next, &next), nullptr);
}

TEST_F(FishSight, HearingSensesAndDrawsNothingSightDrawsItsConeInTheRoutine)
{
    m_Lures[0].m_vPos = VecSum(kFishAt, tVect3(0.0f, 0.0f, 5.0f));
    cAiSenseMod* hear = *m_Fish.Brain()->m_Senses.GetAt(1);
    m_Fish.Brain()->m_Signals.Reset();
    hear->Update(0.016f);
    EXPECT_EQ(m_Fish.Brain()->m_Signals.GetCount(), 0);
    EXPECT_TRUE(test::LinesByColour([hear] { hear->Draw(); }).empty());

    cAiSenseMod_Sight* sight = m_pSight;
    m_Fish.Brain()->m_nState = AISTATE_DAILYROUTINE;
    const std::map<uint32_t, int> cone = test::LinesByColour([sight] { sight->Draw(); });
    ASSERT_EQ(cone.size(), 1u);
    EXPECT_EQ(cone.begin()->first, 0xFFFFFF00u);
    EXPECT_GT(cone.begin()->second, 0);
    m_Fish.Brain()->m_nState = AISTATE_ATTACK;
    EXPECT_TRUE(test::LinesByColour([sight] { sight->Draw(); }).empty());
}

} // namespace
