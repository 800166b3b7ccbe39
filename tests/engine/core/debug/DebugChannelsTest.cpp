/*
 * Checks how a printed message is shaped and routed: the channel prefix it gets, the outputs it
 * reaches and how much of it the hook and the storage keep. A test registers channels with
 * AddChannel, may pick their outputs with OpenChannel, prints, and compares the log, captured
 * terminal streams, hook calls or message storage with literal text. Channels, log file, hook and
 * storage are static state of cDebugSystem, so a test sets up what it relies on before it prints.
 * The last two tests cover the shared format buffer and the counted string copy.
 */
#include "support/DebugFixture.h"

#include <cstring>
#include <thread>
#include <vector>

namespace {


// Messages seen by RecordingHook, in call order. The list outlives a test, so a test that checks
// it clears it before printing.
std::vector<std::string> g_hooked;
int RecordingHook(const char* text)
{
    g_hooked.emplace_back(text);
    return 0;
}

class DebugChannels : public test::cDebugTest
{
};

} // namespace

TEST_F(DebugChannels, PrefixesCarryTheChannelName)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::AddChannel(CH_BASETEXTURE, "BASETEXTURE");
    // The name is padded to eight characters but not cut there: SYSTEM gets two spaces, the eleven
    // letters of BASETEXTURE stay whole. An id without a channel prints as UNKNOWN, and CH_NONE
    // prints no prefix.
    const struct { int channel; const char* line; } cases[] = {
        { CH_SYSTEM, "[SYSTEM  ] a 0\n" },
        { CH_BASETEXTURE, "[BASETEXTURE] a 16\n" },
        { 3, "[UNKNOWN ] a 3\n" },
        { CH_NONE, "a -1\n" },
    };
    std::string expected;
    for (const auto& c : cases) {
        Printf(c.channel, "a %d\n", c.channel);
        // The log is not cleared between the cases, so the one comparison after the loop also
        // checks their order.
        expected += c.line;
    }
    EXPECT_EQ(Log(), expected);
}

TEST_F(DebugChannels, PrefixOnlyAtTheStartOfAMessage)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    Printf(CH_SYSTEM, "one\ntwo ");
    Printf(CH_SYSTEM, "three\n");
    // The prefix goes with the call, not with the line: "two" follows a line end inside one
    // message and gets none, while "three" gets one in the middle of a line.
    EXPECT_EQ(Log(), "[SYSTEM  ] one\ntwo [SYSTEM  ] three\n");
}

TEST_F(DebugChannels, FlagsChooseTheOutputs)
{
    cDebugSystem::AddChannel(CH_RENDER, "RENDER");
    // The row with no flags shows that a registered channel can be wholly silent; the single flags
    // show that no output drags another along.
    const struct { unsigned flags; bool file, out, debugger, hook, storage; } cases[] = {
        { 0, false, false, false, false, false },
        { OUT_LOGFILE, true, false, false, false, false },
        { OUT_STDOUT, false, true, false, false, false },
        { OUT_DEBUGGER, false, false, true, false, false },
        { OUT_HOOK, false, false, false, true, false },
        { OUT_STORAGE, false, false, false, false, true },
        { OUT_ALL, true, true, true, true, true },
    };
    cDebugSystem::m_pfnPrintHook = RecordingHook;
    for (const auto& c : cases) {
        cDebugSystem::ClearLogFile();
        cDebugSystem::EnableMsgStorage(1);
        g_hooked.clear();
        cDebugSystem::OpenChannel(CH_RENDER, c.flags);
        EXPECT_EQ(cDebugSystem::GetChannelFlags(CH_RENDER), c.flags);
        testing::internal::CaptureStdout();
        // The debugger output arrives on stderr, which is how it is told apart from OUT_STDOUT.
        testing::internal::CaptureStderr();
        Printf(CH_RENDER, "msg %u\n", c.flags);
        // Both captures end before the checks, or the text of a failed check would land in the
        // captured stream.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = "[RENDER  ] msg " + std::to_string(c.flags) + "\n";
        EXPECT_EQ(Log(), c.file ? line : "") << c.flags;
        EXPECT_EQ(out, c.out ? line : "") << c.flags;
        EXPECT_EQ(err, c.debugger ? line : "") << c.flags;
        // The hook gets the bare message; the other four outputs get it with the prefix.
        EXPECT_EQ(g_hooked, c.hook ? std::vector<std::string>{ "msg " + std::to_string(c.flags) + "\n" }
                                   : std::vector<std::string>{}) << c.flags;
        EXPECT_EQ(cDebugSystem::GetMsgStorage(), c.storage ? line : "") << c.flags;
        // Switching storage off also empties it, so the next row starts with nothing stored.
        cDebugSystem::EnableMsgStorage(0);
    }
}

TEST_F(DebugChannels, LogPrintfKeepsOffTheTerminal)
{
    cDebugSystem::m_pfnPrintHook = RecordingHook;
    cDebugSystem::ClearLogFile();
    g_hooked.clear();
    cDebugSystem::AddChannel(CH_RENDER, "RENDER");
    cDebugSystem::OpenChannel(CH_RENDER, OUT_ALL);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // All outputs are open, yet LogPrintf leaves out stdout and stderr and still serves the file
    // and the hook.
    LogPrintf(CH_RENDER, "quiet %d\n", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Log(), "[RENDER  ] quiet 1\n");
    EXPECT_EQ(g_hooked, std::vector<std::string>{ "quiet 1\n" });
}

TEST_F(DebugChannels, TheTypedLineStaysUnderWhatIsPrinted)
{
    cDebugSystem::AddChannel(CH_RENDER, "RENDER");
    cDebugSystem::OpenChannel(CH_RENDER, OUT_STDOUT);
    // Ends a line that may be open on the terminal before the capture starts, so that the expected
    // bytes begin at a line start.
    Printf(CH_NONE, "\n");
    testing::internal::CaptureStdout();
    SetTerminalEditLine("> he");
    Printf(CH_RENDER, "one\n");
    Printf(CH_RENDER, "two, ");   // a part of a line: the edit line waits for its end
    SetTerminalEditLine("> hel");
    Printf(CH_NONE, "done\n");
    // Null ends the typing: the edit line is erased and not drawn again after "three".
    SetTerminalEditLine(nullptr);
    Printf(CH_RENDER, "three\n");
    // Back to the first column, then the terminal sequence that clears to the end of the line.
    const std::string erase = "\r\033[K";
    // "> he" is erased before "one" and drawn again after its line end. The change to "> hel"
    // comes while "two, " is still open, so it first shows after "done".
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              erase + "> he" + erase + "[RENDER  ] one\n> he" + erase + "[RENDER  ] two, done\n> hel" + erase
                  + "[RENDER  ] three\n");
}

TEST_F(DebugChannels, AnErrorsLocationStandsOnALineOfItsOwn)
{
    cDebugSystem::AddChannel(CH_RENDER, "RENDER");
    cDebugSystem::OpenChannel(CH_RENDER, OUT_STDOUT);
    Printf(CH_NONE, "\n");
    const std::string erase = "\r\033[K";
    const std::string location = "'Error' in file 'a.cpp' at line 7 in function 'F':\n";
    // An open line such as "part, " is ended before the location, while a finished one gets no
    // empty line. With a typed line, each finished print erases it and draws it again below.
    struct
    {
        const char* typed;   // null: no line is being typed
        const char* before;  // printed before the error
        std::string want;
    } cases[] = {
        { nullptr, "part, ", "[RENDER  ] part, \n" + location },
        { nullptr, "whole\n", "[RENDER  ] whole\n" + location },
        { "> sp", "whole\n", erase + "> sp" + erase + "[RENDER  ] whole\n> sp" + erase + location + "> sp" },
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        if (c.typed)
            SetTerminalEditLine(c.typed);
        Printf(CH_RENDER, "%s", c.before);
        ErrorLocation("Error", "a.cpp", 7, "F");
        SetTerminalEditLine(nullptr);
        std::string got = testing::internal::GetCapturedStdout();
        if (c.typed)
            got = got.substr(0, got.size() - erase.size());  // the edit line taken away at the end
        EXPECT_EQ(got, c.want) << c.before;
    }
}

TEST_F(DebugChannels, ChannelRegistry)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    // Twenty letters, of which the channel keeps the first fifteen.
    cDebugSystem::AddChannel(50, "ABCDEFGHIJKLMNOPQRST");
    cDebugSystem::OpenChannel(50, OUT_LOGFILE);
    // The id is taken, so this changes nothing: the name and the flags set above both stay.
    cDebugSystem::AddChannel(50, "OTHER");
    // A null name is stored as an empty one, and a channel that was not opened explicitly has all
    // outputs on.
    cDebugSystem::AddChannel(51, nullptr);
    ASSERT_NE(cDebugSystem::FindChannel(50), nullptr);
    EXPECT_STREQ(cDebugSystem::FindChannel(50)->m_szName, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(cDebugSystem::GetChannelFlags(50), unsigned(OUT_LOGFILE));
    EXPECT_STREQ(cDebugSystem::FindChannel(51)->m_szName, "");
    EXPECT_EQ(cDebugSystem::GetChannelFlags(51), unsigned(OUT_ALL));

    // An unknown id creates no channel. The complaint is printed on CH_SYSTEM, which is why that
    // channel is registered first.
    cDebugSystem::OpenChannel(99, OUT_LOGFILE);
    EXPECT_EQ(Log(), "[SYSTEM  ] OpenChannel called with unknown channel id 99");
    EXPECT_EQ(cDebugSystem::GetChannelFlags(99), 0u);

    cDebugSystem::CloseChannel(50);
    // Closing an id that was never registered leaves the other channels in place.
    cDebugSystem::CloseChannel(1234);
    EXPECT_EQ(cDebugSystem::FindChannel(50), nullptr);
    EXPECT_NE(cDebugSystem::FindChannel(51), nullptr);
    cDebugSystem::CloseAllChannels();
    EXPECT_EQ(cDebugSystem::FindChannel(CH_SYSTEM), nullptr);
    EXPECT_EQ(cDebugSystem::FindChannel(51), nullptr);
}

TEST_F(DebugChannels, TableRegistersTheEngineChannels)
{
    AddCoreChannels();
    OpenDebugChannels();
    const struct { int id; const char* name; } cases[] = {
        { CH_SYSTEM, "SYSTEM" }, { CH_APP, "APP" }, { CH_NET_RDP, "NET_RDP" }, { CH_LIGHTENGINE, "LIGHTENGINE" },
        { CH_DATA, "DATA_" }, { CH_COLL, "COLL" },
    };
    for (const auto& c : cases) {
        ASSERT_NE(cDebugSystem::FindChannel(c.id), nullptr) << c.id;
        EXPECT_STREQ(cDebugSystem::FindChannel(c.id)->m_szName, c.name);
        EXPECT_EQ(cDebugSystem::GetChannelFlags(c.id), unsigned(OUT_ALL));
    }
    // Gaps in the numbering: the table registers nothing under these ids.
    for (int id : { 3, 8, 9, 13, 14 })
        EXPECT_EQ(cDebugSystem::FindChannel(id), nullptr) << id;
    for (int id : { CH_DEV1, CH_DEV2, CH_DEV3 })
        EXPECT_NE(cDebugSystem::FindChannel(id), nullptr) << id;
}

TEST_F(DebugChannels, HookAndStorageKeep511Characters)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::OpenChannel(CH_SYSTEM, OUT_LOGFILE | OUT_HOOK | OUT_STORAGE);
    cDebugSystem::m_pfnPrintHook = RecordingHook;
    g_hooked.clear();
    cDebugSystem::EnableMsgStorage(1);
    const std::string text(600, 'x');
    Printf(CH_SYSTEM, "%s", text.c_str());
    // Without a channel of its own, this message still reaches the three outputs opened for
    // CH_SYSTEM.
    Printf(CH_NONE, "%s", text.c_str());
    EXPECT_EQ(Log(), "[SYSTEM  ] " + text + text);
    ASSERT_EQ(g_hooked.size(), 2u);
    EXPECT_EQ(g_hooked[0], text.substr(0, 511));
    EXPECT_EQ(g_hooked[1], text.substr(0, 511));
    // The limit counts the message without its prefix and applies to each message alone: 11 + 511
    // + 511 characters are stored. The log file above gets all 600 both times.
    EXPECT_EQ(cDebugSystem::GetMsgStorage(), "[SYSTEM  ] " + text.substr(0, 511) + text.substr(0, 511));
}

TEST_F(DebugChannels, StorageCollectsOnlyWhileEnabled)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::OpenChannel(CH_SYSTEM, OUT_STORAGE);
    Printf(CH_SYSTEM, "lost ");
    EXPECT_EQ(cDebugSystem::GetMsgStorage(), "");
    cDebugSystem::EnableMsgStorage(1);
    Printf(CH_SYSTEM, "a ");
    // Enabling storage again keeps what it holds; only disabling empties it.
    cDebugSystem::EnableMsgStorage(1);
    Printf(CH_NONE, "b");
    EXPECT_EQ(cDebugSystem::GetMsgStorage(), "[SYSTEM  ] a b");
    cDebugSystem::EnableMsgStorage(0);
    EXPECT_EQ(cDebugSystem::GetMsgStorage(), "");
    Printf(CH_SYSTEM, "lost again");
    cDebugSystem::EnableMsgStorage(1);
    EXPECT_EQ(cDebugSystem::GetMsgStorage(), "");
}

TEST_F(DebugChannels, ThreadsPrintWholeMessages)
{
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::OpenChannel(CH_SYSTEM, OUT_STORAGE);
    cDebugSystem::EnableMsgStorage(1);
    constexpr int COUNT = 2000;
    auto print = [](char tag) {
        for (int i = 0; i < COUNT; ++i)
            Printf(CH_SYSTEM, "%c\n", tag);
    };
    std::thread other(print, 'b');
    print('a');
    // The storage is read through a reference below, so the other thread must have finished.
    other.join();
    const std::string& stored = cDebugSystem::GetMsgStorage();
    ASSERT_EQ(stored.size(), size_t(2 * COUNT) * strlen("[SYSTEM  ] a\n"));
    // A message is 13 characters: 11 of prefix, the tag and the line end. Two messages mixed into
    // each other would break this step, while the order of the threads does not matter.
    for (size_t at = 0; at < stored.size(); at += 13) {
        const std::string line = stored.substr(at, 13);
        ASSERT_TRUE(line == "[SYSTEM  ] a\n" || line == "[SYSTEM  ] b\n") << line;
    }
}

TEST_F(DebugChannels, LogFileNameIsCutAndAMissingFileIsSkipped)
{
    const std::string longName(300, 'n');
    cDebugSystem::SetLogFile(longName.c_str());
    // The name is cut to 259 characters.
    EXPECT_EQ(std::string(cDebugSystem::GetLogFile()), longName.substr(0, 259));

    // The directories do not exist, so the file cannot be opened; the hook must get the message
    // all the same.
    const std::string missing = m_dir / "no/such/dir.log";
    cDebugSystem::SetLogFile(missing.c_str());
    cDebugSystem::m_pfnPrintHook = RecordingHook;
    g_hooked.clear();
    Printf(CH_NONE, "still hooked");
    EXPECT_EQ(g_hooked, std::vector<std::string>{ "still hooked" });
}

TEST(StaticPrintf, SharesOneBufferCutToFit)
{
    const char* first = StaticPrintf("%s-%d", "a", 1);
    const char* second = StaticPrintf("%s", "second");
    // The second call overwrites the text of the first, so a result must be used or copied before
    // the next call.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "second");
    const std::string big(2000, 'y');
    EXPECT_EQ(std::string(StaticPrintf("%s", big.c_str())), big.substr(0, 1023));
}

TEST(Sstrdup, CopiesIntoCountedMemory)
{
    EXPECT_EQ(sstrdup(nullptr), nullptr);
    for (const char* text : { "", "word", "two words" }) {
        char* copy = sstrdup(text);
        ASSERT_NE(copy, nullptr);
        // Even the empty string gets a block of its own, which the caller gives back through
        // SafeFree.
        EXPECT_NE(copy, text);
        EXPECT_STREQ(copy, text);
        cDebugSystem::SafeFree(copy);
    }
}
