#pragma once
// The menus' on-screen keyboard: a grid of the item's string over which the
// direction keys move a highlight, Return adding the highlighted character to a
// name of up to 10 characters, beside an "OK" button that runs the primary
// command with the name for "%s" and a "DELETE" button that removes its last
// character.
//
// - The grid has the script's number of lines and as many columns as the string
//   needs; at most one of OK, DELETE and a cell holds the table's focus.
// - Right from the end of the first two rows reaches OK, from the end of the last
//   two DELETE; Up and Down switch between the buttons. Leaving the item downward
//   is possible only from DELETE, which hands the table's focus to OK.
// - Cells are signed bytes: a string past 127 characters shows its first 127.
// - Without characters or lines the table draws nothing and ignores moves and
//   appending (the sounds still play).

#include <cstdint>

#include "interface/menu/items/MenuItemString.h"

class cMenuFontTable : public cMenuItemString
{
public:
    static constexpr int kNameLength = 10;
    static constexpr int kMaxCells = 127;
    static constexpr const char* kOk = "OK";
    static constexpr const char* kDelete = "DELETE";
    static constexpr float kButtonMiddle = 70.0f, kButtonEnd = 14.0f;

    cMenuFontTable();
    ~cMenuFontTable() override;

    void Update(float dt) override;
    void Draw() override;
    char* GetCommandArgument(char letter) override;
    int OnOpen() override;
    int OnReturn() override;
    int OnCancel() override;
    DECLARE_MENU_ARROW_KEYS()
    using cMenuItemString::CanLoseFocus;
    int CanLoseFocus(int direction) override;

    void SetLinesNumber(uint8_t lines) { m_byLines = lines; }
    // Columns of the grid; 0 without characters or lines.
    int NumberOfCharsOnLine() const;
    // The OK and DELETE column stands right of the item's rectangle: the right edge of the
    // buttons' right ends.
    float ButtonsRight() const { return ButtonLeft(CellWidth()) + kButtonMiddle + kButtonEnd; }

    const char* GetName() const { return m_szName; }
    int GetSelected() const { return m_chSelected; }
    int GetReturnCell() const { return m_chReturnCell; }
    bool IsOkFocused() const { return m_dwOkFocused != 0; }
    bool IsDeleteFocused() const { return m_dwDeleteFocused != 0; }
    uint8_t GetLinesNumber() const { return m_byLines; }
    float GetPulseTime() const { return m_fPulse; }

private:
    // Characters in the grid, at most 127.
    int CellCount() const;
    bool HasGrid() const { return NumberOfCharsOnLine() > 0; }
    bool ButtonFocused() const { return m_dwOkFocused || m_dwDeleteFocused; }
    void Select(int cell);
    void Move(int step);
    void PrintName(float cellWidth);
    float CellWidth() const;
    // The left edge of the buttons' middle sprites.
    float ButtonLeft(float cellWidth) const;
    void PrintOK(float cellWidth, float cellHeight);
    void PrintDELETE(float cellWidth, float cellHeight);
    void PrintButton(float x0, float y0, const char* label, bool focused);

    char m_szName[kNameLength + 1] = {};
    int8_t m_chSelected = -1;
    int8_t m_chReturnCell = -1;
    int8_t m_chNameLength = 0;
    uint32_t m_dwDeleteFocused = 0;
    uint32_t m_dwOkFocused = 0;
    uint8_t m_byLines = 0;
};

// One character in the menu font; nothing without one.
void PrintCh(float x, float y, char character, float scale, uint32_t colour);
