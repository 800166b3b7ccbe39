/*
 * Checks how a data file receives its header rows, how a definition pool survives saving and
 * loading, how bare numbers are read and how a file is converted in place. The tests that touch
 * the disk write small files into a temporary directory and compare the resulting items or bytes.
 * A header is built in two steps, DeclareHeader and then LoadHeader, after which Row finds a
 * header row and RowText and RowTime read its columns.
 */
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/data/DataItemFile.h"
#include "support/Files.h"

namespace {

// Gives null both for a row that is absent and for one that is not CUSTOM, so the downcast happens
// after the type check and callers need a single null test.
const cDataItemCustom* Row(const cDataItemNode* root, const char* name)
{
    const cDataItem* item = const_cast<cDataItemNode*>(root)->Get(name, nullptr, false);
    return item && item->GetType() == cDataItem::CUSTOM ? static_cast<const cDataItemCustom*>(item) : nullptr;
}

// The casts are unchecked: the row must hold a date item in column 0 and a string item in column
// 1. The returned pointer is not copied here, so use it while the file still exists.
const char* RowText(const cDataItemCustom* row)
{
    return static_cast<const cDataItemString*>(row->m_Values[1])->m_Values[0];
}

int32_t RowTime(const cDataItemCustom* row)
{
    return static_cast<const cDataItemDate*>(row->m_Values[0])->m_Values[0];
}

} // namespace

TEST(DataItemHeader, BaseNames)
{
    // Only the last extension goes, so "x.y.z" keeps "x.y", and both slash kinds separate
    // directories. The dot in "a.b/c" belongs to the directory and cuts nothing.
    const struct { const char* path; const char* name; } cases[] = {
        { "dir\\name.ext", "name" }, { "dir/name.ext", "name" }, { "name", "name" },
        { "x.y.z", "x.y" },         { "a.b/c", "c" },           { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(cDataItem::GetFileName(c.path), c.name) << c.path;
}

TEST(DataItemHeader, ValidFileLooksForABraceNearTheStart)
{
    test::cTempDir dir;
    // 63 spaces put the brace at offset 63, the last of the first 64 bytes, which still counts.
    // One more space moves it to offset 64 and the file is refused.
    const struct { std::string bytes; bool valid; } cases[] = {
        { "root\n{\n}", true }, { std::string(63, ' ') + "{", true }, { std::string(64, ' ') + "{", false },
        { "", false },          { "binary\x01\x02", false },
    };
    for (const auto& c : cases) {
        test::WriteFile(dir / "f.txt", c.bytes);
        EXPECT_EQ(cDataItemFile::ValidFile((dir / "f.txt").c_str()), c.valid) << c.bytes;
    }
    EXPECT_FALSE(cDataItemFile::ValidFile((dir / "missing.txt").c_str()));
}

TEST(DataItemHeader, HeaderNamesAuthorSourceAndGenerator)
{
    test::cTempDir dir;
    const std::string source = dir / "model.src";
    // The source must exist on disk, since the test later expects its file time to be nonzero.
    test::WriteFile(source, "x");
    const std::string exe = dir / "tool.exe";
    test::WriteFile(exe, "x");

    // Quotes around the program path are dropped. Without quotes the path ends after its ".exe",
    // and the later "x.exe" argument does not extend it. With no ".exe" at all the whole command
    // line is kept, "-x" included.
    const struct { std::string commandLine; std::string path; } cases[] = {
        { "\"" + exe + "\" -a -b", exe },
        { exe + " -convert \"x.exe\"", exe },
        { dir / "tool -x", dir / "tool -x" },
    };
    for (const auto& c : cases) {
        cDataItemFile file;
        file.DeclareHeader();
        // The author row is stamped during LoadHeader, so its time is checked against a range from
        // here to a second clock reading; an exact match could fail when the second changes in
        // between.
        const time_t before = time(nullptr);
        file.LoadHeader(source.c_str(), c.commandLine.c_str(), "model");
        ASSERT_NE(file.m_pRoot, nullptr);
        EXPECT_STREQ(file.m_pRoot->m_szName, "model");
        // The user name comes from the source's base name, "model.src" giving "model"; the bare
        // case below, with no source, gets an empty one.
        EXPECT_STREQ(file.m_pRoot->m_szUserName, "model");
        ASSERT_EQ(file.m_pRoot->GetCount(), 3);

        const cDataItemCustom* author = Row(file.m_pRoot, "author");
        ASSERT_NE(author, nullptr);
        EXPECT_GE(RowTime(author), (int32_t)before);
        EXPECT_LE(RowTime(author), (int32_t)time(nullptr));

        const cDataItemCustom* from = Row(file.m_pRoot, "source");
        ASSERT_NE(from, nullptr);
        EXPECT_STREQ(RowText(from), source.c_str());
        EXPECT_EQ(RowTime(from), cDataItemFile::GetFileTime(source.c_str()));
        EXPECT_NE(RowTime(from), 0);

        const cDataItemCustom* generator = Row(file.m_pRoot, "generator");
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(RowText(generator), c.path) << c.commandLine;
    }

    cDataItemFile bare;
    bare.DeclareHeader();
    // With source and command line both empty, one row remains of the three.
    bare.LoadHeader("", "", "root");
    EXPECT_EQ(bare.m_pRoot->GetCount(), 1);
    EXPECT_STREQ(bare.m_pRoot->m_szUserName, "");
    EXPECT_EQ(cDataItemFile::GetFileTime((dir / "missing").c_str()), 0);
}

TEST(DataItemHeader, PoolFilesRoundTrip)
{
    test::cTempDir dir;
    const std::string path = dir / "items.def";
    cDataItemDefPool pool;
    // The -1 ends the variable list of type codes.
    pool.AddItemDefCustom("flags", cDataItem::INT, -1);
    pool.AddItemDefCustom("position", cDataItem::FLOAT, cDataItem::FLOAT, cDataItem::FLOAT, -1);
    const int wide = pool.AddItemDef("wide");
    // Runs through type codes 0 to 6 and then 0 and 1 again. Nine types also make the writer put
    // the list on lines of its own, where the three of "position" stay on one line.
    for (int i = 0; i < 9; i++)
        pool.AddItemDefCustomType(wide, i % 7);
    ASSERT_TRUE(pool.Save(path.c_str()));

    const std::string text = test::ReadFile(path);
    const size_t author = text.find("\tauthor\t{\t");
    const size_t source = text.find("\tsource\t{\t");
    const size_t generator = text.find("\tgenerator\t{\t");
    const size_t flags = text.find("\ttype (name:\"flags\")\t{\tINT }\r\n");
    const size_t position = text.find("\ttype (name:\"position\", count:3)\t{\tFLOAT FLOAT FLOAT }\r\n");
    const size_t many = text.find("\ttype (name:\"wide\", count:9)\r\n\t{\r\n\t\tNODE\r\n");
    // The count of 6 is three header rows plus three definitions, and "items" is the base name of
    // the pool file.
    EXPECT_EQ(text.find("defpool (name:\"items\", count:6)\r\n{\r\n"), 0u) << text;
    // A failed find gives npos, the largest size_t, so a missing piece breaks this rising chain.
    // Just the last position needs its own npos check.
    EXPECT_LT(author, source);
    EXPECT_LT(source, generator);
    EXPECT_LT(generator, flags);
    EXPECT_LT(flags, position);
    EXPECT_LT(position, many);
    EXPECT_NE(many, std::string::npos) << text;
    // The source item names the pool file itself, which did not exist before.
    EXPECT_NE(text.find("\t\"" + path + "\" }"), std::string::npos) << text;

    cDataItemDefPool loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    // Equal counts also show that the header rows are not taken for definitions.
    ASSERT_EQ(loaded.m_nDefCount, pool.m_nDefCount);
    for (int i = 0; i < pool.m_nDefCount; i++) {
        EXPECT_STREQ(loaded.m_apDefs[i]->m_szName, pool.m_apDefs[i]->m_szName);
        ASSERT_EQ(loaded.m_apDefs[i]->m_nTypeCount, pool.m_apDefs[i]->m_nTypeCount);
        for (int k = 0; k < pool.m_apDefs[i]->m_nTypeCount; k++)
            EXPECT_EQ(loaded.m_apDefs[i]->m_aTypes[k], pool.m_apDefs[i]->m_aTypes[k]) << i << " " << k;
    }
    // Loading adds to the pool, so the same file twice declares every name twice.
    EXPECT_THROW(loaded.Load(path.c_str()), cBackTraceException);
    EXPECT_FALSE(loaded.Load((dir / "missing.def").c_str()));
}

TEST(DataItemHeader, ReadsBareFloats)
{
    test::cTempDir dir;
    test::WriteFile(dir / "f.txt", "1 2 3\n4.5 -6 7e1 8 9");
    cDataItemFile file;
    file.m_DefPool.AddItemDefCustom("pos", cDataItem::FLOAT, cDataItem::FLOAT, cDataItem::FLOAT, -1);
    file.m_DefPool.AddItemDefCustom("w", cDataItem::FLOAT, -1);
    ASSERT_TRUE(file.OpenRead((dir / "f.txt").c_str()));
    // Six numbers fill two rows of three, and the line break in the file plays no part. Values are
    // stored by column, so row 1, column 2 (7e1, or 70) is found at m_Values[2]->m_Values[1].
    cDataItem* rows = file.LoadCustomFloat("pos", 2, 3);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetCount(), 2);
    const float expected[2][3] = { { 1, 2, 3 }, { 4.5f, -6, 70 } };
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(static_cast<cDataItemFloat*>(static_cast<cDataItemCustom*>(rows)->m_Values[k])->m_Values[r],
                            expected[r][k]);
    // Reading goes on where the previous call stopped. Three values are wanted but only 8 and 9
    // are left, so the last one stays 0 and the call still succeeds.
    cDataItem* values = file.LoadFloat("w", 3);
    ASSERT_NE(values, nullptr);
    EXPECT_FLOAT_EQ(static_cast<cDataItemFloat*>(values)->m_Values[0], 8.0f);
    EXPECT_FLOAT_EQ(static_cast<cDataItemFloat*>(values)->m_Values[1], 9.0f);
    EXPECT_FLOAT_EQ(static_cast<cDataItemFloat*>(values)->m_Values[2], 0.0f);
    EXPECT_EQ(file.LoadFloat("undeclared", 1), nullptr);
    // Loaded items are not attached to the file's tree, so the test destroys them itself.
    cDataItemDefPool::DestroyItem(rows);
    cDataItemDefPool::DestroyItem(values);
}

TEST(DataItemHeader, ConvertKeepsABackup)
{
    test::cTempDir dir;
    const std::string path = dir / "old.bin";
    int calls = 0;
    // Stands in for a reader of an old format: it counts its calls and returns nonzero for
    // success. The empty command line leaves out the generator row, hence the count of 2 expected
    // below.
    const cDataItemFile::tLoader loader = [&calls](cDataItemFile& file, const char* from) {
        calls++;
        file.DeclareHeader();
        file.LoadHeader(from, "", "converted");
        return 1;
    };

    // The brace makes this a valid text file already, so Convert neither calls the loader nor
    // rewrites it.
    test::WriteFile(path, "root { }");
    cDataItemFile text;
    text.Convert(path.c_str(), loader);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(test::ReadFile(path), "root { }");

    test::WriteFile(path, "OLD\x01");
    cDataItemFile other;
    other.Convert(path.c_str(), loader);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(test::ReadFile(path + "~"), "OLD\x01");
    EXPECT_EQ(test::ReadFile(path).find("converted (name:\"old\", count:2)"), 0u);

    // A loader that returns 0 leaves the file as it was, and the backup from the earlier
    // conversion is not overwritten either.
    test::WriteFile(path, "OLDER");
    cDataItemFile refused;
    refused.Convert(path.c_str(), [](cDataItemFile&, const char*) { return 0; });
    EXPECT_EQ(test::ReadFile(path), "OLDER");
    EXPECT_EQ(test::ReadFile(path + "~"), "OLD\x01");
}
