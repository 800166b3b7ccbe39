/*
 * Enters the two button types in the menu's item registry during static initialisation, and
 * animates and draws them. The plain button moves a pulse in Update and turns it into a text scale
 * in Draw. The custom button counts down a bar timer instead: OnParentFocus arms it, Update runs
 * it down once the top page has settled, and DrawUnderItems turns what is left into the bar's
 * length. Both read the focus flag at draw time, so a focus change needs no further call to alter
 * frame and text.
 */
#include "interface/menu/widgets/MenuButton.h"

#include <algorithm>

#include "game/base/core/DrawFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menu/widgets/MenuAnim.h"

namespace {

bool RegisterButtons()
{
    using R = cMenuReplicators;
    auto* button = new tMenuReplicator;
    button->m_CreateFunc = "CreateItem";
    button->m_nType = MENU_BUTTON;
    button->m_Description = "Menu Button";
    button->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("FocusColor", "SetFocusColor", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD") })),
    });
    button->m_pPrev = R::AddMenuItemReplicator(button, MENU_STRING);
    button->m_nBaseType = MENU_STRING;

    // Names MENU_BUTTON as its base, so the plain button's record is added first.
    auto* custom = new tMenuReplicator;
    custom->m_CreateFunc = "CreateItem";
    custom->m_nType = MENU_CUSTOM_BUTTON;
    custom->m_Description = "Menu Custom Button";
    custom->m_pPrev = R::AddMenuItemReplicator(custom, MENU_BUTTON);
    custom->m_nBaseType = MENU_BUTTON;

    const bool made = RegisterMenuItemCreator(MENU_BUTTON, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuButton>());
    });
    // This call stands left of the && so that the second creator is registered even when the first
    // failed; the other way round the short circuit would skip it.
    return RegisterMenuItemCreator(MENU_CUSTOM_BUTTON, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuCustomButton>());
    }) && made;
}

// Initialising this constant is what runs the registration.
[[maybe_unused]] const bool s_bRegistered = RegisterButtons();

// Left cap, middle, right cap.
constexpr float kFocusedPieces[3][4] = {
    { 0.865124f, 0.641239f, 0.899441f, 0.80287f },
    { 0.8994f, 0.641239f, 0.9632f, 0.80287f },
    { 0.963288f, 0.641239f, 0.997606f, 0.80287f },
};
constexpr float kUnfocusedPieces[3][4] = {
    { 0.31491f, 0.639903f, 0.357326f, 0.804136f },
    { 0.357326f, 0.639903f, 0.456656f, 0.804136f },
    { 0.456656f, 0.639903f, 0.4893f, 0.804136f },
};
constexpr float kBarMapping[4] = { 0.979275f, 0.241176f, 0.993782f, 0.301961f };

} // namespace

bool TopPageAnimsOver(bool* hasTop)
{
    // The cast gives null both without a top menu and for one that is not a cMenuPage, so hasTop
    // is false in either case.
    const auto* page = g_pMenuManager ? dynamic_cast<const cMenuPage*>(g_pMenuManager->GetTopMenu2()) : nullptr;
    if (hasTop)
        *hasTop = page != nullptr;
    return page && page->PageAnimsOver() == 1;
}

cMenuButton::cMenuButton()
{
    m_dwType |= MENU_BUTTON;
    m_fPulse = kPulseMax;
    m_chPulseDir = -1;
}

// The direction flips at the two ends, and the clamp makes the pulse land on them exactly, so a
// long frame cannot carry it outside 0 to kPulseMax.
void cMenuButton::Update(float dt)
{
    if (m_fPulse <= 0.0f)
        m_chPulseDir = 1;
    if (m_fPulse >= kPulseMax)
        m_chPulseDir = -1;
    m_fPulse = std::clamp(m_fPulse + float(m_chPulseDir) * dt, 0.0f, kPulseMax);
}

float cMenuButton::FocusedScale() const
{
    // The factor 4 is 1 / kPulseMax, so the two must change together. A pulse of 0.25 gives 1.0,
    // 0.125 gives 1 - 0.125 * 4 * 0.1 = 0.95, and 0 gives 0.9.
    return (1.0f - (kPulseMax - m_fPulse) * 4.0f * 0.1f) * m_fScale;
}

void cMenuButton::Draw()
{
    if (m_pShader && *m_pShader != -1)
        DrawSpriteMod(m_aRect, m_aMapping, *m_pShader, m_dwColor);
    if (!m_pszText)
        return;
    if (HasFocus())
        PrintStrA(m_aRect, m_pszText, FocusedScale(), m_dwFocusColor, int(m_dwAlign), 0);
    else
        PrintStrA(m_aRect, m_pszText, m_fScale, m_dwColorString, int(m_dwAlign), 0);
}

cMenuCustomButton::cMenuCustomButton()
{
    m_dwType |= MENU_CUSTOM_BUTTON;
}

// Does not call the base Update, so the pulse rests and DrawNormal prints the text at its plain
// scale.
void cMenuCustomButton::Update(float dt)
{
    if (m_pAnims)
        m_pAnims->Update(dt);
    bool hasTop = false;
    const bool over = TopPageAnimsOver(&hasTop);
    if (!hasTop || !HasFocus() || m_dwBarDone)
        return;
    // The timer holds still until the page has settled, then runs at a fifth of real speed: 0.1 /
    // 0.2 = 0.5 s. The clamp yields exactly 0, which the comparison below relies on.
    if (over)
        m_fBarTime -= dt * kBarSpeed;
    m_fBarTime = std::clamp(m_fBarTime, 0.0f, kBarTime);
    if (m_fBarTime == 0.0f)
        m_dwBarDone = 1;
}

void cMenuCustomButton::Draw()
{
    if (m_pAnims && !m_pAnims->AllAnimsOver())
        DrawAnimated();
    else
        DrawNormal(m_aRect[0], m_aRect[1], m_aRect[2], m_aRect[3]);
}

// The caps keep their width and the middle takes the rest, so the rectangle must be wider than 32
// or the middle turns inside out.
void cMenuCustomButton::DrawPieces(const float* rect, const float (*mappings)[4])
{
    const float left[4] = { rect[0], rect[1], rect[0] + kCapWidth, rect[3] };
    const float middle[4] = { rect[0] + kCapWidth, rect[1], rect[2] - kCapWidth, rect[3] };
    const float right[4] = { rect[2] - kCapWidth, rect[1], rect[2], rect[3] };
    DrawSpriteMod(middle, mappings[1], m_nShader, m_dwColor);
    DrawSpriteMod(left, mappings[0], m_nShader, m_dwColor);
    DrawSpriteMod(right, mappings[2], m_nShader, m_dwColor);
}

void cMenuCustomButton::DrawUnfocusedItem(const float* rect, float)
{
    DrawPieces(rect, kUnfocusedPieces);
}

void cMenuCustomButton::DrawBars(const float* rect, float barTime)
{
    const float m = BarMargin(rect);
    const float left = std::max(rect[0] - kBarReach, 0.0f), right = std::min(rect[2] + kBarReach, 640.0f);
    // The bar grows from the item's left end to its right one.
    const float t = barTime / kBarTime;
    // At t = 1 the right edge lies on the left one and at t = 0 it has arrived. An item from 200
    // to 400 has its bar between 176 and 424; with 0.05 left, t is 0.5 and the bar ends at 300.
    const float bar[4] = { left, rect[1] + m, right + (left - right) * t, rect[3] - m };
    DrawSpriteMod(bar, kBarMapping, m_nShader, m_dwColor);
}

void cMenuCustomButton::DrawBars(const float* rect)
{
    DrawBars(rect, 0.0f);
}

// The bar spans the item and a little either side, no further: across the whole page it
// would cut through the scene behind the items.
void cMenuCustomButton::DrawUnderItems()
{
    if (m_nShader == -1 || !HasFocus())
        return;
    bool hasTop = false;
    if (!TopPageAnimsOver(&hasTop) || !hasTop)
        return;
    const float* rect = m_pAnims && !m_pAnims->AllAnimsOver() ? m_pAnims->GetCurrRect() : m_aRect;
    if (!rect)
        return;
    if (!m_dwBarDone)
        DrawBars(rect, m_fBarTime);
    else
        DrawBars(rect);
}

void cMenuCustomButton::DrawFocusedItem(const float* rect, float)
{
    DrawPieces(rect, kFocusedPieces);
}

void cMenuCustomButton::DrawNormal(float left, float top, float right, float bottom)
{
    if (m_nShader == -1)
        return;
    const float rect[4] = { left, top, right, bottom };
    const float middleWidth = right - left - 2.0f * kCapWidth;
    uint32_t colour = m_dwColorString;
    if (HasFocus()) {
        DrawFocusedItem(rect, middleWidth);
        colour = m_dwFocusColor;
    } else {
        DrawUnfocusedItem(rect, middleWidth);
    }
    if (m_pszText)
        PrintStrA(rect, m_pszText, m_fScale, colour, int(m_dwAlign), 0);
}

// Refills the timer but leaves m_dwBarDone, so a finished bar stays at full length until
// OnParentFocus arms it again.
void cMenuCustomButton::SetCurrAnim(unsigned id)
{
    cMenuButton::SetCurrAnim(id);
    m_fBarTime = kBarTime;
}

// Arms the slide for the button holding the focus at this moment. One that gains it later is
// already marked done and shows its whole bar at once.
int cMenuCustomButton::OnParentFocus()
{
    m_dwBarDone = HasFocus() ? 0 : 1;
    m_fBarTime = kBarTime;
    return 1;
}
