/*
 * Checks cClock against a faked millisecond timer. The fixture installs FakeTime as the source
 * before each case and takes it out afterwards, so a case moves time only by writing g_dwNow,
 * which must be set before the clock is built because that reading becomes its start.
 */
#include "engine/core/system/Clock.h"

#include <gtest/gtest.h>

#include "platform/system/Clock.h"

namespace {

uint32_t g_dwNow = 0;
uint32_t FakeTime()
{
    return g_dwNow;
}

// Drives the multimedia timer by hand for the life of the test.
class ClockTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetMsClockSource(FakeTime); }
    void TearDown() override { platform::SetMsClockSource(nullptr); }
};

} // namespace

TEST_F(ClockTest, CountsFromTheFirstStartAcrossTheTimerWrap)
{
    // Elapsed time is the unsigned difference, so 0x5dc minus 0xfffffc18 gives 1500 + 1000 = 2500
    // across the wrap.
    const struct
    {
        uint32_t start;
        uint32_t later;
        uint32_t elapsed;
    } cases[] = {
        { 1000, 3500, 2500 },
        { 0xfffffc18u, 0x000005dcu, 2500 }, // wraps between the two readings
        { 0xffffffffu, 0, 1 },
    };
    for (const auto& c : cases) {
        g_dwNow = c.start;
        cClock clock;
        EXPECT_EQ(clock.TimeMs(), 0u);
        g_dwNow = c.later;
        EXPECT_EQ(clock.TimeMs(), c.elapsed) << c.start;
        EXPECT_FLOAT_EQ(clock.Time(), c.elapsed * 0.001f) << c.start;
    }
}

TEST_F(ClockTest, SecondResetKeepsTheStart)
{
    g_dwNow = 500;
    cClock clock;
    g_dwNow = 900;
    clock.Lock();
    clock.TimeMs();
    clock.Lock();
    clock.Reset();
    EXPECT_EQ(clock.GetElapsed(), 0u);
    EXPECT_EQ(clock.GetLocked(), 0u);
    g_dwNow = 1200;
    // Still counted from 500, since 1200 - 500 = 700; a restart at the reset would give 300.
    EXPECT_EQ(clock.TimeMs(), 700u);
}

TEST_F(ClockTest, UnlockGoesBackToTheLockedReading)
{
    g_dwNow = 0;
    cClock clock;
    g_dwNow = 250;
    clock.TimeMs();
    clock.Lock();
    g_dwNow = 900;
    clock.Unlock();
    EXPECT_EQ(clock.GetElapsed(), 250u);
    EXPECT_EQ(clock.TimeMs(), 900u) << "the clock counts on through a lock";
}
