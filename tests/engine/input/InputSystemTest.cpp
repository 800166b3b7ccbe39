/*
 * Checks how an input system buffers key events, repeats held keys, tells double clicks, scales
 * mouse movement, reads axes and names keys. Most tests share a fixture in which a fake clock
 * supplies the time and the test itself puts in keys and axis values. A step usually moves the
 * clock, refreshes the system, then feeds input and compares the events, states or axes that
 * result. Buffered events are pairs of key code and state, where 1 is a press, 2 a release, 3 a
 * double click and 4 a repeat. Two further tests work without the fixture and check the order and
 * the default answers of the interface's virtual operations.
 */
#include "engine/input/InputSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "support/FakeClock.h"
#include "support/FakeInput.h"
#include "support/LogCapture.h"

namespace {

using tEvents = std::vector<std::pair<int, int>>;

// An input system without devices on a clock driven by hand; the test plays the device layer.
class InputSystemTest : public ::testing::Test
{
protected:
    InputSystemTest() { m_Input.Init(nullptr, nullptr); }
    ~InputSystemTest() override { m_Input.Done(); }

    // One frame: the clock moves on and the input system is refreshed.
    void Frame(uint32_t milliseconds)
    {
        // The clock has to move first, because the refresh takes the frame's time from it. In the
        // other order a frame would run on the time of the one before.
        m_Clock.Advance(milliseconds);
        m_Input.Refresh();
    }

    // Declared before the input system, so it is built first and destroyed last. Init and Done in
    // the fixture both run while the fake clock is in place.
    test::cFakeClockScope m_Clock;
    test::cFakeInput m_Input;
};

// The code that the built-in tables below name "a" and turn into 'a' or 'A'.
constexpr int kKeyA = 30;

// What a mode buffers of the events: all of them, or none in mode 0.
tEvents IfBuffered(int mode, const tEvents& events)
{
    // Mode 0 still tracks whether a key is held and since when, so the tests compare state and
    // time in both modes and change just the expected events.
    return mode ? events : tEvents{};
}

constexpr int kKeyB = 48;

} // namespace

TEST_F(InputSystemTest, AHeldKeyRepeatsAfterTheDelayThenOncePerInterval)
{
    // Set once ahead of the loop: the option has to outlast the SetMode calls between the cases,
    // or the later buffered case would see no repeats.
    m_Input.SetKeyRepeat(kKeyA, 1);
    // Ten minutes in, a float second no longer holds a millisecond exactly.
    const struct { int mode; uint32_t start; } cases[] = { { 1, 1000 }, { 1, 600000 }, { 0, 1000 } };
    for (const auto& c : cases) {
        const int mode = c.mode;
        m_Input.SetMode(mode);
        // The clock runs on from case to case, so the second case presses its key after more than
        // 600 s, where neighbouring float values lie about 0.06 ms apart.
        Frame(c.start);
        // PutKey stamps a key with the time of the last refresh, so the exact float comparison
        // below holds.
        const float pressed = m_Input.GetTime();
        m_Input.PutKey(kKeyA, KEYEVENT_PRESS);
        EXPECT_EQ(m_Input.m_aKeyTime[kKeyA], pressed) << mode;
        EXPECT_EQ(m_Input.TakeEvents(), IfBuffered(mode, { { kKeyA, 1 } })) << mode;
        // 24 frames of 10 ms make 240 ms, just short of the delay. Emptying the buffer in each
        // frame must not disturb the wait for the first repeat.
        for (int i = 0; i < 24; ++i) {
            Frame(10);
            EXPECT_EQ(m_Input.TakeEvents(), tEvents{}) << mode << " frame " << i;
        }
        Frame(10); // 0.25 s after the press
        EXPECT_EQ(m_Input.TakeEvents(), IfBuffered(mode, { { kKeyA, 4 } })) << mode;
        for (int i = 0; i < 8; ++i) {
            Frame(30);
            EXPECT_EQ(m_Input.TakeEvents(), IfBuffered(mode, { { kKeyA, 4 } })) << mode << " repeat " << i;
        }
        Frame(100); // a long frame still gives one
        EXPECT_EQ(m_Input.TakeEvents(), IfBuffered(mode, { { kKeyA, 4 } })) << mode;
        EXPECT_EQ(m_Input.m_aKeyTime[kKeyA], pressed) << mode; // repeats are no change of the key
        EXPECT_EQ(m_Input.m_aKeyState[kKeyA], 1) << mode;
        m_Input.PutKey(kKeyA, KEYEVENT_RELEASE);
        // Longer than the delay and the interval, so a repeat that outlived the release would show
        // up behind the release event.
        Frame(300);
        EXPECT_EQ(m_Input.TakeEvents(), IfBuffered(mode, { { kKeyA, 2 } })) << mode;
    }
}

TEST_F(InputSystemTest, AFullBufferDropsAPressAndEndsTheRepeat)
{
    test::cLogCapture log;
    cDebugSystem::AddChannel(CH_INPUT, "INPUT");
    m_Input.SetKeyRepeat(kKeyA, 1);
    m_Input.SetMode(1);
    Frame(10);
    // Gives 31 presses and 31 releases. The last one, i = 61, is a release, so kKeyB is up again
    // before its later press is dropped. With the press of kKeyA the buffer reaches its limit of
    // 63 events.
    for (int i = 0; i < 62; ++i)
        m_Input.PutKey(kKeyB, i % 2 ? KEYEVENT_RELEASE : KEYEVENT_PRESS);
    m_Input.PutKey(kKeyA, KEYEVENT_PRESS);
    EXPECT_EQ(m_Input.KeyHit(), 63);
    // 300 ms is past the delay of 250 ms, so a repeat of kKeyA falls due here while the count must
    // stay at 63.
    Frame(300); // the repeat finds no room
    m_Input.PutKey(kKeyB, KEYEVENT_PRESS);
    EXPECT_EQ(m_Input.KeyHit(), 63);
    EXPECT_EQ(m_Input.m_aKeyState[kKeyB], 1); // the key is held all the same

    int key = 0;
    int state = 0;
    // Takes out one event, which makes room for one more. The 300 ms that follow would be enough
    // for a repeat to fill it.
    m_Input.GetKey(&key, &state);
    for (int i = 0; i < 30; ++i)
        Frame(10);
    EXPECT_EQ(m_Input.KeyHit(), 62); // room again, but the repeat has stopped
    EXPECT_FALSE(log.Has("Queue full")); // the buffer never refuses the system itself
}

TEST_F(InputSystemTest, ASecondPressSoonAfterIsADoubleClick)
{
    // The gap runs from the release to the second press, so the two presses lie 50 ms further
    // apart than the gap. At 240 ms the second press is still a double click (state 3), at 250 ms
    // it is an ordinary press (state 1).
    const struct { int key; int option; uint32_t gap; tEvents events; } cases[] = {
        { KEY_MOUSE1, 1, 100, { { 256, 1 }, { 256, 2 }, { 256, 3 } } },
        { KEY_MOUSE1, 1, 240, { { 256, 1 }, { 256, 2 }, { 256, 3 } } },
        { KEY_MOUSE1, 1, 250, { { 256, 1 }, { 256, 2 }, { 256, 1 } } }, // too late
        { KEY_MOUSE1, 1, 260, { { 256, 1 }, { 256, 2 }, { 256, 1 } } },
        { KEY_MOUSE1, 0, 100, { { 256, 1 }, { 256, 2 }, { 256, 1 } } }, // option off
        { kKeyA, 1, 100, { { 30, 1 }, { 30, 2 }, { 30, 3 } } },
    };
    m_Input.SetMode(1);
    for (const auto& c : cases) {
        m_Input.SetKeyDoubleClick(c.key, c.option);
        // A full second parts this case from the last release of the one before, so the first
        // press cannot pass for a double click itself.
        Frame(1000);
        m_Input.PutKey(c.key, KEYEVENT_PRESS);
        Frame(50);
        m_Input.PutKey(c.key, KEYEVENT_RELEASE);
        Frame(c.gap);
        m_Input.PutKey(c.key, KEYEVENT_PRESS);
        EXPECT_EQ(m_Input.TakeEvents(), c.events) << c.key << " gap " << c.gap;
        EXPECT_EQ(m_Input.m_aKeyState[c.key], 1) << c.key << " gap " << c.gap; // held after a double click too
        m_Input.PutKey(c.key, KEYEVENT_RELEASE);
        // Drops the release just put in, so the next case's list starts with its own press.
        m_Input.TakeEvents();
        m_Input.SetKeyDoubleClick(c.key, 0);
    }
}

TEST_F(InputSystemTest, SwappedButtonsChangePlacesAlsoWhenTheyRepeat)
{
    m_Input.SwapButtons(1);
    EXPECT_EQ(m_Input.AreButtonsSwapped(), 1);
    m_Input.SetMode(1);
    // The repeat is asked for on button 2 though button 1 gets pressed below: options are looked
    // up under the code after the swap.
    m_Input.SetKeyRepeat(KEY_MOUSE2, 1);
    Frame(10);
    m_Input.PutKey(KEY_MOUSE1, KEYEVENT_PRESS);
    // PutKey swaps before it stores, so both the state and the event go to button 2, code 257.
    EXPECT_EQ(m_Input.m_aKeyState[KEY_MOUSE2], 1);
    EXPECT_EQ(m_Input.m_aKeyState[KEY_MOUSE1], 0);
    // The first frame reaches the delay and the second the next interval, which gives the two
    // events of state 4.
    Frame(250);
    Frame(30);
    EXPECT_EQ(m_Input.TakeEvents(), (tEvents{ { 257, 1 }, { 257, 4 }, { 257, 4 } }));
    m_Input.PutKey(KEY_MOUSE2, KEYEVENT_PRESS);
    m_Input.PutKey(KEY_WHEEL_UP, KEYEVENT_PRESS); // only buttons 1 and 2 change places
    EXPECT_EQ(m_Input.TakeEvents(), (tEvents{ { 256, 1 }, { 268, 1 } }));

    m_Input.SwapButtons(0);
    // With the swap off, code 256 is button 1 again. Its state was set by the swapped press of
    // button 2 above, so this release finds it held.
    m_Input.PutKey(KEY_MOUSE1, KEYEVENT_RELEASE);
    EXPECT_EQ(m_Input.TakeEvents(), (tEvents{ { 256, 2 } }));
}

TEST_F(InputSystemTest, EventsCarryTheShiftHeldWhenBuffered)
{
    m_Input.SetMode(1);
    // The shift column is the state after the event itself: pressing a shift key already carries
    // 1, letting it go already carries 0.
    const struct { int key; int state; int shift; } steps[] = {
        { KEY_LSHIFT, 1, 1 }, { kKeyA, 1, 1 }, { KEY_LSHIFT, 2, 0 }, { kKeyB, 1, 0 },
        { KEY_RSHIFT, 1, 1 }, { kKeyB, 2, 1 }, { KEY_RSHIFT, 2, 0 },
    };
    // The whole sequence is put in before any of it is read. By then both shift keys are up, so a
    // 1 read below can come only from what was stored with the event.
    for (const auto& s : steps)
        m_Input.PutKey(s.key, s.state);
    for (const auto& s : steps) {
        // GetShifted looks at the oldest waiting event without taking it out; GetKey then removes
        // that event, which brings the next one to the front.
        EXPECT_EQ(m_Input.GetShifted(), s.shift) << s.key << " " << s.state;
        EXPECT_EQ(m_Input.GetShifted(), s.shift) << "the event stays";
        int key = 0;
        int state = 0;
        ASSERT_EQ(m_Input.GetKey(&key, &state), 1);
        EXPECT_EQ(key, s.key);
        EXPECT_EQ(state, s.state);
    }
    EXPECT_EQ(m_Input.GetShifted(), 0);
    // With nothing waiting, GetKey returns 0 and accepts null for both outputs.
    EXPECT_EQ(m_Input.GetKey(nullptr, nullptr), 0);
}

TEST_F(InputSystemTest, SetModeLetsGoOfHeldKeysWithoutReleases)
{
    m_Input.SetMode(1);
    m_Input.PutKey(kKeyA, KEYEVENT_PRESS);
    m_Input.PressKey(KEY_JOY_FIRST, 255);
    EXPECT_EQ(m_Input.KeyHit(), 2);
    // Setting the mode already in force clears the buffer and the held keys as well. The answer 1
    // is no mode number, since the change to mode 0 below returns it too.
    EXPECT_EQ(m_Input.SetMode(1), 1);
    EXPECT_EQ(m_Input.KeyHit(), 0);
    EXPECT_EQ(m_Input.m_aKeyState[kKeyA], 0);
    EXPECT_EQ(m_Input.m_aKeyState[KEY_JOY_FIRST], 0);
    // A refresh after the change must not make up for the lost keys with late release events.
    Frame(500);
    EXPECT_EQ(m_Input.KeyHit(), 0);
    EXPECT_EQ(m_Input.SetMode(0), 1);
    EXPECT_EQ(m_Input.GetMode(), 0);
}

// What a reader once a frame sees of the events between two refreshes, in either mode.
TEST_F(InputSystemTest, ATapWithinOneFrameIsDownForThatFrameAndEachPressCounts)
{
    m_Input.SetKeyRepeat(kKeyA, 1);
    m_Input.SetKeyDoubleClick(kKeyA, 1);
    // KeyDown gives 1 for a key that is held now or was pressed since the last refresh; KeyPressed
    // counts those presses. A tap is therefore down with one press although its state is already
    // 0, and a double click counts as a press like any other.
    const struct { const char* why; bool held; std::vector<int> events; int down; int presses; } cases[] = {
        { "a tap", false, { KEYEVENT_PRESS, KEYEVENT_RELEASE }, 1, 1 },
        { "two taps, the second a double click", false,
          { KEYEVENT_PRESS, KEYEVENT_RELEASE, KEYEVENT_PRESS, KEYEVENT_RELEASE }, 1, 2 },
        { "let go and pressed again", true, { KEYEVENT_RELEASE, KEYEVENT_PRESS }, 1, 1 },
        { "let go", true, { KEYEVENT_RELEASE }, 0, 0 },
        { "held on", true, {}, 1, 0 },
    };
    for (int mode : { 0, 1 })
        for (const auto& c : cases) {
            m_Input.SetMode(mode);
            if (c.held)
                m_Input.PutKey(kKeyA, KEYEVENT_PRESS);
            // Puts the press of a key held beforehand into an earlier frame, so it is missing from
            // the counts: "held on" expects down 1 with 0 presses.
            Frame(100);
            for (int state : c.events)
                m_Input.PutKey(kKeyA, state);
            EXPECT_EQ(m_Input.KeyDown(kKeyA), c.down) << c.why << ", mode " << mode;
            EXPECT_EQ(m_Input.KeyPressed(kKeyA), c.presses) << c.why << ", mode " << mode;
            // The next frame's refresh starts the count afresh; a repeat is no press.
            Frame(300);
            // Once the frame is over, only a key still held counts as down. The tap drops from 1
            // to 0 here, while "held on" stays at 1.
            EXPECT_EQ(m_Input.KeyDown(kKeyA), c.down && m_Input.m_aKeyState[kKeyA] ? 1 : 0) << c.why;
            EXPECT_EQ(m_Input.KeyPressed(kKeyA), 0) << c.why << ", mode " << mode;
            m_Input.PutKey(kKeyA, KEYEVENT_RELEASE);
        }
    m_Input.PutKey(kKeyA, KEYEVENT_PRESS);
    // No refresh lies between the press and this call, so the 0 below must come from SetMode
    // itself.
    m_Input.SetMode(1);
    EXPECT_EQ(m_Input.KeyDown(kKeyA), 0) << "a new mode lets go of the presses too";
    EXPECT_EQ(m_Input.KeyDown(KEY_COUNT), 0);
    EXPECT_EQ(m_Input.KeyPressed(-1), 0);
}

// A key pressed in a menu, held while the menu closes (mode 0) and let go there leaves its
// press as the last buffered event; it must not repeat once events are buffered again.
TEST_F(InputSystemTest, AKeyLetGoWhileUnbufferedDoesNotRepeat)
{
    m_Input.SetKeyRepeat(kKeyA, 1);
    m_Input.SetMode(1);
    Frame(10);
    m_Input.PutKey(kKeyA, KEYEVENT_PRESS);
    m_Input.SetMode(0);
    Frame(10);
    m_Input.PutKey(kKeyA, KEYEVENT_RELEASE);
    m_Input.SetMode(1);
    // 300 ms in steps of 10 ms, enough for the delay of 250 ms and a first repeat after it.
    for (int i = 0; i < 30; ++i)
        Frame(10);
    EXPECT_EQ(m_Input.TakeEvents(), tEvents{});
}

TEST_F(InputSystemTest, CodesOutsideTheNumberingChangeNothing)
{
    m_Input.SetMode(1);
    // Serves as a probe: code 302 reads 0.5 from this value. With the sign of the axis turned
    // round it would read 0, as code 303 does for a negative value.
    m_Input.m_aAxes[1][0] = -500;
    // Copies of the three per-key arrays, compared byte by byte afterwards. The members are four
    // bytes wide throughout, so no padding can upset the comparison.
    struct tSnapshot
    {
        int32_t state[KEY_COUNT];
        float time[KEY_COUNT];
        int32_t caps[KEY_COUNT];
    };
    auto snapshot = [this] {
        tSnapshot s;
        memcpy(s.state, m_Input.m_aKeyState, sizeof(s.state));
        memcpy(s.time, m_Input.m_aKeyTime, sizeof(s.time));
        memcpy(s.caps, m_Input.m_aKeyCaps, sizeof(s.caps));
        return s;
    };
    const tSnapshot before = snapshot();
    for (const int key : { -1, -300, int(KEY_COUNT), 600, 100000 }) {
        EXPECT_EQ(m_Input.PutKey(key, KEYEVENT_PRESS), 0) << key;
        m_Input.PressKey(key, 200);
        // The words past the options are the axis signs: a stray write would turn an axis round.
        m_Input.SetKeyDoubleClick(key, 0);
        m_Input.SetKeyRepeat(key, 0);
        // The shift by 3 aims at other words beyond the ends of the option table. For -1 it gives
        // 2, a real key, whose options this test never switched on.
        m_Input.SetKeyDoubleClick(key + 3, 0);
        m_Input.SetKeyRepeat(key + 3, 0);
    }
    const tSnapshot after = snapshot();
    EXPECT_EQ(memcmp(&before, &after, sizeof(before)), 0);
    EXPECT_EQ(m_Input.KeyHit(), 0);
    EXPECT_FLOAT_EQ(m_Input.GetAxeVal(302), 0.5f);
}

TEST_F(InputSystemTest, PressKeyReportsChangesOfValue)
{
    m_Input.SetMode(1);
    m_Input.m_aKeyCaps[KEY_JOY_FIRST] = KEYCAP_PRESENT | KEYCAP_ANALOG;
    // An event is due only when the value leaves zero or returns to it: 51 presses, 255 changes
    // the strength without an event, the first 0 releases and the second does nothing. The analog
    // bit makes the axis value a fraction of 255, so 51 gives 0.2.
    const struct { int value; tEvents events; float axis; } steps[] = {
        { 51, { { 270, 1 } }, 0.2f },
        { 255, {}, 1.0f },
        { 0, { { 270, 2 } }, 0.0f },
        { 0, {}, 0.0f },
    };
    for (const auto& s : steps) {
        m_Input.PressKey(KEY_JOY_FIRST, s.value);
        EXPECT_EQ(m_Input.TakeEvents(), s.events) << s.value;
        EXPECT_EQ(m_Input.m_aKeyState[KEY_JOY_FIRST], s.value);
        EXPECT_NEAR(m_Input.GetAxeVal(KEY_JOY_FIRST), s.axis, 1e-6) << s.value;
    }
    // A swapped button is buffered swapped but keeps its value under the code given.
    m_Input.SwapButtons(1);
    m_Input.PressKey(KEY_MOUSE1, 1);
    EXPECT_EQ(m_Input.TakeEvents(), (tEvents{ { 257, 1 } }));
    // PutKey differs here: it stores the state under the swapped code as well.
    EXPECT_EQ(m_Input.m_aKeyState[KEY_MOUSE1], 1);
}

TEST_F(InputSystemTest, AcquireRefreshesAndEmptiesTheBuffer)
{
    // A separate plain system rather than the fixture's fake, so Acquire and UnAcquire are those
    // of the base class. It needs its own Init and Done.
    cInputSystem base;
    base.Init(nullptr, nullptr);
    base.SetMode(1);
    base.PutKey(kKeyA, KEYEVENT_PRESS);
    // Only the clock moves. The 0.5 s read below can come only from the refresh inside Acquire.
    m_Clock.Advance(500);
    EXPECT_EQ(base.Acquire(), 1);
    EXPECT_EQ(base.KeyHit(), 0);
    EXPECT_FLOAT_EQ(base.GetTime(), 0.5f);
    EXPECT_EQ(base.UnAcquire(), 0); // the base has no devices to give back
    base.Done();
}

TEST_F(InputSystemTest, AClockThatRunsBackwardsGivesAShortFrame)
{
    Frame(500);
    Frame(20);
    EXPECT_NEAR(m_Input.m_fFrameDelta, 0.02f, 1e-6);
    // The unsigned step wraps round and takes the clock from 520 ms back to 220 ms. The time
    // follows it, but the frame length becomes 0.01 s instead of -0.3 s, so no caller sees a
    // negative frame.
    m_Clock.Advance(uint32_t(-300));
    m_Input.Refresh();
    EXPECT_FLOAT_EQ(m_Input.m_fFrameDelta, 0.01f);
    EXPECT_FLOAT_EQ(m_Input.GetTime(), 0.22f);
}

TEST_F(InputSystemTest, MouseCountsMoveTheCursorWithSpeedAndAcceleration)
{
    // The distance is cut towards zero and the rest carried into the next frame with its sign. At
    // speed 0.5, 3 counts give 1.5: the cursor moves 1 and carries 0.5, and the next 1.5 + 0.5
    // moves it 2.
    const struct { float speed, acc; int raw; int moved; float carry; int second; } cases[] = {
        { 1.0f, 1.1f, 10, 12, 0.589f, 13 },    // 10^1.1 = 12.589, then 12.589 + 0.589
        { 1.0f, 1.1f, -10, -12, -0.589f, -13 },
        { 1.0f, 1.0f, 7, 7, 0.0f, 7 },
        { 2.0f, 1.0f, 3, 6, 0.0f, 6 },
        { 0.5f, 1.0f, 3, 1, 0.5f, 2 },
        { 1.0f, 1.1f, 0, 0, 0.0f, 0 },
    };
    for (const auto& c : cases) {
        m_Input.m_fMouseSpeed = c.speed;
        m_Input.m_fMouseAcc = c.acc;
        // A rest left over from the case before would shift the first movement of this one.
        m_Input.m_fCarryX = m_Input.m_fCarryY = 0.0f;
        m_Input.m_aAxes[0][0] = m_Input.m_aAxes[0][1] = 400;
        // The refresh sets the movement to zero, so the raw counts have to be written after the
        // frame and before Update.
        Frame(10);
        m_Input.m_aMouseMove[0] = c.raw;
        m_Input.m_aMouseMove[1] = c.raw;
        // Update replaces the raw counts in m_aMouseMove with the distance moved and adds that
        // distance to the cursor in m_aAxes[0].
        m_Input.Update();
        EXPECT_EQ(m_Input.m_aMouseMove[0], c.moved) << c.raw << " at " << c.speed << ", " << c.acc;
        EXPECT_EQ(m_Input.m_aAxes[0][0], 400 + c.moved) << c.raw;
        EXPECT_EQ(m_Input.m_aAxes[0][1], 400 + c.moved) << c.raw;
        EXPECT_NEAR(m_Input.m_fCarryX, c.carry, 1e-3) << c.raw;
        EXPECT_NEAR(m_Input.m_fCarryY, c.carry, 1e-3) << c.raw;
        Frame(10);
        EXPECT_EQ(m_Input.m_aMouseMove[0], 0); // each frame starts without movement
        m_Input.m_aMouseMove[0] = c.raw;
        m_Input.Update();
        EXPECT_EQ(m_Input.m_aMouseMove[0], c.second) << c.raw << " the next frame";
    }
}

TEST_F(InputSystemTest, TheWheelAddsUpAndTheCursorStaysInsideTheClip)
{
    // The upper edges of the clip lie outside it: with 640 by 480 the last positions are 639 and
    // 479. The lower edges belong to it.
    const struct { int x, y; int clipX, clipY; int atX, atY; } cases[] = {
        { 1100, 300, 1024, 768, 1023, 300 },
        { -5, 800, 1024, 768, 0, 767 },
        { 700, 479, 640, 480, 639, 479 },
        { 639, 480, 640, 480, 639, 479 },
    };
    for (const auto& c : cases) {
        m_Input.ClipMouse(0, 0, c.clipX, c.clipY);
        Frame(10);
        m_Input.m_aAxes[0][0] = c.x;
        m_Input.m_aAxes[0][1] = c.y;
        // The cursor was placed directly and nothing has moved, yet Update still pulls it inside
        // the clip.
        m_Input.Update();
        EXPECT_EQ(m_Input.m_aAxes[0][0], c.atX) << c.x;
        EXPECT_EQ(m_Input.m_aAxes[0][1], c.atY) << c.y;
    }
    m_Input.ClipMouse(100, 50, 200, 60);
    m_Input.m_aAxes[0][0] = m_Input.m_aAxes[0][1] = 0;
    m_Input.Update();
    EXPECT_EQ(m_Input.m_aAxes[0][0], 100);
    EXPECT_EQ(m_Input.m_aAxes[0][1], 50);

    // The wheel position is a plain sum, 5 - 3 = 2. With the speed of 3 applied the step would
    // have been -9.
    m_Input.m_aAxes[0][2] = 5;
    m_Input.m_fMouseSpeed = 3.0f;
    Frame(10);
    m_Input.m_aMouseMove[2] = -3; // wheel steps take neither speed nor acceleration
    m_Input.Update();
    EXPECT_EQ(m_Input.m_aAxes[0][2], 2);
    EXPECT_EQ(m_Input.m_aMouseMove[2], -3);
}

TEST_F(InputSystemTest, ASwappedYAxisTurnsOnlyTheReportedMovement)
{
    m_Input.SwapYAxe(1);
    EXPECT_EQ(m_Input.IsYAxisSwapped(), 1);
    m_Input.m_aAxes[0][1] = 300;
    // Neither speed nor acceleration is set in this test, so the 12 expected from 10 counts rests
    // on the values the system starts with.
    Frame(10);
    m_Input.m_aMouseMove[0] = 10;
    m_Input.m_aMouseMove[1] = 10;
    m_Input.Update();
    EXPECT_EQ(m_Input.m_aMouseMove[0], 12);
    EXPECT_EQ(m_Input.m_aMouseMove[1], -12);
    EXPECT_EQ(m_Input.m_aAxes[0][1], 312); // the cursor moves as without the option
    EXPECT_FLOAT_EQ(m_Input.GetAxeVal(KEY_MOUSE_YPLUS), 0.0f);
    // The axis keys read the reported movement after the turn, so a move that raised the cursor's
    // Y counts for the minus key.
    EXPECT_FLOAT_EQ(m_Input.GetAxeVal(KEY_MOUSE_YMINUS), 12.0f);
}

TEST_F(InputSystemTest, AxisValuesOfEveryKind)
{
    // Row 0 of m_aAxes belongs to the mouse and rows 1 to 4 to the game devices. The movement is
    // written straight into the fields and neither Refresh nor Update runs, so the values are read
    // back unchanged.
    m_Input.m_aMouseMove[0] = 12;
    m_Input.m_aMouseMove[1] = -7;
    m_Input.m_aMouseMove[2] = 0;
    m_Input.m_aKeyState[KEY_MOUSE_XMINUS] = 1; // against the movement the key itself counts
    m_Input.m_aAxes[1][0] = -500;               // device 1, X
    m_Input.m_aAxes[2][5] = 1000;               // device 2, RotZ
    m_Input.m_aAxes[4][7] = -250;               // device 4, slider 2
    m_Input.m_aKeyState[kKeyA] = 1;
    m_Input.m_aKeyState[kKeyB] = 51;
    m_Input.m_aKeyCaps[kKeyB] = KEYCAP_ANALOG;
    m_Input.m_aKeyState[KEY_JOY_FIRST + 3] = 255; // a held button without the analog bit
    // A device has 56 codes: 32 buttons, a minus and a plus code for each of 8 axes, then 8 hats.
    // Axis 5 of device 2 thus has 326 + 32 + 2 * 5 = 368 for minus and 369 for plus. An axis value
    // is divided by 1000 and given to the code of its own direction, while the other one reads 0.
    const struct { int key; float value; } cases[] = {
        { KEY_MOUSE_XPLUS, 12.0f }, { KEY_MOUSE_XMINUS, 1.0f }, { KEY_MOUSE_YPLUS, 0.0f },
        { KEY_MOUSE_YMINUS, 7.0f }, { KEY_WHEEL_UP, 0.0f },      { KEY_WHEEL_DOWN, 0.0f },
        { 302, 0.5f },  // AxeX- at -500
        { 303, 0.0f },  // AxeX+ at -500
        { 326 + 32 + 10, 0.0f }, { 326 + 32 + 11, 1.0f }, // RotZ- and RotZ+ of device 2 at 1000
        { 438 + 32 + 12, 0.0f }, { 438 + 32 + 13, 0.0f }, // slider 1 of device 4 at rest
        { 438 + 32 + 14, 0.25f }, { 438 + 32 + 15, 0.0f }, // slider 2 at -250
        { 318, -1.0f }, { 325, -1.0f }, { 493, -1.0f }, // hats
        { kKeyA, 1.0f }, { kKeyB, 0.2f }, { 0, 0.0f },
        { KEY_JOY_FIRST + 3, 1.0f }, { KEY_JOY_FIRST, 0.0f },
        { -1, 0.0f }, { KEY_COUNT, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(m_Input.GetAxeVal(c.key), c.value, 1e-6) << c.key;
    // The same axis with the other sign: the value moves from the minus code to the plus code and
    // stays positive.
    m_Input.m_aAxes[1][0] = 500;
    EXPECT_FLOAT_EQ(m_Input.GetAxeVal(302), 0.0f);
    EXPECT_FLOAT_EQ(m_Input.GetAxeVal(303), 0.5f);
}

TEST_F(InputSystemTest, KeyNames)
{
    // Codes outside the range have a name of their own, "Invalid key", while valid codes without a
    // name give "<>". Device names combine a prefix with the name of the button or axis, and the
    // devices start 56 codes apart, at 270, 326, 382 and 438.
    const struct { int key; const char* name; } cases[] = {
        { KEY_COUNT, "Invalid key" }, { -1, "Invalid key" }, { 0, "<>" },     { 84, "<>" },
        { 1, "escape" },              { 56, "l-alt" },       { 201, "PgUp" }, { 255, "<>" },
        { 256, "Mouse 1" },           { 263, "Mouse 8" },    { 269, "Wheel Dn" },
        { 270, "Joy1-B1" },           { 302, "Joy1-AxeX-" }, { 326, "Joy2-B1" },
        { 381, "Joy2-Hat8" },         { 382, "Joy3-B1" },    { 493, "Joy4-Hat8" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(m_Input.GetKeyName(c.key), c.name) << c.key;

    // The names of game devices share one buffer: a caller that keeps one copies it.
    const char* first = m_Input.GetKeyName(326);
    m_Input.GetKeyName(437);
    // The pointer was fetched for code 326, "Joy2-B1", and now shows the text of the later call.
    EXPECT_STREQ(first, "Joy3-Hat8");
}

TEST_F(InputSystemTest, CharactersOfTheUsLayout)
{
    // Where 0 stands without quotes no character is expected, as for escape, mouse buttons and
    // codes below the range. Code 71 gives its digit only when shifted.
    const struct { int key, shifted; char c; } cases[] = {
        { 2, 1, '!' },   { 2, 0, '1' },   { 11, 1, ')' },  { 30, 0, 'a' },  { 30, 1, 'A' },
        { 40, 1, '"' },  { 43, 0, '\\' }, { 12, 1, '_' },  { 57, 0, ' ' },  { 57, 1, ' ' },
        { 55, 0, '*' },  { 181, 1, '/' }, { 71, 0, 0 },    { 71, 1, '7' },  { 82, 1, '0' },
        { 1, 0, 0 },     { 59, 1, 0 },    { 256, 1, 0 },   { 257, 0, 0 },   { -1, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Input.Scan2ASCII(c.key, c.shifted), c.c) << c.key << " shifted " << c.shifted;
}

TEST_F(InputSystemTest, ACustomTableReplacesTheNamesUntilTheBuiltInOneIsBack)
{
    // Entries not filled in below hold null names and zero characters.
    tKeyName table[KEY_NAMED_COUNT] = {};
    table[30] = tKeyName{ 'q', 'Q', "key-a" };
    table[270] = tKeyName{ 0, 0, "Fire" };
    m_Input.SetCustomKeyNames(table);
    EXPECT_STREQ(m_Input.GetKeyName(30), "key-a");
    // Devices 2 to 4 have no entries of their own. Code 326 is the first button of device 2, so it
    // takes the entry of device 1's first button, 270, behind the prefix "Joy2-".
    EXPECT_STREQ(m_Input.GetKeyName(326), "Joy2-Fire");
    EXPECT_STREQ(m_Input.GetKeyName(31), "<>"); // an entry without a name
    EXPECT_STREQ(m_Input.GetKeyName(327), "Joy2-<>");
    EXPECT_EQ(m_Input.Scan2ASCII(30, 1), 'Q');
    m_Input.InitKeyTables();
    EXPECT_STREQ(m_Input.GetKeyName(30), "a");
    m_Input.SetCustomKeyNames(table);
    // A null table brings the built-in names back, just as InitKeyTables did above.
    m_Input.SetCustomKeyNames(nullptr);
    EXPECT_STREQ(m_Input.GetKeyName(326), "Joy2-B1");
}

// The virtual operations keep their documented order. Under the Itanium C++ ABI of x86 a
// pointer to a virtual member holds 1 + its byte offset in the table; the destructor takes
// the table's first two entries, so slot n of the order is entry n + 1.
TEST(InputSystemInterface, OperationsKeepTheirOrder)
{
#if defined(__x86_64__) || defined(__i386__)
    using I = cInputSystemInterface;
    // The two words of a pointer to a member function: the address or table offset, and the
    // adjustment of the object pointer.
    struct tEntry
    {
        uintptr_t m_nPtr;
        ptrdiff_t m_nAdj;
    };
    auto entry = [](auto member) {
        static_assert(sizeof(member) == sizeof(tEntry));
        tEntry raw;
        memcpy(&raw, &member, sizeof(raw));
        // The low bit marks a virtual member. With 8-byte pointers, slot 1 holds 17, and (17 - 1)
        // / 8 gives entry 2. An operation that is no longer virtual gives -1 and fails the
        // comparison.
        return raw.m_nPtr & 1 ? int((raw.m_nPtr - 1) / sizeof(void*)) : -1;
    };
    // Inserting, removing or moving a virtual operation shifts the entries behind it and fails
    // here. The two FFPlay overloads need a cast to pick one. The last three operations are taken
    // from cInputSystem and have to follow the 32 slots of the interface directly.
    const struct { const char* name; int entry; int slot; } cases[] = {
        { "Init", entry(&I::Init), 1 },
        { "Done", entry(&I::Done), 2 },
        { "Acquire", entry(&I::Acquire), 3 },
        { "UnAcquire", entry(&I::UnAcquire), 4 },
        { "SetMode", entry(&I::SetMode), 5 },
        { "GetMode", entry(&I::GetMode), 6 },
        { "Refresh", entry(&I::Refresh), 7 },
        { "GetTime", entry(&I::GetTime), 8 },
        { "Reserved9", entry(&I::Reserved9), 9 },
        { "GetAxeVal", entry(&I::GetAxeVal), 10 },
        { "GetShifted", entry(&I::GetShifted), 11 },
        { "GetKey", entry(&I::GetKey), 12 },
        { "PutKey", entry(&I::PutKey), 13 },
        { "PressKey", entry(&I::PressKey), 14 },
        { "KeyHit", entry(&I::KeyHit), 15 },
        { "EmptyBuffer", entry(&I::EmptyBuffer), 16 },
        { "GetKeyName", entry(&I::GetKeyName), 17 },
        { "Scan2ASCII", entry(&I::Scan2ASCII), 18 },
        { "ClipMouse", entry(&I::ClipMouse), 19 },
        { "LoadFFScript", entry(&I::LoadFFScript), 20 },
        { "UnLoadFFScripts", entry(&I::UnLoadFFScripts), 21 },
        { "FFPlay(force)", entry(static_cast<int (I::*)(int, const char*)>(&I::FFPlay)), 22 },
        { "FFPlay", entry(static_cast<int (I::*)(int)>(&I::FFPlay)), 23 },
        { "SetForceParams", entry(&I::SetForceParams), 24 },
        { "Reserved25", entry(&I::Reserved25), 25 },
        { "Reserved26", entry(&I::Reserved26), 26 },
        { "SetKeyDoubleClick", entry(&I::SetKeyDoubleClick), 27 },
        { "SetKeyRepeat", entry(&I::SetKeyRepeat), 28 },
        { "SwapButtons", entry(&I::SwapButtons), 29 },
        { "SwapYAxe", entry(&I::SwapYAxe), 30 },
        { "SetCustomKeyNames", entry(&I::SetCustomKeyNames), 31 },
        { "GetDeviceName", entry(&I::GetDeviceName), 32 },
        { "InitKeyTables", entry(&cInputSystem::InitKeyTables), 33 },
        { "AreButtonsSwapped", entry(&cInputSystem::AreButtonsSwapped), 34 },
        { "IsYAxisSwapped", entry(&cInputSystem::IsYAxisSwapped), 35 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry, c.slot + 1) << c.name;
#else
    GTEST_SKIP() << "reads the x86 form of pointers to virtual members";
#endif
}

TEST(InputSystemInterface, EveryOperationAnswersNothing)
{
    // The interface can be created by itself, since its operations have default bodies that return
    // 0 or null.
    cInputSystemInterface plain;
    // A value other than 0, so the check below can tell an untouched output from one set to zero.
    int key = 7;
    int state = 7;
    EXPECT_EQ(plain.Init(nullptr, nullptr), 0);
    EXPECT_EQ(plain.Acquire(), 0);
    EXPECT_EQ(plain.Refresh(), 0);
    EXPECT_EQ(plain.GetKey(&key, &state), 0);
    EXPECT_EQ(key, 7);
    EXPECT_EQ(plain.GetKeyName(1), nullptr);
    EXPECT_EQ(plain.GetAxeVal(1), 0.0f);
    EXPECT_EQ(plain.FFPlay(1, "force"), 0);
    EXPECT_EQ(plain.GetDeviceName(1), nullptr);
}
