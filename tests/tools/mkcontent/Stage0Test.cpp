// The base part of the tree the fixture generated, read back by the program's
// own readers: the archives member by member, the pack part by part, and the
// order in which the game directory's sources serve one name.

#include "tools/mkcontent/Stage0.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/io/ArcArchive.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MultiFile.h"
#include "engine/core/io/ZipArchive.h"
#include "support/ArchiveFixture.h"
#include "support/Files.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/PackWriter.h"

namespace fs = std::filesystem;

namespace {

// An unset variable gives an empty path, which the tests assert against before they use it.
fs::path Tree()
{
    const char* root = std::getenv("TOLVAR_CONTENT");
    return root ? fs::path(root) : fs::path();
}

// For the tests that open archives and packs directly. The order test stays outside, because the
// file manager brings a directory list of its own.
class Stage0 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    }
    // Runs after the test body, when the archives local to it are already closed, and before
    // m_Dirs is destroyed.
    ~Stage0() override { FileSystemFreeAllStaticMemory(); }

    // Looks the name up in its normalised form. A member that doesn't open gives a marker text
    // instead of a failure, so the caller's comparison fails and prints it.
    std::string Member(cArchive& source, const std::string& name)
    {
        std::unique_ptr<cFile> file(source.Open(tools::cArcWriter::Normalised(name).c_str(), FILE_MODE_READ));
        return file ? test::ReadAll(file.get()) : "(does not open)";
    }

    cDirList m_Dirs;
};

// Reads a little-endian number of up to four bytes, from the highest byte down: 34 12 gives
// 0x1234. A position past the end throws from at().
uint32_t Le(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The bytes the game's file manager gives for the name, on a game directory of its own.
std::string OpenedAs(const fs::path& game, const char* name)
{
    // A new manager for each call, so a source removed between two calls is no longer known to the
    // second.
    cFileManager files(".zip", 2);
    files.AddHomeDirectory((game.string() + "/").c_str(), 0);
    cFile* file = files.Open(name);
    const std::string bytes = file ? test::ReadAll(file) : "(not found)";
    files.Close(&file);
    return bytes;
}

} // namespace

TEST_F(Stage0, ArcMembersStoredAndCompressedReadBack)
{
    cArcArchive arc;
    ASSERT_EQ(arc.SetHome((Tree() / mkcontent::kBaseArc).c_str()), 1);
    const auto members = mkcontent::BaseArcMembers();
    // The loop at the end looks only for the expected members; the count is what catches an extra
    // one.
    ASSERT_EQ(arc.GetCount(), int(members.size()));
    // The command-line test damages the member at sector 0, which must be compressed.
    const auto* first = static_cast<const tArcRecord*>(arc.GetEntry(0)->m_pRecord);
    EXPECT_EQ(first->m_dwDataSector, 0u);
    // A compressed size of 0 marks a stored member, which is also how the loop below counts them.
    EXPECT_NE(first->m_dwCompressed, 0u);
    int stored = 0;
    for (int i = 0; i < arc.GetCount(); ++i)
        stored += static_cast<const tArcRecord*>(arc.GetEntry(i)->m_pRecord)->m_dwCompressed == 0;
    EXPECT_GT(stored, 0);
    for (const auto& m : members)
        EXPECT_EQ(Member(arc, m.m_Name), m.m_Data) << m.m_Name;
}

TEST_F(Stage0, ZipMembersStoredAndDeflatedWithoutExtraFieldsReadBack)
{
    cZipArchive zip;
    ASSERT_EQ(zip.SetHome((Tree() / mkcontent::kBaseZip).c_str()), 1);
    const auto members = mkcontent::BaseZipMembers();
    ASSERT_EQ(zip.GetCount(), int(members.size()));
    // The raw bytes are read beside the archive, because the method and the extra field are
    // checked in the file itself.
    const std::string bytes = test::ReadFile((Tree() / mkcontent::kBaseZip).string());
    // Indexed by the method number, 0 for stored and 8 for deflated. The ASSERT in the loop keeps
    // the index within the nine places.
    bool methods[9] = {};
    for (int i = 0; i < zip.GetCount(); ++i) {
        // The offset is that of the member's local header, which holds the method at byte 8 and
        // the length of the extra field at byte 28, two bytes each.
        const size_t header = size_t(zip.GetEntry(i)->m_nOffset);
        const uint32_t method = Le(bytes, header + 8, 2);
        ASSERT_TRUE(method == 0 || method == 8) << method;
        methods[method] = true;
        EXPECT_EQ(Le(bytes, header + 28, 2), 0u) << "an extra field on member " << i;
    }
    EXPECT_TRUE(methods[0] && methods[8]);
    for (const auto& m : members)
        EXPECT_EQ(Member(zip, m.m_Name), m.m_Data) << m.m_Name;
}

TEST_F(Stage0, PackPartsComeInTheirOrderWithTheCompiledProject)
{
    const std::string pack = test::ReadFile((Tree() / mkcontent::kBasePack).string());
    // Reads from the memory of the string above, which must therefore outlive it.
    cMultiFile file;
    ASSERT_EQ(file.Open(pack.data(), int64_t(pack.size())), 1);
    std::vector<std::pair<std::string, std::string>> parts;
    // LoadNext moves the one file object on to the next part, so each part is read out before the
    // next call.
    while (const char* name = file.LoadNext())
        parts.emplace_back(name, test::ReadAll(&file));
    ASSERT_EQ(parts.size(), 10u);
    EXPECT_EQ(parts[3].first, "Scripts\\Sample.xsc");
    EXPECT_EQ(parts[3].second.substr(0, 2), "FS");
    // The compiled project's bytes are taken from the pack and handed back in, so this compares
    // the names, the order and the other parts' contents; of the project only the first two bytes
    // are checked, above.
    EXPECT_EQ(parts, mkcontent::BasePackParts(parts[3].second));
    // Writing the parts again must give the same pack, byte for byte.
    EXPECT_EQ(tools::MakePack(parts), pack);
}

// The file manager owns the directory list and the entry pool: no other source lives beside it.
TEST(Stage0Order, OrderTextIsLooseThenTheArcsThenTheZips)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    // Works on a copy, since the test deletes files and the generated tree serves other tests.
    test::cTempDir dir;
    const fs::path game = dir.Path() / "Tolvar";
    fs::copy(Tree() / "Tolvar", game, fs::copy_options::recursive);
    auto copyIn = [](const std::vector<tools::tMember>& members) {
        for (const auto& m : members)
            if (m.m_Name == "Text/order.txt")
                return m.m_Data;
        return std::string("(no member)");
    };
    const std::string loose = test::ReadFile((game / "Text/order.txt").string());
    const std::string inArc = copyIn(mkcontent::BaseArcMembers());
    const std::string inZip = copyIn(mkcontent::BaseZipMembers());
    // All three texts must differ, or the bytes could not tell which source served the name. Two
    // archives without the member would give the same marker and fail here too.
    EXPECT_NE(loose, inArc);
    EXPECT_NE(inArc, inZip);
    EXPECT_NE(loose, inZip);

    // Each removal below uncovers the next source: the loose file, then the arc, then the zip. The
    // name varies in case and separator, which must not matter to the lookup.
    EXPECT_EQ(OpenedAs(game, "Text\\order.txt"), loose);
    fs::remove(game / "Text/order.txt");
    EXPECT_EQ(OpenedAs(game, "text/ORDER.txt"), inArc);
    fs::remove(game / "base.ARC");
    EXPECT_EQ(OpenedAs(game, "Text\\order.txt"), inZip);
}
