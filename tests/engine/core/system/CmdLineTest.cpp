/*
 * Pins down how a command line is cut into tokens, searched, joined and read from a file, first on
 * local cCmdLine objects and then through the global one. CmdInit makes the global line,
 * CmdOptionValue and CmdHasOption look things up in it, and CmdDone or the shutdown list takes it
 * away again, so a case that calls CmdInit must also end it. Printed messages are gathered in
 * g_log by a hook that is swapped in and put back by hand.
 */
#include "engine/core/system/CmdLine.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "support/Files.h"

namespace {

std::vector<std::string> TokensOf(cCmdLine& cmd)
{
    std::vector<std::string> tokens;
    for (int i = 0; i < cmd.GetCount(); ++i)
        tokens.push_back(cmd.Get(i));
    return tokens;
}

std::string g_log;
// Appends rather than replaces, so g_log holds everything printed since it was last cleared.
int CaptureHook(const char* text)
{
    g_log += text;
    return 0;
}

} // namespace

TEST(CmdLine, SplitsQuotedTokens)
{
    const struct
    {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        { "-spmap \"Big Lake\" +mod x", { "-spmap", "Big Lake", "+mod", "x" } },
        { "  a \t\t b\r\n\nc  ", { "a", "b", "c" } },
        { " \t\r\n ", {} },
        { "", {} },
        { "\"\"", {} },
        { "a \"\" b", { "a", "b" } },
        { "x\"y z\"w", { "xy zw" } },
        { "\"a\tb\nc\"", { "a\tb\nc" } },
        { "a \"b c", { "a" } },       // an unclosed quote never finishes its token
        { "one\"\"two", { "onetwo" } },
    };
    for (const auto& c : cases) {
        cCmdLine cmd(c.line);
        EXPECT_EQ(TokensOf(cmd), c.tokens) << c.line;
    }
}

TEST(CmdLine, ReadsAppendAndQuoteStateCarriesOver)
{
    cCmdLine cmd;
    EXPECT_EQ(cmd.ReadFromString("a \"b c"), 1);
    // The first read dropped the unfinished token but left the quote open. Here d is therefore
    // inside it, the quote mark closes it and the space ends the token; with a fresh state the
    // mark would open a quote and e would be swallowed.
    EXPECT_EQ(cmd.ReadFromString("d\" e"), 1);
    EXPECT_EQ(TokensOf(cmd), (std::vector<std::string>{ "a", "d", "e" }));

    cmd.Forget();
    EXPECT_EQ(cmd.GetCount(), 0);
    EXPECT_EQ(cmd.Get(0), nullptr);
    cmd.ReadFromString("f g");
    EXPECT_EQ(TokensOf(cmd), (std::vector<std::string>{ "f", "g" }));
}

TEST(CmdLine, KeepsTheFirst1024CharactersOfAToken)
{
    for (const size_t length : { 1023u, 1024u, 1025u, 5000u }) {
        const std::string longToken(length, 'k');
        cCmdLine cmd(("a " + longToken + " b").c_str());
        ASSERT_EQ(cmd.GetCount(), 3) << length;
        EXPECT_EQ(std::string(cmd.Get(1)), longToken.substr(0, 1024)) << length;
        EXPECT_STREQ(cmd.Get(2), "b") << length;
    }
    // A token over the limit must still be scanned to its end: the 2000 spaces fill the 1024
    // places, and the x after the closing quote adds nothing and starts no second token.
    const std::string quoted = "\"" + std::string(2000, ' ') + "\"x";
    cCmdLine cmd(quoted.c_str());
    ASSERT_EQ(cmd.GetCount(), 1);
    EXPECT_EQ(std::string(cmd.Get(0)), std::string(1024, ' '));
}

TEST(CmdLine, SearchIgnoresCaseAndGetChecksBounds)
{
    cCmdLine cmd("-Dedicated -join host -DEDICATED -map");
    const struct
    {
        const char* name;
        int start;
        int index;
    } cases[] = {
        { "-dedicated", 0, 0 },
        { "-DEDICATED", 1, 3 },
        { "-dedicated", 4, -1 },
        { "-JOIN", 0, 1 },
        { "HOST", 0, 2 },
        { "-map", 0, 4 },
        { "-map", 5, -1 },
        { "-map", -1, -1 },
        { "-ma", 0, -1 },
        { "-mapx", 0, -1 },
        { "", 0, -1 },
    };
    // A search compares whole tokens from the start index on. From 1 the match is index 3, because
    // index 0 lies before the start; a start of -1 or past the end finds nothing.
    for (const auto& c : cases)
        EXPECT_EQ(cmd.Search(c.name, c.start), c.index) << c.name << " from " << c.start;

    EXPECT_EQ(cmd.Get(-1), nullptr);
    EXPECT_EQ(cmd.Get(5), nullptr);
    EXPECT_STREQ(cmd.Get(4), "-map");
}

TEST(CmdLine, OwnSeparators)
{
    cCmdLine cmd;
    // The new set replaces the default one, so the space in the first token no longer splits,
    // while quotes still protect a comma.
    cmd.SetSeparators(",;");
    cmd.ReadFromString("a b,c;;d,\"e,f\"");
    EXPECT_EQ(TokensOf(cmd), (std::vector<std::string>{ "a b", "c", "d", "e,f" }));
}

TEST(CmdLine, JoinStaysShorterThanTheCapacity)
{
    cCmdLine cmd("ab cd ef");
    const struct
    {
        int capacity;
        const char* joined;
    } cases[] = {
        { 64, "ab, cd, ef" },
        { 11, "ab, cd, ef" },
        { 10, "ab, cd, " },
        { 7, "ab, cd" },
        { 5, "ab, " },
        { 4, "ab" },
        { 2, "" },
        { 1, "" },
    };
    // A token or separator goes in whole or not at all, and the terminator needs a place too. With
    // 7, the 6 characters up to cd fit; with 4, the separator after ab would make 4 characters and
    // leave no room for the terminator.
    for (const auto& c : cases) {
        char buffer[64];
        // Filled with a non-zero byte so that a missing terminator shows up.
        memset(buffer, 'z', sizeof(buffer));
        cmd.Join(buffer, ", ", c.capacity);
        EXPECT_STREQ(buffer, c.joined) << c.capacity;
        EXPECT_LT(strlen(buffer), static_cast<size_t>(c.capacity));
    }
}

TEST(CmdLine, ReadsOptionsFromAFile)
{
    test::cTempDir dir(true);
    test::WriteFile("game/Cfg/Options.cfg", "-dedicated\r\n+mod \"Big Lake\"\n\n-map lake1");
    InitFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory("game", 0);

    cCmdLine cmd("-first");
    // Opened with other case than on disk and with a backslash; the tokens go after -first.
    EXPECT_EQ(cmd.ReadFromFile("cfg\\options.cfg"), 1);
    EXPECT_EQ(TokensOf(cmd), (std::vector<std::string>{ "-first", "-dedicated", "+mod", "Big Lake", "-map", "lake1" }));
    EXPECT_EQ(cmd.ReadFromFile("Cfg\\missing.cfg"), 0);
    EXPECT_EQ(cmd.GetCount(), 6);
    DoneFileManager();
    EXPECT_EQ(cmd.ReadFromFile("Cfg\\Options.cfg"), 0) << "no file manager";
}

TEST(CmdLine, OptionValues)
{
    test::cTempDir dir(true); // the log file lands here
    const struct
    {
        const char* line;
        const char* option;
        const char* value; // null: absent
        bool present;
        bool logged;
    } cases[] = {
        { "+mod Bass -join 10.0.0.1", "+mod", "Bass", true, false },
        { "+mod Bass -join 10.0.0.1", "-JOIN", "10.0.0.1", true, false },
        { "-dedicated +mod", "+mod", nullptr, true, true },
        { "+path", "+path", nullptr, true, true },
        { "-spmap", "-spmap", nullptr, true, true },
        { "-x -map", "-map", nullptr, true, true },
        { "a -join", "-join", nullptr, true, true },
        { "-dedicated", "-map", nullptr, false, false },
        { "", "+mod", nullptr, false, false },
    };
    const tPrintHook previous = cDebugSystem::m_pfnPrintHook;
    cDebugSystem::m_pfnPrintHook = CaptureHook;
    for (const auto& c : cases) {
        g_log.clear();
        CmdInit(c.line);
        const char* value = CmdOptionValue(c.option);
        if (c.value)
            EXPECT_STREQ(value, c.value) << c.line;
        else
            EXPECT_EQ(value, nullptr) << c.line;
        // The message names the option, so finding it in the log tells that the missing value was
        // reported; an option that is absent altogether is silent.
        EXPECT_EQ(g_log.find(c.option) != std::string::npos, c.logged) << c.line << ": " << g_log;
        EXPECT_EQ(CmdHasOption(c.option), c.present) << c.line;
        CmdDone();
    }
    cDebugSystem::m_pfnPrintHook = previous;
}

TEST(CmdLine, CmdInitRegistersDoneCmd)
{
    test::cTempDir dir(true);
    // Lookups are allowed before CmdInit and give null.
    EXPECT_EQ(GetCmdLine(), nullptr);
    EXPECT_EQ(CmdOptionValue("-map"), nullptr);
    CmdInit("-dedicated -map lake");
    ASSERT_NE(GetCmdLine(), nullptr);
    EXPECT_STREQ(GetCmdLine()->Get(0), "-dedicated");
    EXPECT_STREQ(CmdOptionValue("-map"), "lake");

    const tPrintHook previous = cDebugSystem::m_pfnPrintHook;
    cDebugSystem::m_pfnPrintHook = CaptureHook;
    g_log.clear();
    // Takes the place of CmdDone here: the list runs the function CmdInit registered, which clears
    // the global line.
    cDebugSystem::RunShutdownFunctions();
    cDebugSystem::m_pfnPrintHook = previous;
    EXPECT_NE(g_log.find("call 'DoneCmd'"), std::string::npos) << g_log;
    EXPECT_EQ(GetCmdLine(), nullptr);
}
