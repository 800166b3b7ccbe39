/*
 * Draws a cMenuAwardList into a recording render and checks which rows, pictures, models and frame
 * sprites come out, and how keys and clicks move the selection. The fixture lays the list at 100
 * to 500 across and 100 to 420 down; Add and Fill put rows straight into its award array. Shown
 * turns one draw into the texts it printed, while other tests pick out sprites by shader handle or
 * read the log of commands and sounds. Prints and log pile up, so they are cleared before a step
 * that is to be seen alone.
 */
#include "interface/menu/widgets/MenuAwardList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/model/Model.h"
#include "game/base/core/StrFuncs.h"
#include "interface/menu/MenuPage.h"
#include "support/HudDraws.h"
#include "support/MenuPrints.h"
#include "support/RecordingRender.h"

namespace {

using tLines = std::vector<std::string>;

// Sets the shader handle from within the class, so that a test can find the list's own sprites
// again by that handle.
struct cShadedAwards : cMenuAwardList
{
    void Shade() { m_nShader = test::kHudSh1; }
};

// A model that keeps where it was last drawn.
class cPlacedModel : public cModel
{
public:
    void SetPos(const tVect3* pos) override { m_vPos = *pos; }
    // A row carries one scale and one angle, so a single component of each vector is kept: x for
    // the scale, y for the angle.
    void SetScaleRel(const tVect3* scale) override { m_fScale = scale->x; }
    void SetRotRelAngles(const tVect3* angles) override { m_fAngle = angles->y; }
    void Draw() override { ++m_nDraws; }
    tVect3 m_vPos{ 0, 0, 0 };
    float m_fScale = 0.0f, m_fAngle = 0.0f;
    int m_nDraws = 0;
};

class MenuAwardList : public ::testing::Test
{
protected:
    // The scope takes the address of m_Render, so m_Render must stay declared above it: it is then
    // built first and destroyed last.
    MenuAwardList() : m_Render(640, 480), m_Scope(&m_Render)
    {
        m_List.SetPosition(100, 100, 500, 420);   // eight rows of 40
        m_List.SetSizeMax(8);
    }
    void Add(const std::string& text, uint32_t kind = 0, int32_t* image = nullptr, cModel** model = nullptr)
    {
        // The empty braces leave m_pszLabel null, so a row has no label until a test sets one.
        tMenuAwardRow row = {};
        row.m_dwKind = kind;
        // Fill passes temporaries that are gone once Add returns, so the row needs a copy of the
        // text.
        row.m_pszText = GetStringCopy(text.c_str());
        row.m_pnImage = image;
        row.m_ppModel = model;
        row.m_fModelScale = 0.25f;
        row.m_fModelAngle = 90.0f;
        m_List.GetAwards().Add(row);
    }
    void Fill(int count)
    {
        // Emptying first makes count the whole length. Each text names its own index: Fill(3)
        // gives a0, a1, a2.
        m_List.ReleaseList();
        for (int i = 0; i < count; ++i)
            Add("a" + std::to_string(i));
    }
    tLines Shown()
    {
        m_Menus.m_Font.m_Prints.clear();
        m_List.Draw();
        tLines texts;
        for (const auto& print : m_Menus.m_Font.m_Prints)
            texts.push_back(print.m_Text);
        return texts;
    }
    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    test::cPrintingMenus m_Menus;
    cShadedAwards m_List;
};

// Both ends are included: Range(2, 4) is a2, a3, a4.
tLines Range(int from, int to)
{
    tLines texts;
    for (int i = from; i <= to; ++i)
        texts.push_back("a" + std::to_string(i));
    return texts;
}

} // namespace

TEST_F(MenuAwardList, IsMadeForItsTypeAsAList)
{
    const auto item = CreateMenuItem(MENU_AWARD_LIST);
    ASSERT_NE(dynamic_cast<cMenuAwardList*>(item.get()), nullptr);
    EXPECT_EQ(item->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_STRING | MENU_LIST));
}

TEST_F(MenuAwardList, TheWindowKeepsTheSelectionInView)
{
    Fill(10);
    // Eight of the ten rows fit. The expected windows match a start four rows above the selection,
    // held at 0: 6 starts at 2, 8 starts at 4 and so shows six rows. The last row, 9, starts at 10
    // - 8 = 2 and fills the window.
    const struct { int selected, first, last; } cases[] = { { 1, 0, 7 }, { 6, 2, 9 }, { 8, 4, 9 }, { 9, 2, 9 }, { 0, 0, 7 } };
    for (const auto& c : cases) {
        m_List.SetSelected(c.selected);
        EXPECT_EQ(Shown(), Range(c.first, c.last)) << c.selected;
    }
    Fill(3);
    m_List.SetSizeMax(6);
    for (int selected = 0; selected < 3; ++selected) {
        m_List.SetSelected(selected);
        EXPECT_EQ(Shown(), Range(0, 2)) << "a short list shows from the top: " << selected;
    }
}

TEST_F(MenuAwardList, ARowReadsItsLabelBeforeWhatItOpened)
{
    Add("Dam Classic", 2);
    Add("plain");
    // Add takes no label, so it is set on the stored row. Label and text come out as one print,
    // and the second row, with a null label, prints its text alone.
    m_List.GetAwards().GetAt(0)->m_pszLabel = GetStringCopy("New Tournament: ");
    EXPECT_EQ(Shown(), (tLines{ "New Tournament: Dam Classic", "plain" }));
}

TEST_F(MenuAwardList, TheTextColumnFollowsTheViewportWidth)
{
    // The offset is 0.065 of the viewport width: 640 gives 41.6, and 1024 gives 66.56 below.
    EXPECT_FLOAT_EQ(m_List.TextLeft(), 100.0f + 41.6f);
    test::cRecordingRender wide(1024, 768);
    test::cRenderScope scope(&wide);
    EXPECT_NEAR(m_List.TextLeft(), 100.0f + 66.56f, 1e-4f);
}

TEST_F(MenuAwardList, PicturesAndModelsShowOnceLoaded)
{
    // The rows hold the addresses of picture and slot, not their values, so assigning to the two
    // further down is enough to make them count as loaded.
    int32_t picture = -1;
    cModel* slot = nullptr;
    cPlacedModel rod;
    Add("region", 1, &picture);
    Add("rod", 3, nullptr, &slot);
    m_List.SetSelected(0);
    m_List.Draw();
    m_Render.m_Batches.clear();
    m_List.Draw();
    EXPECT_TRUE(test::HudSprites(m_Render, 7).empty()) << "the picture is not loaded yet";
    EXPECT_EQ(rod.m_nDraws, 0);

    picture = 7;
    slot = &rod;
    m_List.Draw();
    const auto pictures = test::HudSprites(m_Render, 7);
    ASSERT_EQ(pictures.size(), 1u);
    // X is the text column, 100 + 41.6, and H half the width from there to the right edge: (500 -
    // 141.6) / 2 = 179.2. The picture then starts at 141.6 + 1.3 x 179.2 = 374.56.
    const float X = 141.6f, H = (500.0f - X) * 0.5f;
    EXPECT_NEAR(pictures[0].m_aRect[0], X + 1.3f * H, 1e-3f) << "a region's picture";
    EXPECT_NEAR(pictures[0].m_aRect[1], 110.0f, 1e-3f);
    EXPECT_EQ(rod.m_nDraws, 1);
    EXPECT_FLOAT_EQ(rod.m_fScale, 0.25f);
    EXPECT_FLOAT_EQ(rod.m_fAngle, 90.0f);
    EXPECT_FLOAT_EQ(rod.m_vPos.z, 1.0f) << "at depth 1 in the model view";
    // The right half starts at 141.6 + 179.2 = 320.8, past the middle at 320. Row 1 spans 140 to
    // 180, above the middle at 240, and y is positive upwards here.
    EXPECT_GT(rod.m_vPos.x, 0.0f) << "right of the screen's middle, in the row's right half";
    EXPECT_GT(rod.m_vPos.y, 0.0f) << "the second row lies above the middle";
    EXPECT_FLOAT_EQ(m_Render.GetCamera().m_fFov, 10.0f);
}

TEST_F(MenuAwardList, TheNextQualificationHidesTheScrollColumn)
{
    Fill(2);
    m_List.SetSelected(0);
    m_List.Shade();
    m_List.Draw();
    const auto shown = test::HudSprites(m_Render, test::kHudSh1);
    // Eight bands and eight lines are drawn for two rows, as they follow the size max. The order
    // gives the indexes used below: 0 to 2 the column, 3 to 10 the bands, 11 to 18 the lines, then
    // the verticals.
    ASSERT_EQ(shown.size(), 3u + 8u + 8u + 2u) << "scroll column, bands, lines, verticals";
    EXPECT_FLOAT_EQ(shown[3].m_aRect[0], 129.0f);

    m_List.Link(LINK_AWARD_TOURNAMENT);
    EXPECT_EQ(m_List.GetArrowsShown(), 0u);
    m_List.Draw();
    const auto hidden = test::HudSprites(m_Render, test::kHudSh1);
    ASSERT_EQ(hidden.size(), 8u + 8u + 2u);
    EXPECT_FLOAT_EQ(hidden[0].m_aRect[0], 103.0f) << "bands from L + 3";
    EXPECT_FLOAT_EQ(hidden[8].m_aRect[0], 100.0f) << "lines from L";
    EXPECT_NEAR(hidden[16].m_aRect[0], 98.8f, 1e-3f) << "the left vertical at L - 1.2";
    EXPECT_EQ(m_List.OnMouseClick(110, 420 - 10), 1) << "the hidden down arrow still answers";
    EXPECT_EQ(m_List.GetSelected(), 1);
}

TEST_F(MenuAwardList, MovesAndClicks)
{
    Fill(4);
    m_List.SetCommand(ITEM_COMMAND_DOWN, "down %d");
    m_List.SetSelectionType(NORMAL_SEL);
    m_List.SetSelected(0);
    // Only the DOWN command is set. Up wraps from row 0 to row 3 in silence, then down wraps back
    // and puts the new selection, 0, into its command.
    m_List.OnUp();
    EXPECT_EQ(m_List.GetSelected(), 3);
    EXPECT_TRUE(m_Menus.m_Log.empty()) << "no UP command: no sound either";
    m_List.OnDown();
    EXPECT_EQ(m_List.GetSelected(), 0);
    EXPECT_EQ(m_Menus.m_Log, (tLines{ "exec down 0 +update", "sound 1" }));

    m_Menus.m_Log.clear();
    EXPECT_EQ(m_List.OnMouseClick(300, 100 + 20), 0) << "the highlighted row";
    // The click at y 200 falls in row (200 - 100) / 40 = 2, which is reached from row 0 by single
    // steps down.
    EXPECT_EQ(m_List.OnMouseClick(300, 100 + 2 * 40 + 20), 1);
    EXPECT_EQ(m_List.GetSelected(), 2);
    EXPECT_EQ(m_Menus.m_Log.size(), 4u) << "two moves down, each with its command";

    m_List.ReleaseList();
    m_List.SetSelectionType(CENTRAL_SEL);
    // With no rows the selection still moves between -1 and 0, so 0 does not prove here that a row
    // exists.
    m_List.SetSelected(-1);
    m_List.OnUp();
    EXPECT_EQ(m_List.GetSelected(), 0);
    m_List.OnDown();
    EXPECT_EQ(m_List.GetSelected(), -1);
}

TEST_F(MenuAwardList, OpeningAnEmptyListAsksTheProviderAgain)
{
    m_List.Link(LINK_AWARD_LIST);
    // The command is set so that the empty log below proves it was held back, not merely absent.
    m_List.SetCommand(ITEM_COMMAND_OPEN, "opened");
    m_List.OnOpen();   // no career: still no rows
    EXPECT_EQ(m_List.GetSelected(), -1);
    EXPECT_TRUE(m_Menus.m_Log.empty());
    m_List.Shade();
    m_List.Draw();
    EXPECT_EQ(test::HudSprites(m_Render, test::kHudSh1).size(), 3u) << "only the scroll column";
}
