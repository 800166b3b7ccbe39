/*
 * Registers the text row with the menu's item factory and edits one fixed buffer, m_szText, in
 * place. While the row has the focus, Update takes at most one key press from the input queue into
 * that buffer and advances the caret clock. Draw composes text and caret in a local buffer, so the
 * caret never becomes part of the text that GetCommandArgument hands out. OnOpen overwrites the
 * buffer with the player's name, and OnReturn goes on to the base item only when the text is not
 * empty.
 */
#include "interface/menu/widgets/MenuEditBox.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menudata/TournamentLinks.h"

namespace {

constexpr int kLeftControl = 0x1D, kRightControl = 0x9D, kLeftAlt = 0x38, kRightAlt = 0xB8;

bool RegisterEditBox()
{
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_ITEM_EDITBOX;
    record->m_Description = "MenuEditBox";
    record->m_pPrev = cMenuReplicators::AddMenuItemReplicator(record, MENU_STRING);
    record->m_nBaseType = MENU_STRING;
    return RegisterMenuItemCreator(MENU_ITEM_EDITBOX, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuEditBox>());
    });
}

// Initialising this constant is what runs the registration, during static initialisation; its
// value is not read.
[[maybe_unused]] const bool s_bRegistered = RegisterEditBox();

// Shift, control, alt and caps lock, on either side.
bool IsModifier(int key)
{
    switch (key) {
    case KEY_LSHIFT:
    case KEY_RSHIFT:
    case KEY_CAPSLOCK:
    case kLeftControl:
    case kRightControl:
    case kLeftAlt:
    case kRightAlt: return true;
    default: return false;
    }
}

} // namespace

cMenuEditBox::cMenuEditBox()
{
    m_dwType |= MENU_ITEM_EDITBOX;
}

cMenuEditBox::~cMenuEditBox() = default;

// Shift is settled by the key map and caps lock is applied afterwards, so the two cancel out: the
// A key with both gives 'A' first and then 'a'. Without an input object the character is 0, which
// the range test turns into -1.
int cMenuEditBox::ValidateKey(int key, int shifted, int capsLock)
{
    int c = g_pInput ? int(int8_t(g_pInput->Scan2ASCII(key, shifted))) : 0;
    // Caps lock turns a letter over; shift has already chosen its case.
    if (capsLock && std::isalpha(c))
        c = std::isupper(c) ? std::tolower(c) : std::toupper(c);
    return c >= ' ' && c <= 0x7A && c != ';' ? c : -1;
}

void cMenuEditBox::BackSpace()
{
    // On an empty text, length - 1 would wrap round to a huge unsigned index, hence the test.
    const size_t length = strlen(m_szText);
    if (length)
        m_szText[length - 1] = 0;
}

void cMenuEditBox::GatherInput()
{
    if (!g_pInput)
        return;
    // The frame's first key press counts. Releases and the modifier keys before it are
    // passed over: a shift pressed in the frame of its letter would take the letter's place.
    int key = 0, state = 0, shifted = 0, capsLock = 0;
    // Shift and caps lock are read again before each event is taken, so the values kept belong to
    // the press that ends the loop. An empty queue leaves the text as it is.
    do {
        shifted = g_pInput->GetShifted();
        capsLock = g_pInput->GetCapsLock();
        if (!g_pInput->GetKey(&key, &state))
            return;
    } while (state != KEYEVENT_PRESS || IsModifier(key));
    g_pInput->EmptyBuffer();
    if (key == kBackspace) {
        BackSpace();
        return;
    }
    const int length = int(strlen(m_szText));
    // Backspace is handled above this test, so a text at or over the limit can still be shortened.
    // The first bound leaves room for the terminator: at length 48 the character goes to index 48
    // and the zero to 49, the last one.
    if (length >= kTextSize - 1 || length >= m_nMaxLength)
        return;
    const int c = ValidateKey(key, shifted, capsLock);
    // A name starts with a character that shows: one of spaces alone would pass for a name.
    if (c != -1 && (c != ' ' || length > 0)) {
        m_szText[length] = char(c);
        m_szText[length + 1] = 0;
    }
}

void cMenuEditBox::Update(float dt)
{
    if (!(m_dwFlags & ITEM_FLAG_FOCUSED))
        return;
    GatherInput();
    // The caret shows while the whole part of this clock is odd. With dt in seconds it changes
    // every quarter second: 0.3 s gives 1.2, hence 1 and a visible caret.
    m_fCaretTime += dt * 4.0f;
}

const char* cMenuEditBox::GetShownText(char* buffer, int size) const
{
    const bool caret = (m_dwFlags & ITEM_FLAG_FOCUSED) && (int64_t(m_fCaretTime) & 1);
    snprintf(buffer, size_t(size), caret ? "%s_" : "%s", m_szText);
    return buffer;
}

void cMenuEditBox::Draw()
{
    guard(cMenuEditBox::Draw);
    // Room for 49 characters, the caret and the terminator.
    char shown[kTextSize + 1];
    const uint32_t colour = (m_dwFlags & ITEM_FLAG_FOCUSED) ? 0xFFFFFFFF : m_dwColorString;
    PrintStrA(m_aRect, GetShownText(shown, sizeof shown), m_fScale, colour, 13, 0);
    unguard;
}

char* cMenuEditBox::GetCommandArgument(char letter)
{
    return letter == 's' ? GetStringCopy(m_szText) : nullptr;
}

int cMenuEditBox::OnOpen()
{
    const char* name = GetPlayerName();
    // Passing the name as an argument keeps a percent sign in it from being read as a format; a
    // name over 49 characters is cut.
    snprintf(m_szText, sizeof m_szText, "%s", name ? name : "");
    return 1;
}

int cMenuEditBox::OnReturn()
{
    if (!m_szText[0]) {
        if (g_pMenuManager)
            g_pMenuManager->PlaySound(MENU_SOUND_ERROR);
        return 1;
    }
    return cMenuBaseItem::OnReturn();
}

int cMenuEditBox::OnMouseClick(float, float)
{
    if (m_pParentPage)
        m_pParentPage->RequestFocus(this);
    return 1;
}

int cMenuEditBox::LoseFocus()
{
    m_fCaretTime = 0.0f;
    return cMenuItemString::LoseFocus();
}

int cMenuEditBox::GainFocus()
{
    m_fCaretTime = 0.0f;
    return cMenuItemString::GainFocus();
}
