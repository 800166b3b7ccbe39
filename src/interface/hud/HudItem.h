#pragma once
// The base of every HUD widget: its box in the 640 x 480 virtual screen, where it
// is heading (hidden, showing, hiding, shown) and its fade.
//
// - A new item is showing, so that it fades in on its own.
// - UpdateOpacity runs the fade: the alpha climbs from 0 to 255 over the fade time
//   while showing and falls back while hiding; the opacity colour holds the alpha in
//   its top byte, its low 24 bits 0. Show and hide turn a running fade back from
//   the alpha it has reached: an item hidden before it faded in is never seen.
// - The manager draws an item whose fade state and target are both not hidden.

#include <cstdint>

#include "engine/core/RootObject.h"

struct tClientData;

enum eHudFade : uint8_t
{
    HUD_HIDDEN = 0,
    HUD_SHOWING = 1,
    HUD_HIDING = 2,
    HUD_SHOWN = 3,
};

class cHudItem : public cRootObject
{
public:
    cHudItem() = default;

    virtual void Draw() {}
    virtual void Update(const tClientData& data, float dt) {}
    virtual void UpdateOpacity(float dt);

    // The four visibility moves; the script's ShowHUD writes the fields directly.
    void Show();
    void Hide();
    void HideAtOnce();
    void ShowAtOnce();

    // White with the item's alpha.
    uint32_t ItemColour() const { return m_dwOpacity | 0xFFFFFFu; }
    // The cream of the plates' labels with the item's alpha, for texts printed on the plates.
    uint32_t LabelColour() const { return m_dwOpacity | kLabelRgb; }
    static constexpr uint32_t kLabelRgb = 0xF2E6B8u;
    // The alpha byte of the opacity colour.
    uint32_t Alpha() const { return m_dwOpacity >> 24; }

    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fWidth = 10.0f;
    float m_fHeight = 10.0f;
    uint8_t m_byTarget = HUD_SHOWING;
    uint8_t m_byFadeState = HUD_SHOWING;
    uint32_t m_dwOpacity = 0;
    float m_fFadeTime = 1.0f;
    float m_fFadeTimer = 0.0f;

protected:
    void SetBox(float x, float y, float width, float height)
    {
        m_fX = x;
        m_fY = y;
        m_fWidth = width;
        m_fHeight = height;
    }
};
