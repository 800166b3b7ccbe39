/*
 * Pins down the rules for script type codes with tables: the size of a type, its conversion code,
 * which types may be assigned to which, and which may index. CheckType returns the resulting type
 * or -1, and hands back the conversion code through a pointer only when it succeeds.
 */
#include "engine/script/vm/ScrTypes.h"

#include <gtest/gtest.h>

using namespace ScrType;

TEST(ScrTypes, SizesOfEveryCode)
{
    // Stack words and base bytes differ for small types: tChar and tShort take a whole word but
    // have base sizes of 1 and 2. tVoid takes no word yet has a base size of 4. Unknown codes give
    // -1 for both sizes and 0 for the conversion.
    const struct { int32_t type; int words; int bytes; int convert; } cases[] = {
        { tVoid, 0, 4, 0 },    { tBool, 1, 4, 0 },   { tInt, 1, 4, 0 },
        { tFloat, 1, 4, 1 },   { tString, 1, 4, 4 }, { tVect2, 2, 8, 7 },
        { tVect3, 3, 12, 8 },  { tChar, 1, 1, 0 },   { tShort, 1, 2, 0 },
        { tObject, -1, -1, 0 }, { 0, -1, -1, 0 },    { 5, -1, -1, 0 },
        { -1, -1, -1, 0 },     { 0x7FFFFFD6, -1, -1, 0 }, { 0x7FFFFFE0, -1, -1, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeOf(c.type), c.words) << std::hex << c.type;
        EXPECT_EQ(GetBaseSize(c.type), c.bytes) << std::hex << c.type;
        EXPECT_EQ(GetConvert(c.type), c.convert) << std::hex << c.type;
    }
}

TEST(ScrTypes, CheckTypeRules)
{
    const int32_t kFail = -1;
    // The sign of a code is ignored when codes are compared, so -3 and 3 match and yield 3. With
    // reverse set, a pair that fails by target may succeed with the source's type instead: tChar
    // with tString gives tString and conversion 6. A match by target still wins, so tInt with
    // tFloat stays tInt.
    const struct { int32_t target; int32_t source; bool reverse; int32_t result; int32_t convert; } cases[] = {
        // same code
        { tVect3, tVect3, false, tVect3, 8 },   { tVect2, tVect2, false, tVect2, 7 },
        { tString, tString, false, tString, 4 }, { tFloat, tFloat, false, tFloat, 1 },
        { tInt, tInt, false, tInt, 0 },          { 3, 3, false, 3, 0 },
        { -3, 3, false, 3, 0 },                  { tInt, -tInt, false, tInt, 0 },
        // by target
        { tObject, 0, false, tObject, 1 },       { tObject, 17, false, tObject, 1 },
        { tObject, -17, false, tObject, 1 },     { 2, tObject, false, kFail, 0 },
        { tString, tChar, false, tString, 5 },
        { tFloat, tChar, false, tFloat, 2 },     { tFloat, tInt, false, tFloat, 2 },
        { tFloat, tShort, false, tFloat, 2 },
        { tInt, tChar, false, tInt, 0 },         { tInt, tShort, false, tInt, 0 },
        { tInt, tBool, false, tInt, 0 },         { tInt, tFloat, false, tInt, 3 },
        { tInt, tFloat, true, tInt, 3 },         // rule 2 comes before rule 3
        // only in reverse
        { tChar, tString, false, kFail, 0 },     { tChar, tString, true, tString, 6 },
        { tChar, tFloat, false, kFail, 0 },      { tChar, tFloat, true, tFloat, 3 },
        { tShort, tFloat, true, tFloat, 3 },
        { tChar, tInt, false, kFail, 0 },        { tChar, tInt, true, tInt, 0 },
        { tShort, tInt, false, kFail, 0 },       { tShort, tInt, true, tInt, 0 },
        // never
        { tBool, tInt, false, kFail, 0 },        { tBool, tInt, true, kFail, 0 },
        { tFloat, tBool, true, kFail, 0 },       { tBool, tFloat, true, kFail, 0 },
        { tString, tInt, true, kFail, 0 },       { tInt, tString, true, kFail, 0 },
        { tVect3, tVect2, true, kFail, 0 },      { tVect3, tFloat, true, kFail, 0 },
        { tFloat, tVect3, true, kFail, 0 },
    };
    for (const auto& c : cases) {
        // 99 is not a conversion in the table, so finding it afterwards proves that a failed check
        // left the output alone.
        int32_t convert = 99;
        EXPECT_EQ(CheckType(c.target, c.source, &convert, c.reverse), c.result)
            << std::hex << c.target << " <- " << c.source << (c.reverse ? " reverse" : "");
        EXPECT_EQ(convert, c.result == kFail ? 99 : c.convert)
            << std::hex << c.target << " <- " << c.source << (c.reverse ? " reverse" : "");
    }
}

TEST(ScrTypes, IndexTypes)
{
    for (int32_t t : { tInt, tShort, tChar })
        EXPECT_TRUE(IsIndexType(t));
    // tBool cannot index even though CheckType accepts it as a source for tInt.
    for (int32_t t : { tFloat, tBool, tString, tVect2, tObject, 0 })
        EXPECT_FALSE(IsIndexType(t));
}
