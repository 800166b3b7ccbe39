#include "platform/system/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/Files.h"

namespace fs = std::filesystem;

TEST(FileSystem, NamesFindFilesWhateverTheirCaseOnDisk)
{
    test::cTempDir root;
    test::WriteFile(root / "Tolvar/Cfg/keys.cfg", "keys");
    test::WriteFile(root / "Tolvar/textures/Water.DDS", "dds");
    fs::create_directories(root.Path() / "bin");
    const fs::path previous = fs::current_path();
    fs::current_path(root.Path() / "bin");

    const struct { const char* name; int found; const char* real; } cases[] = {
        { "../tolvar/cfg/keys.cfg", 1, "../Tolvar/Cfg/keys.cfg" },
        { "..\\TOLVAR\\CFG\\KEYS.CFG", 1, "../Tolvar/Cfg/keys.cfg" },
        { "..//Tolvar/./textures\\water.dds", 1, "../Tolvar/./textures/Water.DDS" },
        { "../tolvar/cfg/new.cfg", 0, "../Tolvar/Cfg/new.cfg" },
        { "../nothing/here", 0, "../nothing/here" },
    };
    for (const auto& c : cases) {
        std::string real;
        EXPECT_EQ(FsResolvePath(c.name, real), c.found) << c.name;
        EXPECT_EQ(real, c.real) << c.name;
    }
    EXPECT_EQ(FsFileExists("../TOLVAR/cfg/Keys.cfg"), 1);
    EXPECT_EQ(FsFileExists("../tolvar/cfg"), 0);

    // A new file keeps its own spelling inside the directories found.
    FILE* out = FsFopen("..\\tolvar\\cfg\\Console.cfg", "wt");
    ASSERT_NE(out, nullptr);
    fputs("bind x\n", out);
    fclose(out);
    EXPECT_EQ(test::ReadFile(root / "Tolvar/Cfg/Console.cfg"), "bind x\n");

    const int handle = FsOpenRead("../TOLVAR/CFG/KEYS.CFG");
    ASSERT_GE(handle, 0);
    char buffer[8] = {};
    EXPECT_EQ(FsSeek(handle, 0, 2), 4);
    EXPECT_EQ(FsSeek(handle, 1, 0), 1);
    // Measuring the size leaves the position alone.
    EXPECT_EQ(FsFileSize(handle), 4);
    EXPECT_EQ(FsRead(handle, buffer, 8), 3);
    EXPECT_STREQ(buffer, "eys");
    FsClose(handle);
    EXPECT_EQ(FsFileSize(-1), -1);
    EXPECT_EQ(FsOpenRead("../tolvar/cfg"), -1);
    fs::current_path(previous);
}

TEST(FileSystem, ListingMarksLinksAndDirectories)
{
    test::cTempDir root;
    test::WriteFile(root / "b.txt", "b");
    fs::create_directories(root.Path() / "A");
    fs::create_directory_symlink(root.Path(), root.Path() / "loop");
    std::vector<tFsDirEntry> entries;
    ASSERT_EQ(FsListDir(root.Path().c_str(), entries), 1);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_Name, "A");
    EXPECT_TRUE(entries[0].m_bDir && !entries[0].m_bLink);
    EXPECT_EQ(entries[1].m_Name, "b.txt");
    EXPECT_FALSE(entries[1].m_bDir);
    EXPECT_EQ(entries[2].m_Name, "loop");
    EXPECT_TRUE(entries[2].m_bDir && entries[2].m_bLink);
    EXPECT_EQ(FsListDir((root / "missing").c_str(), entries), 0);
}
