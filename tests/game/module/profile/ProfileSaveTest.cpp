/*
 * Saves careers through DumpGame into the menu manager's chunk container, loads them back, and
 * compares sizes, bytes and fields. Save turns a profile into container bytes and frees the
 * chunks; Parse reads such bytes into m_Menus, where Body and LoadGame find each chunk by its id.
 * Other tests pass hand-made bodies straight to the single loaders and expect bad values to be
 * replaced or refused with a log line. Tests that make a second manager the global one restore
 * g_pProfileManager before that local is destroyed.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "game/base/data/GameState.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileFixture.h"
#include "support/CareerTables.h"
#include "support/GameDataWorld.h"

namespace {

std::string Bytes(cByteStream& stream)
{
    // The length is passed explicitly because the bodies contain zero bytes, which would end a
    // plain C string early.
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
}

// A fresh career "Al" with three items of one sub-item each, one tournament and one region.
class Saves : public test::cProfileTest
{
protected:
    Saves() { test::AddCareerTables(); }
    // The container's bytes, and the menu manager's chunks read back from them.
    std::string Save(cProfileManager& profile)
    {
        profile.DumpGame(m_Menus);
        cByteStream file;
        m_Menus.SaveChuncks(file);
        // Frees the chunks DumpGame stored, so a later Parse or Save starts with an empty
        // container.
        m_Menus.FreeChuncks();
        return Bytes(file);
    }
    void Parse(const std::string& bytes)
    {
        cByteStream file;
        file.InternalWrite(int(bytes.size()), bytes.data());
        // Writing leaves the position at the end; reading has to start from the first byte.
        file.Rewind();
        m_Menus.LoadChuncks(file);
    }
    std::string Body(uint8_t id) { return Bytes(*m_Menus.GetChunckStream(id)); }

    test::cGameDataWorld m_World;
    cMenuManager m_Menus;
};

TEST_F(Saves, AFreshCareerSavesEveryChunkAtItsSize)
{
    const std::string file = Save(m_Profile);
    // One count byte, nine headers of 8 bytes and 10414 bytes of bodies: 1 + 72 + 10414 = 10487.
    // Any change to a chunk's size changes this sum.
    EXPECT_EQ(file.size(), 10487u);
    Parse(file);
    const struct { uint8_t id, version; size_t size; } chunks[] = {
        { 0, 2, 15 }, { 1, 3, 140 }, { 2, 3, 8 }, { 3, 2, 19 }, { 4, 1, 24 }, { 5, 1, 2 }, { 6, 3, 62 },
        { 7, 4, 1280 }, { 100, 1, 4 + 8860 },
    };
    for (const auto& c : chunks) {
        EXPECT_TRUE(m_Menus.VerifyChunck(c.id, c.version)) << int(c.id);
        EXPECT_EQ(Body(c.id).size(), c.size) << int(c.id);
    }
    const std::string profile = Body(0);
    EXPECT_EQ(profile.substr(0, 7), std::string("Al\0\0\0\0\0", 7)) << "the name, then the angler index";
    EXPECT_EQ(Body(100).substr(0, 4), std::string("\x9C\x22\0\0", 4)) << "8860 bytes of padding follow";
    // The bodies byte for byte, the save time of chunk 0 (bytes 7 to 10) aside.
    const std::string zeros112(224, '0');
    // The float -1000.0, C47A0000, with its low byte first. The options body is 26 zero bytes and
    // nine of these: 26 + 36 = 62.
    const std::string minus1000 = "00007ac4";
    std::string options = std::string(52, '0');
    for (int i = 0; i < 9; ++i)
        options += minus1000;
    // Literals are split where fields meet, as in chunk 3: a count of three, three lock bytes and
    // three selections. The 000080bf in chunk 4 is -1.0 as a float.
    const struct { uint8_t id; std::string hex; } golden[] = {
        { 0, "416c0000000000________00000000" },
        { 1, "000000000000000000000000" + zeros112 + "0000000000000000ffffffff00000000" },
        { 2, "0000000000000000" },
        { 3, "03000000" "000000" "000000000000000000000000" },
        { 4, "00000000" "ffffffff" "ffffffff" "000080bf000080bf000080bf" },
        { 5, "0000" },
        { 6, options },
    };
    for (const auto& g : golden) {
        std::string hex;
        // Read as unsigned char, since a negative char would be widened and print as ffffffxx.
        for (unsigned char c : Body(g.id)) {
            char two[3];
            snprintf(two, sizeof two, "%02x", c);
            hex += two;
        }
        // Bytes 7 to 10 are hex digits 14 to 21, hence the minimum of 22. They are masked because
        // the save time differs from run to run.
        if (g.id == 0 && hex.size() >= 22)
            hex.replace(14, 8, "________");
        EXPECT_EQ(hex, g.hex) << "chunk " << int(g.id);
    }
    const std::string tackle = Body(3);
    EXPECT_EQ(tackle.substr(0, 7), std::string("\x03\0\0\0\0\0\0", 7)) << "three items, each its lock byte";
}

TEST_F(Saves, ACareerComesBackWhole)
{
    const float weights[] = { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f };
    cByteStream upload;
    std::vector<tCaptureRecord> fish;
    // Seven catches spread over species 0, 1 and 2, which is why three score records are expected
    // after loading. Their weights add up to the 28 passed to WriteResults.
    for (int i = 0; i < 7; ++i)
        fish.push_back(Fish(i % 3, weights[i]));
    WriteResults(upload, 1, 0, 28.0f, fish);
    m_Profile.TerminateTournament(1, 2, 15.0f, 0, 20.0f, 3.0f);
    m_Profile.UploadResults(upload);
    g_aCompetitors[5].m_abyBestPlace[0] = 7;
    g_GameState.m_nCurRod = 0;
    m_Profile.m_cFishingScheme = 2;
    g_GameData.m_aTours[0].m_byFlags = LOCK_MAP_FLAG;
    const std::string file = Save(m_Profile);

    // The global state is moved away from the saved values first, so finding them again proves
    // they came from the file and were not simply left over.
    g_pProfileManager = nullptr;
    cProfileManager::ResetGeneralRankings();
    g_GameState.m_nCurRod = -1;
    g_GameData.m_aTours[0].m_byFlags = SHOW_MAP_FLAG;
    cProfileManager fresh;
    g_pProfileManager = &fresh;
    Parse(file);
    // Chunks 0 to 7 count as loaded; the padding chunk 100 does not.
    EXPECT_EQ(fresh.LoadGame(m_Menus), 8);
    std::vector<std::string> before, after;
    // Starts at 1 because chunk 0 holds the save time, which may differ between the two saves.
    for (uint8_t id = 1; id <= 7; ++id)
        before.push_back(Body(id));
    // Save and Parse share m_Menus, so the first set of chunks has to go before the second is
    // made.
    m_Menus.FreeChuncks();
    Parse(Save(fresh));
    for (uint8_t id = 1; id <= 7; ++id)
        after.push_back(Body(id));
    EXPECT_EQ(after, before);
    EXPECT_EQ(fresh.m_FishScores.GetCount(), 3);
    EXPECT_EQ(fresh.GetLivewellCount(), 7);
    EXPECT_EQ(cProfileManager::GetTournamentPlace(1), 2);
    EXPECT_EQ(g_aCompetitors[5].m_abyBestPlace[0], 7);
    EXPECT_EQ(g_GameState.m_nCurRod, 0);
    EXPECT_EQ(fresh.m_cFishingScheme, 2);
    EXPECT_EQ(g_GameData.m_aTours[0].m_byFlags, LOCK_MAP_FLAG);
    g_pProfileManager = &m_Profile;
}

// Chunks damaged, of another version or with counts that lie.
TEST_F(Saves, ADamagedChunkIsSkippedAndTheRestLoads)
{
    m_Profile.AddScore(Fish(4, 2.0f));
    m_Profile.m_Livewell.Add(Fish(4, 2.0f));
    std::string file = Save(m_Profile);
    Parse(file);
    // The first body follows the count and nine headers of 8 bytes; chunk 1 follows chunk 0.
    const size_t scores = 1 + 9 * 8 + Body(0).size();
    m_Menus.FreeChuncks();
    // Flips one bit inside the body of chunk 1, so it no longer matches its stored CRC. With a
    // 15-byte chunk 0, that body starts at 1 + 72 + 15 = 88.
    file[scores + 10] ^= 0x40;
    cProfileManager other;
    // Scored before loading, to show that a skipped chunk leaves the manager's existing scores
    // alone rather than clearing them.
    other.AddScore(Fish(9, 1.0f));
    g_pProfileManager = &other;
    Parse(file);
    // One fewer than the eight of an intact save.
    EXPECT_EQ(other.LoadGame(m_Menus), 7);
    EXPECT_TRUE(m_World.m_Log.Has("profile: chunk 1 skipped (missing, other version or damaged)")) << m_World.m_Log.Get();
    ASSERT_EQ(other.m_FishScores.GetCount(), 1);
    EXPECT_EQ(other.m_FishScores.GetAt(0)->m_aCaptures[0].m_nSpecies, 9) << "the scores are kept";
    EXPECT_EQ(other.GetLivewellCount(), 1) << "the livewell loaded";
    m_Menus.FreeChuncks();

    // Bodies made by hand, stored with their own CRC.
    const auto store = [&](uint8_t id, uint8_t version, const std::string& body) {
        cByteStream stream;
        stream.InternalWrite(int(body.size()), body.data());
        m_Menus.SaveChunck(stream, id, version);
    };
    std::string species(4, '\0');
    // The body claims 2147483647 records but holds one. The loader has to limit the count by the
    // bytes present before it reads or allocates for it.
    const uint32_t lie = 0x7FFFFFFF;
    memcpy(&species[0], &lie, 4);
    uint8_t record[FISH_SCORE_SIZE];
    tFishScore score = {};
    score.m_byValid = 200;
    score.m_aCaptures[0].m_nSpecies = 3;
    EncodeFishScore(score, record);
    species.append(reinterpret_cast<const char*>(record), FISH_SCORE_SIZE);
    // Version 3 is the one chunk 1 is saved with, so its contents are read. Chunk 2 is also saved
    // as version 3, so version 2 below gets it skipped and the livewell keeps its one fish.
    store(1, 3, species);
    store(2, 2, std::string(8, '\0'));
    other.LoadGame(m_Menus);
    ASSERT_EQ(other.m_FishScores.GetCount(), 1) << "only the record the body holds";
    EXPECT_EQ(other.m_FishScores.GetAt(0)->m_byValid, 5) << "a valid count past five";
    // The body ends after its only record, so the fields that would follow it are absent.
    EXPECT_EQ(other.m_nLastSessionTour, -1) << "missing fields take their defaults";
    EXPECT_EQ(other.m_dwNoLineBreaks, 0xFFFFFFFFu);
    EXPECT_TRUE(m_World.m_Log.Has("profile: chunk 2 skipped")) << "a livewell of another version";
    EXPECT_EQ(other.GetLivewellCount(), 1);
    EXPECT_TRUE(m_World.m_Log.Has("species score count 2147483647 cut to the 1 records the body holds"));
    m_Menus.FreeChuncks();
    g_pProfileManager = &m_Profile;
}

// A tackle body written when more items were defined: the selections are its last 12 bytes.
TEST_F(Saves, ATackleBodyOfMoreItemsKeepsItsSelections)
{
    // Eight bytes stand between the count and the selections, while only three items are defined.
    // Reading on after three lock bytes would take zeros for the selections; counting back from
    // the end finds 7, 8 and 9, in the order lure, rod, line.
    std::string body("\x05\0\0\0", 4);
    body += std::string("\0\0\0\0\0\0\0\0", 8);
    for (int32_t v : { 7, 8, 9 })
        body.append(reinterpret_cast<const char*>(&v), 4);
    cByteStream stream;
    stream.InternalWrite(int(body.size()), body.data());
    stream.Rewind();
    m_Profile.LoadTackle(stream);
    EXPECT_EQ(g_GameState.m_nCurLure, 7);
    EXPECT_EQ(g_GameState.m_nCurRod, 8);
    EXPECT_EQ(g_GameState.m_nCurLine, 9);
}

// Values a damaged save can hold though its check passed: taken back into their range, each with a line.
TEST_F(Saves, OutOfRangeValuesAreClampedWithALine)
{
    // Returns an owning pointer; the temporary lives until the load call it is passed to has
    // returned, so the reference stays valid.
    const auto stream = [](const std::string& body) {
        auto* s = new cByteStream;
        s->InternalWrite(int(body.size()), body.data());
        s->Rewind();
        return std::unique_ptr<cByteStream>(s);
    };
    const auto u32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // With two anglers the valid indexes are 0 and 1, so 127 falls back to 0 while 1, the last
    // valid one, is kept.
    g_GameData.m_byProfiles = 2;
    m_Profile.LoadProfile(*stream(std::string("Al\0", 3) + u32(127) + u32(0) + u32(0)));
    EXPECT_EQ(g_GameState.m_cAnglerProfile, 0);
    EXPECT_TRUE(m_World.m_Log.Has("profile: angler 127 is outside the 2 anglers; the first is taken\n"));
    m_Profile.LoadProfile(*stream(std::string("Al\0", 3) + u32(1) + u32(0) + u32(0)));
    EXPECT_EQ(g_GameState.m_cAnglerProfile, 1);

    m_Profile.m_Livewell.Add(Fish(4, 2.5f));
    cByteStream livewell;
    m_Profile.SaveLivewell(livewell);
    std::string body(reinterpret_cast<const char*>(livewell.GetBuffer()), size_t(livewell.GetSize()));
    // The bits of a quiet NaN. Comparisons with a NaN are false, so a plain check for a weight
    // below zero would let it through. It replaces the last four bytes of the body, where the
    // livewell's total is stored.
    const uint32_t nan = 0x7FC00000u;
    memcpy(&body[body.size() - 4], &nan, 4);
    m_Profile.LoadLivewell(*stream(body));
    EXPECT_FLOAT_EQ(m_Profile.m_fLivewellWeight, 2.5f) << "the fish weighed again";
    EXPECT_TRUE(m_World.m_Log.Has("profile: a livewell weight of nan is no weight; the fish in it are weighed again\n"))
        << m_World.m_Log.Get();

    // A count of 0 means no lock bytes, so the selections follow at once. Here -5 is refused with
    // a line, -1 is the ordinary "none" and passes silently, and 2 is the last of the three items.
    m_Profile.LoadTackle(*stream(u32(0) + u32(-5) + u32(-1) + u32(2)));
    EXPECT_EQ(g_GameState.m_nCurLure, -1);
    EXPECT_EQ(g_GameState.m_nCurRod, -1);
    EXPECT_EQ(g_GameState.m_nCurLine, 2);
    EXPECT_EQ(m_World.m_Log.Count("selection"), 1);
    EXPECT_TRUE(m_World.m_Log.Has("profile: lure selection -5 names no item; none is selected\n"));
}

// Chunk 5's states, one byte a tournament then one a region: a state no menu knows is
// refused with a line and the scripts' state stays.
TEST_F(Saves, AStateNoMenuKnowsKeepsTheScriptsOne)
{
    // Each row gives a body, the two states expected after loading and the log line, null where
    // nothing is refused. Bodies containing a zero byte carry an explicit length, because a bare
    // literal would be cut there.
    const struct
    {
        std::string m_Body;
        uint8_t m_byTour, m_byRegion;
        const char* m_pszLine;
    } cases[] = {
        { "\x02\x02", LOCK_MAP_FLAG, LOCK_MAP_FLAG, nullptr },
        { std::string("\x03\x00", 2), SHOW_MAP_FLAG, SHOW_MAP_FLAG,
          "profile: tournament 1's state 3 is refused: none of shown, hidden and locked; it keeps 0\n" },
        { "\xff\x02", SHOW_MAP_FLAG, LOCK_MAP_FLAG,
          "profile: tournament 1's state 255 is refused: none of shown, hidden and locked; it keeps 0\n" },
        { std::string("\x00\x07", 2), SHOW_MAP_FLAG, HIDE_MAP_FLAG,
          "profile: region 1's state 7 is refused: none of shown, hidden and locked; it keeps 1\n" },
        { "", SHOW_MAP_FLAG, HIDE_MAP_FLAG, nullptr },   // a save from before the records
    };
    for (const auto& c : cases) {
        // The two start states differ, shown for the tournament and hidden for the region, so the
        // "keeps 0" or "keeps 1" in the line tells whose state was kept. Setting them again for
        // each row stops one case from leaking into the next.
        g_GameData.m_aTours[0].m_byFlags = SHOW_MAP_FLAG;
        g_GameData.m_aMaps[0].m_byFlags = HIDE_MAP_FLAG;
        m_World.m_Log.Clear();
        cByteStream body;
        body.InternalWrite(int(c.m_Body.size()), c.m_Body.data());
        body.Rewind();
        m_Profile.LoadMaps(body);
        EXPECT_EQ(g_GameData.m_aTours[0].m_byFlags, c.m_byTour) << c.m_Body.size();
        EXPECT_EQ(g_GameData.m_aMaps[0].m_byFlags, c.m_byRegion) << c.m_Body.size();
        // One bad byte gives one line and does not stop the other byte from being applied: in the
        // second row the region still becomes shown.
        EXPECT_EQ(m_World.m_Log.Count("refused"), c.m_pszLine ? 1 : 0) << m_World.m_Log.Get();
        if (c.m_pszLine) {
            EXPECT_TRUE(m_World.m_Log.Has(c.m_pszLine)) << m_World.m_Log.Get();
        }
    }
}

// The padding cut off the end of the file, or a chunk of an id no career holds: the
// rest loads, and the loader names what it skipped.
TEST_F(Saves, ACutPaddingOrAStrangeChunkIsNamed)
{
    const std::string file = Save(m_Profile);
    // Chunk 100 is the last in the file, so cutting 100 bytes shortens only its padding. The
    // unchanged file in the last row shows that a good save logs no skipped chunk.
    const struct
    {
        std::string m_File;
        uint8_t m_byExtra;   // 0: none
        const char* m_pszLine;
    } cases[] = {
        { file.substr(0, file.size() - 100), 0, "profile: chunk 100 skipped (missing, other version or damaged)\n" },
        { file, 42, "profile: chunk 42 is none a career holds; skipped\n" },
        { file, 0, nullptr },
    };
    for (const auto& c : cases) {
        m_World.m_Log.Clear();
        Parse(c.m_File);
        // The extra chunk is added after parsing, beside the nine read from the file.
        if (c.m_byExtra) {
            cByteStream extra;
            extra.InternalWrite(3, "abc");
            m_Menus.SaveChunck(extra, c.m_byExtra, 1);
        }
        // Eight in every row: neither the padding nor an unknown id counts towards the chunks
        // loaded.
        EXPECT_EQ(m_Profile.LoadGame(m_Menus), 8);
        EXPECT_EQ(m_World.m_Log.Count("skipped"), c.m_pszLine ? 1 : 0) << m_World.m_Log.Get();
        if (c.m_pszLine) {
            EXPECT_TRUE(m_World.m_Log.Has(c.m_pszLine)) << m_World.m_Log.Get();
        }
        m_Menus.FreeChuncks();
    }
}

// The caller's name holds 10 characters; a longer stored name is cut, not written past it.
TEST_F(Saves, AnotherSlotsProfileFitsItsNameBuffer)
{
    // The last name has 11 characters, one more than fits. For it only the cut name is checked,
    // not the fields that follow.
    const struct { const char* stored; const char* name; bool fields; } cases[] = {
        { "ABCDEFGHIJ", "ABCDEFGHIJ", true }, { "Al", "Al", true }, { "ABCDEFGHIJK", "ABCDEFGHIJ", false },
    };
    for (const auto& c : cases) {
        cByteStream stream;
        stream.WriteString(c.stored);
        // Only the low byte of the first word reaches the character, so FFFFFF03 gives 3. The save
        // time, 100, comes before the creation time, 50.
        const uint32_t fields[] = { 0xFFFFFF03u, 100, 50 };
        stream.InternalWrite(12, fields);
        stream.Rewind();
        // Ten characters and the terminator. The buffer is filled with 'x', so a missing
        // terminator would show in the comparison.
        char name[11];
        memset(name, 'x', sizeof name);
        uint8_t character = 0;
        uint32_t saved = 0, created = 0;
        cProfileManager::LoadProfile(stream, name, &character, &saved, &created);
        EXPECT_STREQ(name, c.name) << c.stored;
        if (c.fields) {
            EXPECT_EQ(character, 3) << c.stored;
            EXPECT_EQ(saved, 100u) << c.stored;
            EXPECT_EQ(created, 50u) << c.stored;
        }
    }
}

TEST_F(Saves, TheInstanceDumpCarriesTheCareer)
{
    m_Profile.AddScore(Fish(2, 3.0f));
    m_Profile.TerminateTournament(1, 4, 2.0f, 0, 5.0f, 1.0f);
    cByteStream dump;
    // This path goes through a bare stream, with no chunks and no menu manager, so the test
    // rewinds the stream itself before restoring. The second argument of TerminateTournament, 4,
    // is what comes back as the last place.
    m_Profile.DumpInstance(dump);
    dump.Rewind();
    cProfileManager fresh;
    fresh.RestoreInstance(dump);
    EXPECT_EQ(fresh.m_FishScores.GetCount(), 1);
    EXPECT_EQ(fresh.m_PlayedTours.GetCount(), 1);
    EXPECT_EQ(fresh.m_nLastPlace, 4);
}

} // namespace
