/*
 * Plays scripted input through the client and checks the commands that come out. A test writes
 * lines of the form "<tick> <name> down|up" to a file in a temporary home directory and starts it
 * with StartReplay. It then calls ClGetClientInput with a time step, which advances the replay,
 * and reads the buttons from word 3 of the command and the hand's movement from word 7. The replay
 * is state shared by the whole process, so the fixture stops it after each test.
 */
#include "game/module/client/ClientReplay.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/input/Input.h"
#include "engine/server/ClientRecord.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientInput.h"
#include "game/module/profile/ProfileManager.h"
#include "support/FakeInput.h"
#include "support/Files.h"
#include "support/HomeFiles.h"
#include "support/LoadedMapClient.h"
#include "support/LogCapture.h"

namespace {

// The bit that the "cast" action sets in word 3 of a command.
constexpr uint32_t kCastBit = 0x200;
// Index of the SYSRQ key in the input's key state table.
constexpr int kSysRq = 0xB7;

// The client input in a loaded map, its replay files in a game directory of the test's.
class ClientReplay : public test::cLoadedMapClient
{
protected:
    void SetUp() override
    {
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        cLoadedMapClient::SetUp();
        test::StartHomeFiles(m_Home);
    }
    void TearDown() override
    {
        // Some tests end with lines still unplayed, others after the replay has finished by
        // itself, so this call has to do for both. It comes before the home files and the map are
        // taken down.
        StopReplay();
        test::StopHomeFiles();
        cLoadedMapClient::TearDown();
    }
    void Write(const std::string& name, const std::string& text) { test::WriteFile(m_Home / name, text); }
    // One call is one tick: the step of 0.01 s equals the replay's 10 ms, so the n-th call after
    // StartReplay shows the buttons of tick n - 1.
    static uint32_t TickButtons()
    {
        tUserCmd cmd = {};
        ClGetClientInput(&cmd, 0.01f);
        return uint32_t(cmd.m_anWords[3]);
    }

    test::cTempDir m_Home;
    test::cLogCapture m_Log;
};

TEST_F(ClientReplay, AnActionIsHeldFromItsDownTickToItsUpTick)
{
    // The blank line is allowed and plays nothing.
    Write("road.txt", "2 cast down\n\n4 cast up\n");
    ASSERT_TRUE(StartReplay("road.txt"));
    std::vector<bool> cast;
    for (int tick = 0; tick < 6; ++tick)
        cast.push_back((TickButtons() & kCastBit) != 0);
    // A line takes effect before its own tick's buttons are read: down at 2 shows in tick 2, up at
    // 4 already hides it in tick 4, which leaves ticks 2 and 3.
    EXPECT_EQ(cast, (std::vector<bool>{ false, false, true, true, false, false }));
    EXPECT_FALSE(ReplayRunning());
    EXPECT_NE(m_Log.Text().find("cl_replay: 'road.txt' played to its end at tick 5"), std::string::npos) << m_Log.Text();
}

TEST_F(ClientReplay, AKeyIsHeldWhereTheBindingsAndTheEngineReadIt)
{
    test::cFakeInput input;
    g_pInput = &input;
    // "w" drives forward; the engine reads the screenshot key itself.
    Write("keys.txt", "0 w down\n0 SYSRQ down\n1 w up\n1 sysrq up\n");
    // Names match in either case: SYSRQ goes down and sysrq releases the same key.
    ASSERT_TRUE(StartReplay("keys.txt"));
    EXPECT_EQ(TickButtons() & 0x1, 0x1u);
    EXPECT_EQ(input.m_aKeyState[kSysRq], 1);
    EXPECT_EQ(TickButtons() & 0x1, 0u);
    EXPECT_EQ(input.m_aKeyState[kSysRq], 0);
}

// At the fishing place the hand follows the mouse: a held direction moves it each
// tick, and the hand word and the stick bit follow it as they would a real mouse.
TEST_F(ClientReplay, AHeldMouseDirectionMovesTheHandAtTheFishingPlace)
{
    g_GameState.m_dwFlags |= GAME_STATE_FISHING;
    // A name may hold a space. At tick 2 one direction is released and the opposite one pressed,
    // so the hand turns round with no idle tick between.
    Write("swing.txt", "0 Mouse y- down\n2 Mouse y- up\n2 Mouse y+ down\n3 Mouse y+ up\n");
    ASSERT_TRUE(StartReplay("swing.txt"));
    std::vector<float> hand;
    std::vector<uint32_t> stick;
    for (int tick = 0; tick < 4; ++tick) {
        tUserCmd cmd = {};
        ClGetClientInput(&cmd, 0.01f);
        float word = 0.0f;
        // Word 7 carries the bits of a float in an integer slot; a cast would convert the number
        // instead of reading those bits.
        memcpy(&word, &cmd.m_anWords[7], sizeof word);
        hand.push_back(word);
        stick.push_back(uint32_t(cmd.m_anWords[3]) & 0x3);
    }
    const std::vector<float> expected{ 0.3f, 0.3f, -0.3f, 0.0f };
    for (size_t tick = 0; tick < expected.size(); ++tick)
        EXPECT_NEAR(hand[tick], expected[tick], 1e-6f) << "tick " << tick;
    EXPECT_EQ(stick, (std::vector<uint32_t>{ 0x1, 0x1, 0x2, 0x0 }));
}

// A tick is 10 ms of the input's time: at any frame rate a line takes effect at the same
// time, and a held mouse direction moves the hand as far in the same time.
TEST_F(ClientReplay, ItKeepsItsPaceAtAnyFrameRate)
{
    g_GameState.m_dwFlags |= GAME_STATE_FISHING;
    // Frames shorter than a tick, equal to one, no whole multiple of one, and three ticks long.
    for (const float dt : { 0.004f, 0.01f, 0.013f, 0.03f }) {
        Write("pace.txt", "0 Mouse y- down\n10 Mouse y- up\n20 cast down\n30 cast up\n");
        ASSERT_TRUE(StartReplay("pace.txt"));
        float hand = 0.0f, cast = -1.0f;
        // The clock holds the time at which a frame starts, so the cast is stamped with the start
        // of the first frame that shows it.
        for (float clock = 0.0f; clock < 0.25f; clock += dt) {
            tUserCmd cmd = {};
            ClGetClientInput(&cmd, dt);
            float word = 0.0f;
            memcpy(&word, &cmd.m_anWords[7], sizeof word);
            hand += word;
            if (cast < 0.0f && (uint32_t(cmd.m_anWords[3]) & kCastBit))
                cast = clock;
        }
        // Ten ticks of the held step, to within the last frame's part of a tick.
        EXPECT_NEAR(hand, 3.0f, 0.3f * (dt / 0.01f) + 1e-4f) << "frames of " << dt << " s";
        // Tick 20 is due at 0.2 s and shows in the first frame starting at or after it. With
        // frames of 0.03 s that is the one at 0.21, since the one before starts at 0.18.
        EXPECT_GE(cast, 0.2f - 1e-4f) << "frames of " << dt << " s";
        EXPECT_LT(cast, 0.2f + dt) << "frames of " << dt << " s";
        // The loop ends at 0.25 s, before the release at tick 30, so the replay is still running
        // with the cast held.
        StopReplay();
    }
    // A press and its release due within one slow tick still hold the key for that tick.
    Write("tap.txt", "1 cast down\n2 cast up\n");
    ASSERT_TRUE(StartReplay("tap.txt"));
    std::vector<bool> cast;
    for (int tick = 0; tick < 3; ++tick) {
        tUserCmd cmd = {};
        ClGetClientInput(&cmd, 0.05f);
        cast.push_back((uint32_t(cmd.m_anWords[3]) & kCastBit) != 0);
    }
    // A frame of 0.05 s spans five ticks. The second frame finds both lines due and plays the
    // press; the release waits for the third.
    EXPECT_EQ(cast, (std::vector<bool>{ false, true, false }));
}

TEST_F(ClientReplay, ABadFileIsRefusedWholeWithTheNumberOfItsLine)
{
    std::string thousands;
    // The ticks rise from 0 to 10000, so the count is the one rule this text breaks.
    for (int i = 0; i < 10001; ++i)
        thousands += std::to_string(i) + " cast down\n";
    const struct { const char* m_pszWhy; std::string m_Text; const char* m_pszLine; } cases[] = {
        { "a line over 255 characters", "0 cast down\n1 " + std::string(260, 'x') + " up\n",
          "line 2: the line is longer than 255 characters" },
        { "an unknown name", "0 cast down\n1 fly down\n", "line 2: no key action or key has that name" },
        { "a falling tick", "5 cast down\n\n4 cast up\n", "line 3: the tick falls" },
        { "a state neither down nor up", "0 cast pressed\n", "line 1: the state is not down or up" },
        { "a tick that is no number", "soon cast down\n", "line 1: the tick is not a number from 0" },
        { "a line without a name", "0 down\n", "line 1: not \"<tick> <name> down|up\"" },
        { "more than 10000 lines", thousands, "line 10001: the file holds more than 10000 lines" },
    };
    for (const auto& c : cases) {
        // Without this, a message left by an earlier case could satisfy the search below.
        m_Log.Text().clear();
        Write("bad.txt", c.m_Text);
        EXPECT_FALSE(StartReplay("bad.txt")) << c.m_pszWhy;
        EXPECT_FALSE(ReplayRunning()) << c.m_pszWhy;
        EXPECT_NE(m_Log.Text().find(std::string("cl_replay: 'bad.txt' ") + c.m_pszLine), std::string::npos)
            << c.m_pszWhy << ": " << m_Log.Text();
        // Several of the texts open with a good "0 cast down", which would show here if lines were
        // applied as they are read.
        EXPECT_EQ(TickButtons() & kCastBit, 0u) << c.m_pszWhy << ": nothing of a refused file is played";
    }
}

TEST_F(ClientReplay, OnlyNamesInsideTheGameDirectoriesAreRead)
{
    Write("road.txt", "0 cast down\n");
    // A climb out, an absolute path, a climb hidden behind a subdirectory and a drive prefix.
    for (const char* name : { "../road.txt", "/etc/hostname", "sub/../../road.txt", "c:road.txt" }) {
        m_Log.Text().clear();
        EXPECT_FALSE(StartReplay(name)) << name;
        EXPECT_NE(m_Log.Text().find("the name is not inside the game directories"), std::string::npos) << name;
    }
    // A name that is allowed but has no file gets a message of its own.
    EXPECT_FALSE(StartReplay("missing.txt"));
    EXPECT_NE(m_Log.Text().find("cl_replay: 'missing.txt' not found"), std::string::npos);
}

} // namespace
