// The play HUD of the sample lake over the lake itself, on the headless GL device
// with the generated tree: the HUD hooks make the lake's widget groups as a game
// does, the frame draws the level and then the HUD's layers, at 640 x 480 and, scaled
// per axis, at 1280 x 720. The compass's round dial, the lake showing round it, and
// the clock of a timed tournament cover their rectangles in their atlas colours, the
// console's game menu commands take the HUD away and give it back, and a guide text
// slides in over the water.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/model/ModelManager.h"
#include "engine/server/ClientRecord.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/FontMod.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "game/module/GameModule.h"
#include "game/module/menu/MenuManager.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/host/GameRecord.h"
#include "interface/InterfaceModule.h"
#include "interface/hud/HudHooks.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/HudText.h"
#include "interface/menu/MenuHooks.h"
#include "support/HudAtlasColours.h"
#include "support/LogCapture.h"
#include "support/SampleShaderPixels.h"

namespace {

using test::NearColour;
using test::OfAtlasRect;

// The client record of the boat being driven: the compass shows, the tackle widgets do not.
tClientData Driving()
{
    tClientData data = {};
    int32_t* record = GameRecord(&data);
    record[REC_STATE_FLAGS] = 0x0008 | 0x0400 | 0x0800 | 0x4000 | 0x8000;
    record[REC_LURE_DEPTH] = -100;
    record[REC_HEADING] = 30;
    return data;
}

template <int W, int H>
class HudLake : public test::cSampleShaderPixels
{
protected:
    HudLake() : cSampleShaderPixels(W, H, OWN_MODELS) {}
    void SetUp() override
    {
        cSampleShaderPixels::SetUp();
        if (!Opened() || !m_pManagers)
            return;
        ASSERT_TRUE(test::LoadSampleLake(m_Level, test::ContentGame(), m_Bytes));
        g_pLevel = &m_Level;
        cRender::SetTriangleShader(g_pShaderManager->LoadShader("TriangleShader"));
        m_pFont = std::make_unique<cFontMod>();
        m_pFont->Load("Fonts/fontmod.fnt");
        g_pFontMod = m_pFont.get();
        // The menus' font prints the HUD's texts.
        m_pMenus = std::make_unique<cMenuManager>();
        m_pMenus->RegisterFont(m_pFont.get());
        g_pMenuManager = m_pMenus.get();
        g_pConsole = new cConsole;
        InterfaceAddConsoleCommands();
        // Noon on the game's clock: the lens flare's night overlay stays off.
        m_pAi0 = g_pAiManager;
        m_Ai.m_fGameTime = 12.0f * 3600.0f;
        g_pAiManager = &m_Ai;
        // A game map other than the menu is loaded: the HUD makes the lake's groups.
        ZeroGameState();
        g_GameState.m_dwFlags = GAME_STATE_MAP_LOADED;
        SetMapName("sl");
        g_HudState = tHudState{};
        g_MenuHooks = tMenuHookState{};
        MOD_CreateHud();
        // A timed tournament's clock, past its zoom, and the fade from black over.
        g_pHudManager->OnTimeEvent(125.9f, 10.0f, 0);
        Updates(6, 0.5f);
    }
    void TearDown() override
    {
        if (m_pManagers) {
            MOD_DestroyHud();
            InterfaceRemoveConsoleCommands();
            delete g_pConsole;
            g_pConsole = nullptr;
            g_pMenuManager = nullptr;
            m_pMenus.reset();
            g_pFontMod = nullptr;
            m_pFont.reset();
            cRender::SetTriangleShader(-1);
            g_pLevel = nullptr;
            m_Level.ClearModels();
            if (m_Level.m_pTerrain)
                m_Level.m_pTerrain->FreeShaders();
            SetMapName(nullptr);
            ZeroGameState();
            g_MenuHooks = tMenuHookState{};
            g_pAiManager = m_pAi0;
        }
        cSampleShaderPixels::TearDown();
    }

    void Updates(int count, float dt)
    {
        tClientData data = Driving();
        for (int i = 0; i < count; ++i)
            MOD_UpdateHud(&data, dt);
    }

    // One frame: the lake seen across the water, then, unless left out, the HUD's layers.
    std::vector<uint32_t> Frame(bool hud = true)
    {
        BeginLookingAt(tVect3(20.0f, 1.5f, 0.0f), tVect3(56.0f, 0.5f, 0.0f));
        m_pRender->m_dwAmbient = 0xFFFFFFFF;
        m_pRender->ApplyLights(0);
        m_Level.DrawMain();
        m_pRender->Flush();
        if (hud)
            MOD_DrawHud();
        return EndWithPixels();
    }
    static uint32_t At(const std::vector<uint32_t>& frame, float x, float y)
    {
        const int px = int(x * float(W) / 640.0f), py = int(y * float(H) / 480.0f);
        return frame[size_t(py * W + px)];
    }
    // Pixels of the clock's white digits inside its box (500, 150)-(600, 200): every
    // channel at least 0xE0, which neither the sky nor the ground reaches, while the
    // digits' edges blend with what lies under them.
    static int ClockWhite(const std::vector<uint32_t>& frame)
    {
        int white = 0;
        for (int y = 150 * H / 480; y < 200 * H / 480; ++y)
            for (int x = 500 * W / 640; x < 600 * W / 640; ++x) {
                const uint32_t p = frame[size_t(y * W + x)];
                white += ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0 ? 1 : 0;
            }
        return white;
    }

    void CompassClockAndGameMenu()
    {
        const std::vector<uint32_t> lake = Frame(false);
        int lit = 0;
        for (const uint32_t pixel : lake)
            lit += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
        ASSERT_GT(lit, W * H / 4) << "the lake fills the frame";
        const int lakeWhite = ClockWhite(lake);

        const std::vector<uint32_t> shown = Frame();
        for (const auto& [x, y] : test::DialFacePoints())
            EXPECT_TRUE(OfAtlasRect(At(shown, x, y), "compass dial") && !NearColour(At(shown, x, y), At(lake, x, y)))
                << x << ", " << y << ": " << std::hex << At(shown, x, y) << " over " << At(lake, x, y);
        // The dial is round: its square's corners show the lake.
        for (const auto& [x, y] : test::DialCornerPoints())
            EXPECT_TRUE(NearColour(At(shown, x, y), At(lake, x, y))) << x << ", " << y << ": " << std::hex << At(shown, x, y)
                                                                       << " over " << At(lake, x, y);
        EXPECT_EQ(lakeWhite, 0);
        EXPECT_GT(ClockWhite(shown), 40) << "the clock's digits";

        // The console's game menu: the HUD rests and the lake shows through, then it is back.
        EXPECT_EQ(g_pConsole->RealExec("gamemenu main"), 1);
        Updates(1, 0.5f);
        const std::vector<uint32_t> hidden = Frame();
        for (const auto& [x, y] : test::DialFacePoints())
            EXPECT_TRUE(NearColour(At(hidden, x, y), At(lake, x, y))) << x << ", " << y << ": " << std::hex << At(hidden, x, y);
        EXPECT_EQ(ClockWhite(hidden), lakeWhite);
        EXPECT_EQ(g_pConsole->RealExec("closegamemenu"), 1);
        Updates(1, 0.5f);
        const std::vector<uint32_t> back = Frame();
        for (const auto& [x, y] : test::DialFacePoints())
            EXPECT_TRUE(OfAtlasRect(At(back, x, y), "compass dial")) << x << ", " << y << ": " << std::hex << At(back, x, y);
    }

    // A guide text pushed through the interface's hook slides in from the left over the
    // water: its navy background laid over the lake at alpha 0xC5, through the triangle
    // shader's grey texture, and its rounded end in the corner's atlas colour.
    void GuideText()
    {
        const std::vector<uint32_t> lake = Frame();   // the HUD without the text
        ASSERT_NE(g_pHudText, nullptr);
        ASSERT_TRUE(g_pHudText->PushText("Cast near the reeds", 0xFFFFFFFFu, 0, 3.0f, cHudText::ICON_NONE,
                                         cHudText::BOX_NAVY));
        const auto over = [&](float x, float y) {
            const uint32_t under = At(lake, x, y);
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const float navy = float((0x202060u >> shift) & 0xFF) * 128.0f / 255.0f;
                const float blended = navy * 197.0f / 255.0f + float((under >> shift) & 0xFF) * 58.0f / 255.0f;
                out |= uint32_t(blended + 0.5f) << shift;
            }
            return out;
        };
        Updates(1, 0.15f);
        Frame();   // its first frame starts it off the screen
        const std::vector<uint32_t> half = Frame();
        EXPECT_TRUE(NearColour(At(half, 40.0f, 170.0f), over(40.0f, 170.0f))) << std::hex << At(half, 40.0f, 170.0f);
        EXPECT_TRUE(NearColour(At(half, 200.0f, 170.0f), At(lake, 200.0f, 170.0f))) << "not yet in";
        const std::vector<uint32_t> whole = Frame();
        // In full view the box stands 10 pixels clear of the left edge, both its ends rounded.
        for (const float x : { 70.0f, 120.0f, 230.0f })
            for (const float y : { 150.0f, 230.0f })
                EXPECT_TRUE(NearColour(At(whole, x, y), over(x, y))) << x << ", " << y << ": " << std::hex << At(whole, x, y);
        for (const float x : { 45.0f, 275.0f })
            EXPECT_TRUE(OfAtlasRect(At(whole, x, 165.0f), "message corner")) << x;
        for (const float x : { 4.0f, 310.0f })
            EXPECT_TRUE(NearColour(At(whole, x, 190.0f), At(lake, x, 190.0f))) << x << ": beside the box";
        // The white text, its edges blended with the navy, lies within its rectangle
        // (70.3, 151.1)-(239.7, 228.9) of the box (10, 140)-(300, 240): every channel at
        // least 0x80, which neither the box's colours nor the lake's reach there (the lake
        // left of the box does).
        int inside = 0, outside = 0;
        for (int y = 140; y < 240; ++y)
            for (int x = 10; x < 300; ++x) {
                const auto light = [](uint32_t p) { return ((p >> 16) & 0xFF) >= 0x80 && ((p >> 8) & 0xFF) >= 0x80 && (p & 0xFF) >= 0x80; };
                // The lake shows past the round ends, in the corners of the box's rectangle.
                if (light(whole[size_t(y * 640 + x)]) && !light(lake[size_t(y * 640 + x)]))
                    (x >= 70 && x <= 240 && y >= 151 && y <= 229 ? inside : outside) += 1;
            }
        // The smooth font's stems are thin: a few dozen pixels reach the bound.
        EXPECT_GT(inside, 20) << "the text is printed";
        EXPECT_EQ(outside, 0);
    }

    cBspTree m_Level;
    std::string m_Bytes;
    cAiManager m_Ai;
    cAiManager* m_pAi0 = nullptr;
    std::unique_ptr<cFontMod> m_pFont;
    std::unique_ptr<cMenuManager> m_pMenus;
};

using HudLake640 = HudLake<640, 480>;
using HudLake1280 = HudLake<1280, 720>;

} // namespace

TEST_F(HudLake640, TheCompassAndClockCoverTheirRectanglesOverTheLakeAndTheGameMenuHidesThem)
{
    if (Opened())
        CompassClockAndGameMenu();
}

TEST_F(HudLake1280, TheCompassAndClockScaleWithEachAxisOverTheLake)
{
    if (Opened())
        CompassClockAndGameMenu();
}

TEST_F(HudLake640, AGuideTextSlidesInOverTheWater)
{
    if (Opened())
        GuideText();
}


