#pragma once
// The ranking table of the tournament result screens: a header line and the
// columns place, name and score under a scroll column with two arrows, fed by the
// board of the tournament just played or by the general ranking.
//
// - The window follows the selection, which sits on the middle line; a board
//   shorter than the window repeats from its start, highlighting only the first line
//   of a repeated row.
// - The player's row has no name: it shows the player name, dimmed when not selected.
// - A tournament board's score column is formatted by the tournament's scoring type
//   (weight, length or time, any case); the ranking shows whole points.
// - Without rows nothing is drawn and no move runs a command.
// - The focus leaves upward only from the first row, downward only from the last, and
//   never up or down from a wrapping board.

#include "interface/menu/widgets/MenuList.h"

class cMenuTournamentPlacesList : public cMenuList
{
public:
    static constexpr uint32_t kPlayerColour = 0xFFFFFF80;

    cMenuTournamentPlacesList();
    ~cMenuTournamentPlacesList() override;

    DECLARE_MENU_ROW_LIST_SLOTS()

    // Up and Down move along the board; the focus leaves it only past a stopping board's
    // ends, so that a page's jump table reaches Back from the last row.
    int CanLoseFocus(int direction) override;
    using cMenuList::CanLoseFocus;

    void ReleaseList();
    int GetBoardCount() const { return m_Board.GetCount(); }
    cList<tBoardRow>& GetBoard() { return m_Board; }
    // The first row shown for the selection.
    int FirstShown() const;
    // The score column's text of a value; the header's text into header.
    void FormatScore(float value, char* out, int capacity) const;
    const char* ScoreHeader() const;

private:
    float LinePitch() const;
    void DrawList(int first);
    void DrawItemsBackground(int first);
    void DrawLines();
    void DrawScroll();
    int ScrollUp(float x, float y) const;
    int ScrollDown(float x, float y) const;
    int OnClickItem(float x, float y);
    int Move(bool down);

    cList<tBoardRow> m_Board;
};
