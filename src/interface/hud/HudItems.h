#pragma once
// The HUD's widgets. Stand-ins until the widgets land: each is made and owned by
// the HUD manager, updated with the client data and drawn through the virtual
// operations of cHudItem, which draw nothing yet. The countdown keeps the values it
// is given and the current-lure widget how often it was set pulsing.

#include <cstdint>

struct tClientData;

class cHudItem
{
public:
    virtual ~cHudItem() = default;
    // Client 0's data block and the tick time, in seconds.
    virtual void Update(tClientData* client, float frameTime) {}
    virtual void Draw() {}
};

class cRodInclination : public cHudItem {};
class cTensionBar : public cHudItem {};
class cLineInfo : public cHudItem {};
class cHookBar : public cHudItem {};
class cActionInfo : public cHudItem {};
class cLureDistance : public cHudItem {};
class cReleaseBar : public cHudItem {};
class cHelpPad : public cHudItem {};
class cModCinematic : public cHudItem {};
class cCompass : public cHudItem {};
class cFishFight : public cHudItem {};

class cCountdownTimer : public cHudItem
{
public:
    // Seconds left and seconds shown; final 1 selects the final countdown.
    void SetParams(float timeLeft, float displayTime, int final)
    {
        m_fTimeLeft = timeLeft;
        m_fDisplayTime = displayTime;
        m_bFinal = final == 1 ? 1 : 0;
    }

    float m_fTimeLeft = 0.0f;
    float m_fDisplayTime = 0.0f;
    int32_t m_bFinal = 0;
};

class cLureItem : public cHudItem
{
public:
    void Pulsate() { ++m_nPulses; }

    int32_t m_nPulses = 0;
};
