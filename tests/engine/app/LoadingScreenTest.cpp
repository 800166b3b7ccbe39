/*
 * Tests MenuDrawLoadingScreen, which shows a loading screen that a second thread draws. The
 * fixture puts its own draw and on/off functions into g_InterfaceTable; they append to one event
 * list, from the drawing thread and from the test's thread, so a test can check the order of what
 * happened. A typical test turns the screen on, waits in WaitForADraw until the thread has run,
 * turns it off and then reads the list. s_eDraw makes the draw fail on demand, to show that a
 * failure travels from the thread to the call that turns the screen off.
 */
#include "engine/app/LoadingScreen.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/Main.h"
#include "engine/modules/ModuleTables.h"
#include "engine/sound/SndManager.h"
#include "platform/system/Clock.h"
#include "platform/system/Thread.h"
#include "support/LogCapture.h"
#include "support/RecordingSound.h"

namespace {

enum eDraw { DRAW_NORMAL, DRAW_ERROR, DRAW_FAULT };

std::mutex s_EventLock;
std::vector<std::string> s_Events;
std::atomic<int> s_nDraws{ 0 };
std::atomic<int> s_eDraw{ DRAW_NORMAL };

void Record(const std::string& event)
{
    const std::lock_guard<std::mutex> lock(s_EventLock);
    s_Events.push_back(event);
}

// Returns a copy made under the lock, so a test can walk it even while the drawing thread is still
// appending.
std::vector<std::string> Events()
{
    const std::lock_guard<std::mutex> lock(s_EventLock);
    return s_Events;
}

// A fault the processor raises itself, out of the sanitizers' sight. An optimised
// build sees the constant address it is called with and warns of the very write.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
__attribute__((no_sanitize("address", "undefined"), noinline)) void WriteTo(uintptr_t address)
{
    *reinterpret_cast<volatile int*>(address) = 1;
}
#pragma GCC diagnostic pop

void DrawLoadingScreen()
{
    guard(DrawLoadingScreen);
    // Counted before the failure branches, so WaitForADraw also returns when the draw is about to
    // fail; the event is recorded after them, so a failed draw leaves no "draw" in the list.
    ++s_nDraws;
    if (s_eDraw == DRAW_ERROR)
        error_exit(CH_SYSTEM, "no loading screen today\n");
    // Address 16 lies in the lowest page, which is normally unmapped, so the write faults.
    if (s_eDraw == DRAW_FAULT)
        WriteTo(16);
    Record("draw");
    unguard;
}

void LoadingScreen(int on, const char* menuName)
{
    Record(on ? std::string("on:") + (menuName ? menuName : "") : std::string("off"));
}

// Waits until the thread has tried to draw; the test fails rather than hangs.
bool WaitForADraw()
{
    // At most 500 sleeps of 10 ms, about five seconds.
    for (int i = 0; i < 500 && s_nDraws == 0; ++i)
        platform::SleepMs(10);
    return s_nDraws > 0;
}

class LoadingScreenTest : public ::testing::Test
{
protected:
    LoadingScreenTest()
    {
        s_Events.clear();
        s_nDraws = 0;
        s_eDraw = DRAW_NORMAL;
        g_InterfaceTable = tInterfaceModuleTable{};
        g_InterfaceTable.MOD_LoadingScreen = LoadingScreen;
        g_InterfaceTable.MOD_DrawLoadingScreen = DrawLoadingScreen;
        test::InstallRecordingSound();
    }
    ~LoadingScreenTest() override
    {
        g_bDedicated = 0;
        g_InterfaceTable = tInterfaceModuleTable{};
        cDebugSystem::EnableMsgStorage(0);
        DoneSound();
    }
    test::cLogCapture m_Log;
};

} // namespace

TEST_F(LoadingScreenTest, OnOnOffStartsAndEndsOneThread)
{
    MenuDrawLoadingScreen(1, "menu");
    MenuDrawLoadingScreen(1, "menu");
    EXPECT_EQ(IsLoadingScreen(), 1);
    ASSERT_TRUE(WaitForADraw());
    MenuDrawLoadingScreen(0, nullptr);
    EXPECT_EQ(IsLoadingScreen(), 0);

    const std::vector<std::string> events = Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "on:menu");
    EXPECT_EQ(events.back(), "off"); // after the thread's last frame
    // Only draws may stand between the first and the last event; a second "on:menu" here would
    // mean the repeated call had turned the screen on again.
    for (size_t i = 1; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i], "draw") << i;
    // Turning it on stopped the sounds, once.
    EXPECT_EQ(test::RecordedSound().m_nStops, 1);

    MenuDrawLoadingScreen(0, nullptr);
    EXPECT_EQ(Events().size(), events.size());
}

TEST_F(LoadingScreenTest, DedicatedServerOnlyFlipsTheFlag)
{
    g_bDedicated = 1;
    MenuDrawLoadingScreen(1, "menu");
    EXPECT_EQ(IsLoadingScreen(), 1);
    MenuDrawLoadingScreen(0, nullptr);
    EXPECT_EQ(IsLoadingScreen(), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(test::RecordedSound().m_nStops, 0);
}

TEST_F(LoadingScreenTest, AThreadThatCouldNotStartIsNotWaitedFor)
{
    platform::SetThreadStartRefused(true);
    MenuDrawLoadingScreen(1, "menu");
    MenuDrawLoadingScreen(0, nullptr);
    // The fixture's destructor does not lift this refusal, so it must be lifted here or later
    // tests would get no thread.
    platform::SetThreadStartRefused(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{ "on:menu", "off" }));
    EXPECT_TRUE(m_Log.Has("could not start the loading screen thread"));
    EXPECT_EQ(IsLoadingScreen(), 0);
}

TEST_F(LoadingScreenTest, AFailureInTheThreadIsRaisedOnTheMainThread)
{
    const struct
    {
        eDraw draw;
        const char* name;
    } cases[] = {
        { DRAW_ERROR, "error" },
        { DRAW_FAULT, "processor fault" },
    };
    cDebugSystem::InstallFaultTranslator();
    for (const auto& c : cases) {
        s_Events.clear();
        s_nDraws = 0;
        s_eDraw = c.draw;
        m_Log.Clear();
        MenuDrawLoadingScreen(1, "menu");
        ASSERT_TRUE(WaitForADraw()) << c.name;
        // The failure surfaces in the call that turns the screen off, yet by then the flag is
        // cleared and "off" has been recorded.
        EXPECT_THROW(MenuDrawLoadingScreen(0, nullptr), cBackTraceException) << c.name;
        EXPECT_EQ(IsLoadingScreen(), 0) << c.name;
        EXPECT_EQ(Events(), (std::vector<std::string>{ "on:menu", "off" })) << c.name;
        EXPECT_TRUE(m_Log.Has("the loading screen thread ended with")) << c.name;
        EXPECT_TRUE(m_Log.Has("DrawLoadingScreen")) << c.name;
        cDebugSystem::EnableMsgStorage(0);
    }
    cDebugSystem::RemoveFaultTranslator();
    // Nothing is left over for the next loading screen.
    s_eDraw = DRAW_NORMAL;
    // Without this the count left by the last failing draw would end WaitForADraw at once.
    s_nDraws = 0;
    MenuDrawLoadingScreen(1, "menu");
    ASSERT_TRUE(WaitForADraw());
    EXPECT_NO_THROW(MenuDrawLoadingScreen(0, nullptr));
}
