/*
 * Starts SDL's event and joystick services, lists the attached game devices and builds the
 * cInputDevice objects that the engine reads. Listing hands out SDL instance ids, and CreateDevice
 * turns such an id back into SDL's current index before opening the joystick. SDL counts the
 * starts of a service: the context gives its counts back when destroyed, while a game device takes
 * a joystick count of its own. A new game device is filled with the joystick's present state,
 * because later events report changes.
 */
#include "platform/input/InputContext.h"

#include <SDL.h>

#include "platform/input/DeviceMap.h"

namespace platform {

namespace {

// Types with no counterpart here, SDL's unknown type among them, count as a plain joystick.
eGameDeviceType TypeOf(SDL_JoystickType type)
{
    switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
        return GAMEDEVICE_GAMEPAD;
    case SDL_JOYSTICK_TYPE_WHEEL:
        return GAMEDEVICE_WHEEL;
    default:
        return GAMEDEVICE_JOYSTICK;
    }
}

// SDL's indices shift as devices come and go while an instance id stays with its device, so the
// index is looked up afresh; -1 when the id is not attached.
int IndexOf(int32_t instance)
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance)
            return i;
    return -1;
}

} // namespace

int32_t cInputContext::Create(cInputContext** context)
{
    if (!context)
        return E_POINTER;
    *context = nullptr;
    // The quit signals are the program's own, and focus too: devices are acquired on
    // gaining it, so SDL must not hold joystick events back while the window lacks it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return DIERR_GENERIC;
    cInputContext* const made = new cInputContext;
    // A missing joystick service is no failure: the keyboard and the mouse can still be made, and
    // the flag keeps the destructor from giving back a count that was not taken.
    made->m_bJoysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    *context = made;
    return DI_OK;
}

cInputContext::~cInputContext()
{
    if (m_bJoysticks)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int32_t cInputContext::EnumGameDevices(tGameDeviceCallback callback, void* user) const
{
    if (!callback)
        return DIERR_INVALIDPARAM;
    if (!m_bJoysticks)
        return DI_OK;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        const char* const name = SDL_JoystickNameForIndex(i);
        const tGameDeviceInfo info = { SDL_JoystickGetDeviceInstanceID(i), TypeOf(SDL_JoystickGetDeviceType(i)),
                                       name ? name : "" };
        if (!callback(info, user))
            break;
    }
    return DI_OK;
}

int32_t cInputContext::CreateDevice(eInputDeviceKind kind, int32_t instance, cInputDevice** device) const
{
    if (!device)
        return E_POINTER;
    *device = nullptr;
    if (kind == INPUTDEVICE_KEYBOARD || kind == INPUTDEVICE_MOUSE) {
        *device = new cInputDevice(kind);
        return DI_OK;
    }
    if (kind != INPUTDEVICE_GAME)
        return DIERR_INVALIDPARAM;
    const int index = m_bJoysticks ? IndexOf(instance) : -1;
    if (index < 0)
        return DIERR_DEVICENOTREG;
    // The device holds the service while it lives.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return DIERR_DEVICENOTREG;
    SDL_Joystick* const joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        // No device exists yet whose destructor would give this count back.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return DIERR_DEVICENOTREG;
    }
    cInputDevice* const made = new cInputDevice(INPUTDEVICE_GAME);
    made->m_pJoystick = joystick;
    made->m_nInstance = SDL_JoystickInstanceID(joystick);
    made->m_eType = TypeOf(SDL_JoystickGetType(joystick));
    const char* const name = SDL_JoystickName(joystick);
    made->m_Name = name ? name : "";
    // The state it has when opened; events move it on.
    for (int a = 0; a < kGameAxes && a < SDL_JoystickNumAxes(joystick); ++a)
        made->m_Joystick.m_aAxes[a] = MapAxis(SDL_JoystickGetAxis(joystick, a));
    // Axes the joystick lacks rest at the centre, 32768; the constructor's zero would read as
    // pushed fully to one end.
    for (int a = SDL_JoystickNumAxes(joystick); a < kGameAxes; ++a)
        made->m_Joystick.m_aAxes[a] = MapAxis(0);
    for (int h = 0; h < kGameHats && h < SDL_JoystickNumHats(joystick); ++h)
        made->m_Joystick.m_aHats[h] = MapHat(SDL_JoystickGetHat(joystick, h));
    for (int b = 0; b < kGameButtons && b < SDL_JoystickNumButtons(joystick); ++b)
        made->m_Joystick.m_aButtons[b] = SDL_JoystickGetButton(joystick, b) ? kInputDown : 0;
    *device = made;
    return DI_OK;
}

} // namespace platform
