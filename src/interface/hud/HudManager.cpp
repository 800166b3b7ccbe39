#include "interface/hud/HudManager.h"

cHudManager* g_pHudManager = nullptr;

void cHudManager::OnTimeEvent(float timeLeft, float displayTime, int final)
{
    if (!m_bCountdownGroup)
        return;
    m_Countdown = { timeLeft, displayTime, final == 1 ? 1 : 0 };
}

void cHudManager::PulsateLure()
{
    if (m_bLureGroup)
        ++m_nLurePulses;
}
