/*
 * Feeds keyboard events from the device into the input system's PutKey. Init opens the device and
 * marks the keyboard codes as present and repeating, Refresh passes on the buffered events, and
 * Unacquire and Done release whatever is still held.
 */
#include "engine/input/KeyboardDX.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/InputDX.h"

namespace {

constexpr cInputDeviceDX::tSetUpLines kSetUpLines = {
    "Cannot create the keyboard object\n",
    "Cannot set the Keyboard object data format\n",
    "Cannot set the Keyboard object cooperative level\n",
    "Cannot set the Keyboard object buffer properties\n",
};

} // namespace

cKeyboardDX::~cKeyboardDX()
{
    // Uses the input system, which must therefore still exist here.
    Done();
}

int cKeyboardDX::Init(int port, int32_t instance)
{
    guard(cKeyboardDX::Init);
    m_nPort = -1;
    if (!SetUp(platform::INPUTDEVICE_KEYBOARD, instance, platform::INPUTFORMAT_KEYBOARD,
               platform::INPUTCOOP_NONEXCLUSIVE | platform::INPUTCOOP_FOREGROUND, kSetUpLines))
        return 0;
    // Reached only after the device is set up, so a failed Init marks no key as present.
    for (int key = 0; key < KEY_KEYBOARD_COUNT; ++key) {
        m_Input.SetKeyRepeat(key, 1);
        m_Input.m_aKeyCaps[key] |= KEYCAP_PRESENT;
    }
    return 1;
    unguard;
}

int cKeyboardDX::Refresh(int mode)
{
    guard(cKeyboardDX::Refresh);
    if (!m_bAcquired || !m_pDevice)
        return 1;
    platform::tDeviceEvent events[kBufferSize];
    int count = kBufferSize;
    const eRead read = ReadEvents(events, &count, "Keyboard");
    // Dropped input still counts as success (1); any other result without events gives 0.
    if (read != READ_EVENTS)
        return read == READ_DROPPED;
    for (int i = 0; i < count; ++i) {
        const int key = events[i].m_nObject;
        if (key < 0 || key >= KEY_KEYBOARD_COUNT)
            continue;
        // Passing each change on in turn keeps a press and release within one frame visible as a
        // tap.
        m_Input.PutKey(key, (events[i].m_nData & platform::kInputDown) ? KEYEVENT_PRESS : KEYEVENT_RELEASE);
    }
    return 1;
    unguard;
}

// Goes through PutKey rather than clearing the state, so that the release is handled like one from
// the device.
void cKeyboardDX::ReleaseHeldKeys()
{
    for (int key = 0; key < KEY_KEYBOARD_COUNT; ++key)
        if (m_Input.m_aKeyState[key])
            m_Input.PutKey(key, KEYEVENT_RELEASE);
}

void cKeyboardDX::Done()
{
    guard(cKeyboardDX::Done);
    ReleaseHeldKeys();
    for (int key = 0; key < KEY_KEYBOARD_COUNT; ++key) {
        m_Input.SetKeyRepeat(key, 0);
        m_Input.m_aKeyCaps[key] &= ~KEYCAP_PRESENT;
    }
    unguard;
}

int cKeyboardDX::Unacquire()
{
    guard(cKeyboardDX::Unacquire);
    const int done = cInputDeviceDX::Unacquire();
    // Once the device is given up its releases no longer arrive, and held keys would stay down.
    ReleaseHeldKeys();
    return done;
    unguard;
}
