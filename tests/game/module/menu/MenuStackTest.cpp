/*
 * Runs one cMenuStack through its operations in sequence and compares the whole content after the
 * main changes. Later expectations build on earlier ones, so inserting a step shifts those below
 * it.
 */
#include "game/module/menu/MenuStack.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Lists the entries from bottom to top, position 0 being the oldest.
std::vector<int> Entries(const cMenuStack& stack)
{
    std::vector<int> entries;
    for (int i = 0; i < stack.GetMenusInStack(); ++i)
        entries.push_back(stack.GetMenuIdx(i));
    return entries;
}

} // namespace

TEST(MenuStack, KeepsOrderThroughEveryOperation)
{
    cMenuStack stack;
    stack.Pop();
    EXPECT_FALSE(stack.IsOnTop(0));
    EXPECT_EQ(stack.GetMenuIdx(0), -1);
    // Duplicates are allowed; a search by index finds the lowest, so 3 is reported at position 0.
    for (int index : { 3, 1, 3, 2 })
        stack.Push(index);
    EXPECT_EQ(stack.MenuIdxOnStack(3), 0);
    EXPECT_EQ(stack.MenuIdxOnStack(9), -1);
    EXPECT_EQ(stack.GetMenuIdx(4), -1);
    EXPECT_EQ(stack.GetMenuIdx(-1), -1);
    stack.DeleteFromStack(3); // the lower entry only
    EXPECT_EQ(Entries(stack), (std::vector<int>{ 1, 3, 2 }));
    stack.MoveMenuOnTop(1);
    EXPECT_EQ(Entries(stack), (std::vector<int>{ 3, 2, 1 }));
    stack.MoveMenuOnTop(1);  // on top already
    stack.MoveMenuOnTop(7);  // absent
    stack.DeleteFromStack(7);
    EXPECT_EQ(Entries(stack), (std::vector<int>{ 3, 2, 1 }));
    EXPECT_TRUE(stack.IsOnTop(1));
    stack.Pop();
    EXPECT_EQ(Entries(stack), (std::vector<int>{ 3, 2 }));
    // No depth limit.
    for (int i = 0; i < 40; ++i)
        stack.Push(i);
    // The two entries left over plus forty more; the last one pushed, 39, sits at position 41.
    EXPECT_EQ(stack.GetMenusInStack(), 42);
    EXPECT_EQ(stack.GetMenuIdx(41), 39);
}
