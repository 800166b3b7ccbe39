/*
 * Runs the upright list: a column with two arrows on the left and a window of m_nSizeMax rows
 * beside it. Draw picks one of three layouts: a lone cell, a selection fixed in the middle with
 * blank cells past the ends, or a run of rows from a first slot. Step is the one place where keys
 * and clicks change the selection; it also starts the arrow's pulsation and runs the item's
 * command. A click is turned into a row of the window and then into as many steps as that row is
 * away from the selected one. There is no slide, so a new selection shows at the next draw.
 */
#include "interface/menu/widgets/MenuCustomList2.h"

#include <algorithm>

#include "game/base/core/DrawFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menu/widgets/MenuCustomList1.h"

namespace {

bool RegisterCustomList2()
{
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_CUSTOM_LIST2;
    record->m_Description = "Menu Custom List2";
    record->m_pPrev = cMenuReplicators::AddMenuItemReplicator(record, MENU_LIST);
    record->m_nBaseType = MENU_LIST;
    return RegisterMenuItemCreator(MENU_CUSTOM_LIST2, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuCustomList2>());
    });
}

[[maybe_unused]] const bool s_bRegistered = RegisterCustomList2();

constexpr float kUpArrowMap[4] = { 0.866431f, 0.110963f, 0.909541f, 0.239305f };
// The up arrow's picture with its v coordinates swapped, which turns it over.
constexpr float kDownArrowMap[4] = { 0.866431f, 0.239305f, 0.909541f, 0.110963f };
constexpr float kLineMap[4] = { 0.979275f, 0.241176f, 0.993782f, 0.301961f };
constexpr uint32_t kLockedFocusColour = 0xFFC0C0C0;

void PlayMenuSound(int id)
{
    if (g_pMenuManager)
        g_pMenuManager->PlaySound(id);
}

} // namespace

cMenuCustomList2::cMenuCustomList2()
{
    m_dwType |= MENU_CUSTOM_LIST2;
    m_nSizeMax = 5;
}

// Does not test the shader itself; the three layouts return on -1 before they get here.
void cMenuCustomList2::Sprite(const float* rect, const float* mapping) const
{
    DrawSpriteMod(rect, mapping, m_nShader, m_dwColor);
}

void cMenuCustomList2::Update(float dt)
{
    UpdateTextPulse(dt, m_fPulse, m_chPulseDir);
    UpdateArrowPulsation(dt, m_chPulsatingArrow, m_fPulsation, m_chPulsationDir, m_byPulsationCount);
}

// SHOW_FOCUS_ALWAYS keeps the selected row marked while another item has the focus. A selection of
// -1 matches no row.
bool cMenuCustomList2::Highlighted(int index) const
{
    return index == m_nSelected && (HasFocus() || m_byShowFocus == SHOW_FOCUS_ALWAYS);
}

// Takes the gaps between the rows off the height before sharing it out, so the last row ends on
// the widget's bottom edge. Five rows leave four gaps. It divides by m_nSizeMax, which must be
// above 0.
void cMenuCustomList2::RowRect(int k, float* out) const
{
    const float h = (m_aRect[3] - m_aRect[1] - float(m_nSizeMax - 1) * kGap) / float(m_nSizeMax);
    out[0] = m_aRect[0] + kRowLeft;
    out[1] = m_aRect[1] + float(k) * (h + kGap);
    out[2] = m_aRect[2];
    out[3] = out[1] + h;
}

void cMenuCustomList2::DrawRow(int k, const tMenuListRow* row, bool highlighted)
{
    float rect[4];
    RowRect(k, rect);
    if (highlighted && m_byFocusLine) {
        const float m = (rect[3] - rect[1] - 15.0f) / 2.0f;
        // Left of the list the line reaches as far as a focused button's bar does, not to the
        // screen's edge through the scene.
        const float outer[4] = { std::max(m_aRect[0] - kLineReach, 0.0f), rect[1] + m, m_aRect[0], rect[3] - m };
        const float inner[4] = { m_aRect[0] + kColumn, rect[1] + m, m_aRect[0] + kRowLeft, rect[3] - m };
        Sprite(outer, kLineMap);
        Sprite(inner, kLineMap);
    }
    if (!row || !row->m_pszText)
        return;
    uint32_t colour;
    if (highlighted)
        colour = row->m_nDisabled ? kLockedFocusColour : m_dwFocusColor;
    else
        colour = row->m_nDisabled ? m_dwDisabledColor : m_dwColorString;
    PrintStrA(rect, row->m_pszText, highlighted ? m_fScale * 1.1f : m_fScale, colour, int(m_dwAlign), 0);
}

void cMenuCustomList2::DrawScroll()
{
    const float up[4] = { m_aRect[0], m_aRect[1], m_aRect[0] + kColumn, m_aRect[1] + kArrowHeight };
    const float down[4] = { m_aRect[0], m_aRect[3] - kArrowHeight, m_aRect[0] + kColumn, m_aRect[3] };
    const float* arrows[2] = { up, down };
    const float* maps[2] = { kUpArrowMap, kDownArrowMap };
    for (int i = 0; i < 2; ++i) {
        // 2 stands for up and 3 for down, as Step stores them.
        if (m_chPulsatingArrow != 2 + i) {
            Sprite(arrows[i], maps[i]);
            continue;
        }
        float pulsed[4];
        InsetPulsedRect(arrows[i], m_fPulsation, pulsed);
        Sprite(pulsed, maps[i]);
    }
}

void cMenuCustomList2::Draw()
{
    const int count = m_Rows.GetCount();
    if (count == 0 || m_nSizeMax <= 0)
        return;
    // A lone row without either flag goes through the layouts below and keeps its blank cells.
    if (count == 1 && (m_dwCircular || m_dwSingleRow)) {
        DrawOne();
        return;
    }
    if (m_bySelectionType == CENTRAL_SEL) {
        if (!m_dwCircular)
            DrawNotCircular();
        else
            Draw(m_nSelected - (m_nSizeMax - 1) / 2 + count);
        return;
    }
    // The window stays at the top until the selection passes its last cell and then keeps it at
    // the bottom: with five cells, row 6 gives first = 2 and rows 2 to 6.
    Draw(m_nSelected < m_nSizeMax ? 0 : m_nSelected - m_nSizeMax + 1);
}

// Needs at least one row, which Draw has checked, because of the modulo. Cells without a row still
// get their background.
void cMenuCustomList2::Draw(int first)
{
    if (m_nSizeMax <= 0 || m_nShader == -1)
        return;
    const int count = m_Rows.GetCount();
    const float column[4] = { m_aRect[0], m_aRect[1], m_aRect[0] + kColumn, m_aRect[3] };
    Sprite(column, m_aMapping);
    DrawScroll();
    for (int slot = first; slot < first + m_nSizeMax; ++slot) {
        const int k = slot - first;
        float rect[4];
        RowRect(k, rect);
        Sprite(rect, m_aMapping);
        // A circular list's slots lie past the rows; they show the row of the slot modulo the count.
        const int index = m_dwCircular ? slot % count : slot;
        const tMenuListRow* row = index >= 0 && index < count ? m_Rows.GetAt(index) : nullptr;
        DrawRow(k, row, row && Highlighted(index));
    }
}

// Keeps the selection in the middle cell and leaves cells past either end blank. With five cells
// and row 1 selected, cell 0 stays empty, cell 1 shows row 0, and cells 2 to 4 show rows 1 to 3.
void cMenuCustomList2::DrawNotCircular()
{
    if (m_nSizeMax <= 0 || m_nShader == -1)
        return;
    const int count = m_Rows.GetCount();
    if (count > 1) {
        const float column[4] = { m_aRect[0], m_aRect[1], m_aRect[0] + kColumn, m_aRect[3] };
        Sprite(column, m_aMapping);
        DrawScroll();
    }
    for (int k = 0; k < m_nSizeMax; ++k) {
        float rect[4];
        RowRect(k, rect);
        Sprite(rect, m_aMapping);
    }
    const int half = (m_nSizeMax - 1) / 2;
    int k = 0;
    // k advances for negative rows too, which is what leaves the blank cells at the top.
    for (int i = m_nSelected - half; i < m_nSelected && i < count; ++i, ++k)
        if (i >= 0)
            DrawRow(k, m_Rows.GetAt(i), false);
    k = m_nSizeMax / 2;
    // The selection can be -1 after a step up without the focus; row 0 then stands in the middle,
    // unmarked.
    for (int i = std::max(m_nSelected, 0); i <= m_nSelected + half && i < count && k < m_nSizeMax; ++i, ++k)
        DrawRow(k, m_Rows.GetAt(i), Highlighted(i));
}

void cMenuCustomList2::DrawOne()
{
    if (m_nShader == -1)
        return;
    const float h = (m_aRect[3] - m_aRect[1] - kGap) / float(m_nSizeMax);
    const float top = m_aRect[1] + (m_aRect[3] - m_aRect[1] - h) / float(m_nSizeMax);
    // A lone row has no arrows, so its cell begins right after the column's width and not at
    // kRowLeft.
    const float cell[4] = { m_aRect[0] + kColumn, top, m_aRect[2], top + h };
    Sprite(cell, m_aMapping);
    const tMenuListRow& row = *m_Rows.GetAt(0);
    if (!row.m_pszText)
        return;
    const bool highlighted = HasFocus() || m_byShowFocus == SHOW_FOCUS_ALWAYS;
    uint32_t colour;
    if (highlighted)
        colour = row.m_nDisabled ? kLockedFocusColour : m_dwFocusColor;
    else
        colour = row.m_nDisabled ? m_dwDisabledColor : m_dwColorString;
    PrintStrA(cell, row.m_pszText, highlighted ? m_fScale * 1.1f : m_fScale, colour, int(m_dwAlign), 0);
}

// Moves the selection by one row and returns 1 if it moved. The arrow pulsates even when it did
// not, but at the end of a plain list, or with fewer than two rows, neither command nor sound
// follows. The pulsation starts at 0, the arrow's full size.
int cMenuCustomList2::Step(bool down, bool sound)
{
    m_dwPlayMoveSound = 0;
    m_chPulsatingArrow = down ? 3 : 2;
    m_fPulsation = 0.0f;
    m_byPulsationCount = 0;
    const int count = m_Rows.GetCount();
    if (count < 2)
        return 0;
    const int before = m_nSelected;
    if (m_dwCircular) {
        m_nSelected = down ? (m_nSelected + 1) % count : (m_nSelected - 1 + count) % count;
    } else if (down) {
        if (m_nSelected + 1 >= count) {
            m_nSelected = std::clamp(m_nSelected + 1, 0, count - 1);
            return 0;
        }
        ++m_nSelected;
    } else {
        if (m_nSelected - 1 < 0) {
            // Going up from the first row without the focus drops the selection to -1, so that no
            // row is marked; a step down brings it back to row 0. With the focus it stays on row
            // 0.
            m_nSelected = HasFocus() ? std::clamp(m_nSelected - 1, 0, count - 1) : -1;
            return 0;
        }
        --m_nSelected;
    }
    if (const char* command = GetCommand(down ? ITEM_COMMAND_DOWN : ITEM_COMMAND_UP)) {
        ExecCommand(command, 1);
        PlayMenuSound(MENU_SOUND_NONE);
    }
    if (sound)
        PlayMenuSound(MENU_SOUND_SCROLL);
    return m_dwCircular || m_nSelected != before ? 1 : 0;
}

// The key handlers report 1 even at the end of the list, where Step gives 0.
int cMenuCustomList2::OnUp()
{
    Step(false, true);
    return 1;
}

int cMenuCustomList2::OnDown()
{
    Step(true, true);
    return 1;
}

// The forms for clicks: they pass on Step's result and make no scroll sound, so that Repeat can
// play one for the whole run.
int cMenuCustomList2::OnUpCmd() { return Step(false, false); }
int cMenuCustomList2::OnDownCmd() { return Step(true, false); }

int cMenuCustomList2::OnLeft()
{
    m_dwPlayMoveSound = 0;
    RunCommand(ITEM_COMMAND_LEFT, MENU_SOUND_SCROLL);
    return 1;
}

int cMenuCustomList2::OnRight()
{
    m_dwPlayMoveSound = 0;
    RunCommand(ITEM_COMMAND_RIGHT, MENU_SOUND_SCROLL);
    return 1;
}

// A circular list has no ends, so the focus does not leave it upwards or downwards.
int cMenuCustomList2::FocusUp()
{
    return !m_dwCircular && m_nSelected == 0;
}

int cMenuCustomList2::FocusDown()
{
    return !m_dwCircular && m_nSelected == m_Rows.GetCount() - 1;
}

int cMenuCustomList2::CanLoseFocus(int direction)
{
    switch (direction) {
    case JUMP_LEFT: return FocusLeft();
    case JUMP_RIGHT: return FocusRight();
    case JUMP_UP: return FocusUp();
    case JUMP_DOWN: return FocusDown();
    default: return 0;
    }
}

// Returns the result of the last move. A run that ends against the list's end therefore gives 0
// and no sound here, although earlier steps may have moved. A count of 0 does nothing.
int cMenuCustomList2::Repeat(int (cMenuCustomList2::*move)(), int count)
{
    int result = 0;
    for (int i = 0; i < count; ++i)
        result = (this->*move)();
    if (count > 0 && result)
        PlayMenuSound(MENU_SOUND_SCROLL);
    return result;
}

// The selected row stands in the middle cell, so the distance from there is the number of steps:
// with five cells, a click on cell 4 goes down 4 - 2 = 2 rows.
int cMenuCustomList2::OnMouseClickCC(int row)
{
    const int half = m_nSizeMax / 2;
    if (row == half)
        return OnReturn();
    return row < half ? Repeat(&cMenuCustomList2::OnUp, half - row) : Repeat(&cMenuCustomList2::OnDown, row - half);
}

// As above, but clicks on blank cells are dropped before any step is made. With five cells, three
// rows and row 1 selected, cell 0 is blank as 0 < 2 - 1, and cell 4 as 3 - 1 <= 4 - 2; cell 3 goes
// down by one.
int cMenuCustomList2::OnMouseClickNC(int row)
{
    const int half = m_nSizeMax / 2;
    if (row == half)
        return OnReturn();
    if (row < half)
        return row < half - m_nSelected ? 0 : Repeat(&cMenuCustomList2::OnUpCmd, half - row);
    return m_Rows.GetCount() - m_nSelected <= row - half ? 0 : Repeat(&cMenuCustomList2::OnDownCmd, row - half);
}

// p is the window cell taken as the selected one; a click on it confirms, others step by their
// distance from it.
int cMenuCustomList2::OnMouseClickNormal(int row, int p)
{
    if (row == p)
        return OnReturn();
    return row < p ? Repeat(&cMenuCustomList2::OnUpCmd, p - row) : Repeat(&cMenuCustomList2::OnDownCmd, row - p);
}

int cMenuCustomList2::OnMouseClick(float x, float y)
{
    if (!m_pParentPage || !m_pParentPage->RequestFocus(this))
        return 0;
    const bool inColumn = x >= m_aRect[0] && x <= m_aRect[0] + kColumn;
    if (inColumn && y <= m_aRect[1] + kArrowHeight)
        return OnUp();
    if (inColumn && y >= m_aRect[3] - kArrowHeight)
        return OnDown();
    // Both values end up in the divisor of the row calculation, so neither may be zero.
    if (m_nSizeMax <= 0 || m_aRect[3] <= m_aRect[1])
        return 0;
    // Splits the height into equal bands and ignores the gaps: with five rows over 200 units, a
    // click 90 below the top gives int(90 / 40) = 2.
    const int row = int((y - m_aRect[1]) / ((m_aRect[3] - m_aRect[1]) / float(m_nSizeMax)));
    const bool central = m_bySelectionType == CENTRAL_SEL;
    if (m_dwCircular)
        return central ? OnMouseClickCC(row) : OnMouseClickNormal(row, m_nSelected % m_nSizeMax);
    return central ? OnMouseClickNC(row) : OnMouseClickNormal(row, m_nSelected);
}
