#include "game/module/menu/MenuManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/sound/SndProperty.h"
#include "support/RecordingRender.h"
#include "support/RecordingSound.h"

namespace {

using tLines = std::vector<std::string>;

// Prototypes count up from 10 (a name starting with 'x' does not load); a source is
// 100 + its prototype and plays until `m_bEnded` is set.
class cMusicSounds : public test::cRecordingSndManager
{
public:
    using test::cRecordingSndManager::Stop;
    // A failed load is logged but uses up no number, so the next good load continues the count
    // without a gap.
    int LoadSound(const char* name) override
    {
        m_Log.push_back(std::string("load ") + name);
        return name[0] == 'x' ? -1 : m_nNext++;
    }
    void ReleaseSound(int proto) override { m_Log.push_back("release " + std::to_string(proto)); }
    int NewSource(int proto) override { return 100 + proto; }
    bool Play(int source) override
    {
        m_Log.push_back("play " + std::to_string(source));
        return true;
    }
    // Declaring this override alone would hide any other inherited Stop from callers of this
    // class; the using line keeps them visible.
    bool Stop(int source, int) override
    {
        m_Log.push_back("stop " + std::to_string(source));
        return true;
    }
    // Only the state property writes to `out`; for another property the caller's value stays as it
    // was although the call reports success.
    bool Get_float(int, int property, float* out) override
    {
        if (property == SNDPROP_STATE)
            *out = m_bEnded ? 0.0f : 1.0f;
        return true;
    }
    bool Set_tVect3(int, int, const tVect3&) override { return true; }

    // Swapping with an empty vector clears the log, so an expectation sees only the requests made
    // since the previous Take.
    tLines Take()
    {
        tLines lines;
        lines.swap(m_Log);
        return lines;
    }
    tLines m_Log;
    int m_nNext = 10;
    bool m_bEnded = false;
};

class MenuMusic : public ::testing::Test
{
protected:
    // The previous manager is read in the initialiser list, before the body overwrites the global.
    MenuMusic() : m_pPrevious(g_pSndManager) { g_pSndManager = &m_Sounds; }
    ~MenuMusic() override
    {
        // Both are cleared while g_pSndManager still points at m_Sounds, so the sounds are given
        // back to the manager that made them. After the next assignment the requests would go to
        // the previous manager, which never issued these numbers.
        m_Menus.ClearMusic();
        m_Menus.ClearDialogs();
        g_pSndManager = m_pPrevious;
    }
    // Calls UpdateMusic n times and answers what the sound manager was asked.
    tLines Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Menus.UpdateMusic();
        return m_Sounds.Take();
    }

    cMusicSounds m_Sounds;
    cSndManagerBase* m_pPrevious;
    cMenuManager m_Menus;
};

TEST_F(MenuMusic, ThePlaylistPlaysInTurnAndChecksEverySixtyFirstUpdate)
{
    m_Menus.SetMusic("menu");
    m_Menus.SetMusic("action1");
    EXPECT_EQ(Steps(1), (tLines{ "load menu", "play 110" })) << "SetMusic makes the next update check";
    m_Sounds.m_bEnded = true;
    EXPECT_TRUE(Steps(60).empty());
    // The check finds the source in state 0, so the finished track is stopped and its prototype
    // released before the next one loads. Loading "action1" yields prototype 11, hence source 111.
    EXPECT_EQ(Steps(1), (tLines{ "stop 110", "stop 110", "release 10", "load action1", "play 111" }));
    EXPECT_EQ(Steps(61), (tLines{ "stop 111", "stop 111", "release 11", "load menu", "play 112" })) << "round again";
    m_Sounds.m_bEnded = false;
    EXPECT_TRUE(Steps(61).empty()) << "a track still playing is left alone";

    // Two names are in the playlist already, so "c", "d" and "e" fill it to five and "f" is the
    // one dropped.
    for (const char* name : { "c", "d", "e", "f" })
        m_Menus.SetMusic(name);
    EXPECT_EQ(m_Menus.GetTrackCount(), 5) << "a sixth is ignored";
    m_Menus.SetMusic("");
    EXPECT_EQ(Steps(1), tLines{}) << "an empty name still brings the check forward";

    m_Menus.ClearMusic();
    EXPECT_EQ(m_Menus.GetTrackCount(), 0);
    EXPECT_FALSE(m_Menus.IsMusicPlaying());
    // Discards what ClearMusic itself asked for, so that the hundred updates below, long enough to
    // include a check, are judged alone.
    m_Sounds.Take();
    EXPECT_TRUE(Steps(100).empty());
}

TEST_F(MenuMusic, ATrackAskedSoonStopsTheMusicAndPlaysOnTheSixthUpdate)
{
    for (const char* name : { "menu", "action1", "action2" })
        m_Menus.SetMusic(name);
    Steps(1);
    // The playlist holds the name in lower case, so this also shows that tracks are matched
    // without regard to case. "action1" is passed over and never loaded.
    m_Menus.SetMusicTrack("ACTION2", 1);
    EXPECT_EQ(m_Sounds.Take(), (tLines{ "stop 110", "stop 110", "release 10" })) << "at once";
    EXPECT_TRUE(Steps(5).empty());
    EXPECT_EQ(Steps(1), (tLines{ "load action2", "play 111" }));
    m_Menus.SetMusicTrack("nope", 1);
    EXPECT_TRUE(m_Sounds.Take().empty()) << "an unknown name changes nothing";
    m_Menus.ResetMusic();
    m_Sounds.Take();
    // After the reset the playlist begins again at its first name, not after "action2". The number
    // is 12 because 10 and 11 are taken.
    EXPECT_EQ(Steps(61), (tLines{ "load menu", "play 112" }));

    // A track that cannot load is skipped at the next check.
    m_Menus.ClearMusic();
    m_Menus.SetMusic("xbroken");
    m_Menus.SetMusic("menu");
    m_Sounds.Take();
    EXPECT_EQ(Steps(1), (tLines{ "load xbroken" }));
    // The failed load produced no play request and took no number, so "menu" gets prototype 13.
    EXPECT_EQ(Steps(61), (tLines{ "load menu", "play 113" }));
}

TEST_F(MenuMusic, ADialogStartsHalfASecondLaterAndOnceForOneName)
{
    m_Menus.SetDialog("tip1");
    EXPECT_TRUE(m_Menus.IsDialogPending());
    m_Menus.PlayDialog(0.3f);
    m_Menus.PlayDialog(0.3f);
    EXPECT_TRUE(m_Sounds.Take().empty());
    // The two calls above add up to 0.6 s, yet the call that passes the half second does not start
    // the dialog itself. The next call does, even with no time added.
    m_Menus.PlayDialog(0.0f);
    EXPECT_EQ(m_Sounds.Take(), (tLines{ "load tip1", "play 110" }));
    EXPECT_FALSE(m_Menus.IsDialogPending());
    // The name differs only in case from the dialog already played, so it counts as the same one,
    // and 1.5 s of further calls stay silent.
    m_Menus.SetDialog("TIP1");
    for (int i = 0; i < 5; ++i)
        m_Menus.PlayDialog(0.3f);
    EXPECT_TRUE(m_Sounds.Take().empty()) << "set twice, played once";

    m_Menus.SetDialog("tip2");
    // A new name stops and releases the old dialog at once, before its own delay has run.
    EXPECT_EQ(m_Sounds.Take(), (tLines{ "stop 110", "release 10" }));
    m_Menus.PlayDialog(0.6f);
    m_Menus.PlayDialog(0.0f);
    EXPECT_EQ(m_Sounds.Take(), (tLines{ "load tip2", "play 111" }));
    m_Menus.SetDialog("");
    EXPECT_EQ(m_Menus.GetDialog(), "");
}

std::vector<std::string> s_Echoed;
void Echo(const char* line) { s_Echoed.push_back(line); }

TEST(MenuFade, AFadeRunsItsCommandAfterTwoSecondsOfDrawnTimeThenTwoBlackFrames)
{
    cConsole console;
    cConsole* previousConsole = g_pConsole;
    g_pConsole = &console;
    console.AddStaticFunc("echo", &Echo, 7);
    // The list is static and outlives the test, so it must start empty for the comparison below to
    // hold.
    s_Echoed.clear();
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cRender::SetTriangleShader(2);
    cMenuManager menus;

    // One frame of the fade: the overlay's colour, or 0 when none was drawn.
    auto frame = [&](float seconds) {
        menus.Update(seconds);
        render.Reset();
        menus.DrawFade();
        const std::vector<test::tDrawn2D> quads = render.Quads2D();
        // A missing overlay and a fully transparent one both come out as 0. The cast is needed
        // because a lambda with a deduced return type must return the same type on both paths.
        if (quads.empty())
            return uint32_t(0);
        EXPECT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].m_aRect[2], 640.0f, 1e-3f);
        EXPECT_NEAR(quads[0].m_aRect[3], 480.0f, 1e-3f);
        return quads[0].m_dwColour;
    };

    EXPECT_EQ(frame(0.1f), 0u) << "idle: nothing drawn";
    menus.FadeIn("echo done");
    EXPECT_EQ(frame(0.5f), 0x00000000u) << "the first second holds the start";
    // At 1.5 s the second half of the fade is half done: 0.5 * 255 = 127.5, cut to 127, or 0x7F.
    // In the same way 1.9 s gives 229 (0xE5) and 1.99 s gives 252 (0xFC).
    EXPECT_EQ(frame(1.0f), 0x7F000000u);
    EXPECT_EQ(frame(0.4f), 0xE5000000u);
    EXPECT_EQ(frame(0.09f), 0xFC000000u);
    console.Update();
    EXPECT_TRUE(s_Echoed.empty());
    EXPECT_EQ(frame(0.02f), 0xFF000000u) << "the last frame of the fade";
    // The fade only hands its command to the console; the function runs when the console is
    // updated. The same update before the end of the fade, above, ran nothing.
    console.Update();
    EXPECT_EQ(s_Echoed, (std::vector<std::string>{ "done" }));
    EXPECT_EQ(frame(0.1f), 0xFF000000u);
    EXPECT_EQ(frame(0.1f), 0xFF000000u);
    EXPECT_EQ(frame(0.1f), 0u) << "two black frames, then nothing";

    menus.FadeOut(nullptr);
    EXPECT_EQ(frame(0.5f), 0xFF000000u) << "the first second holds black";
    // The fade out mirrors the fade in, and at 1.5 s it passes the same 0x7F. The null command
    // shows that a fade needs none.
    EXPECT_EQ(frame(1.0f), 0x7F000000u);
    EXPECT_EQ(frame(1.0f), 0x00000000u) << "cleared, and over";
    menus.EnterGame();
    EXPECT_EQ(frame(0.1f), 0u) << "after EnterGame no black frames follow";
    cRender::SetTriangleShader(-1);
    // The local console is destroyed on return, so the global must stop pointing at it first.
    g_pConsole = previousConsole;
}

} // namespace
