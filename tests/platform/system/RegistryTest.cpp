/*
 * Checks the file-backed key store through its registry-style calls: what is written must come
 * back with type and length, misuse must give the expected error number, and damaged files must
 * cost no more than their damaged parts. The fixture names a store file through TOLVAR_REGISTRY,
 * and tests either fill it through the calls or write its text directly and then open keys on it.
 * The last test drops that variable to check the default location.
 */
#include "platform/system/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "support/Files.h"

using namespace platform;

namespace {

// Each test has a store file of its own.
class KeyStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { setenv("TOLVAR_REGISTRY", m_path.c_str(), 1); }
    void TearDown() override { unsetenv("TOLVAR_REGISTRY"); }

    // A failed creation is recorded but does not stop the test; the caller then gets the 0 the
    // handle started with unless the call changed it.
    tRegKey Create(const char* path)
    {
        tRegKey key = 0;
        EXPECT_EQ(CreateRegKey(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS, &key), ERROR_SUCCESS) << path;
        return key;
    }
    // Returns exactly the bytes the query counted, so a text's closing zero and zeros inside
    // binary data are part of the comparison. Values must fit the 256-byte buffer.
    std::string Read(tRegKey key, const char* name, uint32_t* type = nullptr)
    {
        char buffer[256];
        uint32_t size = sizeof(buffer);
        EXPECT_EQ(QueryRegValue(key, name, type, buffer, &size), ERROR_SUCCESS) << name;
        return std::string(buffer, size);
    }

    test::cTempDir m_dir;
    // Built from m_dir, so it must be declared after it: members are initialised in the order of
    // declaration.
    std::string m_path = m_dir / "conf/tolvar/registry";
};

} // namespace

TEST_F(KeyStoreTest, TypedValuesSurviveTheFile)
{
    const uint32_t dword = 0xdeadbeef;
    // Bytes that a line-based, quoted text format has to escape: zeros, the quote, the backslash,
    // line ends and a byte outside ASCII.
    const char binary[] = { 0, 1, '"', '\\', '\n', '\r', static_cast<char>(0xff), 0 };
    const std::string name = "Odd \"name\" \\ with\ttab";
    tRegKey key = Create("Software\\Test");
    // The size counts the closing zero: five characters and the zero make 6.
    ASSERT_EQ(SetRegValue(key, "Text", REG_SZ, "a b\\c", 6), ERROR_SUCCESS);
    ASSERT_EQ(SetRegValue(key, "Count", REG_DWORD, &dword, 4), ERROR_SUCCESS);
    ASSERT_EQ(SetRegValue(key, name.c_str(), REG_BINARY, binary, sizeof(binary)), ERROR_SUCCESS);
    // A null name addresses the key's default value.
    ASSERT_EQ(SetRegValue(key, nullptr, REG_SZ, "default", 8), ERROR_SUCCESS);
    ASSERT_EQ(CloseRegKey(key), ERROR_SUCCESS);
    EXPECT_EQ(CloseRegKey(key), ERROR_INVALID_HANDLE);

    // A fresh open reads the file again.
    ASSERT_EQ(OpenRegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\\\test\\", KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    uint32_t type = 0;
    // The key was reopened with other letter case, a doubled backslash and a trailing one, and the
    // value names differ in case too; all of them must still match.
    EXPECT_EQ(Read(key, "TEXT", &type), std::string("a b\\c", 6));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(Read(key, "count", &type), std::string(reinterpret_cast<const char*>(&dword), 4));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(Read(key, name.c_str(), &type), std::string(binary, sizeof(binary)));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(Read(key, ""), std::string("default", 8));
    CloseRegKey(key);

    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(m_path).parent_path()))
        EXPECT_EQ(entry.path().filename(), "registry") << "no temporary file left";
}

TEST_F(KeyStoreTest, ErrorNumbers)
{
    tRegKey key = Create("Software\\Test");
    ASSERT_EQ(SetRegValue(key, "Text", REG_SZ, "abcdef", 7), ERROR_SUCCESS);
    tRegKey readOnly = 0;
    // A null path opens the same key again, here with the right to query but not to write.
    ASSERT_EQ(OpenRegKey(key, nullptr, KEY_QUERY_VALUE, &readOnly), ERROR_SUCCESS);
    tRegKey unused = 0;
    char buffer[16];
    uint32_t size = 0;

    EXPECT_EQ(OpenRegKey(HKEY_LOCAL_MACHINE, "Software\\Missing", KEY_QUERY_VALUE, &unused), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenRegKey(12345, "Software", KEY_QUERY_VALUE, &unused), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateRegKey(readOnly, "Sub", KEY_ALL_ACCESS, &unused), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateRegKey(HKEY_LOCAL_MACHINE, std::string(256, 'k').c_str(), KEY_ALL_ACCESS, &unused), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateRegKey(HKEY_LOCAL_MACHINE, "Bad\nName", KEY_ALL_ACCESS, &unused), ERROR_INVALID_PARAMETER);

    size = sizeof(buffer);
    EXPECT_EQ(QueryRegValue(key, "Missing", nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
    // One byte short of the stored seven: the call must fail and still report the size needed.
    size = 6;
    EXPECT_EQ(QueryRegValue(key, "Text", nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    size = 0;
    // Without a buffer the call is a question for the size, so a size of 0 going in is no error.
    EXPECT_EQ(QueryRegValue(key, "Text", nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(QueryRegValue(key, "Text", nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    // The wide form takes two bytes a character: seven characters with the zero need 14, and 13 is
    // one short.
    size = 13;
    EXPECT_EQ(QueryRegValueWide(key, "Text", nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);

    EXPECT_EQ(SetRegValue(readOnly, "Text", REG_SZ, "x", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DeleteRegValue(readOnly, "Text"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetRegValue(key, std::string(kMaxRegValueName + 1, 'n').c_str(), REG_SZ, "x", 2), ERROR_INVALID_PARAMETER);
    // Deletion ignores case as well, so the second call, with the original spelling, finds nothing
    // left.
    EXPECT_EQ(DeleteRegValue(key, "TEXT"), ERROR_SUCCESS);
    EXPECT_EQ(DeleteRegValue(key, "Text"), ERROR_FILE_NOT_FOUND);
    CloseRegKey(readOnly);
    CloseRegKey(key);
}

TEST_F(KeyStoreTest, HostileFilesReadAsFarAsTheyMakeSense)
{
    // The \x00 escape stands for one zero byte, so this value reads back as three bytes: 'o', 'k'
    // and zero.
    const std::string good = "key HKEY_LOCAL_MACHINE\\Software\\Good\nvalue 1 \"V\" \"ok\\x00\"\n";
    // Broken in one way apiece: a value under no key or a refused key, a type beyond 32 bits, cut
    // or unknown escapes, missing or surplus fields. The last has an explicit length because it
    // begins with zero bytes, which would otherwise end it at once.
    const std::string hostile[] = {
        "value 1 \"Orphan\" \"x\"\n",
        "key HKEY_NOWHERE\\X\nvalue 1 \"V\" \"x\"\n",
        "key HKEY_LOCAL_MACHINE\\" + std::string(300, 'k') + "\nvalue 1 \"V\" \"x\"\n",
        "value 9999999999 \"V\" \"x\"\n",
        "value 1 \"V\" \"\\x4\"\n",
        "value 1 \"V\" \"\\q\"\n",
        "value 1 \"V\" \"unterminated\n",
        "value 1 \"V\"\n",
        "value 1 \"V\" \"x\" trailing\n",
        "value \"V\" \"x\"\n",
        "value 1 \"V\" \"\\",
        std::string("\0\0\0\xff\xfe key \r\n\r\n", 14),
    };
    // The bad text stands twice in the file. Ahead of the good key it shows that reading recovers
    // by the next key line; after the Bad key, at the very end of the file, it shows that no value
    // V is made from it. Where the bad text has a refused key line of its own, the value below it
    // must not fall to the Bad key either.
    for (const std::string& bad : hostile) {
        test::WriteFile(m_path, bad + "\n" + good + "key HKEY_LOCAL_MACHINE\\Software\\Bad\n" + bad);
        tRegKey key = 0;
        ASSERT_EQ(OpenRegKey(HKEY_LOCAL_MACHINE, "Software\\Good", KEY_QUERY_VALUE, &key), ERROR_SUCCESS) << bad;
        EXPECT_EQ(Read(key, "V"), std::string("ok", 3)) << bad;
        CloseRegKey(key);
        ASSERT_EQ(OpenRegKey(HKEY_LOCAL_MACHINE, "Software\\Bad", KEY_QUERY_VALUE, &key), ERROR_SUCCESS) << bad;
        uint32_t size = 0;
        EXPECT_EQ(QueryRegValue(key, "V", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << bad;
        CloseRegKey(key);
    }

    // Random bytes: nothing may crash, and a write afterwards gives a readable store.
    std::mt19937 random(7);
    // The generator's fixed seed gives the same fifty files on every run, so a failure can be
    // repeated.
    for (int round = 0; round < 50; ++round) {
        std::string noise(static_cast<size_t>(random() % 600), '\0');
        // The characters come from the format's own words and marks, so the noise often resembles
        // real lines. The literal has 35 characters, and index 35 picks its closing zero, which
        // puts zero bytes into the noise too.
        for (char& c : noise)
            c = static_cast<char>("key value \"\\x0HKEY_LOCAL_MACHINE\n1 "[random() % 36]);
        test::WriteFile(m_path, noise);
        tRegKey key = Create("Software\\After");
        ASSERT_EQ(SetRegValue(key, "V", REG_SZ, "y", 2), ERROR_SUCCESS);
        EXPECT_EQ(Read(key, "V"), std::string("y", 2));
        CloseRegKey(key);
    }
}

TEST_F(KeyStoreTest, DefaultLocationFollowsTheConfigDirectory)
{
    unsetenv("TOLVAR_REGISTRY");
    // Copied into a string before setenv, which may invalidate the pointer getenv gave.
    const std::string previous = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    tRegKey key = Create("Software\\Here");
    EXPECT_EQ(SetRegValue(key, "V", REG_SZ, "z", 2), ERROR_SUCCESS);
    CloseRegKey(key);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "tolvar/registry"));
    if (previous.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
}
