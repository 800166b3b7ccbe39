/*
 * Builds archives with cZipWriter, writes them to disk and checks what cZipArchive makes of them.
 * SetHome finds the end record and reads the central directory; Open then looks a member up by its
 * normalised name and goes to its local header and data. The tests follow that split: damage to
 * the directory makes SetHome answer 0, while damage to one member goes unnoticed there and shows
 * at Open or in the reads. Most messages are checked through cLogCapture, which has to exist
 * before the call that prints them.
 */
#include "engine/core/io/ZipArchive.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"
#include "engine/core/io/InflateFile.h"
#include "support/ArchiveFixture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/Deflate.h"
#include "tools/writers/ZipWriter.h"

namespace {

// The name given here is the archive's file name, which the encryption test looks for in the log.
// Write puts the bytes on disk and returns the path for SetHome.
class ZipArchive : public test::cArchiveTest
{
protected:
    ZipArchive() : cArchiveTest("test.zip") {}
};

// Gives exactly four bytes, low byte first as zip fields are stored, so it can replace a size
// field without shifting what follows.
std::string Le32(uint32_t value)
{
    std::string word;
    tools::PutLe32(word, value);
    return word;
}

// "a/bad.lua", deflated or stored, then "maps/good.lua" and "maps/plain.txt" of the same
// text, with the damage done to the archive's bytes; the first member starts at byte 0.
std::string DamagedZip(const std::string& text, bool deflated, const std::function<void(std::string&)>& damage)
{
    tools::cZipWriter zip;
    zip.Add("a/bad.lua", text, deflated);
    zip.Add("maps/good.lua", text, true);
    zip.Add("maps/plain.txt", text);
    std::string bytes = zip.Build();
    // The damage comes after Build, so the writer computes no CRC-32 or size from the damaged
    // bytes and the directory keeps the right values unless the damage reaches it.
    damage(bytes);
    return bytes;
}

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
        // The directory holds names in upper case with backslashes, so "maps/text.lua" has to be
        // asked for as "MAPS\TEXT.LUA".
        const std::string name = tools::cArcWriter::Normalised(m.m_Name);
        std::unique_ptr<cFile> file(source.Open(name.c_str(), 0x101));
        ASSERT_NE(file, nullptr) << name;
        ASSERT_EQ(ReadAll(file.get()), m.m_Data) << name;
        const int64_t size = file->GetSize();
        // The positions jump back and forth, which a deflated member can't follow by just reading
        // on. For the 12 stored bytes they are 6, 3, 5 and 2; for the empty member 3 and -7 fall
        // outside and are skipped.
        for (int64_t at : { size / 2, int64_t{ 3 }, size - 7, size / 5 }) {
            if (at < 0 || at > size)
                continue;
            std::string part(50, 0);
            ASSERT_EQ(file->Seek(at, 0), at);
            const int64_t got = file->Read(part.data(), 50);
            // Near the end fewer than 50 bytes come back, 7 at size - 7, so both sides are cut to
            // what is there.
            ASSERT_EQ(part.substr(0, static_cast<size_t>(got)), m.m_Data.substr(static_cast<size_t>(at), 50))
                << name << " at " << at;
        }
    }
}

TEST_F(ZipArchive, EndRecordIsTheLastSignatureInTheFinalBytes)
{
    tools::cZipWriter zip;
    zip.Add("a.txt", "a");
    // The end record takes 22 bytes, so with this comment it starts exactly 65535 bytes before the
    // end of the file, and the search has to reach back that far.
    zip.m_Comment = std::string(65535 - 22, 'c');
    cZipArchive withComment;
    EXPECT_EQ(withComment.SetHome(Write(zip.Build()).c_str()), 1);
    EXPECT_EQ(withComment.FileExists("A.TXT"), 1);

    test::cLogCapture log;
    cZipArchive none;
    const std::string noRecord = Write(std::string(5000, 'z'));
    EXPECT_EQ(none.SetHome(noRecord.c_str()), 0);
    EXPECT_TRUE(log.Has("zip signature not found! '" + noRecord + "'\n")) << "the refused archive is named";
    cZipArchive empty;
    // An archive without members has a valid end record but is refused all the same.
    EXPECT_EQ(empty.SetHome(Write(tools::cZipWriter().Build()).c_str()), 0);
}

TEST_F(ZipArchive, DirectoryRecordsAndCvsNamesAreNotEntered)
{
    // Of four records one is entered. Names ending in either slash are directories, and "CVS\Root"
    // is left out, but the lower-case "cvs/kept.txt" stays and is split into "CVS\" and
    // "KEPT.TXT".
    tools::cZipWriter zip;
    zip.Add("dir\\", "");
    zip.Add("folder/", "");
    zip.Add("CVS\\Root", "x");
    zip.Add("cvs/kept.txt", "k");
    cZipArchive source;
    ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1);
    ASSERT_EQ(source.GetCount(), 1);
    EXPECT_STREQ(source.GetEntry(0)->m_pDir, "CVS\\");
    EXPECT_STREQ(source.GetEntry(0)->m_pName, "KEPT.TXT");
}

// Members streamed with their CRC-32 and sizes after the data, and archives
// whose sizes and offsets stand only in Zip64 fields, read as plain ones; the
// directory's CRC-32 is checked.
TEST_F(ZipArchive, StreamedAndZip64ArchivesReadBack)
{
    const std::string text = tools::NoiseBytes(40000, 7) + std::string(90000, 'q');
    const struct
    {
        const char* what;
        bool descriptor, zip64;
    } cases[] = { { "descriptor", true, false }, { "zip64", false, true }, { "both", true, true } };
    for (const auto& c : cases) {
        // Only the directory holds a streamed member's CRC-32.
        for (bool damaged : { false, c.descriptor }) {
            tools::cZipWriter zip;
            zip.m_bDataDescriptor = c.descriptor;
            zip.m_bZip64 = c.zip64;
            zip.Add("lake/stored.bin", text);
            zip.Add("lake/packed.lua", text, true);
            // The CRC-32 starts at byte 16 of a directory record. The edit reaches the first
            // record alone, that of lake/stored.bin, so the packed member beside it must still
            // read without a message.
            if (damaged)
                zip.m_EditDirectory = [](std::string& d) { d[16] ^= 0x01; };
            cZipArchive source;
            ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1) << c.what;
            ASSERT_EQ(source.GetCount(), 2) << c.what;
            for (const char* name : { "LAKE\\STORED.BIN", "LAKE\\PACKED.LUA" }) {
                test::cLogCapture log;
                std::unique_ptr<cFile> file(source.Open(name, 0x101));
                // The damaged member opens as well: a wrong CRC-32 is not a reason to refuse it
                // here, it makes the reads fail.
                ASSERT_NE(file, nullptr) << c.what << " " << name;
                ASSERT_EQ(file->GetSize(), static_cast<int64_t>(text.size())) << c.what << " " << name;
                const bool first = !strcmp(name, "LAKE\\STORED.BIN");
                if (damaged && first) {
                    // The helper gets a way to open the member afresh and not the file opened
                    // above; the empty answer means that nothing served the damaged member.
                    EXPECT_EQ(test::WayThatServedTheMember([&] {
                                  return std::unique_ptr<cFile>(source.Open(name, 0x101));
                              }), "") << c.what;
                    EXPECT_TRUE(log.Has("its bytes have CRC-32 ")) << c.what << ": " << log.Get();
                } else {
                    EXPECT_TRUE(ReadAll(file.get()) == text) << c.what << " " << name;
                    EXPECT_EQ(log.Get(), "") << c.what << " " << name;
                }
            }
        }
    }
}

TEST_F(ZipArchive, EncryptedMembersAreNotOpened)
{
    tools::cZipWriter zip;
    // Bit 0 of the general purpose flags marks a member as encrypted. SetHome still lists it; the
    // refusal comes at Open, with a single message.
    zip.m_wFlags = 1;
    zip.Add("scripts/misc.lua", "ciphertext stands here");
    cZipArchive source;
    ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1);
    test::cLogCapture log;
    EXPECT_EQ(source.Open("SCRIPTS\\MISC.LUA", 0x101), nullptr);
    EXPECT_EQ(log.Count("zip: 'SCRIPTS\\MISC.LUA' in '"), 1) << log.Get();
    EXPECT_TRUE(log.Has("test.zip' is encrypted: not read")) << log.Get();
}

// Archives as the zip tool and Python's zipfile write them: folders, a member
// streamed through a pipe, forced Zip64 and a member read from standard input.
TEST_F(ZipArchive, ArchivesOfOutsideToolsReadBack)
{
    // Both tools are run once to see that they exist. The commands below need a POSIX shell, so
    // without the tools the test is skipped and not failed.
    if (std::system("zip -v >/dev/null 2>&1") != 0 || std::system("python3 -c '' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zip or python3 not installed";
    const std::filesystem::path tree = m_Dir / "tree";
    const std::map<std::string, std::string> members = {
        { "scripts/misc.lua", std::string(3000, 'a') + "\nreturn 1\n" },
        { "maps/noise.bin", tools::NoiseBytes(70000, 9) },
        { "top.txt", "top" },
    };
    for (const auto& [name, data] : members) {
        std::filesystem::create_directories((tree / name).parent_path());
        test::WriteFile((tree / name).string(), data);
    }
    // Every command runs inside the tree, so the archives hold names relative to it, the same ones
    // as in members.
    const std::string in = "cd '" + tree.string() + "' && ";
    const std::string list = " scripts/misc.lua maps/noise.bin top.txt";
    // With "-" as a file, zip reads standard input and names the member "-"; zipnote then renames
    // it to top.txt so that this case can be checked against the same three members. Output sent
    // through a pipe cannot be rewound, which makes the tools put CRC-32 and sizes after the data.
    const struct
    {
        const char* what;
        std::string command;  // writes out.zip in the tree
    } cases[] = {
        { "zip -r", in + "zip -qr out.zip scripts maps top.txt" },
        { "streamed", in + "zip -q -" + list + " | cat > out.zip" },
        { "zip -fz", in + "zip -q -fz out.zip" + list },
        { "stdin member", in + "cat top.txt | zip -q -fz out.zip - && zip -q out.zip scripts/misc.lua maps/noise.bin"
                               " && printf '@ -\\n@=top.txt\\n' | zipnote -w out.zip" },
        { "zipfile on a pipe",
          in + "python3 -c \"import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED)\n"
               "for n in sys.argv[1:]: z.write(n)\n"
               "z.close()\n\"" + list + " | cat > out.zip" },
    };
    for (const auto& c : cases) {
        // zip adds to an archive that already exists, so one left from the previous case would mix
        // into this one.
        std::filesystem::remove(tree / "out.zip");
        ASSERT_EQ(std::system(c.command.c_str()), 0) << c.what;
        test::cLogCapture log;
        cZipArchive source;
        ASSERT_EQ(source.SetHome((tree / "out.zip").c_str()), 1) << c.what << ": " << log.Get();
        // zip -r also writes records for the folders scripts and maps; they are not entered, so
        // the count is 3 here too.
        EXPECT_EQ(source.GetCount(), 3) << c.what;
        for (const auto& [name, data] : members) {
            const std::string normal = tools::cArcWriter::Normalised(name);
            std::unique_ptr<cFile> file(source.Open(normal.c_str(), 0x101));
            ASSERT_NE(file, nullptr) << c.what << " " << name << ": " << log.Get();
            EXPECT_TRUE(ReadAll(file.get()) == data) << c.what << " " << name;
        }
        EXPECT_EQ(log.Get(), "") << c.what;
    }

    std::filesystem::remove(tree / "out.zip");
    // Here the data are really encrypted, where the earlier test just sets the flag. Again the
    // archive opens and the member does not.
    ASSERT_EQ(std::system((in + "zip -q -P secret out.zip" + list).c_str()), 0);
    cZipArchive locked;
    ASSERT_EQ(locked.SetHome((tree / "out.zip").c_str()), 1);
    test::cLogCapture log;
    EXPECT_EQ(locked.Open("SCRIPTS\\MISC.LUA", 0x101), nullptr);
    EXPECT_TRUE(log.Has("is encrypted")) << log.Get();
}

TEST_F(ZipArchive, DamagedArchivesAreRefused)
{
    // In a directory record the name length is at 28 and the comment length at 32: FF 7F makes a
    // name of 32767 bytes, and FF a comment of at least 255. Counted from the end of the file,
    // byte 6 is the low byte of the directory's offset, as the 22-byte end record carries no
    // comment here.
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
        // Each case edits either the directory while it is built or the finished bytes, and leaves
        // the other function empty. Calling an empty std::function would throw.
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
    // The override puts method 6 in the headers while the data stay as given. SetHome does not
    // mind the method; Open refuses it and logs the header's fields in decimal and hex, such as 20
    // (0x14).
    zip.m_nMethodOverride = 6;
    cZipArchive source;
    ASSERT_EQ(source.SetHome(Write(zip.Build()).c_str()), 1);
    test::cLogCapture log;
    EXPECT_EQ(source.Open("ODD.BIN", 0x101), nullptr);
    EXPECT_TRUE(log.Has("', file: 'ODD.BIN'\n"));
    EXPECT_TRUE(log.Has("unsupported compression method : 6 (0x6)"));
    EXPECT_TRUE(log.Has("version needed to extract : 20 (0x14)"));
    EXPECT_TRUE(log.Has("bit-flag : 0 (0x0)"));

    // A local header offset past the end of the file.
    tools::cZipWriter far;
    far.Add("far.txt", "far");
    // Bytes 42 to 45 of a directory record hold the local header's offset, low byte first. Setting
    // the top one turns offset 0 into 0x70000000, far past the end, so SetHome succeeds and Open
    // finds no header.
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
    // The walk gives names as the local headers store them, not in the upper-case form that Open
    // takes.
    EXPECT_STREQ(name, "first.txt");
    EXPECT_EQ(offset, 0);
    ASSERT_EQ(source.SeekNext(name, &offset), 1);
    EXPECT_STREQ(name, "maps/second.bin");
    // The second header follows the first member at once: 30 bytes of header, 9 of name, 3 of
    // extra field and 3 of data, 45 in all.
    EXPECT_EQ(offset, 30 + 9 + 3 + 3);
    EXPECT_EQ(source.SeekNext(name, &offset), 0);
    // Once the walk has met something other than a local header it stays at its end, however often
    // it is asked.
    EXPECT_EQ(source.SeekNext(name, &offset), 0);
}

// A member whose bytes fail their CRC-32, or whose local header is not one,
// fails every read that meets its end and says which member it is; the
// members beside it read as before.
TEST_F(ZipArchive, DamagedMembersFailTheirReads)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + " of the lake\n";
    const size_t data = 30 + 9 + 3;  // the first member's data: after its header, name and extra field
    // The packed length is needed to place damage in the middle of the deflate data, away from the
    // header and the end.
    const size_t packed = tools::RawDeflate(text).size();
    const size_t size = text.size();
    // In a local header the CRC-32 is at 14 and the unpacked size at 22. The text has 6190 bytes,
    // so "size says more" records 6290 and the message must read "end after 6190 of its 6290
    // bytes". The stored case flips one bit at 42 + 3095 and leaves the recorded CRC-32 as it was.
    const struct
    {
        const char* what;
        bool deflated;
        std::function<void(std::string&)> damage;  // the archive's bytes; the member comes first
        // False only where the local header's signature is broken: Open needs that header to find
        // the data, while wrong data or a wrong CRC-32 come out in the reads.
        bool opens;
        std::string message;
    } cases[] = {
        { "recorded CRC of a deflated member", true, [](std::string& b) { b[14] ^= 0x01; }, true,
          "its bytes have CRC-32 " },
        { "byte of a stored member", false, [&](std::string& b) { b[data + size / 2] ^= 0x01; }, true,
          "its bytes have CRC-32 " },
        { "deflate data", true,
          [&](std::string& b) { for (size_t i = data + packed / 2; i < data + packed / 2 + 8; ++i) b[i] ^= 0xA5; },
          true, "is damaged: " },
        { "size says more", true, [&](std::string& b) { b.replace(22, 4, Le32(uint32_t(size + 100))); }, true,
          "its deflate data end after " + std::to_string(size) + " of its " + std::to_string(size + 100) + " bytes" },
        { "local header signature", false, [](std::string& b) { b[0] = 'Q'; }, false,
          "zip: the local header of 'A\\BAD.LUA' at 0 in '" },
    };
    for (const auto& c : cases) {
        cZipArchive source;
        // SetHome must answer 1 in every case, since it goes by the directory and none of the
        // damage lies there.
        ASSERT_EQ(source.SetHome(Write(DamagedZip(text, c.deflated, c.damage)).c_str()), 1) << c.what;
        test::ExpectOnlyTheDamagedMemberFails(source, c.what, c.opens, c.message, text);
    }
}

// A member whose deflate data run past what its open reads with its header is
// refused alike wherever its damage lies: in the first read's data or after them,
// in the recorded CRC-32 or size.
TEST_F(ZipArchive, LargeDamagedMembersFailTheirReads)
{
    // The noise hardly shrinks when deflated, which keeps the packed data large; the run of 'w'
    // adds length but almost no packed bytes. The text has 700000 bytes, so the last case records
    // 700100.
    const std::string text = tools::NoiseBytes(600000, 3) + std::string(100000, 'w');
    const size_t data = 30 + 9 + 3;
    const size_t packed = tools::RawDeflate(text).size();
    // If the buffer grew beyond the packed size, the whole member would come with the first read
    // and this test would repeat the one before it. The text must then be made longer.
    ASSERT_GT(packed, size_t(cInflateFile::IN_BUFFER_SIZE)) << "the data run past the first read";
    const size_t size = text.size();
    const struct
    {
        const char* what;
        std::function<void(std::string&)> damage;
        std::string message;
    } cases[] = {
        { "recorded CRC", [](std::string& b) { b[14] ^= 0x01; }, "its bytes have CRC-32 " },
        { "deflate data in the first read", [&](std::string& b) { for (size_t i = data + 1000; i < data + 1008; ++i) b[i] ^= 0xA5; },
          "is damaged: " },
        { "deflate data after it", [&](std::string& b) { for (size_t i = data + packed - 3000; i < data + packed - 2992; ++i) b[i] ^= 0xA5; },
          "is damaged: " },
        { "size says more", [&](std::string& b) { b.replace(22, 4, Le32(uint32_t(size + 100))); },
          "its deflate data end after " + std::to_string(size) + " of its " + std::to_string(size + 100) + " bytes" },
    };
    for (const auto& c : cases) {
        cZipArchive source;
        ASSERT_EQ(source.SetHome(Write(DamagedZip(text, true, c.damage)).c_str()), 1) << c.what;
        test::ExpectOnlyTheDamagedMemberFails(source, c.what, true, c.message, text);
    }
}

// A member of an archive cut short after its directory was read is refused at its
// open, deflated or stored, small enough to come whole with its header or not; the
// members before the cut still read whole.
TEST_F(ZipArchive, MembersCutShortAfterTheArchiveOpenedAreRefused)
{
    const std::string text = tools::NoiseBytes(3000, 7);
    const std::string large = tools::NoiseBytes(700000, 8);
    const struct
    {
        const char* what;
        std::string data;
        bool deflated;
    } cases[] = {
        { "small deflated", text, true },
        { "stored", text, false },
        { "deflated past the first read", large, true },
    };
    for (const auto& c : cases) {
        tools::cZipWriter zip;
        zip.Add("first.txt", text, true);
        zip.Add("z/last.bin", c.data, c.deflated);
        const std::string bytes = zip.Build();
        const std::string path = Write(bytes);
        cZipArchive source;
        ASSERT_EQ(source.SetHome(path.c_str()), 1) << c.what;
        // Cut 40 bytes into the last member's data.
        const size_t data = bytes.find("z/last.bin") + strlen("z/last.bin");
        // The cut comes after SetHome and takes the directory off the disk as well. The archive
        // works from the entries it has already read, so it is Open that has to notice the missing
        // data.
        std::filesystem::resize_file(path, data + 40);
        test::cLogCapture log;
        EXPECT_EQ(source.Open("Z\\LAST.BIN", 0x101), nullptr) << c.what;
        EXPECT_TRUE(log.Has("zip: the data of 'Z\\LAST.BIN' at ")) << c.what << ": " << log.Get();
        std::unique_ptr<cFile> first(source.Open("FIRST.TXT", 0x101));
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_EQ(ReadAll(first.get()), text) << c.what;
    }
}

// A member reads the file whose directory the archive read, at its own place in
// it: a file put in the archive's place afterwards (as an update does, by
// rename) is not read at the old offsets, two members read at once keep their
// places, and a member left open reads on after its archive is gone.
TEST_F(ZipArchive, MembersReadTheFileTheirDirectoryCameFrom)
{
    const std::string text = tools::NoiseBytes(700000, 5);
    tools::cZipWriter first;
    first.Add("lake/a.bin", text, true);
    first.Add("b.txt", "stored bee");
    const std::string path = Write(first.Build());
    // Held by pointer so that the archive can be destroyed below while members opened from it are
    // still in use.
    auto source = std::make_unique<cZipArchive>();
    ASSERT_EQ(source->SetHome(path.c_str()), 1);

    std::unique_ptr<cFile> early(source->Open("LAKE\\A.BIN", 0x101));
    ASSERT_NE(early, nullptr);
    std::string head(1000, 0);
    // Leaves this member open at 1000, with both the replacement of the file and the reads of the
    // other members still to come.
    ASSERT_EQ(early->Read(head.data(), 1000), 1000);

    tools::cZipWriter second;
    // The padding moves the later members to other offsets and their contents differ, so a read of
    // the new file at the old offsets could not give the expected bytes.
    second.Add("padding.bin", tools::NoiseBytes(5000, 6));
    second.Add("b.txt", "another bee, longer");
    second.Add("lake/a.bin", "replaced", true);
    test::WriteFile(path + ".new", second.Build());
    // The rename gives the path to a new file while the old one lives on for those who hold it
    // open. Writing to the path directly would change the very file the archive reads.
    std::filesystem::rename(path + ".new", path);

    std::unique_ptr<cFile> bee(source->Open("B.TXT", 0x101));
    std::unique_ptr<cFile> late(source->Open("LAKE\\A.BIN", 0x101));
    ASSERT_NE(bee, nullptr);
    ASSERT_NE(late, nullptr);
    std::string piece(300000, 0);
    // The same member is now open twice, here at 300000 and in the earlier file at 1000. A shared
    // position or inflate state would spoil one of them.
    ASSERT_EQ(late->Read(piece.data(), 300000), 300000);
    EXPECT_EQ(ReadAll(bee.get()), "stored bee");
    char name[257];
    int64_t offset = -1;
    ASSERT_EQ(source->SeekFirst(name, &offset), 1);
    // The walk over the local headers reads the old file too; in the new one the first name is
    // padding.bin.
    EXPECT_STREQ(name, "lake/a.bin");

    // From here the open members must keep the file alive themselves. One has 699000 bytes left to
    // read and the other 400000, and each has to go on exactly where it stopped.
    source.reset();
    std::string rest(text.size() - 1000, 0);
    ASSERT_EQ(early->Read(rest.data(), static_cast<int64_t>(rest.size())), static_cast<int64_t>(rest.size()));
    EXPECT_TRUE(head + rest == text);
    const int64_t left = static_cast<int64_t>(text.size()) - 300000;
    std::string tail(static_cast<size_t>(left), 0);
    ASSERT_EQ(late->Read(tail.data(), left), left);
    EXPECT_TRUE(piece + tail == text);
}
