#pragma once
// The rumble of the player's game controller: a named force function for an event,
// or the two motors following the line's tension. One effect at a time, each at most
// 3 s, counted from the update that handed it to the controller; nothing starts while
// vibration is off. The device is the menus' active game device + 1.

#include <cstdint>

#include "game/base/core/BaseManager.h"

class cFFManager : public cBaseManager
{
public:
    enum : uint8_t
    {
        FF_IDLE = 0,
        FF_RUNNING = 1,
        FF_STOPPED = 2, // until the next update: no effect starts in between
    };
    enum : int32_t
    {
        FFMODE_NONE = 0,
        FFMODE_FUNCTION = 1,
        FFMODE_MOTORS = 2,
    };
    static constexpr float kMaxTime = 3.0f;

    cFFManager() = default;
    ~cFFManager() override;
    cFFManager(const cFFManager&) = delete;
    cFFManager& operator=(const cFFManager&) = delete;

    void EnterGame() override;
    void LeaveGame() override;
    void Update(float frameTime) override;

    // Ignored unless vibration is on and nothing runs or has just stopped.
    void PlayFunction(const char* name, float duration);
    // Motor mask bit 1: motor 1, bit 2: motor 2. While an effect runs, keep 0 changes the
    // masked motors and leaves its time; keep nonzero ignores the call.
    void SetCurrentLureProps(float strength, int motors, float duration, int keep);
    // With fade, no effect starts before the next update.
    void StopFF(int fade);
    void StopFF() { StopFF(1); }
    void Reset() { StopFF(); }

    int32_t m_nMode = FFMODE_NONE;
    float m_fMotor1 = 0.0f;
    float m_fMotor2 = 0.0f;
    char* m_pszFunction = nullptr; // owned; the function still to be sent
    uint8_t m_byState = FF_IDLE;
    float m_fTimeLeft = 0.0f;
    int32_t m_bSent = 0;

private:
    static int Device();
    static bool VibrationOn();
    void SendMotors(float motor1, float motor2);
};

// The one instance, from the game module's start to its end; null outside.
extern cFFManager* g_pFFManager;
