#pragma once
// The sideways selector: rows side by side on one line, changed with left and right.
//
// - CENTRAL_SEL: the selected row stands in a fixed frame low in the middle of the
//   screen (240..406 across, 360..420 down) with its neighbours either side; a move
//   slides the texts by one cell in 0.2 s, the old selection shrinking out of the
//   frame and the new one growing in, masked beyond the widget's sides. The
//   selected text breathes by up to 20 % while the list has the focus, also when
//   it is the only row; without the focus it is plain.
// - NORMAL_SEL: the rows from the first, left to right in the widget's rectangle.
// - The scroll arrows show where a move is possible and pulsate twice after one.
// - The focus never leaves a central selector sideways.
// - A central selector of fewer than two cells has no neighbour width: its rows
//   beyond a single one are not drawn and its clicks outside the arrows do nothing.

#include <cstdint>

#include "interface/menu/widgets/MenuList.h"

class cMenuCustomList1 : public cMenuList
{
public:
    static constexpr float kBlendTime = 0.2f;
    static constexpr float kFrame[4] = { 240.0f, 360.0f, 406.0f, 420.0f };
    static constexpr float kFrameWidth = 166.0f;
    static constexpr float kSideMargin = 35.0f;

    cMenuCustomList1();

    void Update(float dt) override;
    void Draw() override;
    DECLARE_MENU_ARROW_KEYS()
    int OnMouseClick(float x, float y) override;
    int OnMouseWheelup(float, float) override { return OnLeft(); }
    int OnMouseWheeldown(float, float) override { return OnRight(); }
    int FocusLeft() override;
    int FocusRight() override;

    // The cell of a slot in the layout around first: left and right.
    void GetPos(float* out, int slot, int first, float w) const;
    // The neighbours' cell width; 0 below two cells.
    float CellWidth() const;

    int8_t GetBlendDirection() const { return m_chBlendDir; }
    float GetBlendTime() const { return m_fBlendTime; }

private:
    void UpdateBlend(float dt);
    int Move(bool forward);
    void DrawScroll(float arrowHeight, float arrowWidth);
    void DrawScrollOnNormalSelection(float h, float w, float left, float top, float right, float bottom);
    void DrawFocusedItem();
    void DrawOnSelectionType(int first);
    void DrawOneCentered();
    void PrintInFrame(const tMenuListRow& row) const;
    void DrawBlended(int first);
    void DrawNormalSel();
    void BlendedPos(const float* cell, float* out, float w) const;
    void BlendedNewFocusedPos(const float* cell, float* out, float w) const;
    void BlendedFocusedPos(const float* cell, float* out, float w) const;
    int OnMouseClickCentralSel(float x, float step);
    int OnMouseClickNormalSel(float x, float step);
    int OnScrollLeft(float x, float y) const;
    int OnScrollRight(float x, float y) const;
    int FirstSlot(int index) const;

    void Sprite(const float* rect, const float* mapping) const;
    void Print(const float* rect, const char* text, float scale, uint32_t colour) const;
    // A row's colour outside the frame: disabled or the text colour.
    uint32_t PlainColour(const tMenuListRow& row) const { return row.m_nDisabled ? m_dwDisabledColor : m_dwColorString; }
    float BreathingScale() const { return ((kPulseTop - m_fPulse) * 4.0f * 0.2f + 1.0f) * m_fScale; }

    static constexpr float kPulseTop = 0.25f;

    float m_fBlendTime = kBlendTime;
    int8_t m_chBlendDir = -1;
    int8_t m_chBlendFrom = -1;
};

// The arrow pulsation shared by the list widgets: two cycles after each move.
void UpdateArrowPulsation(float dt, int8_t& arrow, float& time, int8_t& direction, uint8_t& count);
// The text pulse of the string items: 0 to 0.25 and back.
void UpdateTextPulse(float dt, float& pulse, int8_t& direction);
// The rectangle of a pulsating arrow: between full and shrunk by 10 % on each side.
void PulsedRect(const float* full, float time, float* out);
// The same towards the rectangle inset by 2.6 across and 3 down, as the arrow columns pulse.
void InsetPulsedRect(const float* full, float time, float* out);
