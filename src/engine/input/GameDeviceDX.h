#pragma once
// A joystick, gamepad or wheel on port p (0 .. 3), whose 56 codes start at 270 + 56p:
// buttons 0 .. 31, the two directions of axes 0 .. 7, the eight directions of hat 0.
//
// - Each refresh writes the filtered axes (-1000 .. 1000) into the input system's
//   record of the port and reports the changes of buttons, hat directions and axis
//   directions (pressed past 500, released inside 400) as key events. Buttons follow
//   their buffered changes, so a press let go before the refresh is reported too.
// - Set up, it marks the port connected (8 more for a wheel) and its codes present
//   (axis directions analog as well); destroyed, it releases what it holds, centres
//   its axes and clears the port and its codes.
// - A device found unplugged fails its next refresh, acquired or not.
// - Forces: a game controller with rumble motors plays words 1 and 2 of the force
//   parameters (0 .. 1) on its low- and high-frequency motors, and a script force's
//   outputs 1 and 2 (100 full) likewise; a zeroed record stops them.
// - A wheel or joystick with force effects gets, from the parameters, a spring and up
//   to four periodic effects on its X axis, made on demand, updated only when their
//   words change, made anew when a waveform changes, started on every acquisition and
//   released with the device. A square wave plays as a sine (said once); a device
//   that refuses to switch its auto-centre off is not used.

#include "engine/input/InputDeviceDX.h"
#include "engine/input/InputSystemInterface.h"

class cGameDeviceDX : public cInputDeviceDX
{
public:
    explicit cGameDeviceDX(cInputDX& input);
    ~cGameDeviceDX() override;

    int Init(int port, int32_t instance) override;
    int Refresh(int mode) override;

    // An axis read from the device (0 .. 65535) in thousandths of full deflection, before the dead zone.
    static int ScaleAxis(int32_t raw);
    // The hat direction 0 .. 7 (45 degrees each, clockwise from forward) of a value in
    // hundredths of a degree; -1 when centred.
    static int HatDirection(int32_t value);

    int Acquire() override;
    int SetForceParams(const tForceParams* params) override;
    // The motors at these strengths, 0 .. 1 each (held there); 1 when the device has them.
    int SetRumble(float low, float high);

    int IsGamepad() const { return m_bGamepad; }
    int IsWheel() const { return m_bWheel; }

private:
    int FirstCode() const;
    // False when the device's auto-centre cannot be switched off.
    bool InitForces();
    void CreateSpringForce();
    void SetSpringForce(const tForceParams* params);
    void CreatePeriodicForce(int k, const tForceParams::tPeriodic& block);
    void SetPeriodicForce(int k, const tForceParams::tPeriodic& block);
    void ReleaseForces();
    void EffectFailed();

    int m_bPolled;
    int m_nLastHat;
    int m_bGamepad;
    int m_bWheel;
    int m_bCombinedPedals;
    uint16_t m_wRumbleLow = 0;
    uint16_t m_wRumbleHigh = 0;
    void* m_pHaptic = nullptr;  // the platform device's, while it takes effects
    int m_bSupportsConstant = 0;
    int m_bSupportsRamp = 0;
    int m_bSupportsPeriodic = 0;
    int m_bSupportsCondition = 0;
    tForceParams m_Kept = {};
    int m_nSpring = -1;
    int m_anPeriodic[4] = { -1, -1, -1, -1 };
};
