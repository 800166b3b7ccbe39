/*
 * Checks a stack of fixed capacity that ignores pushes when full and stays empty when popped too
 * often.
 */
#include "engine/core/containers/Stack.h"

#include <gtest/gtest.h>

TEST(Stack, DropsPushesWhenFull)
{
    cStack<int> s(3);
    for (int i = 1; i <= 5; ++i)
        s.Push(&i);
    EXPECT_TRUE(s.IsFull());
    EXPECT_EQ(s.GetTop(), 2);
    EXPECT_EQ(*s.Top(), 3);
    EXPECT_EQ(*s.Pop(), 3);
    EXPECT_FALSE(s.IsFull());
    EXPECT_EQ(*s.Pop(), 2);
    EXPECT_EQ(*s.Pop(), 1);
    EXPECT_TRUE(s.IsEmpty());
    // Empty: the first slot, and the stack stays empty.
    EXPECT_EQ(s.Pop(), &s[0]);
    EXPECT_EQ(s.Top(), &s[0]);
    EXPECT_TRUE(s.IsEmpty());
    // Pop leaves the slots as they were, so raising the top to index 1 brings the 2 back.
    s.SetTop(1);
    EXPECT_EQ(*s.Pop(), 2);
    s.Reset();
    EXPECT_TRUE(s.IsEmpty());
}
