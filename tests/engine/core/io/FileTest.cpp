/*
 * Tests the reading layer shared by memory and disk files: clamped reads and seeks, pushed-back
 * bytes, and the readers for numbers, words and lines. The disk tests compare cDiskFile's block
 * cache with a copy of the bytes held in memory, keeping their own idea of the position and
 * checking it against Tell after each step. The rest covers the path helpers, who owns the block
 * behind a memory file, and the pool that file entries are taken from.
 */
#include "engine/core/io/File.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/FileEntryPool.h"
#include "engine/core/io/MemFile.h"
#include "support/Files.h"

namespace {

// Multiples of 7 alone would repeat every 256 bytes and hide a read that is off by that much. The
// slow second term breaks the cycle: byte 0 is 0, while byte 256 is 1792 + 1, which masks to 1.
std::string Pattern(size_t size)
{
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Reads byte by byte, so pushed-back bytes come out first, and leaves the file at its end.
std::string Rest(cFile& file)
{
    std::string out;
    char c;
    while (file.Read(&c, 1) == 1)
        out += c;
    return out;
}

} // namespace

TEST(File, ReadAndSeekAreClampedToTheFile)
{
    const std::string bytes = Pattern(50);
    cMemFile file;
    ASSERT_EQ(file.Open(bytes.data(), 50), 1);
    char buffer[16];
    EXPECT_EQ(file.Seek(46, 0), 46);
    // From 46 only four of the fifty bytes remain; a short read returns what there is, and the
    // next one returns 0.
    EXPECT_EQ(file.Read(buffer, 10), 4);
    EXPECT_EQ(memcmp(buffer, bytes.data() + 46, 4), 0);
    EXPECT_EQ(file.Read(buffer, 10), 0);
    EXPECT_EQ(file.Seek(100, 0), 50);
    EXPECT_EQ(file.Seek(3, 0), 3);
    EXPECT_EQ(file.Seek(-10, 1), 0);
    EXPECT_EQ(file.Seek(7, 0), 7);
    // Origins are 0 for the start, 1 for the current position and 2 for the end. With any other
    // value, such as this 7, the position stays put.
    EXPECT_EQ(file.Seek(0, 7), 7);
    EXPECT_EQ(file.Seek(-5, 2), 45);
    EXPECT_EQ(file.Read(nullptr, 4), 0);
    file.Close();
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(file.Seek(3, 0), 0);
}

// Random reads and moves across several cache blocks must always deliver the
// bytes at the logical position, also right after a long forward move.
TEST(File, DiskFileThroughItsBlockCacheMatchesTheBytes)
{
    test::cTempDir dir;
    const std::string bytes = Pattern(3 * cDiskFile::BLOCK_SIZE / 2 + 77);
    test::WriteFile(dir / "big.bin", bytes);
    cDiskFile file;
    ASSERT_EQ(file.Open((dir / "big.bin").c_str(), 0), 1);
    ASSERT_EQ(file.GetSize(), static_cast<int64_t>(bytes.size()));

    std::string buffer(4096, 0);
    char c;
    ASSERT_EQ(file.Read(buffer.data(), 100), 100);
    // A long forward move followed at once by a short one back. The file has to hold at least
    // 700110 bytes for the read after them to be full.
    EXPECT_EQ(file.Seek(700000, 1), 700100);
    EXPECT_EQ(file.Seek(-10, 1), 700090);
    ASSERT_EQ(file.Read(buffer.data(), 20), 20);
    EXPECT_EQ(buffer.substr(0, 20), bytes.substr(700090, 20));
    // The pushed-back byte is delivered in place of the file's own, and reading it brings the
    // position back to 700110.
    ASSERT_EQ(file.UnRead("x"), 'x');
    ASSERT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, 'x');

    // The fixed seed repeats the same steps on every run, so a reported step number can be
    // reproduced.
    std::mt19937 random(7);
    int64_t pos = file.Tell();
    for (int step = 0; step < 400; ++step) {
        const int64_t size = static_cast<int64_t>(bytes.size());
        if (random() % 2) {
            // Targets run from -5 to size + 4, so both ends are overshot at times. The target is
            // then turned into an offset for the chosen origin: target 100 from position 250 with
            // origin 1 gives -150.
            const int64_t target = static_cast<int64_t>(random() % (size + 10)) - 5;
            const int origin = static_cast<int>(random() % 3);
            const int64_t offset = origin == 0 ? target : origin == 1 ? target - pos : target - size;
            pos = std::clamp<int64_t>(target, 0, size);
            ASSERT_EQ(file.Seek(offset, origin), pos) << "step " << step;
        } else {
            // Stays below the 4096 bytes of the buffer.
            const int64_t want = random() % 3000;
            const int64_t expected = std::min(want, size - pos);
            ASSERT_EQ(file.Read(buffer.data(), want), expected) << "step " << step;
            ASSERT_EQ(buffer.substr(0, expected), bytes.substr(pos, expected)) << "step " << step;
            pos += expected;
        }
        ASSERT_EQ(file.Tell(), pos);
    }
}

// Reads of a block or more go past the block; short moves back right after
// one, and short reads around it, must still find the bytes at the position.
TEST(File, DiskFileLongReadsAndShortMovesMatchTheBytes)
{
    test::cTempDir dir;
    const int64_t block = cDiskFile::BLOCK_SIZE;
    const std::string bytes = Pattern(4 * block + 333);
    test::WriteFile(dir / "big.bin", bytes);
    cDiskFile file;
    ASSERT_EQ(file.Open((dir / "big.bin").c_str(), 0), 1);
    const int64_t size = static_cast<int64_t>(bytes.size());

    // Sized for the longest read in the list. By that step the position is 4 * block + 28, so only
    // 305 bytes are left to deliver.
    std::string buffer(3 * block, 0);
    const struct { int64_t move; int64_t read; } steps[] = {
        { 0, 10 },            // fills a block
        { 0, 2 * block - 10 }, // the rest of it, then a whole block past it
        { -5, 20 },           // back into what the long read delivered
        { -block, block + 1 },
        { 7, 2 * block + 5 },
        { -1, 1 },
        { 0, 3 * block },     // clamped at the end
        { -300, 300 },
    };
    int64_t pos = 0;
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        pos = std::clamp<int64_t>(pos + steps[i].move, 0, size);
        ASSERT_EQ(file.Seek(steps[i].move, 1), pos) << "step " << i;
        const int64_t expected = std::min(steps[i].read, size - pos);
        ASSERT_EQ(file.Read(buffer.data(), steps[i].read), expected) << "step " << i;
        ASSERT_EQ(buffer.substr(0, expected), bytes.substr(pos, expected)) << "step " << i;
        pos += expected;
        ASSERT_EQ(file.Tell(), pos) << "step " << i;
    }
}

// The block is taken at the first refill and kept across opens: a later file
// that wants a larger one must not be read into the smaller.
TEST(File, DiskFileReopenedOnLargerFilesReadsThemWhole)
{
    test::cTempDir dir;
    cDiskFile file;
    // The sizes grow past one block and then shrink, so that bytes left over from a larger file
    // would show in the last one. Cutting off size % 7 bytes starts the contents at different
    // points of the pattern.
    for (const int64_t size : { int64_t{ 10 }, int64_t{ 5000 }, int64_t{ cDiskFile::BLOCK_SIZE } + 3, int64_t{ 20 } }) {
        const std::string bytes = Pattern(static_cast<size_t>(size)).substr(static_cast<size_t>(size % 7));
        const std::string name = "f" + std::to_string(size) + ".bin";
        test::WriteFile(dir / name, bytes);
        ASSERT_EQ(file.Open((dir / name).c_str(), 0), 1) << size;
        char first[3] = {};
        ASSERT_EQ(file.Read(first, 3), 3) << size;
        ASSERT_EQ(file.Seek(-2, 1), 1) << size;
        EXPECT_EQ(Rest(file), bytes.substr(1)) << size;
    }
}

TEST(File, DiskFileSizeGivenAtOpenIsKept)
{
    test::cTempDir dir;
    test::WriteFile(dir / "f.txt", "0123456789");
    cDiskFile file;
    // A size other than 0 is taken as the file's length, so reading ends after four of its ten
    // bytes; 0 uses the real size.
    ASSERT_EQ(file.Open((dir / "f.txt").c_str(), 4), 1);
    EXPECT_EQ(file.GetSize(), 4);
    EXPECT_EQ(Rest(file), "0123");
    EXPECT_EQ(file.Open((dir / "missing.txt").c_str(), 0), 0);
    EXPECT_EQ(file.Open(nullptr, 0), 0);
}

TEST(File, TextReaders)
{
    enum eOp { INT, FLOAT, STR5, STRING };
    // A number must end at a blank, a line end, a NUL or the end of the file; "12ab", ".5" and
    // "1e3" are refused with nothing consumed. A NUL after it is consumed, a blank is not. For "0"
    // the result is 0 although the number is stored. ReadStr with 5 keeps four characters and
    // drops the fifth, so "abcdefgh" leaves "fgh".
    const struct
    {
        const char* text;
        // Given explicitly because some texts contain a NUL, where strlen would stop.
        size_t length;
        eOp op;
        int result;
        const char* value;  // the number or text read
        const char* rest;   // what the file holds next
    } cases[] = {
        { "12ab", 4, INT, 0, "", "12ab" },
        { "12 x", 4, INT, 1, "12", " x" },
        { "0", 1, INT, 0, "0", "" },
        { "  -7\n", 5, INT, 1, "-7", "\n" },
        { "x1", 2, INT, 0, "", "x1" },
        { "34\0z", 4, INT, 1, "34", "z" },
        { "3.25 ", 5, FLOAT, 1, "3.25", " " },
        { ".5", 2, FLOAT, 0, "", ".5" },
        { "1e3", 3, FLOAT, 0, "", "1e3" },
        { "abcdefgh", 8, STR5, 0, "abcd", "fgh" },
        { "ab\r\ncd", 6, STR5, 0, "ab", "cd" },
        { "a\0b", 3, STR5, 0, "a", "b" },
        { "  word next", 11, STRING, 1, "word", "next" },
        { "w\0x", 3, STRING, 1, "w", "x" },
        { "   ", 3, STRING, 0, "", "" },
    };
    for (const auto& c : cases) {
        cMemFile file;
        ASSERT_EQ(file.Open(c.text, static_cast<int64_t>(c.length)), 1);
        char text[1024] = {};
        int result = 0;
        std::string value;
        if (c.op == INT) {
            // 99 stands for "not written" and occurs in no case, so a refused number shows up as
            // an empty value.
            int n = 99;
            result = file.ReadInt(&n);
            value = n == 99 ? "" : std::to_string(n);
        } else if (c.op == FLOAT) {
            float f = 99.0f;
            result = file.ReadFloat(&f);
            value = f == 99.0f ? "" : (f == 3.25f ? "3.25" : std::to_string(f));
        } else if (c.op == STR5) {
            file.ReadStr(text, 5);
            value = text;
        } else {
            result = file.ReadString(text);
            value = text;
        }
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(Rest(file), c.rest) << c.text;
    }
}

TEST(File, LongWordsAreCutAtTheirBuffer)
{
    const std::string word(1500, 'w');
    cMemFile file;
    ASSERT_EQ(file.Open(word.data(), static_cast<int64_t>(word.size())), 1);
    char text[1024];
    EXPECT_EQ(file.ReadString(text), 1);
    EXPECT_EQ(strlen(text), 1023u);
    // 1023 letters and the terminator fill the buffer; the letter that no longer fits is consumed
    // too, hence 1024.
    EXPECT_EQ(file.Tell(), 1024);
}

TEST(File, PushBackHoldsOneKilobyte)
{
    const char data[] = "abc";
    cMemFile file;
    ASSERT_EQ(file.Open(data, 3), 1);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(file.UnRead("z"), 'z') << i;
    EXPECT_EQ(file.UnRead("y"), 0);
    // Each pushed-back byte moves the position back by one, so from the start of the file it goes
    // negative.
    EXPECT_EQ(file.Tell(), -1024);
    // Moving forward drops pushed-back bytes first.
    EXPECT_EQ(file.Seek(1024, 1), 0);
    EXPECT_EQ(Rest(file), "abc");
}

TEST(File, PathHelpers)
{
    // dir is the length of the directory part with its last separator, so "a\b.txt" gives 2. A
    // path that ends in a separator has a null base name and a length of 0.
    const struct { const char* path; const char* base; int dir; const char* ext; char drive; } cases[] = {
        { "a\\b.txt", "b.txt", 2, "txt", 0 },
        { "b.txt", "b.txt", 0, "txt", 0 },
        { "a\\", nullptr, 0, nullptr, 0 },
        { "map.lake.bsp", "map.lake.bsp", 0, "bsp", 0 },
        { "name.", "name.", 0, nullptr, 0 },
        { "d:\\x", "x", 3, nullptr, 'd' },
    };
    for (const auto& c : cases) {
        const char* base = cFile::GetBaseName(c.path);
        EXPECT_STREQ(base, c.base) << c.path;
        EXPECT_EQ(cFile::GetDirName(c.path), c.dir) << c.path;
        EXPECT_STREQ(cFile::GetExtension(c.path), c.ext) << c.path;
        EXPECT_EQ(cFile::GetDrive(c.path), c.drive) << c.path;
    }
    EXPECT_EQ(cFile::GetBaseName(nullptr), nullptr);
    EXPECT_EQ(cFile::GetDrive(nullptr), 0);
}

TEST(File, MemoryFileReleasesOnlyBlocksItOwns)
{
    char local[8] = "abcdefg";
    cMemFile borrowed;
    EXPECT_EQ(borrowed.Open(local, 0), 0);  // a block it does not own stays untouched
    EXPECT_STREQ(local, "abcdefg");

    cMemFile owner(1);
    // An owning file releases its block through the counted allocator, so the block has to come
    // from there too.
    char* block = static_cast<char*>(cDebugSystem::SafeMalloc(4));
    memcpy(block, "wxyz", 4);
    ASSERT_EQ(owner.Open(block, 4), 1);
    EXPECT_EQ(Rest(owner), "wxyz");
    owner.Close();  // released here, through the counted allocator
}

TEST(File, EntryPoolServesSmallPiecesAligned)
{
    EXPECT_EQ(FileSystemGetStaticMemory(0, 1), nullptr);
    // One piece can be 4079 bytes at most; 4080 is refused, as is 0.
    EXPECT_EQ(FileSystemGetStaticMemory(4080, 1), nullptr);
    void* big = FileSystemGetStaticMemory(4079, 1);
    ASSERT_NE(big, nullptr);
    memset(big, 1, 4079);
    // An odd-sized piece may leave the next free byte off a four-byte boundary, which the aligned
    // request after it has to make up for.
    FileSystemGetStaticMemory(3, 1);
    void* aligned = FileSystemGetStaticMemory(8, 4);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 4, 0u);
    EXPECT_STREQ(FileSystemStrdup("TEXTURES\\"), "TEXTURES\\");
    FileSystemFreeAllStaticMemory();
}
