/*
 * Adds a line of text to the base item. The text lives in one string that can come from SetString,
 * from a linked-text message or from a data link; Link stores the id and binds the source, and
 * UpdateLink later fetches the value, formats it and stores it as the text. Draw then prints that
 * string over the base item's sprite, and GetCommandArgument offers it to the item's commands as
 * "%s". A custom format is checked before it reaches snprintf.
 */
#include "interface/menu/items/MenuItemString.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "interface/menu/items/MenuReplicators.h"

namespace {

bool RegisterStringItem()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_STRING;
    record->m_Description = "Menu Item String";
    // These are only the properties that a string item adds; the shared ones are in the base
    // item's record, whose type is named below as the base type.
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("String", "SetString", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("StringAlign", "SetStringAlign", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam(
                               "DWORD", { "TEXT_ALIGN_LEFT", "TEXT_ALIGN_RIGHT", "TEXT_ALIGN_TOP", "TEXT_ALIGN_BOTTOM",
                                          "TEXT_ALIGN_CENTER_Y", "TEXT_ALIGN_TOP_LEFT", "TEXT_ALIGN_TOP_RIGHT",
                                          "TEXT_ALIGN_TOP_CENTER_X", "TEXT_ALIGN_BOTTOM_LEFT",
                                          "TEXT_ALIGN_BOTTOM_RIGHT", "TEXT_ALIGN_BOTTOM_CENTER_X",
                                          "TEXT_ALIGN_CENTER_Y_LEFT", "TEXT_ALIGN_CENTER_Y_RIGHT",
                                          "TEXT_ALIGN_CENTER_Y_CENTER_X", "TEXT_ALIGN_CENTER_X" }) })),
        R::AddMenuFunc("Scale", "SetScale", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Float") })),
        R::AddMenuFunc("ColorString", "SetColorString", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD") })),
        R::AddMenuFunc("SetFormat", "SetFormat", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("SetSplit", "SetSplit", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD", { "SPLIT", "NOT_SPLIT" }) })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_BASE_ITEM);
    record->m_nBaseType = MENU_BASE_ITEM;
    return true;
}

[[maybe_unused]] const bool s_bRegistered = RegisterStringItem();

} // namespace

cMenuItemString::cMenuItemString()
{
    // The bit is added to the base bit, not put in its place: 1 | 2 gives 3.
    m_dwType |= MENU_STRING;
}

cMenuItemString::~cMenuItemString()
{
    CopyString(&m_pszText, nullptr);
    CopyString(&m_pszFormat, nullptr);
}

void cMenuItemString::SetString(const char* text)
{
    // With a link bound, the next UpdateLink replaces this text.
    CopyString(&m_pszText, text);
}

void cMenuItemString::SetFormat(const char* format)
{
    CopyString(&m_pszFormat, format);
}

int cMenuItemString::OnGetLinkedText(const char* text)
{
    CopyString(&m_pszText, text);
    return 1;
}

void cMenuItemString::Draw()
{
    // Without a text the whole item is skipped, including the base item's sprite.
    if (!m_pszText)
        return;
    // The sprite is drawn first so that the text lies on top of it. The text keeps to m_aRect even
    // while the sprite follows an animation.
    cMenuBaseItem::Draw();
    PrintStrA(m_aRect, m_pszText, m_fScale, m_dwColorString, int(m_dwAlign), m_bySplit);
}

char* cMenuItemString::GetCommandArgument(char letter)
{
    // A copy is returned because ExecCommand frees what it gets; handing out m_pszText itself
    // would free the item's own text. With the text "Big Bass", "pick %s" runs as "pick 'Big
    // Bass'".
    return letter == 's' && m_pszText ? GetStringCopy(m_pszText) : nullptr;
}

int cMenuItemString::ProcessMessage(int message, void* a, void* b)
{
    // This has to be caught before the base class, which answers 1 to a message it does not handle
    // and would drop the text.
    if (message == MENU_MESSAGE_LINKED_TEXT)
        return OnGetLinkedText(static_cast<const char*>(a));
    return cMenuBaseItem::ProcessMessage(message, a, b);
}

void cMenuItemString::Link(unsigned char id)
{
    m_byLinkId = id;
    // The kind and the function bound here are what UpdateLink uses, so Link has to come before
    // it.
    BindMenuLink(LINK_FAMILY_STRING, id, m_byLinkKind, m_pfnLink);
}

bool cMenuItemString::FormatTakes(const char* format, bool integer)
{
    // snprintf trusts its format, so a conversion of the wrong type or a second one would read an
    // argument that was not passed. "%5.2d" passes for an integer, "%d/%d" fails with two
    // conversions, and a format with none passes and shows fixed text.
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        // "%%" prints a percent sign and takes no value, so it is not counted.
        if (*p == '%')
            continue;
        // strchr also finds the terminator, so without the *p test the scan would run past the end
        // of the format.
        while (*p && strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        // A format that ends inside a conversion, such as "100%", is rejected. So are "%*d", which
        // would take a second argument, and "%ld", which expects a long where an int is passed.
        if (!*p || !strchr(integer ? "diuxXoc" : "s", *p))
            return false;
        ++conversions;
    }
    return conversions <= 1;
}

// The format was checked to take the one value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
void cMenuItemString::UpdateLink()
{
    guard(cMenuItemString::UpdateLink);
    // Id 0 means no link, and the text set by hand is left alone.
    if (m_byLinkId == 0)
        return;
    char buffer[kLinkBufferSize] = {};
    const char* format = m_pszFormat;
    const bool integer = m_byLinkKind == LINK_KIND_INT;
    if (format && !FormatTakes(format, integer)) {
        Printf(CH_MOD_MENU, "Item '%s': format '%s' does not take one %s, the value is shown plain\n", m_szId, format,
               integer ? "integer" : "text");
        // The format is dropped for this call only; m_pszFormat keeps it.
        format = nullptr;
    }
    switch (m_byLinkKind) {
    case LINK_KIND_INT: {
        // The link is stored as a plain void function and has to be cast back to its real type
        // before the call. Without a function the value is 0.
        const int value = m_pfnLink ? reinterpret_cast<tIntLink>(m_pfnLink)() : 0;
        snprintf(buffer, sizeof buffer, format ? format : "%d", value);
        break;
    }
    case LINK_KIND_TEXT:
    case LINK_KIND_MESSAGE:
    case LINK_KIND_NEW_TEXT: {
        // LinkText may hand back a string to be freed through owned. It is freed only after
        // snprintf has copied the value into the buffer, since value may point into it.
        char* owned = nullptr;
        const char* value = LinkText(m_byLinkKind, m_pfnLink, &owned);
        // With a format, a null value is printed as an empty text, so the words around it still
        // appear. Without one, the value goes through "%s" so that a percent sign in it is not
        // taken as a conversion.
        if (format)
            snprintf(buffer, sizeof buffer, format, value ? value : "");
        else if (value)
            snprintf(buffer, sizeof buffer, "%s", value);
        if (owned)
            cDebugSystem::SafeFree(owned);
        break;
    }
    default: break;
    }
    // Runs for every kind, so a value that is missing, or a kind without a case above, replaces
    // the old text with an empty one.
    CopyString(&m_pszText, buffer);
    unguard;
}
#pragma GCC diagnostic pop
