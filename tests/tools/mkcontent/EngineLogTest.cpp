/*
 * Checks how the content tool gathers the engine's printed output and judges it. Text printed on
 * the engine's channels must come back from cEngineLog as whole lines, ReportsFailure must pick
 * out the lines that tell of a failure, and UnmatchedLines must pair logged lines with declared
 * ones. The last two are driven by tables of cases.
 */
#include "tools/mkcontent/EngineLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"

using Lines = std::vector<std::string>;

TEST(EngineLog, LinesOfEveryChannelArriveWholeThroughTheHook)
{
    mkcontent::cEngineLog log;
    Printf(CH_PAK, "file '%s' not found\n", "a.txt");
    // With no line end yet, this waits and is joined by the next print, although that one uses
    // another channel.
    Printf(CH_SYSTEM, "half ");
    Printf(CH_MESHMAN, "a line\r\nand the start of one");
    EXPECT_EQ(log.Take(), (Lines{ "file 'a.txt' not found", "half a line" }));
    // Completes the tail held back by the first Take, which returned finished lines only.
    Printf(CH_NONE, " line\n");
    Printf(123, "a channel nobody added\n");
    EXPECT_EQ(log.Take(), (Lines{ "and the start of one line", "a channel nobody added" }));
    // Take hands each line out once, so nothing is left.
    EXPECT_EQ(log.Take(), Lines{});
    // The engine's channels reach neither a log file nor the terminal.
    EXPECT_STREQ(cDebugSystem::GetLogFile(), "");
    // The flags must equal OUT_HOOK exactly; an extra output bit would fail too.
    for (int channel : { CH_SYSTEM, CH_SHUTDOWN, CH_PAK, CH_MESHMAN, CH_DEV3 })
        EXPECT_EQ(cDebugSystem::GetChannelFlags(channel), unsigned(OUT_HOOK)) << channel;
}

TEST(EngineLog, FailureWordsInAnyCase)
{
    // The quote rows show both sides: "error" inside a closed pair is ignored, while an unclosed
    // quote or the apostrophe in "can't" must not hide the word that follows.
    const struct
    {
        const char* line;
        bool failure;
    } cases[] = {
        { "data.txt(3) : error : expected '{'", true },
        { "PERFORMANCE WARNING : 'A' is read from disk while loading a MTP", true },
        { "RecSubdirSearch FAILED!", true },
        { "arc Uncompress fail: 'incorrect data check'", true },
        { "file 'x' not found", true },
        { "file 'X.WAV' was skipped", true },
        { "'x' refused: not a console configuration", true },
        { "Unknown CHUNK !: 9", true },
        { "Home Path = '.\\..\\Tolvar\\'", false },
        { " === MltiFile: read 765 bytes in 1 ms (765000 bytes/sec) in 10 files ===", false },
        { "Allocating one more handler! Total: 1/10 .", false },
        // Names in quotes and absolute paths are names, whatever their letters spell.
        { "Home Path = '/tmp/mkcontent-FaIlYN/'", false },
        { "prt file: /tmp/tolvar-portals-eRRoRx.prt", false },
        { "Invalid chunk in skin file /objects/x/x.skin: efe4", true },
        { "texture 'error.tga' loaded", false },
        { "can't open 'x' for reading: Error 2", true },
        { "opened 'unclosed error", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(mkcontent::ReportsFailure(c.line), c.failure) << c.line;
}

TEST(EngineLog, EachDeclaredLineStandsForOneLoggedLine)
{
    // Reports a failure by its wording, so the second row shows it as a fault once it is not
    // declared.
    const std::string skipped = "file 'A.AP' was skipped";
    const struct
    {
        Lines logged, declared, faults;
    } cases[] = {
        { { "loaded", skipped }, { skipped }, {} },
        { { skipped, "loaded" }, {}, { "logged: " + skipped } },
        { { "loaded" }, { skipped }, { "declared but not logged: " + skipped } },
        // Declared once, logged twice: the second is a fault of its own.
        { { skipped, skipped }, { skipped }, { "logged: " + skipped } },
        { { skipped }, { skipped, skipped }, { "declared but not logged: " + skipped } },
        // A declared line need not report a failure, but it must be logged.
        { { "loaded" }, { "loaded" }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(mkcontent::UnmatchedLines(c.logged, c.declared), c.faults)
            << ::testing::PrintToString(c.logged) << " against " << ::testing::PrintToString(c.declared);
}
