/*
 * Feeds made-up SDL input to keyboard, mouse and game devices and checks what comes back from
 * their buffers and state reads. The fixture opens a window and an input context, and Make
 * configures and acquires a device. A test then pushes events or moves a virtual pad, calls Pump
 * to carry the input to the devices, and empties the buffer with Take. Without Pump in between, a
 * read would not see the new input. The result codes are checked as closely as the data.
 */
#include "platform/input/InputDevice.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputContext.h"
#include "platform/window/Window.h"
#include "support/SdlEvents.h"
#include "support/VirtualPads.h"

using namespace platform;

namespace {

using tPairs = std::vector<std::pair<int32_t, int32_t>>;

// A window on SDL's dummy driver and the input context; events are pushed into SDL's
// queue and reach the devices when the window's queue is looked at.
class InputDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video part starts, so it has to be set before the
        // window is made.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RegisterClass(tWindowClass{ nullptr, "INPUT_TEST", nullptr, 0 });
        m_hWindow = CreateWindow("INPUT_TEST", "input", WS_POPUP, 0, 0, 640, 480, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the window
        // and context unchecked.
        ASSERT_NE(m_hWindow, nullptr);
        cInputContext* context = nullptr;
        ASSERT_EQ(cInputContext::Create(&context), DI_OK);
        m_pContext.reset(context);
    }
    void TearDown() override
    {
        // The context goes before the windows. Devices are locals of the test bodies and are
        // already gone by now.
        m_pContext.reset();
        ShutdownWindows();
    }

    // A device of the kind, set up as the engine sets it up, and acquired.
    std::unique_ptr<cInputDevice> Make(eInputDeviceKind kind, int32_t instance = 0)
    {
        cInputDevice* device = nullptr;
        // Only EXPECT can be used here, since a fatal assertion needs a function that returns
        // void. Callers check for null instead.
        EXPECT_EQ(m_pContext->CreateDevice(kind, instance, &device), DI_OK);
        if (!device)
            return nullptr;
        const eInputDataFormat format = kind == INPUTDEVICE_KEYBOARD ? INPUTFORMAT_KEYBOARD
                                        : kind == INPUTDEVICE_MOUSE  ? INPUTFORMAT_MOUSE
                                                                     : INPUTFORMAT_JOYSTICK;
        // Layout, cooperative level and buffer size come before Acquire: without a layout it
        // fails, and an acquired device refuses a new buffer size.
        EXPECT_EQ(device->SetDataFormat(format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(m_hWindow, INPUTCOOP_NONEXCLUSIVE | INPUTCOOP_FOREGROUND), DI_OK);
        EXPECT_EQ(device->SetBufferSize(64), DI_OK);
        EXPECT_EQ(device->Acquire(), DI_OK);
        return std::unique_ptr<cInputDevice>(device);
    }

    // The message itself is dropped; the call is made because looking at the queue hands out the
    // waiting SDL events. One look is enough for many events: the overflow test pushes 80 before a
    // single Pump.
    static void Pump()
    {
        tMessage message;
        PeekMessage(&message);
    }

    // The buffered events as (object, data) pairs, with the read's result.
    static tPairs Take(cInputDevice& device, int32_t* result = nullptr)
    {
        tDeviceEvent events[128];
        // The count goes in as the room available and comes back as the number of events read. 128
        // is twice the buffer size set in Make, so one call empties the buffer. A refused read
        // must set it to 0, or the loop below would copy events that were never filled in.
        int count = 128;
        const int32_t read = device.GetEvents(events, &count);
        if (result)
            *result = read;
        tPairs pairs;
        for (int i = 0; i < count; ++i)
            pairs.emplace_back(events[i].m_nObject, events[i].m_nData);
        return pairs;
    }

    tWindow m_hWindow = nullptr;
    std::unique_ptr<cInputContext> m_pContext;
};

} // namespace

TEST_F(InputDeviceTest, KeysArriveAsScanCodesWithoutSdlRepeatsOrUnknownKeys)
{
    std::unique_ptr<cInputDevice> keyboard = Make(INPUTDEVICE_KEYBOARD);
    ASSERT_NE(keyboard, nullptr);
    test::PushKey(SDL_SCANCODE_A, true);
    test::PushKey(SDL_SCANCODE_A, true, 1); // SDL's own repeat
    test::PushKey(SDL_SCANCODE_F24, true);  // not in the table
    test::PushKey(SDL_SCANCODE_KP_ENTER, true);
    test::PushKey(SDL_SCANCODE_A, false);
    Pump();
    // Five pushes leave three events, as the repeat and the unknown key are dropped. A release
    // carries 0 as its data.
    EXPECT_EQ(Take(*keyboard), (tPairs{ { 30, kInputDown }, { 156, kInputDown }, { 30, 0 } }));
    // Reading takes the events out, so a second read finds nothing.
    EXPECT_EQ(Take(*keyboard), tPairs{});
}

TEST_F(InputDeviceTest, OnlyAnAcquiredDeviceBuffersAndAtMostItsBufferSize)
{
    std::unique_ptr<cInputDevice> keyboard = Make(INPUTDEVICE_KEYBOARD);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    // Giving back or acquiring twice is no error, but is told apart from a real change by
    // DI_NOEFFECT.
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
    test::PushKey(SDL_SCANCODE_B, true);
    Pump();
    int32_t result = DI_OK;
    EXPECT_EQ(Take(*keyboard, &result), tPairs{});
    EXPECT_EQ(result, DIERR_NOTACQUIRED);

    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
    // 40 presses and 40 releases are 80 events for 64 places.
    for (int i = 0; i < 40; ++i) {
        test::PushKey(SDL_SCANCODE_C, true);
        test::PushKey(SDL_SCANCODE_C, false);
    }
    Pump();
    const tPairs first = Take(*keyboard, &result);
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(result, DI_BUFFEROVERFLOW);
    // The overflow is reported once, with the read that empties the buffer; after that the result
    // is DI_OK again.
    EXPECT_EQ(Take(*keyboard, &result), tPairs{});
    EXPECT_EQ(result, DI_OK);

    // A read with less room leaves the rest for the next one.
    test::PushKey(SDL_SCANCODE_D, true);
    test::PushKey(SDL_SCANCODE_D, false);
    Pump();
    tDeviceEvent event;
    // With room for one, the read gives the press and still answers DI_OK. The release stays
    // behind for Take, with 32 as the code of the D key.
    int count = 1;
    EXPECT_EQ(keyboard->GetEvents(&event, &count), DI_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(event.m_nData, kInputDown);
    EXPECT_EQ(Take(*keyboard), (tPairs{ { 32, 0 } }));
}

TEST_F(InputDeviceTest, SetUpRefusesWhatTheDeviceCannotDo)
{
    cInputDevice* made = nullptr;
    ASSERT_EQ(m_pContext->CreateDevice(INPUTDEVICE_MOUSE, 0, &made), DI_OK);
    std::unique_ptr<cInputDevice> mouse(made);
    tDeviceEvent event;
    int count = 1;
    EXPECT_EQ(mouse->Acquire(), DIERR_INVALIDPARAM); // no layout yet
    // The layout has to fit the kind of device.
    EXPECT_EQ(mouse->SetDataFormat(INPUTFORMAT_KEYBOARD), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetDataFormat(INPUTFORMAT_MOUSE), DI_OK);
    // A window is needed, exactly one of exclusive and non-exclusive, and not foreground and
    // background together. The refused calls here break these rules in turn.
    EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, INPUTCOOP_NONEXCLUSIVE), E_HANDLE);
    EXPECT_EQ(mouse->SetCooperativeLevel(m_hWindow, INPUTCOOP_EXCLUSIVE | INPUTCOOP_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetCooperativeLevel(m_hWindow, INPUTCOOP_FOREGROUND), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetCooperativeLevel(m_hWindow, INPUTCOOP_EXCLUSIVE | INPUTCOOP_FOREGROUND | INPUTCOOP_BACKGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetBufferSize(0), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetBufferSize(kMaxBufferSize + 1), DIERR_INVALIDPARAM);
    // The layout alone is enough to acquire: each cooperative level and buffer size above was
    // refused. That is why the read below finds a device without a buffer.
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->GetEvents(&event, &count), DIERR_NOTBUFFERED);
    EXPECT_EQ(mouse->SetBufferSize(64), DIERR_ACQUIRED);
    tJoystickState joystick;
    EXPECT_EQ(mouse->GetJoystickState(&joystick), DIERR_INVALIDPARAM);
    tGameDeviceCaps caps;
    EXPECT_EQ(mouse->GetCapabilities(&caps), DIERR_INVALIDPARAM);
    // The pointer still holds the mouse's address here, so the null checked next shows that a
    // failed creation clears it. The mouse itself stays owned by its unique_ptr.
    EXPECT_EQ(m_pContext->CreateDevice(INPUTDEVICE_GAME, 12345, &made), DIERR_DEVICENOTREG);
    EXPECT_EQ(made, nullptr);
}

TEST_F(InputDeviceTest, TheMouseReportsMotionWheelStepsAndButtonsAndKeepsItsButtonState)
{
    std::unique_ptr<cInputDevice> mouse = Make(INPUTDEVICE_MOUSE);
    ASSERT_NE(mouse, nullptr);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;
    // SDL copies the event into its queue, so one variable can be changed and pushed again, as the
    // wheel event is below.
    SDL_PushEvent(&motion);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = 2;
    // A flipped wheel reports its steps with the sign turned round, so 2 counts as -2 and, at 120
    // a step, arrives as -240.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = 0; // sideways only
    wheel.wheel.x = 1;
    SDL_PushEvent(&wheel);
    test::PushButton(SDL_BUTTON_LEFT, true);
    test::PushButton(SDL_BUTTON_RIGHT, true);
    test::PushButton(SDL_BUTTON_MIDDLE, true);
    test::PushButton(SDL_BUTTON_X2, true);
    test::PushButton(9, true); // not in the table
    test::PushButton(SDL_BUTTON_RIGHT, false);
    Pump();
    // One motion becomes two events, X before Y. The sideways wheel and button 9 leave none.
    const tPairs expected = {
        { MOUSEOBJ_X, 5 },
        { MOUSEOBJ_Y, -3 },
        { MOUSEOBJ_WHEEL, 120 },
        { MOUSEOBJ_WHEEL, -240 },
        { MOUSEOBJ_BUTTON0, kInputDown },
        { MOUSEOBJ_BUTTON0 + 1, kInputDown },
        { MOUSEOBJ_BUTTON0 + 2, kInputDown },
        { MOUSEOBJ_BUTTON0 + 4, kInputDown },
        { MOUSEOBJ_BUTTON0 + 1, 0 },
    };
    EXPECT_EQ(Take(*mouse), expected);
    tMouseState state;
    ASSERT_EQ(mouse->GetMouseState(&state), DI_OK);
    // Left, middle and X2 are still down at 0, 2 and 4; the right button at 1 was let go again.
    const uint8_t held[kMouseButtons] = { kInputDown, 0, kInputDown, 0, kInputDown, 0, 0, 0 };
    for (int b = 0; b < kMouseButtons; ++b)
        EXPECT_EQ(state.m_aButtons[b], held[b]) << b;

    // The state follows the buttons while the mouse is given back, too.
    mouse->Unacquire();
    // If this release were missed, the button would seem held for good once the mouse is acquired
    // again.
    test::PushButton(SDL_BUTTON_LEFT, false);
    Pump();
    EXPECT_EQ(mouse->GetMouseState(&state), DIERR_NOTACQUIRED);
    mouse->Acquire();
    ASSERT_EQ(mouse->GetMouseState(&state), DI_OK);
    EXPECT_EQ(state.m_aButtons[0], 0);
    // The release changed the state only: what happens while the mouse is given back is not
    // buffered for later.
    EXPECT_EQ(Take(*mouse), tPairs{});
}

TEST_F(InputDeviceTest, AGameDeviceIsListedOpenedReadAndUnplugged)
{
    // Declared before the device, so the pads are destroyed after it.
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    SDL_Joystick* const pad = pads.Attach("Test Pad", SDL_JOYSTICK_TYPE_WHEEL, 10, 40, 2);
    ASSERT_NE(pad, nullptr);
    // Set before the device is opened, to show that opening takes over the current position and
    // not just later changes.
    SDL_JoystickSetVirtualAxis(pad, 1, -32768);
    Pump();

    std::vector<tGameDeviceInfo> listed;
    // A lambda without captures is passed, so the list to fill travels through the user pointer.
    m_pContext->EnumGameDevices(
        [](const tGameDeviceInfo& info, void* user) {
            static_cast<std::vector<tGameDeviceInfo>*>(user)->push_back(info);
            return true;
        },
        &listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].m_eType, GAMEDEVICE_WHEEL);

    std::unique_ptr<cInputDevice> device = Make(INPUTDEVICE_GAME, listed[0].m_nInstance);
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->GetName(), "Test Pad");
    EXPECT_EQ(device->GetType(), GAMEDEVICE_WHEEL);
    tGameDeviceCaps caps;
    ASSERT_EQ(device->GetCapabilities(&caps), DI_OK);
    // What the engine reads of a device: eight axes, four hats, 32 buttons.
    EXPECT_EQ(caps.m_nAxes, kGameAxes);
    EXPECT_EQ(caps.m_nButtons, kGameButtons);
    // Two hats are under the limit, so the true number is given, while the pad's 10 axes and 40
    // buttons were cut to the limits.
    EXPECT_EQ(caps.m_nHats, 2);
    EXPECT_EQ(caps.m_bPolled, 0);
    EXPECT_EQ(caps.m_bForceFeedback, 0) << "no motors";
    tJoystickState state;
    ASSERT_EQ(device->GetJoystickState(&state), DI_OK);
    // An untouched axis is at 0 in SDL's range, which maps to 32768; a centred hat reads -1.
    EXPECT_EQ(state.m_aAxes[0], 32768);
    EXPECT_EQ(state.m_aAxes[1], 0); // as it was when opened
    EXPECT_EQ(state.m_aHats[0], -1);

    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    SDL_JoystickSetVirtualAxis(pad, 9, 1000); // past the eight axes
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    SDL_JoystickSetVirtualButton(pad, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, 35, SDL_PRESSED); // past the 32 buttons
    Pump();
    ASSERT_EQ(device->GetJoystickState(&state), DI_OK);
    EXPECT_EQ(state.m_aAxes[0], 65535);
    EXPECT_EQ(state.m_aHats[0], 9000);
    EXPECT_EQ(state.m_aButtons[3], kInputDown);
    const tPairs events = Take(*device);
    // The events are searched for one by one, so neither their order nor extra events matter.
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(int32_t(GAMEOBJ_AXIS0), int32_t(65535))),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(int32_t(GAMEOBJ_HAT0), int32_t(9000))),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(int32_t(GAMEOBJ_BUTTON0 + 3), kInputDown)),
              events.end());
    // Button 35 would come out as GAMEOBJ_BUTTON0 + 35, past the last object number.
    for (const auto& event : events)
        EXPECT_LT(event.first, GAMEOBJ_BUTTON0 + kGameButtons);

    pads.Detach(pad);
    Pump();
    int32_t result = DI_OK;
    Take(*device, &result);
    // The loss shows up at the next read, and the device is no longer acquired after it. Acquiring
    // again then gives a different code, since the pad is gone.
    EXPECT_EQ(result, DIERR_INPUTLOST);
    EXPECT_FALSE(device->IsAcquired());
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
}

TEST_F(InputDeviceTest, AGamePadWithMotorsReportsForceFeedback)
{
    test::cVirtualPads pads;
    if (!pads.Usable())
        GTEST_SKIP() << "no virtual joysticks, or real ones attached";
    test::tRumble rumble;
    // The last argument gives the pad its motors; the wheel in the test above was attached without
    // it and reports none.
    SDL_Joystick* const pad = pads.Attach("Rumble Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1, &rumble);
    ASSERT_NE(pad, nullptr);
    Pump();
    // The instance number is SDL's own joystick instance ID, so a device can be opened without
    // listing first.
    std::unique_ptr<cInputDevice> device = Make(INPUTDEVICE_GAME, SDL_JoystickInstanceID(pad));
    ASSERT_NE(device, nullptr);
    tGameDeviceCaps caps = {};
    ASSERT_EQ(device->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.m_bForceFeedback, 1);
}
