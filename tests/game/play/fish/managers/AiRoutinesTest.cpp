// The AI manager's routine decisions, water temperature and spawn point attraction.

#include "game/play/fish/managers/AiManager.h"

#include <gtest/gtest.h>

#include "engine/modules/ModuleTables.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "support/RandomDraws.h"
#include "support/fish/FishRig.h"
#include "support/fish/SpawnAttraction.h"

namespace {

// Minutes since midnight, the unit the routine and temperature lookups take: At(10, 1) is 601, and
// the last minute, At(23, 59), is 1439.
constexpr uint16_t At(int hour, int minute)
{
    return uint16_t(hour * 60 + minute);
}

// Each test gets a fresh AI manager and spawn manager, but the routine timer, the water level and
// the spawn manager pointer are globals. The constructor sets them and the destructor clears the
// pointer before m_Spawn is destroyed.
class AiRoutines : public ::testing::Test
{
protected:
    AiRoutines()
    {
        g_pSpawnManager = &m_Spawn;
        test::AttractEverySpecies(m_Spawn);
        // The timer is no member of the manager, so time left by an earlier test would bring the
        // first decision forward.
        g_fRoutineTimer = 0.0f;
        g_fWaterLevel = 0.0f;
    }
    ~AiRoutines() override
    {
        g_pSpawnManager = nullptr;
        g_fRoutineTimer = 0.0f;
        g_GameSettings.m_byTimeOfDay = 0;
    }
    // 6:00 eating, 10:00 resting, 18:00 eating, 21:00 wandering, for species 0.
    void DayOfFour(int spread = 0)
    {
        // DailyRoutine opens the record of a species and the AddFishRoutine calls after it name
        // none: they fill the record opened last, so the order of the calls matters.
        m_Ai.DailyRoutine(0);
        m_Ai.AddFishRoutine(6, 0, spread, FISH_ROUTINE_EATING);
        m_Ai.AddFishRoutine(10, 0, spread, FISH_ROUTINE_RESTING);
        m_Ai.AddFishRoutine(18, 0, spread, FISH_ROUTINE_EATING);
        m_Ai.AddFishRoutine(21, 0, spread, FISH_ROUTINE_WANDERING);
    }
    // Two keys with layers at 1 m and 5 m. The means the tests expect are (12 + 20) / 2 = 16 at 1
    // m and (10 + 14) / 2 = 12 at 5 m.
    void Keys()
    {
        m_Ai.BeginTemperatureKey(At(6, 0));
        m_Ai.SetTemperature(1, 12);
        m_Ai.SetTemperature(5, 10);
        m_Ai.BeginTemperatureKey(At(14, 0));
        m_Ai.SetTemperature(1, 20);
        m_Ai.SetTemperature(5, 14);
    }

    cAiManager m_Ai;
    cSpawnManager m_Spawn;
};

TEST_F(AiRoutines, EntriesAreSwitchPointsAndTheDayWraps)
{
    DayOfFour();
    const struct { uint16_t minute; int routine; } day[] = {
        { At(5, 0), FISH_ROUTINE_WANDERING },  // before the first entry: the last one's
        { At(6, 0), FISH_ROUTINE_EATING },     // at the switch minute with no delay
        { At(9, 59), FISH_ROUTINE_EATING },
        { At(10, 1), FISH_ROUTINE_RESTING },
        { At(18, 0), FISH_ROUTINE_EATING },
        { At(23, 30), FISH_ROUTINE_WANDERING },
        { At(0, 10), FISH_ROUTINE_WANDERING },
    };
    for (const auto& c : day)
        EXPECT_EQ(m_Ai.GetFishRoutine(0, c.minute), c.routine) << c.minute / 60 << ":" << c.minute % 60;
    // The casts pick the overload: two uint8_t are hour and minute, a float is seconds of the day.
    // 21659 seconds are 360.98 minutes, cut to 360, which is 6:00.
    EXPECT_EQ(m_Ai.GetFishRoutine(0, uint8_t(10), uint8_t(1)), FISH_ROUTINE_RESTING);
    EXPECT_EQ(m_Ai.GetFishRoutine(0, 6.0f * 3600.0f + 59.0f), FISH_ROUTINE_EATING) << "seconds cut to the minute";

    EXPECT_EQ(m_Ai.GetFishRoutine(1, At(12, 0)), -1) << "a species without a routine";
    EXPECT_EQ(m_Ai.GetRoutine(1), -1);
    m_Ai.DailyRoutine(1);
    EXPECT_EQ(m_Ai.GetFishRoutine(1, At(12, 0)), -1) << "a routine without entries";
    m_Ai.AddFishRoutine(14, 0, 0, FISH_ROUTINE_RESTING);
    // Midnight lies before the only entry at 14:00, so the wrap to the last entry finds that same
    // entry.
    for (uint16_t minute : { At(0, 0), At(14, 0), At(23, 59) })
        EXPECT_EQ(m_Ai.GetFishRoutine(1, minute), FISH_ROUTINE_RESTING) << "one entry holds all day";
}

TEST_F(AiRoutines, ASpreadDelaysTheSwitchDrawnAtTheSwitchMinute)
{
    DayOfFour(30);
    // 23:00 is past 21:30, the latest minute a 30 minute spread can move the 21:00 switch to, so
    // no set draw is needed here.
    EXPECT_EQ(m_Ai.GetFishRoutine(0, At(23, 0)), FISH_ROUTINE_WANDERING);
    test::NextRandomIs(32767); // a delay of the full 30 minutes
    EXPECT_EQ(m_Ai.GetFishRoutine(0, At(6, 0)), FISH_ROUTINE_WANDERING) << "the previous routine goes on";
    test::NextRandomIs(0);
    // The same minute asked again with a draw of 0 has no delay, so the answer at a switch minute
    // depends on the draw made for that call.
    EXPECT_EQ(m_Ai.GetFishRoutine(0, At(6, 0)), FISH_ROUTINE_EATING);
}

TEST_F(AiRoutines, ThinkDecidesOnceEnoughGameTimeHasGatheredAndTheTimerOutlivesTheMap)
{
    DayOfFour();
    // 11:00 is inside the resting entry that began at 10:00, so an answer of eating can't have
    // come from the table.
    m_Ai.m_fGameTime = 11.0f * 3600.0f;
    // 60 and then 50 gather 110 seconds, which is still too little. The step of 10 below brings
    // the sum to 120 and the decision falls.
    for (float step : { 60.0f, 50.0f }) {
        m_Ai.m_fGameTimeStep = step;
        m_Ai.Think();
        EXPECT_EQ(m_Ai.GetRoutine(0), FISH_ROUTINE_EATING) << "a new record eats until the first decision";
    }
    m_Ai.m_fGameTimeStep = 10.0f;
    m_Ai.Think();
    EXPECT_EQ(m_Ai.GetRoutine(0), FISH_ROUTINE_RESTING);
    EXPECT_EQ(g_fRoutineTimer, 0.0f);

    // 100 seconds stay below the threshold, so they remain in the timer as the amount that must
    // survive the change of map.
    m_Ai.m_fGameTimeStep = 100.0f;
    m_Ai.Think();
    // A map without a server's entities to take repulsors from.
    const tEngineExports saved = g_EngineTable;
    g_EngineTable.EngSvGetEntityCount = nullptr;
    m_Ai.LeaveGame();
    m_Ai.EnterGame();
    EXPECT_EQ(g_fRoutineTimer, 100.0f) << "kept across maps";
    m_Ai.LeaveGame();
    // The engine table is global. The whole struct is put back so that later tests find the entity
    // count function again.
    g_EngineTable = saved;
}

TEST_F(AiRoutines, TheClockReadsAsHoursAndMinutes)
{
    const struct { float seconds; int hours, minutes; } cases[] = {
        { 27000.0f, 7, 30 }, { 0.0f, 0, 0 }, { 86399.0f, 23, 59 }, { 59.9f, 0, 0 } };
    for (const auto& c : cases) {
        m_Ai.m_fGameTime = c.seconds;
        // Starting from -1 shows that both outputs are written; from 0 the midnight case would
        // pass even if GetTime did nothing.
        int hours = -1, minutes = -1;
        m_Ai.GetTime(&hours, &minutes);
        EXPECT_EQ(hours, c.hours) << c.seconds;
        EXPECT_EQ(minutes, c.minutes) << c.seconds;
    }
}

TEST_F(AiRoutines, TheTemperatureIsTheMeanOfTheKeysAroundTheMinute)
{
    EXPECT_EQ(m_Ai.GetWaterTemperature(3, At(10, 0)), 15.0f) << "no keys";
    Keys();
    // A depth takes the first layer at or below it, so 3 m reads the 5 m layer. The two keys are
    // averaged without weighing by time: even at 14:00, the minute of the second key, 1 m gives 16
    // and not 20.
    const struct { int depth; uint16_t minute; float degrees; } cases[] = {
        { 3, At(10, 0), 12.0f },   // the 5 m layers of both keys
        { 1, At(10, 0), 16.0f },
        { 8, At(10, 0), 12.0f },   // below the deepest layer: that layer's
        { 1, At(20, 0), 16.0f },   // after the last key: it and the first
        { 1, At(5, 0), 16.0f },    // before the first: the last and the first
        { 1, At(14, 0), 16.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(m_Ai.GetWaterTemperature(c.depth, c.minute), c.degrees) << c.depth << " m at " << c.minute;
    // At 15:00 the neighbours are now the 14:00 key with 20 degrees and this empty one: (20 + 15)
    // / 2 = 17.5.
    m_Ai.BeginTemperatureKey(At(16, 0));
    EXPECT_FLOAT_EQ(m_Ai.GetWaterTemperature(1, At(15, 0)), 17.5f) << "a key without layers counts as 15";
}

TEST_F(AiRoutines, TheTemperatureFactorFallsFromThePreferredToTheFloor)
{
    test::cFishSpecies species{ { { "lbass", {} } } };
    tFishStruct& fish = *g_GameData.m_pFishes->GetAt(0);
    tSpawnPoint point{};
    point.m_vPos = tVect3(0.0f, -3.7f, 0.0f);   // depth 3
    point.m_fAttraction = 0.5f;
    // With a single key both neighbours are that key, so the mean is the layer's own temperature
    // and the cases can set the water directly.
    m_Ai.BeginTemperatureKey(At(0, 0));
    m_Ai.SetTemperature(3, 0);
    m_Ai.SetTemperature(20, 40);
    // t0 is the preferred temperature, t1 the tolerance and t2 the floor in percent. At 21
    // degrees, half the tolerance away, the factor is 20 + 80 x 0.7071 = 76.57; from 24 degrees on
    // it stays at 20. A negative tolerance gives the floor even at the preferred temperature.
    const struct { float t0, t1, t2; int8_t water; float factor; } cases[] = {
        { 18, 6, 20, 18, 100.0f }, { 18, 6, 20, 21, 76.568542f }, { 18, 6, 20, 24, 20.0f },
        { 18, 6, 20, 30, 20.0f },
        // No tolerance: the preferred temperature keeps all, any other the floor.
        { 18, 0, 20, 18, 100.0f }, { 18, 0, 20, 19, 20.0f }, { 18, -1, 20, 18, 20.0f },
    };
    for (const auto& c : cases) {
        fish.m_afTemp[0] = c.t0;
        fish.m_afTemp[1] = c.t1;
        fish.m_afTemp[2] = c.t2;
        m_Ai.m_TemperatureKeys.GetAt(0)->m_Layers[0].m_nTemperature = c.water;
        EXPECT_NEAR(m_Ai.GetAttraction(0, point), 0.5f * c.factor * 0.01f, 1e-5f)
            << int(c.water) << " degrees, tolerance " << c.t1;
    }
    // 3 m at 0 degrees, 20 m at the preferred 18: a point 3.7 down is at depth 3.
    m_Ai.m_TemperatureKeys.GetAt(0)->m_Layers[0].m_nTemperature = 0;
    m_Ai.m_TemperatureKeys.GetAt(0)->m_Layers[1].m_nTemperature = 18;
    // The last case left a tolerance of -1, which would hold the factor at the floor. The
    // preferred 18 and the floor of 20 are still in place.
    fish.m_afTemp[1] = 6.0f;
    EXPECT_NEAR(m_Ai.GetAttraction(0, point), 0.5f * 0.2f, 1e-5f);
    // Depth 4 is below the 3 m layer, so the 20 m layer at 18 degrees answers and the point keeps
    // its full 0.5.
    point.m_vPos.y = -4.0f;
    EXPECT_NEAR(m_Ai.GetAttraction(0, point), 0.5f, 1e-5f);
    EXPECT_EQ(m_Ai.GetAttraction(5, point), 0.0f) << "no such species";
}

} // namespace
