// The result and picture widgets drawn on the headless GL device with the generated
// tree's shaders, the menu widgets' atlas and the menu font: the places table's
// highlighted line, and a linked picture fading out over the new one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/shader/ShaderManager.h"
#include "game/core/FontMod.h"
#include "game/core/MenuManager.h"
#include "interface/menu/widgets/MenuImage.h"
#include "interface/menu/widgets/MenuTournamentPlacesList.h"
#include "support/Files.h"
#include "support/RenderDXPixels.h"
#include "support/ShaderManagers.h"
#include "tools/mkcontent/HudAtlas.h"

namespace {

constexpr uint32_t kFocusText = 0xFF3030FFu;

uint32_t AtlasColour(const char* name)
{
    for (const mkcontent::tHudAtlasRect& rect : mkcontent::kHudAtlasRects)
        if (std::string(rect.m_pszAtlas) == "MenuAtlas" && std::string(rect.m_pszName) == name)
            return rect.m_dwColour;
    ADD_FAILURE() << "no atlas rectangle " << name;
    return 0;
}

int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

bool Near(uint32_t a, uint32_t b, int tolerance = 3)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = Channel(a, shift) - Channel(b, shift);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

// A pixel of the blue focus text: blue strong, red and green below half of it.
bool OfFocusText(uint32_t pixel)
{
    const int blue = Channel(pixel, 0);
    return blue >= 0x60 && Channel(pixel, 16) * 2 < blue && Channel(pixel, 8) * 2 < blue;
}

// A place list on the test's board: thirty competitors, the player at place 18.
class cBoardList : public cMenuTournamentPlacesList
{
public:
    void Fill()
    {
        for (int i = 0; i < 30; ++i)
            AddBoardRow(&GetBoard(), i == 17 ? nullptr : ("Angler " + std::to_string(i)).c_str(), i + 1, float(90 - i));
    }
};

// An image on a handle of the test's.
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

class MenuResultsPixels : public test::cRenderDXPixels
{
protected:
    MenuResultsPixels() : cRenderDXPixels(640, 480) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        const char* root = std::getenv("TOLVAR_CONTENT");
        ASSERT_TRUE(root && *root) << "TOLVAR_CONTENT names no tree";
        const std::string game = std::string(root) + "/Tolvar/";
        m_pManagers = std::make_unique<test::cShaderManagers>(game);
        ASSERT_TRUE(m_pManagers->Run(test::ReadFile(game + "scripts/base.script")));
        m_pFont = std::make_unique<cFontMod>();
        m_pFont->Load("Fonts/fontmod.fnt");
        m_Menus.RegisterFont(m_pFont.get());
        g_pMenuManager = &m_Menus;
    }
    void TearDown() override
    {
        g_pMenuManager = nullptr;
        m_Menus.ClearFonts();
        m_pFont.reset();
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }
    std::vector<uint32_t> Frame(cMenuBaseItem& item)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(tVect3(0.0f, 0.0f, 0.0f), tVect3(0.0f, 0.0f, 0.0f), 90.0f);
        m_pRender->SetCameraAndRestoreTarget(&camera, 0);
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, 0, 0);
        item.Draw();
        m_pRender->Flush();
        std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        return pixels;
    }

    cMenuManager m_Menus;
    std::unique_ptr<test::cShaderManagers> m_pManagers;
    std::unique_ptr<cFontMod> m_pFont;
};

} // namespace

TEST_F(MenuResultsPixels, ThePlacesTableHighlightsTheSixthLine)
{
    if (!Opened())
        return;
    cBoardList list;
    list.SetShader("MenuAtlas");
    list.SetPosition(80, 150, 560, 370);   // eleven lines of 20
    list.SetSizeMax(10);
    list.SetColorString(0xFF808080u);
    list.SetSpecialColors(kFocusText, 0);
    list.SetScale(0.6f);
    list.Fill();
    list.SetSelected(17);
    const std::vector<uint32_t> frame = Frame(list);
    // The selected row sits on line 6 under the header: band 6, 150 + 10 + 120 .. 150 + 140.
    const uint32_t band = AtlasColour("rank focus band");
    // In the name box, which the player's line leaves empty without a player name; the
    // band's few texels blend a little with the grey around them.
    EXPECT_TRUE(Near(frame[size_t(285 * 640 + 300)], band, 12)) << std::hex << frame[285 * 640 + 300];
    EXPECT_FALSE(Near(frame[size_t(305 * 640 + 300)], band, 12)) << "the next band is plain";
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (OfFocusText(frame[size_t(y * 640 + x)]))
                (y >= 150 + 6 * 20 && y < 150 + 8 * 20 ? inside : outside) += 1;
    EXPECT_GT(inside, 0) << "the player's line in the focus colour";
    EXPECT_EQ(outside, 0);
    // The scroll column's up arrow at the left.
    EXPECT_TRUE(Near(frame[size_t(165 * 640 + 93)], AtlasColour("list arrow"), 6)) << std::hex << frame[165 * 640 + 93];
}

TEST_F(MenuResultsPixels, TheOldPictureFadesOutOverTheNewOne)
{
    if (!Opened())
        return;
    int32_t white = g_pShaderManager->LoadShader("MouseCursor");
    int32_t black = g_pShaderManager->LoadShader("ConsoleShader");
    ASSERT_NE(white, -1);
    cLinkedImage image;
    image.SetPosition(100, 100, 300, 300);
    image.Show(&white, &black);
    image.Update(0.75f);
    image.Update(0.0f);   // 0.75 s left: the old picture at alpha 63
    const std::vector<uint32_t> frame = Frame(image);
    // Checker squares of 0x404040 and 0xE0E0E0 over white at a quarter: 255 - (255 - c) / 4 roughly.
    const uint32_t pixel = frame[size_t(110 * 640 + 110)];
    const int expected = 255 - (255 - 0xE0) * 63 / 255;
    const int dark = 255 - (255 - 0x40) * 63 / 255;
    const int got = Channel(pixel, 16);
    EXPECT_TRUE(std::abs(got - expected) <= 3 || std::abs(got - dark) <= 3) << std::hex << pixel;
    EXPECT_TRUE(Near(frame[size_t(50 * 640 + 50)], 0)) << "nothing outside";
    g_pShaderManager->DeleteShader(white);
    g_pShaderManager->DeleteShader(black);
}
