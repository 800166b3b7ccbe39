#pragma once
// The program's access to its input devices: it lists the attached game devices and
// makes the keyboard, the mouse and game devices.
//
// - The context holds SDL's event and joystick services while it lives; a game
//   device holds the joystick service itself, so a device may outlive its context.
// - Without SDL's joystick service the context lists no game devices.

#include <cstdint>

#include "platform/input/InputDevice.h"

namespace platform {

struct tGameDeviceInfo
{
    int32_t m_nInstance; // names the device to CreateDevice while it stays attached
    eGameDeviceType m_eType;
    const char* m_pszName; // valid during the callback
};

// Answers true to go on listing.
using tGameDeviceCallback = bool (*)(const tGameDeviceInfo& info, void* user);

class cInputContext
{
public:
    // DIERR_GENERIC when SDL's events cannot start; the caller owns the context.
    static int32_t Create(cInputContext** context);
    ~cInputContext();
    cInputContext(const cInputContext&) = delete;
    cInputContext& operator=(const cInputContext&) = delete;

    // The attached game devices in SDL's order, until the callback answers false.
    int32_t EnumGameDevices(tGameDeviceCallback callback, void* user) const;
    // A new device, owned by the caller: instance is ignored for the keyboard and the
    // mouse; DIERR_DEVICENOTREG for a game device that is not attached.
    int32_t CreateDevice(eInputDeviceKind kind, int32_t instance, cInputDevice** device) const;

private:
    cInputContext() = default;
    bool m_bJoysticks = false;
};

} // namespace platform
