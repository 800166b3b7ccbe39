/*
 * Drives one game controller on one port: it turns the device's state into key events and axis
 * values in the tables of the shared cInputDX, and plays force effects or rumble. Init claims the
 * port, marks what the device has and sets up its forces; Refresh then reports changes, and the
 * destructor lets held keys go and clears the port's entries. Axes and flags of a port are at slot
 * 1 + m_nPort, its keys from FirstCode on. SetForceParams compares a request with m_Kept to leave
 * unchanged effects alone; a gamepad is sent to SetRumble instead.
 */
#include "engine/input/GameDeviceDX.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/input/InputDX.h"
#include "platform/input/DeviceMap.h"
#include "platform/input/Haptic.h"

namespace {

constexpr cInputDeviceDX::tSetUpLines kSetUpLines = {
    "Cannot create the game device object\n",
    "Cannot set the game device object data format\n",
    "Cannot set the game device object cooperative level\n",
    "Cannot set the game device object buffer properties\n",
};

constexpr int kButtons = 32;
constexpr int kAxes = 8;
constexpr int kHatDirections = 8;

// The port flags of the input system.
constexpr int32_t kPortConnected = 1;
constexpr int32_t kPortWheel = 8;
// Force feedback on a pad, or else on a wheel.
constexpr int32_t kPortPad = 2;
constexpr int32_t kPortForceWheel = 4;

// Axis directions: pressed beyond the first value, released back inside the second.
constexpr int kAxisPress = 500;
// The gap keeps an axis resting near the edge from sending presses and releases in turn: 510
// presses, 450 changes nothing, 390 releases.
constexpr int kAxisRelease = 400;

} // namespace

cGameDeviceDX::cGameDeviceDX(cInputDX& input)
    : cInputDeviceDX(input), m_bPolled(0), m_nLastHat(-1), m_bGamepad(0), m_bWheel(0), m_bCombinedPedals(0)
{
}

cGameDeviceDX::~cGameDeviceDX()
{
    ReleaseForces();
    // Without a port, Init did not get as far as writing to the tables, so there is nothing to
    // give back.
    if (m_nPort < 0)
        return;
    // What the device held is let go, so that nothing stays pressed after it is gone.
    const int first = FirstCode();
    for (int key = first; key < first + KEY_JOY_CODES; ++key) {
        if (m_Input.m_aKeyState[key])
            m_Input.PutKey(key, KEYEVENT_RELEASE);
        m_Input.m_aKeyCaps[key] = 0;
    }
    for (int axis = 0; axis < kAxes; ++axis)
        m_Input.m_aAxes[1 + m_nPort][axis] = 0;
    m_Input.m_aDeviceFlags[1 + m_nPort] = 0;
}

int cGameDeviceDX::FirstCode() const
{
    // Each port owns one block of KEY_JOY_CODES codes, so port 2 starts two blocks after
    // KEY_JOY_FIRST. The port must be set first: -1 would point before the first block.
    return KEY_JOY_FIRST + KEY_JOY_CODES * m_nPort;
}

int cGameDeviceDX::ScaleAxis(int32_t raw)
{
    raw = std::clamp(raw, int32_t(0), int32_t(65535));
    // The middle 32767 gives 0 and 65535 gives 1000. The division truncates, so 0 gives -999
    // rather than -1000.
    return ((raw - 32767) * 1000) / 32768;
}

int cGameDeviceDX::HatDirection(int32_t value)
{
    // A negative value is a centred hat. Others count in hundredths of a degree, 45 degrees a
    // step: 8999 gives 1 and 9000 gives 2.
    if (value < 0)
        return -1;
    // A value of a full turn or more would name a ninth direction, past the port's codes.
    return std::min(value / 4500, kHatDirections - 1);
}

int cGameDeviceDX::Init(int port, int32_t instance)
{
    guard(cGameDeviceDX::Init);
    if (port < 0 || port >= cInputDX::kPorts)
        return 0;
    if (!SetUp(platform::INPUTDEVICE_GAME, instance, platform::INPUTFORMAT_JOYSTICK,
               platform::INPUTCOOP_EXCLUSIVE | platform::INPUTCOOP_FOREGROUND, kSetUpLines))
        return 0;
    // A failure here returns before m_nPort is assigned, when no entry of the port's tables has
    // been touched.
    platform::tGameDeviceCaps caps = {};
    if (platform::InputFailed(m_pDevice->GetCapabilities(&caps)))
        return 0;
    // The port is the device's from here: its destructor gives it back.
    m_nPort = port;
    m_bPolled = caps.m_bPolled;
    m_bGamepad = m_pDevice->GetType() == platform::GAMEDEVICE_GAMEPAD;
    m_bWheel = m_pDevice->GetType() == platform::GAMEDEVICE_WHEEL;
    m_bCombinedPedals = 0; // no device of this platform tells
    m_Name = m_pDevice->GetName();
    m_Input.m_aDeviceFlags[1 + port] = kPortConnected | (m_bWheel ? kPortWheel : 0);

    const int first = FirstCode();
    for (int axis = 0; axis < std::min(caps.m_nAxes, kAxes); ++axis) {
        // An axis takes two codes, minus then plus: axis 3 has KEY_JOY_AXES + 6 and + 7. Refresh
        // pairs them the same way.
        m_Input.m_aKeyCaps[first + KEY_JOY_AXES + 2 * axis] = KEYCAP_PRESENT | KEYCAP_ANALOG;
        m_Input.m_aKeyCaps[first + KEY_JOY_AXES + 2 * axis + 1] = KEYCAP_PRESENT | KEYCAP_ANALOG;
    }
    for (int button = 0; button < std::min(caps.m_nButtons, kButtons); ++button)
        m_Input.m_aKeyCaps[first + button] = KEYCAP_PRESENT;
    // Refresh reads the first hat alone, so eight direction codes do for any number of hats.
    if (caps.m_nHats > 0)
        for (int direction = 0; direction < kHatDirections; ++direction)
            m_Input.m_aKeyCaps[first + KEY_JOY_HATS + direction] = KEYCAP_PRESENT;
    // The tables are already filled at this point; when forces fail, the destructor is what clears
    // them again.
    if (caps.m_bForceFeedback && !InitForces())
        return 0;
    return 1;
    unguard;
}

int cGameDeviceDX::Refresh(int mode)
{
    guard(cGameDeviceDX::Refresh);
    if (!m_pDevice || m_nPort < 0)
        return 0;
    // Unplugged while given back: it cannot be taken again, so it goes now.
    if (!m_bAcquired)
        return !m_bUnplugged;
    platform::tDeviceEvent events[kBufferSize];
    int count = kBufferSize;
    const eRead read = ReadEvents(events, &count, "Joystick");
    // A dropped read still counts as success, with nothing reported this time; any other result
    // here gives 0.
    if (read != READ_EVENTS)
        return read == READ_DROPPED;
    // A polled device updates its state through Poll, so this has to come before GetJoystickState.
    if (m_bPolled && platform::InputFailed(m_pDevice->Poll()))
        return 1;
    platform::tJoystickState state;
    const int32_t result = m_pDevice->GetJoystickState(&state);
    if (platform::InputFailed(result)) {
        Printf(CH_INPUT, "Joystick:GetDeviceData: error %s\n", cInputDX::GetDIError(result));
        return 0;
    }

    const int first = FirstCode();
    int32_t* const keyState = m_Input.m_aKeyState;
    // Buttons report their changes only; a held button keeps the state 0xff.
    const auto button = [&](int key, bool down) {
        // Testing keyState first lets the two passes below follow each other: a press taken from
        // the events is not sent again when the state shows the button down too.
        if (down && !keyState[key]) {
            m_Input.PutKey(key, KEYEVENT_PRESS);
            keyState[key] = 0xff;
        } else if (!down && keyState[key]) {
            m_Input.PutKey(key, KEYEVENT_RELEASE);
            keyState[key] = 0;
        }
    };
    // The buffered changes first, so that a press let go within the refresh still counts;
    // then the state, for a change a full buffer lost.
    for (int i = 0; i < count; ++i) {
        // Events of other objects fall outside 0 to 31 and are skipped here; hats and axes are
        // taken from the state below.
        const int index = events[i].m_nObject - platform::GAMEOBJ_BUTTON0;
        if (index >= 0 && index < kButtons)
            button(first + index, (events[i].m_nData & platform::kInputDown) != 0);
    }
    for (int index = 0; index < kButtons; ++index)
        button(first + index, (state.m_aButtons[index] & platform::kInputDown) != 0);

    const int hat = HatDirection(state.m_aHats[0]);
    // The old direction is released before the new one is pressed, so at most one is down: turning
    // from 0 to 2 releases code 0, then presses code 2. Going back to the centre only releases.
    if (hat != m_nLastHat) {
        if (m_nLastHat >= 0)
            m_Input.PutKey(first + KEY_JOY_HATS + m_nLastHat, KEYEVENT_RELEASE);
        if (hat >= 0)
            m_Input.PutKey(first + KEY_JOY_HATS + hat, KEYEVENT_PRESS);
        m_nLastHat = hat;
    }

    for (int axis = 0; axis < kAxes; ++axis) {
        const int value = m_Input.FilterValue(ScaleAxis(state.m_aAxes[axis]));
        m_Input.m_aAxes[1 + m_nPort][axis] = value;
        // Minus and plus are tested separately, so a swing from -800 to 800 within one refresh
        // releases minus and then presses plus.
        const int minus = first + KEY_JOY_AXES + 2 * axis;
        const int plus = minus + 1;
        if (value < -kAxisPress && !keyState[minus])
            m_Input.PutKey(minus, KEYEVENT_PRESS);
        else if (value > -kAxisRelease && keyState[minus])
            m_Input.PutKey(minus, KEYEVENT_RELEASE);
        if (value > kAxisPress && !keyState[plus])
            m_Input.PutKey(plus, KEYEVENT_PRESS);
        else if (value < kAxisRelease && keyState[plus])
            m_Input.PutKey(plus, KEYEVENT_RELEASE);
    }
    return 1;
    unguard;
}

bool cGameDeviceDX::InitForces()
{
    void* haptic = m_pDevice ? m_pDevice->GetHaptic() : nullptr;
    // No haptic handle, or one without support below, is no failure: the device goes on as plain
    // input, and with m_pHaptic null the effect calls do nothing.
    if (!haptic)
        return true;
    platform::cHapticLayer& layer = platform::HapticLayer();
    const uint32_t support = layer.Query(haptic);
    m_bSupportsConstant = (support & platform::HAPTICSUPPORT_CONSTANT) != 0;
    m_bSupportsRamp = (support & platform::HAPTICSUPPORT_RAMP) != 0;
    m_bSupportsPeriodic = (support & platform::HAPTICSUPPORT_PERIODIC) != 0;
    m_bSupportsCondition = (support & platform::HAPTICSUPPORT_CONDITION) != 0;
    if (!support)
        return true;
    // Pad comes before wheel; a device that is neither gets no force flag although its effects
    // still play.
    m_Input.m_aDeviceFlags[1 + m_nPort] |= m_bGamepad ? kPortPad : m_bWheel ? kPortForceWheel : 0;
    // The device's own centring would add to the spring effect, so it goes off before any effect
    // is made. m_pHaptic is set only once this has worked.
    if (!layer.SetAutocenter(haptic, 0)) {
        Printf(CH_INPUT, "Cannot switch the game device's auto-centre off: %s\n", layer.GetError());
        return false;
    }
    m_pHaptic = haptic;
    tForceParams defaults = {};
    // On a gamepad SetForceParams would take these spring values as motor strengths, and 1.0 is
    // full power; that is why the defaults are merely stored for it below.
    defaults.m_fSpringOffset = defaults.m_fSpringNegative = defaults.m_fSpringPositive = 1.0f;
    defaults.m_fSpringDeadBand = 0.01f;
    // A game controller keeps them only: its motors start still.
    if (m_bGamepad)
        m_Kept = defaults;
    else
        SetForceParams(&defaults);
    return true;
}

int cGameDeviceDX::Acquire()
{
    const int acquired = cInputDeviceDX::Acquire();
    // Effects keep their ids while the device is given back, so those that exist are started
    // again, not created anew; -1 marks a missing one.
    if (acquired && m_pHaptic) {
        platform::cHapticLayer& layer = platform::HapticLayer();
        if (m_nSpring != -1)
            layer.RunEffect(m_pHaptic, m_nSpring);
        for (const int effect : m_anPeriodic)
            if (effect != -1)
                layer.RunEffect(m_pHaptic, effect);
    }
    return acquired;
}

int cGameDeviceDX::SetForceParams(const tForceParams* params)
{
    if (!params)
        return 0;
    // A game controller plays the motors; its effects are the wheels' and joysticks'.
    if (m_bGamepad)
        return SetRumble(params->m_fSpringNegative, params->m_fSpringPositive);
    if (!m_pHaptic)
        return 0;
    if (m_bSupportsCondition) {
        // The comparison spans the first four floats of tForceParams, so the spring values must
        // stay at its front.
        if (m_nSpring == -1)
            CreateSpringForce();
        else if (memcmp(params, &m_Kept, 4 * sizeof(float)) != 0)
            SetSpringForce(params);
    }
    for (int k = 0; k < 4; ++k) {
        const tForceParams::tPeriodic& block = params->m_aPeriodic[k];
        const tForceParams::tPeriodic& kept = m_Kept.m_aPeriodic[k];
        if (memcmp(&block, &kept, sizeof(block)) == 0)
            continue;
        // A new waveform needs a new effect. So does a missing one with a waveform: a block whose
        // frequency went to 0 lost its effect in SetPeriodicForce, and gets another here when it
        // changes.
        if (block.m_nWaveform != kept.m_nWaveform || (m_anPeriodic[k] == -1 && block.m_nWaveform != 0)) {
            if (m_anPeriodic[k] != -1)
                platform::HapticLayer().DestroyEffect(m_pHaptic, m_anPeriodic[k]);
            // Cleared before creating, because CreatePeriodicForce leaves the slot alone when the
            // waveform is 0 or the effect cannot be made.
            m_anPeriodic[k] = -1;
            CreatePeriodicForce(k, block);
        }
        // Creation passes on the waveform alone; magnitude and period are sent by this call, for
        // new and existing effects alike.
        SetPeriodicForce(k, block);
    }
    // Stored even if an effect failed, as failures are just printed; a periodic block that failed
    // is tried again once it changes.
    m_Kept = *params;
    return 1;
}

void cGameDeviceDX::EffectFailed()
{
    Printf(CH_INPUT, "Error Creating Effect: %s\n", platform::HapticLayer().GetError());
}

void cGameDeviceDX::CreateSpringForce()
{
    platform::tHapticEffect spring;
    spring.m_eKind = platform::HAPTIC_SPRING;
    // Coefficients are in ten-thousandths, so this is the full 1.0 on both sides.
    spring.m_nPositiveCoefficient = spring.m_nNegativeCoefficient = 10000;
    spring.m_nPositiveSaturation = spring.m_nNegativeSaturation = 10000;
    platform::cHapticLayer& layer = platform::HapticLayer();
    const int effect = layer.NewEffect(m_pHaptic, spring);
    // m_nSpring stays -1 here, so the next SetForceParams tries to create the spring again.
    if (effect == -1) {
        EffectFailed();
        return;
    }
    m_nSpring = effect;
    layer.RunEffect(m_pHaptic, effect);
}

void cGameDeviceDX::SetSpringForce(const tForceParams* params)
{
    if (m_nSpring == -1)
        return;
    platform::tHapticEffect spring;
    spring.m_eKind = platform::HAPTIC_SPRING;
    // A factor of 0.5 is sent as 5000. The product is formed in double and saturated, so a huge
    // factor cannot overflow the integer.
    spring.m_nOffset = SaturateToInt32(double(params->m_fSpringOffset) * 10000.0);
    spring.m_nNegativeCoefficient = SaturateToInt32(double(params->m_fSpringNegative) * 10000.0);
    spring.m_nPositiveCoefficient = SaturateToInt32(double(params->m_fSpringPositive) * 10000.0);
    spring.m_nPositiveSaturation = spring.m_nNegativeSaturation = 10000;
    spring.m_nDeadBand = SaturateToInt32(double(params->m_fSpringDeadBand) * 10000.0);
    if (!platform::HapticLayer().UpdateEffect(m_pHaptic, m_nSpring, spring))
        EffectFailed();
}

void cGameDeviceDX::CreatePeriodicForce(int k, const tForceParams::tPeriodic& block)
{
    platform::tHapticEffect periodic;
    switch (block.m_nWaveform) {
    case 1: {
        // No square wave on this platform: the sine of the same period stands in.
        static bool s_bSaid = false;
        if (!s_bSaid)
            Printf(CH_INPUT, "Force feedback: a square wave plays as a sine\n");
        // The flag is shared by all devices, so the line appears once a run.
        s_bSaid = true;
        periodic.m_eKind = platform::HAPTIC_SINE;
        break;
    }
    case 2:
        periodic.m_eKind = platform::HAPTIC_SINE;
        break;
    case 3:
        periodic.m_eKind = platform::HAPTIC_TRIANGLE;
        break;
    case 4:
        periodic.m_eKind = platform::HAPTIC_SAWTOOTH_UP;
        break;
    case 5:
        periodic.m_eKind = platform::HAPTIC_SAWTOOTH_DOWN;
        break;
    // Waveform 0 and unknown numbers make no effect; the slot stays -1 and SetPeriodicForce then
    // returns at once.
    default:
        return;
    }
    platform::cHapticLayer& layer = platform::HapticLayer();
    const int effect = layer.NewEffect(m_pHaptic, periodic);
    if (effect == -1) {
        EffectFailed();
        return;
    }
    m_anPeriodic[k] = effect;
    layer.RunEffect(m_pHaptic, effect);
}

void cGameDeviceDX::SetPeriodicForce(int k, const tForceParams::tPeriodic& block)
{
    const int effect = m_anPeriodic[k];
    if (effect == -1)
        return;
    platform::cHapticLayer& layer = platform::HapticLayer();
    // A frequency of 0 (or less, or none) has no period: the effect stops.
    if (!(block.m_fFrequency > 0.0f)) {
        layer.DestroyEffect(m_pHaptic, effect);
        m_anPeriodic[k] = -1;
        return;
    }
    platform::tHapticEffect periodic;
    // The kind has to match the one CreatePeriodicForce chose, so waveforms 1 and 2 both come out
    // as a sine.
    periodic.m_eKind = block.m_nWaveform == 3   ? platform::HAPTIC_TRIANGLE
                       : block.m_nWaveform == 4 ? platform::HAPTIC_SAWTOOTH_UP
                       : block.m_nWaveform == 5 ? platform::HAPTIC_SAWTOOTH_DOWN
                                                : platform::HAPTIC_SINE;
    periodic.m_nMagnitude = SaturateToInt32(double(block.m_fMagnitude) * 10000.0);
    // The period is in microseconds: 50 Hz gives 20000. The clamp keeps it in 32 bits, as 0.0001
    // Hz would need 10000000000, and holds very high frequencies at 1.
    periodic.m_dwPeriod = uint32_t(std::clamp(1.0 / double(block.m_fFrequency) * 1000000.0, 1.0, 4294967295.0));
    if (!layer.UpdateEffect(m_pHaptic, effect, periodic))
        EffectFailed();
}

void cGameDeviceDX::ReleaseForces()
{
    if (!m_pHaptic)
        return;
    platform::cHapticLayer& layer = platform::HapticLayer();
    if (m_nSpring != -1)
        layer.DestroyEffect(m_pHaptic, m_nSpring);
    // Ids and handle are reset along with the effects, so a second call finds nothing to destroy.
    m_nSpring = -1;
    for (int& effect : m_anPeriodic) {
        if (effect != -1)
            layer.DestroyEffect(m_pHaptic, effect);
        effect = -1;
    }
    m_pHaptic = nullptr;
}

int cGameDeviceDX::SetRumble(float low, float high)
{
    if (!m_pDevice || !m_pDevice->HasRumble())
        return 0;
    // Held until the next change: a long enough time that a paused tick does not drop it.
    constexpr uint32_t kHoldMs = 0xFFFFFFFFu;
    const auto strength = [](float value) {
        // The comparison turns NaN into 0 before the clamp. A strength of 0.5 becomes 32767.
        return uint16_t(std::clamp(value > 0.0f ? value : 0.0f, 0.0f, 1.0f) * 65535.0f);
    };
    const uint16_t a = strength(low), b = strength(high);
    // Equal strengths are not sent again, since the motors are still holding them.
    if (a == m_wRumbleLow && b == m_wRumbleHigh)
        return 1;
    m_wRumbleLow = a;
    m_wRumbleHigh = b;
    // Both strengths at 0 go with a duration of 0, which stops the motors. A failure is printed
    // and the result is still 1.
    const int32_t result = m_pDevice->Rumble(a, b, a || b ? kHoldMs : 0);
    if (platform::InputFailed(result))
        Printf(CH_INPUT, "Error Creating Effect: %s\n", cInputDX::GetDIError(result));
    return 1;
}
