// The bone parameter texts: comma-separated numbers, read as far as they go.

#include "engine/anim/bones/BoneParam.h"

#include <gtest/gtest.h>

// Scanning stops at the first piece that is not a number or when the count is reached, and returns
// how many values were written. In "1.5,x,3" the 3 is never reached, so the result is 1 and the
// second value keeps its -1.
TEST(BoneParam, ReadsTheNumbersAsFarAsTheyGo)
{
    const struct { const char* text; int count; int read; float first; float second; } cases[] = {
        { "1.5,2.5,3", 3, 3, 1.5f, 2.5f },
        { "1.5,2.5", 3, 2, 1.5f, 2.5f },
        { "1.5,x,3", 3, 1, 1.5f, -1.0f },
        { "", 3, 0, -1.0f, -1.0f },
        { "4,5,6,7", 2, 2, 4.0f, 5.0f },
    };
    for (const auto& c : cases) {
        float values[3] = { -1.0f, -1.0f, -1.0f };
        EXPECT_EQ(ScanBoneFloats(c.text, values, c.count), c.read) << c.text;
        EXPECT_EQ(values[0], c.first) << c.text;
        EXPECT_EQ(values[1], c.second) << c.text << ": a value not reached keeps its own";
    }
    EXPECT_EQ(ScanBoneFloats(nullptr, nullptr, 3), 0);
}

// The integer is counted like the floats, so 5 means that four floats and the integer were read.
// With anything less, the caller's integer stays untouched, here at -1.
TEST(BoneParam, TheIntegerComesAfterTheFloats)
{
    const struct { const char* text; int read; int last; } cases[] = {
        { "1,2,3,4,9", 5, 9 },
        { "1,2,3,4", 4, -1 },
        { "1,2,3,4,", 4, -1 },
        { "1,2,3,4,x", 4, -1 },
        { "1,2", 2, -1 },
    };
    for (const auto& c : cases) {
        float values[4] = {};
        int last = -1;
        EXPECT_EQ(ScanBoneFloatsInt(c.text, values, 4, &last), c.read) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
}
