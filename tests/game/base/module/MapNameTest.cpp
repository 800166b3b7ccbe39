/*
 * Runs one table of names through the setters of the current and the last map name, checking the
 * result, the stored text and the log, so both must follow the same rules.
 */
#include "game/base/module/MapName.h"

#include <gtest/gtest.h>
#include <utility>

#include "support/LogCapture.h"

TEST(MapName, TheSettersTakeOnlyMapNames)
{
    // stored 0: refused, the buffer keeps "old".
    const struct { const char* name; int stored; const char* kept; } cases[] = {
        { "menu", 1, "menu" },
        { "sl1_2", 1, "sl1_2" },       // five characters are the most
        { "A9z", 1, "A9z" },
        { "", 1, "" },                 // empties the buffer
        { nullptr, 1, "" },
        { "abcdef", 0, "old" },        // does not fit: refused, nothing thrown
        { "t1;Exit", 0, "old" },       // would carry a second console command
        { "t 1", 0, "old" },
        { "t'1", 0, "old" },
        { "t\n", 0, "old" },
        { "\xc3\xa9", 0, "old" },
    };
    const std::pair<int (*)(const char*), const char* (*)()> setters[] = { { SetMapName, GetMapName },
                                                                          { SetLastMapName, GetLastMapName } };
    for (const auto& c : cases) {
        const char* shown = c.name ? c.name : "(null)";
        for (const auto& [set, get] : setters) {
            test::cLogCapture log;
            // Puts a known name in place first; a refused name must leave exactly this one behind.
            ASSERT_EQ(set("old"), 1);
            EXPECT_EQ(set(c.name), c.stored) << shown;
            EXPECT_STREQ(get(), c.kept) << shown;
            // A refusal is logged once, an accepted name not at all.
            EXPECT_EQ(log.Count("refused"), c.stored ? 0 : 1) << shown;
        }
    }
    EXPECT_TRUE(IsMapName("t1"));
    // The setters take an empty text to clear the name, but it is no map name itself.
    EXPECT_FALSE(IsMapName(""));
}
