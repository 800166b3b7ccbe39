#pragma once
// One input device of the program: the keyboard, the mouse or a game device (a raw
// SDL joystick: joystick, gamepad or wheel), fed with SDL's events by the window's
// message pump and read by the engine once a tick.
//
// - A device takes events only while acquired, and buffers at most its buffer size
//   of them: later ones are dropped, and the next read answers DI_BUFFEROVERFLOW.
//   Acquiring starts an empty buffer.
// - The immediate state (mouse buttons, game-device axes, hats and buttons) follows
//   every event that reaches the device, acquired or not.
// - Keyboard events name scan codes and game-device axes run 0 .. 65535, as the map
//   in DeviceMap.h gives them; SDL's key repeats, keys and buttons the map does not
//   know, and objects past the counts below never reach a device.
// - A game device that is unplugged answers its next read or poll DIERR_INPUTLOST and
//   falls unacquired; acquiring it again answers DIERR_UNPLUGGED.
// - Focus is the program's own affair: it acquires on gaining it and gives back on
//   losing it. Main thread only.

#include <cstdint>
#include <deque>
#include <string>

#include "platform/input/InputResult.h"
#include "platform/window/Window.h"

namespace platform {

enum eInputDeviceKind : int32_t
{
    INPUTDEVICE_KEYBOARD = 0,
    INPUTDEVICE_MOUSE = 1,
    INPUTDEVICE_GAME = 2,
};

// The layout a reader asks for; it must be its device's own.
enum eInputDataFormat : int32_t
{
    INPUTFORMAT_KEYBOARD = 0,
    INPUTFORMAT_MOUSE = 1,
    INPUTFORMAT_JOYSTICK = 2,
};

// Exactly one of exclusive and non-exclusive, at most one of foreground and background.
enum eCooperativeLevel : uint32_t
{
    INPUTCOOP_EXCLUSIVE = 1,
    INPUTCOOP_NONEXCLUSIVE = 2,
    INPUTCOOP_FOREGROUND = 4,
    INPUTCOOP_BACKGROUND = 8,
};

enum eGameDeviceType : int32_t
{
    GAMEDEVICE_JOYSTICK = 0,
    GAMEDEVICE_GAMEPAD = 1,
    GAMEDEVICE_WHEEL = 2,
};

// What an event names: a keyboard event its scan code; a mouse event its motion (in
// counts; the wheel in 120 a step, positive forward) or button; a game-device event
// its axis, hat or button.
enum eInputObject : int32_t
{
    MOUSEOBJ_X = 0,
    MOUSEOBJ_Y = 1,
    MOUSEOBJ_WHEEL = 2,
    MOUSEOBJ_BUTTON0 = 3,
    GAMEOBJ_AXIS0 = 0,
    GAMEOBJ_HAT0 = 8,
    GAMEOBJ_BUTTON0 = 12,
};

inline constexpr int kMouseButtons = 8;
inline constexpr int kGameAxes = 8;
inline constexpr int kGameHats = 4;
inline constexpr int kGameButtons = 32;
inline constexpr int kWheelStep = 120;
inline constexpr int kMaxBufferSize = 1024;
// The data of a key or button going down; 0 going up.
inline constexpr int32_t kInputDown = 0x80;

struct tDeviceEvent
{
    int32_t m_nObject; // eInputObject, or the scan code
    int32_t m_nData;   // kInputDown or 0; a count; an axis value; a hat direction
    uint32_t m_dwTime; // milliseconds of SDL's clock
};

struct tMouseState
{
    uint8_t m_aButtons[kMouseButtons]; // kInputDown while held
};

struct tJoystickState
{
    int32_t m_aAxes[kGameAxes]; // 0 .. 65535, centred 32768
    int32_t m_aHats[kGameHats]; // hundredths of a degree, kHatCentred
    uint8_t m_aButtons[kGameButtons];
};

struct tGameDeviceCaps
{
    int32_t m_nAxes;
    int32_t m_nButtons;
    int32_t m_nHats;
    int32_t m_bPolled;        // read only after Poll
    int32_t m_bForceFeedback; // rumble motors or haptic effects
};

class cInputDevice
{
public:
    ~cInputDevice();
    cInputDevice(const cInputDevice&) = delete;
    cInputDevice& operator=(const cInputDevice&) = delete;

    eInputDeviceKind GetKind() const { return m_eKind; }
    // DIERR_INVALIDPARAM for another device's layout; DIERR_ACQUIRED while acquired.
    int32_t SetDataFormat(eInputDataFormat format);
    // E_HANDLE when the window is not a live one; DIERR_INVALIDPARAM for bad flags.
    int32_t SetCooperativeLevel(tWindow window, uint32_t flags);
    // 1 .. kMaxBufferSize events; DIERR_INVALIDPARAM otherwise.
    int32_t SetBufferSize(int events);
    // DIERR_INVALIDPARAM before the data format is set; DI_NOEFFECT when acquired already.
    int32_t Acquire();
    int32_t Unacquire();
    bool IsAcquired() const { return m_bAcquired; }
    // Takes up to *count buffered events, oldest first, and writes how many it took.
    // DIERR_NOTACQUIRED, DIERR_NOTBUFFERED without a buffer size, DIERR_INPUTLOST once unplugged.
    int32_t GetEvents(tDeviceEvent* events, int* count);
    int32_t GetMouseState(tMouseState* state) const;
    int32_t GetJoystickState(tJoystickState* state) const;
    // DI_NOEFFECT: no device of this layer needs polling.
    int32_t Poll();
    int32_t GetCapabilities(tGameDeviceCaps* caps);
    eGameDeviceType GetType() const { return m_eType; }
    // A game device's two rumble motors, low and high frequency, 0 .. 65535 each, for up to
    // ms milliseconds (0 .. 0 stops them); DIERR_UNSUPPORTED for a device without them.
    int32_t Rumble(uint16_t low, uint16_t high, uint32_t ms);
    bool HasRumble() const;
    // A game device's force effects on the haptic layer (platform/input/Haptic.h), opened
    // on the first call and closed with the device; null when it has none.
    void* GetHaptic();
    // The product name of a game device; empty for the keyboard and the mouse.
    const char* GetName() const { return m_Name.c_str(); }

private:
    friend class cInputContext;
    friend struct tInputDeviceAccess;

    explicit cInputDevice(eInputDeviceKind kind);
    void Put(int32_t object, int32_t data, uint32_t time);
    bool Unplugged() const;

    eInputDeviceKind m_eKind;
    int32_t m_nFormat;
    uint32_t m_dwCooperation;
    int m_nBufferSize;
    bool m_bAcquired;
    bool m_bOverflow;
    std::deque<tDeviceEvent> m_Events;
    tMouseState m_Mouse;
    tJoystickState m_Joystick;
    // The game device's SDL joystick and its instance.
    void* m_pJoystick;
    void* m_pHaptic = nullptr;
    bool m_bHapticTried = false;
    int32_t m_nInstance;
    bool m_bRemoved;
    eGameDeviceType m_eType;
    std::string m_Name;
};

} // namespace platform
