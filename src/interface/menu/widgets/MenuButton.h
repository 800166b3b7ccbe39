#pragma once
// The two buttons of the menus.
//
// - cMenuButton: its sprite with its text over it; focused, the text takes the
//   focus colour and breathes between 90 % and 100 % of its scale. It ignores
//   animation keys.
// - cMenuCustomButton: a three-piece frame from fixed places of the menu texture,
//   one look focused and one not, drawn at its animated rectangle while its
//   animations run. Focused, a thin bar spans the screen under its page's items; the button
//   that holds the focus when its page opens slides the bar in from the left over
//   0.5 s once the page's animations are over. Without a shader it draws nothing.
//
// Neither draws a sprite without a shader (handle -1).

#include <cstdint>

#include "interface/menu/items/MenuItemString.h"

class cMenuButton : public cMenuItemString
{
public:
    static constexpr float kPulseMax = 0.25f;

    cMenuButton();

    void Update(float dt) override;
    void Draw() override;
    void SetFocusColor(uint32_t colour) { m_dwFocusColor = colour; }
    uint32_t GetFocusColor() const { return m_dwFocusColor; }
    float GetPulse() const { return m_fPulse; }
    // The text scale now: 90 % to 100 % with the pulse while focused.
    float FocusedScale() const;

protected:
    bool HasFocus() const { return (m_dwFlags & ITEM_FLAG_FOCUSED) != 0; }

    // Until the script sets one, the text colour.
    uint32_t m_dwFocusColor = 0xFFFFFFFF;
};

class cMenuCustomButton : public cMenuButton
{
public:
    static constexpr float kBarTime = 0.1f;
    static constexpr float kBarSpeed = 0.2f;
    static constexpr float kCapWidth = 16.0f;
    // How far the focus bar reaches past the item's ends, on the 640 x 480 screen.
    static constexpr float kBarReach = 24.0f;

    cMenuCustomButton();

    void Update(float dt) override;
    void Draw() override;
    void DrawUnderItems() override;
    void DrawNormal(float left, float top, float right, float bottom) override;
    void SetCurrAnim(unsigned id) override;
    int OnParentFocus() override;

    void DrawFocusedItem(const float* rect, float middleWidth);
    void DrawUnfocusedItem(const float* rect, float middleWidth);
    void DrawBars(const float* rect, float barTime);
    void DrawBars(const float* rect);

    float GetBarTime() const { return m_fBarTime; }
    uint32_t GetBarDone() const { return m_dwBarDone; }

private:
    // The three pieces, each mapping u0, v0, u1, v1: left cap, middle, right cap.
    void DrawPieces(const float* rect, const float (*mappings)[4]);
    float BarMargin(const float* rect) const { return (rect[3] - rect[1] - 15.0f) / 2.0f; }

    float m_fBarTime = kBarTime;
    uint32_t m_dwBarDone = 1;
};

// Whether the menu manager's top page has finished animating; false without one.
bool TopPageAnimsOver(bool* hasTop = nullptr);
