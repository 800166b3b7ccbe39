#include "engine/input/StaticQueue.h"

#include <gtest/gtest.h>

#include "support/DebugFixture.h"

namespace {

tInputEvent Event(int key)
{
    return tInputEvent{ key, 1, 0 };
}

// The log file shows the channel prefix the capture hook does not see.
class StaticQueueTest : public test::cDebugTest
{
};

} // namespace

TEST_F(StaticQueueTest, HoldsOneLessThanItsCapacityAndSaysSoWhenFull)
{
    cDebugSystem::AddChannel(CH_INPUT, "INPUT");
    const struct { int capacity; int held; } cases[] = {
        { 64, 63 },
        { 16, 15 }, // as constructed
        { 1, 0 },
        { 0, 0 },   // too small for a ring: taken as 1
        { -3, 0 },
    };
    for (const auto& c : cases) {
        cStaticQueue queue;
        if (c.capacity != 16) {
            EXPECT_EQ(queue.Init(c.capacity), 1);
        }
        for (int i = 0; i < c.held; ++i)
            EXPECT_EQ(queue.Put(Event(i)), 1) << c.capacity << " record " << i;
        EXPECT_EQ(queue.Count(), c.held) << c.capacity;
        cDebugSystem::ClearLogFile();
        EXPECT_EQ(queue.Put(Event(99)), 0) << c.capacity;
        EXPECT_EQ(Log(), "[INPUT   ] Queue full. Values will be lost\n") << c.capacity;
        EXPECT_EQ(queue.Count(), c.held) << c.capacity;
    }
}

TEST_F(StaticQueueTest, GivesTheOldestFirstAcrossTheWrap)
{
    cStaticQueue queue(4);
    tInputEvent out{ -1, -1, -1 };
    EXPECT_EQ(queue.Get(&out), 0);
    EXPECT_EQ(out.m_nKey, -1); // left as it was

    int next = 0;
    int expected = 0;
    // Three in, two out, round and round: head and tail pass the end of the ring many times.
    for (int round = 0; round < 6; ++round) {
        while (queue.Count() < 3)
            ASSERT_EQ(queue.Put(Event(next++)), 1);
        EXPECT_EQ(queue.Peek().m_nKey, expected) << round;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(queue.Get(&out), 1);
            EXPECT_EQ(out.m_nKey, expected++) << round;
        }
        EXPECT_EQ(queue.Count(), 1) << round;
    }
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Get(&out), 0);

    // Init starts empty with the new size.
    queue.Put(Event(1));
    queue.Init(8);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.GetCapacity(), 8);
}
