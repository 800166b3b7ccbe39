#include "platform/system/FileSystem.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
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

// The case-blind search keeps what it listed of a directory; a file made or
// removed afterwards must still be found, or not, by the very next search:
// right after the change, within the same tick of the directory's time stamp,
// and after a pause that lets the search trust its listing.
TEST(FileSystem, SearchSeesFilesMadeAndRemovedAtOnce)
{
    test::cTempDir root;
    const struct { const char* make; const char* remove; const char* name; int found; const char* real; } steps[] = {
        { nullptr, nullptr, "lake/NEW.TXT", 0, "lake/NEW.TXT" },
        { "lake/New.txt", nullptr, "lake/NEW.TXT", 1, "lake/New.txt" },
        // Of two names that differ only in case the first in byte order, unless one is spelled as asked.
        { "lake/NEW.txt", nullptr, "lake/new.TXT", 1, "lake/NEW.txt" },
        { nullptr, nullptr, "lake/New.txt", 1, "lake/New.txt" },
        { nullptr, "lake/NEW.txt", "lake/new.TXT", 1, "lake/New.txt" },
        { nullptr, "lake/New.txt", "lake/new.TXT", 0, "lake/new.TXT" },
        { "lake/Deep/Fish.dat", nullptr, "LAKE/DEEP/FISH.DAT", 1, "lake/Deep/Fish.dat" },
        { nullptr, "lake/Deep/Fish.dat", "LAKE/DEEP/FISH.DAT", 0, "lake/Deep/FISH.DAT" },
    };
    fs::create_directories(root.Path() / "lake");
    for (const bool pause : { false, true }) {
        for (const auto& s : steps) {
            const std::string name = root / s.name;
            std::string real;
            if (pause) {
                // A listing made well after the directory's last change is kept.
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                FsResolvePath(name.c_str(), real);
            }
            if (s.make)
                test::WriteFile(root / s.make, s.make);
            if (s.remove)
                fs::remove(root / s.remove);
            EXPECT_EQ(FsResolvePath(name.c_str(), real), s.found) << s.name << (pause ? " after a pause" : "");
            EXPECT_EQ(real, root / s.real) << s.name << (pause ? " after a pause" : "");
            EXPECT_EQ(FsFileExists(name.c_str()), s.found) << s.name;
            const int handle = FsOpenRead(name.c_str());
            EXPECT_EQ(handle >= 0, s.found == 1) << s.name;
            FsClose(handle);
        }
        fs::remove_all(root.Path() / "lake/Deep");
    }
}

// Below a base that exists as spelled only the relative part is searched; a
// base renamed since is searched whole, as FsResolvePath would.
TEST(FileSystem, PathsBelowABaseResolveAsWhole)
{
    test::cTempDir root;
    test::WriteFile(root / "Home/Maps/Lake.map", "map");
    const std::string home = root / "Home";
    const struct { const char* base; const char* relative; int found; const char* real; } cases[] = {
        { "Home", "MAPS\\LAKE.MAP", 1, "Home/Maps/Lake.map" },
        { "Home", "maps/none.map", 0, "Home/Maps/none.map" },
        { "Home", "Nowhere\\LAKE.MAP", 0, "Home/Nowhere/LAKE.MAP" },
        { "Home", "", 1, "Home" },
        { "HOME", "maps\\lake.map", 1, "Home/Maps/Lake.map" },
        { "Gone", "maps\\lake.map", 0, "Gone/maps/lake.map" },
    };
    for (const auto& c : cases) {
        std::string real;
        EXPECT_EQ(FsResolveUnder((root / c.base).c_str(), c.relative, real), c.found) << c.base << " " << c.relative;
        EXPECT_EQ(real, root / c.real) << c.base << " " << c.relative;
    }
}
