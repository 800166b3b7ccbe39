/*
 * Exercises cArchive's name rules and sorted table, then cDiskArchive, which presents a directory
 * tree as such a table. Names are upper-cased with backslashes before they are looked up, so the
 * lookups here pass them in that form. The disk tests build a temporary tree, scan it with
 * SetHome, and then search, open and read through the archive, including files created after the
 * scan.
 */
#include "engine/core/io/DiskArchive.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"
#include "support/ArchiveFixture.h"
#include "support/Files.h"

namespace {

// The position of the search is kept in the source between FindFirst and FindNext, so one search
// has to finish before another starts on the same archive.
std::vector<std::string> FindAll(cArchive& source, const char* text)
{
    std::vector<std::string> found;
    for (const char* p = source.FindFirst(text); p; p = source.FindNext())
        found.emplace_back(p);
    return found;
}

// The directory list lives as long as the file manager does; here, as long as the test.
struct Sources : ::testing::Test
{
    cDirList m_Dirs;
    // Runs after the archives local to a test body are gone, and before m_Dirs is destroyed.
    ~Sources() override { FileSystemFreeAllStaticMemory(); }
};

} // namespace

TEST_F(Sources, NamesAreNormalised)
{
    // Leading separators are dropped, however many there are, and only ASCII letters change case:
    // the bytes \xe9 come back as they were.
    const struct { const char* in; const char* out; } cases[] = {
        { "\\/Textures/water.dds", "TEXTURES\\WATER.DDS" },
        { "a\\b/c", "A\\B\\C" },
        { "", "" },
        { "\xe9t\xe9.txt", "\xe9T\xe9.TXT" },
    };
    for (const auto& c : cases) {
        char buffer[64];
        snprintf(buffer, sizeof(buffer), "%s", c.in);
        EXPECT_STREQ(cArchive::FormatPath(buffer), c.out) << c.in;
    }
    EXPECT_EQ(cArchive::FormatPath(nullptr), nullptr);

    // Climbing is judged part by part: A\..\..\X ends above the home, and A\.. is refused although
    // it only returns to it. "..B" and "..." are ordinary names.
    const struct { const char* name; int inside; } homes[] = {
        { "MAPS\\LAKE.BSP", 1 }, { "..\\X", 0 }, { "A\\..\\..\\X", 0 }, { "A\\..B\\X", 1 },
        { "C:\\WINDOWS", 0 }, { "A\\..", 0 }, { "...\\X", 1 },
    };
    for (const auto& h : homes)
        EXPECT_EQ(cArchive::IsInsideHome(h.name), h.inside) << h.name;
}

TEST_F(Sources, TableIsSortedAsBytesAndSearchedByName)
{
    cArchive table;
    const char* names[] = { "a_b", "A\\B", "ab", "a.txt", "z\\deep\\file", "b", "a\\b" };
    for (const char* n : names) {
        char buffer[64];
        snprintf(buffer, sizeof(buffer), "%s", n);
        ASSERT_EQ(table.Insert(table.CreateFileEntry(buffer, 7, nullptr)), 1);
    }
    // Bytes decide the order, so '.' (0x2E) comes before 'B' (0x42), then '\' (0x5C), then '_'
    // (0x5F): A.TXT, AB, A\B, A_B. Both spellings of A\B stay as separate entries.
    table.Sort();
    std::vector<std::string> order;
    for (int i = 0; i < table.GetCount(); ++i)
        order.push_back(std::string(table.GetEntry(i)->m_pDir) + table.GetEntry(i)->m_pName);
    EXPECT_EQ(order, (std::vector<std::string>{ "A.TXT", "AB", "A\\B", "A\\B", "A_B", "B", "Z\\DEEP\\FILE" }));
    EXPECT_STREQ(table.GetEntry(0)->m_pDir, "");
    // One interned string per directory.
    EXPECT_EQ(table.GetEntry(2)->m_pDir, table.GetEntry(3)->m_pDir);

    for (const char* key : { "A.TXT", "A\\B", "Z\\DEEP\\FILE", "B" })
        EXPECT_NE(table.BSearch(key), nullptr) << key;
    // BSearch does not normalise its key, so "a.txt" misses A.TXT, and a directory by itself is no
    // entry.
    for (const char* key : { "a.txt", "Z\\DEEP", "C", "" })
        EXPECT_EQ(table.BSearch(key), nullptr) << key;
    EXPECT_EQ(table.BSearch(nullptr), nullptr);
    EXPECT_EQ(table.BSearch("A\\B")->m_nOffset, 7);
}

TEST_F(Sources, DirectoryTreeEntersEveryFileButCvs)
{
    test::cTempDir root;
    test::WriteFile(root / "Textures/Water.DDS", "water");
    test::WriteFile(root / "maps/lake.bsp", "bsp");
    test::WriteFile(root / "DATA.ARC.BAK", "bak");
    test::WriteFile(root / "pak0.arc", "arc");
    test::WriteFile(root / "CVS/Entries", "cvs");
    test::WriteFile(root / "sub/CVS/Root", "cvs");
    test::WriteFile(root / "cvs/Kept", "lower case is kept");
    // A link back to the root: the count of five below holds only if the scan does not follow it.
    std::filesystem::create_directory_symlink(root.Path(), root.Path() / "maps/loop");

    cDiskArchive tree(2);
    ASSERT_EQ(tree.SetHome((root.Path().string() + "/").c_str()), 1);
    EXPECT_EQ(FindAll(tree, ".ARC"), (std::vector<std::string>{ "DATA.ARC.BAK", "PAK0.ARC" }));
    // Directories named exactly CVS are skipped at any depth, while lower-case cvs is entered. The
    // search text may match anywhere in the path.
    EXPECT_EQ(FindAll(tree, "CVS"), (std::vector<std::string>{ "CVS\\KEPT" }));
    EXPECT_EQ(tree.GetCount(), 5);

    const struct { const char* name; const char* bytes; } cases[] = {
        { "TEXTURES\\WATER.DDS", "water" },
        { "MAPS\\LAKE.BSP", "bsp" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree.FileExists(c.name), 1) << c.name;
        std::unique_ptr<cFile> file(tree.Open(c.name, 0x101));
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(test::ReadAll(file.get()), c.bytes) << c.name;
    }
    EXPECT_EQ(tree.Open("MISSING.TXT", 0x101), nullptr);
    EXPECT_EQ(tree.Open("..\\X", 0x101), nullptr);
    EXPECT_EQ(tree.FileExists("MISSING.TXT"), 0);

    // Files that appear after the scan are still reached.
    test::WriteFile(root / "Late/New.txt", "late");
    EXPECT_EQ(tree.FileExists("LATE\\NEW.TXT"), 1);
    std::unique_ptr<cFile> late(tree.Open("LATE\\NEW.TXT", 0x101));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(test::ReadAll(late.get()), "late");
}

TEST_F(Sources, EmptyAndMissingHomes)
{
    test::cTempDir root;
    cDiskArchive empty(2);
    // An existing but empty directory is a valid home; one that does not exist is refused below.
    ASSERT_EQ(empty.SetHome(root.Path().c_str()), 1);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.FindFirst(""), nullptr);
    test::WriteFile(root / "later.txt", "x");
    EXPECT_EQ(empty.FileExists("LATER.TXT"), 1);

    cDiskArchive missing(2);
    EXPECT_EQ(missing.SetHome((root / "nowhere").c_str()), 0);
    EXPECT_EQ(missing.SetHome(std::string(300, 'a').c_str()), 0);
}
