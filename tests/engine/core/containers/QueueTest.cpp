/*
 * Checks a ring queue of fixed capacity that refuses new elements when full. EnQ and DeQ change
 * the queue, while Peek and Next walk over it without removing anything. Walk joins the two: Peek
 * starts at the oldest element and Next moves on until it returns 0.
 */
#include "engine/core/containers/Queue.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
std::vector<int> Walk(cQueue<int>& q)
{
    std::vector<int> v;
    int x;
    if (!q.Peek(&x))
        return v;
    v.push_back(x);
    while (q.Next(&x))
        v.push_back(x);
    return v;
}
} // namespace

TEST(Queue, DropsWhatAFullQueueIsOffered)
{
    cQueue<int> q(3);
    // EnQ copies the value behind the pointer: the same variable is passed four times, yet 1, 2
    // and 3 are stored.
    for (int i = 1; i <= 4; ++i)
        q.EnQ(&i);
    EXPECT_TRUE(q.IsFull());
    EXPECT_EQ(Walk(q), std::vector<int>({ 1, 2, 3 }));
    EXPECT_EQ(*q.DeQ(), 1);
    EXPECT_EQ(*q.DeQ(), 2);
    EXPECT_EQ(*q.DeQ(), 3);
    EXPECT_TRUE(q.IsEmpty());
    int x = 42;
    EXPECT_EQ(q.DeQ(), q.DeQ());  // empty: slot 0, nothing changes
    EXPECT_EQ(q.Peek(&x), 0);
    EXPECT_EQ(q.Next(&x), 0);
    EXPECT_EQ(x, 42);
}

TEST(Queue, RingWrapsAndWalks)
{
    cQueue<int> q(2);
    int one = 1, two = 2, three = 3;
    q.EnQ(&one);
    q.EnQ(&two);
    EXPECT_EQ(*q.DeQ(), 1);
    // Both slots were used, so 3 goes into the one that 1 left, and the walk must still give 2
    // before 3.
    q.EnQ(&three);
    EXPECT_EQ(Walk(q), std::vector<int>({ 2, 3 }));
    EXPECT_EQ(*q.DeQ(), 2);
    EXPECT_EQ(*q.DeQ(), 3);
    EXPECT_TRUE(q.IsEmpty());
}

TEST(Queue, WalkPastTheEndWaitsForTheNextElement)
{
    cQueue<int> q(3);
    int one = 1, two = 2, x = 0;
    q.EnQ(&one);
    EXPECT_EQ(Walk(q), std::vector<int>({ 1 }));
    EXPECT_EQ(q.Next(&x), 0);
    EXPECT_EQ(q.Next(&x), 0);
    q.EnQ(&two);
    EXPECT_EQ(q.Next(&x), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(Walk(q), std::vector<int>({ 1, 2 }));
}

TEST(Queue, WalkWithoutPeekStartsAtTheOldest)
{
    cQueue<int> q(1);
    int five = 5, x = 0;
    q.EnQ(&five);
    EXPECT_TRUE(q.IsFull());
    EXPECT_EQ(q.Next(&x), 1);
    EXPECT_EQ(x, 5);
    // Peek counts the element as visited, so the Next after it finds nothing more.
    EXPECT_EQ(q.Peek(&x), 1);
    EXPECT_EQ(q.Next(&x), 0);
    q.DeQ();
    EXPECT_TRUE(q.IsEmpty());
}
