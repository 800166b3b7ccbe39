/*
 * Drives the application through a real window on SDL's dummy video driver and checks its state,
 * its log and the cursor confinement. A small application class replaces the frame and the close
 * handler, so a test can tell how many frames Run made and what ended it. Messages are either
 * sent, and handled before the call returns, or posted, and left for the loop to fetch. The window
 * handle, the input pointer and the background switch are globals, so tests must put back what
 * they change. Init has to come before Run or a message to the window.
 */
#include "engine/app/Application.h"

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "engine/input/Input.h"
#include "support/FakeInput.h"
#include "support/LogCapture.h"

namespace {

// Counts the frames; a close asks the loop to end through the queue, or, as the
// framework does, marks a quit that the next frame acts on.
class cCountingApp : public cApplication
{
public:
    // Counts before it decides, so the frame that ends the loop is included: with 3 to run, the
    // calls return 1, 1 and 0 and the count stays at 3. A marked quit likewise costs one more
    // frame.
    int MainLoop() override { return ++m_nFrames < m_nFramesToRun && !m_bQuitMarked; }
    int OnClose() override
    {
        if (m_bMarkQuit)
            m_bQuitMarked = true;
        else
            platform::PostQuitMessage(0);
        return 0;
    }
    int m_nFrames = 0;
    int m_nFramesToRun = 3;
    bool m_bMarkQuit = false;
    bool m_bQuitMarked = false;
};

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before Init opens the window. The 1 overwrites an existing value, which also
        // undoes the unusable driver name that one of the tests sets.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        cDebugSystem::AddChannel(CH_APP, "APP");
    }
    void TearDown() override
    {
        // Runs after each test, including those where Init failed or Done was already called, so
        // Done has to cope with both. The window goes before the window system is shut down.
        m_App.Done();
        g_bRunInBackground = 0;
        platform::ShutdownWindows();
    }
    test::cLogCapture m_Log;
    cCountingApp m_App;
};

} // namespace

TEST_F(ApplicationTest, InitCreatesAnActiveFocusedWindow)
{
    m_App.Init(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0, nullptr);
    ASSERT_NE(g_hMainWnd, nullptr);
    EXPECT_EQ(platform::GetWindowUserData(g_hMainWnd), &m_App);
    EXPECT_TRUE(m_App.IsActive());
    EXPECT_TRUE(m_Log.Has("Application 'JX Engine' started\n"));
    EXPECT_TRUE(m_Log.Has("Application received WM_ACTIVATEAPP: 1\n"));
    EXPECT_TRUE(m_Log.Has("Application received focus\n"));
    EXPECT_TRUE(m_Log.Has("Current application path       : /"));
}

TEST_F(ApplicationTest, FramesRunOnlyWhileActiveOrInTheBackground)
{
    const struct
    {
        bool focused;
        int background;
        int frames;
    } cases[] = {
        { true, 0, 3 },
        { false, 1, 3 },
        { false, 0, 0 }, // the close is still handled and ends the loop
    };
    m_App.Init(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0, nullptr);
    for (const auto& c : cases) {
        // MainLoop only counts upwards. Without the reset the second case would go from 3 to 4 and
        // end after a single frame.
        m_App.m_nFrames = 0;
        g_bRunInBackground = c.background;
        platform::SendMessage(g_hMainWnd, c.focused ? platform::WM_SETFOCUS : platform::WM_KILLFOCUS, 0, 0);
        // With neither focus nor background running no frame is made, so MainLoop can't end the
        // loop; the waiting close does it instead, by posting a quit.
        if (!c.focused && !c.background)
            platform::PostMessage(g_hMainWnd, platform::WM_CLOSE, 0, 0);
        // Drops the lines of the previous case, which would otherwise satisfy the checks below.
        m_Log.Clear();
        m_App.Run();
        EXPECT_EQ(m_App.m_nFrames, c.frames) << c.focused << c.background;
        EXPECT_TRUE(m_Log.Has("Entering main loop\n"));
        EXPECT_TRUE(m_Log.Has("Main loop finished\n"));
    }
}

TEST_F(ApplicationTest, UnfocusedTheLoopWaitsAndAQuitSignalEndsIt)
{
    m_App.Init(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0, nullptr);
    platform::SendMessage(g_hMainWnd, platform::WM_KILLFOCUS, 0, 0);
    // The close now posts no quit message, so the loop ends only if it runs a frame after the
    // signal although the window has no focus.
    m_App.m_bMarkQuit = true;
    for (const int signal : { SIGTERM, SIGINT }) {
        m_App.m_nFrames = 0;
        m_App.m_bQuitMarked = false;
        const std::clock_t cpuBefore = std::clock();
        std::thread sender([signal] {
            // Gives Run time to settle into its wait before the signal comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            kill(getpid(), signal);
        });
        m_App.Run();
        sender.join();
        // clock counts processor time, not elapsed time: a sleeping loop uses almost none of the
        // 400 milliseconds, while a spinning one would use about 0.4 seconds, twice the limit.
        const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        EXPECT_EQ(m_App.m_nFrames, 1) << "the frame the quit ends in; " << signal;
        // A loop that spins spends the whole wait on the processor.
        EXPECT_LT(cpuSeconds, 0.2) << signal;
    }
}

TEST_F(ApplicationTest, MessagesReachTheirHandlers)
{
    m_App.Init(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0, nullptr);
    platform::SendMessage(g_hMainWnd, platform::WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(m_App.IsActive());
    EXPECT_TRUE(m_Log.Has("Application loses focus\n"));
    platform::SendMessage(g_hMainWnd, platform::WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(m_App.IsActive());
    // The focus was given back just before, so this shows that deactivation alone is enough to
    // make the application inactive.
    platform::SendMessage(g_hMainWnd, platform::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(m_App.IsActive());

    // A close only asks; the window stays.
    platform::SendMessage(g_hMainWnd, platform::WM_CLOSE, 0, 0);
    EXPECT_TRUE(platform::IsWindow(g_hMainWnd));
    // Frameless: the cursor is hidden over the window and the message handled.
    EXPECT_EQ(platform::SendMessage(g_hMainWnd, platform::WM_SETCURSOR, 0, platform::HTCLIENT), 1);

    // Kept because Done clears the global handle, and the old one is needed to see that the window
    // is really gone.
    platform::tWindow window = g_hMainWnd;
    m_App.Done();
    EXPECT_EQ(g_hMainWnd, nullptr);
    EXPECT_FALSE(platform::IsWindow(window));
    EXPECT_TRUE(m_Log.Has("Application finished\n"));
}

TEST_F(ApplicationTest, FailedWindowIsAnError)
{
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_THROW(m_App.Init(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0, nullptr), cBackTraceException);
    EXPECT_TRUE(m_Log.Has("failed to create window\n"));
    EXPECT_EQ(g_hMainWnd, nullptr);
    cDebugSystem::EnableMsgStorage(0);
}

TEST_F(ApplicationTest, WindowSizeReachesTheWindowAndTheMouseRange)
{
    test::cFakeInput input;
    g_pInput = &input;
    cApplication::SetWindowSize(800, 600); // no window yet: only the mouse range
    EXPECT_EQ(input.m_nClipXMax, 800);
    EXPECT_EQ(input.m_nClipYMax, 600);

    m_App.Init(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0, nullptr);
    cApplication::SetWindowSize(320, 240);
    platform::tRect client;
    ASSERT_TRUE(platform::GetClientRect(g_hMainWnd, &client));
    EXPECT_EQ(client.m_nRight, 320);
    EXPECT_EQ(client.m_nBottom, 240);
    platform::tRect clip;
    platform::GetClipCursor(&clip);
    EXPECT_EQ(clip.m_nRight, 320);
    EXPECT_EQ(clip.m_nBottom, 240);
    EXPECT_EQ(input.m_nClipXMax, 320);
    // The input is a local, and TearDown still calls Done after it has been destroyed, so the
    // global must not go on pointing to it.
    g_pInput = nullptr;
}

// The confinement is in screen pixels, and the window's own rectangle is over the window
// wherever the desktop put it.
TEST_F(ApplicationTest, ActivationConfinesTheCursorToTheWindowOffTheOrigin)
{
    m_App.Init(nullptr, nullptr, "", platform::SW_SHOWNORMAL, 0, nullptr);
    // Moves the window first; the activation that follows then has to confine the cursor to the
    // new place: 100 + 320 = 420 on the right and 50 + 240 = 290 at the bottom.
    platform::SetWindowPos(g_hMainWnd, 100, 50, 320, 240);
    platform::SendMessage(g_hMainWnd, platform::WM_ACTIVATEAPP, 1, 0);
    platform::tRect clip;
    platform::GetClipCursor(&clip);
    EXPECT_EQ(clip.m_nLeft, 100);
    EXPECT_EQ(clip.m_nTop, 50);
    EXPECT_EQ(clip.m_nRight, 420);
    EXPECT_EQ(clip.m_nBottom, 290);
    // SDL measures this rectangle from the window's own corner, so it starts at 0, 0 although the
    // window stands at 100, 50.
    const SDL_Rect* own = SDL_GetWindowMouseRect(static_cast<SDL_Window*>(platform::GetNativeWindow(g_hMainWnd)));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->x, 0);
    EXPECT_EQ(own->y, 0);
    EXPECT_EQ(own->w, 320);
    EXPECT_EQ(own->h, 240);
    // Lifts the confinement so that it doesn't reach into later tests.
    platform::ClipCursor(nullptr);
}
