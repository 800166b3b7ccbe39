#pragma once
// The force-feedback effects of the game devices.
// Stand-in until it lands: a manager with the empty operations of every manager;
// StopFF counts its calls, PlayFunction keeps the last function and strength and
// SetCurrentLureProps the last lure rumble.

#include <cstdint>
#include <string>

#include "game/core/BaseManager.h"

class cFFManager : public cBaseManager
{
public:
    // Stops the force feedback; with fade 0 at once.
    void StopFF(int fade = 1)
    {
        ++m_nStops;
        m_nLastStopFade = fade;
    }
    // Plays the named force-feedback function at the strength.
    void PlayFunction(const char* name, float strength)
    {
        m_LastFunction = name ? name : "";
        m_fLastStrength = strength;
    }

    // The lure rumble: strength, motor mask, duration in seconds, and a fourth word.
    void SetCurrentLureProps(float strength, int motors, float duration, int extra)
    {
        ++m_nLureProps;
        m_fLureStrength = strength;
        m_nLureMotors = motors;
        m_fLureDuration = duration;
        m_nLureExtra = extra;
    }

    int32_t m_nStops = 0;
    int32_t m_nLureProps = 0;
    float m_fLureStrength = 0.0f;
    int32_t m_nLureMotors = 0;
    float m_fLureDuration = 0.0f;
    int32_t m_nLureExtra = 0;
    int32_t m_nLastStopFade = 1;
    std::string m_LastFunction;
    float m_fLastStrength = 0.0f;
};

// The one instance, from the game module's start to its end; null outside.
extern cFFManager* g_pFFManager;
