// The gain and pitch functions of sound scripts: key curves and random walks.

#include "engine/sound/SoundFunction.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/sound/SndManager.h"
#include "support/FakeClock.h"

namespace {

struct tKey
{
    float input, value;
};

// A curve dimensioned for its keys, then given them in order.
void Fill(cSoundFunctionKey& curve, std::initializer_list<tKey> keys, int dim = -1)
{
    // A negative dim means room for exactly the given keys. The room must be set before the keys
    // are added, since AddKey does not make any.
    curve.SetDim(dim < 0 ? int(keys.size()) : dim);
    for (const tKey& key : keys)
        curve.AddKey(key.input, key.value);
}

} // namespace

TEST(SoundFunction, KeyCurves)
{
    // Between keys the value is linear: 5 lies halfway from 0 to 10, giving 0.75. Keys are not
    // sorted. With inputs 0, 10, 5, an input of 7 is past the last key and gives 3, while 4 runs
    // towards the key at 10: 1 + 0.4 x 1 = 1.4.
    const struct { const char* what; std::initializer_list<tKey> keys; int dim; float input; float value; } cases[] = {
        { "between two keys", { { 0, 1.0f }, { 10, 0.5f } }, -1, 5.0f, 0.75f },
        { "before the first", { { 0, 1.0f }, { 10, 0.5f } }, -1, -3.0f, 1.0f },
        { "after the last", { { 0, 1.0f }, { 10, 0.5f } }, -1, 12.0f, 0.5f },
        { "on a key", { { 0, 1.0f }, { 10, 0.5f }, { 20, 4.0f } }, -1, 10.0f, 0.5f },
        { "one key", { { 4, 0.3f } }, -1, -100.0f, 0.3f },
        { "one key, after it", { { 4, 0.3f } }, -1, 9.0f, 0.3f },
        { "out of order: the last key bounds", { { 0, 1 }, { 10, 2 }, { 5, 3 } }, -1, 7.0f, 3.0f },
        { "out of order: the first key above", { { 0, 1 }, { 10, 2 }, { 5, 3 } }, -1, 4.0f, 1.4f },
        { "no keys", {}, -1, 3.0f, 0.0f },
        { "room for more keys than given", { { 0, 1.0f }, { 10, 3.0f } }, 4, 5.0f, 2.0f },
        { "a key beyond the dimension is dropped", { { 0, 1 }, { 10, 2 }, { 20, 5 } }, 2, 15.0f, 2.0f },
    };
    for (const auto& c : cases) {
        cSoundFunctionKey curve;
        Fill(curve, c.keys, c.dim);
        EXPECT_NEAR(curve.GetValue(c.input), c.value, 1e-6f) << c.what;
    }

    cSoundFunctionKey early;
    early.AddKey(1.0f, 5.0f);
    // A count of -1 marks a curve that was not dimensioned, and reading it gives 0.
    EXPECT_EQ(early.m_nKeys, -1) << "a key before SetDim has no room";
    EXPECT_EQ(early.GetValue(1.0f), 0.0f);

    cSoundFunctionKey curve;
    Fill(curve, { { 0, 1 }, { 10, 2 }, { 20, 4 } });
    // Comparisons with NaN are false, so bounds checks do not catch it; the result must be NaN
    // rather than a read outside the keys.
    EXPECT_TRUE(std::isnan(curve.GetValue(NAN))) << "a NaN input stays within the keys";
}

TEST(SoundFunction, ConstantsAndTheBase)
{
    cSoundFunction base;
    EXPECT_EQ(base.GetValue(3.0f), 0.0f);
    EXPECT_EQ(base.m_nInput, FP_NONE);
    cSoundFunctionConstant constant;
    constant.Set(100.0f);
    // The input plays no part in a constant.
    EXPECT_EQ(constant.GetValue(-7.0f), 100.0f);
    cSoundFunctionRandom random;
    EXPECT_EQ(random.m_nInput, FP_RANDOM);
    EXPECT_EQ(random.GetValue(1.0f), 0.0f) << "a random walk is refreshed, not read";
}

class SoundFunctionRandom : public ::testing::Test
{
protected:
    // One refresh pass dt seconds after the last.
    float Step(float dt)
    {
        // Adding 0.5 rounds to the nearest millisecond instead of cutting off.
        m_Clock.Advance(uint32_t(dt * 1000.0f + 0.5f));
        // The old time is saved before m_now moves on; the difference of the two is the step that
        // the walk sees.
        m_Manager.m_lastRefresh = m_Manager.m_now;
        m_Manager.m_now = m_Manager.GetTime();
        return m_Walk.Refresh(&m_Sample, &m_Manager);
    }

    // Members are built in this order and destroyed in reverse, so the fake clock is in place for
    // the manager's whole life.
    test::cFakeClockScope m_Clock;
    cSndManager m_Manager;
    cSoundFunctionRandom m_Walk;
    cSource::cSample m_Sample;
};

TEST_F(SoundFunctionRandom, ARateOfZeroHoldsWithinTheRange)
{
    m_Walk.Set(0.5f, 1.5f, 0.2f, 0.4f, 0.0f);
    // Starts outside 0.5 to 1.5 are pulled to the nearer end, and 1.2 stays where it is.
    const struct { float start; float held; } cases[] = { { 0.0f, 0.5f }, { 1.2f, 1.2f }, { 9.0f, 1.5f } };
    for (const auto& c : cases) {
        m_Sample.m_pRandom = m_Walk.CreateParam();
        // A next change at time 0 is due at once, so the first step already draws a rate.
        EXPECT_EQ(m_Sample.m_pRandom->m_fNextChange, 0.0f);
        m_Sample.m_pRandom->m_fValue = c.start;
        // Twenty steps make 2 s, several times the longest interval of 0.4 s, so the value must
        // hold across repeated draws.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(Step(0.1f), c.held) << c.start << " at step " << i;
        // CreateParam and DeleteParam go in pairs. The pointer is cleared afterwards, which the
        // last check relies on.
        m_Walk.DeleteParam(m_Sample.m_pRandom);
        m_Sample.m_pRandom = nullptr;
    }
    EXPECT_EQ(m_Walk.Refresh(&m_Sample, &m_Manager), 0.0f) << "a sample without a walk";
}

TEST_F(SoundFunctionRandom, ChangesComeBetweenTheIntervalsAndRatesStopAtTheEnds)
{
    // The intervals given the wrong way round: the difference counts.
    m_Walk.Set(0.0f, 10.0f, 2.0f, 1.0f, 1.0f);
    // This state lives on the stack and must not be given to DeleteParam.
    tSoundRandomState state{ 0.0f, 0.0f, 5.0f, 0 };
    m_Sample.m_pRandom = &state;
    for (uint32_t seed : { 1u, 7u, 12345u, 0xFFFFFFFFu }) {
        m_Manager.m_random = seed;
        // Setting the time back to 0 makes a change due for every seed.
        state.m_fNextChange = 0.0f;
        Step(0.05f);
        // The fake clock stands still between calls, so this is the time the step used. The
        // interval runs from 1 to 2 s although it was given as 2 and 1.
        const float now = m_Manager.GetTime();
        EXPECT_GE(state.m_fNextChange - now, 1.0f - 1e-4f) << seed;
        EXPECT_LE(state.m_fNextChange - now, 2.0f + 1e-4f) << seed;
        EXPECT_LE(fabsf(state.m_fRate), 1.0f) << seed;
    }

    // A change that lies ahead keeps the rate; the value moves by rate x step and stops at max.
    state = tSoundRandomState{ 1e6f, 3.0f, 4.0f, 0 };
    // The value goes 4 + 3 x 0.5 = 5.5, then 8.5, then 11.5, which is cut to 10. Reaching the end
    // leaves the rate at 3.
    EXPECT_NEAR(Step(0.5f), 5.5f, 1e-4f);
    EXPECT_NEAR(Step(1.0f), 8.5f, 1e-4f);
    EXPECT_EQ(Step(1.0f), 10.0f);
    EXPECT_EQ(state.m_fRate, 3.0f);
    state.m_fRate = -40.0f;
    // 10 - 40 = -30 is cut to the minimum of 0.
    EXPECT_EQ(Step(1.0f), 0.0f);
}

TEST_F(SoundFunctionRandom, DrawsTheManagersGeneratorInTurn)
{
    // The interval is 1 s plus up to 2 s, and the rate is -2 plus up to 4. A draw is scaled by
    // 1/32767, so 6334 gives a rate of about -1.227.
    m_Walk.Set(0.0f, 100.0f, 1.0f, 3.0f, 2.0f);
    // Seed 99 draws 361, then 23235 (a multiple of 5: the value holds); seed 1
    // draws 41, 18467, then 6334 for the rate.
    const struct { uint32_t seed; int draws; int first; float rate; } cases[] = {
        { 99, 2, 361, 0.0f },
        { 1, 3, 41, -2.0f + 6334.0f * 3.0518509e-05f * 4.0f },
    };
    for (const auto& c : cases) {
        tSoundRandomState state{ 0.0f, 0.0f, 50.0f, 0 };
        m_Sample.m_pRandom = &state;
        m_Manager.m_random = c.seed;
        // A step of zero leaves the clock alone, but the change at time 0 is still due.
        Step(0.0f);
        // The seed is advanced by the expected number of draws, with unsigned wrap-around, so one
        // draw too many or too few shows up in m_random.
        uint32_t expect = c.seed;
        for (int i = 0; i < c.draws; ++i)
            expect = expect * 214013u + 2531011u;
        EXPECT_EQ(m_Manager.m_random, expect) << c.seed;
        // The first draw sets the interval: 361 gives about 1.022 s and 41 about 1.0025 s.
        EXPECT_FLOAT_EQ(state.m_fNextChange, m_Manager.GetTime() + 1.0f + float(c.first) * 3.0518509e-05f * 2.0f)
            << c.seed;
        EXPECT_FLOAT_EQ(state.m_fRate, c.rate) << c.seed;
    }
}
