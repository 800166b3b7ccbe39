/*
 * Drives the window layer on SDL's dummy video driver and checks which messages reach a window
 * procedure, and in what order. SDL events, posted messages and quit signals go in; Drain peeks,
 * gets and dispatches them, and RecordingProc notes them in g_Seen before passing them to the
 * default handling. The fixture clears that shared record and registers the window class before a
 * test, and removes the signal handlers and shuts the windows down after it. Cursor clipping is
 * checked as well, up to the moment a window is destroyed.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <signal.h>
#include <vector>

using namespace platform;

namespace {

struct tSeen
{
    uint32_t m_nMessage;
    uintptr_t m_wParam;
};
// Global because the window procedure is a plain function with no test object to write to.
std::vector<tSeen> g_Seen;
void* g_pCreateParams = nullptr;

intptr_t RecordingProc(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_CREATE)
        g_pCreateParams = reinterpret_cast<const tCreateStruct*>(lParam)->m_pCreateParams;
    // Recorded before the default handling, which can send further messages from inside the call:
    // a close must be listed ahead of the destroy it causes.
    g_Seen.push_back(tSeen{ message, wParam });
    return DefWindowProc(window, message, wParam, lParam);
}

std::vector<uint32_t> SeenMessages()
{
    std::vector<uint32_t> messages;
    for (const tSeen& seen : g_Seen)
        messages.push_back(seen.m_nMessage);
    return messages;
}

// Dispatches every waiting message.
void Drain()
{
    tMessage message;
    // Peeking first means GetMessage is called only when something waits. A quit message makes
    // GetMessage return false and ends the loop as well.
    while (PeekMessage(&message) && GetMessage(&message))
        DispatchMessage(&message);
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        g_Seen.clear();
        g_pCreateParams = nullptr;
        RegisterClass(tWindowClass{ RecordingProc, "TEST_CLASS", nullptr, 0 });
    }
    void TearDown() override
    {
        RemoveQuitSignals();
        ShutdownWindows();
    }
    tWindow Create()
    {
        // The address of m_nParam serves as a recognisable creation parameter that WM_CREATE must
        // carry through unchanged.
        tWindow window = CreateWindow("TEST_CLASS", "test", WS_POPUP, 0, 0, 640, 480, &m_nParam);
        SetMainWindow(window);
        return window;
    }
    int m_nParam = 0;
};

// Puts the event into SDL's own queue; it becomes a window message only when the message functions
// next collect it. The window must still exist, as its SDL id goes into the event.
void PushWindowEvent(tWindow window, uint8_t kind)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(GetNativeWindow(window)));
    event.window.event = kind;
    SDL_PushEvent(&event);
}

} // namespace

TEST_F(WindowTest, CreationSendsCreateAndActivationComesOnceInOrder)
{
    tWindow window = Create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_pCreateParams, &m_nParam);
    SetForegroundWindow(window);
    SetFocus(window);
    SetForegroundWindow(window);
    SetFocus(window);
    // The second pair of calls adds nothing, since the window is already active and focused.
    const std::vector<uint32_t> expected = { WM_CREATE, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS };
    EXPECT_EQ(SeenMessages(), expected);
    EXPECT_EQ(g_Seen[1].m_wParam, 1u);
}

TEST_F(WindowTest, WindowEventsBecomeMessages)
{
    tWindow window = Create();
    SetForegroundWindow(window);
    SetFocus(window);
    g_Seen.clear();

    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    // The first three come from losing the focus, the last three from gaining it. Entries 1 and 3
    // are thus the two WM_ACTIVATEAPP, with 0 for leaving and 1 for returning.
    const std::vector<uint32_t> expected = { WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS,
                                             WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS };
    EXPECT_EQ(SeenMessages(), expected);
    EXPECT_EQ(g_Seen[1].m_wParam, 0u);
    EXPECT_EQ(g_Seen[3].m_wParam, 1u);
}

TEST_F(WindowTest, CloseByDefaultDestroysAndDropsWhatWaitsForTheWindow)
{
    tWindow window = Create();
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    tMessage message;
    // The peek moves SDL's close into the message queue, ahead of the cursor message posted next.
    ASSERT_TRUE(PeekMessage(&message)); // the close waits first
    PostMessage(window, WM_SETCURSOR, 0, 0);
    g_Seen.clear();
    Drain();
    // The default handling of the close destroys the window; the cursor message is not delivered after it.
    const std::vector<uint32_t> expected = { WM_CLOSE, WM_DESTROY };
    EXPECT_EQ(SeenMessages(), expected);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(WindowTest, QuitSignalClosesTheMainWindowOrEndsTheLoopWithoutOne)
{
    InstallQuitSignals();
    tWindow window = Create();
    raise(SIGTERM);
    tMessage message;
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.m_hWindow, window);
    EXPECT_EQ(message.m_nMessage, uint32_t(WM_CLOSE));
    // Takes the close off the queue without dispatching it, so the window lives on until it is
    // destroyed below.
    ASSERT_TRUE(GetMessage(&message));

    DestroyWindow(window);
    for (const int signal : { SIGINT, SIGHUP }) {
        raise(signal);
        ASSERT_TRUE(PeekMessage(&message)) << signal;
        // False from GetMessage is the sign to leave the loop; with no main window to close, the
        // signal becomes a quit.
        EXPECT_FALSE(GetMessage(&message)) << signal;
        EXPECT_EQ(message.m_nMessage, uint32_t(WM_QUIT)) << signal;
    }
}

TEST_F(WindowTest, QueueRunsWithoutVideo)
{
    // Replaces the dummy driver from SetUp with a name SDL does not know, so video cannot start.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(Create(), nullptr);
    tMessage message;
    EXPECT_FALSE(PeekMessage(&message));
    PostQuitMessage(3);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_FALSE(GetMessage(&message));
    // The exit code travels in wParam.
    EXPECT_EQ(message.m_wParam, 3u);
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    // Without video the screen size falls back to 640 by 480.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(WindowTest, CursorClipCoversTheScreenWhenFree)
{
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    tRect rect;
    GetClipCursor(&rect);
    EXPECT_EQ(rect.m_nRight, width);
    EXPECT_EQ(rect.m_nBottom, height);
    const tRect clip = { 0, 0, 320, 200 };
    ClipCursor(&clip);
    GetClipCursor(&rect);
    EXPECT_EQ(rect.m_nRight, 320);
    // Null lifts the clip, and the reported rectangle is the whole screen again.
    ClipCursor(nullptr);
    GetClipCursor(&rect);
    EXPECT_EQ(rect.m_nRight, width);
}

// SDL hides a window inside its destruction, before the video driver frees the
// window's data; the cursor's confinement must be gone by then.
TEST_F(WindowTest, CursorConfinementIsReleasedBeforeTheWindowGoes)
{
    struct tWatch
    {
        int m_nHidden = 0;
        bool m_bConfinedThen = false;
    };
    // SDL calls an event watch as the event is added, so this runs inside the window's destruction
    // and sees the confinement as it is at that moment. It captures nothing, which lets it convert
    // to SDL's plain callback type.
    const auto onEvent = [](void* data, SDL_Event* event) -> int {
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN) {
            auto* watch = static_cast<tWatch*>(data);
            SDL_Window* sdl = SDL_GetWindowFromID(event->window.windowID);
            ++watch->m_nHidden;
            watch->m_bConfinedThen = watch->m_bConfinedThen || (sdl && SDL_GetWindowMouseRect(sdl));
        }
        return 1;
    };
    for (const bool shutdown : { false, true }) {
        SCOPED_TRACE(shutdown ? "shutdown" : "destroy");
        // The shutdown pass needs the class as the destroy pass did, so it is registered anew for
        // both.
        RegisterClass(tWindowClass{ RecordingProc, "TEST_CLASS", nullptr, 0 });
        tWindow window = Create();
        ASSERT_NE(window, nullptr);
        // SDL reports a window as hidden only if it was shown before.
        ShowWindow(window, SW_SHOW);
        const tRect clip = { 0, 0, 320, 200 };
        ClipCursor(&clip);
        // Proves that the confinement took hold; otherwise its absence later would show nothing.
        ASSERT_NE(SDL_GetWindowMouseRect(static_cast<SDL_Window*>(GetNativeWindow(window))), nullptr);
        tWatch watch;
        SDL_AddEventWatch(onEvent, &watch);
        if (shutdown)
            ShutdownWindows();
        else
            DestroyWindow(window);
        // The watch points at a local of this pass, so it must be removed before that goes out of
        // scope.
        SDL_DelEventWatch(onEvent, &watch);
        // Shows that the callback did run, without which the next check would pass untested.
        EXPECT_EQ(watch.m_nHidden, 1);
        EXPECT_FALSE(watch.m_bConfinedThen);
        ClipCursor(nullptr);
    }
}
