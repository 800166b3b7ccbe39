/*
 * Routes SDL events to the live input devices and lets the engine read them as buffered events or
 * as immediate state. Each device enters itself in s_Devices when constructed; DeliverInputEvent
 * picks a handler by event type, and the handler finds its devices in that list, updates their
 * state and calls Put to queue the event. Put drops events while the device is not acquired or has
 * no buffer size. A reader therefore sets the data format and the buffer size, acquires, and then
 * calls GetEvents. Unplugging is noticed by the reading side, which ends the acquisition there.
 */
#include "platform/input/InputDevice.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/input/DeviceEvents.h"
#include "platform/input/DeviceMap.h"
#include "platform/input/Haptic.h"

namespace platform {

namespace {

// Every live device, not owned: the constructor adds it and the destructor takes it out, so the
// pump finds no dangling pointer here.
std::vector<cInputDevice*> s_Devices;

int32_t FormatOf(eInputDeviceKind kind)
{
    switch (kind) {
    case INPUTDEVICE_KEYBOARD:
        return INPUTFORMAT_KEYBOARD;
    case INPUTDEVICE_MOUSE:
        return INPUTFORMAT_MOUSE;
    default:
        return INPUTFORMAT_JOYSTICK;
    }
}

} // namespace

// The pump's way in: the devices' private state, kept out of the header.
struct tInputDeviceAccess
{
    // Keyboard and mouse events go to all devices of the kind, since SDL's event is not matched to
    // one object here; each device's own Put decides whether to queue it.
    static void ToKind(eInputDeviceKind kind, int32_t object, int32_t data, uint32_t time)
    {
        for (cInputDevice* device : s_Devices)
            if (device->m_eKind == kind)
                device->Put(object, data, time);
    }

    // Null when no live device has this instance open; the handlers then ignore the event.
    static cInputDevice* GameDevice(SDL_JoystickID instance)
    {
        for (cInputDevice* device : s_Devices)
            if (device->m_eKind == INPUTDEVICE_GAME && device->m_nInstance == instance)
                return device;
        return nullptr;
    }

    static void Key(const SDL_KeyboardEvent& key)
    {
        // SDL's own repeats: the engine makes its repeats itself.
        if (key.repeat)
            return;
        const int code = MapScancode(key.keysym.scancode);
        if (code)
            ToKind(INPUTDEVICE_KEYBOARD, code, key.state == SDL_PRESSED ? kInputDown : 0, key.timestamp);
    }

    static void MouseButton(const SDL_MouseButtonEvent& button)
    {
        const int b = MapMouseButton(button.button);
        if (b < 0)
            return;
        const int32_t data = button.state == SDL_PRESSED ? kInputDown : 0;
        for (cInputDevice* device : s_Devices)
            if (device->m_eKind == INPUTDEVICE_MOUSE) {
                // The state is written before Put and outside its checks, so a button released
                // while the device is unacquired does not stay stuck down.
                device->m_Mouse.m_aButtons[b] = uint8_t(data);
                device->Put(MOUSEOBJ_BUTTON0 + b, data, button.timestamp);
            }
    }

    static void Wheel(const SDL_MouseWheelEvent& wheel)
    {
        // SDL negates the counts when the system scrolls in the flipped direction, and negating
        // again restores the physical one: a flipped y of -1 becomes 1 step, queued as 120.
        const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
        if (steps)
            ToKind(INPUTDEVICE_MOUSE, MOUSEOBJ_WHEEL, steps * kWheelStep, wheel.timestamp);
    }

    static void Motion(const SDL_MouseMotionEvent& motion)
    {
        // The two directions are queued as separate events with the same time. A purely horizontal
        // move takes one buffer place, a diagonal one takes two.
        if (motion.xrel)
            ToKind(INPUTDEVICE_MOUSE, MOUSEOBJ_X, motion.xrel, motion.timestamp);
        if (motion.yrel)
            ToKind(INPUTDEVICE_MOUSE, MOUSEOBJ_Y, motion.yrel, motion.timestamp);
    }

    static void Axis(const SDL_JoyAxisEvent& axis)
    {
        cInputDevice* const device = GameDevice(axis.which);
        // SDL's index is unsigned, so the upper bound is the one check needed before it indexes
        // the state array.
        if (!device || axis.axis >= kGameAxes)
            return;
        const int32_t value = MapAxis(axis.value);
        device->m_Joystick.m_aAxes[axis.axis] = value;
        device->Put(GAMEOBJ_AXIS0 + axis.axis, value, axis.timestamp);
    }

    static void Hat(const SDL_JoyHatEvent& hat)
    {
        cInputDevice* const device = GameDevice(hat.which);
        if (!device || hat.hat >= kGameHats)
            return;
        const int32_t value = MapHat(hat.value);
        device->m_Joystick.m_aHats[hat.hat] = value;
        // Object numbers do not overlap: axes take 0 to 7, hats 8 to 11 and buttons 12 to 43.
        // Raising kGameAxes or kGameHats means moving the bases after them.
        device->Put(GAMEOBJ_HAT0 + hat.hat, value, hat.timestamp);
    }

    static void Button(const SDL_JoyButtonEvent& button)
    {
        cInputDevice* const device = GameDevice(button.which);
        if (!device || button.button >= kGameButtons)
            return;
        const int32_t data = button.state == SDL_PRESSED ? kInputDown : 0;
        device->m_Joystick.m_aButtons[button.button] = uint8_t(data);
        device->Put(GAMEOBJ_BUTTON0 + button.button, data, button.timestamp);
    }

    // Just marks the device. It stays listed and open until its owner deletes it, and the owner
    // learns of the loss from the next call that checks Unplugged.
    static void Removed(SDL_JoystickID instance)
    {
        if (cInputDevice* const device = GameDevice(instance))
            device->m_bRemoved = true;
    }
};

// The event type decides which member of SDL's event union is valid, so each handler gets just the
// member that belongs to its case. Other events are ignored.
void DeliverInputEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        tInputDeviceAccess::Key(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        tInputDeviceAccess::MouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        tInputDeviceAccess::Wheel(event.wheel);
        break;
    case SDL_MOUSEMOTION:
        tInputDeviceAccess::Motion(event.motion);
        break;
    case SDL_JOYAXISMOTION:
        tInputDeviceAccess::Axis(event.jaxis);
        break;
    case SDL_JOYHATMOTION:
        tInputDeviceAccess::Hat(event.jhat);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        tInputDeviceAccess::Button(event.jbutton);
        break;
    case SDL_JOYDEVICEREMOVED:
        tInputDeviceAccess::Removed(event.jdevice.which);
        break;
    default:
        break;
    }
}

// Format -1 means none chosen yet, which Acquire refuses; buffer size 0 means unbuffered, which
// makes Put drop events and GetEvents answer DIERR_NOTBUFFERED.
cInputDevice::cInputDevice(eInputDeviceKind kind)
    : m_eKind(kind), m_nFormat(-1), m_dwCooperation(0), m_nBufferSize(0), m_bAcquired(false), m_bOverflow(false),
      m_pJoystick(nullptr), m_nInstance(-1), m_bRemoved(false), m_eType(GAMEDEVICE_JOYSTICK)
{
    memset(&m_Mouse, 0, sizeof(m_Mouse));
    memset(&m_Joystick, 0, sizeof(m_Joystick));
    // Hats are angles, so the zero left by memset would name a direction instead of rest.
    for (int32_t& hat : m_Joystick.m_aHats)
        hat = kHatCentred;
    s_Devices.push_back(this);
}

cInputDevice::~cInputDevice()
{
    s_Devices.erase(std::remove(s_Devices.begin(), s_Devices.end(), this), s_Devices.end());
    // The last device gone gives the list's block back.
    if (s_Devices.empty())
        std::vector<cInputDevice*>().swap(s_Devices);
    // The haptic handle was opened from the joystick, so it is closed first; the joystick service
    // goes last.
    if (m_pHaptic)
        HapticLayer().Close(m_pHaptic);
    if (m_pJoystick) {
        SDL_JoystickClose(static_cast<SDL_Joystick*>(m_pJoystick));
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

// A full buffer keeps its oldest events and loses the new one. With a size of 2, three events
// leave the first two queued and the overflow flag set.
void cInputDevice::Put(int32_t object, int32_t data, uint32_t time)
{
    if (!m_bAcquired || m_nBufferSize == 0)
        return;
    if (int(m_Events.size()) >= m_nBufferSize) {
        m_bOverflow = true;
        return;
    }
    m_Events.push_back(tDeviceEvent{ object, data, time });
}

// SDL is asked as well as the flag, since the joystick may be gone before its removal event has
// been pumped. Keyboard and mouse have no joystick and answer false.
bool cInputDevice::Unplugged() const
{
    return m_bRemoved || (m_pJoystick && !SDL_JoystickGetAttached(static_cast<SDL_Joystick*>(m_pJoystick)));
}

int32_t cInputDevice::SetDataFormat(eInputDataFormat format)
{
    if (m_bAcquired)
        return DIERR_ACQUIRED;
    if (format != FormatOf(m_eKind))
        return DIERR_INVALIDPARAM;
    m_nFormat = format;
    return DI_OK;
}

int32_t cInputDevice::SetCooperativeLevel(tWindow window, uint32_t flags)
{
    if (!IsWindow(window))
        return E_HANDLE;
    const bool exclusive = flags & INPUTCOOP_EXCLUSIVE;
    const bool shared = flags & INPUTCOOP_NONEXCLUSIVE;
    const bool foreground = flags & INPUTCOOP_FOREGROUND;
    const bool background = flags & INPUTCOOP_BACKGROUND;
    // Equal values mean both or neither of the first pair. Flags 5 (exclusive, foreground) pass, 3
    // fails for naming both, 4 for naming neither, and 17 for an unknown bit.
    if (exclusive == shared || (foreground && background) ||
        (flags & ~uint32_t(INPUTCOOP_EXCLUSIVE | INPUTCOOP_NONEXCLUSIVE | INPUTCOOP_FOREGROUND | INPUTCOOP_BACKGROUND)))
        return DIERR_INVALIDPARAM;
    m_dwCooperation = flags;
    return DI_OK;
}

int32_t cInputDevice::SetBufferSize(int events)
{
    if (m_bAcquired)
        return DIERR_ACQUIRED;
    if (events < 1 || events > kMaxBufferSize)
        return DIERR_INVALIDPARAM;
    m_nBufferSize = events;
    return DI_OK;
}

int32_t cInputDevice::Acquire()
{
    if (m_nFormat < 0)
        return DIERR_INVALIDPARAM;
    // Tested before the acquired case, so a device that lost its plug while acquired answers
    // DIERR_UNPLUGGED and not DI_NOEFFECT.
    if (Unplugged())
        return DIERR_UNPLUGGED;
    if (m_bAcquired)
        return DI_NOEFFECT;
    m_bAcquired = true;
    m_bOverflow = false;
    m_Events.clear();
    return DI_OK;
}

int32_t cInputDevice::Unacquire()
{
    if (!m_bAcquired)
        return DI_NOEFFECT;
    // Queued events stay in the deque but cannot be read any more: GetEvents refuses an unacquired
    // device and the next Acquire clears them.
    m_bAcquired = false;
    return DI_OK;
}

int32_t cInputDevice::GetEvents(tDeviceEvent* events, int* count)
{
    // A null array is accepted when the caller offers no room; such a call still reports and
    // clears an overflow.
    if (!count || (*count > 0 && !events))
        return E_POINTER;
    const int room = *count;
    *count = 0;
    if (!m_bAcquired)
        return DIERR_NOTACQUIRED;
    if (Unplugged()) {
        // The loss is told once: events still queued are given up, and the next read answers
        // DIERR_NOTACQUIRED.
        m_bAcquired = false;
        return DIERR_INPUTLOST;
    }
    if (m_nBufferSize == 0)
        return DIERR_NOTBUFFERED;
    // Events beyond the caller's room stay for the next call: with 5 queued and room for 3, the
    // count becomes 3 and 2 remain.
    while (*count < room && !m_Events.empty()) {
        events[(*count)++] = m_Events.front();
        m_Events.pop_front();
    }
    // Reported once, together with the events that did fit, so the caller must use the events on
    // this result too.
    if (m_bOverflow) {
        m_bOverflow = false;
        return DI_BUFFEROVERFLOW;
    }
    return DI_OK;
}

int32_t cInputDevice::GetMouseState(tMouseState* state) const
{
    if (!state)
        return E_POINTER;
    // The format also proves the kind, because SetDataFormat accepts just the device's own layout.
    if (m_nFormat != INPUTFORMAT_MOUSE)
        return DIERR_INVALIDPARAM;
    if (!m_bAcquired)
        return DIERR_NOTACQUIRED;
    *state = m_Mouse;
    return DI_OK;
}

int32_t cInputDevice::GetJoystickState(tJoystickState* state) const
{
    if (!state)
        return E_POINTER;
    if (m_nFormat != INPUTFORMAT_JOYSTICK)
        return DIERR_INVALIDPARAM;
    if (!m_bAcquired)
        return DIERR_NOTACQUIRED;
    // Being const, this leaves the device acquired; the next GetEvents or Poll ends the
    // acquisition.
    if (Unplugged())
        return DIERR_INPUTLOST;
    *state = m_Joystick;
    return DI_OK;
}

int32_t cInputDevice::Poll()
{
    if (!m_bAcquired)
        return DIERR_NOTACQUIRED;
    if (Unplugged()) {
        m_bAcquired = false;
        return DIERR_INPUTLOST;
    }
    return DI_NOEFFECT;
}

int32_t cInputDevice::GetCapabilities(tGameDeviceCaps* caps)
{
    if (!caps)
        return E_POINTER;
    if (m_eKind != INPUTDEVICE_GAME)
        return DIERR_INVALIDPARAM;
    SDL_Joystick* const joystick = static_cast<SDL_Joystick*>(m_pJoystick);
    // SDL answers a negative count on failure, which becomes 0, and the upper bounds match the
    // state arrays: a device with 40 buttons reports 32.
    caps->m_nAxes = std::clamp(SDL_JoystickNumAxes(joystick), 0, kGameAxes);
    caps->m_nButtons = std::clamp(SDL_JoystickNumButtons(joystick), 0, kGameButtons);
    caps->m_nHats = std::clamp(SDL_JoystickNumHats(joystick), 0, kGameHats);
    caps->m_bPolled = 0;
    // Without rumble motors this opens the haptic handle, a side effect that keeps the method from
    // being const.
    caps->m_bForceFeedback = HasRumble() || GetHaptic() ? 1 : 0;
    return DI_OK;
}

int32_t cInputDevice::Rumble(uint16_t low, uint16_t high, uint32_t ms)
{
    if (!HasRumble())
        return DIERR_UNSUPPORTED;
    if (Unplugged())
        return DIERR_INPUTLOST;
    return SDL_JoystickRumble(static_cast<SDL_Joystick*>(m_pJoystick), low, high, ms) == 0 ? DI_OK : DIERR_GENERIC;
}

void* cInputDevice::GetHaptic()
{
    if (!m_bHapticTried && m_eKind == INPUTDEVICE_GAME && m_pJoystick) {
        // Set before the result is known, so a device without haptics is asked once and later
        // calls return the null at once.
        m_bHapticTried = true;
        m_pHaptic = HapticLayer().Open(static_cast<SDL_Joystick*>(m_pJoystick));
    }
    return m_pHaptic;
}

bool cInputDevice::HasRumble() const
{
    return m_eKind == INPUTDEVICE_GAME && m_pJoystick && SDL_JoystickHasRumble(static_cast<SDL_Joystick*>(m_pJoystick));
}

} // namespace platform
