/*
 * Runs the sideways selector and holds the pulse helpers that other list widgets share. Keys,
 * wheel and clicks end in Move, which changes the selection at once and starts two timers: the
 * blend that slides the texts and the pulsation of the arrow used. Update runs both down, and Draw
 * picks a layout from the row count, the selection type and the blend direction. While a slide
 * runs, the layout is still the one around the old row m_chBlendFrom, and the Blended functions
 * shift its cells towards the new one. A blend direction of -1 means no slide: the rows are then
 * drawn at rest.
 */
#include "interface/menu/widgets/MenuCustomList1.h"

#include <algorithm>

#include "game/base/core/DrawFuncs.h"
#include "game/base/core/GeomFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"

namespace {

bool RegisterCustomList1()
{
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_CUSTOM_LIST1;
    record->m_Description = "Menu Custom List1";
    record->m_pPrev = cMenuReplicators::AddMenuItemReplicator(record, MENU_LIST);
    record->m_nBaseType = MENU_LIST;
    return RegisterMenuItemCreator(MENU_CUSTOM_LIST1, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuCustomList1>());
    });
}

// Initialising this constant registers the type before any menu code asks for it by way of main.
[[maybe_unused]] const bool s_bRegistered = RegisterCustomList1();

constexpr float kFocusBack[4] = { 245.0f, 370.0f, 401.0f, 410.0f };
constexpr float kFocusBackMap[4] = { 0.465251f, 0.505484f, 0.485039f, 0.534735f };
// The three frame pieces join without a gap: 240 to 260, 260 to 386 and 386 to 406. Together they
// cover kFrame, so a change to one must be carried to the others and to kFrameWidth.
constexpr float kFrameMiddle[4] = { 260.0f, 360.0f, 386.0f, 420.0f };
constexpr float kFrameMiddleMap[4] = { 0.348519f, 0.805616f, 0.388383f, 0.99568f };
constexpr float kFrameLeft[4] = { 240.0f, 360.0f, 260.0f, 420.0f };
constexpr float kFrameLeftMap[4] = { 0.307517f, 0.805616f, 0.347381f, 0.99568f };
constexpr float kFrameRight[4] = { 386.0f, 360.0f, 406.0f, 420.0f };
constexpr float kFrameRightMap[4] = { 0.455581f, 0.805616f, 0.495444f, 0.99568f };
constexpr float kMaskMap[4] = { 0.888889f, 0.855513f, 0.915152f, 0.939164f };
// The right arrow's picture with its u coordinates swapped, which mirrors it.
constexpr float kLeftArrowMap[4] = { 0.929329f, 0.0147059f, 0.867138f, 0.0975936f };
constexpr float kRightArrowMap[4] = { 0.867138f, 0.0147059f, 0.929329f, 0.0975936f };
constexpr uint32_t kLockedFocusColour = 0xFFC0C0C0;

void PlayMenuSound(int id)
{
    if (g_pMenuManager)
        g_pMenuManager->PlaySound(id);
}

} // namespace

void UpdateTextPulse(float dt, float& pulse, int8_t& direction)
{
    if (pulse <= 0.0f)
        direction = 1;
    if (pulse >= 0.25f)
        direction = -1;
    pulse = std::clamp(pulse + float(direction) * dt, 0.0f, 0.25f);
}

// Counts the times the pulsation reaches 0 and stops at the second, setting arrow to -1. Move
// starts it at the maximum with count 0: it falls to 0 (count 1), rises, falls again (count 2),
// and the next call ends it. A start at 0 is counted by the very first call, which leaves one rise
// and fall.
void UpdateArrowPulsation(float dt, int8_t& arrow, float& time, int8_t& direction, uint8_t& count)
{
    if (count > 1) {
        arrow = -1;
        return;
    }
    if (time <= 0.0f) {
        direction = 1;
        ++count;
    }
    if (time >= cMenuList::kPulsationMax)
        direction = -1;
    time = std::clamp(time + float(direction) * dt, 0.0f, cMenuList::kPulsationMax);
}

// A time of 0 gives the full rectangle and kPulsationMax the shrunk one. An arrow 35 wide and 25
// high shrinks by 3.5 at either side and 2.5 at top and bottom, to 28 by 20.
void PulsedRect(const float* full, float time, float* out)
{
    const float dx = (full[2] - full[0]) * 0.1f, dy = (full[3] - full[1]) * 0.1f;
    const float shrunk[4] = { full[0] + dx, full[1] + dy, full[2] - dx, full[3] - dy };
    const float t = time / cMenuList::kPulsationMax;
    for (int i = 0; i < 4; ++i)
        out[i] = full[i] + (shrunk[i] - full[i]) * t;
}

// The inset is a fixed number of units, unlike the share of the size taken by PulsedRect, so the
// rectangle must be larger than 5.2 by 6.
void InsetPulsedRect(const float* full, float time, float* out)
{
    const float shrunk[4] = { full[0] + 2.6f, full[1] + 3.0f, full[2] - 2.6f, full[3] - 3.0f };
    LerpRet(full, shrunk, out, time, cMenuList::kPulsationMax);
}

cMenuCustomList1::cMenuCustomList1()
{
    m_dwType |= MENU_CUSTOM_LIST1;
    m_nSizeMax = 3;
}

void cMenuCustomList1::Sprite(const float* rect, const float* mapping) const
{
    if (m_nShader != -1)
        DrawSpriteMod(rect, mapping, m_nShader, m_dwColor);
}

void cMenuCustomList1::Print(const float* rect, const char* text, float scale, uint32_t colour) const
{
    if (text)
        PrintStrA(rect, text, scale, colour, int(m_dwAlign), 0);
}

// Shares the space between the left margin and the frame among the cells on one side. With the
// widget's left at 20 and three cells, half is 1 and the width (240 - 55) / 1 = 185; five cells
// give 92.5.
float cMenuCustomList1::CellWidth() const
{
    const int half = m_nSizeMax / 2;
    return half > 0 ? (kFrame[0] - (m_aRect[0] + kSideMargin)) / float(half) : 0.0f;
}

void cMenuCustomList1::UpdateBlend(float dt)
{
    m_fBlendTime = std::max(0.0f, m_fBlendTime - dt);
}

void cMenuCustomList1::Update(float dt)
{
    // The text pulse rests while the blend time runs. The direction is cleared one update after
    // the time reaches 0, so the end position of the slide is drawn before the resting layout
    // takes over.
    if (m_fBlendTime <= 0.0f) {
        m_chBlendDir = -1;
        UpdateTextPulse(dt, m_fPulse, m_chPulseDir);
    } else {
        UpdateBlend(dt);
    }
    UpdateArrowPulsation(dt, m_chPulsatingArrow, m_fPulsation, m_chPulsationDir, m_byPulsationCount);
}

// The first slot of the window that puts index in the middle. A circular list adds count so that
// slots stay positive for the modulo: three cells, five rows and index 0 give 0 - 1 + 5 = 4, and
// slots 4, 5, 6 show rows 4, 0, 1. A plain list gives -1 here, and that slot is left blank.
int cMenuCustomList1::FirstSlot(int index) const
{
    const int count = m_Rows.GetCount();
    const int visible = m_dwCircular ? m_nSizeMax : std::min(m_nSizeMax, count);
    return m_dwCircular ? index - (visible - 1) / 2 + count : index - m_nSizeMax / 2;
}

// Returning on an empty list also protects the code below, which takes row 0 and divides by the
// count.
void cMenuCustomList1::Draw()
{
    const int count = m_Rows.GetCount();
    if (count == 0)
        return;
    if (m_pszText) {
        uint32_t colour;
        // With a lone disabled row there is nothing to choose, so the title takes the locked look
        // too.
        if (count == 1 && m_Rows.GetAt(0)->m_nDisabled)
            colour = HasFocus() ? kLockedFocusColour : m_dwDisabledColor;
        else
            colour = HasFocus() ? m_dwFocusColor : m_dwColorString;
        Print(m_aTitle, m_pszText, m_fScale, colour);
    }
    if (count == 1) {
        if (m_bySelectionType == CENTRAL_SEL)
            DrawOneCentered();
        else
            DrawNormalSel();
        return;
    }
    if (m_bySelectionType != CENTRAL_SEL) {
        DrawNormalSel();
        return;
    }
    // Below two cells CellWidth is 0 and the neighbours would have no room.
    if (m_nSizeMax < 2)
        return;
    if (m_chBlendDir == -1)
        DrawOnSelectionType(FirstSlot(m_nSelected));
    else
        DrawBlended(FirstSlot(m_chBlendFrom));
}

void cMenuCustomList1::DrawFocusedItem()
{
    Sprite(kFrameMiddle, kFrameMiddleMap);
    Sprite(kFrameLeft, kFrameLeftMap);
    Sprite(kFrameRight, kFrameRightMap);
}

// Walks the window from left to right with x as the next free edge. With the widget's left at 20
// and a cell width of 185, the cells are 55 to 240, the frame 240 to 406, then 406 to 591.
void cMenuCustomList1::DrawOnSelectionType(int first)
{
    const int count = m_Rows.GetCount();
    const float w = CellWidth();
    float x = m_aRect[0] + kSideMargin;
    for (int slot = first; slot < first + m_nSizeMax; ++slot) {
        const int index = m_dwCircular ? (slot + count) % count : slot;
        if (index < 0 || index >= count) {
            // A slot past either end still uses up its cell, so the rows after it keep their
            // places.
            x += w;
            continue;
        }
        const tMenuListRow& row = *m_Rows.GetAt(index);
        if (index == m_nSelected) {
            Sprite(kFocusBack, kFocusBackMap);
            DrawFocusedItem();
            PrintInFrame(row);
            x = kFrame[2];
        } else if (row.m_pszText) {
            const float cell[4] = { x, kFrame[1], x + w, kFrame[3] };
            Print(cell, row.m_pszText, m_fScale, PlainColour(row));
            x += w;
        }
    }
    if (m_dwArrowsShown)
        DrawScroll(25.0f, 35.0f);
}

// The selected row in the focus frame: breathing in the focus colour while the list has
// the focus, plain otherwise, so that a lone row too shows where the focus is.
void cMenuCustomList1::PrintInFrame(const tMenuListRow& row) const
{
    if (HasFocus())
        Print(kFrame, row.m_pszText, BreathingScale(), row.m_nDisabled ? kLockedFocusColour : m_dwFocusColor);
    else
        Print(kFrame, row.m_pszText, m_fScale, PlainColour(row));
}

void cMenuCustomList1::DrawOneCentered()
{
    Sprite(kFocusBack, kFocusBackMap);
    DrawFocusedItem();
    PrintInFrame(*m_Rows.GetAt(0));
}

// Slots before the middle count from the left margin, those after it from the frame's right edge.
// The slot before first has the remainder -1 and lands one cell outside: with a left of 20 and a
// width of 185, at 55 - 185 = -130. DrawBlended needs that place for the row sliding in.
void cMenuCustomList1::GetPos(float* out, int slot, int first, float w) const
{
    const int count = std::max(1, m_Rows.GetCount());
    const int half = m_nSizeMax / 2;
    const int mid = first + half;
    if (slot < mid) {
        out[0] = float((slot - first) % count) * w + m_aRect[0] + kSideMargin;
        out[2] = out[0] + w;
    } else if (slot > mid) {
        out[0] = float((slot - half - first - 1) % count) * w + kFrame[2];
        out[2] = out[0] + w;
    } else {
        out[0] = kFrame[0];
        out[2] = kFrame[2];
    }
    out[1] = m_aRect[1];
    out[3] = m_aRect[3];
}

// Moves a neighbour by one cell width over the blend, leftwards for a forward move. The factor 5
// here and in the next two functions is 1 / kBlendTime and must change with it.
void cMenuCustomList1::BlendedPos(const float* cell, float* out, float w) const
{
    const float d = (kBlendTime - m_fBlendTime) * 5.0f * w;
    out[0] = m_chBlendDir == 1 ? cell[0] - d : cell[0] + d;
    out[2] = out[0] + w;
}

// The row entering the frame travels one cell while its width goes from w to kFrameWidth. Forward
// with w = 185, it starts at 406 to 591; halfway it is 175.5 wide and spans 323 to 498.5; at the
// end it fills 240 to 406.
void cMenuCustomList1::BlendedNewFocusedPos(const float* cell, float* out, float w) const
{
    const float p = (kBlendTime - m_fBlendTime) * 5.0f;
    const float d = p * w, g = (kFrameWidth - w) * p + w;
    if (m_chBlendDir == 1) {
        out[2] = cell[2] - d;
        out[0] = out[2] - g;
    } else {
        out[0] = cell[0] + d;
        out[2] = out[0] + g;
    }
}

// The counterpart for the row leaving the frame: it travels the frame's width while its own goes
// from 166 to w. Forward with w = 185, it goes from 240 to 406 to 55 to 240, exactly the left
// neighbour's cell.
void cMenuCustomList1::BlendedFocusedPos(const float* cell, float* out, float w) const
{
    const float p = (kBlendTime - m_fBlendTime) * 5.0f;
    const float d = p * kFrameWidth, s = (kFrameWidth - w) * p;
    if (m_chBlendDir == 1) {
        out[2] = cell[2] - d;
        out[0] = out[2] - kFrameWidth + s;
    } else {
        out[0] = cell[0] + d;
        out[2] = out[0] + kFrameWidth - s;
    }
}

void cMenuCustomList1::DrawBlended(int first)
{
    const int count = m_Rows.GetCount();
    const float w = CellWidth();
    Sprite(kFocusBack, kFocusBackMap);
    // Takes one slot more on either side than the window holds, as one of them slides into view
    // during the move.
    for (int slot = first - 1; slot <= first + m_nSizeMax; ++slot) {
        const int index = m_dwCircular ? (slot + count) % count : slot;
        if (index < 0 || index >= count)
            continue;
        float cell[4];
        GetPos(cell, slot, first, w);
        float moved[4] = { 0.0f, kFrame[1], 0.0f, kFrame[3] };
        if (index == m_chBlendFrom)
            BlendedFocusedPos(cell, moved, w);
        else if (index == m_nSelected)
            BlendedNewFocusedPos(cell, moved, w);
        else
            BlendedPos(cell, moved, w);
        const tMenuListRow& row = *m_Rows.GetAt(index);
        Print(moved, row.m_pszText, m_fScale, PlainColour(row));
    }
    // The order matters: the frame goes over the moving texts, the masks then hide what sticks out
    // past the side margins, and the arrows come last because they lie within the masked strips.
    DrawFocusedItem();
    const float leftMask[4] = { 0.0f, 371.0f, m_aRect[0] + kSideMargin, 412.0f };
    const float rightMask[4] = { m_aRect[2] - kSideMargin, 371.0f, 640.0f, 412.0f };
    Sprite(leftMask, kMaskMap);
    Sprite(rightMask, kMaskMap);
    if (m_dwArrowsShown)
        DrawScroll(25.0f, 35.0f);
}

void cMenuCustomList1::DrawNormalSel()
{
    const int count = m_Rows.GetCount();
    if (m_nSizeMax <= 0)
        return;
    const float step = (m_aRect[2] - m_aRect[0] - 80.0f) / float(m_nSizeMax);
    for (int i = 0; i < m_nSizeMax; ++i) {
        const float left = m_aRect[0] + 5.0f + float(i) * step;
        const float cell[4] = { left, m_aRect[1], left + step, m_aRect[3] };
        // With fewer rows than cells the modulo starts over at the first row: three rows in five
        // cells show 0, 1, 2, 0, 1.
        const tMenuListRow& row = *m_Rows.GetAt(i % count);
        uint32_t colour;
        if (HasFocus())
            colour = row.m_nDisabled ? kLockedFocusColour : m_dwFocusColor;
        else
            colour = PlainColour(row);
        Print(cell, row.m_pszText, m_fScale, colour);
    }
    if (!m_dwArrowsShown)
        return;
    // Without the standard scroll the arrows follow the widget's height in the same proportions: a
    // height of 30 gives 30 by 40 with the focus and 25 by 35 without, the fixed sizes used
    // otherwise.
    const float height = m_aRect[3] - m_aRect[1];
    if (m_dwStandardScroll == 0 && HasFocus())
        DrawScroll(height, height * (1.0f / 30.0f) * 40.0f);
    else if (m_dwStandardScroll == 0)
        DrawScroll(height * 0.8333333f, height * 0.8333333f * 0.04f * 35.0f);
    else if (HasFocus())
        DrawScroll(30.0f, 40.0f);
    else
        DrawScroll(25.0f, 35.0f);
}

void cMenuCustomList1::DrawScrollOnNormalSelection(float h, float w, float left, float top, float right, float)
{
    const float widgetHeight = m_aRect[3] - m_aRect[1];
    // Centres the arrow in the height; one taller than the widget starts at its top instead of
    // above it.
    const float o = h > widgetHeight ? 0.0f : (widgetHeight - h) / 2.0f;
    const float leftArrow[4] = { left, top + o, left + w, top + o + h };
    const float rightArrow[4] = { right - w, top + o, right, top + o + h };
    Sprite(leftArrow, kLeftArrowMap);
    Sprite(rightArrow, kRightArrowMap);
}

void cMenuCustomList1::DrawScroll(float arrowHeight, float arrowWidth)
{
    const bool central = m_bySelectionType == CENTRAL_SEL;
    const float top = central ? kFrame[1] : m_aRect[1];
    const float bottom = central ? kFrame[3] : m_aRect[3];
    // A focused list of one cell shows both arrows at the larger size, wherever the selection
    // stands, until a move makes one pulsate.
    if (m_chPulsatingArrow == -1 && HasFocus() && m_nSizeMax == 1 && m_dwArrowsShown) {
        const float h = m_dwStandardScroll == 0 ? m_aRect[3] - m_aRect[1] : 30.0f;
        const float w = m_dwStandardScroll == 0 ? h * (1.0f / 30.0f) * 40.0f : 40.0f;
        DrawScrollOnNormalSelection(h, w, m_aRect[0], top, m_aRect[2], bottom);
        return;
    }
    const float band = bottom - top;
    const float o = arrowHeight > band ? 0.0f : (band - arrowHeight) / 2.0f;
    const int count = m_Rows.GetCount();
    const float arrows[2][4] = { { m_aRect[0], top + o, m_aRect[0] + arrowWidth, top + o + arrowHeight },
                                 { m_aRect[2] - arrowWidth, top + o, m_aRect[2], top + o + arrowHeight } };
    // Index 0 is left and 1 right, the same numbers Move stores in m_chPulsatingArrow.
    const bool shown[2] = { m_dwCircular || m_nSelected > 0, m_dwCircular || m_nSelected < count - 1 };
    const float* maps[2] = { kLeftArrowMap, kRightArrowMap };
    for (int side = 0; side < 2; ++side) {
        if (!shown[side])
            continue;
        if (m_chPulsatingArrow == side) {
            float pulsed[4];
            PulsedRect(arrows[side], m_fPulsation, pulsed);
            Sprite(pulsed, maps[side]);
        } else {
            Sprite(arrows[side], maps[side]);
        }
    }
}

// Returns 0 when the list is empty or its lone row cannot be changed, otherwise 1, even at the end
// of a plain list where the selection stays. In that case the blend direction is -1, and neither
// the command nor the scroll sound follows.
int cMenuCustomList1::Move(bool forward)
{
    m_dwPlayMoveSound = 0;
    const int count = m_Rows.GetCount();
    if (count == 0)
        return 0;
    const int8_t arrow = forward ? 1 : 0;
    if (count == 1) {
        // A locked lone row answers with the error sound and a pulsating arrow, without a slide.
        if (m_Rows.GetAt(0)->m_nDisabled) {
            m_chPulsatingArrow = arrow;
            m_fPulsation = kPulsationMax;
            m_byPulsationCount = 0;
            m_chBlendDir = -1;
            PlayMenuSound(MENU_SOUND_ERROR);
            return 0;
        }
        if (m_nSizeMax > 1) {
            m_chBlendDir = -1;
            m_chPulsatingArrow = -1;
            return 0;
        }
    }
    // Must be stored before the selection changes, since the slide is laid out around the old row.
    // As an int8_t it can name rows up to 127.
    m_chBlendFrom = int8_t(m_nSelected);
    if (m_dwCircular) {
        m_chBlendDir = arrow;
        // Adding count before the modulo keeps a step back from row 0 positive: with five rows, (0
        // - 1 + 5) % 5 = 4.
        m_nSelected = forward ? (m_nSelected + 1) % count : (m_nSelected - 1 + count) % count;
    } else {
        const bool atEnd = forward ? m_nSelected == count - 1 : m_nSelected == 0;
        m_chBlendDir = atEnd ? -1 : arrow;
        m_nSelected = std::clamp(m_nSelected + (forward ? 1 : -1), 0, count - 1);
    }
    m_fBlendTime = kBlendTime;
    m_chPulsatingArrow = arrow;
    m_fPulsation = kPulsationMax;
    m_byPulsationCount = 0;
    if (m_chBlendDir != -1) {
        if (const char* command = GetCommand(forward ? ITEM_COMMAND_RIGHT : ITEM_COMMAND_LEFT)) {
            ExecCommand(command, 1);
            PlayMenuSound(MENU_SOUND_NONE);
        }
        PlayMenuSound(MENU_SOUND_SCROLL);
    }
    return 1;
}

int cMenuCustomList1::OnLeft() { return Move(false); }
int cMenuCustomList1::OnRight() { return Move(true); }

int cMenuCustomList1::OnUp()
{
    m_dwPlayMoveSound = 0;
    RunCommand(ITEM_COMMAND_UP, MENU_SOUND_SCROLL);
    return 1;
}

int cMenuCustomList1::OnDown()
{
    m_dwPlayMoveSound = 0;
    RunCommand(ITEM_COMMAND_DOWN, MENU_SOUND_SCROLL);
    return 1;
}

// The focus may leave to the left from the first row of a normal list; a central one keeps it.
int cMenuCustomList1::FocusLeft()
{
    return m_bySelectionType == NORMAL_SEL && m_nSelected == 0;
}

int cMenuCustomList1::FocusRight()
{
    return m_bySelectionType == NORMAL_SEL && m_nSelected == m_Rows.GetCount() - 1;
}

int cMenuCustomList1::OnScrollLeft(float x, float y) const
{
    // The arrow's area has the width of the unfocused arrow, 35 for a height of 30, and is bounded
    // by the widget's height. With the standard scroll the side margin counts and y is not tested.
    if (m_dwStandardScroll == 0)
        return x >= m_aRect[0] && x <= m_aRect[0] + (m_aRect[3] - m_aRect[1]) * 0.8333333f * 0.04f * 35.0f &&
               y >= m_aRect[1] && y <= m_aRect[3];
    return x >= m_aRect[0] && x <= m_aRect[0] + kSideMargin;
}

int cMenuCustomList1::OnScrollRight(float x, float y) const
{
    if (m_dwStandardScroll == 0)
        return x <= m_aRect[2] && x >= m_aRect[2] - (m_aRect[3] - m_aRect[1]) * 0.8333333f * 0.04f * 35.0f &&
               y >= m_aRect[1] && y <= m_aRect[3];
    return x <= m_aRect[2] && x >= m_aRect[2] - kSideMargin;
}

// Reacts to the nearest neighbour on either side, with a dead strip of 35 next to the frame. With
// the widget's left at 20 and three cells, step is 220: 55 to 205 moves left, 441 to 591 moves
// right, and the frame confirms.
int cMenuCustomList1::OnMouseClickCentralSel(float x, float step)
{
    if (x > kFrame[0] - step + kSideMargin && x < kFrame[0] - kSideMargin)
        return OnLeft();
    if (x > kFrame[2] + kSideMargin && x < kFrame[2] + step - kSideMargin)
        return OnRight();
    if (x > kFrame[0] && x < kFrame[2])
        return OnReturn();
    return 0;
}

// A click beside the selected cell moves one row towards it, however far away it lies.
int cMenuCustomList1::OnMouseClickNormalSel(float x, float step)
{
    const int i = int((x - m_aRect[0] - kSideMargin) / step);
    if (i == m_nSelected)
        return OnReturn();
    return i < m_nSelected ? OnLeft() : OnRight();
}

int cMenuCustomList1::OnMouseClick(float x, float y)
{
    if (!m_pParentPage || !m_pParentPage->RequestFocus(this))
        return 0;
    // The arrows are tested before the cells, so a click on the side margins steps and does not
    // reach the cell arithmetic.
    if (OnScrollLeft(x, y))
        return OnLeft();
    if (OnScrollRight(x, y))
        return OnRight();
    const int half = m_nSizeMax / 2;
    // With fewer than two cells the division below would be by zero.
    if (half == 0)
        return 0;
    const float step = (kFrame[0] - m_aRect[0]) / float(half);
    return m_bySelectionType == CENTRAL_SEL ? OnMouseClickCentralSel(x, step) : OnMouseClickNormalSel(x, step);
}
