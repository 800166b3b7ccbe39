/*
 * Shows a ranking board as a scrolling table and turns keys and clicks into moves of a single
 * selection. Link stores the data link, UpdateLink refreshes m_Board and the selection from it,
 * and Draw derives the visible window from m_nSelected through FirstShown before painting bands,
 * text, lines and arrows. OnUp, OnDown and clicks on the arrows all go through Move, which also
 * starts the arrow pulsation that Update advances. Drawing and click handling use the same
 * LinePitch and the same offsets from m_aRect, so a layout change has to be made in both.
 */
#include "interface/menu/widgets/MenuTournamentPlacesList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/data/GameData.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menu/widgets/MenuCustomList1.h"
#include "interface/menu/widgets/MenuScrollColumn.h"
#include "interface/menudata/MenuFormat.h"
#include "interface/menudata/TournamentLinks.h"

namespace {

using namespace menu_column;

// The record is linked into the replicator chain and has to outlive this call, so it is allocated
// here and not freed.
bool RegisterPlacesList()
{
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_TOURNAMENT_PLACES_LIST;
    record->m_Description = "Menu Tournament Places List";
    record->m_pPrev = cMenuReplicators::AddMenuItemReplicator(record, MENU_LIST);
    record->m_nBaseType = MENU_LIST;
    return RegisterMenuItemCreator(MENU_TOURNAMENT_PLACES_LIST, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuTournamentPlacesList>());
    });
}

// Initialising this constant is what runs the registration, during static initialisation. Nothing
// reads it afterwards, hence the attribute.
[[maybe_unused]] const bool s_bRegistered = RegisterPlacesList();

void PlayMenuSound(int id)
{
    if (g_pMenuManager)
        g_pMenuManager->PlaySound(id);
}

// The tournament whose results are listed: the one the backup index keeps.
const tTourStruct* ListedTour()
{
    // The index is checked against the number of tournaments and the array size before an address
    // is taken. A null result makes the score header empty and the scores plain whole numbers.
    const int index = g_GameData.m_bySavedTour2;
    return index < g_GameData.m_byTours && index < MAX_TOURNAMENTS ? &g_GameData.m_aTours[index] : nullptr;
}

} // namespace

cMenuTournamentPlacesList::cMenuTournamentPlacesList() : m_Board(16, 16)
{
    m_nSelected = -1;
}

cMenuTournamentPlacesList::~cMenuTournamentPlacesList()
{
    ReleaseList();
}

// The destructor and the refresh in UpdateLink both empty the board through this method.
void cMenuTournamentPlacesList::ReleaseList()
{
    ClearBoardRows(&m_Board);
}

char* cMenuTournamentPlacesList::GetCommandArgument(char letter)
{
    return SelectedArgument(letter, m_nSelected);
}

void cMenuTournamentPlacesList::Link(unsigned char id)
{
    // The id is kept for more than the refresh: ScoreHeader and FormatScore compare it to tell a
    // tournament board from the ranking.
    m_byLinkId = id;
    BindMenuLink(LINK_FAMILY_PLACES, id, m_byLinkKind, m_pfnLink);
}

void cMenuTournamentPlacesList::UpdateLink()
{
    guard(cMenuTournamentPlacesList::UpdateLink);
    // Id 0 stands for no link, so the board and the selection stay as they are.
    if (m_byLinkId == 0)
        return;
    m_nSelected = RefreshRows(m_byLinkKind, m_pfnLink, m_Board, m_nSelected, [this] { ReleaseList(); });
    unguard;
}

void cMenuTournamentPlacesList::Update(float dt)
{
    UpdateArrowPulsation(dt, m_chPulsatingArrow, m_fPulsation, m_chPulsationDir, m_byPulsationCount);
}

float cMenuTournamentPlacesList::LinePitch() const
{
    // The header takes one line beside the m_nSizeMax rows: a height of 330 with 10 rows gives 30
    // per line. Callers check that m_nSizeMax is positive first, which keeps the divisor above
    // zero.
    return (m_aRect[3] - m_aRect[1]) / float(m_nSizeMax + 1);
}

int cMenuTournamentPlacesList::FirstShown() const
{
    // With 20 rows and a window of 7, half is 3: selection 2 starts at row 0, selection 10 at row
    // 7, and selection 17 lies past 16, so the window stops at row 13 and ends on row 19.
    const int count = m_Board.GetCount(), half = m_nSizeMax / 2, s = m_nSelected;
    int first;
    if (s < half)
        first = 0;
    else if (s > count - half - 1)
        first = count - m_nSizeMax;
    else
        first = s - half;
    // A board shorter than the window gives a negative start: 4 rows in a window of 7 with
    // selection 3 give -3, which becomes 0.
    return std::max(first, 0);
}

const char* cMenuTournamentPlacesList::ScoreHeader() const
{
    if (m_byLinkId != LINK_TOURNAMENT_PLACES_LIST)
        return "POINTS";
    const tTourStruct* tour = ListedTour();
    return tour ? tour->m_szScoring : "";
}

void cMenuTournamentPlacesList::FormatScore(float value, char* out, int capacity) const
{
    // Outside a tournament board the type is empty, so no unit matches and the value is printed as
    // a whole number, cut toward zero: 12.9 gives "12".
    const char* type = m_byLinkId == LINK_TOURNAMENT_PLACES_LIST ? ScoreHeader() : "";
    if (strcasecmp(type, "WEIGHT") == 0)
        ConvertMass(value, out, size_t(capacity));
    else if (strcasecmp(type, "LENGTH") == 0)
        TruncLength(value, out, size_t(capacity));
    else if (strcasecmp(type, "TIME") == 0)
        CalcTime(value, out, size_t(capacity));
    else
        std::snprintf(out, size_t(capacity), "%d", int(std::trunc(value)));
}

void cMenuTournamentPlacesList::Draw()
{
    // Both checks protect divisions further down: DrawList takes a remainder by the row count, and
    // LinePitch divides by the window size plus one.
    if (m_Board.GetCount() == 0 || m_nSizeMax <= 0)
        return;
    const int first = FirstShown();
    DrawItemsBackground(first);
    DrawList(first);
    DrawLines();
    DrawScroll();
}

void cMenuTournamentPlacesList::DrawItemsBackground(int first)
{
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], h = LinePitch();
    // The loop runs once more than there are rows because band 0 lies behind the header. Board row
    // i - 1 therefore belongs to band i, which is why the selection is compared with one added:
    // with first 7 and row 10 selected, band 4 is highlighted.
    for (int i = first; i <= first + m_nSizeMax; ++i) {
        const int k = i - first;
        const float* mapping = i == m_nSelected + 1 ? kFocusBand : kNormalBand;
        const float top = T + 10.0f + float(k) * h, bottom = T + float(k + 1) * h;
        const float boxes[3][4] = { { L + 36.0f, top, L + 106.0f, bottom },
                                    { L + 121.0f, top, L + 311.0f, bottom },
                                    { L + 331.0f, top, R - 10.0f, bottom } };
        for (const auto& box : boxes)
            Sprite(box, mapping, m_nShader, m_dwColor);
    }
}

void cMenuTournamentPlacesList::DrawList(int first)
{
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], h = LinePitch();
    const int align = int(m_dwAlign);
    // The header and the rows are printed through the same rectangles, which keeps the three
    // columns aligned.
    const auto columns = [&](float top, float bottom, const char* place, const char* name, const char* score,
                             uint32_t colour) {
        const float rects[3][4] = { { L + 26.0f, top, L + 111.0f, bottom },
                                    { L + 116.0f, top, L + 321.0f, bottom },
                                    { L + 321.0f, top, R, bottom } };
        PrintStrA(rects[0], place, m_fScale, colour, align, 0);
        PrintStrA(rects[1], name, m_fScale, colour, align, 0);
        PrintStrA(rects[2], score, m_fScale, colour, align, 0);
    };
    columns(T + 10.0f, T + h, "PLACE", "NAME", ScoreHeader(), m_dwColorString);
    const int count = m_Board.GetCount();
    for (int r = 0; r < m_nSizeMax; ++r) {
        // The remainder wraps a short board: 3 rows in a window of 7 appear as 0, 1, 2, 0, 1, 2,
        // 0.
        const tBoardRow& row = *m_Board.GetAt((first + r) % count);
        char place[16], score[64];
        std::snprintf(place, sizeof place, "%d", row.m_nPlace);
        FormatScore(row.m_fValue, score, sizeof score);
        const char* name = row.m_pszName;
        if (!name)
            name = GetPlayerName();
        uint32_t colour = m_dwColorString;
        // The unwrapped index is compared, so a repeated copy of the selected row is not
        // highlighted. The next test looks at the row's own name because the local one may already
        // hold the player's.
        if (first + r == m_nSelected)
            colour = m_dwFocusColor;
        else if (!row.m_pszName)
            colour = kPlayerColour;
        // Row r sits on line r + 1, below the header. With a pitch of 30 the first row's text
        // spans T + 37 to T + 62.
        columns(T + float(r + 1) * h + 7.0f, T + float(r + 2) * h + 2.0f, place, name ? name : "", score, colour);
    }
}

void cMenuTournamentPlacesList::DrawLines()
{
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], B = m_aRect[3], h = LinePitch();
    const float horiz[3][4] = { { L + 1.0f, T, R - 0.795f, T + 5.0f },
                                { L + 1.0f, B, R - 0.795f, B + 5.0f },
                                { L + 27.0f, T + h, R - 0.795f, T + h + 5.0f } };
    for (const auto& line : horiz)
        Sprite(line, kHorizLine, m_nShader, m_dwColor);
    // The first three positions are the left edges of the text columns in DrawList; the last
    // closes the table on the right.
    for (const float x : { L + 26.0f, L + 111.0f, L + 321.0f, R - 5.0f }) {
        const float line[4] = { x, T + 2.0f, x + 5.0f, B + 2.5f };
        Sprite(line, kVertLine, m_nShader, m_dwColor);
    }
}

void cMenuTournamentPlacesList::DrawScroll()
{
    const float L = m_aRect[0], T = m_aRect[1], B = m_aRect[3];
    const float background[4] = { L, T + 5.0f, L + kColumn, B };
    const float up[4] = { L, T + 5.0f, L + kColumn, T + 35.0f };
    const float down[4] = { L, B - 30.0f, L + kColumn, B };
    // The qualified name is needed: inside the class, a plain DrawScroll would find this method
    // and not the shared function.
    menu_column::DrawScroll(background, up, down, m_chPulsatingArrow, m_fPulsation, m_nShader, m_dwColor);
}

int cMenuTournamentPlacesList::Move(bool down)
{
    m_fPulsation = 0.0f;
    m_byPulsationCount = 0;
    const int count = m_Board.GetCount();
    const int8_t arrow = down ? 3 : 2;
    bool pulsate;
    if (m_bySelectionType == NORMAL_SEL) {
        pulsate = count >= 2;
        // Adding count keeps the dividend from going negative on Up: with 5 rows, 0 becomes 4, and
        // Down takes 4 back to 0. The check on count avoids a remainder by zero.
        if (count > 0)
            m_nSelected = down ? (m_nSelected + 1) % count : (m_nSelected - 1 + count) % count;
    } else {
        // Whether the arrow pulsates is decided before the step, since the step itself is
        // unconditional and may land one past either end.
        pulsate = count >= 2 && (down ? m_nSelected < count - 1 : m_nSelected >= 1);
        m_nSelected += down ? 1 : -1;
    }
    if (pulsate)
        PlayMenuSound(MENU_SOUND_SCROLL);
    m_chPulsatingArrow = pulsate ? arrow : -1;
    const bool past = down ? m_nSelected > count - 1 : m_nSelected < 0;
    // A stopping board hit at its end returns here without a command: with 5 rows, Down from row 4
    // gives 5, which is set back to 4.
    if (past && m_bySelectionType == CENTRAL_SEL) {
        // Clamped into 0..count-1, which is empty without rows: Up ends at 0, Down at -1.
        m_nSelected = m_nSelected < 0 ? 0 : m_nSelected > count - 1 ? count - 1 : m_nSelected;
        return 1;
    }
    // No move runs a command on an empty board (a wrapping one changes nothing).
    if (count == 0)
        return 1;
    // The selection has already moved, so GetCommandArgument answers for the new row while the
    // command runs.
    if (const char* command = GetCommand(down ? ITEM_COMMAND_DOWN : ITEM_COMMAND_UP)) {
        ExecCommand(command, 1);
        PlayMenuSound(down ? MENU_SOUND_SCROLL : MENU_SOUND_NONE);
    }
    return 1;
}

int cMenuTournamentPlacesList::CanLoseFocus(int direction)
{
    // On an empty board last is -1, so a stopping list with selection 0 or -1 lets the focus go
    // both up and down.
    const int last = m_Board.GetCount() - 1;
    switch (direction) {
    case JUMP_UP: return m_bySelectionType != NORMAL_SEL && m_nSelected <= 0;
    case JUMP_DOWN: return m_bySelectionType != NORMAL_SEL && m_nSelected >= last;
    default: return cMenuList::CanLoseFocus(direction);
    }
}

int cMenuTournamentPlacesList::OnUp() { return Move(false); }
int cMenuTournamentPlacesList::OnDown() { return Move(true); }

int cMenuTournamentPlacesList::OnReturn()
{
    RunCommand(ITEM_COMMAND_PRIM, MENU_SOUND_PUSH);
    return 1;
}

int cMenuTournamentPlacesList::OnOpen()
{
    if (m_Board.GetCount() > 0) {
        // The selection is reset before the open command, so that an argument taken from it
        // belongs to the first row.
        m_nSelected = 0;
        RunCommand(ITEM_COMMAND_OPEN, MENU_SOUND_NONE);
    }
    return 1;
}

int cMenuTournamentPlacesList::ScrollUp(float x, float y) const
{
    const float L = m_aRect[0], T = m_aRect[1];
    // This must stay the rectangle that DrawScroll paints for the up arrow, and ScrollDown's that
    // of the down arrow.
    return Inside(x, y, L, T + 5.0f, L + kColumn, T + 35.0f) ? 1 : 0;
}

int cMenuTournamentPlacesList::ScrollDown(float x, float y) const
{
    const float L = m_aRect[0], B = m_aRect[3];
    return Inside(x, y, L, B - 30.0f, L + kColumn, B) ? 1 : 0;
}

int cMenuTournamentPlacesList::OnClickItem(float x, float y)
{
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], B = m_aRect[3];
    if (!Inside(x, y, L + 36.0f, T + 10.0f, R - 10.0f, B - 10.0f) || m_nSizeMax <= 0)
        return 0;
    const int row = int(std::trunc((y - T) / LinePitch())) - 1;
    return StepTo(*this, FirstShown() + row);
}

int cMenuTournamentPlacesList::OnMouseClick(float x, float y)
{
    if (ScrollUp(x, y))
        return OnUp();
    if (ScrollDown(x, y))
        return OnDown();
    return OnClickItem(x, y);
}
