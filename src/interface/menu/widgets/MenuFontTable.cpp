/*
 * Keeps a single focus over a character grid and two side buttons: m_chSelected names a cell, or
 * one of two flags marks a button, while m_chReturnCell remembers the cell that Left goes back to.
 * The arrow handlers change this state and restart m_fPulse, Update lets the pulse grow, and Draw
 * sizes the focused character or label by it. OnReturn acts on whatever holds the focus, either
 * editing m_szName or running the command. The string and the line count must be set before
 * OnOpen, which derives the first return cell from them.
 */
#include "interface/menu/widgets/MenuFontTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/MenuText.h"
#include "interface/menu/items/MenuReplicators.h"

namespace {

bool RegisterFontTable()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_FONT_TABLE;
    record->m_Description = "MenuFontTable";
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("SetLinesNumber", "SetLinesNumber", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int") })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_STRING);
    record->m_nBaseType = MENU_STRING;
    return RegisterMenuItemCreator(MENU_FONT_TABLE, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuFontTable>());
    });
}

[[maybe_unused]] const bool s_bRegistered = RegisterFontTable();

void Sound(int id)
{
    if (g_pMenuManager)
        g_pMenuManager->PlaySound(id);
}

// The vertical texture range shared by the three pieces of a button.
constexpr float kButtonV0 = 0.811947f, kButtonV1 = 0.990044f;

} // namespace

void PrintCh(float x, float y, char character, float scale, uint32_t colour)
{
    cFontMod* font = g_pMenuManager ? g_pMenuManager->GetFont(0) : nullptr;
    if (font)
        PrintChar(x, y, font, character, scale, colour);
}

cMenuFontTable::cMenuFontTable()
{
    m_fPulse = 0.0f;
    m_dwType |= MENU_FONT_TABLE;
}

cMenuFontTable::~cMenuFontTable() = default;

int cMenuFontTable::CellCount() const
{
    return m_pszText ? int(std::min(strlen(m_pszText), size_t(kMaxCells))) : 0;
}

int cMenuFontTable::NumberOfCharsOnLine() const
{
    const int n = CellCount();
    // Rounds up, so that the last line may be short: 42 characters on 4 lines give 45 / 4 = 11
    // columns, with 9 characters on the last line.
    return m_byLines ? (n + m_byLines - 1) / m_byLines : 0;
}

void cMenuFontTable::Select(int cell)
{
    // Needs at least one cell, since std::clamp requires its lower bound not to exceed its upper;
    // the callers test HasGrid first. The clamp also catches moves into the empty end of a short
    // last line, which land on the last character.
    m_chSelected = int8_t(std::clamp(cell, 0, CellCount() - 1));
}

void cMenuFontTable::Update(float dt)
{
    // The drawing code multiplies the pulse by 4, so a newly focused character or label grows from
    // nothing to its full size while this runs from 0 to 0.25.
    if (m_fPulse < 0.25f)
        m_fPulse = std::clamp(m_fPulse + dt, 0.0f, 0.25f);
}

char* cMenuFontTable::GetCommandArgument(char letter)
{
    // A copy, so that the item's shared command expansion may free it.
    return letter == 's' ? GetStringCopy(m_szName) : nullptr;
}

int cMenuFontTable::OnOpen()
{
    // With an empty string the former name and focus are kept. Otherwise the table starts on OK,
    // and Left from there leads to the end of the first row.
    if (CellCount() > 0) {
        m_dwOkFocused = 1;
        m_dwDeleteFocused = 0;
        m_chSelected = -1;
        memset(m_szName, 0, sizeof m_szName);
        m_chReturnCell = int8_t(NumberOfCharsOnLine() - 1);
        m_chNameLength = 0;
        m_fPulse = 0.0f;
    }
    return 1;
}

int cMenuFontTable::OnReturn()
{
    Sound(MENU_SOUND_PUSH);
    if (m_dwOkFocused) {
        m_szName[int(m_chNameLength)] = 0;
        // After OK neither a button nor a cell has the focus, so another Return adds nothing until
        // a move selects a cell.
        m_dwOkFocused = 0;
        m_fPulse = 0.0f;
        if (const char* command = GetCommand(ITEM_COMMAND_PRIM)) {
            ExecCommand(command, 1);
            Sound(MENU_SOUND_NONE);
        }
    } else if (m_dwDeleteFocused) {
        if (m_chNameLength > 0)
            m_szName[int(--m_chNameLength)] = 0;
    } else if (m_chSelected >= 0 && m_chSelected < CellCount() && m_chNameLength != kNameLength) {
        m_szName[int(m_chNameLength++)] = m_pszText[int(m_chSelected)];
        m_szName[int(m_chNameLength)] = 0;
    }
    return 1;
}

int cMenuFontTable::OnCancel()
{
    // The typed name and the return cell survive a cancel; only the focus is dropped.
    m_chSelected = -1;
    m_dwOkFocused = 0;
    m_dwDeleteFocused = 0;
    return 1;
}

int cMenuFontTable::OnLeft()
{
    Sound(MENU_SOUND_SCROLL);
    m_fPulse = 0.0f;
    if (!HasGrid())
        return 1;
    if (ButtonFocused()) {
        m_dwOkFocused = m_dwDeleteFocused = 0;
        m_chSelected = m_chReturnCell;
        return 1;
    }
    const int k = NumberOfCharsOnLine();
    int s = m_chSelected;
    // In the first column a whole row is added before the step back, which wraps to the end of the
    // same row: with 10 columns, cell 10 becomes 20 and then 19.
    if (s % k == 0)
        s += k;
    Select(s - 1);
    return 1;
}

int cMenuFontTable::OnRight()
{
    Sound(MENU_SOUND_SCROLL);
    if (!HasGrid() || ButtonFocused())
        return 1;
    m_fPulse = 0.0f;
    const int k = NumberOfCharsOnLine(), lines = m_byLines;
    int s = m_chSelected;
    // With 40 characters on 4 lines, k is 10: cells 9 and 19 lead to OK, 29 and 39 to DELETE. On 3
    // full lines the end of the middle row meets both conditions, and OK wins by being tested
    // first.
    if (s == k - 1 || s == 2 * k - 1) {
        m_chReturnCell = int8_t(s);
        m_dwOkFocused = 1;
        m_chSelected = -1;
    } else if (s == (lines - 1) * k - 1 || s == lines * k - 1) {
        m_chReturnCell = int8_t(s);
        m_dwDeleteFocused = 1;
        m_chSelected = -1;
    } else {
        // Row ends between those pairs wrap to the start of their own row: with 5 lines of 8, cell
        // 23 becomes 15 and then 16.
        if (s % k == k - 1)
            s -= k;
        Select(s + 1);
    }
    return 1;
}

// Rows down (step 1) or up (step lines - 1), wrapping; between the buttons a switch.
void cMenuFontTable::Move(int rows)
{
    Sound(MENU_SOUND_SCROLL);
    m_fPulse = 0.0f;
    if (!HasGrid())
        return;
    const int k = NumberOfCharsOnLine(), lines = m_byLines;
    if (ButtonFocused()) {
        // Exactly one flag is set here, so flipping both passes the focus across. The return cell
        // follows to the row beside the new button: with 10 columns and 4 lines, 9 becomes 29, and
        // any other value becomes 9.
        m_dwOkFocused ^= 1;
        m_dwDeleteFocused ^= 1;
        m_chReturnCell = int8_t(m_chReturnCell == k - 1 ? (lines - 1) * k - 1 : k - 1);
        return;
    }
    // Up arrives as lines - 1 rows down, which keeps the remainder from going negative: with 4
    // lines of 10, cell 15 gives 45 % 40 = 5.
    Select((m_chSelected + rows * k) % (lines * k));
}

int cMenuFontTable::OnDown()
{
    Move(1);
    return 1;
}

int cMenuFontTable::OnUp()
{
    Move(m_byLines - 1);
    return 1;
}

// Asking has an effect: when the answer for down is 1, the focus has already passed from DELETE to
// OK.
int cMenuFontTable::CanLoseFocus(int direction)
{
    switch (direction) {
    case JUMP_LEFT: return FocusLeft();
    case JUMP_RIGHT: return FocusRight();
    case JUMP_UP: return FocusUp();
    case JUMP_DOWN:
        if (!m_dwDeleteFocused)
            return 0;
        m_dwDeleteFocused = 0;
        m_dwOkFocused = 1;
        return 1;
    default: return 0;
    }
}

void cMenuFontTable::Draw()
{
    guard(cMenuFontTable::Draw);
    if (!HasGrid())
        return;
    const float* r = m_aRect;
    const int n = CellCount(), k = NumberOfCharsOnLine();
    // One more line than the grid has, because the name takes the top one: a height of 200 with 4
    // lines gives steps of 40, and the first row starts 40 below the top.
    const float w = CellWidth(), h = (r[3] - r[1]) / float(m_byLines + 1);
    for (int i = 0; i < n; ++i) {
        const float x = r[0] + float(i % k + 1) * w - 0.2f * w;
        const float y = r[1] + float(i / k + 1) * h;
        if (i == m_chSelected)
            PrintCh(x, y - 0.2f * h, m_pszText[i], m_fPulse * 4.0f * m_fScale * 1.4f, 0xFFFFFFFF);
        else
            PrintCh(x, y, m_pszText[i], m_fScale, m_dwColorString);
    }
    PrintOK(w, h);
    PrintDELETE(w, h);
    PrintName(w);
    unguard;
}

void cMenuFontTable::PrintButton(float x0, float y0, const char* label, bool focused)
{
    // x0 is the left edge of the middle piece, not of the button: for x0 = 100 the pieces span 86
    // to 100, 100 to 170 and 170 to 184. The label is laid out in the middle piece alone.
    const float x1 = x0 + kButtonMiddle;
    const float ends[3][2] = { { x0 - kButtonEnd, x0 }, { x0, x1 }, { x1, x1 + kButtonEnd } };
    const float u[3][2] = { { 0.864486f, 0.897196f }, { 0.899533f, 0.932827f }, { 0.964369f, 0.997664f } };
    for (int i = 0; i < 3; ++i) {
        const float rect[4] = { ends[i][0], y0, ends[i][1], y0 + 31.0f };
        const float uv[4] = { u[i][0], kButtonV0, u[i][1], kButtonV1 };
        DrawSpriteMod(rect, uv, m_nShader, m_dwColor);
    }
    const float middle[4] = { x0, y0, x1, y0 + 31.0f };
    if (focused)
        PrintStrA(middle, label, m_fPulse * 4.0f * m_fScale * 1.2f, 0xFFFFFFFF, int(m_dwAlign), 0);
    else
        PrintStrA(middle, label, m_fScale, m_dwColorString, int(m_dwAlign), 0);
}

float cMenuFontTable::CellWidth() const
{
    return (m_aRect[2] - m_aRect[0]) / float(NumberOfCharsOnLine() + 1);
}

float cMenuFontTable::ButtonLeft(float w) const
{
    return m_aRect[2] + w / 3.0f - 0.2f * w;
}

void cMenuFontTable::PrintOK(float w, float h)
{
    PrintButton(ButtonLeft(w), m_aRect[1] + h - 0.2f * h, kOk, m_dwOkFocused != 0);
}

void cMenuFontTable::PrintDELETE(float w, float h)
{
    // Level with the last row but one, whose end is one of the two cells that lead to DELETE; OK
    // stands level with the first row.
    const float top = std::trunc(m_aRect[1] + float(m_byLines - 1) * h);
    PrintButton(ButtonLeft(w), top - 0.2f * h, kDelete, m_dwDeleteFocused != 0);
}

void cMenuFontTable::PrintName(float w)
{
    PrintStr(m_aRect[0] + w, m_aRect[1], m_szName, m_fScale, m_dwColorString);
}
