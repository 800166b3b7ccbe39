#pragma once
// The HUD's widget groups, their update and drawing.
// Stand-in until the HUD lands: the two groups the game's messages reach, each present
// or not, with what they were asked: "cdt", the countdown widget's time left, display
// time and final mode; "lure", how often its current-lure widget was set pulsing.
//
// - The play HUD makes its groups; a group that was not made is passed over.
// - Final 1 selects the countdown's final mode.

#include <cstdint>

class cHudManager
{
public:
    // The countdown widget of the group "cdt".
    struct tCountdown
    {
        float m_fTimeLeft = 0.0f;    // seconds
        float m_fDisplayTime = 0.0f; // seconds
        int32_t m_bFinal = 0;
    };

    void OnTimeEvent(float timeLeft, float displayTime, int final);
    // The current-lure widget of the group "lure" starts pulsing.
    void PulsateLure();

    bool m_bCountdownGroup = true;
    bool m_bLureGroup = true;
    tCountdown m_Countdown;
    int32_t m_nLurePulses = 0;
};

// The one instance while the play HUD exists; null outside.
extern cHudManager* g_pHudManager;
