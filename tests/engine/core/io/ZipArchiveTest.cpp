#include "engine/core/io/ZipArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/ArchiveFixture.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/ZipWriter.h"
#include "support/LogCapture.h"
#include "support/Files.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"

namespace {

class ZipArchive : public test::cArchiveTest
{
protected:
    ZipArchive() : cArchiveTest("test.zip") {}
};

} // namespace

TEST_F(ZipArchive, StoredAndDeflatedMembersReadBackAlsoAfterSeeks)
{
    tools::cZipWriter zip;
    zip.Add("Sounds/boat.wav", "stored bytes");
    zip.Add("maps/noise.bin", tools::NoiseBytes(1200000, 3), true);
    zip.Add("maps/text.lua", std::string(600000, 'y') + "end", true);
    zip.Add("empty.txt", "", true);
    cZipArchive source;
    ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1);
    ASSERT_EQ(source.GetCount(), 4);
    for (const auto& m : zip.m_Members) {
        const std::string name = tools::cArcWriter::Normalised(m.m_Name);
        std::unique_ptr<cFile> file(source.Open(name.c_str(), 0x101));
        ASSERT_NE(file, nullptr) << name;
        ASSERT_EQ(ReadAll(file.get()), m.m_Data) << name;
        const int64_t size = file->GetSize();
        for (int64_t at : { size / 2, int64_t{ 3 }, size - 7, size / 5 }) {
            if (at < 0 || at > size)
                continue;
            std::string part(50, 0);
            ASSERT_EQ(file->Seek(at, 0), at);
            const int64_t got = file->Read(part.data(), 50);
            ASSERT_EQ(part.substr(0, static_cast<size_t>(got)), m.m_Data.substr(static_cast<size_t>(at), 50))
                << name << " at " << at;
        }
    }
}

TEST_F(ZipArchive, EndRecordIsTheLastSignatureInTheFinalBytes)
{
    tools::cZipWriter zip;
    zip.Add("a.txt", "a");
    zip.m_Comment = std::string(65535 - 22, 'c');
    cZipArchive withComment;
    EXPECT_EQ(withComment.SetHome(Write(zip.Build()).c_str()), 1);
    EXPECT_EQ(withComment.FileExists("A.TXT"), 1);

    test::cLogCapture log;
    cZipArchive none;
    EXPECT_EQ(none.SetHome(Write(std::string(5000, 'z')).c_str()), 0);
    EXPECT_TRUE(log.Has("zip signature not found!"));
    cZipArchive empty;
    EXPECT_EQ(empty.SetHome(Write(tools::cZipWriter().Build()).c_str()), 0);
}

TEST_F(ZipArchive, DirectoryRecordsAndCvsNamesAreNotEntered)
{
    tools::cZipWriter zip;
    zip.Add("dir\\", "");
    zip.Add("folder/", "");
    zip.Add("CVS\\Root", "x");
    zip.Add("cvs/kept.txt", "k");
    cZipArchive source;
    ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1);
    ASSERT_EQ(source.GetCount(), 2);
    EXPECT_STREQ(source.GetEntry(0)->m_pDir, "CVS\\");
    EXPECT_STREQ(source.GetEntry(0)->m_pName, "KEPT.TXT");
    EXPECT_STREQ(source.GetEntry(1)->m_pDir, "FOLDER\\");
    EXPECT_STREQ(source.GetEntry(1)->m_pName, "");
}

TEST_F(ZipArchive, DamagedArchivesAreRefused)
{
    const struct
    {
        const char* what;
        std::function<void(std::string&)> editDirectory;
        std::function<void(std::string&)> damage;
        const char* message;
    } cases[] = {
        { "name past the directory", [](std::string& d) { d[28] = '\xFF'; d[29] = '\x7F'; }, nullptr,
          "runs past the directory" },
        { "comment past the directory", [](std::string& d) { d[32] = '\xFF'; }, nullptr, "runs past the directory" },
        { "record signature", [](std::string& d) { d[0] = 'Q'; }, nullptr,
          "Error, zip file header signature incorrect!" },
        { "directory outside the file", nullptr, [](std::string& b) { b[b.size() - 6] = '\x7F'; },
          "central directory lies outside" },
    };
    for (const auto& c : cases) {
        tools::cZipWriter zip;
        zip.Add("a.txt", "aaa");
        zip.Add("b.txt", "bbb", true);
        zip.m_EditDirectory = c.editDirectory;
        std::string bytes = zip.Build();
        if (c.damage)
            c.damage(bytes);
        test::cLogCapture log;
        cZipArchive source;
        EXPECT_EQ(source.SetHome(Write(bytes).c_str()), 0) << c.what;
        EXPECT_TRUE(log.Has(c.message)) << c.what << ": " << log.Get();
    }
}

TEST_F(ZipArchive, MembersThatCannotBeReadAreNotOpened)
{
    tools::cZipWriter zip;
    zip.Add("odd.bin", "imploded");
    zip.m_nMethodOverride = 6;
    cZipArchive source;
    ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1);
    test::cLogCapture log;
    EXPECT_EQ(source.Open("ODD.BIN", 0x101), nullptr);
    EXPECT_TRUE(log.Has("', file: ''\n"));
    EXPECT_TRUE(log.Has("unsupported compression method : 6 (0x6)"));
    EXPECT_TRUE(log.Has("version needed to extract : 20 (0x14)"));
    EXPECT_TRUE(log.Has("bit-flag : 0 (0x0)"));

    // A local header offset past the end of the file.
    tools::cZipWriter far;
    far.Add("far.txt", "far");
    far.m_EditDirectory = [](std::string& d) { d[45] = '\x70'; };
    cZipArchive farSource;
    ASSERT_EQ(farSource.SetHome(Write(far.Build()).c_str()), 1);
    EXPECT_EQ(farSource.Open("FAR.TXT", 0x101), nullptr);
    EXPECT_EQ(farSource.Open("NONE.TXT", 0x101), nullptr);
}

TEST_F(ZipArchive, LocalHeadersAreWalkedFromTheStart)
{
    tools::cZipWriter zip;
    zip.Add("first.txt", "one");
    zip.Add("maps/second.bin", tools::NoiseBytes(3000, 4), true);
    cZipArchive source;
    ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1);
    char name[257];
    int64_t offset = -1;
    ASSERT_EQ(source.SeekFirst(name, &offset), 1);
    EXPECT_STREQ(name, "first.txt");
    EXPECT_EQ(offset, 0);
    ASSERT_EQ(source.SeekNext(name, &offset), 1);
    EXPECT_STREQ(name, "maps/second.bin");
    EXPECT_EQ(offset, 30 + 9 + 3 + 3);
    EXPECT_EQ(source.SeekNext(name, &offset), 0);
    EXPECT_EQ(source.SeekNext(name, &offset), 0);
}
