// The appeal of a lure for a fish and its single factors, on the kit's lake: the lure
// is entity 950, 8 units in front of the angler at the origin.

#include <cmath>
#include <gtest/gtest.h>

#include "engine/modules/ModuleTables.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/RandomDraws.h"
#include "support/fishkit/FishKit.h"

namespace {

constexpr int kLureId = 950;
// It has an entry in the lure list like the real lure, but the entity behind it is no bait.
constexpr int kOtherId = 951;   // a slot that a fish took over
constexpr uint16_t kItem = 7;

// File-level pointers, because the lookup installed below is a plain function pointer and a lambda
// can only become one if it captures nothing.
cObjEntity* s_pLure = nullptr;
cObjEntity* s_pOther = nullptr;
cObjEntity* (*s_PreviousGet)(int) = nullptr;

class LureAppeal : public ::testing::Test
{
protected:
    LureAppeal()
    {
        s_pLure = &m_Lure;
        s_pOther = &m_Stranger.m_Fish;
        m_Lure.m_vPos = tVect3(0.0f, -2.0f, 8.0f);
        m_Lure.SetParent(test::cFishKit::Angler());
        s_PreviousGet = g_EngineTable.EngSvGet;
        // Only the two test ids are answered here; any other id goes on to the lookup that was in
        // place before.
        g_EngineTable.EngSvGet = [](int id) { return id == kLureId ? s_pLure : id == kOtherId ? s_pOther : s_PreviousGet(id); };
        // The first values are the colour factors by class and the last is the random spread. At 0
        // the spread adds nothing, so results can be compared exactly.
        m_Ai.SetLureAttributes(1.0f, 0.5f, 0.2f, 0.0f);
        m_Ai.m_Lures.Insert({ kLureId, -1, 0, kItem, 0.15f });
        m_Ai.m_Lures.Insert({ kOtherId, -1, 0, kItem, 0.15f });
        // Every factor at its best: the item fully liked, 15 cm inside 10..20 cm.
        tFishStruct* row = g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS);
        // Each pair is a liking in percent and an item number: item 3 is liked at 0.6, kItem
        // fully.
        row->m_aLures[0] = { 60, 3 };
        row->m_aLures[1] = { 100, uint8_t(kItem) };
        row->m_cLureCount = 2;
        row->m_abyLureSizes[0] = 10;
        row->m_abyLureSizes[1] = 20;
        row->m_abyLureSizes[2] = 40;
        m_pBrain = m_Fish.Brain();
        m_pBrain->m_nRoutine = FISH_ROUTINE_EATING;
        m_Difficulty = g_GameSettings.m_byDifficulty;
        g_GameSettings.m_byDifficulty = 0;
    }
    // The lookup is put back before the members are destroyed, as it would otherwise lead to
    // entities that no longer exist.
    ~LureAppeal() override
    {
        g_GameSettings.m_byDifficulty = m_Difficulty;
        m_Lure.SetParent(nullptr);
        g_EngineTable.EngSvGet = s_PreviousGet;
        s_pLure = s_pOther = nullptr;
    }

    // Must stay above m_Ai: members are initialised in order of declaration, and that reference
    // needs g_pAiManager to be set.
    test::cFishKit m_Kit;
    cAiManager& m_Ai = *g_pAiManager;
    cObjFishingBait m_Lure;
    // Half a unit behind the lure, near enough for full activity on difficulty 0.
    test::tKitFish m_Fish{ test::cFishKit::LBASS, tVect3(0.0f, -2.0f, 8.5f) };
    test::tKitFish m_Stranger{ test::cFishKit::LBASS, tVect3(0.0f, -2.0f, 8.5f) };
    cAiBrainMod* m_pBrain = nullptr;
    uint8_t m_Difficulty = 0;
};

TEST_F(LureAppeal, AllFactorsAtTheirBestGiveOneAndAreTraced)
{
    EXPECT_FLOAT_EQ(m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 1), 1.0f);
    EXPECT_EQ(m_Ai.m_pLastFish, &m_Fish.m_Fish);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastLurePref, 1.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastColor, 1.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastColorPref, 1.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastSize, 1.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastCalm, 100.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastActivity, 1.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastDistance, 1.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fLastAppeal, 1.0f);

    // The factors multiply: half the calm and an unlisted item.
    m_pBrain->m_nCalm = 50;
    m_Ai.m_Lures.GetAt(0)->m_wItemIndex = 8;
    // Calm 50 gives 0.5, and item 8, which is not in the list, gets the neutral liking of 0.5: 0.5
    // * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 2), 0.25f);
    m_pBrain->m_nCalm = 0;
    EXPECT_EQ(m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 2), 0.0f) << "a fighting fish sees no appeal";

    // An unregistered lure answers 0 and leaves the trace.
    m_Ai.m_fLastAppeal = 0.75f;
    // The early answer must not touch the traced values, so the 0.75 set by hand has to survive.
    EXPECT_EQ(m_Ai.GetLureAppeal(952, &m_Fish.m_Fish, 1), 0.0f);
    EXPECT_EQ(m_Ai.m_fLastAppeal, 0.75f);
    EXPECT_EQ(m_Ai.CalculateSizeFactor(&m_Fish.m_Fish, 952), 0.0f);
    EXPECT_EQ(m_Ai.CalculateColorFactor(&m_Fish.m_Fish, 952), 0.0f);
    EXPECT_EQ(m_Ai.GetColorFactor(&m_Fish.m_Fish, 952), 0.0f);
}

TEST_F(LureAppeal, TheSpeciesLikesItsListedItemsByTheirLowByte)
{
    const struct { uint16_t item; float liking; } cases[] = {
        { 3, 0.6f }, { kItem, 1.0f }, { 9, 0.5f }, { 256 + 3, 0.5f }, { 0, 0.5f } };
    // The table keeps item numbers in one byte, while the item asked for is compared whole: 259
    // has the low byte 3 but does not count as item 3. Whatever is not listed gets 0.5, item 0
    // included.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(m_Ai.GetLureAppealForFish(test::cFishKit::LBASS, c.item), c.liking) << c.item;
    g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS)->m_cLureCount = 0;
    EXPECT_FLOAT_EQ(m_Ai.GetLureAppealForFish(test::cFishKit::LBASS, 3), 0.5f) << "no pairs";
}

TEST_F(LureAppeal, TheColourSpreadsByOneDraw)
{
    m_Ai.SetLureAttributes(0.8f, 0.5f, 0.2f, 0.0f);
    EXPECT_FLOAT_EQ(m_Ai.CalculateColorFactor(nullptr, kLureId), 0.8f);
    m_Ai.SetLureAttributes(0.8f, 0.5f, 0.2f, 0.1f);
    // The draw shifts the colour evenly between minus and plus the spread: the lowest, 0, gives
    // 0.8 - 0.1 and the highest, 32767, gives 0.8 + 0.1.
    test::NextRandomIs(0);
    EXPECT_FLOAT_EQ(m_Ai.CalculateColorFactor(nullptr, kLureId), 0.7f);
    test::NextRandomIs(32767);
    EXPECT_FLOAT_EQ(m_Ai.CalculateColorFactor(nullptr, kLureId), 0.9f);
    m_Ai.m_Lures.GetAt(0)->m_nColorClass = 1;
    EXPECT_FLOAT_EQ(m_Ai.GetColorFactor(nullptr, kLureId), 0.5f) << "without the spread";

    // Each appeal takes one draw.
    test::NextRandomIs(7);
    m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 1);
    test::NextRandomIs(7);
    RandomInt();
    // The second number of the sequence is the reference. If the appeal took no draw or two, the
    // number after it would be a different one.
    const int after = RandomInt();
    test::NextRandomIs(7);
    m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 1);
    EXPECT_EQ(RandomInt(), after);
}

TEST_F(LureAppeal, TheSizeRisesToTheLikedSizesAndFallsPastThem)
{
    // The liked sizes grow with the fish: at scale 2 the row's 5, 10 and 20 cm become 10, 20 and
    // 40.
    m_Fish.m_Fish.m_fScale = 2.0f;
    tFishStruct* row = g_GameData.m_pFishes->GetAt(test::cFishKit::LBASS);
    row->m_abyLureSizes[0] = 5;
    row->m_abyLureSizes[1] = 10;
    row->m_abyLureSizes[2] = 20;
    const struct { float length; float size; } cases[] = {
        { 0.05f, 0.70710677f }, { 0.15f, 1.0f }, { 0.20f, 1.0f }, { 0.30f, 0.70710677f }, { 0.40f, 0.0f }, { 0.5f, 0.0f } };
    // Below the range the factor is the root of length over minimum: 5 / 10 = 0.5 gives 0.7071.
    // Above it, it is the root of what is left up to the last size: (40 - 30) / (40 - 20) = 0.5
    // gives the same. From 40 cm on it is 0.
    for (const auto& c : cases) {
        m_Ai.m_Lures.GetAt(0)->m_fLength = c.length;
        EXPECT_NEAR(m_Ai.CalculateSizeFactor(&m_Fish.m_Fish, kLureId), c.size, 1e-5f) << c.length;
    }
}

TEST_F(LureAppeal, TheActivityFollowsDifficultyRoutineAndDistance)
{
    // The lure is at z 8; the fish in front of it at z 8 + offset.
    const struct { uint8_t difficulty; int8_t routine; float offset; float activity; } cases[] = {
        { 1, FISH_ROUTINE_WANDERING, 1.0f, 0.0f },  // band 1 on medium
        { 1, FISH_ROUTINE_RESTING, 1.0f, 1.0f },
        { 1, FISH_ROUTINE_EATING, 0.5f, 0.75f },
        { 2, FISH_ROUTINE_EATING, 2.0f, 0.55f },
        { 0, FISH_ROUTINE_RESTING, 8.0f, 0.8f },    // beyond the bands: the last
        { 0, FISH_ROUTINE_WANDERING, 0.75f, 0.75f },// band 1 begins at 0.75
        { 0, 3, 1.6f, 0.85f },
        { 7, FISH_ROUTINE_EATING, 1.0f, 0.85f },    // unknown difficulty: easy
        { 0, FISH_ROUTINE_NONE, 0.1f, 0.0f },
    };
    // Only z differs between fish and lure, so the offset is the distance itself.
    for (const auto& c : cases) {
        g_GameSettings.m_byDifficulty = c.difficulty;
        m_pBrain->m_nRoutine = c.routine;
        m_Fish.m_Fish.m_vPos = tVect3(0.0f, -2.0f, 8.0f + c.offset);
        EXPECT_FLOAT_EQ(m_Ai.GetFishActivityFactor(&m_Fish.m_Fish, *m_Ai.m_Lures.GetAt(0)), c.activity)
            << int(c.difficulty) << " " << int(c.routine) << " " << c.offset;
    }
    m_pBrain->m_nRoutine = FISH_ROUTINE_WANDERING;
    m_Fish.m_Fish.m_vPos = tVect3(0.0f, -2.0f, 9.0f);
    g_GameSettings.m_byDifficulty = 1;
    // The factors multiply, so an activity of 0 cancels the appeal however good the others are.
    EXPECT_EQ(m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 1), 0.0f) << "no appeal at all";
}

TEST_F(LureAppeal, TheAnglersDistanceGrowsTheAppealFromTwoToFiveUnits)
{
    const struct { float z; float factor; } cases[] = { { 1.5f, 0.0f }, { 3.5f, 0.5f }, { 5.0f, 1.0f }, { 12.0f, 1.0f } };
    // The factor is (distance - 2) / 3, kept within 0 and 1: 3.5 units give 0.5, while 1.5 would
    // be negative and becomes 0.
    for (const auto& c : cases) {
        m_Lure.m_vPos = tVect3(0.0f, 0.0f, c.z);
        // The fish moves with the lure, so its own distance stays 0 and only the angler's changes.
        m_Fish.m_Fish.m_vPos = m_Lure.m_vPos;
        EXPECT_FLOAT_EQ(m_Ai.GetLurePlayerDist(kLureId), c.z);
        m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 1);
        EXPECT_FLOAT_EQ(m_Ai.m_fLastDistance, c.factor) << c.z;
    }
    // The angler is found as the lure's parent. Without one the distance is 0, which falls below 2
    // units and takes the whole appeal to 0.
    m_Lure.SetParent(nullptr);
    EXPECT_EQ(m_Ai.GetLurePlayerDist(kLureId), 0.0f) << "no angler";
    EXPECT_EQ(m_Ai.GetLureAppeal(kLureId, &m_Fish.m_Fish, 1), 0.0f);
}

TEST_F(LureAppeal, ASlotThatAnotherEntityTookIsNoLure)
{
    // Being in the list is not enough: the entity must really be a bait, otherwise a fish would be
    // read as one. Each function has to answer null or 0 here, while entry 0 still resolves.
    EXPECT_EQ(m_Ai.GetLureEnt(1), nullptr);
    EXPECT_EQ(AiLureEntity(kOtherId), nullptr);
    EXPECT_EQ(m_Ai.GetLurePlayerDist(kOtherId), 0.0f);
    EXPECT_EQ(m_Ai.GetFishActivityFactor(&m_Fish.m_Fish, *m_Ai.m_Lures.GetAt(1)), 0.0f);
    EXPECT_EQ(m_Ai.GetLureAppeal(kOtherId, &m_Fish.m_Fish, 1), 0.0f);
    EXPECT_EQ(m_Ai.GetLureEnt(0), &m_Lure);
}

} // namespace
