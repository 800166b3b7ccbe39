// The AI manager's clock, lure registry, noise, attraction recovery and the records
// a spawn script fills.

#include "game/play/fish/managers/AiManager.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/LogCapture.h"

namespace {

// Entities 10 to 12. They are static so that the getter, a lambda without captures, can reach
// them.
cObjFishingBait s_Lures[3];
cObjEntity* s_pFish = nullptr;   // entity 20

// Gives the manager a private spawn manager and a small entity table, and marks a map as loaded
// because the game clock stands still without one.
class AiManager : public ::testing::Test
{
protected:
    AiManager()
    {
        cDebugSystem::AddChannel(CH_MOD_MANAGERS, "MOD_MANAGERS");
        m_PreviousGet = g_EngineTable.EngSvGet;
        // Ids such as 21 and 40 resolve to null on purpose; the tests use them for entities that
        // do not exist.
        g_EngineTable.EngSvGet = [](int id) -> cObjEntity* {
            return id >= 10 && id < 13 ? &s_Lures[id - 10] : id == 20 ? s_pFish : nullptr;
        };
        g_pSpawnManager = &m_Spawn;
        g_GameState.m_dwFlags |= GAME_STATE_MAP_LOADED;
    }
    ~AiManager() override
    {
        g_EngineTable.EngSvGet = m_PreviousGet;
        g_pSpawnManager = nullptr;
        g_GameState.m_dwFlags &= ~GAME_STATE_MAP_LOADED;
        // EnterGame writes the clamped option back into the global settings, so it is returned to
        // 0 for the next test.
        g_GameSettings.m_byTimeOfDay = 0;
    }
    tSpawnPoint& AddPoint(const tVect3& at, float attraction, uint8_t flags = 0)
    {
        tSpawnPoint point{};
        point.m_vPos = at;
        point.m_fAttraction = attraction;
        point.m_nFlags = flags;
        // Refers to the element inside the list, not to the local above. Tests keep several of
        // these while inserting more, so an insert must not move earlier elements.
        return *m_Spawn.m_SpawnPoints.Insert(point);
    }

    cAiManager m_Ai;
    cSpawnManager m_Spawn;
    cObjEntity* (*m_PreviousGet)(int) = nullptr;
};

TEST_F(AiManager, TheClockStartsByTheMapTimeAndWrapsAtMidnight)
{
    // Seconds since midnight: 32400 is 9:00, 43200 is 12:00 and 57600 is 16:00. Option 3 starts at
    // midnight, and 7 is cut to 3 before it is used.
    const struct { uint8_t option; float seconds; uint8_t stored; } cases[] = {
        { 0, 32400.0f, 0 }, { 1, 43200.0f, 1 }, { 2, 57600.0f, 2 }, { 3, 0.0f, 3 }, { 7, 0.0f, 3 } };
    for (const auto& c : cases) {
        g_GameSettings.m_byTimeOfDay = c.option;
        m_Ai.EnterGame();
        EXPECT_EQ(m_Ai.m_fGameTime, c.seconds) << int(c.option);
        EXPECT_EQ(m_Ai.m_fLastAttrUpdateTime, c.seconds);
        EXPECT_EQ(g_GameSettings.m_byTimeOfDay, c.stored) << "the option is clamped in place";
        m_Ai.LeaveGame();
    }

    // One second before midnight. One real second is five game seconds, so 86399 + 5 = 86404, less
    // the day's 86400, leaves 4.
    m_Ai.m_fGameTime = 86399.0f;
    m_Ai.Update(1.0f);   // "timeMulti" 5
    EXPECT_FLOAT_EQ(m_Ai.m_fGameTime, 4.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fGameTimeStep, 5.0f);
    EXPECT_EQ(m_Ai.m_fElapsed, 1.0f);
    EXPECT_EQ(g_bAiGameRunning, 1);

    // Without a map the game clock holds at 4, but the real elapsed time still grows: 1 + 2 = 3.
    g_GameState.m_dwFlags &= ~GAME_STATE_MAP_LOADED;
    m_Ai.Update(2.0f);
    EXPECT_FLOAT_EQ(m_Ai.m_fGameTime, 4.0f) << "only while a map runs";
    EXPECT_EQ(m_Ai.GetElapsed(), 3.0f);
}

TEST_F(AiManager, QuietPointsRecoverNoisyOnesLoseAttraction)
{
    tSpawnPoint& quiet = AddPoint(tVect3(0.0f, 0.0f, 0.0f), 0.4f);
    tSpawnPoint& windy = AddPoint(tVect3(0.0f, 0.0f, 0.0f), 0.4f, tSpawnPoint::FLAG_WIND);
    tSpawnPoint& noisy = AddPoint(tVect3(0.0f, 0.0f, 0.0f), 1.0f);
    noisy.m_fNoise = 0.001f;
    noisy.m_fNoiseTime = 20.0f;
    // One game hour since the last update, across midnight.
    m_Ai.m_fLastAttrUpdateTime = 84600.0f;
    m_Ai.m_fGameTime = 1800.0f;
    m_Ai.UpdateAttractors();
    EXPECT_EQ(m_Ai.m_fAttrUpdateSpan, 3600.0f);
    // A still point gains 0.6 over the hour, from 0.4 to 1.0; the wind point gains 0.8 in the same
    // time and may pass 1.
    EXPECT_FLOAT_EQ(quiet.m_fAttraction, 1.0f);
    EXPECT_FLOAT_EQ(windy.m_fAttraction, 1.2f);
    // The noise costs 0.001 * 3600 = 3.6, against 1.0 + 0.6 gained. The sum would be -2.0 without
    // the lower limit.
    EXPECT_FLOAT_EQ(noisy.m_fAttraction, 0.25f) << "1.6 less 3.6 is held at 0.25";
    // The noise time drops by a quarter of the span, 3600 / 4 = 900, and is allowed to go below
    // zero.
    EXPECT_FLOAT_EQ(noisy.m_fNoiseTime, 20.0f - 900.0f);
    EXPECT_FLOAT_EQ(g_fSpookLevel, 20.0f);
    EXPECT_EQ(m_Ai.m_fLastAttrUpdateTime, 1800.0f);

    // The next update comes 5 real seconds later.
    m_Ai.m_fFrameTime = 2.0f;
    m_Ai.m_fGameTime = 5400.0f;
    m_Ai.UpdateAttractors();
    EXPECT_FLOAT_EQ(m_Ai.m_fAttrUpdateTimer, 3.0f);
    EXPECT_EQ(m_Ai.m_fLastAttrUpdateTime, 1800.0f);
}

TEST_F(AiManager, ARepeatedNoiseWithinFiveSecondsSpreadsNothing)
{
    tSpawnPoint& near = AddPoint(tVect3(0.0f, 0.0f, 19.0f), 1.0f);
    // Its horizontal distance of 15 would be within reach; the height of 15 takes it to 21.2, so
    // this point shows that depth counts.
    tSpawnPoint& far = AddPoint(tVect3(0.0f, 15.0f, 15.0f), 1.0f);
    m_Ai.m_fFrameTime = 0.5f;
    m_Ai.AddNoise(nullptr, tVect3(0.0f, 0.0f, 0.0f), 0.0033f);
    EXPECT_FLOAT_EQ(near.m_fNoise, 0.0033f);
    EXPECT_EQ(near.m_fNoiseTime, 20.0f);
    EXPECT_EQ(far.m_fNoiseTime, 0.0f) << "21.2 away in three dimensions";

    // Zeroed so that a second spread would be visible as a return to 20.
    near.m_fNoiseTime = 0.0f;
    m_Ai.AddNoise(nullptr, tVect3(0.0f, 0.0f, 0.0f), 0.0033f);
    EXPECT_EQ(near.m_fNoiseTime, 0.0f);
    // The repeated call still runs the timer down by the frame time: 5 - 0.5 = 4.5.
    EXPECT_FLOAT_EQ(m_Ai.m_fNoiseTimer, 4.5f);

    // Weaker than the 0.0033 stored at the point, yet accepted, because that point's noise time is
    // 0 and its old noise no longer runs.
    m_Ai.AddNoise(nullptr, tVect3(0.0f, 0.0f, 0.0f), 0.0025f);
    EXPECT_FLOAT_EQ(near.m_fNoise, 0.0025f) << "another level always spreads";
    EXPECT_EQ(m_Ai.m_fNoiseTimer, 5.0f);
    // A positive noise time marks the 0.0025 as still running. The timer is set to 0 as well, so
    // the five-second rule cannot be what turns the next noise away.
    near.m_fNoiseTime = 10.0f;
    m_Ai.m_fNoiseTimer = 0.0f;
    m_Ai.AddNoise(nullptr, tVect3(0.0f, 0.0f, 0.0f), 0.0005f);
    EXPECT_FLOAT_EQ(near.m_fNoise, 0.0025f) << "a weaker noise leaves a running one";
}

TEST_F(AiManager, LuresAreRegisteredClaimedAndFreed)
{
    for (int id : { 10, 11, 12, 11, 40 })
        m_Ai.AddLure(id);
    ASSERT_EQ(m_Ai.m_Lures.GetCount(), 3) << "a registered id and one without an entity are ignored";
    // The records go from 10, 11, 12 to 12, 11. An index from GetLure is therefore stale after a
    // removal, while the entity id stays valid.
    m_Ai.RemoveLure(10);
    EXPECT_EQ(m_Ai.GetLure(12), 0) << "the third takes the first's place";
    EXPECT_EQ(m_Ai.GetLure(10), -1);
    EXPECT_EQ(m_Ai.GetLureEnt(0), &s_Lures[2]);
    EXPECT_EQ(m_Ai.GetLureEnt(-1), nullptr);
    // Two records are left, so index 2 is just past the end.
    EXPECT_EQ(m_Ai.GetLureEnt(2), nullptr);

    // Fish 7 claims lure 12: it may go on attacking, and fish 8 may not.
    m_Ai.TouchLure(12, 7);
    EXPECT_TRUE(m_Ai.CanAttackLureId(12, 7));
    EXPECT_FALSE(m_Ai.CanAttackLureId(12, 8));
    // Takes an index, where CanAttackLureId takes an entity id; index 1 is lure 11 after the
    // removal above.
    EXPECT_TRUE(m_Ai.CanAttackLure(1, 8)) << "the other lure is free";
    // With one argument the number is the fish, and its claim is dropped, which opens lure 12 to
    // fish 8 again.
    m_Ai.TouchLure(7);
    EXPECT_TRUE(m_Ai.CanAttackLureId(12, 7));
    EXPECT_TRUE(m_Ai.CanAttackLureId(12, 8));
    EXPECT_FALSE(m_Ai.CanAttackLureId(10, 8)) << "a lure no record holds";
    m_Ai.RemoveLures();
    EXPECT_EQ(m_Ai.m_Lures.GetCount(), 0);
}

TEST_F(AiManager, TheLiveFishHearOfALureLeavingAndGoBackToTheSpawnManager)
{
    cObjBaseFish fish;
    // Must match both the id the getter answers for and the one put on the live list, since
    // RemoveFish finds the fish by it.
    fish.m_State.m_nSlot = 20;
    fish.AdoptBrain(new cAiBrainMod);
    fish.GetBrain()->Init();
    fish.GetBrain()->BeginTask(TASK_ATTACK);
    auto* attack = static_cast<cAiTaskMod_Attack*>(fish.GetBrain()->GetTask(TASK_ATTACK));
    s_pFish = &fish;
    // Placed ahead of the real fish, so RemoveLure has to step over an id without an entity and
    // still reach the next one.
    m_Spawn.m_LiveFish.Add(21);   // gone: passed over
    m_Spawn.m_LiveFish.Add(20);
    m_Ai.AddLure(10);
    attack->m_nLureId = 12;
    m_Ai.RemoveLure(10);
    EXPECT_EQ(attack->m_nPhase, 0) << "an attack on another lure goes on";
    // Lure 12 was never added in this test. The fish are told before or regardless of the record
    // lookup, and an attack must not outlast its lure.
    m_Ai.RemoveLure(12);
    EXPECT_EQ(attack->m_nPhase, cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE) << "told even when no record holds the lure";

    // Takes id 20 off the live list and flags the entity for removal. The second call finds
    // nothing and returns 0, and the dead id 21 stays listed.
    EXPECT_EQ(m_Ai.RemoveFish(&fish), 1);
    EXPECT_NE(fish.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
    EXPECT_EQ(m_Ai.RemoveFish(&fish), 0) << "not a live fish any more";
    EXPECT_EQ(m_Spawn.m_LiveFish.GetCount(), 1);
    s_pFish = nullptr;
    fish.AdoptBrain(nullptr);
}

TEST_F(AiManager, ScriptRecordsIgnoreCallsOutsideTheirRecords)
{
    test::cLogCapture log;
    // No routine or temperature key has been opened yet, so neither call has a record to write to
    // and no record is created.
    m_Ai.AddFishRoutine(6, 0, 0, FISH_ROUTINE_EATING);
    m_Ai.SetTemperature(1, 20);
    EXPECT_EQ(m_Ai.m_DailyRoutines.GetCount(), 0);
    EXPECT_EQ(m_Ai.m_TemperatureKeys.GetCount(), 0);
    m_Ai.DailyRoutine(0);
    // Ten entries fit. Entry 9 is the last one kept, with routine 9 % 3 = 0, and the eleventh is
    // dropped.
    for (int i = 0; i < 11; ++i)
        m_Ai.AddFishRoutine(i, 30, 5, i % 3);
    m_Ai.BeginTemperatureKey(390);
    for (int i = 0; i < 4; ++i)
        m_Ai.SetTemperature(int8_t(i), int8_t(20 + i));
    const tDailyRoutine& routine = *m_Ai.m_DailyRoutines.GetAt(0);
    EXPECT_EQ(routine.m_nEntryCount, 10);
    // Kept in minutes since midnight: 9 * 60 + 30 = 570.
    EXPECT_EQ(routine.m_Entries[9].m_wTime, 9 * 60 + 30);
    EXPECT_EQ(routine.m_Entries[9].m_nSpread, 5);
    EXPECT_EQ(routine.m_Entries[9].m_nRoutine, 0);
    // Layers 0 to 2 are kept, the last at 20 + 2 = 22 degrees; the fourth is refused.
    EXPECT_EQ(m_Ai.m_TemperatureKeys.GetAt(0)->m_nLayerCount, 3);
    EXPECT_EQ(m_Ai.m_TemperatureKeys.GetAt(0)->m_Layers[2].m_nTemperature, 22);
    // Four calls were turned away in all, so not every refusal writes a line with this ending.
    EXPECT_EQ(log.Count("ignored\n"), 3) << log.Get();

    EXPECT_EQ(m_Ai.GetFishParamStruct(3), nullptr);
    // The first setter for an id creates its record, and the second finds it again, which is why
    // the count stays 1.
    m_Ai.SetFishParam_Fight(3, 0.5f, 0.3f, 0.2f, 30.0f, 2.0f);
    m_Ai.SetFishParam_BiteTime(3, 2.5f, 1.0f, 10.0f);
    ASSERT_EQ(m_Ai.m_FishParams.GetCount(), 1);
    const tFishParams* params = m_Ai.GetFishParamStruct(3);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->m_fJumpPitch, 30.0f);
    EXPECT_EQ(params->m_fBiteTime, 2.5f);
    // Empties the three lists; params points into one of them and must not be used after this.
    m_Ai.Release();
    EXPECT_EQ(m_Ai.m_FishParams.GetCount() + m_Ai.m_DailyRoutines.GetCount() + m_Ai.m_TemperatureKeys.GetCount(), 0);
}

} // namespace
