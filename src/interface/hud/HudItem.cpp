#include "interface/hud/HudItem.h"

namespace {

// A share of the fade as an alpha byte, truncated; a timer run backwards stays in range.
uint32_t FadeAlpha(float share)
{
    if (!(share > 0.0f))
        return 0;
    return share >= 1.0f ? 255u : uint32_t(share * 255.0f);
}

} // namespace

void cHudItem::Show()
{
    if (m_byTarget != HUD_SHOWN && m_byTarget != HUD_SHOWING)
        m_byTarget = HUD_SHOWING;
    if (m_byFadeState != HUD_SHOWN && m_byFadeState != HUD_SHOWING) {
        m_byFadeState = HUD_SHOWING;
        // A fade turned back goes on from the alpha the item has.
        m_fFadeTimer = m_fFadeTime * float(Alpha()) / 255.0f;
    }
}

void cHudItem::Hide()
{
    if (m_byTarget != HUD_HIDDEN && m_byTarget != HUD_HIDING)
        m_byTarget = HUD_HIDING;
    if (m_byFadeState != HUD_HIDDEN && m_byFadeState != HUD_HIDING) {
        m_byFadeState = HUD_HIDING;
        // An item not yet faded in never flashes up to fade out.
        m_fFadeTimer = m_fFadeTime * (1.0f - float(Alpha()) / 255.0f);
    }
}

void cHudItem::HideAtOnce()
{
    m_byTarget = HUD_HIDING;
    m_byFadeState = HUD_HIDING;
    m_fFadeTimer = m_fFadeTime;
}

void cHudItem::ShowAtOnce()
{
    m_byTarget = HUD_SHOWING;
    m_byFadeState = HUD_SHOWING;
    m_fFadeTimer = m_fFadeTime;
}

void cHudItem::UpdateOpacity(float dt)
{
    uint32_t alpha = Alpha();
    if (m_byFadeState == HUD_SHOWING) {
        m_fFadeTimer += dt;
        if (m_fFadeTimer >= m_fFadeTime) {
            m_byFadeState = HUD_SHOWN;
            alpha = 255;
            if (m_byTarget == HUD_SHOWING)
                m_byTarget = HUD_SHOWN;
        } else {
            alpha = FadeAlpha(m_fFadeTimer / m_fFadeTime);
        }
    } else if (m_byFadeState == HUD_HIDING) {
        m_fFadeTimer += dt;
        if (m_fFadeTimer >= m_fFadeTime) {
            m_byFadeState = HUD_HIDDEN;
            alpha = 0;
            if (m_byTarget == HUD_HIDING)
                m_byTarget = HUD_HIDDEN;
        } else {
            alpha = FadeAlpha(1.0f - m_fFadeTimer / m_fFadeTime);
        }
    } else {
        return;
    }
    m_dwOpacity = alpha << 24;
}
