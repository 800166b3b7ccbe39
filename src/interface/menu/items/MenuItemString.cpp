#include "interface/menu/items/MenuItemString.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/core/DrawFuncs.h"
#include "game/core/ModChannels.h"
#include "game/core/StrFuncs.h"
#include "game/module/ModHelpers.h"
#include "interface/menu/items/MenuReplicators.h"

namespace {

bool RegisterStringItem()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_STRING;
    record->m_Description = "Menu Item String";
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

// Stand-ins until the game data's link providers land.
const char* NoLinkText() { return nullptr; }
char* NoLinkNewText() { return nullptr; }

struct tLinkEntry
{
    uint8_t m_byId;
    uint8_t m_byKind;
};

constexpr tLinkEntry kLinks[] = {
    { 7, LINK_KIND_TEXT },       { 8, LINK_KIND_TEXT },       { 9, LINK_KIND_TEXT },       { 10, LINK_KIND_TEXT },
    { 11, LINK_KIND_TEXT },      { 12, LINK_KIND_TEXT },      { 13, LINK_KIND_TEXT },      { 56, LINK_KIND_TEXT },
    { 57, LINK_KIND_TEXT },      { 63, LINK_KIND_TEXT },      { 64, LINK_KIND_TEXT },      { 66, LINK_KIND_TEXT },
    { 94, LINK_KIND_TEXT },      { 105, LINK_KIND_TEXT },     { 110, LINK_KIND_TEXT },     { 111, LINK_KIND_TEXT },
    { 116, LINK_KIND_TEXT },     { 118, LINK_KIND_TEXT },     { 119, LINK_KIND_TEXT },     { 130, LINK_KIND_TEXT },
    { 134, LINK_KIND_TEXT },     { 135, LINK_KIND_TEXT },     { 136, LINK_KIND_TEXT },     { 137, LINK_KIND_TEXT },
    { 14, LINK_KIND_NEW_TEXT },  { 16, LINK_KIND_NEW_TEXT },  { 19, LINK_KIND_NEW_TEXT },  { 43, LINK_KIND_NEW_TEXT },
    { 44, LINK_KIND_NEW_TEXT },  { 45, LINK_KIND_NEW_TEXT },  { 46, LINK_KIND_NEW_TEXT },  { 47, LINK_KIND_NEW_TEXT },
    { 48, LINK_KIND_NEW_TEXT },  { 53, LINK_KIND_NEW_TEXT },  { 54, LINK_KIND_NEW_TEXT },  { 55, LINK_KIND_NEW_TEXT },
    { 69, LINK_KIND_NEW_TEXT },  { 70, LINK_KIND_NEW_TEXT },  { 75, LINK_KIND_NEW_TEXT },  { 76, LINK_KIND_NEW_TEXT },
    { 78, LINK_KIND_NEW_TEXT },  { 79, LINK_KIND_NEW_TEXT },  { 81, LINK_KIND_NEW_TEXT },  { 83, LINK_KIND_NEW_TEXT },
    { 86, LINK_KIND_NEW_TEXT },  { 95, LINK_KIND_NEW_TEXT },  { 112, LINK_KIND_NEW_TEXT }, { 113, LINK_KIND_NEW_TEXT },
    { 114, LINK_KIND_NEW_TEXT }, { 120, LINK_KIND_NEW_TEXT }, { 121, LINK_KIND_NEW_TEXT }, { 122, LINK_KIND_NEW_TEXT },
    { 123, LINK_KIND_NEW_TEXT }, { 124, LINK_KIND_NEW_TEXT }, { 87, LINK_KIND_MESSAGE },
};

} // namespace

cMenuItemString::cMenuItemString()
{
    m_dwType |= MENU_STRING;
}

cMenuItemString::~cMenuItemString()
{
    CopyString(&m_pszText, nullptr);
    CopyString(&m_pszFormat, nullptr);
}

void cMenuItemString::SetString(const char* text)
{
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
    if (!m_pszText)
        return;
    cMenuBaseItem::Draw();
    PrintStrA(m_aRect, m_pszText, m_fScale, m_dwColorString, int(m_dwAlign), m_bySplit);
}

char* cMenuItemString::GetCommandArgument(char letter)
{
    return letter == 's' && m_pszText ? GetStringCopy(m_pszText) : nullptr;
}

int cMenuItemString::ProcessMessage(int message, void* a, void* b)
{
    if (message == MENU_MESSAGE_LINKED_TEXT)
        return OnGetLinkedText(static_cast<const char*>(a));
    return cMenuBaseItem::ProcessMessage(message, a, b);
}

void cMenuItemString::Link(unsigned char id)
{
    m_byLinkId = id;
    for (const tLinkEntry& entry : kLinks) {
        if (entry.m_byId != id)
            continue;
        m_byLinkKind = entry.m_byKind;
        m_pfnLink = entry.m_byKind == LINK_KIND_NEW_TEXT ? reinterpret_cast<void (*)()>(NoLinkNewText)
                                                         : reinterpret_cast<void (*)()>(NoLinkText);
        return;
    }
}

bool cMenuItemString::FormatTakes(const char* format, bool integer)
{
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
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
    if (m_byLinkId == 0)
        return;
    char buffer[kLinkBufferSize] = {};
    const char* format = m_pszFormat;
    const bool integer = m_byLinkKind == LINK_KIND_INT;
    if (format && !FormatTakes(format, integer)) {
        Printf(CH_MOD_MENU, "Item '%s': format '%s' does not take one %s, the value is shown plain\n", m_szId, format,
               integer ? "integer" : "text");
        format = nullptr;
    }
    switch (m_byLinkKind) {
    case LINK_KIND_INT: {
        const int value = m_pfnLink ? reinterpret_cast<tLinkIntFunc>(m_pfnLink)() : 0;
        snprintf(buffer, sizeof buffer, format ? format : "%d", value);
        break;
    }
    case LINK_KIND_TEXT:
    case LINK_KIND_MESSAGE:
    case LINK_KIND_NEW_TEXT: {
        char* owned = nullptr;
        const char* value = nullptr;
        if (m_byLinkKind == LINK_KIND_NEW_TEXT)
            value = owned = m_pfnLink ? reinterpret_cast<tLinkNewTextFunc>(m_pfnLink)() : nullptr;
        else
            value = m_pfnLink ? reinterpret_cast<tLinkTextFunc>(m_pfnLink)() : nullptr;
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
    CopyString(&m_pszText, buffer);
    unguard;
}
#pragma GCC diagnostic pop
