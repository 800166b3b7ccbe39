/*
 * Keeps the rows and the selected index that the derived list widgets draw and scroll. Link stores
 * the kind and provider of a data link, and UpdateLink later uses them to rebuild the rows, settle
 * m_nSelected and run the on-focus command if the selection changed. OnOpen refreshes through the
 * same path before running the open command. Code that needs the selected row goes through
 * GetSelectedRow, because m_nSelected can be -1 or lie past the last row. Scrolling feedback
 * arrives as messages that set the pulsating arrow and the move-sound flag.
 */
#include "interface/menu/widgets/MenuList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menudata/TackleLinks.h"

namespace {

// Describes the script functions of the list type and chains them onto MENU_STRING, so the title's
// functions stay in its base chain. Unlike the key row, it registers no creator for its type.
bool RegisterList()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_LIST;
    record->m_Description = "Menu List";
    const auto floats = [] {
        return R::AddMenuFuncParams({ R::AddMenuFuncParam("Float"), R::AddMenuFuncParam("Float"),
                                      R::AddMenuFuncParam("Float"), R::AddMenuFuncParam("Float") });
    };
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("ListItem", "AddListItem", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("String"), R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("SpecialColors", "SetSpecialColors", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD"), R::AddMenuFuncParam("DWORD") })),
        R::AddMenuFunc("FocusLine", "SetFocusLine", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "LINE", "NOLINE" }) })),
        R::AddMenuFunc("Selection", "SetSelectionType", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "NORMAL_SEL", "CENTRAL_SEL" }) })),
        R::AddMenuFunc("Circular", "SetCircular", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "CIRCULAR", "NOT_CIRCULAR" }) })),
        R::AddMenuFunc("TitlePos", "SetTitlePos", nullptr, floats()),
        R::AddMenuFunc("SizeMax", "SetSizeMax", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Int") })),
        R::AddMenuFunc("ShowFocusedItem", "ShowFocusedItem", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam(
                               "Int", { "SHOW_FOCUS_ALWAYS", "SHOW_FOCUS_WHEN_LIST_HAS_FOCUS", "HIDE_FOCUS" }) })),
        R::AddMenuFunc("StandardScrollValue", "StandardScrollValue", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "TRUE", "FALSE" }) })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_STRING);
    record->m_nBaseType = MENU_STRING;
    return true;
}

[[maybe_unused]] const bool s_bRegistered = RegisterList();

void PlayMenuSound(int id)
{
    if (g_pMenuManager)
        g_pMenuManager->PlaySound(id);
}

} // namespace

cMenuList::cMenuList() : m_Rows(16, 16)
{
    m_dwType |= MENU_LIST;
    m_dwAlign = kDefaultAlign;
    m_fScale = 1.0f;
}

cMenuList::~cMenuList()
{
    ClearMenuRows(&m_Rows);
}

void cMenuList::EmptyList()
{
    ClearMenuRows(&m_Rows);
}

int cMenuList::AddListItem(const char* text, const char* command)
{
    // The row is appended first and its command filled in afterwards, so the new row must be the
    // last one. Its index is returned: 3 for the fourth row.
    AddMenuRow(&m_Rows, text, nullptr, 0);
    tMenuListRow* row = m_Rows.GetAt(m_Rows.GetCount() - 1);
    CopyString(&row->m_pszCommand, command);
    return m_Rows.GetCount() - 1;
}

void cMenuList::SetTitle(float left, float top, float right, float bottom)
{
    m_aTitle[0] = left;
    m_aTitle[1] = top;
    m_aTitle[2] = right;
    m_aTitle[3] = bottom;
}

// Builds the text for one command placeholder as a new copy, or returns null for an unknown letter
// or when no valid row is selected.
char* cMenuList::GetCommandArgument(char letter)
{
    const tMenuListRow* row = GetSelectedRow();
    if (!row)
        return nullptr;
    if (letter == 'd') {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", m_nSelected);
        // The buffer is local, so the caller has to get a copy; selection 2 gives "2".
        return GetStringCopy(number);
    }
    if (letter == 's') {
        // A row's own argument takes precedence over its visible text.
        const char* text = row->m_pszArgument ? row->m_pszArgument : row->m_pszText;
        return text ? GetStringCopy(text) : nullptr;
    }
    return nullptr;
}

void cMenuList::Link(unsigned char id)
{
    m_byLinkId = id;
    // The kind and provider kept here are what UpdateLink calls; no rows are filled yet.
    BindMenuLink(LINK_FAMILY_LIST, id, m_byLinkKind, m_pfnLink);
    switch (id) {
    case LINK_PROFILES: m_nSelected = g_GameState.m_cAnglerProfile; break;
    case LINK_GAME_REGS: m_nSelected = g_GameData.m_byCurrentMap; break;
    case LINK_GAME_SUBREGS:
        m_nSelected = g_GameData.m_byCurrentSubmap;
        m_dwSingleRow = 1;
        break;
    case LINK_DIFFICULTY: m_nSelected = g_GameSettings.m_byDifficulty; break;
    case LINK_DAYTIME: m_nSelected = g_GameSettings.m_byTimeOfDay; break;
    case LINK_WEATHER: m_nSelected = g_GameSettings.m_byWeather; break;
    case LINK_FISHING_GUIDE_SUBREGIONS: m_dwSingleRow = 1; break;
    default: break;
    }
}

void cMenuList::ClampSelection()
{
    const int count = m_Rows.GetCount();
    // Zero rows are handled apart because std::clamp needs a lower bound no greater than the upper
    // one, and the range would be 0 to -1. With 5 rows, 7 becomes 4 and -3 becomes 0.
    m_nSelected = count == 0 ? -1 : std::clamp(m_nSelected, 0, count - 1);
}

void cMenuList::UpdateLink()
{
    guard(cMenuList::UpdateLink);
    // Remembered before the refresh so that the on-focus command runs only when the selection
    // really moved.
    const int before = m_nSelected;
    if (m_byLinkId == 0)
        return;
    m_dwArrowsShown = 1;
    if (m_byLinkKind == LINK_KIND_ROWS) {
        EmptyList();
        if (m_pfnLink) {
            // The provider is stored under a general function type; the link kind is what tells
            // that it takes rows, so the cast belongs inside this check.
            const int chosen = reinterpret_cast<tRowsLink>(m_pfnLink)(&m_Rows);
            if (chosen >= 0)
                m_nSelected = chosen;
        }
    }
    // An empty list drops its selection whether focused or not. When rows come back, a focused
    // list is clamped from -1 to 0, while an unfocused one keeps -1 unless the provider chooses.
    if (m_Rows.GetCount() == 0)
        m_nSelected = -1;
    else if (HasFocus())
        ClampSelection();
    if (m_nSelected != before) {
        if (const char* command = GetCommand(ITEM_COMMAND_ON_FOCUS))
            ExecCommand(command, 1);
    }
    if (m_byLinkId == LINK_LURE_DIM) {
        const cBaitItem* lure = CurrentMenuLure();
        if (lure && lure->m_wDims <= 1)
            m_dwArrowsShown = 0;
    }
    unguard;
}

int cMenuList::OnOpen()
{
    // Starts at the first row, which stays selected when the provider answers with a negative
    // number. If the provider picks another row, UpdateLink runs the on-focus command before the
    // open command below.
    m_nSelected = 0;
    // The tournament lists too: their item lists take the same flags.
    switch (m_byLinkId) {
    case LINK_ROD:
    case LINK_ROD_TOUR: g_bRodListOpened = 1; break;
    case LINK_LURE:
    case LINK_LURE_TOUR: g_bLureListOpened = 1; break;
    case LINK_LINE:
    case LINK_LINE_TOUR: g_bLineListOpened = 1; break;
    default: break;
    }
    UpdateLink();
    if (m_Rows.GetCount() == 0) {
        m_nSelected = -1;
    } else if (const char* command = GetCommand(ITEM_COMMAND_OPEN)) {
        ExecCommand(command, 1);
        PlayMenuSound(MENU_SOUND_NONE);
    }
    return 1;
}

int cMenuList::OnClose()
{
    // Cleared before the command runs, so GetCommandArgument of this class has no row to report
    // during it.
    m_nSelected = -1;
    if (const char* command = GetCommand(ITEM_COMMAND_LOST_FOCUS)) {
        ExecCommand(command, 1);
        PlayMenuSound(MENU_SOUND_NONE);
    }
    return 1;
}

int cMenuList::OnCancel()
{
    RunCommand(ITEM_COMMAND_CANCEL, MENU_SOUND_NONE);
    return 1;
}

int cMenuList::OnReturn()
{
    if (m_Rows.GetCount() == 0)
        return 1;
    // A selection past the rows counts as none.
    const tMenuListRow* row = GetSelectedRow();
    if (row && row->m_pszCommand && !row->m_nDisabled) {
        ExecCommand(row->m_pszCommand, 1);
        PlayMenuSound(MENU_SOUND_PUSH);
    }
    // This check comes before the disabled one, so a locked row in a list without a primary
    // command does nothing at all.
    const char* command = GetCommand(ITEM_COMMAND_PRIM);
    if (!command)
        return 1;
    if (row && row->m_nDisabled) {
        if (m_pszDisabledCmd && g_pMenuManager) {
            g_pMenuManager->MenuExec(m_pszDisabledCmd, true);
            PlayMenuSound(MENU_SOUND_PUSH);
        }
        return 1;
    }
    // Also reached with no valid selection, as long as the list has rows: a null row skips only
    // the row command.
    ExecCommand(command, 1);
    PlayMenuSound(MENU_SOUND_PUSH);
    return 1;
}

void cMenuList::OnForceFocus(int index)
{
    if (m_Rows.GetCount() == 0)
        return;
    m_nSelected = index;
    ClampSelection();
}

void cMenuList::OnFocusItem(int kind)
{
    // With fewer than two rows there is nothing to choose, so the selection is left alone.
    if (m_Rows.GetCount() < 2)
        return;
    switch (kind) {
    case 2: m_nSelected = GetLureAsp(); break;
    case 3: m_nSelected = GetRodType(); break;
    case 5: m_nSelected = GetLineType(); break;
    default: break;
    }
    // The value taken from the current tackle may exceed the rows; an unhandled kind only gets
    // this clamp.
    ClampSelection();
}

void cMenuList::OnPulsate(int arrow)
{
    // Arrows count 0 left, 1 right, 2 up and 3 down; -1, the initial value, means none.
    m_chPulsatingArrow = int8_t(arrow);
    m_byPulsationCount = 0;
}

// Decides whether the coming move makes a sound, judged from the selection before the move. A
// non-circular list is silent at its ends: with 5 rows, going forward from row 4 clears the flag.
void cMenuList::OnPlaySoundOn(bool forward)
{
    const int count = m_Rows.GetCount();
    // Tested before the circular case, so a single row in a list sized for more stays silent even
    // when circular.
    if (count == 1 && m_nSizeMax > 1)
        m_dwPlayMoveSound = 0;
    else if (m_dwCircular)
        m_dwPlayMoveSound = 1;
    else if (forward)
        m_dwPlayMoveSound = m_nSelected == count - 1 ? 0 : 1;
    else
        m_dwPlayMoveSound = m_nSelected == 0 ? 0 : 1;
}

int cMenuList::ProcessMessage(int message, void* a, void* b)
{
    // Read for every message, even those passed on to the base, so a non-null first argument must
    // point to a readable int. Null counts as 0.
    const int value = a ? *static_cast<const int*>(a) : 0;
    switch (message) {
    case MENU_MESSAGE_FORCE_FOCUS: OnForceFocus(value); return 1;
    case MENU_MESSAGE_FOCUS_ITEM: OnFocusItem(value); return 1;
    case MENU_MESSAGE_PULSATE_LEFT:
    case MENU_MESSAGE_PULSATE_RIGHT:
    case MENU_MESSAGE_PULSATE_UP:
    // Relies on the four pulsate messages being consecutive: 802 - 800 gives 2, the up arrow.
    case MENU_MESSAGE_PULSATE_DOWN: OnPulsate(message - MENU_MESSAGE_PULSATE_LEFT); return 1;
    case MENU_MESSAGE_SOUND_LEFT:
    case MENU_MESSAGE_SOUND_UP: OnPlaySoundOn(false); return 1;
    case MENU_MESSAGE_SOUND_RIGHT:
    case MENU_MESSAGE_SOUND_DOWN: OnPlaySoundOn(true); return 1;
    default: return cMenuItemString::ProcessMessage(message, a, b);
    }
}
