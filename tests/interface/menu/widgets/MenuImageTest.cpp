/*
 * Checks which picture an image item shows and how it fades from one to the next. The picture is
 * reached through the address of a shader handle, which a link provides and UpdateLink fetches;
 * Draw reads the handle behind it, so a changed handle shows without a new link. The fixture swaps
 * in a shader manager that derives handles from names and a menu manager that logs, and Drawn
 * lists the shader and colour of each sprite in order. The last tests cover growing records,
 * clicks and a link that hides the item.
 */
#include "interface/menu/widgets/MenuImage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menudata/MenuLinks.h"
#include "support/HudDraws.h"
#include "support/RecordingMenus.h"
#include "support/RecordingRender.h"

namespace {

// Shaders named "s<n>" load as handle n; others fail.
class cNumberedShaders : public cShaderManager
{
public:
    // The digits after the s become the handle, so s3 loads as 3; a name starting with s must go
    // on with a number.
    int LoadShader(const char* name) override { return name[0] == 's' ? std::stoi(name + 1) : -1; }
    // One non-null address serves for every handle. It is no real cShader, so it is good for a
    // null test but not for reading.
    cShader* GetShader(int) override { return reinterpret_cast<cShader*>(this); }
    // Each release is noted, repeats included, so the list's size counts calls and not different
    // handles.
    void DeleteShader(int index) override { m_Released.push_back(index); }
    std::vector<int> m_Released;
};

// Linked by address, so a test changes the picture by assigning here; -1 means not loaded.
int32_t g_nLinked = -1;
int32_t* LinkedImage() { return &g_nLinked; }

// An image on the test's shader link.
struct cLinkedImage : cMenuImage
{
    void Provide()
    {
        m_byLinkId = LINK_IMAGE_MAP;
        m_byLinkKind = LINK_KIND_SHADER;
        // Set by hand in place of Link. The cast hides the function's int32_t* result, so the kind
        // given above has to fit it.
        m_pfnLink = reinterpret_cast<tLinkProvider>(LinkedImage);
    }
    void SetPrevious(int32_t* previous) { m_pnPrevImage = previous; }
};

class MenuImage : public ::testing::Test
{
protected:
    // The shader manager in place is remembered before the body replaces it. The render comes
    // first in the members, as the scope takes its address.
    MenuImage() : m_Render(640, 480), m_Scope(&m_Render), m_pPrevious(g_pShaderManager)
    {
        g_pShaderManager = &m_Shaders;
        g_pMenuManager = &m_Menus;
    }
    ~MenuImage() override
    {
        // A test's local images are destroyed before this runs, so the handles they release still
        // reach m_Shaders.
        g_pShaderManager = m_pPrevious;
        g_pMenuManager = nullptr;
    }
    // The sprites drawn, of any shader, in order.
    std::vector<test::tDrawn2D> Drawn(cMenuImage& image)
    {
        image.Draw();
        // Flushed first, so that pending sprites reach the batches before these are read.
        m_Render.Flush();
        std::vector<test::tDrawn2D> all;
        for (const test::tBatch& batch : m_Render.m_Batches) {
            const auto v = test::cRecordingRender::ColourVertices(batch);
            // Six vertices make one sprite. Shader and colour are filled in; the rectangle fields
            // stay empty, so callers cannot check positions here.
            for (size_t first = 0; first + 6 <= v.size(); first += 6)
                all.push_back({ batch.m_nShader, {}, {}, v[first].m_dwColour, v[first].m_dwColour, 0.0f });
        }
        m_Render.m_Batches.clear();
        return all;
    }
    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    cNumberedShaders m_Shaders;
    cShaderManager* m_pPrevious;
    test::cRecordingMenus m_Menus;
};

} // namespace

TEST_F(MenuImage, IsMadeForItsTypeWhiteAndWhole)
{
    const auto item = CreateMenuItem(MENU_IMAGE);
    auto* image = dynamic_cast<cMenuImage*>(item.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(item->GetTypeBits(), uint32_t(MENU_BASE_ITEM | MENU_IMAGE));
    EXPECT_EQ(image->GetCurrentIndex(), -1);
    EXPECT_FLOAT_EQ(image->GetFadeTime(), 1.5f);
}

TEST_F(MenuImage, TheControlLinkPicksTheSchemesRecord)
{
    cProfileManager* previous = g_pProfileManager;
    cProfileManager profile;
    g_pProfileManager = &profile;
    cMenuImage image;
    image.SetPosition(10, 20, 110, 120);
    // Record i gets handle i + 1, which lets the shader drawn prove which record was chosen.
    for (int i = 1; i <= 6; ++i)
        image.AddImage(("s" + std::to_string(i)).c_str(), 0, 0, 1, 1);
    g_GameState.m_byControlType = 0;
    profile.m_cBoatScheme = 2;
    image.Link(LINK_IMAGE_CONTROL);
    image.UpdateLink();
    EXPECT_EQ(image.GetCurrentIndex(), 2);
    auto drawn = Drawn(image);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].m_nShader, 3) << "record 2 alone, without a fade";

    // Control type 0 took record 2 straight from the boat scheme. Type 1 starts at record 3, so
    // fishing scheme 0 gives 3 + 0 = 3, drawn with handle 4.
    g_GameState.m_byControlType = 1;
    profile.m_cFishingScheme = 0;
    image.Link(LINK_IMAGE_CONTROL);
    image.UpdateLink();
    EXPECT_EQ(image.GetCurrentIndex(), 3);
    EXPECT_FLOAT_EQ(image.GetFadeTime(), 1.5f);
    drawn = Drawn(image);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].m_nShader, 4);
    // Game state and profile pointer are global, so both are put back for the tests that follow.
    g_GameState.m_byControlType = 0;
    g_pProfileManager = previous;
}

TEST_F(MenuImage, ALinkedPictureFadesOutOverTheNewOne)
{
    cLinkedImage image;
    image.SetPosition(10, 20, 110, 120);
    image.Provide();
    g_nLinked = 5;
    image.UpdateLink();
    int32_t old = 7;
    // The previous picture is another handle: the map of the sub-region chosen before.
    auto drawn = Drawn(image);
    ASSERT_EQ(drawn.size(), 1u) << "nothing before: only the new picture";
    image.Update(0.0f);

    image.SetPrevious(&old);
    // The level is taken before the step is subtracted: 1.5 / 1.5 = 1 here. The zero step then
    // sees what is left, 0.75 / 1.5 = 0.5.
    image.Update(0.75f);   // level 1
    image.Update(0.0f);    // 0.75 s left: level 0.5
    EXPECT_FLOAT_EQ(image.GetFadeLevel(), 0.5f);
    drawn = Drawn(image);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].m_nShader, 5);
    EXPECT_EQ(drawn[0].m_dwColour >> 24, 0xFFu);
    EXPECT_EQ(drawn[1].m_nShader, 7) << "the old picture on top";
    // 255 x 0.5 x 0.5 is 63.75, cut to 63. The new picture below keeps full alpha.
    EXPECT_EQ(drawn[1].m_dwColour >> 24, 63u) << "alpha 255 x 0.5 x 0.5";

    // The current address becomes the previous one even when it is the same, so both sprites now
    // show handle 5.
    image.UpdateLink();   // the same address again
    EXPECT_FLOAT_EQ(image.GetFadeTime(), 1.5f) << "restarted";
    drawn = Drawn(image);
    ASSERT_EQ(drawn.size(), 2u) << "the picture twice";
    EXPECT_EQ(drawn[1].m_dwColour, 0xFFFFFFFFu) << "in the item colour: no fade";

    // Both addresses lead to this one handle, so the new and the old picture vanish together
    // without another UpdateLink.
    g_nLinked = -1;
    EXPECT_TRUE(Drawn(image).empty()) << "not loaded yet: nothing";
}

TEST_F(MenuImage, AddressesIntoTheRecordsSurviveTheirGrowth)
{
    cMenuImage image;
    image.AddImage("s1", 0, 0, 1, 1);
    image.SetCurrentIndex(0);
    image.Link(LINK_SENSITIVITY_IMAGE1);   // sensitivity 0: record 0
    image.UpdateLink();
    // The current image points into record 0 itself, which is why the list may not leave it behind
    // when its storage grows.
    ASSERT_EQ(image.GetCurrentImage(), &image.GetImage(0)->m_nShader);
    for (int i = 0; i < 40; ++i)
        image.AddImage("s2", 0, 0, 1, 1);
    EXPECT_EQ(image.GetCurrentImage(), &image.GetImage(0)->m_nShader);
    // Clearing must also drop that address, as its record is gone. It releases once per record, 1
    // + 40 = 41, though forty of them share handle 2.
    image.ClearList();
    EXPECT_EQ(image.GetCurrentImage(), nullptr);
    EXPECT_EQ(m_Shaders.m_Released.size(), 41u);
}

TEST_F(MenuImage, ClicksActAsTheChosenKey)
{
    cMenuImage image;
    image.SetCommand(ITEM_COMMAND_DOWN, "down");
    EXPECT_EQ(image.OnMouseClick(0, 0), 0) << "direction 0 does nothing";
    // Direction -2 stands for the down key, so the click runs the DOWN command and plays its
    // sound.
    image.SetImageDir(-2);
    image.OnMouseClick(0, 0);
    EXPECT_EQ(m_Menus.m_Log, (std::vector<std::string>{ "exec down +update", "sound 1" }));
    EXPECT_EQ(image.OnMouseMove(0, 0), 1);
}

TEST_F(MenuImage, TheTrophyLinkHidesTheItem)
{
    cMenuImage image;
    // Link only chooses the provider; the visibility changes once UpdateLink has asked it.
    image.Link(LINK_TOURNAMENT_DESCRIPTION);
    image.UpdateLink();
    EXPECT_EQ(image.IsVisible(), 0) << "no career: the player won nothing";
}
