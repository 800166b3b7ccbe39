/*
 * Checks the panel of sprite and text entries: how a linked text is written into it and what it
 * takes for an entry to be drawn. Each UpdateLink puts the provider's text into the first text
 * entry and moves that entry behind the others, so repeated updates scroll the panel like a log.
 */
#include "interface/menu/widgets/MenuItemStaticPanel.h"

#include <gtest/gtest.h>
#include <string>

#include "interface/menu/MenuPage.h"
#include "interface/menudata/MenuLinks.h"
#include "support/RecordingRender.h"

namespace {

// The provider returns whatever this points to, so a test changes the linked text by assigning it
// before UpdateLink.
const char* g_pszLinked = "Rod X";
const char* LinkedText() { return g_pszLinked; }

// A panel on the text provider above, and with a shader handle of its choosing.
class cTestPanel : public cMenuItemStaticPanel
{
public:
    // Does the work of a Link call by hand: without these three fields UpdateLink leaves the
    // entries alone.
    void Provide()
    {
        m_byLinkId = LINK_ROD_PROP;
        m_byLinkKind = LINK_KIND_TEXT;
        m_pfnLink = reinterpret_cast<tLinkProvider>(LinkedText);
    }
    void SetHandle(int handle) { m_nShader = handle; }
};

// A null text becomes "(null)", since a std::string must not be built from a null pointer.
std::string TextOf(const cMenuItemStaticPanel& panel, int index)
{
    const char* text = panel.GetEntry(index)->m_pszText;
    return text ? text : "(null)";
}

} // namespace

TEST(MenuItemStaticPanel, IsMadeForItsTypeAndStartsWithoutShader)
{
    const auto item = CreateMenuItem(MENU_STATIC_PANEL);
    EXPECT_EQ(item->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STATIC_PANEL));
    EXPECT_EQ(item->GetShaderHandle(), -1);
}

TEST(MenuItemStaticPanel, TheLinkedTextFillsTheFirstTextEntryAndMovesItLast)
{
    cTestPanel panel;
    panel.UpdateLink();
    EXPECT_EQ(panel.GetEntryCount(), 0);
    EXPECT_EQ(panel.AddMenuItemString(0, 0, 10, 10, 1.0f, 0xFF00FF00, "first"), 0);
    EXPECT_EQ(panel.AddMenuItem(0, 0, 10, 10, 0, 0, 1, 1), 1);
    EXPECT_EQ(panel.AddMenuItemString(0, 20, 10, 30, 1.0f, 0xFF00FF00, "second"), 2);
    panel.UpdateLink();
    EXPECT_EQ(TextOf(panel, 0), "first") << "not linked: nothing";

    panel.Provide();
    g_pszLinked = nullptr;
    panel.UpdateLink();
    EXPECT_EQ(TextOf(panel, 0), "first") << "a null text changes nothing";

    g_pszLinked = "Rod X";
    panel.UpdateLink();
    // The entries were first, sprite, second and are now second, sprite, Rod X. The sprite keeps
    // index 1, as only text entries change places.
    EXPECT_EQ(TextOf(panel, 0), "second");
    EXPECT_EQ(panel.GetEntry(1)->m_byKind, tStaticPanelItem::SPRITE);
    EXPECT_EQ(TextOf(panel, 2), "Rod X");
    // The top of 0 is that of the entry added as "first"; the one added as "second" has 20.
    EXPECT_FLOAT_EQ(panel.GetEntry(2)->m_aRect[1], 0.0f) << "the moved entry keeps its rectangle";

    g_pszLinked = "";
    panel.UpdateLink();
    EXPECT_EQ(TextOf(panel, 0), "Rod X");
    EXPECT_EQ(TextOf(panel, 2), "(null)") << "an empty text empties the next first text entry";
}

TEST(MenuItemStaticPanel, SpritesNeedAShaderTextsNeedAText)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cTestPanel panel;
    // One sprite with a proper rectangle and one text entry without text: the first draw must give
    // no quad, the second only the sprite's.
    panel.AddMenuItem(10, 20, 30, 40, 0, 0, 1, 1);
    panel.AddMenuItemString(0, 0, 10, 10, 1.0f, 0xFFFFFFFF, nullptr);
    panel.Draw();
    EXPECT_TRUE(render.Quads2D().empty()) << "no shader";
    panel.SetHandle(0);
    panel.Draw();
    const auto quads = render.Quads2D();
    ASSERT_EQ(quads.size(), 1u) << "handle 0 is a shader like any other";
    EXPECT_EQ(quads[0].m_nShader, 0);
    EXPECT_NEAR(quads[0].m_aRect[0], 10.0f, 1e-3f);
}
