/*
 * Checks the text format for trees of data items by writing, reading back and comparing them. Dump
 * turns a tree into one string, so two trees can be compared whole, and Declare registers the item
 * names that a file may use. cTextFile puts a text on disk and opens it, either for a full Load or
 * for direct calls to the scanner methods. The tests go from whole files to single numbers and
 * tokens, then to error messages, cut-off input and values the writer refuses.
 */
#include "engine/core/data/DataItemFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

// The tree as one line of text, for comparing trees.
std::string Dump(const cDataItem* item)
{
    if (!item)
        return "<null>";
    // Both names, the type and the count go into the text, so trees that differ in just one of
    // these do not compare equal.
    std::string out = std::string(item->m_szName) + "[" + item->m_szUserName + "]";
    out += "#" + std::to_string(item->GetType()) + "x" + std::to_string(item->GetCount()) + "{";
    for (int i = 0; i < item->GetCount(); i++) {
        switch (item->GetType()) {
        case cDataItem::NODE: out += Dump(static_cast<const cDataItemNode*>(item)->m_Values[i]); break;
        case cDataItem::INT: out += std::to_string(static_cast<const cDataItemInt*>(item)->m_Values[i]); break;
        case cDataItem::DATE: out += std::to_string(static_cast<const cDataItemDate*>(item)->m_Values[i]); break;
        case cDataItem::FLOAT: out += std::to_string(static_cast<const cDataItemFloat*>(item)->m_Values[i]); break;
        case cDataItem::STRING:
        case cDataItem::LITERAL: {
            const char* text = static_cast<const cDataItemLiteral*>(item)->m_Values[i];
            out += text ? std::string("'") + text + "'" : "<null>";
            break;
        }
        case cDataItem::CUSTOM: {
            const cDataItemCustom* custom = static_cast<const cDataItemCustom*>(item);
            // A custom item keeps its values by column: sub-item k holds column k, and index i is
            // the row. One row 1, 2, 3 of position is dumped as "1.000000|2.000000|3.000000|,".
            for (int k = 0; k < custom->GetSubItemCount(); k++) {
                const cDataItem* sub = custom->m_Values[k];
                if (sub->GetType() == cDataItem::FLOAT)
                    out += std::to_string(static_cast<const cDataItemFloat*>(sub)->m_Values[i]);
                else if (sub->GetType() == cDataItem::INT)
                    out += std::to_string(static_cast<const cDataItemInt*>(sub)->m_Values[i]);
                else if (sub->GetType() == cDataItem::DATE)
                    out += std::to_string(static_cast<const cDataItemDate*>(sub)->m_Values[i]);
                else
                    out += static_cast<const cDataItemLiteral*>(sub)->m_Values[i];
                out += "|";
            }
            break;
        }
        }
        out += ",";
    }
    return out + "}";
}

void Declare(cDataItemDefPool& pool)
{
    // The -1 ends the list of column types, so position has three float columns per row.
    pool.AddItemDefCustom("position", cDataItem::FLOAT, cDataItem::FLOAT, cDataItem::FLOAT, -1);
    pool.AddItemDefCustom("flags", cDataItem::INT, -1);
    // A group holds items itself, which lets the tests nest to any depth.
    pool.AddItemDefCustom("group", cDataItem::NODE, -1);
    pool.AddItemDefCustom("ratio", cDataItem::FLOAT, -1);
    pool.AddItemDefCustom("label", cDataItem::STRING, -1);
    pool.AddItemDefCustom("word", cDataItem::LITERAL, -1);
    pool.AddItemDefCustom("when", cDataItem::DATE, -1);
}

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += text;
    return out;
}

// A file object reading the given text.
struct cTextFile
{
    // The path is built from the directory, so dir has to be declared first. It is also destroyed
    // last, after the file object.
    test::cTempDir dir;
    cDataItemFile file;
    std::string path;

    // The text must be on disk before OpenRead. Afterwards the scanner methods can be called
    // without Load.
    explicit cTextFile(const std::string& text) : path(dir / "data.txt")
    {
        test::WriteFile(path, text);
        Declare(file.m_DefPool);
        EXPECT_TRUE(file.OpenRead(path.c_str()));
    }
    bool Load() { return file.Load(path.c_str()); }
};

// Builds a root with one row of position and a flags item named "main" holding 1 and 2. The caller
// hands the tree to a file object as its m_pRoot.
cDataItemNode* ExampleTree(cDataItemDefPool& pool)
{
    cDataItemNode* root = new cDataItemNode("scene");
    cDataItemCustom* position = static_cast<cDataItemCustom*>(pool.CreateItem("position"));
    for (int k = 0; k < 3; k++)
        static_cast<cDataItemFloat*>(position->m_Values[k])->m_Values.Set(float(k + 1), 0);
    root->Set(position, -1);
    cDataItemInt* flags = static_cast<cDataItemInt*>(pool.CreateItem("flags"));
    flags->SetUserName("main");
    flags->m_Values.Set(1, -1);
    flags->m_Values.Set(2, -1);
    root->Set(flags, -1);
    return root;
}

} // namespace

TEST(DataItemFile, WritesTheExampleLayoutAndReadsItBack)
{
    test::cTempDir dir;
    const std::string path = dir / "scene.txt";
    cDataItemFile out;
    Declare(out.m_DefPool);
    out.m_pRoot = ExampleTree(out.m_DefPool);
    ASSERT_TRUE(out.Save(path.c_str()));
    // A count is written for the root and for flags, which hold two entries each, but not for the
    // single row of position. Columns of a row are parted by tabs, plain values by blanks.
    EXPECT_EQ(test::ReadFile(path),
              "scene (count:2)\r\n"
              "{\r\n"
              "\tposition\t{\t1.000000\t2.000000\t3.000000 }\r\n"
              "\tflags (name:\"main\", count:2)\t{\t1 2 }\r\n"
              "}\r\n");

    cDataItemFile in;
    Declare(in.m_DefPool);
    ASSERT_TRUE(in.Load(path.c_str()));
    EXPECT_EQ(Dump(in.m_pRoot), Dump(out.m_pRoot));

    // Line feeds alone and no line end after the last brace read the same.
    std::string text = test::ReadFile(path);
    std::string bare;
    for (char c : text)
        if (c != '\r')
            bare += c;
    // The carriage returns are gone, so this removes the final line feed.
    bare.pop_back();
    test::WriteFile(path, bare);
    // The same object loads again, and its old tree must be replaced, not extended.
    ASSERT_TRUE(in.Load(path.c_str()));
    EXPECT_EQ(Dump(in.m_pRoot), Dump(out.m_pRoot));

    // Either separator and any letter case find the file.
    const std::string other = dir.Path().string() + "\\SCENE.Txt";
    ASSERT_TRUE(in.Load(other.c_str()));
    EXPECT_EQ(Dump(in.m_pRoot), Dump(out.m_pRoot));

    // A missing file makes Load return false without throwing, and the tree loaded before stays.
    EXPECT_FALSE(in.Load((dir / "missing.txt").c_str()));
    EXPECT_EQ(Dump(in.m_pRoot), Dump(out.m_pRoot));
}

TEST(DataItemFile, MultiLineLayoutRoundTrips)
{
    test::cTempDir dir;
    const std::string path = dir / "many.txt";
    cDataItemFile out;
    Declare(out.m_DefPool);
    out.m_pRoot = ExampleTree(out.m_DefPool);
    cDataItemNode* group = static_cast<cDataItemNode*>(out.m_DefPool.CreateItem("group"));
    cDataItemInt* many = static_cast<cDataItemInt*>(out.m_DefPool.CreateItem("flags"));
    // Nine values, -20 to 36, are written as a block with -20 alone on its first line, where the
    // two flags of the example share one line.
    for (int i = 0; i < 9; i++)
        many->m_Values.Set(i * 7 - 20, -1);
    group->Set(many, -1);
    cDataItemCustom* rows = static_cast<cDataItemCustom*>(out.m_DefPool.CreateItem("position"));
    rows->SetCount(2);
    // Width 2 puts two groups of three floats into a row, which makes the six columns filled
    // below. Column 3 of row 1, for example, gets 1.5 - 1 = 0.5.
    rows->SetWidth(2);
    for (int k = 0; k < 6; k++)
        for (int r = 0; r < 2; r++)
            static_cast<cDataItemFloat*>(rows->m_Values[k])->m_Values.Set(k * 0.5f - r, r);
    group->Set(rows, -1);
    cDataItemString* label = static_cast<cDataItemString*>(out.m_DefPool.CreateItem("label"));
    label->Set("two words", -1);
    // An empty string is a value of its own and must survive the round trip, whereas the writer
    // refuses an empty literal.
    label->Set("", -1);
    group->Set(label, -1);
    cDataItemLiteral* word = static_cast<cDataItemLiteral*>(out.m_DefPool.CreateItem("word"));
    // The literals cover three kinds of token: a name, a signed number and a run of symbols.
    word->Set("alpha_1", -1);
    word->Set("-12.5", -1);
    word->Set("#!", -1);
    group->Set(word, -1);
    cDataItemDate* when = static_cast<cDataItemDate*>(out.m_DefPool.CreateItem("when"));
    when->SetString("2004/08/17 09:05:00", 0);
    group->Set(when, -1);
    out.m_pRoot->Set(group, -1);
    ASSERT_TRUE(out.Save(path.c_str()));

    const std::string text = test::ReadFile(path);
    EXPECT_NE(text.find("\tgroup (count:5)\r\n\t{\r\n\t\tflags (count:9)\r\n\t\t{\r\n\t\t\t-20\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\t\twhen\t{\t2004/08/17 09:05:00 }\r\n"), std::string::npos) << text;

    cDataItemFile in;
    Declare(in.m_DefPool);
    ASSERT_TRUE(in.Load(path.c_str()));
    EXPECT_EQ(Dump(in.m_pRoot), Dump(out.m_pRoot));
}

TEST(DataItemFile, ScansIntegers)
{
    const struct { const char* text; int value; uint16_t radix; const char* next; } cases[] = {
        { "017", 17, 10, nullptr },   { "0x1F", 31, 16, nullptr }, { "0b101", 5, 2, nullptr },
        { "0o17", 15, 8, nullptr },   { "-12", -12, 10, nullptr }, { "- x", 0, 10, "x" },
        { "-", 0, 10, nullptr },      { "0.5", 0, 10, ".5" },      { "+7}", 7, 10, "}" },
        { "0xfA", 250, 16, nullptr }, { "12/*c*/3", 123, 10, nullptr },
    };
    for (const auto& c : cases) {
        cTextFile t(c.text);
        // Starts at 0, which no case expects, so the check proves that ScanInt sets the radix even
        // when it finds no digits.
        uint16_t radix = 0;
        EXPECT_EQ(t.file.ScanInt(&radix), c.value) << c.text;
        EXPECT_EQ(radix, c.radix) << c.text;
        const char* next = t.file.ScanToken();
        EXPECT_STREQ(next, c.next) << c.text;
    }
}

TEST(DataItemFile, ScansFloats)
{
    // A second dot ends the number, so 1.2.3 gives 1.2 and leaves .3, and a blank cuts off the
    // exponent. If no number starts here, the value is 0 and the text stays for the next token.
    const struct { const char* text; float value; const char* next; } cases[] = {
        { "1.5e2", 150.0f, nullptr }, { "2.", 2.0f, nullptr },   { "-.5", -0.5f, nullptr },
        { "1.2.3", 1.2f, ".3" },      { "1.5 e2", 1.5f, "e2" }, { "4E-1", 0.4f, nullptr },
        { "abc", 0.0f, "abc" },
    };
    for (const auto& c : cases) {
        cTextFile t(c.text);
        EXPECT_FLOAT_EQ(t.file.ScanFloat(), c.value) << c.text;
        EXPECT_STREQ(t.file.ScanToken(), c.next) << c.text;
    }
}

TEST(DataItemFile, ScansTokensAndStrings)
{
    const struct { const char* text; std::vector<std::string> tokens; } cases[] = {
        { "a/**/b c", { "ab", "c" } },
        { "x /*/ y", { "x", "y" } },
        { "}}", { "}}" } },
        { "name(x) {", { "name(x)", "{" } },
        { "count:-1", { "count", ":-", "1" } },
        { "pos{1 2}", { "pos", "{", "1", "2", "}" } },
        { "a // rest\nb", { "a", "b" } },
        { "#!x", { "#!", "x" } },
    };
    for (const auto& c : cases) {
        cTextFile t(c.text);
        std::vector<std::string> tokens;
        while (const char* token = t.file.ScanToken())
            tokens.push_back(token);
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }

    cTextFile t("\"keep // cut\nnext\" \"a /* b */ c\"");
    // Comments are removed inside quotes too. The line comment takes its line feed along, so "keep
    // " and "next" join.
    EXPECT_STREQ(t.file.ScanString(), "keep next");
    EXPECT_STREQ(t.file.ScanString(), "a  c");
    EXPECT_EQ(t.file.ScanString(), nullptr);

    // A token given back is scanned again whole, with a comment inside it.
    cTextFile back("\n a/*\n*/b c");
    EXPECT_STREQ(back.file.ScanToken(), "ab");
    back.file.PutBackToken(nullptr);
    // The line number goes back with the token: one line feed precedes it, and the one inside its
    // comment no longer counts.
    EXPECT_EQ(back.file.m_nLine, 1);
    EXPECT_STREQ(back.file.ScanToken(), "ab");
    EXPECT_STREQ(back.file.ScanToken(), "c");
}

TEST(DataItemFile, ReadingErrorsNameFileAndLine)
{
    // The number in brackets is the line, counted from 1. Several messages follow from the way
    // tokens are formed: "}}" is taken for an item name, and in 2004-08-17 the -08 is read as a
    // signed number where a slash is due. The long inputs break the length limits: 513 characters
    // in a string, 512 in a token and 32 in an item name.
    const struct { std::string text; std::string message; } cases[] = {
        { "root {\n\tflags { 1 }\n\tghost { 2 }\n}", "data.txt(3) : error : item 'ghost' not declared\n" },
        { "root {\r\n  group { }}\r\n}", "data.txt(2) : error : item '}}' not declared\n" },
        { "root (count:-1) {}", "expected ':' but found ':-'" },
        { "root [", "expected '{' or '(' but found '['" },
        { "root (size:2) {}", "invalid item 'root' parameter 'size'\n" },
        { "root { label { bare } }", "expected '\"' but found 'b'" },
        { "root { label { \"open } }", "eof found in string" },
        { "root { label { \"" + std::string(513, 's') + "\" } }", "string too long" },
        { "root { word { " + std::string(512, 'w') + " } }", "token too long" },
        { "root { ratio { abc } }", "invalid value 'abc' in item 'ratio'" },
        { "root { when { 2004-08-17 } }", "expected '/' but found '-08'" },
        { "root { flags (count:70000) { 1 } }", "invalid item count 70000" },
        { "root { position (width:30000) { } }", "invalid custom width 30000" },
        { std::string(32, 'r') + " { }", "invalid item name" },
        // Deep enough to exhaust the stack if it were read through.
        { "root {" + Repeat("group { ", 200000) + Repeat("} ", 200001), "data.txt(1) : error : items nested more than 1000 deep" },
    };
    for (const auto& c : cases) {
        cTextFile t(c.text);
        // The message goes to the log and is not read from the exception, so the capture must be
        // in place before Load.
        test::cLogCapture log;
        EXPECT_THROW(t.Load(), cBackTraceException) << c.text;
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << c.text << "\n" << log.Text();
        EXPECT_NE(log.Text().find("cannot continue"), std::string::npos) << c.text;
    }
    // The root and 999 groups make 1000 levels, the deepest nesting accepted. The blank after each
    // brace matters, since braces without one would merge into a single token.
    cTextFile deepest("root {" + Repeat("group { ", 999) + Repeat("} ", 1000));
    EXPECT_TRUE(deepest.Load());
}

TEST(DataItemFile, CutOffFilesEndInAnErrorWithCountsCut)
{
    const std::string whole = "root (count:4)\n{\n\tflags (count:5)\t{\t1 2 3 }\n"
                              "\tposition (count:3)\n\t{\n\t\t1 2 3\n\t\t4 5 6\n\t}\n"
                              "\tgroup (count:3)\n\t{\n\t\tlabel (count:2)\t{\t\"a\" \"b\" }\n\t}\n}\n";
    // The first cut keeps "root ", so the root already has its name. The longest one still lacks
    // the root's closing brace, so each of them must fail.
    for (size_t cut = 5; cut + 2 < whole.size(); cut++) {
        cTextFile t(whole.substr(0, cut));
        test::cLogCapture log;
        EXPECT_THROW(t.Load(), cBackTraceException) << cut;
        // Whatever was read stays, without a slot that holds no child.
        ASSERT_NE(t.file.m_pRoot, nullptr) << cut;
        // Walks the tree with its own list of nodes still to visit.
        std::vector<const cDataItemNode*> nodes = { t.file.m_pRoot };
        while (!nodes.empty()) {
            const cDataItemNode* node = nodes.back();
            nodes.pop_back();
            for (int i = 0; i < node->GetCount(); i++) {
                // The text states larger counts than it holds, as with flags, which states 5 for
                // three values. A null here would mean that a count was not reduced to what was
                // read.
                ASSERT_NE(node->m_Values[i], nullptr) << cut << " " << node->m_szName;
                if (node->m_Values[i]->GetType() == cDataItem::NODE)
                    nodes.push_back(static_cast<const cDataItemNode*>(node->m_Values[i]));
                if (node->m_Values[i]->GetType() == cDataItem::STRING) {
                    const cDataItemString* label = static_cast<const cDataItemString*>(node->m_Values[i]);
                    for (int k = 0; k < label->GetCount(); k++)
                        EXPECT_NE(label->m_Values[k], nullptr) << cut;
                }
            }
        }
    }

    // Data ending inside a value list or a node is reported as such.
    for (const char* cut : { "root (count:4)\n{\n\tflags (count:5)\t{\t1 2 3 ", "root {\n", "root { group {",
                             "root { position { 1 2" }) {
        cTextFile t(cut);
        test::cLogCapture log;
        EXPECT_THROW(t.Load(), cBackTraceException) << cut;
        EXPECT_NE(log.Text().find("error : premature EOF"), std::string::npos) << cut << "\n" << log.Text();
    }
}

TEST(DataItemFile, StatedCountsAndWarnings)
{
    // A stated count is just a hint: 5 shrinks to the three values found, and 0 is ignored with a
    // warning while the item grows to two. The warning does not stop the load, and the 0 in ratio
    // is accepted without a decimal point.
    cTextFile t("root {\n flags (count:5) { 1 2 3 }\n flags (count:0) { 4 5 }\n ratio { 0 }\n}");
    test::cLogCapture log;
    ASSERT_TRUE(t.Load());
    const cDataItemNode* root = t.file.m_pRoot;
    ASSERT_EQ(root->GetCount(), 3);
    EXPECT_EQ(root->m_Values[0]->GetCount(), 3);
    EXPECT_EQ(root->m_Values[1]->GetCount(), 2);
    EXPECT_NE(log.Text().find("data.txt(3) : warning : invalid item count 0 ignored"), std::string::npos)
        << log.Text();
}

TEST(DataItemFile, WriterRefusesValuesThatDoNotReadBack)
{
    const struct { int type; const char* value; const char* message; } cases[] = {
        { cDataItem::STRING, "say \"hi\"", "invalid string 'say \"hi\"'" },
        { cDataItem::STRING, "http://x", "invalid string 'http://x'" },
        { cDataItem::STRING, "a /* b", "invalid string" },
        { cDataItem::LITERAL, "two words", "invalid literal 'two words'" },
        { cDataItem::LITERAL, "9lives", "invalid literal '9lives'" },
        { cDataItem::LITERAL, "", "invalid literal ''" },
        { cDataItem::LITERAL, "-abc", "invalid literal '-abc'" },
        { cDataItem::LITERAL, "}", "invalid literal '}'" },
        { cDataItem::LITERAL, "a//b", "invalid literal 'a//b'" },
    };
    for (const auto& c : cases) {
        test::cTempDir dir;
        cDataItemFile file;
        file.m_pRoot = new cDataItemNode("root");
        // This form of CreateItem takes the type directly, so no item has to be declared. String
        // items are filled through the literal class as well.
        cDataItemLiteral* item = static_cast<cDataItemLiteral*>(cDataItemDefPool::CreateItem("v", c.type));
        item->Set(c.value, -1);
        file.m_pRoot->Set(item, -1);
        test::cLogCapture log;
        // A refused value ends in an exception, not in a false result.
        EXPECT_THROW(file.Save((dir / "out.txt").c_str()), cBackTraceException) << c.value;
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << c.value << "\n" << log.Text();
    }
}

TEST(DataItemFile, FloatsNearZeroAreWrittenAsZero)
{
    test::cTempDir dir;
    cDataItemFile file;
    file.m_pRoot = new cDataItemNode("root");
    cDataItemFloat* ratio = static_cast<cDataItemFloat*>(cDataItemDefPool::CreateItem("ratio", cDataItem::FLOAT));
    // Six decimals are written, so 0.0000004 rounds to 0.000000.
    ratio->m_Values.Set(0.0000004f, -1);
    // Negative zero must lose its sign, which ordinary printf formatting would keep as -0.000000.
    ratio->m_Values.Set(-0.0f, -1);
    ratio->m_Values.Set(-2.5f, -1);
    file.m_pRoot->Set(ratio, -1);
    ASSERT_TRUE(file.Save((dir / "out.txt").c_str()));
    EXPECT_NE(test::ReadFile(dir / "out.txt").find("{\t0.000000 0.000000 -2.500000 }"), std::string::npos);
    // A path that cannot be opened makes Save return false instead of throwing.
    EXPECT_FALSE(file.Save((dir / "no/such/dir/out.txt").c_str()));
}
