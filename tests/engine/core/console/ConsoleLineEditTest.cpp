/*
 * Feeds raw terminal bytes to the line editor and checks the edited line, the history and the name
 * completion. The editor takes one byte at a time, so an escape sequence arrives spread over
 * several Key calls and has to be remembered between them. Completion looks names up in
 * g_pConsole, which the fixture points at its own console, and prints several matches to the log.
 */
#include "engine/core/console/ConsoleLineEdit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "support/LogCapture.h"

namespace {

// A console with a few names to complete.
class ConsoleLineEditTest : public ::testing::Test
{
protected:
    ConsoleLineEditTest() : m_pSaved(g_pConsole)
    {
        g_pConsole = &m_Console;
        for (const char* name : { "spmap", "sv_save", "sv_load", "snd_Report" })
            m_Console.AddVar(name, CVAR_INT, "0");
    }
    // Runs before the members are destroyed, so g_pConsole does not point at a dead m_Console.
    ~ConsoleLineEditTest() override { g_pConsole = m_pSaved; }

    // Feeds the bytes; the results in order.
    std::vector<cConsoleLineEdit::eResult> Feed(const std::string& bytes)
    {
        std::vector<cConsoleLineEdit::eResult> results;
        // The cast keeps a byte such as 0x80 at 128 where char is signed; without it Key would get
        // a negative number.
        for (const char c : bytes)
            results.push_back(m_Edit.Key(static_cast<unsigned char>(c)));
        return results;
    }

    test::cLogCapture m_Log;
    cConsole* m_pSaved;
    cConsole m_Console;
    cConsoleLineEdit m_Edit;
};

} // namespace

TEST_F(ConsoleLineEditTest, EditsWalksTheHistoryAndDropsEscapes)
{
    const struct
    {
        const char* keys;
        const char* line;
    } cases[] = {
        { "ab", "ab" },
        { "\x08", "a" },
        { "\x08\x08", "" },                   // backspace on an empty line does nothing
        { "x\x1b[C\x1b[3~y\x01\x80", "xy" },  // right, delete, control and high bytes are dropped
        { "\x1bOAz", "xyz" },
    };
    // One editor serves the whole table and the line is not cleared between cases: "xy" from the
    // fourth becomes "xyz" in the fifth.
    for (const auto& c : cases) {
        Feed(c.keys);
        EXPECT_EQ(m_Edit.GetLine(), c.line) << c.keys;
    }
    // Feed returns one result per byte, so the last belongs to the return key.
    EXPECT_EQ(Feed("\r").back(), cConsoleLineEdit::KEY_ENTERED);
    EXPECT_EQ(m_Edit.GetEntered(), "xyz");
    EXPECT_EQ(m_Edit.GetLine(), "");
    Feed("second\nsecond\n\n");
    EXPECT_EQ(m_Edit.GetHistory(), (std::vector<std::string>{ "xyz", "second" })) << "no repeats, no empty lines";

    const struct
    {
        const char* keys;
        const char* line;
    } walks[] = {
        { "\x1b[A", "second" }, { "\x1b[A", "xyz" }, { "\x1b[A", "xyz" }, // stops at the oldest
        { "\x1b[B", "second" }, { "\x1b[B", "" },    { "\x1b[B", "" },
    };
    // These steps also build on each other. Going down past the newest entry gives an empty line.
    for (const auto& w : walks) {
        Feed(w.keys);
        EXPECT_EQ(m_Edit.GetLine(), w.line);
    }
    // Of the 300 characters, those beyond kLineMax are dropped.
    Feed(std::string(300, 'q'));
    EXPECT_EQ(m_Edit.GetLine().size(), cConsoleLineEdit::kLineMax);
}

TEST_F(ConsoleLineEditTest, TabCompletesOneNameAndListsSeveral)
{
    const struct
    {
        const char* keys;
        const char* line;
        const char* listed;
    } cases[] = {
        { "spm\t", "spmap ", nullptr },
        { "SPM\t", "spmap ", nullptr },       // names are found without regard to case
        { "s\t", "s", "spmap  sv_save  sv_load  snd_Report" },
        { "sv\t", "sv_", "sv_save  sv_load" },  // grows to what they share
        { "nosuch\t", "nosuch", nullptr },
        { "spmap x\t", "spmap x", nullptr },   // arguments are not names
    };
    // With "s" the four names share no more than that letter, so the line stays; "sv" grows to
    // "sv_" because sv_save and sv_load part after it.
    for (const auto& c : cases) {
        m_Log.Clear();
        Feed(c.keys);
        EXPECT_EQ(m_Edit.GetLine(), c.line) << c.keys;
        if (c.listed)
            EXPECT_EQ(m_Log.Count(std::string(c.listed) + "\n"), 1) << m_Log.Get();
        else
            EXPECT_EQ(m_Log.Get(), "") << c.keys;
        // Twenty backspaces empty the line for the next case; the longest left over, "spmap x",
        // has seven characters.
        Feed(std::string(20, '\x08'));
    }
}
