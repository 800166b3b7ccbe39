/*
 * Writes, reads and deletes registry values in a private key store and checks results, sizes and
 * log text. The fixture points TOLVAR_REGISTRY into a temporary directory and hooks the debug
 * print, so a case starts with no keys and an empty g_log. The size argument goes in as the
 * capacity of the buffer and comes back as the size of the value, also when the buffer was too
 * small, and the tables list both.
 */
#include "engine/core/system/Registry.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/Drive.h"
#include "support/Files.h"

namespace {

const char kKey[] = "SOFTWARE\\Norvellium Value\\Quillmoor\\Tolvar";

std::string g_log;
int CaptureHook(const char* text)
{
    g_log += text;
    return 0;
}

// A key store of its own in a fresh directory, which is also the working
// directory (the log file lands there), and the log lines of the test.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before the first registry call of the case, so that nothing reaches a
        // store shared with other cases.
        setenv("TOLVAR_REGISTRY", (m_dir / "registry").c_str(), 1);
        // A back-trace an earlier case caught leaves its line open: end it before listening.
        cDebugSystem::EndTraceLine();
        m_pfnPrevious = cDebugSystem::m_pfnPrintHook;
        cDebugSystem::m_pfnPrintHook = CaptureHook;
        g_log.clear();
    }
    void TearDown() override
    {
        cDebugSystem::m_pfnPrintHook = m_pfnPrevious;
        unsetenv("TOLVAR_REGISTRY");
    }
    test::cTempDir m_dir{ true };
    tPrintHook m_pfnPrevious = nullptr;
};

} // namespace

TEST_F(RegistryTest, ReadsWhatWasWrittenWithNamesInAnyCase)
{
    ASSERT_EQ(SetRegVal(kKey, "Path1", "D:\\Games\\Big Lake"), 1);
    char buffer[1024] = "untouched";
    uint32_t size = sizeof(buffer);
    ASSERT_EQ(GetRegVal("software\\norvellium value\\QUILLMOOR\\tolvar", "PATH1", buffer, &size), 1) << g_log;
    EXPECT_STREQ(buffer, "D:\\Games\\Big Lake");
    EXPECT_EQ(size, strlen("D:\\Games\\Big Lake") + 1); // stored with its terminator

    ASSERT_EQ(SetRegVal(kKey, "path1", "E:\\"), 1); // overwrites, whatever the case
    size = sizeof(buffer);
    ASSERT_EQ(GetRegVal(kKey, "Path1", buffer, &size), 1);
    EXPECT_STREQ(buffer, "E:\\");
    EXPECT_EQ(g_log, "");
}

TEST_F(RegistryTest, FailuresAreLoggedAndGiveZero)
{
    ASSERT_EQ(SetRegVal(kKey, "Save", "C:\\Saves\\Long Directory Name"), 1);
    // The size is changed only when the value exists but does not fit: the path has 28 characters,
    // so 29 bytes with its terminator are asked for. A missing value or key leaves it at 64.
    const struct
    {
        const char* key;
        const char* value;
        uint32_t size;
        const char* log;
        uint32_t sizeAfter;
    } cases[] = {
        { kKey, "Path1", 64, "Registry error #2 : ", 64 },
        { "SOFTWARE\\Nobody", "Path1", 64, "Registry error: unable to open registry !\n", 64 },
        { kKey, "Save", 8, "Registry error #234 : ", 29 },
    };
    for (const auto& c : cases) {
        g_log.clear();
        char buffer[64] = "untouched";
        uint32_t size = c.size;
        EXPECT_EQ(GetRegVal(c.key, c.value, buffer, &size), 0) << c.key << " " << c.value;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(g_log.rfind(c.log, 0), 0u) << g_log;
        EXPECT_EQ(g_log.find('\n'), g_log.size() - 1) << "one line: " << g_log;
        EXPECT_EQ(size, c.sizeAfter) << c.value;
        // Lines with an error number go on with a text for it, so they must be longer than the
        // prefix and the newline; the line for a key that cannot be opened is complete as listed.
        if (std::string(c.log).find('#') != std::string::npos) {
            EXPECT_GT(g_log.size(), strlen(c.log) + 1) << "the error needs its text: " << g_log;
        }
    }
}

TEST_F(RegistryTest, TextStoredWithoutTerminatorComesBackTerminated)
{
    platform::tRegKey key;
    // Written through the platform layer because SetRegVal would store the terminator as well.
    ASSERT_EQ(platform::CreateRegKey(platform::HKEY_LOCAL_MACHINE, kKey, platform::KEY_ALL_ACCESS, &key), platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::SetRegValue(key, "Path1", platform::REG_SZ, "abc", 3), platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::SetRegValue(key, "Raw", platform::REG_BINARY, "abc", 3), platform::ERROR_SUCCESS);
    platform::CloseRegKey(key);
    // Text gets a terminator on reading, which needs one byte more than is stored: with 4 bytes
    // abc fits and 3 is reported, with 3 the call fails and asks for 4.
    const struct
    {
        const char* value;
        uint32_t size;
        int result;
        const char* text;
        uint32_t sizeAfter;
    } cases[] = {
        { "Path1", 4, 1, "abc", 3 },
        { "Path1", 3, 0, nullptr, 4 },
        { "Raw", 3, 1, "abczz", 3 }, // binary values are left as they are
    };
    for (const auto& c : cases) {
        g_log.clear();
        char buffer[6] = "zzzzz";
        uint32_t size = c.size;
        EXPECT_EQ(GetRegVal(kKey, c.value, buffer, &size), c.result) << c.value << " " << c.size;
        if (c.result) {
            EXPECT_STREQ(buffer, c.text) << c.value;
        } else {
            EXPECT_EQ(g_log.rfind("Registry error #234 : ", 0), 0u) << g_log;
        }
        EXPECT_EQ(size, c.sizeAfter) << c.value << " " << c.size;
    }
}

TEST_F(RegistryTest, KeyFormCreatesThePathAndParentFormNeedsTheParent)
{
    // Six arguments name a parent, a subkey and a value. The parent does not exist yet, so the
    // call fails.
    EXPECT_EQ(SetRegVal(platform::HKEY_CURRENT_USER, "Software\\A", "B", "V", platform::REG_SZ, "x"), 0);
    EXPECT_EQ(g_log, "Registry error: unable to open registry !\n");

    // Five arguments name the whole path and create the missing parts of it, which gives the next
    // call the parent it needs.
    ASSERT_EQ(SetRegVal(platform::HKEY_CURRENT_USER, "Software\\A\\B\\C", "V", platform::REG_SZ, "1"), 1);
    ASSERT_EQ(SetRegVal(platform::HKEY_CURRENT_USER, "Software\\A", "D", "V", platform::REG_SZ, "2"), 1);

    char buffer[16];
    uint32_t size = sizeof(buffer);
    uint32_t type = 0;
    ASSERT_EQ(GetRegVal(platform::HKEY_CURRENT_USER, "Software\\A\\D", "V", &type, buffer, &size), 1);
    EXPECT_STREQ(buffer, "2");
    EXPECT_EQ(type, platform::REG_SZ);
    size = sizeof(buffer);
    // The short form looks under HKEY_LOCAL_MACHINE, while this key was made under
    // HKEY_CURRENT_USER.
    EXPECT_EQ(GetRegVal("Software\\A\\D", "V", buffer, &size), 0) << "another root";
}

TEST_F(RegistryTest, DeletesValues)
{
    ASSERT_EQ(SetRegVal(kKey, "Save", "x"), 1);
    EXPECT_EQ(DelRegVal(kKey, "SAVE"), 1);
    g_log.clear();
    // The key is still there but its value is gone, hence error 2 and not the message for a key
    // that cannot be opened.
    EXPECT_EQ(DelRegVal(kKey, "Save"), 0);
    EXPECT_EQ(g_log.rfind("Registry error #2 : ", 0), 0u) << g_log;
    g_log.clear();
    EXPECT_EQ(DelRegVal("SOFTWARE\\Nobody", "Save"), 0);
    EXPECT_EQ(g_log, "Registry error: unable to open registry !\n");
}

TEST_F(RegistryTest, WideFormConvertsAndCutsToTheBuffer)
{
    const char lake[] = "Lac \xc3\xa9t\xc3\xa9 \xf0\x9f\x90\x9f"; // a fish outside the 16-bit plane: 11 characters
    const char accents[] = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"; // 6 characters, 11 bytes
    ASSERT_EQ(SetRegVal(kKey, "Lake", lake), 1);
    ASSERT_EQ(SetRegVal(kKey, "Accents", accents), 1);
    const struct
    {
        const char* value;
        int32_t size;
        int result;
        const char* text;
        int32_t sizeAfter;
    } cases[] = {
        { "Lake", 64, 1, lake, 11 },
        { "Lake", 11, 1, "Lac \xc3\xa9t\xc3\xa9 ", 11 }, // the fish's four bytes do not fit
        { "Lake", 10, 0, "untouched", 11 },
        { "Accents", 6, 1, "\xc3\xa9\xc3\xa9", 6 },     // cut between characters, never inside one
        { "Missing", 6, 0, "untouched", 6 },
    };
    // The size counts 16-bit units with the terminator both ways, and the same number limits the
    // UTF-8 bytes written. The five accents take 6 units, so 6 passes, but only 5 bytes are left
    // for text and two accents of 2 bytes fit.
    for (const auto& c : cases) {
        char buffer[64] = "untouched";
        int32_t size = c.size;
        uint32_t type = 0;
        EXPECT_EQ(GetRegVal(platform::HKEY_LOCAL_MACHINE, kKey, c.value, &type, buffer, &size), c.result) << c.value << " " << c.size;
        EXPECT_STREQ(buffer, c.text) << c.value << " " << c.size;
        EXPECT_EQ(size, c.sizeAfter) << c.value << " " << c.size;
    }
}

TEST(RegistryText, ErrorTextsAndDrives)
{
    const std::string missing = GetRegErrorText(2);
    const std::string unknown = GetRegErrorText(0xdeadbeef);
    EXPECT_NE(missing, unknown);
    EXPECT_EQ(missing.back(), '\n');
    EXPECT_EQ(unknown.back(), '\n');
    EXPECT_EQ(GetDriveTypeOf('Q'), platform::DRIVE_NO_ROOT_DIR);
}
