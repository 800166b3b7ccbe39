/*
 * Drives the content tree writer in temporary directories and checks what it leaves on disk, in
 * its manifest, in Errors() and in Entries(). A tree object is given a root and a flag, true for a
 * partial run and false for a whole one; names are written through it and WriteManifest closes the
 * run. The manifest is what joins runs: a later object on the same root learns from it which files
 * an earlier one made. Files the tests write past the tree object stand for those made by hand or
 * changed by the player.
 */
#include "tools/mkcontent/Tree.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// Looks for a part of a message, since the errors also carry the name and other details. An empty
// list gives false.
bool Holds(const std::vector<std::string>& errors, const std::string& piece)
{
    for (const std::string& error : errors)
        if (error.find(piece) != std::string::npos)
            return true;
    return false;
}

// Files larger than the limit cannot be written while it holds.
class cFileSizeLimit
{
public:
    // The limit holds for the whole process, so an object of this class should live only around
    // the writes under test.
    explicit cFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error the tree can report, so this comes before the limit is lowered.
        m_pfnPrevious = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Previous;
        // Only the soft limit is lowered. A process without privileges could not raise the hard
        // one again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~cFileSizeLimit()
    {
        // The limit is lifted before the signal gets its old handler back, so no write can meet
        // the limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_Previous);
        signal(SIGXFSZ, m_pfnPrevious);
    }

private:
    rlimit m_Previous;
    void (*m_pfnPrevious)(int);
};

} // namespace

TEST(ContentTree, RefusesNamesThatLeaveTheTreeOrThatTheGameCannotTellApart)
{
    test::cTempDir dir;
    const fs::path root = dir.Path() / "tree";
    mkcontent::cContentTree tree(root, false);
    ASSERT_TRUE(tree.MakeLayout());
    ASSERT_TRUE(tree.Write("Tolvar/Text/order.txt", "loose"));
    // Written past the tree object, so the tree can learn of this file only from the disk. The
    // last two cases clash with it and its folder.
    test::WriteFile((root / "Tolvar/Packs/old.mtp").string(), "made by hand");

    // The rows about case, a second write and a folder's name depend on the order.txt written
    // above.
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {
        { "", "an empty name" },
        { "/tmp/escape.txt", "an absolute path" },
        { "Tolvar/../../escape.txt", "a part '..'" },
        { "Tolvar/./a.txt", "a part '.'" },
        { "Tolvar//a.txt", "a part ''" },
        { "Tolvar/Text/", "a part ''" },
        { "Tolvar/Text\\a.txt", "reads as a separator" },
        { "Tolvar/a\nb.txt", "a control character" },
        { "manifest.txt", "outside bin, Tolvar and Saves" },
        { "Other/a.txt", "outside bin, Tolvar and Saves" },
        { "Tolvar/Text/ORDER.txt", "differs only in case from 'Tolvar/Text/order.txt'" },
        { "Tolvar/TEXT/other.txt", "differs only in case from 'Tolvar/Text'" },
        { "Tolvar/Text/order.txt", "written twice" },
        { "Tolvar/Text", "a folder of the tree has that name" },
        { "Tolvar/packs/new.mtp", "differs only in case from 'Tolvar/Packs' in the tree" },
        { "Tolvar/Packs/OLD.mtp", "differs only in case from 'Tolvar/Packs/old.mtp' in the tree" },
    };
    for (const auto& c : cases) {
        // The content differs from what the files hold, so an overwrite by a refused name would
        // show in the checks below.
        EXPECT_FALSE(tree.Write(c.name, "refused")) << c.name;
        EXPECT_TRUE(Holds(tree.Errors(), std::string(c.reason))) << c.name << ": " << tree.Errors().back();
    }
    // From the root, 'Tolvar/../../escape.txt' would land here, beside the tree.
    EXPECT_FALSE(fs::exists(dir.Path() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/tmp/escape.txt"));
    EXPECT_EQ(test::ReadFile((root / "Tolvar/Text/order.txt").string()), "loose");
    EXPECT_EQ(test::ReadFile((root / "Tolvar/Packs/old.mtp").string()), "made by hand");
    ASSERT_TRUE(tree.WriteManifest());
    // A line holds the name, the size in bytes and eight hex digits. Neither the refused names nor
    // the file made by hand are listed.
    EXPECT_EQ(test::ReadFile((root / "manifest.txt").string()), "Tolvar/Text/order.txt 5 83e4b9fb\n");
}

TEST(ContentTree, AWriteFailingPartWayLeavesNoFileAndNoManifestLine)
{
    test::cTempDir dir;
    const fs::path root = dir.Path() / "tree";
    // Stands there before the run, to show that a failed write doesn't leave the older content
    // behind under the name either.
    test::WriteFile((root / "Tolvar/big.bin").string(), "an older file of this name");
    mkcontent::cContentTree tree(root, false);
    ASSERT_TRUE(tree.MakeLayout());
    {
        // The inner block ends the limit before the manifest is written and the results are read.
        const cFileSizeLimit limit(4096);
        EXPECT_TRUE(tree.Write("Tolvar/small.txt", "fits"));
        // The first 4096 bytes are accepted and the rest refused, so the failure comes in the
        // middle of the file, as the message below states.
        EXPECT_FALSE(tree.Write("Tolvar/big.bin", std::string(100000, 'b')));
    }
    EXPECT_TRUE(Holds(tree.Errors(), "Tolvar/big.bin: the write failed after 4096 of 100000 bytes"))
        << ::testing::PrintToString(tree.Errors());
    EXPECT_FALSE(fs::exists(root / "Tolvar/big.bin"));
    // Nothing half-written is left anywhere in the tree.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "small.txt") << entry.path();
    // Written only after the walk above, which would have taken manifest.txt for a leftover.
    ASSERT_TRUE(tree.WriteManifest());
    EXPECT_EQ(test::ReadFile((root / "manifest.txt").string()), "Tolvar/small.txt 4 fa501b18\n");
}

TEST(ContentTree, AWholeRunReplacesTheFilesOfTheLastOneAPartialRunKeepsThem)
{
    test::cTempDir dir;
    const fs::path root = dir.Path() / "tree";
    {
        mkcontent::cContentTree first(root, false);
        ASSERT_TRUE(first.Write("Tolvar/old.txt", "old"));
        ASSERT_TRUE(first.Write("Tolvar/kept.txt", "kept"));
        ASSERT_TRUE(first.WriteManifest());
    }
    // In no manifest, so no run may remove it.
    test::WriteFile((root / "Tolvar/mine.txt").string(), "made by hand");
    {
        mkcontent::cContentTree partial(root, true);
        ASSERT_TRUE(partial.Write("Tolvar/new.txt", "new"));
        ASSERT_TRUE(partial.WriteManifest());
        // The two files of the first run, taken over from its manifest, and the new one.
        EXPECT_EQ(partial.Entries().size(), 3u);
    }
    EXPECT_TRUE(fs::exists(root / "Tolvar/old.txt"));

    // A manifest line leading out of the tree never removes anything.
    test::WriteFile((dir.Path() / "outside.txt").string(), "not the tree's");
    // Replaces the manifest by hand. The sums don't belong to the files, yet old.txt is still
    // removed below, so the removal goes by name. The new.txt of the partial run is no longer
    // listed.
    test::WriteFile((root / "manifest.txt").string(),
                    "../outside.txt 14 00000000\nTolvar/kept.txt 4 00000000\nTolvar/old.txt 3 00000000\n");
    mkcontent::cContentTree whole(root, false);
    ASSERT_TRUE(whole.Write("Tolvar/kept.txt", "kept again"));
    ASSERT_TRUE(whole.WriteManifest());
    // Listed by the last manifest and not written in this run, so it goes; mine.txt was not listed
    // and stays.
    EXPECT_FALSE(fs::exists(root / "Tolvar/old.txt"));
    EXPECT_TRUE(fs::exists(root / "Tolvar/mine.txt"));
    EXPECT_TRUE(fs::exists(dir.Path() / "outside.txt"));
    // A whole run starts its list afresh, so only kept.txt is in it.
    EXPECT_EQ(whole.Entries().size(), 1u);
    // The line that leads outside is passed over without an error.
    EXPECT_TRUE(whole.Errors().empty()) << ::testing::PrintToString(whole.Errors());
}

// The settings a game run or the player changed stay over a whole run, which lists the
// bytes it was given all the same; where none stand, they are written.
TEST(ContentTree, AWholeRunKeepsThePlayersSettingsAndWritesThemWhereNoneStand)
{
    test::cTempDir dir;
    const fs::path root = dir.Path() / "tree";
    {
        mkcontent::cContentTree first(root, false);
        ASSERT_TRUE(first.Write("Tolvar/Cfg/console.cfg", "generated"));
        ASSERT_TRUE(first.Write("Tolvar/Text/a.txt", "generated"));
        ASSERT_TRUE(first.WriteManifest());
    }
    // Both files are changed in the same way between the runs, so that only their place in the
    // tree can make the difference: the one under Cfg stays, the one under Text is written anew.
    test::WriteFile((root / "Tolvar/Cfg/console.cfg").string(), "the player's");
    test::WriteFile((root / "Tolvar/Text/a.txt").string(), "damaged");
    {
        mkcontent::cContentTree again(root, false);
        ASSERT_TRUE(again.Write("Tolvar/Cfg/console.cfg", "generated"));
        ASSERT_TRUE(again.Write("Tolvar/Text/a.txt", "generated"));
        ASSERT_TRUE(again.WriteManifest());
        EXPECT_TRUE(again.Errors().empty()) << ::testing::PrintToString(again.Errors());
        ASSERT_EQ(again.Entries().size(), 2u);
        // The entry is made from the bytes given to Write, not from the player's text that remains
        // on disk.
        EXPECT_EQ(again.Entries()[0], mkcontent::EntryOf("Tolvar/Cfg/console.cfg", "generated"));
    }
    EXPECT_EQ(test::ReadFile((root / "Tolvar/Cfg/console.cfg").string()), "the player's");
    EXPECT_EQ(test::ReadFile((root / "Tolvar/Text/a.txt").string()), "generated");
    fs::remove(root / "Tolvar/Cfg/console.cfg");
    // Another whole run on the same root, now with the settings file gone, so there is nothing to
    // keep and the generated text is written.
    mkcontent::cContentTree fresh(root, false);
    ASSERT_TRUE(fresh.Write("Tolvar/Cfg/console.cfg", "generated"));
    EXPECT_EQ(test::ReadFile((root / "Tolvar/Cfg/console.cfg").string()), "generated");
}
