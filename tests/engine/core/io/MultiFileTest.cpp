/*
 * Builds packs in memory and checks how cMultiFile walks them. Open takes the whole pack and
 * answers 1 or 0; after that LoadNext moves to the next file and returns its name, and Read, Seek
 * and GetSize work inside that file alone. The second test damages a good pack in one place per
 * case and expects Open to refuse it with a message in the log.
 */
#include "engine/core/io/MultiFile.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "support/LogCapture.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/PackWriter.h"

namespace {

// Overwrites four bytes in place, so the length of the pack and the position of everything after
// them stay the same.
void PutAt(std::string& bytes, size_t at, uint32_t value)
{
    std::string word;
    tools::PutLe32(word, value);
    bytes.replace(at, 4, word);
}

} // namespace

TEST(MultiFile, PresentsThePackedFilesOneAfterTheOther)
{
    const std::string a(100, 'a'), b(150, 'b');
    const std::string pack = tools::MakePack({ { "first.tga", a }, { "second.lua", b }, { "third.txt", "xyz" } });
    cMultiFile file;
    ASSERT_EQ(file.Open(pack.data(), static_cast<int64_t>(pack.size())), 1);
    EXPECT_EQ(file.GetCount(), 3);

    char buffer[300];
    EXPECT_STREQ(file.LoadNext(), "first.tga");
    EXPECT_EQ(file.GetSize(), 100);
    EXPECT_EQ(file.Read(buffer, 10), 10);
    // Only 10 of the 100 bytes were read, yet LoadNext goes to the next file and not to the rest
    // of this one.
    EXPECT_STREQ(file.LoadNext(), "second.lua");
    EXPECT_EQ(file.Read(buffer, 200), 150);
    EXPECT_EQ(std::string(buffer, 150), b);
    // The read stopped at 150, the end of the file, so 20 back from the current position is 130.
    EXPECT_EQ(file.Seek(-20, 1), 130);
    EXPECT_EQ(file.Read(buffer, 5), 5);
    EXPECT_STREQ(file.LoadNext(), "third.txt");
    EXPECT_EQ(file.Read(buffer, 10), 3);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    EXPECT_EQ(file.LoadNext(), nullptr);
    EXPECT_EQ(file.LoadNext(), nullptr);

    const std::string none = tools::MakePack({});
    cMultiFile empty;
    ASSERT_EQ(empty.Open(none.data(), static_cast<int64_t>(none.size())), 1);
    EXPECT_EQ(empty.LoadNext(), nullptr);
}

// A damaged directory is refused at open, before anything is allocated for it.
TEST(MultiFile, DamagedDirectoriesAreRefused)
{
    const struct
    {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* message;
    } cases[] = {
        { "signature", [](std::string& p) { p[0] = 'X'; }, "cMultiFile bad archive signature" },
        { "entry count", [](std::string& p) { PutAt(p, 4, 0x10000000); }, "entries do not fit" },
        { "name table size", [](std::string& p) { PutAt(p, 8 + 16, 0x7FFFFFF0); }, "does not fit" },
        { "name offset", [](std::string& p) { PutAt(p, 8 + 12, 200); }, "outside the name table" },
        { "name end", [](std::string& p) { p[28 + 6] = 'x'; }, "outside the name table" },
        { "short", [](std::string& p) { p.resize(6); }, "" },
        { "last byte cut", [](std::string& p) { p.pop_back(); }, "the files need 5 bytes, 4 follow the directory" },
        { "a size past the pack", [](std::string& p) { PutAt(p, 8, 1000); }, "the files need 1001 bytes" },
    };
    for (const auto& c : cases) {
        // The case offsets fit just this pack: signature at 0, count at 4, a size and a name
        // offset per file from 8, the name table size at 24 and the names from 28. Byte 28 + 6 is
        // the terminator of "b". The data take 4 + 1 = 5 bytes, and a first size of 1000 makes
        // that 1001.
        std::string pack = tools::MakePack({ { "a.tx", "AAAA" }, { "b", "B" } });
        c.damage(pack);
        test::cLogCapture log;
        cMultiFile file;
        EXPECT_EQ(file.Open(pack.data(), static_cast<int64_t>(pack.size())), 0) << c.what;
        // An empty message is found in any log, so the "short" case checks just the refusal.
        EXPECT_TRUE(log.Has(c.message)) << c.what << ": " << log.Get();
        EXPECT_EQ(file.LoadNext(), nullptr) << c.what;
    }
}
