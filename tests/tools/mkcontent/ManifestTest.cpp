/*
 * Pins down the manifest's text in both directions: entries become sorted lines that parse back to
 * equal entries, and text that strays from this form is refused with an error naming the line.
 */
#include "tools/mkcontent/Manifest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using mkcontent::tManifestEntry;

// The entries are given unsorted. The order goes by character code, so "B" (66) comes before "a"
// (97) and "b" (98). A path may hold a space, so size and checksum have to be taken from the
// line's end.
TEST(Manifest, LinesAreSortedPathSizeAndZlibCrc)
{
    const std::vector<tManifestEntry> entries = {
        mkcontent::EntryOf("Tolvar/b.txt", "123456789"),  // the CRC-32 check value
        mkcontent::EntryOf("Tolvar/a b.txt", ""),
        mkcontent::EntryOf("Tolvar/B.txt", "x"),
    };
    const std::string text = mkcontent::FormatManifest(entries);
    EXPECT_EQ(text, "Tolvar/B.txt 1 8cdc1683\n"
                    "Tolvar/a b.txt 0 00000000\n"
                    "Tolvar/b.txt 9 cbf43926\n");

    std::vector<tManifestEntry> read;
    std::string error;
    ASSERT_TRUE(mkcontent::ParseManifest(text, read, error)) << error;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1], entries[1]);
    EXPECT_EQ(read[2], entries[0]);
}

TEST(Manifest, RefusesMalformedLinesAndNamesTheLine)
{
    // Each text breaks one rule, such as seven hex digits for eight or a size of twenty nines,
    // more than 64 bits hold.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "Tolvar/a 1\n", "line 1 is not" },
        { "Tolvar/a x 00000000\n", "line 1 is not" },
        { "Tolvar/a 1 0000000\n", "line 1 is not" },
        { "Tolvar/a 1 ABCDEF01\n", "line 1 is not" },     // the writer's hex is lower case
        { "Tolvar/a -1 00000000\n", "line 1 is not" },
        { " 1 00000000\n", "line 1 is not" },             // no path
        { "Tolvar/a 99999999999999999999 00000000\n", "line 1 is not" },
        { "Tolvar/b 1 00000000\nTolvar/a 1 00000000\n", "line 2: Tolvar/a is out of order" },
        { "Tolvar/a 1 00000000\nTolvar/a 2 00000000\n", "line 2: Tolvar/a is listed twice" },
    };
    for (const auto& c : cases) {
        std::vector<tManifestEntry> read;
        std::string error;
        EXPECT_FALSE(mkcontent::ParseManifest(c.text, read, error)) << c.text;
        // Matches a part of the message, leaving the rest of its wording free.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}
