#pragma once
// The list of the award screens: one row per award, a text on the left and on
// the right the award's picture (a region map, a tournament image) or a small
// model of the unlocked tackle, drawn into the row in the menu model view.
//
// - The rows point at the career's award cells for their pictures and models,
//   which keep their addresses while the career's list grows; a picture still -1
//   or a slot still empty shows only the text.
// - The next-qualification link hides the scroll column; its arrows still answer
//   clicks.
// - Without rows only the scroll column is drawn; opening the page asks again.

#include "interface/menu/widgets/MenuList.h"

class cModel;

class cMenuAwardList : public cMenuList
{
public:
    static constexpr float kPictureMap[4] = { 0.090909f, 0.172308f, 0.899351f, 0.821538f };

    cMenuAwardList();
    ~cMenuAwardList() override;

    DECLARE_MENU_ROW_LIST_SLOTS()

    void ReleaseList();
    cList<tMenuAwardRow>& GetAwards() { return m_Awards; }
    int FirstShown() const;
    // Where the text column starts: 0.065 of the viewport's width in pixels, as menu units.
    float TextLeft() const;

private:
    float RowPitch() const { return (m_aRect[3] - m_aRect[1]) / float(m_nSizeMax); }
    void DrawList(int first);
    void DrawItemsBackground(int first);
    void DrawModel3D(cModel* model, float left, float top, float right, float bottom, float scale, float angle);
    void DrawHorizLines();
    void DrawScroll();
    int OnClickItem(float x, float y);
    int Move(bool down);

    cList<tMenuAwardRow> m_Awards;
};
