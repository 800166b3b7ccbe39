/*
 * Checks how careers are written to and read from a save directory, and which texts the menus show
 * for the results. The fixture gives each test its own temporary directory and a cMenuManager that
 * saves under it. Saves go to numbered slots or to the autosave, and Lastsave.sav holds the bare
 * name of the file written last, which a load of kLastSaveSlot then follows. Failures are produced
 * by replacing the write function, by damaging files on disk or by making the directory unusable.
 * The message tests at the end need no files.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "game/base/module/MapName.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "platform/system/FileSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// Bytes that WriteWithinBudget may still write. It is shared by successive calls, so a test sets
// it before every save it wants to fail.
ssize_t s_nWriteBudget = 0;

// Writes until the budget is spent, then fails as a full disk does.
ssize_t WriteWithinBudget(int handle, const void* bytes, size_t size)
{
    if (s_nWriteBudget <= 0)
        return -1;
    // The check above keeps the budget positive here, so the cast to size_t cannot wrap. With 100
    // bytes left and 600 asked for, this call writes 100 and reports a short write; only the next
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
    // Puts the real write back even when a test ends early, since the pointer is global and would
    // affect later tests.
    ~MenuSaveSlot() override { g_pfnFsWrite = ::write; }
    // Passes raw bytes straight to SavePC, so these tests control the file's contents exactly and
    // need no career.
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

    // All three budgets are below the 600 bytes of the new save: failure on the first byte, part
    // of the way through, and after 499 bytes, almost the length of the old file.
    for (ssize_t budget : { 0, 100, 499 }) {
        g_pfnFsWrite = WriteWithinBudget;
        s_nWriteBudget = budget;
        EXPECT_EQ(Save(0, std::string(600, 'b')), SAVE_CODE_SAVE_FAILED) << budget;
        // The real write returns before the results are read, so the limit applies to the save
        // alone.
        g_pfnFsWrite = ::write;
        EXPECT_EQ(Saved("QX_0"), first) << "the old save stays whole after " << budget << " bytes";
        EXPECT_EQ(Saved("Lastsave.sav"), "QX_0");
        // An unfinished temporary file must be removed on failure, or the directory would collect
        // one for each failed save.
        for (const auto& entry : std::filesystem::directory_iterator(m_Home.Path() / "Saves"))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " is left behind";
    }
    ASSERT_EQ(Save(3, "c"), SAVE_CODE_SAVED);
    EXPECT_EQ(Saved("Lastsave.sav"), "QX_3");
}

TEST_F(MenuSaveSlot, ALoadRefusesAFileTooLargeForASave)
{
    // The limit is inclusive: 1,048,576 bytes load and one more is refused. An empty file has a
    // code of its own, apart from that of a failed load.
    const struct { size_t size; int code; const char* line; } cases[] = {
        { 1u << 20, SAVE_CODE_LOADED, nullptr },
        { (1u << 20) + 1, SAVE_CODE_LOAD_FAILED, "QX_1' refused: it holds more than 1 MiB\n" },
        { 0, SAVE_CODE_LOAD_EMPTY, "QX_1' refused: it is empty\n" },
    };
    // Nothing has been saved in this test, so the directory has to be made by hand before a file
    // can be put in it.
    std::filesystem::create_directories(m_Home.Path() / "Saves");
    for (const auto& c : cases) {
        test::WriteFile(m_Home.Path() / "Saves/QX_1", std::string(c.size, 'x'));
        test::cLogCapture log;
        cByteStream stream;
        // LoadPC accepts a file of nothing but 'x', so it judges the size and not the contents;
        // whether the bytes form a career is decided in LoadGame.
        EXPECT_EQ(m_Menus.LoadPC(1, stream), c.code) << c.size;
        EXPECT_EQ(log.Count("Career slot '"), c.line ? 1 : 0) << log.Get();
        if (c.line) {
            EXPECT_TRUE(log.Has(c.line)) << log.Get();
        }
    }
}

// The autosave and the file the last save names, through the operations the menus run.
TEST_F(MenuSaveSlot, TheAutosaveAndTheLastSaveRoundTrip)
{
    cProfileManager profile;
    cProfileManager* const previous = g_pProfileManager;
    g_pProfileManager = &profile;
    // The number of fish serves as a fingerprint of a career: a different count goes into each
    // save, so the count after a load tells which file was read.
    const auto fish = [&profile](int count) {
        profile.m_Livewell.Reset();
        for (int i = 0; i < count; ++i)
            profile.m_Livewell.Add(tCaptureRecord{});
    };
    // The fish the slot's career holds, -1 when it does not load.
    const auto load = [this, &profile, &fish](int slot) {
        // Emptied first, so that a count above zero can only have come from the file.
        fish(0);
        m_Menus.SetSaveSlot(slot);
        return m_Menus.LoadGame() ? profile.GetLivewellCount() : -1;
    };
    fish(1);
    m_Menus.SetSaveSlot(cMenuManager::kAutosaveSlot);
    ASSERT_TRUE(m_Menus.SaveGame());
    EXPECT_EQ(Saved("Lastsave.sav"), "Autosave.sav");
    // The autosave slot is -1; this guards against the number being put into an ordinary slot
    // name.
    EXPECT_FALSE(std::filesystem::exists(m_Home.Path() / "Saves/QX_-1"));
    // At this point Lastsave.sav names the autosave, so the one-fish career comes back. After the
    // save to slot 3 the same request gives two.
    EXPECT_EQ(load(cMenuManager::kLastSaveSlot), 1);
    fish(2);
    m_Menus.SetSaveSlot(3);
    ASSERT_TRUE(m_Menus.SaveGame());
    EXPECT_EQ(Saved("Lastsave.sav"), "QX_3");
    EXPECT_EQ(load(cMenuManager::kLastSaveSlot), 2) << "the last save is slot 3";
    // Saving to slot 3 has left the autosave's own file alone.
    EXPECT_EQ(load(cMenuManager::kAutosaveSlot), 1) << "slot -1 loads the autosave";

    // Each damage is refused by the file's name and leaves the career as it was.
    const std::string autosave = Saved("Autosave.sav");
    const struct
    {
        const char* file;
        // A std::string, because one case has a zero byte in the middle: "QX_", the zero and "3"
        // are five bytes, which the explicit length keeps. The literal is split there because
        // "\03" would be read as a single octal escape.
        std::string bytes;
        int code;
        const char* line;  // null: nothing is logged
    } cases[] = {
        { "Lastsave.sav", "QX_3\r\n", SAVE_CODE_LOADED, nullptr },
        { "Lastsave.sav", "Autosave.sav", SAVE_CODE_LOADED, nullptr },
        { "Autosave.sav", "", SAVE_CODE_LOAD_EMPTY, "Career slot '*/Saves/Autosave.sav' refused: it is empty\n" },
        { "Autosave.sav", "garbage", SAVE_CODE_LOAD_EMPTY,
          "Career slot '*/Saves/Autosave.sav' refused: no chunk of the career verifies\n" },
        { "Lastsave.sav", "", SAVE_CODE_LOAD_FAILED, "Last save '*/Saves/Lastsave.sav' refused: it is empty\n" },
        { "Lastsave.sav", "../../../etc/passwd", SAVE_CODE_LOAD_FAILED,
          "Last save '*/Saves/Lastsave.sav' refused: it names no career slot" },
        { "Lastsave.sav", std::string("QX_\0" "3", 5), SAVE_CODE_LOAD_FAILED,
          "Last save '*/Saves/Lastsave.sav' refused: it names no career slot" },
        { "Lastsave.sav", "QX_" + std::string(46, '3'), SAVE_CODE_LOAD_FAILED,
          "Last save '*/Saves/Lastsave.sav' refused: it holds more than a file name\n" },
        { nullptr, "", SAVE_CODE_LOAD_FAILED, nullptr },
    };
    for (const auto& c : cases) {
        // Both files are restored before each case, so the damage of one case cannot reach the
        // next.
        test::WriteFile(m_Home.Path() / "Saves/Autosave.sav", autosave);
        test::WriteFile(m_Home.Path() / "Saves/Lastsave.sav", "Autosave.sav");
        if (c.file)
            test::WriteFile(m_Home.Path() / "Saves" / c.file, c.bytes);
        else
            std::filesystem::remove(m_Home.Path() / "Saves/Lastsave.sav");
        // Five fish are in no saved file, so finding five after a refused load proves that the
        // career was not touched.
        fish(5);
        m_Menus.SetSaveSlot(cMenuManager::kLastSaveSlot);
        test::cLogCapture log;
        EXPECT_EQ(m_Menus.LoadGame(), c.code == SAVE_CODE_LOADED) << c.bytes;
        EXPECT_EQ(m_Menus.GetSaveStatus(), c.code) << c.bytes;
        if (c.code != SAVE_CODE_LOADED) {
            EXPECT_EQ(profile.GetLivewellCount(), 5) << c.bytes;
        }
        const std::string text = log.Get();
        if (!c.line) {
            // This also covers the missing Lastsave.sav: the load fails, but no refusal is logged
            // for a file that is not there.
            EXPECT_EQ(text.find("refused"), std::string::npos) << text;
            continue;
        }
        // The line names the file by its whole path.
        const std::string line(c.line);
        // The '*' in the expected text stands for the temporary directory, which is known only at
        // run time. The text before it, the directory and the text after it are joined and looked
        // for as one piece.
        const size_t star = line.find('*');
        const std::string head = line.substr(0, star) + m_Home.Path().string();
        EXPECT_NE(text.find(head + line.substr(star + 1)), std::string::npos) << c.bytes << "\n" << text;
    }
    g_pProfileManager = previous;
}

// Back from an outing the main menu keeps the career in the autosave, once, the current
// slot left as it was; a failed autosave says so.
TEST_F(MenuSaveSlot, TheMainMenuAutosavesAfterAnOuting)
{
    // Copied into a string because the map name is global and SetMapName is called several times
    // before it is put back.
    const std::string map = GetMapName();
    const fs::path autosave = m_Home.Path() / "Saves/Autosave.sav";
    m_Menus.SetSaveSlot(4);
    SetMapName("menu");
    // Entering the game on the map "menu" does not count as an outing, so opening the main menu
    // writes nothing.
    m_Menus.EnterGame();
    m_Menus.OpenMainMenu("main.lua");
    EXPECT_FALSE(fs::exists(autosave)) << "no outing yet";
    m_Menus.CloseMainMenu();

    SetMapName("sl");
    // Entering on another map marks the outing. The mark survives the return to "menu" and is used
    // up by the next opening of the main menu.
    m_Menus.EnterGame();
    SetMapName("menu");
    m_Menus.EnterGame();
    {
        test::cLogCapture log;
        m_Menus.OpenMainMenu("main.lua");
        EXPECT_TRUE(log.Has("Autosave: the career is kept in '" + autosave.string() + "'\n")) << log.Get();
    }
    EXPECT_TRUE(fs::exists(autosave));
    EXPECT_EQ(Saved("Lastsave.sav"), "Autosave.sav");
    // The autosave was written while slot 4 was selected, so a later manual save still goes to the
    // player's slot.
    EXPECT_EQ(m_Menus.GetSaveSlot(), 4);
    m_Menus.CloseMainMenu();
    // With the file gone, a second autosave would show up as a new file.
    fs::remove(autosave);
    m_Menus.OpenMainMenu("main.lua");
    EXPECT_FALSE(fs::exists(autosave)) << "one autosave an outing";
    m_Menus.CloseMainMenu();

    // The save directory is a file: nothing can be written under it.
    test::WriteFile(m_Home / "blocked", "x");
    m_Menus.SetSaveDirectory((m_Home.Path() / "blocked").c_str());
    SetMapName("sl");
    m_Menus.EnterGame();
    {
        test::cLogCapture log;
        m_Menus.OpenMainMenu("main.lua");
        // The failure must be logged once, not once for each file that could not be written.
        EXPECT_EQ(log.Count("Autosave to '"), 1) << log.Get();
    }
    EXPECT_EQ(m_Menus.GetSaveStatus(), SAVE_CODE_AUTOSAVE_FAILED);
    // Given -1, the message comes from the status the failed autosave left behind, not from a code
    // passed in.
    m_Menus.SetSaveMessage(-1);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Autosave failed!");
    m_Menus.CloseMainMenu();
    SetMapName(map.c_str());
}

} // namespace

TEST(SaveMessages, EachStatusCodeHasItsText)
{
    char buffer[cMenuManager::kMenuTextSize];
    const struct { int code; const char* text; } cases[] = {
        { 313, "Save successful!" },       { 401, "No Tolvar save data." },
        { 312, "Save error!" },            { 410, "Load failed! Data may be corrupt." },
        { 2002, "Insufficient space." },   { 1004, "Overwrite successful!" },
    };
    for (const auto& c : cases) {
        // On success the returned pointer is the caller's own buffer, so the result lives only as
        // long as that buffer.
        EXPECT_EQ(cMenuManager::GetSaveMessage(c.code, buffer, sizeof buffer, 0), buffer) << c.code;
        EXPECT_STREQ(buffer, c.text) << c.code;
    }
    for (int code : { 303, 1005, 0, -1, 0xFFFF }) {
        // The buffer is filled with 'z' so that the check below can tell a wholly zeroed buffer
        // from one where only the first byte was set.
        memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(cMenuManager::GetSaveMessage(code, buffer, sizeof buffer, 0), nullptr) << code;
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0')) << code;
    }
}

TEST(SaveMessages, ThePlaceholderTakesTheNumberWithinTheBuffer)
{
    char buffer[cMenuManager::kMenuTextSize];
    // Every "(x)" is replaced, not just the first, while an unclosed "(x" is plain text and stays.
    const struct { const char* text; int number; const char* composed; } cases[] = {
        { "Free blocks: (x)", 12, "Free blocks: 12" }, { "Free blocks: (x)", -3, "Free blocks: -3" },
        { "(x) of (x)", 4, "4 of 4" },                 { "No number", 4, "No number" },
        { "(x", 4, "(x" },
    };
    for (const auto& c : cases) {
        cMenuManager::ComposeSaveMessage(c.text, buffer, sizeof buffer, c.number);
        EXPECT_STREQ(buffer, c.composed) << c.text;
    }
    // Many placeholders with a long number are cut to the buffer, never past it.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "(x)";
    char small[16];
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int. It
    // prints as 11 characters, so a buffer of 16 takes one whole number, four characters of the
    // second, and the terminator.
    cMenuManager::ComposeSaveMessage(text.c_str(), small, sizeof small, -2147483647 - 1);
    EXPECT_STREQ(small, "-2147483648-214");
    cMenuManager::ComposeSaveMessage(text.c_str(), buffer, sizeof buffer, -2147483647 - 1);
    // A hundred numbers of 11 characters are more than the menu text holds, so the result fills
    // all but the terminator's byte.
    EXPECT_EQ(strlen(buffer), sizeof buffer - 1);
}

TEST(SaveMessages, TheMenuTextShowsTheOverwriteForms)
{
    cMenuManager menus;
    menus.SetSaveMessage(313);
    EXPECT_STREQ(menus.GetMenuText(), "Save successful!");
    menus.SetOverwrite(true);
    // With the overwrite flag set, 313 gives the text that code 1004 has in the table above.
    menus.SetSaveMessage(313);
    EXPECT_STREQ(menus.GetMenuText(), "Overwrite successful!");
    menus.SetSaveMessage(308);
    // The flag is still set here, and the previous text is cleared rather than left on display.
    EXPECT_STREQ(menus.GetMenuText(), "") << "a failed overwrite has no text";
}
