#pragma once
// The force effects of a game device (a wheel or joystick) on SDL's haptic layer,
// in the units the engine speaks: magnitudes, coefficients, saturations and dead
// bands of 0 .. 10000 (offsets -10000 .. 10000), periods in microseconds, one axis
// (X), infinite length, no envelope.
//
// - The layer is replaceable, so that tests can record what reaches a device; the
//   default one is SDL's. Effects are numbered by the layer; -1 is none.
// - SDL has no square wave: the kinds are those it has.

#include <cstdint>

struct _SDL_Joystick;

namespace platform {

enum eHapticKind : int32_t
{
    HAPTIC_SPRING,
    HAPTIC_SINE,
    HAPTIC_TRIANGLE,
    HAPTIC_SAWTOOTH_UP,
    HAPTIC_SAWTOOTH_DOWN,
};

// What a device supports.
enum eHapticSupport : uint32_t
{
    HAPTICSUPPORT_CONSTANT = 1,
    HAPTICSUPPORT_RAMP = 2,
    HAPTICSUPPORT_PERIODIC = 4,
    HAPTICSUPPORT_CONDITION = 8,
};

struct tHapticEffect
{
    eHapticKind m_eKind = HAPTIC_SPRING;
    // Periodic.
    int32_t m_nMagnitude = 0;  // 0 .. 10000
    uint32_t m_dwPeriod = 1000000;  // microseconds
    // Condition.
    int32_t m_nOffset = 0;  // -10000 .. 10000
    int32_t m_nPositiveCoefficient = 0;
    int32_t m_nNegativeCoefficient = 0;
    int32_t m_nPositiveSaturation = 0;
    int32_t m_nNegativeSaturation = 0;
    int32_t m_nDeadBand = 0;
};

class cHapticLayer
{
public:
    virtual ~cHapticLayer() = default;
    // The device's haptic handle, null when it has none.
    virtual void* Open(_SDL_Joystick* joystick) = 0;
    virtual void Close(void* device) = 0;
    // eHapticSupport bits.
    virtual uint32_t Query(void* device) = 0;
    // Auto-centre 0 (off) .. 100; false when refused.
    virtual bool SetAutocenter(void* device, int percent) = 0;
    // The new effect's number, -1 when refused.
    virtual int NewEffect(void* device, const tHapticEffect& effect) = 0;
    virtual bool UpdateEffect(void* device, int effect, const tHapticEffect& values) = 0;
    // Plays it once (its length is infinite).
    virtual bool RunEffect(void* device, int effect) = 0;
    virtual void DestroyEffect(void* device, int effect) = 0;
    // The layer's last failure.
    virtual const char* GetError() = 0;
};

// SDL's layer unless a test installed its own (null gives SDL's back).
cHapticLayer& HapticLayer();
void SetHapticLayer(cHapticLayer* layer);

} // namespace platform
