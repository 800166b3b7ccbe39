/*
 * Pins the byte layout of the profile's stored records: field offsets, low byte first, and zeroed
 * padding. Fixed examples check single fields, while random records check that decoding and
 * encoding again loses nothing. The competitor table is tested for distinct names and for its
 * places surviving the round trip.
 */
#include "game/module/profile/ProfileRecords.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <strings.h>

#include "game/base/net/CaptureRecord.h"

namespace {

// Takes the array by reference, so N is its real size and the range check below needs no separate
// length.
template <size_t N>
std::string Hex(const uint8_t (&bytes)[N], int from, int count)
{
    // A field past the record's end is a fault of the case, not bytes to read.
    if (from < 0 || count < 1 || size_t(from + count) > N)
        return "(outside the record)";
    std::string text;
    char two[4];
    for (int i = from; i < from + count; ++i) {
        snprintf(two, sizeof two, "%02X ", bytes[i]);
        text += two;
    }
    // Drops the space after the last byte. The count of at least 1 checked above keeps the text
    // from being empty, where size() - 1 would wrap round.
    return text.substr(0, text.size() - 1);
}

TEST(CaptureRecord, CutsWeightAndLengthAndEncodesEachFieldAtItsOffset)
{
    // Weights are cut down to sixteenths and lengths to tenths. For 3.99 the weight is 63.84
    // sixteenths, cut to 63 / 16 = 3.9375, and the length becomes 3.9; 0.05 falls below both steps
    // and gives 0.
    const struct { float in; float weight; float length; } cuts[] = {
        { 3.99f, 3.9375f, 3.9f }, { 3.0f, 3.0f, 3.0f }, { 12.36f, 12.3125f, 12.3f }, { 0.05f, 0.0f, 0.0f },
    };
    for (const auto& c : cuts) {
        EXPECT_FLOAT_EQ(CaptureWeight(c.in), c.weight) << c.in;
        EXPECT_FLOAT_EQ(CaptureLength(c.in), c.length) << c.in;
    }

    tCaptureRecord r = {};
    r.m_nTournament = -1;
    r.m_nSpecies = 0x04030201;
    r.m_fWeight = CaptureWeight(3.99f);
    r.m_wCatchTime = 0x1234;
    r.m_byTrophy = 1;
    r.m_byGameType = 2;
    uint8_t bytes[CAPTURE_RECORD_SIZE];
    // Filled with a non-zero pattern, so a padding byte the encoder fails to write shows up as AA.
    memset(bytes, 0xAA, sizeof bytes);
    EncodeCapture(r, bytes);
    EXPECT_EQ(Hex(bytes, 0, 8), "FF FF FF FF 01 02 03 04");
    EXPECT_EQ(Hex(bytes, 24, 4), "00 00 7C 40") << "3.99 lb is kept as 3.9375";
    EXPECT_EQ(Hex(bytes, 36, 3), "34 12 01");
    EXPECT_EQ(Hex(bytes, 44, 4), "02 00 00 00") << "the game type, then zero padding";
}

TEST(ProfileRecords, FishAndSessionScoresKeepTheirFieldOffsets)
{
    tFishScore fish = {};
    fish.m_byValid = 5;
    fish.m_dwCaught = 7;
    uint8_t fishBytes[FISH_SCORE_SIZE];
    memset(fishBytes, 0xAA, sizeof fishBytes);
    EncodeFishScore(fish, fishBytes);
    // The five captures of 48 bytes each come first, which puts the caught count at 240.
    EXPECT_EQ(Hex(fishBytes, 240, 4), "07 00 00 00");
    EXPECT_EQ(Hex(fishBytes, 248, 4), "05 00 00 00") << "the valid count, then zero padding";

    tSessionScore session = {};
    session.m_nTournament = 0x11223344;
    session.m_fWeight = 2.0f;
    session.m_dwCount = 3;
    session.m_dwTime = 0x01020304;
    session.m_bySlots = 9;
    uint8_t sessionBytes[SESSION_SCORE_SIZE];
    memset(sessionBytes, 0xAA, sizeof sessionBytes);
    EncodeSessionScore(session, sessionBytes);
    const struct { int offset; const char* bytes; } fields[] = {
        { 90, "09 00" }, { 92, "44 33 22 11" }, { 98, "00 00" }, { 100, "00 00 00 40" },
        { 104, "03 00 00 00" }, { 108, "04 03 02 01" },
    };
    // Two digits and a space per byte, without the last space: "09 00" has 5 characters, and (5 +
    // 1) / 3 gives 2 bytes.
    for (const auto& f : fields)
        EXPECT_EQ(Hex(sessionBytes, f.offset, int(strlen(f.bytes) + 1) / 3), f.bytes) << f.offset;

    uint8_t played[PLAYED_TOURNAMENT_SIZE];
    EncodePlayedTournament({ 9, 3, 1.5f }, played);
    EXPECT_EQ(Hex(played, 0, 12), "09 00 00 00 03 00 00 00 00 00 C0 3F");
}

// Random records of every kind come back as the same bytes.
TEST(ProfileRecords, RandomRecordsReEncodeToTheSameBytes)
{
    // A fixed seed gives the same records on every run, so the n printed by a failure can be
    // reached again.
    std::mt19937 random(142);
    const auto fill = [&](uint8_t* bytes, int size) {
        for (int i = 0; i < size; ++i)
            bytes[i] = uint8_t(random());
    };
    for (int n = 0; n < 1000; ++n) {
        uint8_t capture[CAPTURE_RECORD_SIZE], again[CAPTURE_RECORD_SIZE];
        fill(capture, 45);
        // Bytes 45 to 47 are padding that the encoder writes as zero; random values there could
        // not come back.
        memset(capture + 45, 0, 3);
        EncodeCapture(DecodeCapture(capture), again);
        ASSERT_EQ(memcmp(capture, again, sizeof capture), 0) << n;

        uint8_t fish[FISH_SCORE_SIZE], fishAgain[FISH_SCORE_SIZE];
        fill(fish, FISH_SCORE_SIZE);
        for (int i = 0; i < FISH_SCORE_CAPTURES; ++i)
            memset(fish + i * CAPTURE_RECORD_SIZE + 45, 0, 3);
        // Only the padding after the valid count is cleared. The count at 248 stays random, so the
        // codec must carry values above five unchanged; limiting them is left to the loading code.
        memset(fish + 249, 0, 3);
        EncodeFishScore(DecodeFishScore(fish), fishAgain);
        ASSERT_EQ(memcmp(fish, fishAgain, sizeof fish), 0) << n;

        uint8_t session[SESSION_SCORE_SIZE], sessionAgain[SESSION_SCORE_SIZE];
        fill(session, SESSION_SCORE_SIZE);
        // The session record's padding: one byte after the slots at 90, two before the weight at
        // 100.
        session[91] = session[98] = session[99] = 0;
        EncodeSessionScore(DecodeSessionScore(session), sessionAgain);
        ASSERT_EQ(memcmp(session, sessionAgain, sizeof session), 0) << n;

        uint8_t played[PLAYED_TOURNAMENT_SIZE], playedAgain[PLAYED_TOURNAMENT_SIZE];
        fill(played, PLAYED_TOURNAMENT_SIZE);
        EncodePlayedTournament(DecodePlayedTournament(played), playedAgain);
        ASSERT_EQ(memcmp(played, playedAgain, sizeof played), 0) << n;
    }
}

TEST(ProfileRecords, CompetitorsHaveDistinctNamesAndTheirPlacesRoundTrip)
{
    std::set<std::string> names;
    // Names go into the set in lower case, so two that differ only in case would leave it smaller
    // than COMPETITOR_COUNT.
    for (const tCompetitor& c : g_aCompetitors) {
        std::string lower(c.m_pszName);
        for (char& ch : lower)
            ch = char(tolower(ch));
        names.insert(lower);
        EXPECT_GE(lower.size(), 8u) << c.m_pszName;
        EXPECT_LE(lower.size(), 17u) << c.m_pszName;
    }
    EXPECT_EQ(names.size(), size_t(COMPETITOR_COUNT)) << "no two names alike, in any case";

    tCompetitor table[COMPETITOR_COUNT] = {};
    // The two opposite corners of the table must land in the last and first bytes, which shows
    // that the encoding spans the whole buffer.
    table[39].m_abyBestPlace[31] = 41;
    table[0].m_abyBestPlace[0] = 1;
    uint8_t bytes[COMPETITOR_PLACES_SIZE];
    EncodeCompetitorPlaces(table, bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[COMPETITOR_PLACES_SIZE - 1], 41);
    tCompetitor back[COMPETITOR_COUNT] = {};
    DecodeCompetitorPlaces(bytes, back);
    EXPECT_EQ(back[39].m_abyBestPlace[31], 41);
}

} // namespace
