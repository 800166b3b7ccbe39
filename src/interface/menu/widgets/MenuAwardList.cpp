/*
 * Shows awards as a scrolling column of rows, each with text and a picture or a 3D model, and
 * steps a selection through them. The rows come from a data link, refreshed by UpdateLink and also
 * on opening when the list is empty. The selection decides which row is drawn first, and both
 * drawing and mouse clicks derive that row from the same method, so a click lands on the row the
 * player sees. Keys and arrow clicks end in one movement method, which applies the selection type
 * and runs the item's command.
 */
#include "interface/menu/widgets/MenuAwardList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "game/base/core/DrawFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menu/widgets/MenuCustomList1.h"
#include "interface/menu/widgets/MenuModelView.h"
#include "interface/menu/widgets/MenuScrollColumn.h"

namespace {

using namespace menu_column;

bool RegisterAwardList()
{
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_AWARD_LIST;
    record->m_Description = "Menu Award List";
    // The record is appended first and its base type value stored afterwards, which works because
    // the value is read only when the export links the records.
    record->m_pPrev = cMenuReplicators::AddMenuItemReplicator(record, MENU_LIST);
    record->m_nBaseType = MENU_LIST;
    return RegisterMenuItemCreator(MENU_AWARD_LIST, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuAwardList>());
    });
}

// Exists for its initialiser, which performs the registration before main.
[[maybe_unused]] const bool s_bRegistered = RegisterAwardList();

} // namespace

cMenuAwardList::cMenuAwardList() : m_Awards(16, 16)
{
    m_nSelected = -1;
}

cMenuAwardList::~cMenuAwardList()
{
    ReleaseList();
}

// The image and model pointers are cleared, not deleted, before the rows go to ClearAwardRows, so
// it cannot reach their targets through a row.
void cMenuAwardList::ReleaseList()
{
    for (int i = 0; i < m_Awards.GetCount(); ++i) {
        tMenuAwardRow& row = *m_Awards.GetAt(i);
        row.m_pnImage = nullptr;
        row.m_ppModel = nullptr;
        row.m_fModelScale = 0.0f;
    }
    ClearAwardRows(&m_Awards);
}

char* cMenuAwardList::GetCommandArgument(char letter)
{
    return SelectedArgument(letter, m_nSelected);
}

void cMenuAwardList::Link(unsigned char id)
{
    m_byLinkId = id;
    // The arrows are hidden only when the binding succeeds for this one link. Linking another id
    // later does not show them again here.
    if (BindMenuLink(LINK_FAMILY_AWARDS, id, m_byLinkKind, m_pfnLink) && id == LINK_AWARD_TOURNAMENT)
        m_dwArrowsShown = 0;
}

void cMenuAwardList::UpdateLink()
{
    guard(cMenuAwardList::UpdateLink);
    if (m_byLinkId == 0)
        return;
    // The refresh may replace the rows, so it is handed ReleaseList to drop them and returns the
    // selection to keep.
    m_nSelected = RefreshRows(m_byLinkKind, m_pfnLink, m_Awards, m_nSelected, [this] { ReleaseList(); });
    unguard;
}

void cMenuAwardList::Update(float dt)
{
    UpdateArrowPulsation(dt, m_chPulsatingArrow, m_fPulsation, m_chPulsationDir, m_byPulsationCount);
}

float cMenuAwardList::TextLeft() const
{
    // The inset is 0.065 of the view width: 41.6 for a width of 640.
    return m_aRect[0] + menu_model::ViewWidth() * 0.040625f * 1.6f;
}

// Keeps the selected row near the middle of the window, except at the ends. With 10 rows and 4
// visible, selection 0 starts at row 0, selection 5 at row 3 and selection 9 at row 6. Selection 1
// would give -1, which the final clamp turns into 0, as it does for a selection of -1.
int cMenuAwardList::FirstShown() const
{
    const int n = m_Awards.GetCount(), v = m_nSizeMax, s = m_nSelected;
    int first;
    if (s == 0)
        first = 0;
    else if (s == n - 1)
        first = n < v ? 0 : n - v;
    else
        first = n < v ? s - n / 2 : s - v / 2;
    return std::max(first, 0);
}

void cMenuAwardList::Draw()
{
    guard(cMenuAwardList::Draw);
    if (m_dwArrowsShown)
        DrawScroll();
    if (m_Awards.GetCount() == 0 || m_nSizeMax <= 0)
        return;
    // Light and camera must be set before DrawList, which may draw models. The bands come first so
    // that rows and lines are drawn over them.
    menu_model::SetModelLight();
    menu_model::SetModelCamera();
    const int first = FirstShown();
    DrawItemsBackground(first);
    DrawList(first);
    DrawHorizLines();
    unguard;
}

void cMenuAwardList::DrawItemsBackground(int first)
{
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], h = RowPitch();
    const float left = m_dwArrowsShown ? L + 29.0f : L + 3.0f;
    // Bands are drawn for every visible slot, even those past the last row. With T = 100 and a
    // pitch of 50, the first band runs from 102.5 to 151 and the second from 154.5 to 201.
    for (int k = 0; k < m_nSizeMax; ++k) {
        const float top = k == 0 ? T + 2.5f : T + float(k) * h + 4.5f;
        const float band[4] = { left, top, R - 3.0f, T + float(k + 1) * h + 1.0f };
        Sprite(band, first + k == m_nSelected ? kFocusBand : kNormalBand, m_nShader, m_dwColor);
    }
}

void cMenuAwardList::DrawList(int first)
{
    const float T = m_aRect[1], R = m_aRect[2], h = RowPitch();
    // Splits the space right of the text inset in half. With X = 100 and R = 500, H is 200: text
    // spans 100 to 300, a picture of kind 1 spans 360 to 474 and one of kind 2 spans 300 to 474.
    const float X = TextLeft(), H = (R - X) * 0.5f;
    const int n = m_Awards.GetCount();
    for (int i = first; i < first + m_nSizeMax && i < n; ++i) {
        const tMenuAwardRow& row = *m_Awards.GetAt(i);
        const float top = T + float(i - first) * h, bottom = top + h;
        if (row.m_pszText) {
            // The label says what the award is: a name alone tells the player nothing.
            const std::string text = std::string(row.m_pszLabel ? row.m_pszLabel : "") + row.m_pszText;
            const float rect[4] = { X, top, X + H, bottom };
            PrintStrA(rect, text.c_str(), m_fScale, i == m_nSelected ? m_dwFocusColor : m_dwColorString,
                      int(m_dwAlign), m_bySplit);
        }
        // Only the low byte selects the kind. Image and model are read through their pointers at
        // each draw, so a changed value shows at once; an image of -1 draws no picture.
        const uint8_t kind = uint8_t(row.m_dwKind & 0xFF);
        if ((kind == 1 || kind == 2) && row.m_pnImage && *row.m_pnImage != -1) {
            const float picture[4] = { kind == 1 ? X + 1.3f * H : X + H, top + 10.0f, R - 26.0f, bottom - 10.0f };
            DrawSpriteMod(picture, kPictureMap, *row.m_pnImage, m_dwColor);
        } else if (kind == 3 && row.m_ppModel && *row.m_ppModel) {
            DrawModel3D(*row.m_ppModel, X + 1.3f * H, top, R, bottom, row.m_fModelScale, row.m_fModelAngle);
        }
    }
}

// Scale, position and angles are written into the model and stay there after the draw, so each row
// sets them again. The model must not be null, which DrawList checks.
void cMenuAwardList::DrawModel3D(cModel* model, float left, float top, float right, float bottom, float scale,
                                 float angle)
{
    const tVect3 one(1.0f, 1.0f, 1.0f);
    model->SetScaleRel(&one);
    const float rect[4] = { left, top, right, bottom };
    const tVect3 position = menu_model::RectCentre(rect, 1.0f);
    model->SetPos(&position);
    const tVect3 scaled(scale, scale, scale);
    model->SetScaleRel(&scaled);
    const tVect3 angles(0.0f, angle, 0.0f);
    model->SetRotRelAngles(&angles);
    model->Draw();
}

void cMenuAwardList::DrawHorizLines()
{
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], B = m_aRect[3], h = RowPitch();
    const bool shown = m_dwArrowsShown != 0;
    for (int k = 0; k < m_nSizeMax; ++k) {
        const float line[4] = { shown ? L + 28.0f : L, T + float(k) * h, R - 2.0f, T + float(k) * h + 5.0f };
        Sprite(line, kHorizLine, m_nShader, m_dwColor);
    }
    const float left = shown ? L + 26.0f : L - 1.2f;
    const float verticals[2][4] = { { left, T + 1.824f, left + 5.0f, B + 2.5f }, { R - 5.0f, T + 1.824f, R, B + 2.5f } };
    for (const auto& line : verticals)
        Sprite(line, kVertLine, m_nShader, m_dwColor);
}

void cMenuAwardList::DrawScroll()
{
    const float L = m_aRect[0], T = m_aRect[1], B = m_aRect[3];
    const float background[4] = { L, T + 5.0f, L + kColumn, B - 5.0f };
    // The arrow boxes repeat the rectangles that OnMouseClick tests, so both places must change
    // together.
    const float up[4] = { L, T + 5.0f, L + kColumn, T + 35.0f };
    const float down[4] = { L, B - 35.0f, L + kColumn, B - 5.0f };
    // The namespace is spelled out because the member of the same name would hide the function.
    menu_column::DrawScroll(background, up, down, m_chPulsatingArrow, m_fPulsation, m_nShader, m_dwColor);
}

int cMenuAwardList::Move(bool down)
{
    m_fPulsation = 0.0f;
    m_byPulsationCount = 0;
    m_chPulsatingArrow = down ? 3 : 2;
    const int count = m_Awards.GetCount();
    if (m_bySelectionType == NORMAL_SEL) {
        // Adding count keeps the dividend from going negative, as % would then give a negative
        // index. With 5 rows, Up from 0 gives 4 and Down from 4 gives 0.
        if (count > 0)
            m_nSelected = down ? (m_nSelected + 1) % count : (m_nSelected - 1 + count) % count;
    } else {
        m_nSelected += down ? 1 : -1;
    }
    const bool past = down ? m_nSelected > count - 1 : m_nSelected < 0;
    if (past && m_bySelectionType == CENTRAL_SEL) {
        // Clamped into 0..count-1, which is empty without rows: Up ends at 0, Down at -1.
        m_nSelected = m_nSelected < 0 ? 0 : m_nSelected > count - 1 ? count - 1 : m_nSelected;
        // A step blocked at an end counts as handled but runs no command and plays no scroll
        // sound; the arrow has already been set pulsing.
        return 1;
    }
    if (count > 0)
        RunCommand(down ? ITEM_COMMAND_DOWN : ITEM_COMMAND_UP, MENU_SOUND_SCROLL);
    return 1;
}

int cMenuAwardList::OnUp() { return Move(false); }
int cMenuAwardList::OnDown() { return Move(true); }

int cMenuAwardList::OnReturn()
{
    RunCommand(ITEM_COMMAND_PRIM, MENU_SOUND_PUSH);
    return 1;
}

int cMenuAwardList::OnOpen()
{
    // Rows already present are kept on reopening. If there are still none after the update, the
    // selection stays as it was and the open command does not run.
    if (m_Awards.GetCount() == 0)
        UpdateLink();
    if (m_Awards.GetCount() > 0) {
        m_nSelected = 0;
        RunCommand(ITEM_COMMAND_OPEN, MENU_SOUND_NONE);
    }
    return 1;
}

int cMenuAwardList::OnClickItem(float x, float y)
{
    const float L = m_aRect[0], T = m_aRect[1], R = m_aRect[2], B = m_aRect[3];
    if (!Inside(x, y, L + 36.0f, T + 10.0f, R - 10.0f, B - 10.0f) || m_nSizeMax <= 0)
        return 0;
    // With T = 100 and a pitch of 50, a click at y = 230 gives 2.6, hence slot 2; if row 3 is
    // shown first, the target is row 5.
    const int row = int(std::trunc((y - T) / RowPitch()));
    return StepTo(*this, FirstShown() + row);
}

int cMenuAwardList::OnMouseClick(float x, float y)
{
    const float L = m_aRect[0], T = m_aRect[1], B = m_aRect[3];
    if (Inside(x, y, L, T + 5.0f, L + kColumn, T + 35.0f))
        return OnUp();
    if (Inside(x, y, L, B - 35.0f, L + kColumn, B - 5.0f))
        return OnDown();
    return OnClickItem(x, y);
}
