/*
 * Draws plain and custom menu buttons and compares the left and right edges of their sprites, in
 * drawing order, with the expected ones. The fixture runs a real cMenuManager on a small Lua
 * script in a temporary home directory, which gives one page, p, with an item whose animation keys
 * can keep the page animating. Page and free-standing buttons are updated separately, so a test
 * decides which of them sees time pass. Sprites empties the render, so each call returns what was
 * drawn since the call before.
 */
#include "interface/menu/widgets/MenuButton.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/widgets/MenuAnim.h"
#include "support/Files.h"
#include "support/RecordingRender.h"

namespace {

using tSpans = std::vector<std::pair<float, float>>;

// The left and right edges of every sprite drawn so far (two triangles each, the
// first vertex its top left, the second its top right).
tSpans Sprites(test::cRecordingRender& render)
{
    render.Quads2D();
    tSpans spans;
    for (const test::tBatch& batch : render.m_Batches) {
        const auto v = test::cRecordingRender::ColourVertices(batch);
        // A sprite takes six vertices. The test on first + 6 skips an empty batch and any
        // incomplete sprite at the end.
        for (size_t first = 0; first + 6 <= v.size(); first += 6) {
            float topLeft[2], topRight[2];
            render.ToScreen(v[first], topLeft);
            render.ToScreen(v[first + 1], topRight);
            spans.emplace_back(topLeft[0], topRight[0]);
        }
    }
    render.m_Batches.clear();
    return spans;
}

// A button as its page draws it: what it lays under the page's items, then itself.
void DrawBoth(cMenuBaseItem& item)
{
    // This order puts the focus bar, when there is one, at index 0 of the spans, before the
    // button's own pieces.
    item.DrawUnderItems();
    item.Draw();
}

// A button with a shader handle of its choosing.
template <typename T>
class cShaded : public T
{
public:
    void SetHandle(int handle)
    {
        // The base depends on T, so its members are found only through this->.
        this->m_nShader = handle;
        // The pointer leads into this same object, so a copy of the button would still point at
        // the handle of the first one.
        this->m_pShader = &this->m_nShader;
    }
};

// One page on the stack, with one item that can be given animation keys.
class MenuButton : public ::testing::Test
{
protected:
    MenuButton()
    {
        // The order matters: the file manager and its home directory must stand, and menu.lua be
        // written, before InstallMenu can load the script that creates page p.
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        InstallMenuHost();
        g_pMenuManager = &m_Menus;
        test::WriteFile(m_Home / "menu.lua", "function LoadMenus()\n    CreateMenu(\"p\")\nend\n");
        m_Menus.InstallMenu("menu.lua");
        m_pPage = static_cast<cMenuPage*>(m_Menus.GetMenu("p"));
        m_pAnimated = m_pPage->CreateItem(MENU_BASE_ITEM);
    }
    ~MenuButton() override
    {
        // The globals are reset while the members still live, as m_Menus is destroyed only after
        // this body.
        g_pMenuManager = nullptr;
        SetMenuHost(nullptr);
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    test::cTempDir m_Home;
    cMenuManager m_Menus;
    cMenuPage* m_pPage = nullptr;
    cMenuBaseItem* m_pAnimated = nullptr;
    // Declared before the scope, which takes its address.
    test::cRecordingRender m_Render{ 640, 480 };
    test::cRenderScope m_Scope{ &m_Render };
};

} // namespace

TEST_F(MenuButton, TheTypesMakeTheirButtons)
{
    EXPECT_EQ(CreateMenuItem(MENU_BUTTON)->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_BUTTON));
    EXPECT_EQ(CreateMenuItem(MENU_CUSTOM_BUTTON)->GetTypeBits(),
              uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_BUTTON | MENU_CUSTOM_BUTTON));
}

TEST_F(MenuButton, AFocusedButtonBreathesBetweenNinetyAndAHundredPercent)
{
    cMenuButton button;
    button.SetScale(2.0f);
    EXPECT_FLOAT_EQ(button.FocusedScale(), 2.0f);
    // An eighth of a second takes off 5 %: 2.0 x 0.95 = 1.9. Another 0.5 s at that rate would come
    // to 25 % off, hence the clamp at 2.0 x 0.9 = 1.8.
    button.Update(0.125f);
    EXPECT_FLOAT_EQ(button.FocusedScale(), 1.9f);
    button.Update(0.5f);
    EXPECT_FLOAT_EQ(button.FocusedScale(), 1.8f) << "clamped at 90 %";
    button.Update(0.1f);
    // The pulse reads just the 0.1 s of this last step, so it counts afresh on the way back.
    EXPECT_FLOAT_EQ(button.GetPulse(), 0.1f) << "and turning back";
    button.AddAnimKey(0, 0.0f, 0, 0, 0, 0);
    // Halfway between the two keys an animated rectangle would have left 0, so a 0 after 0.5 s
    // shows that the keys are ignored.
    button.AddAnimKey(0, 1.0f, 9, 9, 9, 9);
    button.Update(0.5f);
    EXPECT_EQ(button.GetAnims()->GetCurrRect()[0], 0.0f) << "a button does not animate";
}

TEST_F(MenuButton, APlainButtonDrawsItsSpriteOnlyWithAShader)
{
    cShaded<cMenuButton> button;
    button.SetPosition(100, 100, 200, 120);
    button.Draw();
    EXPECT_TRUE(Sprites(m_Render).empty());
    button.SetHandle(3);
    button.Draw();
    EXPECT_EQ(Sprites(m_Render), (tSpans{ { 100.0f, 200.0f } }));
}

TEST_F(MenuButton, TheFocusedCustomButtonSlidesItsBarInOnceThePageStopsAnimating)
{
    cShaded<cMenuCustomButton> button;
    button.SetPosition(220, 200, 420, 230);
    DrawBoth(button);
    EXPECT_TRUE(Sprites(m_Render).empty()) << "without a shader nothing is drawn";
    button.SetHandle(3);

    m_pAnimated->AddAnimKey(0, 0.0f, 0, 0, 0, 0);
    // Two equal keys 0.4 s apart keep the page animating for that long without moving anything.
    m_pAnimated->AddAnimKey(0, 0.4f, 0, 0, 0, 0);
    m_Menus.PushMenu("p");
    // Focus comes before the page's own focus here, which makes the bar slide in. The button named
    // later gets the two calls the other way round, and its bar stands at once.
    button.GainFocus();
    button.OnParentFocus();
    // The page is at 0.25 s of its 0.4 s, so the button draws its three pieces and no bar.
    m_pPage->Update(0.25f);
    button.Update(0.25f);
    DrawBoth(button);
    EXPECT_EQ(Sprites(m_Render).size(), 3u) << "no bar while the page animates";
    EXPECT_FLOAT_EQ(button.GetBarTime(), 0.1f);

    m_pPage->Update(0.25f);   // the page's animation ends
    button.Update(0.25f);
    DrawBoth(button);
    const tSpans half = Sprites(m_Render);
    ASSERT_EQ(half.size(), 4u);
    // The full bar runs from 220 - 24 = 196 to 420 + 24 = 444, 248 wide. Half of that ends at 196
    // + 124 = 320.
    EXPECT_NEAR(half[0].first, 196.0f, 1e-3f) << "the bar grows from the item's left end";
    EXPECT_NEAR(half[0].second, 320.0f, 1e-3f);
    EXPECT_EQ(half[1], (std::pair{ 236.0f, 404.0f })) << "then the middle";
    // The end pieces are 16 wide and drawn after the middle, which fills the gap from 236 to 404.
    EXPECT_EQ(half[2], (std::pair{ 220.0f, 236.0f }));
    EXPECT_EQ(half[3], (std::pair{ 404.0f, 420.0f }));

    button.Update(0.25f);
    EXPECT_EQ(button.GetBarDone(), 1u);
    DrawBoth(button);
    EXPECT_EQ(Sprites(m_Render)[0], (std::pair{ 196.0f, 444.0f })) << "the item and 24 either side, not the page";

    cShaded<cMenuCustomButton> later;
    later.SetHandle(3);
    later.SetPosition(220, 300, 420, 330);
    later.OnParentFocus();
    later.GainFocus();
    DrawBoth(later);
    EXPECT_EQ(Sprites(m_Render)[0], (std::pair{ 196.0f, 444.0f })) << "focused later: the bar stands at once";
    later.LoseFocus();
    DrawBoth(later);
    EXPECT_EQ(Sprites(m_Render).size(), 3u) << "unfocused: no bar";
}

TEST_F(MenuButton, TheFocusBarRunsUnderTheButtonsBesideTheFocusedOne)
{
    // Two buttons in one row, the right one focused: the page lays its bar first, so that
    // the left one's frame and text stand over it.
    auto* left = static_cast<cShaded<cMenuCustomButton>*>(m_pPage->AddItem(std::make_unique<cShaded<cMenuCustomButton>>()));
    auto* right = static_cast<cShaded<cMenuCustomButton>*>(m_pPage->AddItem(std::make_unique<cShaded<cMenuCustomButton>>()));
    left->SetHandle(3);
    left->SetPosition(200, 180, 440, 212);
    right->SetHandle(3);
    right->SetPosition(450, 180, 630, 212);
    m_Menus.PushMenu("p");
    left->LoseFocus();
    // The page's focus is passed on before the button's, so the bar stands in full without an
    // update.
    right->OnParentFocus();
    right->GainFocus();
    m_pPage->Draw();
    const tSpans spans = Sprites(m_Render);
    // One bar and three pieces for each of the two buttons; the item without a shader adds
    // nothing.
    ASSERT_EQ(spans.size(), 7u);
    // The bar would span 450 - 24 = 426 to 630 + 24 = 654 and is cut at 640. The left button ends
    // at 440, so the two overlap by 14.
    EXPECT_EQ(spans[0], (std::pair{ 426.0f, 640.0f })) << "the bar under the left button's end, held to the screen";
    EXPECT_EQ(spans[2], (std::pair{ 200.0f, 216.0f })) << "then the left button's pieces";
}
