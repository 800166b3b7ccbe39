// The menu widgets drawn on the headless GL device with the generated tree's
// shaders, the menu widgets' atlas and the menu font: a custom button's frame and
// text, a selector's frame and its neighbours' texts, a vertical list's rows and
// arrows, each inside its rectangle; the places table's highlighted line and a
// linked picture fading out over the new one.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/shader/ShaderManager.h"
#include "game/base/core/FontMod.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/widgets/MenuButton.h"
#include "interface/menu/widgets/MenuCustomList1.h"
#include "interface/menu/widgets/MenuCustomList2.h"
#include "interface/menu/widgets/MenuImage.h"
#include "interface/menu/widgets/MenuTournamentPlacesList.h"
#include "support/Files.h"
#include "support/FontPixels.h"
#include "support/HudAtlasColours.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"
#include "support/ShaderManagers.h"

namespace {

// Red texts, blue focused ones: the glyphs' grey texels keep the hue, which no
// piece of the atlas has.
constexpr uint32_t kText = 0xFFFF3030u;
constexpr uint32_t kFocusText = 0xFF3030FFu;

// A pixel of a text of that colour: its strongest channel is strong and the two others below half of it.
bool OfText(uint32_t pixel, uint32_t colour)
{
    const int shift = colour == kText ? 16 : 0;
    const int main = int((pixel >> shift) & 0xFF);
    if (main < 0x60)
        return false;
    for (int other = 0; other < 24; other += 8)
        if (other != shift && int((pixel >> other) & 0xFF) * 2 >= main)
            return false;
    return true;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

// A places list on thirty competitors, the player at place 18.
class cBoardList : public cMenuTournamentPlacesList
{
public:
    void Fill()
    {
        for (int i = 0; i < 30; ++i)
            AddBoardRow(&GetBoard(), i == 17 ? nullptr : ("Angler " + std::to_string(i)).c_str(), i + 1, float(90 - i));
    }
};

// An image on handles of the test's.
class cLinkedImage : public cMenuImage
{
public:
    void Show(int32_t* current, int32_t* previous)
    {
        m_pShader = current;
        m_pnPrevImage = previous;
        m_fFadeTime = kFadeTime;
    }
};

class MenuWidgetPixels : public test::cFontPixels
{
protected:
    MenuWidgetPixels() : cFontPixels(640, 480) {}
    void SetUp() override
    {
        cFontPixels::SetUp();
        if (!Opened() || HasFatalFailure())
            return;
        m_Menus.RegisterFont(m_pFont.get());
        g_pMenuManager = &m_Menus;
    }
    void TearDown() override
    {
        g_pMenuManager = nullptr;
        m_Menus.ClearFonts();
        cFontPixels::TearDown();
    }

    std::vector<uint32_t> Frame(cMenuBaseItem& item)
    {
        return FrameAhead([&] { item.Draw(); });
    }
    // Pixels of a text of that colour inside and outside the rectangle (x0, y0, x1, y1).
    static std::pair<int, int> Count(const std::vector<uint32_t>& frame, uint32_t colour, int x0, int y0, int x1,
                                     int y1)
    {
        int inside = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (OfText(frame[size_t(y * 640 + x)], colour))
                    (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside) += 1;
        return { inside, outside };
    }

    cMenuManager m_Menus;
};

} // namespace

TEST_F(MenuWidgetPixels, ACustomButtonShowsItsFrameAndTextInItsRectangle)
{
    if (!Opened())
        return;
    cMenuCustomButton button;
    button.SetShader("MenuAtlas");
    button.SetPosition(220, 200, 420, 230);
    button.SetString("Start");
    button.SetColorString(kText);
    const std::vector<uint32_t> frame = Frame(button);
    EXPECT_TRUE(test::OfAtlasRect(frame[size_t(202 * 640 + 300)], "button middle off")) << std::hex
                                                                                         << frame[202 * 640 + 300];
    EXPECT_TRUE(test::OfAtlasRect(frame[size_t(202 * 640 + 225)], "button left cap off"));
    const auto [inside, outside] = Count(frame, kText, 220, 200, 420, 230);
    EXPECT_GT(inside, 0) << "the text";
    EXPECT_EQ(outside, 0);
}

TEST_F(MenuWidgetPixels, ASelectorPrintsItsNeighboursBesideItsFrame)
{
    if (!Opened())
        return;
    cMenuCustomList1 list;
    list.SetShader("MenuAtlas");
    list.SetPosition(0, 360, 646, 420);
    list.SetColorString(kText);
    list.SetSpecialColors(kFocusText, 0xFF74792Fu);
    for (const char* name : { "Clear", "Cloudy", "Rain" })
        list.AddListItem(name, nullptr);
    list.SetSelected(1);
    list.GainFocus();
    const std::vector<uint32_t> frame = Frame(list);
    EXPECT_TRUE(test::OfAtlasRect(frame[size_t(362 * 640 + 300)], "selector frame middle"));
    const auto left = Count(frame, kText, 35, 360, 240, 420);
    const auto right = Count(frame, kText, 406, 360, 611, 420);
    EXPECT_GT(left.first, 0) << "the left neighbour";
    EXPECT_GT(right.first, 0) << "the right neighbour";
    EXPECT_EQ(left.second, right.first) << "no neighbour text elsewhere";
    const auto focused = Count(frame, kFocusText, 240, 360, 406, 420);
    EXPECT_GT(focused.first, 0) << "the selection in the frame";
    EXPECT_EQ(focused.second, 0);
}

TEST_F(MenuWidgetPixels, AVerticalListPrintsItsRowsBesideItsArrowColumn)
{
    if (!Opened())
        return;
    cMenuCustomList2 list;
    list.SetShader("MenuAtlas");
    list.SetMapping(0.1f, 0.1f, 0.2f, 0.2f);
    list.SetPosition(200, 190, 440, 340);
    list.SetSizeMax(3);
    list.SetCircular(0);
    list.SetSelectionType(NORMAL_SEL);
    list.SetColorString(kText);
    list.SetSpecialColors(kFocusText, 0xFF74792Fu);
    for (const char* name : { "North", "South", "East" })
        list.AddListItem(name, nullptr);
    list.SetSelected(0);
    list.GainFocus();
    std::vector<uint32_t> frame = Frame(list);
    EXPECT_TRUE(test::OfAtlasRect(frame[size_t(195 * 640 + 213)], "list arrow")) << "the up arrow";
    // Rows 43.3 high with gaps of 10: the first 190..233, the second 243..287.
    auto focused = Count(frame, kFocusText, 236, 190, 440, 234);
    EXPECT_GT(focused.first, 0);
    EXPECT_EQ(focused.second, 0);
    const auto plain = Count(frame, kText, 236, 243, 440, 340);
    EXPECT_GT(plain.first, 0);
    EXPECT_EQ(plain.second, 0) << "the other rows below the first";

    list.OnDown();
    frame = Frame(list);
    focused = Count(frame, kFocusText, 236, 243, 440, 288);
    EXPECT_GT(focused.first, 0) << "a move down highlights the second row";
    EXPECT_EQ(focused.second, 0);
}

TEST_F(MenuWidgetPixels, ThePlacesTableHighlightsTheSixthLine)
{
    if (!Opened())
        return;
    cBoardList list;
    list.SetShader("MenuAtlas");
    list.SetPosition(80, 150, 560, 370);   // eleven lines of 20
    list.SetSizeMax(10);
    list.SetColorString(kText);
    list.SetSpecialColors(kFocusText, 0);
    list.SetScale(0.6f);
    list.Fill();
    list.SetSelected(17);
    const std::vector<uint32_t> frame = Frame(list);
    // The selected row sits on line 6 under the header, its band 280..290; in the name
    // box, which the player's line leaves empty without a player name. The band's few
    // texels blend a little with the grey around them.
    // The band's red stands out of the panel's blue grey.
    const auto reddish = [](uint32_t c) { return int((c >> 16) & 0xFF) > 2 * int(c & 0xFF) + 8; };
    const uint32_t band = frame[size_t(285 * 640 + 300)];
    EXPECT_TRUE(test::OfAtlasRect(band, "rank focus band", 12) && reddish(band)) << std::hex << band;
    EXPECT_FALSE(reddish(frame[size_t(305 * 640 + 300)])) << "the next band is plain";
    // The blue focus text, its thin edges blended with the red band: blue over green
    // and strong, which neither the band, the panel nor the red rows reach.
    int focused = 0, elsewhere = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t c = frame[size_t(y * 640 + x)];
            if ((c & 0xFF) >= 0x60 && int(c & 0xFF) > int((c >> 8) & 0xFF) + 0x30)
                (y >= 150 + 6 * 20 && y < 150 + 8 * 20 ? focused : elsewhere) += 1;
        }
    EXPECT_GT(focused, 0) << "the player's line in the focus colour";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_TRUE(test::OfAtlasRect(frame[size_t(165 * 640 + 93)], "list arrow", 6)) << "the up arrow";
}

TEST_F(MenuWidgetPixels, TheOldPictureFadesOutOverTheNewOne)
{
    if (!Opened())
        return;
    // Untextured: the item's white vertex colour.
    int32_t white = g_pShaderManager->LoadShader("DarkScreen");
    int32_t grey = g_pShaderManager->LoadShader("tip_cast");
    ASSERT_NE(white, -1);
    cLinkedImage image;
    image.SetPosition(100, 100, 300, 300);
    image.Show(&white, &grey);
    image.Update(0.75f);
    image.Update(0.0f);   // 0.75 s left: the old picture at alpha 63
    const std::vector<uint32_t> frame = Frame(image);
    // The old picture's grey over white at a quarter.
    const int red = int((frame[size_t(110 * 640 + 110)] >> 16) & 0xFF);
    EXPECT_NEAR(red, 255 - (255 - 0x80) * 63 / 255, 3);
    EXPECT_TRUE(Near(frame[size_t(50 * 640 + 50)], 0)) << "nothing outside";
    g_pShaderManager->DeleteShader(white);
    g_pShaderManager->DeleteShader(grey);
}
