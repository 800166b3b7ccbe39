/*
 * Saves and loads slots in a temporary directory and checks the files byte by byte. The save path
 * writes through the g_pfnFsWrite pointer, which a test swaps for a function that runs out of room
 * after a set number of bytes. A failed save must leave the old slot, the last-save name and the
 * directory as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "game/core/MenuManager.h"
#include "platform/system/FileSystem.h"
#include "support/Files.h"

namespace {

// Kept at file level because the replaced write is a plain function pointer and can carry no state
// of its own.
ssize_t s_nWriteBudget = 0;

// Writes until the budget is spent, then fails as a full disk does.
ssize_t WriteWithinBudget(int handle, const void* bytes, size_t size)
{
    if (s_nWriteBudget <= 0)
        return -1;
    // With 100 left, a request for 600 bytes writes 100 and returns 100, a short write; the next
    // call returns -1.
    const ssize_t written = ::write(handle, bytes, std::min(size, size_t(s_nWriteBudget)));
    if (written > 0)
        s_nWriteBudget -= written;
    return written;
}

class MenuSaveSlot : public ::testing::Test
{
protected:
    MenuSaveSlot() { m_Menus.SetSaveDirectory((m_Home.Path() / "Saves").c_str()); }
    // The pointer is global, so it is put back here too, however the test ends.
    ~MenuSaveSlot() override { g_pfnFsWrite = ::write; }
    int Save(int slot, const std::string& bytes)
    {
        cByteStream stream;
        stream.InternalWrite(int(bytes.size()), bytes.data());
        return m_Menus.SavePC(slot, stream);
    }
    std::string Saved(const char* name) { return test::ReadFile(m_Home.Path() / "Saves" / name); }

    test::cTempDir m_Home;
    cMenuManager m_Menus;
};

TEST_F(MenuSaveSlot, ASaveReplacesTheSlotWholeOrNotAtAll)
{
    const std::string first(500, 'a');
    ASSERT_EQ(Save(0, first), SAVE_CODE_SAVED);
    EXPECT_EQ(Saved("QX_0"), first);
    EXPECT_EQ(Saved("Lastsave.sav"), "QX_0") << "the bare name, no line end";

    // The budgets fail the 600-byte save at its first write, part way, and one byte short of the
    // old save's 500.
    for (ssize_t budget : { 0, 100, 499 }) {
        g_pfnFsWrite = WriteWithinBudget;
        s_nWriteBudget = budget;
        EXPECT_EQ(Save(0, std::string(600, 'b')), SAVE_CODE_SAVE_FAILED) << budget;
        g_pfnFsWrite = ::write;
        EXPECT_EQ(Saved("QX_0"), first) << "the old save stays whole after " << budget << " bytes";
        EXPECT_EQ(Saved("Lastsave.sav"), "QX_0");
        for (const auto& entry : std::filesystem::directory_iterator(m_Home.Path() / "Saves"))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " is left behind";
    }
    ASSERT_EQ(Save(3, "c"), SAVE_CODE_SAVED);
    EXPECT_EQ(Saved("Lastsave.sav"), "QX_3");
}

TEST_F(MenuSaveSlot, ALoadRefusesAFileTooLargeForASave)
{
    // 1048576 bytes is the largest file taken, one more is refused, and an empty file has a code
    // of its own.
    const struct { size_t size; int code; } cases[] = {
        { 1u << 20, SAVE_CODE_LOADED }, { (1u << 20) + 1, SAVE_CODE_LOAD_FAILED }, { 0, SAVE_CODE_LOAD_EMPTY },
    };
    std::filesystem::create_directories(m_Home.Path() / "Saves");
    for (const auto& c : cases) {
        test::WriteFile(m_Home.Path() / "Saves/QX_1", std::string(c.size, 'x'));
        cByteStream stream;
        EXPECT_EQ(m_Menus.LoadPC(1, stream), c.code) << c.size;
    }
}

} // namespace
