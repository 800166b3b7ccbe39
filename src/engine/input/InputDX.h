#pragma once
// The input system that reads the window's devices: the keyboard, the mouse and up to
// four game devices, each on the platform's input devices.
//
// - Init makes the keyboard, the mouse and a game device for each attached one, on
//   ports 0 .. 3 in the platform's order (a fifth is ignored; one plugged in later is
//   never picked up), then acquires them. A set-up failure is printed on the input
//   channel and fails Init, except for a game device, which is left out.
// - Refresh, once a tick: the base's tick, the game devices, the mouse, the keyboard,
//   then the mouse movement. A device whose refresh fails is dropped: a game device
//   with "Pad #%i disconnected", the keyboard or the mouse for good.
// - Acquire and UnAcquire follow focus; giving the devices back releases every held
//   key and mouse buttons 0 .. 2.
// - Force feedback: LoadFFScript runs a force script in the input system's own Lua
//   state; FFPlay(port, name) starts the named force on the port's device in place of
//   the one playing (0 for an unknown name or port), FFPlay(port) stops it; each
//   refresh samples a playing force at its time and ends it after its length.

#include <cstdint>

#include "engine/input/ForceScript.h"
#include "engine/input/InputSystem.h"

namespace platform {
class cInputContext;
struct tGameDeviceInfo;
struct tWindowImpl;
} // namespace platform

class cGameDeviceDX;
class cKeyboardDX;
class cMouseDX;

class cInputDX : public cInputSystem
{
public:
    static constexpr int kPorts = 4;
    // Dead zones stop short of full deflection: a full one would leave no range to scale.
    static constexpr int kMaxDeadZone = 999;

    cInputDX();
    ~cInputDX() override;

    int Init(void* window, void* instance) override;
    void Done() override;
    int Acquire() override;
    int UnAcquire() override;
    int Refresh() override;
    int LoadFFScript(const char* file) override;
    // Stops every force and deletes them; a later script starts afresh.
    void UnLoadFFScripts() override;
    int FFPlay(int device, const char* force) override;
    int FFPlay(int device) override;
    // Hands the parameters to the game device on the port (1 .. 4).
    int SetForceParams(int device, const tForceParams* params) override;
    cForceScripts& GetForceScripts() { return m_Scripts; }
    // The product name of the game device on a port 1 .. 4, or null.
    const char* GetDeviceName(int device) const override;
    int IsJoystickPresent(int port) const override;

    // An axis value (thousandths of full deflection) through the dead zone and the
    // squared response: -1000 .. 1000.
    int FilterValue(int value) const;
    // The name and description of a device result; "Unknown DI Error " for any other.
    static const char* GetDIError(int32_t result);

    const platform::cInputContext* GetContext() const { return m_pContext; }
    platform::tWindowImpl* GetWindow() const { return m_hWindow; }
    int GetDeadZone() const { return m_nDeadZone; }

private:
    static bool OnGameDevice(const platform::tGameDeviceInfo& info, void* user);
    // False when every port is taken: the enumeration stops.
    bool AddDevice(int32_t instance);
    void DeleteDevices();
    // Samples the playing forces onto their devices.
    void PlayForces();

    struct tPlaying
    {
        const cFFEffect* m_pForce = nullptr;
        float m_fStart = 0.0f;
    };

    cGameDeviceDX* m_apDevice[kPorts];
    cKeyboardDX* m_pKeyboard;
    cMouseDX* m_pMouse;
    int m_nDeadZone;
    int m_bAcquired;
    platform::cInputContext* m_pContext;
    platform::tWindowImpl* m_hWindow;
    cForceScripts m_Scripts;
    tPlaying m_aPlaying[kPorts];
};
