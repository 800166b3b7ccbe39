/*
 * Tests the server's table of config strings: what a write stores, when it is reported to the game
 * modules, and how models, sounds, lights and team names use their own ranges of it. The fixture
 * builds a world for each test, and its m_Modules records a reported change as a pair that starts
 * with the table index. The tests write through the setters and precache calls, then compare the
 * stored texts, the recorded changes and the lookups by name. A full range raises an error, while
 * an index outside its bounds is ignored.
 */
#include "engine/server/SpServer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/ObjectFakes.h"
#include "support/server/ServerWorld.h"

namespace {

class SpServerConfigTest : public ::testing::Test
{
protected:
    // Declared first because members are built in this order: the world has to exist before the
    // references below are bound.
    test::cServerWorld m_World;
    cSpServer& m_Server = test::cServerWorld::Server();
    test::cTestModules& m_Modules = m_World.m_Modules;
    test::cFakeModelManager m_Models;
};

// The 1,025th name: the error is an exception that names the limit.
template <class F>
void ExpectLimitError(test::cLogCapture& log, const char* text, F precache)
{
    // Without this, a text logged by an earlier call could satisfy the check below.
    log.Clear();
    EXPECT_ANY_THROW(precache());
    cDebugSystem::EnableMsgStorage(0);
    EXPECT_TRUE(log.Has(text)) << text;
}

} // namespace

TEST_F(SpServerConfigTest, OnlyAChangedTextReachesTheClient)
{
    // Both texts are longer than the 1024 characters that decide whether a text has changed. They
    // differ only from there on, so the second write counts as no change. The first one is still
    // stored in full, with all 1030 characters.
    const std::string longText(1030, 'x');
    const std::string longOther = longText.substr(0, 1024) + "yy";
    const struct
    {
        const char* name;
        const char* first;
        const char* second;
        // Reports of both writes together. A repeated "lake" is reported once, and "lake" then
        // "Lake" twice because case matters. An empty text is reported each time, even over an
        // entry that is empty already.
        int changes;
        const char* stored;
    } cases[] = {
        { "same text", "lake", "lake", 1, "lake" },
        { "other text", "lake", "Lake", 2, "Lake" },
        { "empty twice", "", "", 2, "" },
        { "null", "lake", nullptr, 2, "" },
        { "equal in the first 1024", longText.c_str(), longOther.c_str(), 1, longText.c_str() },
    };
    for (const auto& c : cases) {
        // Null empties the entry that the previous case left. The reset is reported too, so the
        // recorded changes are cleared only after it.
        m_Server.SetConfigString(20, nullptr);
        m_Modules.m_ConfigChanges.clear();
        m_Server.SetConfigString(20, c.first);
        m_Server.SetConfigString(20, c.second);
        EXPECT_EQ(int(m_Modules.m_ConfigChanges.size()), c.changes) << c.name;
        EXPECT_STREQ(m_Server.GetConfigString(20), c.stored) << c.name;
    }
}

TEST_F(SpServerConfigTest, IndicesOutsideTheTableAreIgnored)
{
    m_Modules.m_ConfigChanges.clear();
    m_Server.SetConfigString(-1, "x");
    m_Server.SetConfigString(cSpServer::CONFIG_STRINGS, "x");
    EXPECT_TRUE(m_Modules.m_ConfigChanges.empty());
    EXPECT_EQ(m_Server.GetConfigString(-1), nullptr);
    // A read outside the table gives null, but an unset entry inside it gives an empty text: 1748
    // is still inside, 1749 is not.
    EXPECT_EQ(m_Server.GetConfigString(1749), nullptr);
    EXPECT_STREQ(m_Server.GetConfigString(1748), "");
}

TEST_F(SpServerConfigTest, DefaultsKeepTheTeamNamesTheGameSet)
{
    // Only variables with SLOT_NOTIFY enter the options text expected below, so cfTestPrivate must
    // not appear there. Numbers are written bare and strings in quotes.
    g_pConsole->AddVar(SLOT_NOTIFY, "cfTestRounds", CVAR_INT, "3", nullptr, nullptr, nullptr);
    g_pConsole->AddVar("cfTestPrivate", CVAR_INT, "1", nullptr, nullptr, nullptr);
    g_pConsole->AddVar(SLOT_NOTIFY, "cfTestLake", CVAR_STRING, "lake", nullptr, nullptr, nullptr);
    m_Server.SetConfigString(cSpServer::CONFIG_TEAM_NAMES, "Anglers");
    // An empty team name counts as not set: the default "Team B" replaces it, while "Anglers" is
    // kept.
    m_Server.SetConfigString(cSpServer::CONFIG_TEAM_NAMES + 1, "");
    m_Server.SetConfigString(0, "lake");

    // The first argument asks for the defaults, the second for dropping the team names as well. So
    // 1, 0 keeps "Anglers", 1, 1 brings back "Team A", and 0, 1 leaves every entry empty. The map
    // name at index 0 is emptied even when the team names stay.
    m_Server.ClearConfigStrings(1, 0);
    EXPECT_STREQ(m_Server.GetConfigString(0), "");
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_OPTIONS),
                 "cfVersion 'Server v2.5';cfServerName 'DefaultServer';cfMapName '';cfMaxClients 1;cfNumClients 0;"
                 "cfNeedPassword 0;cfLobby 0;cfTestRounds 3;cfTestLake 'lake';");
    const char* const kept[] = { "Anglers", "Team B", "Observers", "the Game", "NONE" };
    for (int team = 0; team < 5; ++team)
        EXPECT_STREQ(m_Server.GetTeamName(team), kept[team]) << team;

    m_Server.ClearConfigStrings(1, 1);
    EXPECT_STREQ(m_Server.GetTeamName(0), "Team A");

    // A short buffer still gets a terminated text.
    char small[6];
    // Six bytes hold five characters and the terminator, so "cfVersion" is cut to "cfVer".
    m_Server.GetSvOptionsString(small, sizeof(small));
    EXPECT_STREQ(small, "cfVer");

    m_Server.ClearConfigStrings(0, 1);
    for (int i = 0; i < cSpServer::CONFIG_STRINGS; ++i)
        ASSERT_STREQ(m_Server.GetConfigString(i), "") << i;
    for (const char* name : { "cfTestRounds", "cfTestPrivate", "cfTestLake" })
        g_pConsole->RemoveSlot(name);
}

TEST_F(SpServerConfigTest, TheMapNameGoesToItsVariable)
{
    g_pConsole->AddVar("cfMapName", CVAR_STRING, "", nullptr, nullptr, nullptr);
    // One call has to keep two places in step: entry 0 of the table and the console variable.
    m_Server.SetMapName("lake01");
    EXPECT_STREQ(m_Server.GetConfigString(0), "lake01");
    EXPECT_STREQ(g_pConsole->FindSlot("cfMapName")->GetString(), "lake01");
    g_pConsole->RemoveSlot("cfMapName");
}

TEST_F(SpServerConfigTest, ModelsAreFoundInAnyCaseAndWithEitherSeparator)
{
    // Names are brought to upper case and forward slashes before they are compared, so this one is
    // stored as "MODELS/BOAT.SKIN" and the next call finds it. Empty and null names add nothing,
    // which leaves the count at 2.
    m_Server.PrecacheModel("models\\Boat.skin");
    m_Server.PrecacheModel("MODELS/boat.SKIN"); // already there
    m_Server.PrecacheModel("models/Reel.model");
    m_Server.PrecacheModel("");
    m_Server.PrecacheModel(nullptr);
    EXPECT_EQ(m_Server.GetModelCount(), 2);
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MODELS), "MODELS/BOAT.SKIN");
    EXPECT_EQ(m_Models.m_Precached, (std::vector<std::string>{ "precache MODELS/BOAT.SKIN", "precache MODELS/REEL.MODEL" }));

    const struct
    {
        const char* name;
        // Counted from the start of the model range, not of the whole table. The name has to match
        // in full: "models/boat" without its extension is not found.
        uint16_t index;
    } cases[] = {
        { "models\\Boat.skin", 0 }, { "MODELS/BOAT.SKIN", 0 }, { "models/boat.skin", 0 },
        { "models\\reel.MODEL", 1 }, { "models/boat", cObjManager::NO_MODEL_INDEX },
        { "", cObjManager::NO_MODEL_INDEX }, { nullptr, cObjManager::NO_MODEL_INDEX },
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Server.GetModelIndex(c.name), c.index) << (c.name ? c.name : "null");
}

TEST_F(SpServerConfigTest, SoundsKeepTheirCaseWhenAsked)
{
    // The separators are converted either way; the second argument decides whether the case is
    // kept (1) or raised to upper case (0).
    m_Server.PrecacheSound("Sound\\Splash.wav", 1);
    m_Server.PrecacheSound("sound\\reel.wav", 0);
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_SOUNDS), "Sound/Splash.wav");
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_SOUNDS + 1), "SOUND/REEL.WAV");

    const struct
    {
        const char* name;
        // With 1 the case has to match the stored text, so "sound/splash.wav" misses
        // "Sound/Splash.wav". With 0 it finds that entry, although it was stored with its case
        // kept.
        int exactCase;
        uint16_t index;
    } cases[] = {
        { "Sound\\Splash.wav", 1, 0 }, { "sound/splash.wav", 1, cObjManager::NO_SOUND_INDEX },
        { "sound/splash.wav", 0, 0 }, { "Sound\\Reel.wav", 0, 1 }, { "SOUND/REEL.WAV", 1, 1 },
        { "sound/none.wav", 0, cObjManager::NO_SOUND_INDEX }, { nullptr, 0, cObjManager::NO_SOUND_INDEX },
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Server.GetSoundIndex(c.name, c.exactCase), c.index) << (c.name ? c.name : "null");
}

TEST_F(SpServerConfigTest, EachRangeRefusesPastItsLimit)
{
    for (int i = 0; i < cSpServer::MAX_MODELS; ++i)
        m_Server.PrecacheModel(("m" + std::to_string(i)).c_str());
    m_Server.PrecacheModel("M7"); // a name already there never counts
    EXPECT_EQ(m_Server.GetModelCount(), 1024);
    // The range is full at indices 0 to 1023. The refused name must not raise the count, which is
    // checked again after the error.
    ExpectLimitError(m_World.m_Log, "model limit exceded (max models = 1024)\n",
                     [&] { m_Server.PrecacheModel("one too many"); });
    EXPECT_EQ(m_Server.GetModelCount(), 1024);

    for (int i = 0; i < cSpServer::MAX_SOUNDS; ++i)
        m_Server.PrecacheSound(("s" + std::to_string(i)).c_str(), 0);
    ExpectLimitError(m_World.m_Log, "sound limit exceded (max sounds = 512)\n",
                     [&] { m_Server.PrecacheSound("one too many", 0); });

    // Emptied, every range starts again at index 0.
    m_Server.ClearConfigStrings(1, 0);
    m_Server.PrecacheModel("boat");
    EXPECT_EQ(m_Server.GetModelIndex("boat"), 0);
}

TEST_F(SpServerConfigTest, RangeEntriesAreReplacedWithinTheirBounds)
{
    // One model makes the count 1, so index 0 replaces it, index 1 writes the entry just after it
    // and index 2 is refused. Writing at the count does not raise it: it is still 1 at the end.
    m_Server.PrecacheModel("boat");
    const struct
    {
        const char* name;
        void (cSpServer::*set)(int, const char*);
        // Counted from the start of the setter's own range, while entry is the place in the whole
        // table: sound 511 lands at CONFIG_SOUNDS + 511.
        int index;
        int entry; // -1: nothing changes
    } cases[] = {
        { "model within the count", &cSpServer::SetModelName, 0, cSpServer::CONFIG_MODELS },
        { "model at the count", &cSpServer::SetModelName, 1, cSpServer::CONFIG_MODELS + 1 },
        { "model past the count", &cSpServer::SetModelName, 2, -1 },
        { "sound", &cSpServer::SetSoundName, 511, cSpServer::CONFIG_SOUNDS + 511 },
        { "sound past its range", &cSpServer::SetSoundName, 512, -1 },
        { "light", &cSpServer::SetLightString, 58, cSpServer::CONFIG_LIGHTS + 58 },
        { "light past the table", &cSpServer::SetLightString, 60, -1 },
        { "negative", &cSpServer::SetLightString, -1, -1 },
    };
    for (const auto& c : cases) {
        m_Modules.m_ConfigChanges.clear();
        (m_Server.*c.set)(c.index, "new");
        if (c.entry < 0) {
            EXPECT_TRUE(m_Modules.m_ConfigChanges.empty()) << c.name;
        } else {
            // An assertion that ends the test, since the next line reads the first element and
            // needs it to exist.
            ASSERT_EQ(m_Modules.m_ConfigChanges.size(), 1u) << c.name;
            EXPECT_EQ(m_Modules.m_ConfigChanges[0].first, c.entry) << c.name;
            EXPECT_STREQ(m_Server.GetConfigString(c.entry), "new") << c.name;
        }
    }
    EXPECT_EQ(m_Server.GetModelCount(), 1);
}
