/*
 * Builds .arc archives with a writer, puts them on disk and checks how cArcArchive lists, opens
 * and reads their members. A case adds members, may spoil the directory through a writer hook or
 * the finished bytes directly, then calls SetHome to read the directory and Open to get a file for
 * one member. Open files draw on a limited set of handlers, so several cases look at the handler
 * count as well as at the bytes. Damage is expected to show up as a failed call or a short read
 * together with a line in the log.
 */
#include "engine/core/io/ArcArchive.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"
#include "support/ArchiveFixture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/Deflate.h"

namespace {

class ArcArchive : public test::cArchiveTest
{
protected:
    ArcArchive() : cArchiveTest("test.arc") {}
};

// Covers the kinds of member the reader must tell apart: stored, deflated noise that hardly
// shrinks, deflated text that shrinks a lot, and empty. The third argument of Add asks for
// compression. The CVS entry is left out of the archive's listing, so five calls to Add give a
// count of 4.
tools::cArcWriter SampleArchive()
{
    tools::cArcWriter arc;
    arc.Add("Textures\\Water.dds", "stored bytes of the water texture");
    arc.Add("maps\\noise.bin", tools::NoiseBytes(1300000, 5), true);
    arc.Add("maps\\text.lua", std::string(700000, 'x') + "end", true);
    arc.Add("empty.dat", "");
    arc.Add("CVS\\Entries", "never entered");
    return arc;
}

// Overwrites four bytes in place, low byte first. All four must lie inside the string: nearer to
// its end, replace would lengthen it and shift the layout that the damage relies on.
void PutAt(std::string& bytes, size_t at, uint32_t value)
{
    std::string word;
    tools::PutLe32(word, value);
    bytes.replace(at, 4, word);
}

} // namespace

TEST_F(ArcArchive, MembersReadBackByteIdenticalAlsoAfterSeeks)
{
    const tools::cArcWriter arc = SampleArchive();
    cArcArchive source;
    ASSERT_EQ(source.SetHome(Write(arc.Build()).c_str()), 1);
    EXPECT_EQ(source.GetCount(), 4);
    EXPECT_EQ(source.FileExists("CVS\\ENTRIES"), 0);

    for (const auto& m : arc.m_Members) {
        if (m.m_Name.find("CVS") != std::string::npos)
            continue;
        const std::string name = tools::cArcWriter::Normalised(m.m_Name);
        // The two modes differ only in bit 0x200; a file opened with it gets a read-ahead of 0
        // before its first read. Both ways must deliver the same bytes.
        for (int mode : { 0x101, 0x301 }) {
            std::unique_ptr<cFile> file(source.Open(name.c_str(), mode));
            ASSERT_NE(file, nullptr) << name;
            if (mode & 0x200)
                file->SetReadAhead(0);
            ASSERT_EQ(file->GetSize(), static_cast<int64_t>(m.m_Data.size())) << name;
            ASSERT_EQ(ReadAll(file.get()), m.m_Data) << name << " mode " << mode;
            // The seeks below need room for a target of size - 10, so the empty member and the
            // 33-byte stored one stop here, and only the two large deflated members go on.
            if (m.m_Data.size() < 100 || mode != 0x101)
                continue;
            // Backward and forward moves give the same bytes as reading straight through.
            const int64_t size = file->GetSize();
            // The targets go forward, forward, far back and forward again. At size - 10 only 10 of
            // the 64 bytes exist, and the comparison then holds only if Read reports exactly 10,
            // because substr cuts the expected text there too.
            for (int64_t at : { size / 3, size - 10, int64_t{ 5 }, size / 2 }) {
                std::string part(64, 0);
                ASSERT_EQ(file->Seek(at, 0), at);
                const int64_t got = file->Read(part.data(), 64);
                ASSERT_EQ(part.substr(0, static_cast<size_t>(got)), m.m_Data.substr(static_cast<size_t>(at), 64))
                    << name << " at " << at;
            }
        }
    }
}

TEST_F(ArcArchive, TheEleventhSimultaneousMemberIsRefused)
{
    tools::cArcWriter arc;
    // Twelve members, M10.TXT to M21.TXT, stored and deflated in turn, so that both kinds take up
    // handlers.
    for (int i = 0; i < 12; ++i)
        arc.Add("m" + std::to_string(i + 10) + ".txt", "member " + std::to_string(i), i % 2);
    cArcArchive source;
    ASSERT_EQ(source.SetHome(Write(arc.Build()).c_str()), 1);
    test::cLogCapture log;
    std::vector<std::unique_ptr<cFile>> open;
    for (int i = 0; i < 10; ++i) {
        open.emplace_back(source.Open(("M" + std::to_string(i + 10) + ".TXT").c_str(), 0x101));
        ASSERT_NE(open.back(), nullptr) << i;
    }
    EXPECT_TRUE(log.Has("Allocating one more handler! Total: 10/10 ."));
    // M20.TXT is a valid member and opens further down; here it fails only because ten files are
    // open already.
    EXPECT_EQ(source.Open("M20.TXT", 0x101), nullptr);
    EXPECT_TRUE(log.Has("Error, reached max simultaneous open files: 10!"));

    open[3].reset();  // its handler is free again
    std::unique_ptr<cFile> next(source.Open("M20.TXT", 0x101));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(ReadAll(next.get()), "member 10");
    // A neighbour that stayed open still reads its own member, and the count of 10 below shows
    // that the freed handler was used again instead of an eleventh being made.
    EXPECT_EQ(ReadAll(open[4].get()), "member 4");
    EXPECT_EQ(source.GetHandlerCount(), 10);
}

TEST_F(ArcArchive, HeaderStandsInTheSectorThatHoldsTheLastBytes)
{
    tools::cArcWriter arc = SampleArchive();
    // The tail must not keep the reader from finding the header: the same four members are counted
    // as without it.
    arc.m_nTail = 10;
    cArcArchive source;
    ASSERT_EQ(source.SetHome(Write(arc.Build()).c_str()), 1);
    EXPECT_EQ(source.GetCount(), 4);
}

// A damaged archive gives a clear line on its channel and never reads outside what it holds.
TEST_F(ArcArchive, DamagedArchivesAreRefusedOrCut)
{
    // One row for each kind of damage. Rows that spoil the header or the file length make SetHome
    // fail; rows that spoil a directory record, or the announced number of records, leave a usable
    // archive with fewer members or a complaint in the log.
    const struct
    {
        const char* what;
        // Runs before Build, to set a hook that edits the directory while the archive is being
        // made. Null when the row spoils the finished bytes instead.
        std::function<void(tools::cArcWriter&)> build;
        // Runs on the finished bytes. The header begins 2048 bytes before their end, so b.size() -
        // 2048 + 8 is byte 8 of the header.
        std::function<void(std::string&)> damage;
        int home;
        // Records ahead of the bad one are kept. Spoiling the second record, which starts at byte
        // 34, leaves 1; spoiling the last byte of the directory hits the fourth record and leaves
        // 3; announcing 9 records where 4 exist leaves all 4. Looked at only when home is 1.
        int count;
        const char* message;
    } cases[] = {
        { "bad signature", nullptr, [](std::string& b) { b[b.size() - 2048] = 'X'; }, 0, 0,
          "Error, bad archive signature in arc file" },
        { "too short", nullptr, [](std::string& b) { b.resize(20); }, 0, 0, "Error, can't read archive:" },
        { "directory outside", nullptr, [](std::string& b) { PutAt(b, b.size() - 2048 + 8, 0x7FFFFF); }, 0, 0,
          "Error, bad directory in arc file" },
        { "directory not deflate", nullptr, [](std::string& b) { PutAt(b, b.size() - 2048 + 16, 3); }, 0, 0,
          "Error, can't read the directory" },
        { "name past the directory",
          [](tools::cArcWriter& a) { a.m_EditDirectory = [](std::string& d) { PutAt(d, 34 + 24, 0xFFFFFF00); }; },
          nullptr, 1, 1, "bad arc '" },
        { "name without its end",
          [](tools::cArcWriter& a) { a.m_EditDirectory = [](std::string& d) { d.back() = 'x'; }; }, nullptr, 1, 3,
          "bad arc '" },
        { "record signature",
          [](tools::cArcWriter& a) { a.m_EditDirectory = [](std::string& d) { d[34] = 'Z'; }; }, nullptr, 1, 1,
          "bad arc '" },
        { "more records announced", nullptr, [](std::string& b) { PutAt(b, b.size() - 2048 + 20, 9); }, 1, 4,
          "bad arc '" },
    };
    for (const auto& c : cases) {
        tools::cArcWriter arc;
        arc.Add("a.txt", "aaa");  // the first record takes 28 + 6 bytes
        arc.Add("b1234567890.txt", "bbb", true);
        arc.Add("c.txt", "ccc");
        arc.Add("d.txt", "ddd");
        if (c.build)
            c.build(arc);
        std::string bytes = arc.Build();
        if (c.damage)
            c.damage(bytes);
        // Starts before SetHome, since the message is written while the directory is being read.
        test::cLogCapture log;
        cArcArchive source;
        EXPECT_EQ(source.SetHome(Write(bytes).c_str()), c.home) << c.what;
        if (c.home) {
            EXPECT_EQ(source.GetCount(), c.count) << c.what;
        }
        EXPECT_TRUE(log.Has(c.message)) << c.what << ": " << log.Get();
    }
}

TEST_F(ArcArchive, MembersOutsideTheArchiveOrCorruptFailCleanly)
{
    tools::cArcWriter arc;
    arc.Add("far.txt", "far away");
    arc.Add("bad.bin", tools::NoiseBytes(5000, 9), true);
    // Index 1 is FAR.TXT although it was added first: BAD.BIN stands ahead of it in the archive
    // and has its data at sector 0. The sector given here lies far beyond the end of the file.
    arc.m_EditSector = [](size_t index, uint32_t sector) { return index == 1 ? 0x100000u : sector; };
    // The loop below begins at byte 2, behind the two-byte zlib header, so the header still
    // passes. The first block byte becomes 0xFF, whose two type bits are both set; deflate
    // reserves that type, so inflating stops at once.
    std::string bytes = arc.Build();
    // The compressed member starts at sector 0: spoil its first deflate block.
    for (size_t i = 2; i < 40; ++i)
        bytes[i] = static_cast<char>(0xFF);
    cArcArchive source;
    ASSERT_EQ(source.SetHome(Write(bytes).c_str()), 1);
    test::cLogCapture log;
    // A place outside the archive is found by Open itself, before any read.
    EXPECT_EQ(source.Open("FAR.TXT", 0x101), nullptr);
    EXPECT_TRUE(log.Has("cArcFile::Open('")) << log.Get();

    for (int mode : { 0x101, 0x301 }) {
        std::unique_ptr<cFile> bad(source.Open("BAD.BIN", mode));
        // Damaged data do not hinder Open, which does not inflate the member to its end; the error
        // appears in the Read below as a count under 5000.
        ASSERT_NE(bad, nullptr);
        bad->SetReadAhead(0);
        std::string out(5000, 0);
        const int64_t got = bad->Read(out.data(), 5000);
        EXPECT_LT(got, 5000) << mode;
        EXPECT_TRUE(log.Has("arc Uncompress fail")) << mode;
    }
}

// A member whose bytes fail their check fails every read that meets its end,
// and says which member it is; the members beside it read as before. A stored
// member carries no check in this format: only its place is checked.
TEST_F(ArcArchive, DamagedMembersFailTheirReads)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + " of the lake\n";
    // Compressed here as the writer does it, to learn how long the member is in the archive. A
    // zlib stream ends with its Adler-32 check, so byte packed - 1 belongs to the check, while
    // packed / 2 falls into the deflate data.
    const size_t packed = tools::ZlibCompress(text).size();
    const uint32_t size = static_cast<uint32_t>(text.size());
    const struct
    {
        const char* what;
        bool compressed;
        std::function<void(std::string&)> damage;          // the archive's bytes; the member starts at byte 0
        // The offsets count from the start of the first record: byte 4 holds the member's place in
        // the archive, byte 12 its unpacked size.
        std::function<void(std::string&)> editDirectory;   // its record comes first
        // Bad compressed data or a wrong size come to light only while reading, so those members
        // open; a stored member placed outside the archive is refused by Open.
        bool opens;
        std::string message;
    } cases[] = {
        { "checksum", true, [&](std::string& b) { b[packed - 1] ^= 0x55; }, nullptr, true,
          "arc Uncompress fail: 'incorrect data check'" },
        { "deflate data", true, [&](std::string& b) { for (size_t i = packed / 2; i < packed / 2 + 8; ++i) b[i] ^= 0xA5; },
          nullptr, true, "is damaged: " },
        { "size says more", true, nullptr, [&](std::string& d) { PutAt(d, 12, size + 100); }, true,
          "its deflate data end after " + std::to_string(size) + " of its " + std::to_string(size + 100) + " bytes" },
        { "size says less", true, nullptr, [&](std::string& d) { PutAt(d, 12, size - 100); }, true,
          "its deflate data hold more than its " + std::to_string(size - 100) + " bytes" },
        { "stored outside the archive", false, nullptr, [](std::string& d) { PutAt(d, 4, 0x100000); }, false,
          "'A\\BAD.LUA' does not lie inside the archive" },
    };
    for (const auto& c : cases) {
        tools::cArcWriter arc;
        arc.Add("a\\bad.lua", text, c.compressed);
        arc.Add("maps\\good.lua", text, true);
        arc.Add("maps\\plain.txt", text);
        // Where the row has no edit, this assigns an empty function, which is the same as leaving
        // the hook unset.
        arc.m_EditDirectory = c.editDirectory;
        std::string bytes = arc.Build();
        if (c.damage)
            c.damage(bytes);
        cArcArchive source;
        ASSERT_EQ(source.SetHome(Write(bytes).c_str()), 1) << c.what;
        test::ExpectOnlyTheDamagedMemberFails(source, c.what, c.opens, c.message, text);
    }
}

// Every handler reads the file whose directory the archive read: one opened
// after a file was put in the archive's place (as an update does, by rename)
// still reads the archive's members, and members read at once keep their places.
TEST_F(ArcArchive, HandlersReadTheFileTheirDirectoryCameFrom)
{
    const std::string noise = tools::NoiseBytes(300000, 7);
    tools::cArcWriter first;
    first.Add("maps\\noise.bin", noise, true);
    first.Add("lake.txt", "stored lake");
    const std::string path = Write(first.Build());
    cArcArchive source;
    ASSERT_EQ(source.SetHome(path.c_str()), 1);
    std::unique_ptr<cFile> early(source.Open("MAPS\\NOISE.BIN", 0x101));
    ASSERT_NE(early, nullptr);
    // Reading 1000 bytes first leaves the inflating of this member half way when the file is
    // exchanged below.
    std::string head(1000, 0);
    ASSERT_EQ(early->Read(head.data(), 1000), 1000);

    tools::cArcWriter second;
    second.Add("padding.bin", tools::NoiseBytes(9000, 8));
    second.Add("lake.txt", "another lake, stored further on");
    test::WriteFile(path + ".new", second.Build());
    // From here on the path names the second archive. A handler that opened the path again would
    // apply the first archive's directory to the wrong bytes.
    std::filesystem::rename(path + ".new", path);

    std::unique_ptr<cFile> lake(source.Open("LAKE.TXT", 0x101));
    ASSERT_NE(lake, nullptr);
    // The early file still holds its handler, so the lake member had to get a second one, made
    // after the exchange. Without this check the case could pass by reusing an old handler.
    EXPECT_EQ(source.GetHandlerCount(), 2);
    EXPECT_EQ(ReadAll(lake.get()), "stored lake");
    // Reading goes on at byte 1000, where the early file stopped; head and rest joined must give
    // the whole member.
    std::string rest(noise.size() - 1000, 0);
    ASSERT_EQ(early->Read(rest.data(), static_cast<int64_t>(rest.size())), static_cast<int64_t>(rest.size()));
    EXPECT_TRUE(head + rest == noise);
}

// A member left open keeps what it reads alive: deleting the archive (and the
// pool its directory was read into) neither ends nor corrupts its reads, and
// closing it afterwards touches nothing the archive freed.
TEST_F(ArcArchive, MembersOutliveTheirArchive)
{
    const std::string noise = tools::NoiseBytes(900000, 9);
    tools::cArcWriter arc;
    arc.Add("maps\\noise.bin", noise, true);
    arc.Add("lake.txt", "stored lake");
    const std::string path = Write(arc.Build());
    auto pool = std::make_unique<cFileEntryPool>();
    // SetHome reads the directory into whichever pool is current, so the case's own pool has to be
    // in place before that call.
    cFileEntryPool* previous = cFileEntryPool::MakeCurrent(pool.get());
    auto source = std::make_unique<cArcArchive>();
    ASSERT_EQ(source->SetHome(path.c_str()), 1);
    // The former pool is put back before this one is destroyed, so that no later archive is read
    // into a dead pool.
    cFileEntryPool::MakeCurrent(previous);
    std::unique_ptr<cFile> deflated(source->Open("MAPS\\NOISE.BIN", 0x101));
    std::unique_ptr<cFile> stored(source->Open("LAKE.TXT", 0x101));
    ASSERT_NE(deflated, nullptr);
    ASSERT_NE(stored, nullptr);
    std::string head(1000, 0);
    ASSERT_EQ(deflated->Read(head.data(), 1000), 1000);

    // The archive goes before the pool that holds its directory. Both files are still open, the
    // deflated one in the middle of its data.
    source.reset();
    pool.reset();
    std::string rest(noise.size() - 1000, 0);
    ASSERT_EQ(deflated->Read(rest.data(), static_cast<int64_t>(rest.size())), static_cast<int64_t>(rest.size()));
    EXPECT_TRUE(head + rest == noise);
    EXPECT_EQ(ReadAll(stored.get()), "stored lake");
    // Moving back from the end to byte 5 must also work with the archive gone, so what is needed
    // to read the member again has to live as long as the file.
    ASSERT_EQ(deflated->Seek(5, 0), 5);
    std::string again(10, 0);
    ASSERT_EQ(deflated->Read(again.data(), 10), 10);
    EXPECT_EQ(again, noise.substr(5, 10));
    // One file is closed and then destroyed, the other only destroyed; both ways of ending must
    // work without the archive.
    deflated->Close();
    stored.reset();
    deflated.reset();
}
