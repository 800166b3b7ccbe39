/*
 * Checks the printf-style formatter that takes its arguments as 32-bit script words instead of C
 * varargs. A double or a %lld uses two words, low half first, and %s takes an arena address. The
 * tables pair a format and its words with the expected text, covering missing words, unknown
 * conversions and output cut to the buffer size.
 */
#include "engine/script/vm/ScrFormat.h"

#include <bit>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> Double(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    return { static_cast<int32_t>(bits & 0xFFFFFFFFu), static_cast<int32_t>(bits >> 32) };
}

std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Returns the text after checking that the reported length is what was stored, not what an
// unbounded output would need: "abcdef" with size 4 gives "abc" and 3, where snprintf would return
// 6. The vector holds at least one character, so data() stays usable for a size of 0.
std::string Format(const char* format, const std::vector<int32_t>& words, int32_t size = 256)
{
    std::vector<char> out(static_cast<size_t>(size > 0 ? size : 1), 'x');
    const int32_t length = ScrFormat(out.data(), size, format, words.data(), static_cast<int32_t>(words.size()));
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(out.data()))) << format;
    return out.data();
}

} // namespace

TEST(ScrFormat, ConversionsTakeTheirWords)
{
    cScrArena& arena = cScrArena::Get();
    const tScrAddr bait = arena.AllocString("bait");
    // For %lld the words { 1, 1 } combine to 1 * 2^32 + 1 = 4294967297, and the following %d takes
    // the 5. A '*' takes its width from the words before the value does, so { 4, 1 } prints 1 in
    // four columns. A null text means only the length is checked, 255 characters plus the
    // terminator in the default 256.
    const struct { const char* format; std::vector<int32_t> words; const char* text; } cases[] = {
        { "plain", {}, "plain" },
        { "%d fish", { 42 }, "42 fish" },
        { "%i/%u", { -3, -1 }, "-3/4294967295" },
        { "%x %X %o %c", { 255, 255, 8, 'k' }, "ff FF 10 k" },
        { "%5d|%-4d|%04d", { 7, 8, 9 }, "    7|8   |0009" },
        { "%.2f kg", Double(2.345), "2.35 kg" },
        { "%g %e", Join(Double(0.5), Double(1000.0)), "0.5 1.000000e+03" },
        { "%lld", Double(0.0), "0" },
        { "%lld %d", { 1, 1, 5 }, "4294967297 5" },
        { "%s and %s", { static_cast<int32_t>(bait), 0 }, "bait and (null)" },
        { "%s", { 0x7FFFFFF0 }, "(null)" },   // no text lies there
        { "%.2s", { static_cast<int32_t>(bait) }, "ba" },
        { "%*d|", { 4, 1 }, "   1|" },
        { "%-*d|", { 3, 1 }, "1  |" },
        { "100%%", {}, "100%" },
        { "%n%d", { 1234, 5 }, "5" },          // the store is refused, its word taken
        { "%d %d", { 1 }, "1 0" },             // a missing word reads as 0
        { "%q", {}, "%q" },
        { "%y end", {}, "%y end" },
        { "tail %", {}, "tail %" },
        { "%99999999999d", { 3 }, nullptr },   // a width past any buffer is cut
    };
    for (const auto& c : cases) {
        const std::string text = Format(c.format, c.words);
        if (c.text)
            EXPECT_EQ(text, c.text) << c.format;
        else
            EXPECT_EQ(text.size(), 255u) << c.format;
    }
    EXPECT_EQ(Format(nullptr, {}), "(null)");
    arena.Free(bait);
}

TEST(ScrFormat, OutputIsBoundedBySize)
{
    const struct { const char* format; std::vector<int32_t> words; int32_t size; const char* text; } cases[] = {
        { "abcdef", {}, 4, "abc" },
        { "%d", { 123456 }, 3, "12" },
        { "%s", { 0 }, 2, "(" },
        { "x", {}, 1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.format, c.words, c.size), c.text) << c.format << " " << c.size;
    char none = 'z';
    // Size 0 leaves no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(ScrFormat(&none, 0, "abc", nullptr, 0), 0);
    EXPECT_EQ(none, 'z');
}
