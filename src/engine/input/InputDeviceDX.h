#pragma once
// One device the input system reads: the keyboard, the mouse or a game device on a
// port. Each reads its buffered events once a tick into the input system's keys.
//
// - Set-up prints what failed on the input channel and answers 0.
// - A refresh that fails (the device is gone, or reading failed and it could not be
//   taken again) answers 0, and the input system drops the device.
// - Nothing is read while the device is not acquired.

#include <cstdint>
#include <string>

#include "platform/input/InputDevice.h"

class cInputDX;
struct tForceParams;

class cInputDeviceDX
{
public:
    // The set-up failure lines of a device class, in the order of its steps.
    struct tSetUpLines
    {
        const char* m_pszCreate;
        const char* m_pszFormat;
        const char* m_pszCooperation;
        const char* m_pszBuffer;
    };

    explicit cInputDeviceDX(cInputDX& input);
    virtual ~cInputDeviceDX();
    cInputDeviceDX(const cInputDeviceDX&) = delete;
    cInputDeviceDX& operator=(const cInputDeviceDX&) = delete;

    // Port 0 .. 3 of a game device (-1 for the keyboard and the mouse) and the instance
    // its enumeration named.
    virtual int Init(int port, int32_t instance) = 0;
    virtual int Refresh(int mode) = 0;
    virtual void Done() {}
    virtual int Acquire();
    virtual int Unacquire();
    // Only game devices take forces.
    virtual int SetForceParams(const tForceParams* params) { return 0; }
    virtual const char* GetName() const { return m_Name.c_str(); }

    int GetPort() const { return m_nPort; }
    int IsAcquired() const { return m_bAcquired; }

protected:
    enum eRead
    {
        READ_EVENTS,  // the events are there to be used
        READ_DROPPED, // input was lost and the device taken again: this tick's events are gone
        READ_FAILED,
    };

    // Makes the platform device and sets its layout, cooperation and a buffer of 64 events.
    int SetUp(platform::eInputDeviceKind kind, int32_t instance, platform::eInputDataFormat format,
              uint32_t cooperation, const tSetUpLines& lines);
    // Takes the buffered events; reader names the device in the error line.
    eRead ReadEvents(platform::tDeviceEvent* events, int* count, const char* reader);

    static constexpr int kBufferSize = 64;

    cInputDX& m_Input;
    platform::cInputDevice* m_pDevice;
    int m_nPort;
    int m_bAcquired;
    // Set when the device answered that it is unplugged.
    int m_bUnplugged;
    std::string m_Name;
};
