/*
 * Checks that a named instance mutex reports an existing holder until that holder lets go, and
 * that a file lock refuses a second opening without changing the file's content. The fixture
 * points XDG_RUNTIME_DIR at a temporary directory before a test and puts the earlier value back
 * afterwards, so the locks don't meet those of a running program.
 */
#include "platform/system/Mutex.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/Files.h"

namespace {

// Lock files go to a fresh runtime directory of the test's own.
class MutexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* old = getenv("XDG_RUNTIME_DIR"))
            m_previous = old;
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // A variable that was unset and one that was set but empty both end up unset here.
        if (m_previous.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
    }
    test::cTempDir m_dir;
    std::string m_previous;
};

} // namespace

TEST_F(MutexTest, SecondHolderSeesItExistsUntilReleased)
{
    // Starts as true, so the check for false shows that the call wrote its answer.
    bool exists = true;
    void* first = platform::CreateInstanceMutex("ZU UNIQUE MUTEX", &exists);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(exists);

    void* second = platform::CreateInstanceMutex("ZU UNIQUE MUTEX", &exists);
    ASSERT_NE(second, nullptr) << "a refused holder still gets a handle to release";
    EXPECT_TRUE(exists);
    platform::ReleaseInstanceMutex(second);

    // The flag is still true from the refused call; false now shows that another name is a lock of
    // its own.
    void* other = platform::CreateInstanceMutex("ANOTHER MUTEX", &exists);
    EXPECT_FALSE(exists);
    platform::ReleaseInstanceMutex(other);

    platform::ReleaseInstanceMutex(first);
    void* third = platform::CreateInstanceMutex("ZU UNIQUE MUTEX", &exists);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(exists);
    platform::ReleaseInstanceMutex(third);
    platform::ReleaseInstanceMutex(nullptr);
}

TEST_F(MutexTest, NamesStayInsideTheRuntimeDirectory)
{
    for (const char* name : { "../../escape", "a/b", "" }) {
        bool exists = true;
        void* handle = platform::CreateInstanceMutex(name, &exists);
        ASSERT_NE(handle, nullptr) << name;
        EXPECT_FALSE(exists) << name;
        platform::ReleaseInstanceMutex(handle);
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        ++files;
    }
    // Released locks leave their files behind, one for each of the three names. A name that
    // escaped the directory or shared a file would lower the count.
    EXPECT_EQ(files, 3);
}

TEST_F(MutexTest, AFileLockIsHeldOnceAndNeverEmptiesTheFile)
{
    const std::string path = (m_dir.Path() / "debug.log").string();
    test::WriteFile(path, "first lines\n");
    const int first = platform::LockFile(path.c_str());
    ASSERT_GE(first, 0);
    // The refusal comes within one process, so the lock belongs to the opening and not to the
    // process.
    EXPECT_EQ(platform::LockFile(path.c_str()), -1) << "held by another opening";
    EXPECT_EQ(test::ReadFile(path), "first lines\n");
    platform::UnlockFile(first);
    const int again = platform::LockFile(path.c_str());
    EXPECT_GE(again, 0) << "given back, it can be taken again";
    platform::UnlockFile(again);
    platform::UnlockFile(-1);
    // The parent directory does not exist, so the file cannot be opened.
    EXPECT_EQ(platform::LockFile((m_dir.Path() / "no" / "such").string().c_str()), -1);
}
