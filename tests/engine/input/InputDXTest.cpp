/*
 * Drives the whole input system on a window of SDL's dummy driver and compares the key events it
 * buffers. Tests push SDL events or move virtual pads, then call Tick, which dispatches the
 * window's queue, refreshes the system and drains the buffer. The fixture sets up and clears the
 * global input system and console; variables that must count at the start are set before Start.
 * Time comes from a fake clock, pad tests are skipped where virtual joysticks cannot be used, and
 * the last tests swap in a haptic layer that records its calls.
 */
#include "engine/input/InputDX.h"

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/input/GameDeviceDX.h"
#include "engine/input/Input.h"
#include "engine/input/InputNull.h"
#include "platform/input/DeviceMap.h"
#include "platform/input/Haptic.h"
#include "platform/window/Window.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/Raises.h"
#include "support/SdlEvents.h"
#include "support/VirtualPads.h"

namespace {

using tEvents = std::vector<std::pair<int, int>>;

// The PC scan codes of the A and B keys, which differ from SDL's own scancodes.
constexpr int kKeyA = 30;
constexpr int kKeyB = 48;
constexpr int kPad0 = KEY_JOY_FIRST;
// Every pad owns a block of KEY_JOY_CODES codes, so a code of the second pad is the same offset in
// the next block.
constexpr int kPad1 = KEY_JOY_FIRST + KEY_JOY_CODES;

// The focus handling of the application: acquire on gaining focus, give back on losing it.
intptr_t FocusProc(platform::tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Focus messages can arrive before the input system is started, hence the test of the pointer.
    // Both kinds still go on to the default handling.
    if (message == platform::WM_SETFOCUS && g_pInput)
        g_pInput->Acquire();
    else if (message == platform::WM_KILLFOCUS && g_pInput)
        g_pInput->UnAcquire();
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// The input system that reads the devices, on a window of SDL's dummy driver. The test
// pushes SDL events and moves virtual pads; a tick is the application's: the window's
// queue is looked at, then the input system refreshed.
class InputDXTest : public ::testing::Test
{
protected:
    InputDXTest() { g_pConsole = &m_Console; }
    ~InputDXTest() override
    {
        // The devices are given up while the console and the window still exist. The global
        // console pointer is cleared here because the member it points to dies right after this
        // body.
        InputDone();
        g_pConsole = nullptr;
        platform::ShutdownWindows();
    }

    void SetUp() override
    {
        // SDL reads the driver's name when its video part starts, so this has to come before the
        // window is made.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        cDebugSystem::AddChannel(CH_INPUT, "INPUT");
        platform::RegisterClass(platform::tWindowClass{ FocusProc, "INPUT_DX_TEST", nullptr, 0 });
        m_hWindow = platform::CreateWindow("INPUT_DX_TEST", "input", platform::WS_POPUP, 0, 0, 640, 480, nullptr);
        ASSERT_NE(m_hWindow, nullptr);
        platform::SetMainWindow(m_hWindow);
    }

    // The system of a windowed start in mode 1, with the console's values so far.
    cInputDX* Start()
    {
        InputInit(m_hWindow, nullptr, 1);
        // Null when another system than the device-reading one was started, which is why the tests
        // assert on the result.
        return dynamic_cast<cInputDX*>(g_pInput);
    }

    static void Dispatch()
    {
        platform::tMessage message;
        // PeekMessage is asked first, so GetMessage is called only with a message waiting and the
        // loop ends on an empty queue.
        while (platform::PeekMessage(&message) && platform::GetMessage(&message))
            platform::DispatchMessage(&message);
    }

    tEvents Tick()
    {
        Dispatch();
        // The refresh must follow the dispatch: the events just pushed reach the devices through
        // the window's queue, and a refresh before it would see them one tick late.
        g_pInput->Refresh();
        return Events();
    }

    static tEvents Events()
    {
        tEvents events;
        int key = 0;
        int state = 0;
        // Reading takes the events out of the buffer. Tests therefore also call this with the
        // result unused, to throw away what the start or a setup step left behind.
        while (g_pInput->GetKey(&key, &state))
            events.emplace_back(key, state);
        return events;
    }

    static void PushWheel(int steps)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = steps;
        SDL_PushEvent(&event);
    }

    static void PushMotion(int x, int y)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = x;
        event.motion.yrel = y;
        SDL_PushEvent(&event);
    }

    // The focus events that the dummy driver never sends.
    void PushFocus(bool gained)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        // A window event carries the ID of its window, so that the platform layer can tell whose
        // focus changed.
        event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::GetNativeWindow(m_hWindow)));
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }

    // A line of the input channel in the log file, which shows the channel's name.
    bool Logged(const std::string& line) const
    {
        // The channel name is padded to eight characters between the brackets. The newline at the
        // end makes the line match to its end, not just as the beginning of a longer one.
        return test::ReadFile(m_Log.Dir() / "debug.log").find("[INPUT   ] " + line + "\n") != std::string::npos;
    }
    void ClearLog()
    {
        // Both the captured text and the log file are emptied, since Logged reads the file while
        // Has and Count ask the capture.
        m_Log.Clear();
        cDebugSystem::ClearLogFile();
    }

    test::cFakeClockScope m_Clock;
    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    cConsole m_Console;
    platform::tWindow m_hWindow = nullptr;
};

// The SDL value of an axis that gives the filtered value wanted, or -32769 when none does.
int AxisFor(const cInputDX& input, int filtered)
{
    // Searches instead of inverting the filter, which maps many raw values to one result. The
    // answer depends on the dead zone in force at the call, and -32769 lies outside the SDL range,
    // so it cannot be mistaken for a value.
    for (int value = -32768; value <= 32767; ++value)
        if (input.FilterValue(cGameDeviceDX::ScaleAxis(platform::MapAxis(value))) == filtered)
            return value;
    return -32769;
}

// The system with the joystick threshold in reach, as the console variable links it.
class cThresholdInput : public cInputDX
{
public:
    using cInputSystem::m_fJoyThreshold;
};

} // namespace

TEST_F(InputDXTest, KeysAreBufferedAsScanCodesAndHeldUntilReleased)
{
    ASSERT_NE(Start(), nullptr);
    Events();
    test::PushKey(SDL_SCANCODE_A, true);
    test::PushKey(SDL_SCANCODE_A, true, 1); // SDL's repeat: the input system makes its own
    test::PushKey(SDL_SCANCODE_F24, true);  // a key the table does not know
    // One event for three pushes: SDL's repeat and the unknown key both vanish.
    EXPECT_EQ(Tick(), (tEvents{ { kKeyA, KEYEVENT_PRESS } }));
    EXPECT_NE(g_pInput->m_aKeyState[kKeyA], 0);
    // A held key makes no event of its own, but its state stays set until the release.
    EXPECT_EQ(Tick(), tEvents{});
    EXPECT_NE(g_pInput->m_aKeyState[kKeyA], 0);

    // The keyboard switched repeat on for its keys.
    m_Clock.Advance(300);
    EXPECT_EQ(Tick(), (tEvents{ { kKeyA, KEYEVENT_REPEAT } }));
    test::PushKey(SDL_SCANCODE_A, false);
    test::PushKey(SDL_SCANCODE_RCTRL, true);
    // 157 is the scan code of the right control key, which has a code apart from the left one.
    EXPECT_EQ(Tick(), (tEvents{ { kKeyA, KEYEVENT_RELEASE }, { 157, KEYEVENT_PRESS } }));
    EXPECT_EQ(g_pInput->m_aKeyState[kKeyA], 0);
    EXPECT_EQ(g_pInput->m_aKeyCaps[kKeyA], KEYCAP_PRESENT);
}

TEST_F(InputDXTest, EveryMappedScancodeHasAKeyName)
{
    // A scancode without a mapping gives 0 and is passed over. For the rest, "<>" is the answer
    // for a code without a name, so a new entry in the map needs a name as well.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (const int code = platform::MapScancode(scancode)) {
            cInputNull names;
            EXPECT_STRNE(names.GetKeyName(code), "<>") << SDL_GetScancodeName(SDL_Scancode(scancode));
        }
}

TEST_F(InputDXTest, AWheelStepLastsOneRefreshAndButtonsFollowTheSwap)
{
    ASSERT_NE(Start(), nullptr);
    Events();
    PushWheel(1);
    PushMotion(7, -2);
    EXPECT_EQ(Tick(), (tEvents{ { KEY_WHEEL_UP, KEYEVENT_PRESS } }));
    EXPECT_EQ(g_pInput->m_aKeyState[KEY_WHEEL_UP], 0xff);
    // One wheel step counts 120, the usual Windows unit.
    EXPECT_EQ(g_pInput->m_aMouseMove[2], 120);
    // The mouse movement is raised to the power 1.1 and cut to an integer with its sign kept: 7
    // gives 8.5 and so 8, -2 gives -2.14 and so -2.
    EXPECT_EQ(g_pInput->m_aMouseMove[0], 8); // 7^1.1
    EXPECT_EQ(g_pInput->m_aMouseMove[1], -2);
    // No SDL event says that a wheel step is over, so the next refresh makes the release itself.
    EXPECT_EQ(Tick(), (tEvents{ { KEY_WHEEL_UP, KEYEVENT_RELEASE } }));
    EXPECT_EQ(g_pInput->m_aKeyState[KEY_WHEEL_UP], 0);
    PushWheel(-1);
    EXPECT_EQ(Tick(), (tEvents{ { KEY_WHEEL_DOWN, KEYEVENT_PRESS } }));
    EXPECT_EQ(g_pInput->m_aAxes[0][2], 0); // the wheel position: one step up, one down

    m_Console.RealExec("input_mouse_swapbuttons 1");
    test::PushButton(SDL_BUTTON_LEFT, true);
    // The result is dropped: this tick brings the press of the left button under its swapped code,
    // and the wheel's release.
    Tick();
    test::PushButton(SDL_BUTTON_LEFT, false);
    test::PushButton(SDL_BUTTON_RIGHT, true);
    // The swap applies to a running system: left now reports as KEY_MOUSE2 and right as
    // KEY_MOUSE1.
    EXPECT_EQ(Tick(), (tEvents{ { KEY_MOUSE2, KEYEVENT_RELEASE }, { KEY_MOUSE1, KEYEVENT_PRESS } }));
    // The right button held under code 256 is no lost release of the left one.
    EXPECT_EQ(Tick(), tEvents{});
    EXPECT_NE(g_pInput->m_aKeyState[KEY_MOUSE1], 0);
    EXPECT_EQ(g_pInput->m_aKeyState[KEY_MOUSE2], 0);
}

TEST_F(InputDXTest, ALeftButtonBufferedAs257WithButtonsSwapped)
{
    // The variable is added by hand because the system has not started yet; it finds the value
    // already set and swaps from its first event.
    m_Console.RealExec("addvar input_mouse_swapbuttons int; input_mouse_swapbuttons = 1");
    ASSERT_NE(Start(), nullptr);
    Events();
    test::PushButton(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(Tick(), (tEvents{ { KEY_MOUSE2, KEYEVENT_PRESS } }));
}

TEST_F(InputDXTest, AReleaseLostFromAFullBufferIsFoundInTheButtonState)
{
    ASSERT_NE(Start(), nullptr);
    Events();
    test::PushButton(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(Tick(), (tEvents{ { KEY_MOUSE1, KEYEVENT_PRESS } }));
    // Seventy movements overfill the buffer, so the release pushed after them is lost as an event.
    // The refresh has to notice that the button is held in the key state but up in the device, or
    // it would stay down for good.
    for (int i = 0; i < 70; ++i)
        PushMotion(1, 0);
    test::PushButton(SDL_BUTTON_LEFT, false); // past the 64 events the device holds
    EXPECT_EQ(Tick(), (tEvents{ { KEY_MOUSE1, KEYEVENT_RELEASE } }));
    EXPECT_EQ(g_pInput->m_aKeyState[KEY_MOUSE1], 0);

    // The mouse switched double clicks on for its buttons.
    m_Clock.Advance(1000);
    test::PushButton(SDL_BUTTON_LEFT, true);
    test::PushButton(SDL_BUTTON_LEFT, false);
    test::PushButton(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(Tick(), (tEvents{ { KEY_MOUSE1, KEYEVENT_PRESS },
                                { KEY_MOUSE1, KEYEVENT_RELEASE },
                                { KEY_MOUSE1, KEYEVENT_DOUBLECLICK } }));
}

TEST_F(InputDXTest, FocusLostReleasesHeldKeysAndButtonsAndStopsInput)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(Logged("Input acquire"));
    PushFocus(true); // acquired already: no second line
    test::PushKey(SDL_SCANCODE_A, true);
    test::PushKey(SDL_SCANCODE_B, true);
    for (int button : { SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1 })
        test::PushButton(button, true);
    Tick();
    Events();
    ClearLog();

    PushFocus(false);
    Dispatch();
    EXPECT_TRUE(Logged("Input unacquire"));
    // The buttons come first, then the keys in the order of their codes, 30 before 48.
    EXPECT_EQ(Events(), (tEvents{ { KEY_MOUSE1, KEYEVENT_RELEASE },
                                  { KEY_MOUSE2, KEYEVENT_RELEASE },
                                  { KEY_MOUSE1 + 2, KEYEVENT_RELEASE },
                                  { kKeyA, KEYEVENT_RELEASE },
                                  { kKeyB, KEYEVENT_RELEASE } }));
    EXPECT_NE(g_pInput->m_aKeyState[KEY_MOUSE1 + 3], 0); // only buttons 0 .. 2 are let go
    // Giving back a second time succeeds and does nothing more, so the log still holds one line.
    EXPECT_EQ(g_pInput->UnAcquire(), 1);
    EXPECT_EQ(m_Log.Count("Input unacquire"), 1);

    // This key press is lost and not saved up: after the focus returns, the B key alone appears.
    test::PushKey(SDL_SCANCODE_A, true); // while another window has the focus
    EXPECT_EQ(Tick(), tEvents{});
    ClearLog();
    PushFocus(true);
    Dispatch();
    EXPECT_TRUE(Logged("Input acquire"));
    test::PushKey(SDL_SCANCODE_B, true);
    EXPECT_EQ(Tick(), (tEvents{ { kKeyB, KEYEVENT_PRESS } }));
}

// Seven devices are attached and four ports exist. The first four pads fill them in order, so the
// wheel and the pad plugged in later get none.
TEST_F(InputDXTest, PadsTakeFourPortsAtStartAndNoMore)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    const char* const names[] = { "Pad A", "Pad B", "Pad C", "Pad D", "Pad E" };
    for (const char* name : names)
        ASSERT_NE(pads.Attach(name), nullptr) << name;
    pads.Attach("Steering", SDL_JOYSTICK_TYPE_WHEEL);
    cInputDX* const input = Start();
    ASSERT_NE(input, nullptr);
    pads.Attach("Plugged later");
    Tick();
    for (int port = 0; port < cInputDX::kPorts; ++port) {
        EXPECT_TRUE(input->IsJoystickPresent(port)) << port;
        // Device numbers are one above port numbers, because device 0 is not a pad; the same
        // offset holds for the flags and the axes.
        EXPECT_STREQ(input->GetDeviceName(port + 1), names[port]) << port;
        EXPECT_EQ(input->m_aDeviceFlags[1 + port], 1) << port;
    }
    for (const int port : { -1, 4, 5 })
        EXPECT_FALSE(input->IsJoystickPresent(port)) << port;
    EXPECT_EQ(input->GetDeviceName(0), nullptr);
    EXPECT_EQ(input->GetDeviceName(5), nullptr);
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + 31], KEYCAP_PRESENT);
    // An axis takes two codes, one for each direction, so offset 15 is the positive direction of
    // the eighth axis.
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + KEY_JOY_AXES + 15], KEYCAP_PRESENT | KEYCAP_ANALOG);
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + KEY_JOY_HATS + 7], KEYCAP_PRESENT);
    // With a name FFPlay looks for a force and answers 0 when there is none; without a name it
    // stops the force and answers 1.
    EXPECT_EQ(input->FFPlay(1, "reel"), 0) << "no script, no force";
    EXPECT_EQ(input->FFPlay(1), 1);
    EXPECT_EQ(input->SetForceParams(1, nullptr), 1);
    // No device 9 exists, and setting its force still answers 1.
    EXPECT_EQ(input->SetForceParams(9, nullptr), 1);
}

TEST_F(InputDXTest, AGamepadRumblesWithTheForceWordsAndTheNamedForces)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    test::tRumble rumble;
    ASSERT_NE(pads.Attach("Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1, &rumble), nullptr);
    cInputDX* const input = Start();
    ASSERT_NE(input, nullptr);
    tForceParams params{};
    params.m_fSpringNegative = 0.5f;
    params.m_fSpringPositive = 1.0f;
    EXPECT_EQ(input->SetForceParams(1, &params), 1);
    // The negative spring strength drives the low motor and the positive one the high motor,
    // scaled to 65535: 0.5 gives 32767 after the cut.
    EXPECT_EQ(rumble.m_wLow, 32767);
    EXPECT_EQ(rumble.m_wHigh, 65535);
    const int calls = rumble.m_nCalls;
    input->SetForceParams(1, &params);
    // The strengths sent last are remembered, so a caller may pass the same words every frame
    // without driving the motors anew.
    EXPECT_EQ(rumble.m_nCalls, calls) << "the same strengths again change nothing";
    const tForceParams zero{};
    input->SetForceParams(1, &zero);
    EXPECT_EQ(rumble.m_wLow, 0);
    EXPECT_EQ(rumble.m_wHigh, 0);

    // The duration -1 never ends, and direction 0 puts the whole force on x.
    const std::string script = "function knock() NewForce() Component() Timing(-1, 0) Direction(0) EndComponent() end";
    ASSERT_EQ(input->GetForceScripts().RunText(script.data(), script.size(), "knock.ff"), 1);
    EXPECT_EQ(input->FFPlay(1, "knock"), 1);
    EXPECT_EQ(rumble.m_wLow, 65535) << "the x part, full, on the low motor";
    EXPECT_EQ(rumble.m_wHigh, 0);
    Tick();
    EXPECT_EQ(rumble.m_wLow, 65535) << "a force without an end plays on";
    EXPECT_EQ(input->FFPlay(1), 1);
    EXPECT_EQ(rumble.m_wLow, 0);
    EXPECT_EQ(input->FFPlay(1, "nosuch"), 0);

    // The sample lure's knock on the water plays and is stopped.
    std::ifstream file(std::string(TOLVAR_SOURCE_DIR) + "/content/src/scripts/lure.ff");
    const std::string lure((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(input->GetForceScripts().RunText(lure.data(), lure.size(), "scripts/lure.ff"), 1);
    // The scripts run so far share one state, so this force plays beside the earlier definition of
    // knock without a new start.
    EXPECT_EQ(input->FFPlay(1, "hitwater"), 1);
    EXPECT_GT(rumble.m_wLow, 0);
    EXPECT_GT(rumble.m_wHigh, 0);
    EXPECT_EQ(input->FFPlay(1), 1);
    EXPECT_EQ(rumble.m_wLow, 0);
    // Left to play, it ends after its 0.15 s.
    EXPECT_EQ(input->FFPlay(1, "hitwater"), 1);
    // 250 ms is past the end of the force, but it is the refresh in the tick that sees this and
    // switches the motors off.
    test::FakeNow() += 250;
    Tick();
    EXPECT_EQ(rumble.m_wLow, 0);
    EXPECT_EQ(rumble.m_wHigh, 0);
    // The one pad is device 1. Device 0 is not a pad and no pad sits at 2 or 5, so nothing plays
    // there.
    for (const int port : { 0, 2, 5 })
        EXPECT_EQ(input->FFPlay(port, "knock"), 0) << port;
    EXPECT_EQ(input->FFPlay(-3), 0);
}

TEST_F(InputDXTest, AWheelMarksItsPort)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    pads.Attach("Steering", SDL_JOYSTICK_TYPE_WHEEL, 3, 8, 0);
    cInputDX* const input = Start();
    ASSERT_NE(input, nullptr);
    // A plain pad has the flag 1 alone; a wheel adds 8.
    EXPECT_EQ(input->m_aDeviceFlags[1], 1 | 8);
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + 7], KEYCAP_PRESENT);
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + 8], 0);
    // Three axes make the six codes 0 .. 5, so offset 6 is the first one missing. In the same way
    // eight buttons end at offset 7.
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + KEY_JOY_AXES + 5], KEYCAP_PRESENT | KEYCAP_ANALOG);
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + KEY_JOY_AXES + 6], 0);
    EXPECT_EQ(input->m_aKeyCaps[kPad0 + KEY_JOY_HATS], 0); // no hat
}

TEST_F(InputDXTest, PadAxesButtonsAndHatsBecomeKeys)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    SDL_Joystick* const first = pads.Attach("First");
    SDL_Joystick* const second = pads.Attach("Second");
    ASSERT_NE(second, nullptr);
    // A threshold of 0 removes the dead zone. It is set before the start, so the search for axis
    // values below works on the final curve.
    m_Console.RealExec("addvar input_joy_tresh float; input_joy_tresh = 0");
    cInputDX* const input = Start();
    ASSERT_NE(input, nullptr);
    Tick();
    Events();

    // The positive X direction: pressed past 500, held above 400, released below.
    const struct { int filtered; tEvents events; bool held; } axis[] = {
        { 0, {}, false },
        { 600, { { kPad0 + KEY_JOY_AXES + 1, KEYEVENT_PRESS } }, true },
        { 450, {}, true },
        { 350, { { kPad0 + KEY_JOY_AXES + 1, KEYEVENT_RELEASE } }, false },
        { -600, { { kPad0 + KEY_JOY_AXES, KEYEVENT_PRESS } }, false },
        { 0, { { kPad0 + KEY_JOY_AXES, KEYEVENT_RELEASE } }, false },
    };
    for (const auto& c : axis) {
        const int value = AxisFor(*input, c.filtered);
        ASSERT_NE(value, -32769) << c.filtered;
        SDL_JoystickSetVirtualAxis(first, 0, Sint16(value));
        EXPECT_EQ(Tick(), c.events) << c.filtered;
        EXPECT_EQ(input->m_aAxes[1][0], c.filtered);
        EXPECT_EQ(input->m_aKeyState[kPad0 + KEY_JOY_AXES + 1] != 0, c.held) << c.filtered;
    }

    // The second pad's buttons: a change is an event, a held button is not.
    SDL_JoystickSetVirtualButton(second, 4, SDL_PRESSED);
    EXPECT_EQ(Tick(), (tEvents{ { kPad1 + 4, KEYEVENT_PRESS } }));
    EXPECT_EQ(input->m_aKeyState[kPad1 + 4], 0xff);
    EXPECT_EQ(Tick(), tEvents{});
    SDL_JoystickSetVirtualButton(second, 4, SDL_RELEASED);
    EXPECT_EQ(Tick(), (tEvents{ { kPad1 + 4, KEYEVENT_RELEASE } }));
    EXPECT_EQ(input->m_aKeyState[kPad1 + 4], 0);
    // Pressed and let go between two refreshes: both changes count, the button is up.
    SDL_JoystickSetVirtualButton(second, 4, SDL_PRESSED);
    // The dispatch lets the press reach the device's buffer without a refresh. Without it SDL
    // would see just the final state, the button up, and no change at all.
    Dispatch();
    SDL_JoystickSetVirtualButton(second, 4, SDL_RELEASED);
    EXPECT_EQ(Tick(), (tEvents{ { kPad1 + 4, KEYEVENT_PRESS }, { kPad1 + 4, KEYEVENT_RELEASE } }));
    // KeyDown still answers 1 for a press made and undone within the tick, though the key state is
    // up again; a short tap is thus not missed.
    EXPECT_EQ(input->KeyDown(kPad1 + 4), 1);
    EXPECT_EQ(input->m_aKeyState[kPad1 + 4], 0);

    SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_UP);
    EXPECT_EQ(Tick(), (tEvents{ { kPad0 + KEY_JOY_HATS, KEYEVENT_PRESS } }));
    // A hat has a code for each of eight directions, clockwise from up, so right is the third.
    // Turning lets go of the old direction before it presses the new one.
    SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_RIGHT);
    const tEvents turned = Tick();
    // The size is asserted first, because the lines below index both events.
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_STREQ(input->GetKeyName(turned[0].first), "Joy1-Hat1");
    EXPECT_EQ(turned[0].second, KEYEVENT_RELEASE);
    EXPECT_STREQ(input->GetKeyName(turned[1].first), "Joy1-Hat3");
    EXPECT_EQ(turned[1].second, KEYEVENT_PRESS);
    SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_CENTERED);
    EXPECT_EQ(Tick(), (tEvents{ { kPad0 + KEY_JOY_HATS + 2, KEYEVENT_RELEASE } }));
}

TEST_F(InputDXTest, AnUnpluggedPadIsDroppedWithWhatItHeld)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    SDL_Joystick* const first = pads.Attach("First");
    SDL_Joystick* const second = pads.Attach("Second");
    m_Console.RealExec("addvar input_joy_tresh float; input_joy_tresh = 0");
    cInputDX* const input = Start();
    ASSERT_NE(input, nullptr);
    SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(first, 1, 32767);
    Tick();
    Events();
    ASSERT_NE(input->m_aKeyState[kPad0], 0);
    ASSERT_EQ(input->m_aAxes[1][1], 1000);

    pads.Detach(first);
    // The pad can no longer report its keys as up, so the system makes a release for each one
    // held. Offset 3 is 2 * 1 + 1, the positive direction of axis 1.
    EXPECT_EQ(Tick(), (tEvents{ { kPad0, KEYEVENT_RELEASE }, { kPad0 + KEY_JOY_AXES + 3, KEYEVENT_RELEASE } }));
    EXPECT_TRUE(Logged("Pad #0 disconnected"));
    EXPECT_TRUE(m_Log.Has("Joystick:GetDeviceData: error DIERR_UNPLUGGED"));
    EXPECT_FALSE(input->IsJoystickPresent(0));
    EXPECT_EQ(input->GetDeviceName(1), nullptr);
    // The other pad keeps its device number; ports do not move up when one before them empties.
    EXPECT_STREQ(input->GetDeviceName(2), "Second");
    EXPECT_EQ(input->m_aDeviceFlags[1], 0);
    EXPECT_EQ(input->m_aAxes[1][1], 0);
    EXPECT_EQ(input->m_aKeyCaps[kPad0], 0);

    // Unplugged while the window lacks the focus, a pad goes at the next refresh as well.
    PushFocus(true);
    PushFocus(false);
    Dispatch();
    // Without the focus the devices are not read, so the loss shows up first when the regained
    // focus tries to acquire the pad and fails. The pad itself is dropped by the refresh that
    // follows.
    pads.Detach(second);
    PushFocus(true);
    Dispatch();
    EXPECT_TRUE(m_Log.Has("Failed to acquire DI object"));
    Tick();
    EXPECT_TRUE(Logged("Pad #1 disconnected"));
    EXPECT_FALSE(input->IsJoystickPresent(1));
}

TEST_F(InputDXTest, FilterValueHasADeadZoneAndASquaredResponse)
{
    // Through the console, as a player sets it.
    cInputDX* const started = Start();
    ASSERT_NE(started, nullptr);
    // No addvar is needed, since the started system has made the variable. The new value takes
    // effect with the refresh in the tick.
    m_Console.RealExec("input_joy_tresh 0.1");
    Tick();
    EXPECT_EQ(started->GetDeadZone(), 100);
    // (550 - 100) / (1000 - 100) is 0.5, squared 0.25, and so 250 of 1000.
    EXPECT_EQ(started->FilterValue(550), 250);

    // Every threshold the field may hold, also those the variable's bounds keep out.
    cThresholdInput input;
    // The response starts from 0 at the edge of the dead zone, so values up to and including the
    // edge give 0. The sign survives the squaring, and 5000 is held to full deflection.
    const struct { float threshold; int deadZone; int value; int filtered; } cases[] = {
        { 0.1f, 100, 99, 0 },      { 0.1f, 100, -99, 0 },    { 0.1f, 100, 100, 0 },
        { 0.1f, 100, 550, 250 },   { 0.1f, 100, -550, -250 }, { 0.1f, 100, 1000, 1000 },
        { 0.1f, 100, -1000, -1000 }, { 0.1f, 100, 5000, 1000 }, // beyond full deflection
        { 0.0f, 0, -1, 0 },        { 0.0f, 0, 1000, 1000 },  { 0.0f, 0, 500, 250 },
        { 0.18f, 180, 180, 0 },
        // A full dead zone stops just short: full deflection still reads in full.
        { 1.0f, 999, 1000, 1000 }, { 1.0f, 999, 998, 0 },    { -0.5f, 0, 10, 0 },
    };
    for (const auto& c : cases) {
        input.m_fJoyThreshold = c.threshold;
        // The dead zone is worked out from the threshold in the refresh, so it has to run before
        // the filter is asked.
        input.Refresh();
        EXPECT_EQ(input.GetDeadZone(), c.deadZone) << c.threshold;
        EXPECT_EQ(input.FilterValue(c.value), c.filtered) << c.threshold << " " << c.value;
    }
}

TEST_F(InputDXTest, AxesAndHatsReadAsTheirRanges)
{
    // The raw range 0 .. 65535 has two middle values, and both read as 0. Its ends are not
    // symmetric, -999 against 1000, and values outside the range are held to them.
    const struct { int32_t raw; int scaled; } axes[] = {
        { 0, -999 }, { 32767, 0 }, { 32768, 0 }, { 65535, 1000 }, { -5, -999 }, { 70000, 1000 },
    };
    for (const auto& c : axes)
        EXPECT_EQ(cGameDeviceDX::ScaleAxis(c.raw), c.scaled) << c.raw;
    // Hat angles are hundredths of a degree and each direction covers 4500 of them, counted from
    // its own angle up: 4499 is still 0. A negative value means centred, and anything from 36000
    // up is held to 7.
    const struct { int32_t value; int direction; } hats[] = {
        { -1, -1 },     { -9000, -1 }, { 0, 0 },      { 4499, 0 },   { 4500, 1 },
        { 9000, 2 },    { 31500, 7 },  { 35999, 7 },  { 36000, 7 }, { 1 << 30, 7 },
    };
    for (const auto& c : hats)
        EXPECT_EQ(cGameDeviceDX::HatDirection(c.value), c.direction) << c.value;
}

TEST_F(InputDXTest, DeviceResultsHaveTheirNamesAndDescriptions)
{
    // DI_NOTATTACHED and DI_BUFFEROVERFLOW are the same number in DirectInput, so one text has to
    // serve both. An unknown result gets a general text instead of null.
    const struct { int32_t result; const char* text; } cases[] = {
        { platform::DIERR_INPUTLOST, "DIERR_INPUTLOST Access to the input device has been lost. It must be reacquired" },
        { platform::CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED not initialized" },
        { platform::DI_NOTATTACHED, "DI_BUFFEROVERFLOW The device buffer overflowed and some input was lost" },
        { 12345, "Unknown DI Error " },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(cInputDX::GetDIError(c.result), c.text) << c.result;
    const struct { int32_t result; const char* name; } names[] = {
        { platform::DI_OK, "DI_OK " },
        { platform::DIERR_UNPLUGGED, "DIERR_UNPLUGGED " },
        { platform::DIERR_NOTACQUIRED, "DIERR_NOTACQUIRED " },
        { platform::E_HANDLE, "E_HANDLE " },
        { platform::DIERR_HANDLEEXISTS, "DIERR_HANDLEEXISTS " },
        { platform::DIERR_MAPFILEFAIL, "DIERR_MAPFILEFAIL " },
    };
    for (const auto& c : names)
        EXPECT_EQ(std::string(cInputDX::GetDIError(c.result)).rfind(c.name, 0), 0u) << c.name;
}

TEST_F(InputDXTest, WhatStartsDependsOnTheWindowAndInputUse)
{
    // Turned off by the variable, the system that reads nothing is started even though there is a
    // window.
    m_Console.RealExec("addvar input_use int; input_use = 0");
    InputInit(m_hWindow, nullptr, 0);
    EXPECT_NE(dynamic_cast<cInputNull*>(g_pInput), nullptr);
    m_Console.RealExec("input_use 1");
    // Without a window the variable makes no difference: the devices need one.
    InputInit(nullptr, nullptr, 0); // a dedicated server
    EXPECT_NE(dynamic_cast<cInputNull*>(g_pInput), nullptr);
    InputInit(m_hWindow, nullptr, 0);
    EXPECT_NE(dynamic_cast<cInputDX*>(g_pInput), nullptr);
    EXPECT_EQ(g_pInput->IsJoystickPresent(0), dynamic_cast<cInputDX*>(g_pInput)->IsJoystickPresent(0));
    InputDone();
    // Without the console's variable the devices are read, as its default says.
    g_pConsole = nullptr;
    InputInit(m_hWindow, nullptr, 0);
    EXPECT_NE(dynamic_cast<cInputDX*>(g_pInput), nullptr);
    InputDone();
    // Put back before the failing start, so the rest of the test and the fixture find the console
    // again.
    g_pConsole = &m_Console;

    // A device that cannot be set up fails the start.
    int notAWindow = 0;
    ClearLog();
    EXPECT_TRUE(test::RaisesError([&] { InputInit(&notAWindow, nullptr, 0); }));
    EXPECT_TRUE(Logged("Cannot set the Keyboard object cooperative level"));
    EXPECT_TRUE(m_Log.Has("Input could not initialize"));
}

// A haptic layer that gives every joystick effects and notes what reaches them.
class cRecordingHaptic : public platform::cHapticLayer
{
public:
    // One recorded call. The effect is -1 where the call concerns the whole device, and the values
    // stay empty for calls that pass none.
    struct tCall
    {
        std::string m_What;
        int m_nEffect;
        platform::tHapticEffect m_Values;
    };

    // Installs itself for the whole process. A test must therefore make it before Start, and end
    // the input system before it goes if a device still uses it.
    cRecordingHaptic() { platform::SetHapticLayer(this); }
    ~cRecordingHaptic() override { platform::SetHapticLayer(nullptr); }

    // Any pointer other than null counts as an opened device, and its own address will do, as the
    // methods ignore the handle.
    void* Open(_SDL_Joystick*) override { return this; }
    void Close(void*) override {}
    // Periodic and condition effects but no rumble, so the forces go out as effects and not to
    // motors.
    uint32_t Query(void*) override { return platform::HAPTICSUPPORT_PERIODIC | platform::HAPTICSUPPORT_CONDITION; }
    bool SetAutocenter(void*, int percent) override
    {
        m_Calls.push_back({ "autocentre " + std::to_string(percent), -1, {} });
        return m_bAutocentre;
    }
    int NewEffect(void*, const platform::tHapticEffect& effect) override
    {
        m_Calls.push_back({ "new", m_nNext, effect });
        // Numbers rise and are not used again, so an effect made anew can be told from the one it
        // replaces.
        return m_nNext++;
    }
    bool UpdateEffect(void*, int effect, const platform::tHapticEffect& values) override
    {
        m_Calls.push_back({ "update", effect, values });
        return true;
    }
    bool RunEffect(void*, int effect) override
    {
        m_Calls.push_back({ "run", effect, {} });
        return true;
    }
    void DestroyEffect(void*, int effect) override { m_Calls.push_back({ "destroy", effect, {} }); }
    const char* GetError() override { return "recorded"; }

    // Gives the calls from an index on as "what number", so that a test can note the count, act,
    // and compare just the new calls.
    std::vector<std::string> Names(size_t from = 0) const
    {
        std::vector<std::string> names;
        for (size_t i = from; i < m_Calls.size(); ++i)
            names.push_back(m_Calls[i].m_What + " " + std::to_string(m_Calls[i].m_nEffect));
        return names;
    }

    std::vector<tCall> m_Calls;
    bool m_bAutocentre = true;
    int m_nNext = 0;
};

TEST_F(InputDXTest, AWheelsSpringAndPeriodicEffectsFollowTheForceWords)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    cRecordingHaptic haptic;
    pads.Attach("Steering", SDL_JOYSTICK_TYPE_WHEEL, 3, 8, 0);
    cInputDX* const input = Start();
    ASSERT_NE(input, nullptr);
    // Auto-centre off, then the spring of the defaults, made and started.
    EXPECT_EQ(haptic.Names(), (std::vector<std::string>{ "autocentre 0 -1", "new 0", "run 0", "run 0" }));
    EXPECT_EQ(haptic.m_Calls[1].m_Values.m_nPositiveCoefficient, 10000);
    // Against the 1 | 8 of a wheel without this layer, the flag 4 is added for the effects.
    EXPECT_EQ(input->m_aDeviceFlags[1], 1 | 4 | 8);

    tForceParams params{};
    params.m_fSpringOffset = 0.5f;
    params.m_fSpringNegative = params.m_fSpringPositive = 0.25f;
    // A waveform, 10 Hz, half magnitude. The effect should get a magnitude of 0.5 * 10000 = 5000
    // and a period of 1000000 / 10 = 100000 microseconds.
    params.m_aPeriodic[2] = { 2, 10.0f, 0.5f, 0 };
    size_t at = haptic.m_Calls.size();
    input->SetForceParams(1, &params);
    // The spring exists already and is just updated. The periodic effect is made and started, then
    // gets its values in an update of its own.
    EXPECT_EQ(haptic.Names(at), (std::vector<std::string>{ "update 0", "new 1", "run 1", "update 1" }));
    EXPECT_EQ(haptic.m_Calls[at].m_Values.m_nOffset, 5000);
    EXPECT_EQ(haptic.m_Calls[at + 3].m_Values.m_nMagnitude, 5000);
    EXPECT_EQ(haptic.m_Calls[at + 3].m_Values.m_dwPeriod, 100000u);
    at = haptic.m_Calls.size();
    input->SetForceParams(1, &params);
    EXPECT_TRUE(haptic.Names(at).empty()) << "the same words again";

    params.m_aPeriodic[2].m_fMagnitude = 0.75f;
    // The index was noted before the call that recorded nothing, so it still marks the right
    // place.
    input->SetForceParams(1, &params);
    EXPECT_EQ(haptic.Names(at), (std::vector<std::string>{ "update 1" })) << "only the magnitude";
    at = haptic.m_Calls.size();
    params.m_aPeriodic[2].m_nWaveform = 1;
    input->SetForceParams(1, &params);
    // The kind of an effect is fixed when it is made, so another waveform needs a new effect,
    // while magnitude alone can be updated.
    EXPECT_EQ(haptic.Names(at), (std::vector<std::string>{ "destroy 1", "new 2", "run 2", "update 2" }))
        << "a square is made anew (as a sine)";
    EXPECT_EQ(haptic.m_Calls[at + 1].m_Values.m_eKind, platform::HAPTIC_SINE);
    at = haptic.m_Calls.size();
    params.m_aPeriodic[2].m_fFrequency = 0.0f;
    input->SetForceParams(1, &params);
    // A frequency of 0 has no period, so the effect is destroyed and not updated.
    EXPECT_EQ(haptic.Names(at), (std::vector<std::string>{ "destroy 2" })) << "no frequency: stopped";
    params.m_aPeriodic[0] = { 3, 5.0f, 1.0f, 0 };
    input->SetForceParams(1, &params);
    at = haptic.m_Calls.size();
    const tForceParams zero{};
    input->SetForceParams(1, &zero);
    // All zeros destroy the periodic effect, here number 3 from slot 0, but keep the spring, which
    // stays alive with no strength.
    EXPECT_EQ(haptic.Names(at), (std::vector<std::string>{ "update 0", "destroy 3" }));
    const platform::tHapticEffect& spring = haptic.m_Calls[at].m_Values;
    EXPECT_EQ(spring.m_nOffset, 0);
    EXPECT_EQ(spring.m_nPositiveCoefficient, 0);
    EXPECT_EQ(spring.m_nNegativeCoefficient, 0);
    EXPECT_EQ(spring.m_nDeadBand, 0);
    // Ended here and not left to the fixture, because the recorder dies first and would miss the
    // last call.
    InputDone();
    EXPECT_EQ(haptic.Names(haptic.m_Calls.size() - 1), (std::vector<std::string>{ "destroy 0" }))
        << "the spring goes with the device";
}

TEST_F(InputDXTest, ADeviceThatKeepsItsAutoCentreIsNotUsed)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    cRecordingHaptic haptic;
    // Set before Start, since auto-centre is switched off while the device is being set up.
    haptic.m_bAutocentre = false;
    pads.Attach("Steering", SDL_JOYSTICK_TYPE_WHEEL, 3, 8, 0);
    cInputDX* const input = Start();
    ASSERT_NE(input, nullptr);
    // The refusal costs the device its port, but the start itself goes on without it.
    EXPECT_FALSE(input->IsJoystickPresent(0));
    EXPECT_EQ(input->m_aDeviceFlags[1], 0);
}
