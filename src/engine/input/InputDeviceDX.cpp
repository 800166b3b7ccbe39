/*
 * Holds what every device class shares: making and configuring the platform device, taking it,
 * giving it back and fetching its buffered events. SetUp has to succeed before ReadEvents may be
 * called, because only Acquire and Unacquire check for a null device. Failures are printed and
 * returned, and an unplugged answer is also kept in m_bUnplugged.
 */
#include "engine/input/InputDeviceDX.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/InputDX.h"
#include "platform/input/InputContext.h"

cInputDeviceDX::cInputDeviceDX(cInputDX& input)
    : m_Input(input), m_pDevice(nullptr), m_nPort(-1), m_bAcquired(0), m_bUnplugged(0)
{
}

cInputDeviceDX::~cInputDeviceDX()
{
    delete m_pDevice;
}

// Stops at the first step that fails. A device already created then stays in m_pDevice, and the
// destructor deletes it.
int cInputDeviceDX::SetUp(platform::eInputDeviceKind kind, int32_t instance, platform::eInputDataFormat format,
                          uint32_t cooperation, const tSetUpLines& lines)
{
    guard(cInputDeviceDX::SetUp);
    const platform::cInputContext* const context = m_Input.GetContext();
    if (!context || platform::InputFailed(context->CreateDevice(kind, instance, &m_pDevice))) {
        Printf(CH_INPUT, "%s", lines.m_pszCreate);
        return 0;
    }
    if (platform::InputFailed(m_pDevice->SetDataFormat(format))) {
        Printf(CH_INPUT, "%s", lines.m_pszFormat);
        return 0;
    }
    if (platform::InputFailed(m_pDevice->SetCooperativeLevel(m_Input.GetWindow(), cooperation))) {
        Printf(CH_INPUT, "%s", lines.m_pszCooperation);
        return 0;
    }
    if (platform::InputFailed(m_pDevice->SetBufferSize(kBufferSize))) {
        Printf(CH_INPUT, "%s", lines.m_pszBuffer);
        return 0;
    }
    return 1;
    unguard;
}

int cInputDeviceDX::Acquire()
{
    guard(cInputDeviceDX::Acquire);
    const int32_t result = m_pDevice ? m_pDevice->Acquire() : platform::DIERR_NOTINITIALIZED;
    if (platform::InputFailed(result)) {
        if (result == platform::DIERR_UNPLUGGED)
            m_bUnplugged = 1;
        Printf(CH_INPUT, "Failed to acquire DI object\n");
        return 0;
    }
    m_bAcquired = 1;
    return 1;
    unguard;
}

int cInputDeviceDX::Unacquire()
{
    guard(cInputDeviceDX::Unacquire);
    // Cleared before the platform is asked, so the device counts as given back even when the call
    // fails.
    m_bAcquired = 0;
    if (!m_pDevice || platform::InputFailed(m_pDevice->Unacquire())) {
        Printf(CH_INPUT, "Failed to unacquire DI object\n");
        return 0;
    }
    return 1;
    unguard;
}

cInputDeviceDX::eRead cInputDeviceDX::ReadEvents(platform::tDeviceEvent* events, int* count, const char* reader)
{
    guard(cInputDeviceDX::ReadEvents);
    int32_t result = m_pDevice->GetEvents(events, count);
    if (result == platform::DIERR_INPUTLOST) {
        Printf(CH_INPUT, "Input Lost\n");
        *count = 0;
        // Lost input is taken back at once. Success costs only this tick's events; a failure
        // replaces the result, so the check below reports the reason for the failed acquire and
        // notices an unplugged device.
        result = m_pDevice->Acquire();
        if (!platform::InputFailed(result))
            return READ_DROPPED;
    }
    if (platform::InputFailed(result)) {
        if (result == platform::DIERR_UNPLUGGED)
            m_bUnplugged = 1;
        Printf(CH_INPUT, "%s:GetDeviceData: error %s\n", reader, cInputDX::GetDIError(result));
        return READ_FAILED;
    }
    return READ_EVENTS;
    unguard;
}
