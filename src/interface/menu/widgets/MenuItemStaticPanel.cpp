/*
 * Draws a fixed set of sprites and texts as one menu item. AddMenuItem and AddMenuItemString
 * append to one list, which Draw walks in order, so later entries cover earlier ones. A text link
 * rewrites the first text entry that UpdateLink finds. Entries own their strings, which the
 * destructor releases.
 */
#include "interface/menu/widgets/MenuItemStaticPanel.h"

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/StrFuncs.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menudata/MenuLinks.h"

namespace {

bool RegisterStaticPanel()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_STATIC_PANEL;
    record->m_Description = "Menu Item Static Panel";
    // Makes a new parameter at each call. The lists below must follow the argument order of the
    // two methods: eight floats for a sprite; five floats, a colour and a string for a text.
    const auto f = [] { return R::AddMenuFuncParam("Float"); };
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("MenuItem", "AddMenuItem", nullptr,
                       R::AddMenuFuncParams({ f(), f(), f(), f(), f(), f(), f(), f() })),
        R::AddMenuFunc("MenuItemString", "AddMenuItemString", nullptr,
                       R::AddMenuFuncParams({ f(), f(), f(), f(), f(), R::AddMenuFuncParam("DWORD"),
                                              R::AddMenuFuncParam("String") })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_BASE_ITEM);
    record->m_nBaseType = MENU_BASE_ITEM;
    return RegisterMenuItemCreator(MENU_STATIC_PANEL, [] {
        return std::unique_ptr<cMenuBaseItem>(std::make_unique<cMenuItemStaticPanel>());
    });
}

[[maybe_unused]] const bool s_bRegistered = RegisterStaticPanel();

} // namespace

cMenuItemStaticPanel::cMenuItemStaticPanel() : m_Entries(12, 4)
{
    m_dwType |= MENU_STATIC_PANEL;
    // Sprites stay hidden until the item gets a shader; texts do not depend on it.
    m_nShader = -1;
}

cMenuItemStaticPanel::~cMenuItemStaticPanel()
{
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        CopyString(&m_Entries.GetAt(i)->m_pszText, nullptr);
}

int cMenuItemStaticPanel::AddMenuItem(float left, float top, float right, float bottom, float uLeft, float vTop,
                                      float uRight, float vBottom)
{
    // The text is null for a sprite, so the destructor can treat both kinds alike.
    return m_Entries.Add({ tStaticPanelItem::SPRITE, { left, top, right, bottom }, { uLeft, vTop, uRight, vBottom },
                           0.0f, 0, nullptr });
}

int cMenuItemStaticPanel::AddMenuItemString(float left, float top, float right, float bottom, float scale,
                                            uint32_t colour, const char* text)
{
    // The panel keeps its own copy, so the caller's string need not outlive the call. A null text
    // is accepted and draws nothing until a link fills it.
    return m_Entries.Add({ tStaticPanelItem::TEXT, { left, top, right, bottom }, {}, scale, colour,
                           text ? GetStringCopy(text) : nullptr });
}

void cMenuItemStaticPanel::Draw()
{
    for (int i = 0; i < m_Entries.GetCount(); ++i) {
        const tStaticPanelItem& entry = *m_Entries.GetAt(i);
        if (entry.m_byKind == tStaticPanelItem::SPRITE) {
            // Sprites share the item's shader and colour, while each text brings its own scale and
            // colour.
            if (m_nShader != -1)
                DrawSpriteMod(entry.m_aRect, entry.m_aMapping, m_nShader, m_dwColor);
        } else if (entry.m_pszText) {
            PrintStrA(entry.m_aRect, entry.m_pszText, entry.m_fScale, entry.m_dwColor, TEXT_ALIGN_CENTER_Y_CENTER_X, 0);
        }
    }
}

void cMenuItemStaticPanel::Link(unsigned char id)
{
    m_byLinkId = id;
    BindMenuLink(LINK_FAMILY_PANEL, id, m_byLinkKind, m_pfnLink);
}

void cMenuItemStaticPanel::UpdateLink()
{
    guard(cMenuItemStaticPanel::UpdateLink);
    if (m_byLinkId == 0 || m_byLinkKind != LINK_KIND_TEXT || !m_pfnLink)
        return;
    const char* text = reinterpret_cast<tTextLink>(m_pfnLink)();
    // A null from the link keeps the text shown so far.
    if (!text)
        return;
    for (int i = 0; i < m_Entries.GetCount(); ++i) {
        tStaticPanelItem entry = *m_Entries.GetAt(i);
        if (entry.m_byKind != tStaticPanelItem::TEXT)
            continue;
        // This changes the string through a local copy of the entry, so the pointer in the list is
        // out of date until the entry is removed and added again. Take sprites A and C around text
        // B: A, B, C becomes A, C, then A, C, B.
        CopyString(&entry.m_pszText, text);
        // The last entry takes its place and the updated one is drawn last.
        m_Entries.RemoveFast(i);
        m_Entries.Add(entry);
        return;
    }
    unguard;
}
