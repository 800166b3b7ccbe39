#pragma once
// The vertical list: rows one below the other on background sprites, with a
// 26-unit arrow column on the left, an up arrow at its top and a down arrow at its
// bottom.
//
// - Up and down move the selection, wrapping when circular; the used arrow
//   pulsates once. CENTRAL_SEL keeps the selected row in the middle; NORMAL_SEL
//   scrolls only when the selection leaves the window.
// - The selected row prints 10 % larger in the focus colour, while the list has
//   the focus or always (SHOW_FOCUS_ALWAYS), and a focus line may tie it to the
//   left edge of the screen.
// - A circular list never gives the focus away up or down.
// - Without a shader (handle -1) nothing is drawn. A circular central list shows
//   in each slot the row of that slot modulo the count.

#include "interface/menu/widgets/MenuList.h"

class cMenuCustomList2 : public cMenuList
{
public:
    static constexpr float kColumn = 26.0f;
    static constexpr float kRowLeft = 36.0f;
    // How far the focused row's line reaches left of the list, on the 640 x 480 screen.
    static constexpr float kLineReach = 24.0f;
    static constexpr float kArrowHeight = 30.0f;
    static constexpr float kGap = 10.0f;

    cMenuCustomList2();

    void Update(float dt) override;
    void Draw() override;
    DECLARE_MENU_ARROW_KEYS()
    int OnMouseClick(float x, float y) override;
    using cMenuList::CanLoseFocus;
    int CanLoseFocus(int direction) override;
    int FocusUp() override;
    int FocusDown() override;

    // Moves as OnUp and OnDown without the scroll sound; 0 when the selection stayed.
    int OnUpCmd();
    int OnDownCmd();

private:
    // 1 when the selection moved or the list is circular.
    int Step(bool down, bool sound);
    void Draw(int first);
    void DrawNotCircular();
    void DrawOne();
    void DrawScroll();
    void DrawRow(int k, const tMenuListRow* row, bool highlighted);
    void RowRect(int k, float* out) const;
    bool Highlighted(int index) const;
    int OnMouseClickCC(int row);
    int OnMouseClickNC(int row);
    int OnMouseClickNormal(int row, int p);
    // Runs the move count times; the scroll sound once more after a last move that answered.
    int Repeat(int (cMenuCustomList2::*move)(), int count);
    void Sprite(const float* rect, const float* mapping) const;
};
