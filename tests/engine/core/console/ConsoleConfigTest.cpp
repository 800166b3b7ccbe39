/*
 * Saves registered variables to a config file and loads them back, checking file text and values
 * on both sides. The fixture swaps g_pConsole and g_pFileManager for its own pair, because the
 * static cConsole::Save takes only a path and Load looks its file up by a relative name. A saved
 * line declares the variable and then assigns it, so a file can be loaded before the program
 * registers its variables. The remaining tests cover what must not reach the file, a write that
 * fails, and lines too long to run.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"
#include "support/ConsoleLog.h"

namespace {

// g_pConsole and a file manager whose one home is a fresh directory.
class ConsoleConfig : public ::testing::Test
{
protected:
    // The old globals are stored before being overwritten. The home path gets a trailing slash, so
    // "Cfg\\console.cfg" resolves inside the log's directory.
    void SetUp() override
    {
        m_pSavedConsole = g_pConsole;
        m_pSavedFiles = g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Log.Dir().Path().string() + "/").c_str(), 0);
        g_pConsole = new cConsole;
    }
    void TearDown() override
    {
        // The fixture owns both replacements and deletes them before the saved pointers come back.
        delete g_pConsole;
        delete g_pFileManager;
        g_pConsole = m_pSavedConsole;
        g_pFileManager = m_pSavedFiles;
    }
    std::string CfgPath() const { return m_Log.Dir() / "Cfg/console.cfg"; }

    test::cConsoleLog m_Log;
    cConsole* m_pSavedConsole = nullptr;
    cFileManager* m_pSavedFiles = nullptr;
};

} // namespace

TEST_F(ConsoleConfig, SavedValueReachesTheLaterRegistration)
{
    test::WriteFile(CfgPath(), "addvar foo int; foo = 5\r\n");
    g_pConsole->Load("Cfg\\console.cfg");
    // The file already gave foo the value 5, so registration must write 5 into the linked int and
    // not its own default "1".
    int foo = 0;
    cConsoleVar* var = g_pConsole->AddVar(SLOT_SAVE, "foo", CVAR_INT, "1", &foo);
    EXPECT_EQ(foo, 5);
    char def[16] = "";
    var->PrintDefault(def, sizeof(def));
    EXPECT_STREQ(def, "0"); // the default stays that of the declared variable

    // With the loaded file gone, the text read below can only come from Save.
    std::filesystem::remove(CfgPath());
    cConsole::Save(CfgPath().c_str());
    EXPECT_EQ(test::ReadFile(CfgPath()), "addvar foo int; foo = 5\r\n");
    EXPECT_FALSE(std::filesystem::exists(CfgPath() + ".tmp"));
}

TEST_F(ConsoleConfig, ValuesReadBackAsWritten)
{
    g_pConsole->AddVar(SLOT_SAVE, "words", CVAR_STRING, "'a b  c'");
    g_pConsole->AddVar(SLOT_SAVE, "f", CVAR_FLOAT, "0.25");
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so it reads back only if
    // handled as unsigned.
    g_pConsole->AddVar(SLOT_SAVE, "d", CVAR_DWORD, "4000000000");
    g_pConsole->AddVar("unsaved", CVAR_INT, "3");
    test::WriteFile(CfgPath(), "old\r\n");
    cConsole::Save(CfgPath().c_str());
    EXPECT_EQ(test::ReadFile(CfgPath()), "addvar words string; words = 'a b  c'\r\n"
                                         "addvar f float; f = 0.25\r\n"
                                         "addvar d dword; d = 4000000000\r\n");
    // A fresh console holds none of the values, so what is found after Load came from the file.
    // The path differs in case and slash from the one written.
    delete g_pConsole;
    g_pConsole = new cConsole;
    g_pConsole->Load("CFG/CONSOLE.CFG");
    EXPECT_STREQ(g_pConsole->FindSlot("words")->GetString(), "a b  c");
    EXPECT_FLOAT_EQ(g_pConsole->FindSlot("f")->GetNumber(), 0.25f);
    EXPECT_EQ(static_cast<cConsoleVar*>(g_pConsole->FindSlot("d"))->GetRawValue(), 4000000000u);
    EXPECT_EQ(g_pConsole->FindSlot("unsaved"), nullptr);
}

// A value holding ';' or a quote would read back as two commands: it is not written.
TEST_F(ConsoleConfig, UnsafeValuesAreNotSaved)
{
    g_pConsole->AddVar(SLOT_SAVE, "ok", CVAR_INT, "1");
    cConsoleVar* semi = g_pConsole->AddVar(SLOT_SAVE, "semi", CVAR_STRING);
    // Written out, this would read back as semi = x followed by a delvar command.
    semi->SetString("x; delvar ok");
    cConsoleVar* quote = g_pConsole->AddVar(SLOT_SAVE, "quote", CVAR_STRING);
    quote->SetString("it's");
    cConsoleVar* ch = g_pConsole->AddVar(SLOT_SAVE, "ch", CVAR_CHAR);
    ch->Scan(";");
    std::filesystem::create_directories(m_Log.Dir() / "Cfg");
    cConsole::Save(CfgPath().c_str());
    EXPECT_EQ(test::ReadFile(CfgPath()), "addvar ok int; ok = 1\r\n");
    EXPECT_TRUE(m_Log.Has("variable semi not saved"));
    EXPECT_TRUE(m_Log.Has("variable quote not saved"));
    EXPECT_TRUE(m_Log.Has("variable ch not saved"));
}

TEST_F(ConsoleConfig, FailedWriteKeepsTheOldFile)
{
    g_pConsole->AddVar(SLOT_SAVE, "v", CVAR_INT, "1");
    test::WriteFile(CfgPath(), "addvar v int; v = 7\r\n");
    std::filesystem::create_directories(CfgPath() + ".tmp"); // the temporary file cannot be made
    cConsole::Save(CfgPath().c_str());
    // The old 7 must survive, not the 1 held by the console. Empty and null paths after it must
    // simply return.
    EXPECT_EQ(test::ReadFile(CfgPath()), "addvar v int; v = 7\r\n");
    cConsole::Save("");
    cConsole::Save(nullptr);
}

TEST_F(ConsoleConfig, LoadRunsEachLineAndSkipsOverlongOnes)
{
    // Cut at the buffer, the tail of the long line would run as a command of its own.
    const std::string tooLong = "x" + std::string(2200, ' ') + "a 8";
    test::WriteFile(CfgPath(), "addvar a int\n\nx;a 4\r\n" + tooLong + "\nundefined 1\n");
    g_pConsole->Load("Cfg\\console.cfg");
    EXPECT_FLOAT_EQ(g_pConsole->FindSlot("a")->GetNumber(), 4.0f);
    EXPECT_TRUE(m_Log.Has("line 4 of 'Cfg\\console.cfg' is longer than"));
    g_pConsole->Load("Cfg\\missing.cfg");
    g_pConsole->Load("");
}
