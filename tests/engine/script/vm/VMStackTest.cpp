/*
 * Checks the two stacks of the script machine. The word stack has a fixed size and lives in the
 * script arena, where its words have addresses; a call outside its bounds throws and leaves the
 * top as it was. The state stack holds pointers and grows by a given step. In both, the top is the
 * index of the last used entry, and -1 means empty.
 */
#include "engine/script/vm/VMStack.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StateStack.h"
#include "support/script/ScrStream.h"

TEST(VMStack, PushPopPeekAndSetTop)
{
    cVMStack stack(3, nullptr);
    EXPECT_EQ(stack.GetTop(), -1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(stack.Word(i), 0);
    stack.Push(5);
    stack.Push(6);
    EXPECT_EQ(stack.Peek(0), 6);
    EXPECT_EQ(stack.Peek(1), 5);
    EXPECT_EQ(stack.Pop(), 6);
    EXPECT_EQ(stack.GetTop(), 0);
    EXPECT_EQ(stack[2] - stack[0], 8u);
    EXPECT_EQ(stack.IndexOf(stack[2]), 2);
    // Only the exact address of a word inside the stack has an index. The end address stack[3] may
    // be formed on this stack of three, but it is no slot.
    EXPECT_EQ(stack.IndexOf(stack[2] + 1), -1);
    EXPECT_EQ(stack.IndexOf(stack[3]), -1);
    EXPECT_EQ(cScrArena::Get().Load32(stack[0]), 5u);

    cVMStack raised(4, nullptr);
    raised.SetTop(2);
    // Raising the top on a new stack uncovers words that read 0.
    EXPECT_EQ(raised.Pop(), 0);
    EXPECT_EQ(raised.GetTop(), 1);

    cVMStack none(0, nullptr);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(none.GetAddr(), 0u);
}

TEST(VMStack, ViolationsAreRefusedWithoutTouchingMemoryOutside)
{
    test::cScrLog log;
    cVMStack stack(4, nullptr);
    cVMStack after(64, nullptr);   // keeps the arena beyond the first stack committed
    const uint8_t* end = static_cast<const uint8_t*>(cScrArena::Get().ToPtr(stack[4], 64));
    // Copies of the 64 bytes after the stack and the 16 before it are compared once the refused
    // calls are done, so a stray write shows even if the call also threw.
    std::vector<uint8_t> before(end, end + 64);
    const uint8_t* start = static_cast<const uint8_t*>(cScrArena::Get().ToPtr(stack[0] - 16, 16));
    std::vector<uint8_t> below(start, start + 16);

    for (int i = 0; i < 4; i++)
        stack.Push(i + 1);
    EXPECT_THROW(stack.Push(99), cBackTraceException);
    EXPECT_EQ(stack.GetTop(), 3);
    EXPECT_THROW(stack.SetTop(4), cBackTraceException);
    EXPECT_THROW(stack.SetTop(-2), cBackTraceException);
    EXPECT_THROW(stack.Peek(4), cBackTraceException);
    EXPECT_THROW(stack.Peek(-1), cBackTraceException);
    EXPECT_THROW(stack.Word(4), cBackTraceException);
    EXPECT_THROW(stack[5], cBackTraceException);
    EXPECT_THROW(stack[-1], cBackTraceException);
    stack.SetTop(-1);
    EXPECT_THROW(stack.Pop(), cBackTraceException);
    EXPECT_EQ(stack.GetTop(), -1);

    EXPECT_EQ(std::memcmp(end, before.data(), 64), 0);
    EXPECT_EQ(std::memcmp(start, below.data(), 16), 0);
    // Lowering the top does not clear the words: the last one still holds the 4 pushed before, and
    // the refused 99 did not replace it.
    EXPECT_EQ(stack.Word(3), 4);
    cVMStack empty(0, nullptr);
    EXPECT_THROW(empty.Push(1), cBackTraceException);
}

TEST(StateStack, GrowsByItsStepKeepingTheOrder)
{
    cStateStack stack(128, 16);
    std::vector<int> marks(129);
    // The addresses of the marks serve as distinct pointers; no cState lies behind them, so they
    // must not be dereferenced.
    for (int i = 0; i < 129; i++)
        stack.Push(reinterpret_cast<cState*>(&marks[i]));
    // The 129th push finds 128 places taken and adds one step: 128 + 16 = 144.
    EXPECT_EQ(stack.GetCapacity(), 144);
    EXPECT_EQ(stack.GetTop(), 128);
    for (int i = 0; i < 129; i++)
        ASSERT_EQ(stack.GetAt(i), reinterpret_cast<cState*>(&marks[i]));
    for (int i = 128; i >= 0; i--)
        ASSERT_EQ(stack.Pop(), reinterpret_cast<cState*>(&marks[i]));
    // An empty state stack answers null, where the word stack throws.
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.GetTop(), -1);
}

TEST(StateStack, EmptyStartsAndFixedSizes)
{
    test::cScrLog log;
    int mark = 0;
    cStateStack grows(0, 16);
    grows.Push(reinterpret_cast<cState*>(&mark));
    EXPECT_EQ(grows.GetCapacity(), 16);
    EXPECT_EQ(grows.Pop(), reinterpret_cast<cState*>(&mark));

    cStateStack fixed(1, 0);
    // With a step of 0 the size is fixed. Null is an accepted entry, so a null from Pop does not
    // by itself prove that the stack was empty.
    fixed.Push(nullptr);
    EXPECT_THROW(fixed.Push(nullptr), cBackTraceException);
    EXPECT_EQ(fixed.GetTop(), 0);
}
