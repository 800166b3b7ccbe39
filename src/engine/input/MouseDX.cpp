/*
 * Turns the mouse's buffered events into motion counts and key events in m_Input. Init sets up the
 * device and marks its button codes, Refresh drains one batch of events and then checks it against
 * the device's current state, and Done and Unacquire let go of what is still held. Presses and
 * releases go to PutKey under the unswapped button code, while the held state is looked up through
 * HeldCode, so the two codes must not be mixed up.
 */
#include "engine/input/MouseDX.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/InputDX.h"

namespace {

constexpr cInputDeviceDX::tSetUpLines kSetUpLines = {
    "Cannot create the mouse object\n",
    "Cannot set the mouse object data format\n",
    "Cannot set the mouse object cooperative level\n",
    "Cannot set the mouse object buffer properties\n",
};

// Codes 256 .. 262: the eighth button is read but never marked.
constexpr int kMarkedButtons = 7;
// Buttons whose lost releases are looked for.
constexpr int kCheckedButtons = 3;

} // namespace

// Calls Done here because a virtual call from the base destructor would no longer reach this
// class. m_Input must therefore outlive the mouse.
cMouseDX::~cMouseDX()
{
    Done();
}

int cMouseDX::Init(int port, int32_t instance)
{
    guard(cMouseDX::Init);
    m_nPort = -1;
    // No code is marked until the set-up has succeeded, so a failed Init has no marks to take
    // back.
    if (!SetUp(platform::INPUTDEVICE_MOUSE, instance, platform::INPUTFORMAT_MOUSE,
               platform::INPUTCOOP_NONEXCLUSIVE | platform::INPUTCOOP_FOREGROUND, kSetUpLines))
        return 0;
    for (int key = KEY_MOUSE1; key < KEY_MOUSE1 + kMarkedButtons; ++key) {
        m_Input.SetKeyDoubleClick(key, 1);
        m_Input.m_aKeyCaps[key] |= KEYCAP_PRESENT;
    }
    return 1;
    unguard;
}

int cMouseDX::HeldCode(int button) const
{
    // With the buttons swapped, button 0 gives 256 + 1 - 0 = 257 and button 1 gives 256; button 2
    // stays 258.
    if (m_Input.AreButtonsSwapped() && (button == 0 || button == 1))
        return KEY_MOUSE1 + 1 - button;
    return KEY_MOUSE1 + button;
}

int cMouseDX::Refresh(int mode)
{
    guard(cMouseDX::Refresh);
    if (!m_bAcquired || !m_pDevice)
        return 1;
    platform::tDeviceEvent events[kBufferSize];
    int count = kBufferSize;
    const eRead read = ReadEvents(events, &count, "mouse");
    if (read != READ_EVENTS)
        return read == READ_DROPPED;
    platform::tMouseState state;
    // Read after the events, so that a press in this batch is not judged by a state older than
    // itself. If the read fails, state holds nothing usable and the check for lost releases is
    // skipped.
    const bool haveState = !platform::InputFailed(m_pDevice->GetMouseState(&state));

    // A wheel step is a press that lasts one refresh.
    for (int key : { KEY_WHEEL_UP, KEY_WHEEL_DOWN })
        if (m_Input.m_aKeyState[key])
            m_Input.PutKey(key, KEYEVENT_RELEASE);

    for (int i = 0; i < count; ++i) {
        const platform::tDeviceEvent& event = events[i];
        switch (event.m_nObject) {
        case platform::MOUSEOBJ_X:
            m_Input.m_aMouseMove[0] += event.m_nData;
            break;
        case platform::MOUSEOBJ_Y:
            m_Input.m_aMouseMove[1] += event.m_nData;
            break;
        case platform::MOUSEOBJ_WHEEL: {
            m_Input.m_aMouseMove[2] += event.m_nData;
            const int key = event.m_nData > 0 ? KEY_WHEEL_UP : KEY_WHEEL_DOWN;
            m_Input.PutKey(key, KEYEVENT_PRESS);
            // Marks the step as held so that the next refresh finds and releases it. Two steps the
            // same way in one batch give two presses but a single release.
            m_Input.m_aKeyState[key] = 0xff;
            break;
        }
        default: {
            const int button = event.m_nObject - platform::MOUSEOBJ_BUTTON0;
            if (button >= 0 && button < platform::kMouseButtons)
                m_Input.PutKey(KEY_MOUSE1 + button,
                               (event.m_nData & platform::kInputDown) ? KEYEVENT_PRESS : KEYEVENT_RELEASE);
            break;
        }
        }
    }

    // The device's own state is the truth: a release it lost leaves no button held.
    if (haveState)
        for (int button = 0; button < kCheckedButtons; ++button)
            if (!(state.m_aButtons[button] & platform::kInputDown) && m_Input.m_aKeyState[HeldCode(button)])
                m_Input.PutKey(KEY_MOUSE1 + button, KEYEVENT_RELEASE);
    return 1;
    unguard;
}

void cMouseDX::ReleaseHeldButtons()
{
    for (int button = 0; button < kCheckedButtons; ++button)
        if (m_Input.m_aKeyState[HeldCode(button)])
            m_Input.PutKey(KEY_MOUSE1 + button, KEYEVENT_RELEASE);
}

void cMouseDX::Done()
{
    guard(cMouseDX::Done);
    ReleaseHeldButtons();
    for (int key = KEY_MOUSE1; key < KEY_MOUSE1 + kMarkedButtons; ++key) {
        m_Input.SetKeyDoubleClick(key, 0);
        m_Input.m_aKeyCaps[key] &= ~KEYCAP_PRESENT;
    }
    unguard;
}

int cMouseDX::Unacquire()
{
    guard(cMouseDX::Unacquire);
    // The buttons are released whatever the base call returns; its result is only passed on.
    const int done = cInputDeviceDX::Unacquire();
    ReleaseHeldButtons();
    return done;
    unguard;
}
