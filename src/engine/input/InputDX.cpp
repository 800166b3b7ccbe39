/*
 * Runs the keyboard, the mouse and up to four game devices as one input system on the shared base.
 * Init stores the window and creates the context before the devices, because each device's set-up
 * asks this object for both. Refresh lets the base open the tick, has the devices report into it,
 * plays the running forces and finally turns the gathered mouse counts into movement. Game devices
 * sit in slots counted from 0, while the force calls and GetDeviceName count ports from 1. Running
 * forces point into the scripts and must end before them.
 */
#include "engine/input/InputDX.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/GameDeviceDX.h"
#include "engine/input/KeyboardDX.h"
#include "engine/input/MouseDX.h"
#include "platform/input/InputContext.h"

namespace {

// Full deflection in thousandths, and also the offset from a signed value to its table index:
// -1000 lands at 0, 0 at 1000 and 1000 at 2000. The literal 1000s in BuildResponse and FilterValue
// stand for the same range and have to change with it.
constexpr int kResponseRange = 1000;

// The squared response curve: entry i (from -1000) is sign(i) x i x i / 1000.
constexpr std::array<int, 2 * kResponseRange + 1> BuildResponse()
{
    std::array<int, 2 * kResponseRange + 1> table{};
    // The division drops the fraction before the sign is applied, so both halves mirror each
    // other: 500 gives 250, -500 gives -250, 32 gives 1, and anything from -31 to 31 gives 0.
    for (int i = -kResponseRange; i <= kResponseRange; ++i)
        table[size_t(i + kResponseRange)] = (i < 0 ? -1 : 1) * (i * i / 1000);
    return table;
}

constexpr std::array<int, 2 * kResponseRange + 1> kResponse = BuildResponse();

struct tResultText
{
    int32_t m_nResult;
    const char* m_pszText;
};

// GetDIError searches from the top and answers with the first match, so of several results that
// share a value only the first one listed is ever named.
constexpr tResultText kResultTexts[] = {
    { platform::DI_OK, "DI_OK The operation completed successfully" },
    // The same value as DI_NOEFFECT, DI_NOTATTACHED and DI_PROPNOEFFECT.
    { platform::DI_BUFFEROVERFLOW, "DI_BUFFEROVERFLOW The device buffer overflowed and some input was lost" },
    { platform::DI_POLLEDDEVICE,
      "DI_POLLEDDEVICE The device is a polled device. Buffering collects no data and events are not signaled "
      "until Poll is called" },
    { platform::DI_DOWNLOADSKIPPED,
      "DI_DOWNLOADSKIPPED The parameters of the effect were updated, but the effect was not downloaded because "
      "the device is not acquired in exclusive mode" },
    { platform::DI_EFFECTRESTARTED,
      "DI_EFFECTRESTARTED The effect was stopped, the parameters were updated, and the effect was restarted" },
    { platform::DI_TRUNCATED,
      "DI_TRUNCATED The parameters of the effect were updated, but some were beyond the capabilities of the "
      "device and were truncated" },
    { platform::DI_TRUNCATEDANDRESTARTED,
      "DI_TRUNCATEDANDRESTARTED The effect was restarted and some of its parameters were truncated" },
    { platform::DI_SETTINGSNOTSAVED,
      "DI_SETTINGSNOTSAVED The action map was applied to the device, but the settings could not be saved" },
    { platform::DI_WRITEPROTECT, "DI_WRITEPROTECT The settings cannot be modified" },
    { platform::DIERR_OLDDIRECTINPUTVERSION,
      "DIERR_OLDDIRECTINPUTVERSION The application requires a newer version of DirectInput" },
    { platform::DIERR_BETADIRECTINPUTVERSION,
      "DIERR_BETADIRECTINPUTVERSION The application was written for an unsupported prerelease version of "
      "DirectInput" },
    { platform::DIERR_BADDRIVERVER,
      "DIERR_BADDRIVERVER The object could not be created due to an incompatible driver version or mismatched "
      "or incomplete driver components" },
    { platform::DIERR_DEVICENOTREG,
      "DIERR_DEVICENOTREG The device or device instance is not registered with DirectInput" },
    { platform::DIERR_OBJECTNOTFOUND, "DIERR_OBJECTNOTFOUND The requested object does not exist" },
    { platform::DIERR_INVALIDPARAM,
      "DIERR_INVALIDPARAM An invalid parameter was passed to the returning function, or the object was not in "
      "a state that permitted the function to be called" },
    { platform::DIERR_NOINTERFACE, "DIERR_NOINTERFACE The object does not support the specified interface" },
    { platform::DIERR_GENERIC, "DIERR_GENERIC An undetermined error occurred inside the DirectInput subsystem" },
    { platform::DIERR_OUTOFMEMORY,
      "DIERR_OUTOFMEMORY The DirectInput subsystem could not allocate sufficient memory to complete the call" },
    { platform::DIERR_UNSUPPORTED, "DIERR_UNSUPPORTED The function called is not supported at this time" },
    { platform::DIERR_NOTINITIALIZED, "DIERR_NOTINITIALIZED This object has not been initialized" },
    { platform::DIERR_ALREADYINITIALIZED, "DIERR_ALREADYINITIALIZED This object is already initialized" },
    { platform::DIERR_NOAGGREGATION, "DIERR_NOAGGREGATION This object does not support aggregation" },
    { platform::DIERR_INPUTLOST, "DIERR_INPUTLOST Access to the input device has been lost. It must be reacquired" },
    { platform::DIERR_ACQUIRED, "DIERR_ACQUIRED The operation cannot be performed while the device is acquired" },
    { platform::DIERR_NOTACQUIRED,
      "DIERR_NOTACQUIRED The operation cannot be performed unless the device is acquired" },
    { platform::DIERR_HANDLEEXISTS,
      "DIERR_HANDLEEXISTS The device already has an event notification associated with it" },
    { platform::E_PENDING, "E_PENDING Data is not yet available" },
    { platform::E_POINTER, "E_POINTER An invalid pointer, usually NULL, was passed as a parameter" },
    { platform::E_HANDLE,
      "E_HANDLE The window parameter is not a valid top-level window that belongs to the process" },
    { platform::DIERR_DEVICEFULL, "DIERR_DEVICEFULL The device is full" },
    { platform::DIERR_MOREDATA, "DIERR_MOREDATA Not all the requested information fit into the buffer" },
    { platform::DIERR_NOTDOWNLOADED, "DIERR_NOTDOWNLOADED The effect is not downloaded" },
    { platform::DIERR_HASEFFECTS,
      "DIERR_HASEFFECTS The device cannot be reinitialized because effects are attached to it" },
    { platform::DIERR_NOTEXCLUSIVEACQUIRED,
      "DIERR_NOTEXCLUSIVEACQUIRED The operation cannot be performed unless the device is acquired in exclusive "
      "mode" },
    { platform::DIERR_INCOMPLETEEFFECT,
      "DIERR_INCOMPLETEEFFECT The effect could not be downloaded because essential information is missing" },
    { platform::DIERR_NOTBUFFERED,
      "DIERR_NOTBUFFERED The device is not buffered. Set the buffer size to enable buffering" },
    { platform::DIERR_EFFECTPLAYING,
      "DIERR_EFFECTPLAYING The parameters were updated in memory but were not downloaded to the device because "
      "the device does not support updating an effect while it is still playing" },
    { platform::DIERR_UNPLUGGED,
      "DIERR_UNPLUGGED The operation could not be completed because the device is not plugged in" },
    { platform::DIERR_REPORTFULL,
      "DIERR_REPORTFULL More information was requested to be sent than can be sent to the device" },
    { platform::DIERR_MAPFILEFAIL,
      "DIERR_MAPFILEFAIL An error has occurred either reading the vendor-supplied action-mapping file for the "
      "device or reading or writing the user configuration mapping file for the device" },
    { platform::CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED not initialized" },
};

} // namespace

cInputDX::cInputDX()
    : m_apDevice{}, m_pKeyboard(nullptr), m_pMouse(nullptr), m_nDeadZone(0), m_bAcquired(0), m_pContext(nullptr),
      m_hWindow(nullptr)
{
}

cInputDX::~cInputDX()
{
    // A game device releases its keys and centres its axes through its reference to this object.
    // Deleting the devices in the destructor's body does that while the members and the base still
    // exist.
    DeleteDevices();
}

void cInputDX::DeleteDevices()
{
    // Each pointer is cleared after its delete, so the destructor can run this again after Done
    // without harm.
    for (cGameDeviceDX*& device : m_apDevice) {
        delete device;
        device = nullptr;
    }
    delete m_pKeyboard;
    m_pKeyboard = nullptr;
    delete m_pMouse;
    m_pMouse = nullptr;
    // The devices go before the context whose services they stand on.
    delete m_pContext;
    m_pContext = nullptr;
}

// On a failure, whatever was already made stays in its member until Done or the destructor deletes
// it.
int cInputDX::Init(void* window, void* instance)
{
    guard(cInputDX::Init);
    m_hWindow = static_cast<platform::tWindowImpl*>(window);
    if (!cInputSystem::Init(window, instance))
        return 0;
    InitKeyTables();

    m_Scripts.InitScript();
    if (platform::InputFailed(platform::cInputContext::Create(&m_pContext))) {
        Printf(CH_INPUT, "Could not create the DirectInput Object\n");
        return 0;
    }
    m_pKeyboard = new cKeyboardDX(*this);
    if (!m_pKeyboard->Init(-1, 0))
        return 0;
    m_pMouse = new cMouseDX(*this);
    if (!m_pMouse->Init(-1, 0))
        return 0;
    if (platform::InputFailed(m_pContext->EnumGameDevices(OnGameDevice, this))) {
        Printf(CH_INPUT, "Failed to enumerate the game devices\n");
        return 0;
    }
    // The answer is ignored on purpose of the flow: a device that cannot be taken at this moment
    // does not fail Init, only one that cannot be set up does.
    Acquire();
    return 1;
    unguard;
}

bool cInputDX::OnGameDevice(const platform::tGameDeviceInfo& info, void* user)
{
    return static_cast<cInputDX*>(user)->AddDevice(info.m_nInstance);
}

bool cInputDX::AddDevice(int32_t instance)
{
    guard(cInputDX::AddDevice);
    // Ports fill from the lowest free slot. A device whose Init fails is deleted without taking
    // its slot, so the next one enumerated is tried on the same port, and the answer stays true to
    // keep the enumeration going.
    cGameDeviceDX** const port = std::find(m_apDevice, m_apDevice + kPorts, nullptr);
    if (port == m_apDevice + kPorts)
        return false;
    cGameDeviceDX* const device = new cGameDeviceDX(*this);
    if (device->Init(int(port - m_apDevice), instance))
        *port = device;
    else
        delete device;
    return true;
    unguard;
}

void cInputDX::Done()
{
    guard(cInputDX::Done);
    cInputSystem::Done();
    // These records hold bare pointers to effects of m_Scripts, so they are emptied before the
    // scripts end.
    for (tPlaying& playing : m_aPlaying)
        playing = {};
    DeleteDevices();
    m_Scripts.Done();
    m_bAcquired = 0;
    unguard;
}

int cInputDX::Acquire()
{
    guard(cInputDX::Acquire);
    if (m_bAcquired)
        return 1;
    // Set before the devices are tried, so after a partial failure another call answers 1 at once;
    // only UnAcquire or Done opens the way for a new attempt. One device failing does not keep the
    // others from being tried.
    m_bAcquired = 1;
    Printf(CH_INPUT, "Input acquire\n");
    bool acquired = true;
    if (m_pMouse && !m_pMouse->Acquire())
        acquired = false;
    if (m_pKeyboard && !m_pKeyboard->Acquire())
        acquired = false;
    for (cGameDeviceDX* device : m_apDevice)
        if (device && !device->Acquire())
            acquired = false;
    // The base calls the virtual Refresh, so a whole tick of this class runs here, with the
    // devices already acquired, and the events it gathers are then thrown away. A device that
    // fails that tick is dropped even during Init.
    if (!cInputSystem::Acquire())
        acquired = false;
    return acquired;
    unguard;
}

int cInputDX::UnAcquire()
{
    guard(cInputDX::UnAcquire);
    if (!m_bAcquired)
        return 1;
    // Cleared whatever the devices answer, so the next Acquire tries them all again.
    m_bAcquired = 0;
    Printf(CH_INPUT, "Input unacquire\n");
    bool given = true;
    if (m_pMouse && !m_pMouse->Unacquire())
        given = false;
    if (m_pKeyboard && !m_pKeyboard->Unacquire())
        given = false;
    for (cGameDeviceDX* device : m_apDevice)
        if (device && !device->Unacquire())
            given = false;
    return given;
    unguard;
}

int cInputDX::Refresh()
{
    guard(cInputDX::Refresh);
    // Must come first: it sets the time that key events are stamped with and zeroes the mouse
    // movement and press counts the devices are about to fill.
    cInputSystem::Refresh();
    // Taken anew each tick from the variable linked to input_joy_tresh, so a console change works
    // at once; 0.18 becomes 180. It has to precede the game devices, whose axes are filtered with
    // it.
    m_nDeadZone = std::clamp(int(m_fJoyThreshold * 1000.0f), 0, kMaxDeadZone);
    const int mode = GetMode();
    for (cGameDeviceDX*& device : m_apDevice)
        if (device && !device->Refresh(mode)) {
            Printf(CH_INPUT, "Pad #%i disconnected\n", device->GetPort());
            delete device;
            device = nullptr;
        }
    if (m_pMouse && !m_pMouse->Refresh(mode)) {
        delete m_pMouse;
        m_pMouse = nullptr;
    }
    if (m_pKeyboard && !m_pKeyboard->Refresh(mode)) {
        delete m_pKeyboard;
        m_pKeyboard = nullptr;
    }
    // Runs after the failed devices are dropped, so a force on a lost port finds an empty slot and
    // is forgotten.
    PlayForces();
    Update();
    return 1;
    unguard;
}

// Subtracts the dead zone and stretches the rest back to the full range, so the output rises from
// 0 at the edge without a jump. With a dead zone of 180, 590 becomes 410, then 410 x 1000 / 820 =
// 500, and the table gives 250; -590 gives -250, and 1000 still reaches 1000.
int cInputDX::FilterValue(int value) const
{
    const int deadZone = m_nDeadZone;
    if (value > -deadZone && value < deadZone)
        return 0;
    if (value > 0)
        value = std::max(value - deadZone, 0);
    else if (value < 0)
        value = std::min(value + deadZone, 0);
    // Bounds the product below to a million either way and, with the second clamp, keeps the index
    // inside the table. The divisor is at least 1 because the dead zone stops at kMaxDeadZone.
    value = std::clamp(value, -kResponseRange, kResponseRange);
    const int index = std::clamp(value * 1000 / (1000 - deadZone), -kResponseRange, kResponseRange);
    return kResponse[size_t(index + kResponseRange)];
}

int cInputDX::LoadFFScript(const char* file)
{
    guard(cInputDX::LoadFFScript);
    if (!m_Scripts.GetState())
        m_Scripts.InitScript();
    return m_Scripts.LoadFile(file);
    unguard;
}

void cInputDX::UnLoadFFScripts()
{
    guard(cInputDX::UnLoadFFScripts);
    // Every port is stopped first, since InitScript would leave the playing records pointing at
    // deleted effects.
    for (int port = 1; port <= kPorts; ++port)
        FFPlay(port);
    m_Scripts.InitScript();
    unguard;
}

int cInputDX::FFPlay(int device, const char* force)
{
    guard(cInputDX::FFPlay);
    if (device < 1 || device > kPorts || !m_apDevice[device - 1])
        return 0;
    const cFFEffect* effect = m_Scripts.GetNamedForce(force);
    if (!effect)
        return 0;
    m_aPlaying[device - 1] = { effect, GetTime() };
    // Sends the first sample now instead of at the next refresh. The other ports' forces are
    // sampled again too, which does not disturb them because their start times stay.
    PlayForces();
    return 1;
    unguard;
}

// Answers 1 for any port from 1 to 4, even with nothing playing or no device there.
int cInputDX::FFPlay(int device)
{
    if (device < 1 || device > kPorts)
        return 0;
    m_aPlaying[device - 1] = {};
    if (m_apDevice[device - 1])
        m_apDevice[device - 1]->SetRumble(0.0f, 0.0f);
    return 1;
}

void cInputDX::PlayForces()
{
    for (int port = 0; port < kPorts; ++port) {
        tPlaying& playing = m_aPlaying[port];
        if (!playing.m_pForce)
            continue;
        if (!m_apDevice[port]) {
            playing = {};
            continue;
        }
        const float t = GetTime() - playing.m_fStart;
        // A negative length never ends by itself: such a force plays until FFPlay stops or
        // replaces it. The slot is counted from 0 and FFPlay's port from 1, hence the added 1
        // below.
        if (playing.m_pForce->m_fLength >= 0.0f && t > playing.m_pForce->m_fLength) {
            FFPlay(port + 1);
            continue;
        }
        int out1 = 0, out2 = 0;
        // Outputs of -50 and 100, for example, run the motors at 0.5 and 1.
        playing.m_pForce->Sample(t, &out1, &out2);
        // The motors have no direction: the size of each output, 100 full.
        m_apDevice[port]->SetRumble(float(std::abs(out1)) / 100.0f, float(std::abs(out2)) / 100.0f);
    }
}

// The answer is 1 in every case; an empty or invalid port is skipped, and the device's own answer
// is not passed on.
int cInputDX::SetForceParams(int device, const tForceParams* params)
{
    if (device >= 1 && device <= kPorts && m_apDevice[device - 1])
        m_apDevice[device - 1]->SetForceParams(params);
    return 1;
}

const char* cInputDX::GetDeviceName(int device) const
{
    if (device < 1 || device > kPorts || !m_apDevice[device - 1])
        return nullptr;
    return m_apDevice[device - 1]->GetName();
}

// Counts ports from 0, unlike GetDeviceName and the force calls.
int cInputDX::IsJoystickPresent(int port) const
{
    return port >= 0 && port < kPorts && m_apDevice[port] != nullptr;
}

const char* cInputDX::GetDIError(int32_t result)
{
    for (const tResultText& text : kResultTexts)
        if (text.m_nResult == result)
            return text.m_pszText;
    return "Unknown DI Error ";
}
