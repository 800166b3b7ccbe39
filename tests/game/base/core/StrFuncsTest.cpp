/*
 * Checks the string helpers: copying into fixed buffers and owned slots, reading from a stream,
 * escaping, cutting lists and breaking text into lines. Strings and lists made by the helpers
 * belong to the caller, so tests release them with CopyString to null or through TakePieces. Where
 * a helper reports an error, the test catches it with RaisesError, looks for the text in the
 * captured log and checks that the target kept its old content.
 */
#include "game/base/core/StrFuncs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "game/base/core/FontMod.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

using test::RaisesError;

// Copies the texts out and leaves the list as it is. A null list, which the parsers return for
// empty text, gives no pieces.
std::vector<std::string> Pieces(cList<char*>* list)
{
    std::vector<std::string> pieces;
    for (int i = 0; list && i < list->GetCount(); ++i)
        pieces.push_back(*list->GetAt(i));
    return pieces;
}

// The copies have to be made before ClearParseList gets the list, since the pieces are plain
// pointers into it.
std::vector<std::string> TakePieces(cList<char*>* list)
{
    std::vector<std::string> pieces = Pieces(list);
    ClearParseList(&list);
    return pieces;
}

// Every printable character one unit wide, a space too.
struct cUnitFont : cFontMod
{
    cUnitFont()
    {
        // Codes 33 to 126 are the printable ones without the space, whose width is set separately.
        // With this font the width of a line is its number of characters.
        for (int c = 33; c < 127; ++c)
            SetCharWidth(static_cast<unsigned char>(c), 1.0f);
        SetSpaceWidth(1.0f);
    }
};

} // namespace

TEST(StrFuncs, CopiesIntoFixedBuffersOnlyWhatFits)
{
    test::cLogCapture log;
    char buffer[4] = "xyz";
    // The capacity counts the terminator, so three characters fill a buffer of 4.
    Copy2StaticString(buffer, "abc", 4);
    EXPECT_STREQ(buffer, "abc");

    // One character too many is an error, and the buffer keeps what it held.
    EXPECT_TRUE(RaisesError([&] { Copy2StaticString(buffer, "abcd", 4); }));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(log.Has("Source String 2 Long in function Copy2StaticString - maxLength = 4; string for copy: abcd"));

    const struct { const char* source; int capacity; } empties[] = {
        { nullptr, 4 }, { "", 4 }, { "abc", 0 },
    };
    for (const auto& c : empties) {
        // Refilled for each row, so an empty result must come from the call and not from the row
        // before.
        strcpy(buffer, "xyz");
        Copy2StaticString(buffer, c.source, c.capacity);
        EXPECT_STREQ(buffer, "") << (c.source ? c.source : "null") << " into " << c.capacity;
    }
    Copy2StaticString(nullptr, "abc", 4);
}

TEST(StrFuncs, SlotsAreReplacedAndReleased)
{
    char* slot = nullptr;
    CopyString(&slot, "ab");
    EXPECT_STREQ(slot, "ab");
    CopyString(&slot, "longer text");
    EXPECT_STREQ(slot, "longer text");
    // A source inside the slot's own block.
    CopyString(&slot, slot + 7);
    // Position 7 of "longer text" is where "text" begins. The copy must be made before the old
    // block is released, or its source would be gone.
    EXPECT_STREQ(slot, "text");
    // Empty text leaves the slot null rather than holding an empty string.
    CopyString(&slot, "");
    EXPECT_EQ(slot, nullptr);

    // The piece is taken from the source at the offset and added at the end of the slot: 3
    // characters from position 1 of "hello" are "ell". A count of -1 takes the rest of the source.
    const struct { const char* start; const char* source; int count; int offset; const char* expected; } inserts[] = {
        { nullptr, "hello", 3, 1, "ell" },
        { "ab", "hello", -1, 0, "abhello" },
        { "ab", "", 5, 0, "ab" },
        { "ab", nullptr, 5, 0, "ab" },
    };
    for (const auto& c : inserts) {
        char* text = nullptr;
        CopyString(&text, c.start);
        InsertString(&text, c.source, c.count, c.offset);
        EXPECT_STREQ(text, c.expected) << (c.source ? c.source : "null");
        CopyString(&text, nullptr);
    }

    EXPECT_EQ(GetCheckedStringCopy(""), nullptr);
    EXPECT_EQ(GetCheckedStringCopy(nullptr), nullptr);
    // Unlike the checked form above, this one makes a real empty string, which has to be released.
    char* copy = GetStringCopy("");
    EXPECT_STREQ(copy, "");
    CopyString(&copy, nullptr);
}

TEST(StrFuncs, AppendsIntoAFixedBufferWithinItsCapacity)
{
    test::cLogCapture log;
    char buffer[8] = "abc";
    // The six characters and their terminator use 7 of the 8 bytes; "gh" would need 9.
    InsertIntoStaticString(buffer, "def", sizeof buffer);
    EXPECT_STREQ(buffer, "abcdef");
    // Past the capacity the assertion is raised and the buffer keeps what it held.
    EXPECT_TRUE(RaisesError([&] { InsertIntoStaticString(buffer, "gh", sizeof buffer); }));
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_TRUE(log.Has("Cannot insert string in function InsertIntoStaticString"));
}

TEST(StrFuncs, ReadsStringsFromAStream)
{
    test::cLogCapture log;
    const char stored[] = "abcdefgh\0rest";
    cByteStream stream;
    // The array holds 14 bytes: 8 letters, a terminator, 4 letters and the literal's own
    // terminator.
    stream.SetBuf(const_cast<char*>(stored), sizeof stored, sizeof stored);
    char small[4] = "xyz";
    EXPECT_TRUE(RaisesError([&] { ReadStaticSafeString(&stream, small, sizeof small); }));
    EXPECT_STREQ(small, "xyz");
    // The refused read still moved the stream past the whole first string and its terminator, so
    // the next read starts cleanly at "rest".
    char* rest = ReadSafeString(&stream);
    EXPECT_STREQ(rest, "rest");
    CopyString(&rest, nullptr);
}

TEST(StrFuncs, EscapesApostrophes)
{
    // An apostrophe is stored as "[{". In "x[{{" the first brace belongs to the pair and the
    // second stays as text.
    const struct { bool escape; const char* text; const char* expected; } cases[] = {
        { true, "it's", "it[{s" },
        { false, "it[{s", "it's" },
        { false, "a[b", "a[b" },        // a bracket without a brace stays
        { false, "x[{{", "x'{" },
        { false, "end[", "end[" },
    };
    for (const auto& c : cases) {
        char* out = TransformString(c.escape, c.text);
        EXPECT_STREQ(out, c.expected) << c.text;
        CopyString(&out, nullptr);
    }
}

TEST(StrFuncs, CutsListsAtCommasAndSemicolons)
{
    const std::string longPiece(100, 'p');
    // Both separators count alike, and nothing is trimmed or dropped: n separators give n + 1
    // pieces, so a lone comma gives two empty ones.
    const struct { std::string text; std::vector<std::string> pieces; } cases[] = {
        { "red,green;blue", { "red", "green", "blue" } },
        { ",", { "", "" } },
        { " a , b", { " a ", " b" } },
        { "a,", { "a", "" } },
        // Pieces are kept whole, however long.
        { longPiece + ";x", { longPiece, "x" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TakePieces(ParseString(c.text.c_str())), c.pieces) << c.text;
    EXPECT_EQ(ParseString(""), nullptr);
    EXPECT_EQ(ParseString(nullptr), nullptr);

    test::cLogCapture log;
    EXPECT_EQ(TakePieces(GetPairParseString("a,1,b,2")), (std::vector<std::string>{ "a", "1", "b", "2" }));
    // Three pieces cannot form pairs, so an odd number is an error.
    EXPECT_TRUE(RaisesError([] { GetPairParseString("alpha,beta,gamma"); }));
    EXPECT_TRUE(log.Has("Invalid Pairs In Parse List - alpha,beta,gamma"));
    EXPECT_EQ(GetPairParseString(""), nullptr);
}

TEST(StrFuncs, SplitsTextIntoLinesOfAWidth)
{
    cUnitFont font;
    // "##5" marks a line break. Spaces next to a break are dropped, and so are lines that would be
    // empty. At width 7 "one two" just fits and "three" moves to the next line.
    const struct { std::string text; float width; std::vector<std::string> lines; } cases[] = {
        { "ab##5cd", 10.0f, { "ab", "cd" } },
        { "##5##5  hello", 10.0f, { "hello" } },
        { "ab   ##5", 10.0f, { "ab" } },
        { "one two three", 7.0f, { "one two", "three" } },
        { "one two", 7.0f, { "one two" } },           // a sum equal to the width still fits
        // A word wider than the line stays whole, with the space that follows it.
        { "abcdefgh ij", 4.0f, { "abcdefgh ", "ij" } },
        { "ab cdefghij", 4.0f, { "ab", "cdefghij" } },
        { "ab  ##5  cd", 10.0f, { "ab", "cd" } },
    };
    for (const auto& c : cases) {
        cList<char*>* list = nullptr;
        SplitString2(c.text.c_str(), c.width, &font, &list);
        EXPECT_EQ(TakePieces(list), c.lines) << c.text;
    }
    // Only spaces and markers, or nothing: the list pointer is left alone.
    for (const char* text : { "  ##5 ", "", static_cast<const char*>(nullptr) }) {
        // The font's address serves as a recognisable value for the list pointer; it is compared
        // and not followed.
        cList<char*>* untouched = reinterpret_cast<cList<char*>*>(&font);
        SplitString2(text, 10.0f, &font, &untouched);
        EXPECT_EQ(untouched, reinterpret_cast<cList<char*>*>(&font)) << (text ? text : "null");
    }
}

TEST(StrFuncs, SplitStopsAtItsLineTable)
{
    test::cLogCapture log;
    cUnitFont font;
    std::string text;
    for (int i = 0; i < SPLIT_MAX_LINES + 8; ++i)
        text += "w" + std::to_string(i) + "##5";
    cList<char*>* list = nullptr;
    // The width of 100 is far more than any word here needs, so the markers alone decide the
    // lines.
    SplitString2(text.c_str(), 100.0f, &font, &list);
    const std::vector<std::string> lines = TakePieces(list);
    ASSERT_EQ(lines.size(), static_cast<size_t>(SPLIT_MAX_LINES));
    // The first lines are kept and the surplus dropped: with 52 entries, the last one is "w51".
    EXPECT_EQ(lines.back(), "w" + std::to_string(SPLIT_MAX_LINES - 1));
    EXPECT_TRUE(log.Has("more than 52 lines"));
}

TEST(StrFuncs, FontWidthsFollowTheTableAndTheScale)
{
    cFontMod font;
    font.SetCharWidth('a', 3.0f);
    font.SetCharWidth(0xE9, 5.0f);
    font.SetSpaceWidth(2.0f);
    font.m_fScaleX = 2.0f;
    // Widths are multiplied by the horizontal scale, 3 * 2 = 6, and the space follows the same
    // rule.
    EXPECT_FLOAT_EQ(font.GetCharWidthA('a'), 6.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidthA(' '), 4.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidthA('\t'), 0.0f);
    // Codes from 128 up read as negative and have no width.
    EXPECT_FLOAT_EQ(font.GetCharWidthA(static_cast<char>(0xE9)), 0.0f);
}

TEST(StrFuncs, FindsSpacesAndPatterns)
{
    // The spaces are at 2 and 5, and the last one in the range is returned. A range that runs
    // backwards finds nothing, and an end beyond the text is cut to it.
    EXPECT_EQ(FindSpaceInStr("ab cd ef", 0, 6), 5);
    EXPECT_EQ(FindSpaceInStr("ab cd ef", 6, 0), -1);
    EXPECT_EQ(FindSpaceInStr("abcdef", 0, 5), -1);
    EXPECT_EQ(FindSpaceInStr("ab cd", 0, 99), 2);

    const char text[] = "the big lake";
    // Letter case is ignored, and the result points into the searched text itself.
    EXPECT_EQ(StriStr(text, "BIG"), text + 4);
    EXPECT_EQ(StriStr(text, "Lake"), text + 8);
    EXPECT_EQ(StriStr(text, ""), text);
    EXPECT_EQ(StriStr(text, "pond"), nullptr);
    EXPECT_EQ(StriStr(text, "the big lake and more"), nullptr);
    EXPECT_EQ(StriStr("", "a"), nullptr);

    EXPECT_TRUE(IsEndLine("a##5", 1));
    // A marker cut off by the end of the text does not count, nor do its characters in another
    // order.
    EXPECT_FALSE(IsEndLine("a##", 1));
    EXPECT_FALSE(IsEndLine("a#5#", 1));
}
