/*
 * Runs the scanner over texts in memory and checks tokens, values and line numbers.
 * ScrLexScanBuffer takes the buffer; then each ScrLex call returns one token, with its value in
 * g_ScrLVal and the line reached in g_iScrLine, until TOK_EOF. Names and strings arrive as indices
 * into g_pScrIdents and g_pScrStrings, so a cCompilerState has to exist before a text containing
 * them is scanned.
 */
#include "engine/script/compiler/ScrLex.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include "support/script/CompilerState.h"

namespace {

// Scans a text whole; each token as a short word, the lines after each token.
struct tScan
{
    std::string m_Tokens;
    std::vector<int32_t> m_Lines;
};

tScan Scan(const std::string& text)
{
    // The scanner wants two NULs at the end, counted in the size. The buffer is a local of its
    // own, so that it outlives the descriptor made from it.
    std::string buffer = text + std::string(2, '\0');
    tScrLexBuffer* scan = ScrLexScanBuffer(buffer.data(), buffer.size());
    EXPECT_NE(scan, nullptr);
    tScan result;
    for (int32_t token = ScrLex(); token != TOK_EOF; token = ScrLex()) {
        std::string word;
        // Read before the next ScrLex call, which may put another value there. For a float the
        // other member, m_fValue, counts.
        const int32_t value = g_ScrLVal.m_iValue;
        char number[32];
        switch (token) {
        case TOK_IDENT: word = std::string("id:") + g_pScrIdents->GetText(value); break;
        case TOK_INT_CONST: word = "int:" + std::to_string(value); break;
        case TOK_BOOL_CONST: word = "bool:" + std::to_string(value); break;
        case TOK_CHAR_CONST: word = "char:" + std::to_string(value); break;
        case TOK_STRING_CONST: word = std::string("str:") + g_pScrStrings->GetText(value); break;
        case TOK_BADCHAR: word = "bad"; break;
        case TOK_FLOAT_CONST:
            snprintf(number, sizeof number, "float:%g", static_cast<double>(g_ScrLVal.m_fValue));
            word = number;
            break;
        default:
            // Tokens below 256 are the characters themselves; operators of several characters and
            // keywords have larger numbers and are written as k and the number.
            word = token < 256 ? std::string("'") + static_cast<char>(token) + "'" : "k" + std::to_string(token);
        }
        result.m_Tokens += (result.m_Tokens.empty() ? "" : " ") + word;
        result.m_Lines.push_back(g_iScrLine);
    }
    ScrLexDeleteBuffer(scan);
    return result;
}

} // namespace

TEST(ScrLex, TokensAndValues)
{
    test::cCompilerState state;
    // The longest match wins: a---b is read as "--" then "-", and classes is one name, not the
    // keyword class and a rest. Where a form is incomplete, the valid start is taken and scanning
    // goes on behind it, so 0x gives 0 and the name x. Integers keep their low 32 bits: 4294967297
    // is 2^32 + 1 and gives 1, 0xFFFFFFFF gives -1.
    const struct { const char* text; const char* tokens; } cases[] = {
        { "0x", "int:0 id:x" },
        { "0x1F 0XfF", "int:31 int:255" },
        { "0xFFFFFFFF", "int:-1" },
        { "12abc", "int:12 id:abc" },
        { "4294967297", "int:1" },
        { "1.5e-3 1e5", "float:0.0015 float:100000" },
        { "1.e5", "int:1 '.' id:e5" },
        { ".5", "'.' int:5" },
        { "3.14f", "float:3.14 id:f" },
        { "1e39 1e999 1e-999 1.5e-50", "float:inf float:inf float:0 float:0" },
        { "a<<=b a<<b a>>=b", "id:a k349 id:b id:a k339 id:b id:a k350 id:b" },
        { "x~=y!=z::", "id:x k330 id:y k331 id:z k336" },
        { "a---b", "id:a k337 '-' id:b" },
        { "'''", "char:39" },
        { "'a' '\"'", "char:97 char:34" },
        { "'ab'", "bad id:ab bad" },
        { "'\\n'", "bad bad id:n bad" },
        { "classes class Class tvect2 tVect2 iff", "id:classes k263 id:Class id:tvect2 k293 id:iff" },
        { "switch$ switch $", "k288 k287 bad" },
        { "function true false", "k276 bool:1 bool:0" },
        { "\"abc", "bad id:abc" },
        { "\"a\\\"b\"", "str:a\"b" },
        { "@#`\\", "bad bad bad bad" },
        { "", "" },
        { "$", "bad" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(c.text).m_Tokens, c.tokens) << c.text;
}

TEST(ScrLex, StringEscapes)
{
    test::cCompilerState state;
    // \x needs two hex digits, and an unknown letter such as \q stands for itself. In the row with
    // \cz the first \n is converted, \cz stops the conversion, and the second \n stays as a
    // backslash and an n.
    const struct { const char* source; const char* bytes; } cases[] = {
        { "a\\tb", "a\tb" },
        { "\\x41\\n\\r", "A\n\r" },
        { "\\\\ \\\" \\q", "\\ \" q" },
        { "\\cr\\cp\\co\\c0\\c9", "\x0f\x10\x11\x02\x0e" },
        // A malformed sequence ends the conversion: it and the rest stay as written.
        { "\\x4G", "\\x4G" },
        { "\\n\\cz\\n", "\n\\cz\\n" },
        { "end\\x4", "end\\x4" },
    };
    for (const auto& c : cases) {
        const std::string text = std::string("\"") + c.source + "\"";
        EXPECT_EQ(Scan(text).m_Tokens, std::string("str:") + c.bytes) << c.source;
    }
}

TEST(ScrLex, EqualLiteralsGetTwoIndicesEqualNamesOne)
{
    test::cCompilerState state;
    std::string buffer = std::string("\"s\" name \"s\" name") + std::string(2, '\0');
    tScrLexBuffer* scan = ScrLexScanBuffer(buffer.data(), buffer.size());
    std::vector<int32_t> values;
    while (ScrLex() != TOK_EOF)
        values.push_back(g_ScrLVal.m_iValue);
    ScrLexDeleteBuffer(scan);
    ASSERT_EQ(values.size(), 4u);
    // Each string literal gets a new entry, even with equal text, while a name is entered once and
    // found again; hence two strings but one identifier.
    EXPECT_NE(values[0], values[2]);
    EXPECT_EQ(values[1], values[3]);
    EXPECT_EQ(state.m_Strings.GetCount(), 2);
    EXPECT_EQ(state.m_Idents.GetCount(), 1);
}

TEST(ScrLex, CountsLineFeedsInCommentsButNeverCarriageReturns)
{
    test::cCompilerState state;
    const tScan scan = Scan("a /* x\n y **/ b // c\nd\r\ne /* open\n");
    EXPECT_EQ(scan.m_Tokens, "id:a id:b id:d id:e");
    EXPECT_EQ(scan.m_Lines, (std::vector<int32_t>{ 1, 2, 3, 4 }));
    EXPECT_EQ(g_iScrLine, 5);   // the unclosed comment swallowed its line feed
}

TEST(ScrLex, RefusesATextWithoutItsTwoClosingNuls)
{
    // The first array ends in two NULs, the second in only one. Size 1 cannot hold both, so even
    // the first array is refused with it.
    char good[] = { 'a', 0, 0 };
    char bad[] = { 'a', 'b', 0 };
    EXPECT_EQ(ScrLexScanBuffer(bad, sizeof bad), nullptr);
    EXPECT_EQ(ScrLexScanBuffer(good, 1), nullptr);
    EXPECT_EQ(ScrLexScanBuffer(nullptr, 2), nullptr);
    tScrLexBuffer* scan = ScrLexScanBuffer(good, sizeof good);
    ASSERT_NE(scan, nullptr);
    ScrLexDeleteBuffer(scan);
    EXPECT_EQ(ScrLex(), TOK_EOF);   // no input after the descriptor is gone
}
