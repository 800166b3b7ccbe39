/*
 * Fills, draws and frees the one global loading screen state, g_LoadingScreen. Turning it on
 * creates the scroll item and its font, sets up the text, draws a first frame and only then picks
 * and loads the picture and band shaders. Later frames come from MOD_DrawLoadingScreen, which
 * advances the band by its frame counter and composes band, picture and text. Turning it off frees
 * all of it, and both switches do nothing when the state already matches.
 */
#include "interface/LoadingScreen.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "interface/menu/items/MIScrollItems.h"
#include "platform/system/CrtRand.h"

tLoadingScreen g_LoadingScreen;

namespace {

constexpr const char* kFontFile = "Fonts/fontmod.fnt";
constexpr const char* kBandShader = "Loading_color";
constexpr const char* kTextDirectory = "scripts/Load_des/";
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The band moves by this part of its texture width every frame.
constexpr float kBandStep = 0.05f;
// The scroll item moves by a fixed step, whatever the loading thread's pace.
constexpr float kScrollStep = 0.1f;
// Left, top, right and bottom in the 640 x 480 screen: 14 units high for the menu, 35 for a map.
constexpr float kMenuBand[4] = { 0.0f, 225.0f, 640.0f, 239.0f };
constexpr float kMapBand[4] = { 0.0f, 415.0f, 640.0f, 450.0f };

// A null name is not the menu, so it takes the map's picture, band and text.
bool IsMenu(const char* name)
{
    return name && strcasecmp(name, kMenuMapName) == 0;
}

} // namespace

void MOD_LoadingScreen(int on, const char* name)
{
    guard(MOD_LoadingScreen);
    tLoadingScreen& screen = g_LoadingScreen;
    if (!on) {
        if (!screen.m_bActive)
            return;
        SafeDeleteShader(&screen.m_nPicture);
        SafeDeleteShader(&screen.m_nBand);
        // The scroll item points at the font, so it is deleted first.
        delete screen.m_pScroll;
        delete screen.m_pFont;
        screen.m_pScroll = nullptr;
        screen.m_pFont = nullptr;
        screen.m_bActive = 0;
        return;
    }
    if (screen.m_bActive)
        return;
    screen.m_nFrame = 0;
    // Must be set before the first draw below, which returns at once while the screen is off.
    screen.m_bActive = 1;
    screen.m_pScroll = new cMIScrollItems;
    screen.m_pFont = new cFontMod;
    screen.m_pFont->Load(kFontFile);
    // Needs the scroll item and the font made above: it returns without a scroll item and hands
    // the font on to it.
    MOD_SetScrollingText(name);
    // No shader is held yet, so this frame is the black clear and the text alone; it covers the
    // time the shader loading takes.
    MOD_DrawLoadingScreen();

    // The shared generator is drawn for a map too, so the sequence runs alike either way.
    const int r = platform::Rand();
    // Maps 0..32767 to 1..8: 0 gives 1.0 and so 1, 16384 gives about 4.95 and so 4, 32767 gives
    // 8.9 and so 8. The factor 7.9 keeps the top value from reaching 9.
    const int n = int(std::trunc(float(r) / 32767.0f * 7.9f + 1.0f));
    char picture[64];
    const float* band = kMenuBand;
    if (!IsMenu(name)) {
        snprintf(picture, sizeof picture, "Loading_%s", GetMapName());
        band = kMapBand;
    } else {
        snprintf(picture, sizeof picture, "Loading_menu%d", n);
    }
    for (int i = 0; i < 4; ++i)
        screen.m_aBand[i] = band[i];
    if (g_pShaderManager) {
        screen.m_nPicture = g_pShaderManager->LoadShader(picture);
        screen.m_nBand = g_pShaderManager->LoadShader(kBandShader);
    }
    unguard;
}

int MOD_DrawLoadingScreen()
{
    guard(MOD_DrawLoadingScreen);
    tLoadingScreen& screen = g_LoadingScreen;
    if (!screen.m_bActive)
        return 0;
    ++screen.m_nFrame;
    const float t = float(screen.m_nFrame) * kBandStep;
    // Keeps the fraction only, so the band repeats every 20 frames: frame 21 gives t = 1.05 and u
    // from 0.05 to 1.05. The right edge passes 1, which needs a texture that wraps.
    const float u0 = t - std::trunc(t);
    screen.m_aBandUV[0] = u0;
    screen.m_aBandUV[1] = 0.0f;
    screen.m_aBandUV[2] = u0 + 1.0f;
    screen.m_aBandUV[3] = 1.0f;
    if (!g_pRender)
        return 1;
    g_pRender->Clear(3, 1.0f, 0xFF000000, 0);
    // A frame that did not begin is neither ended nor flipped.
    if (!g_pRender->BeginFrame())
        return 1;
    g_pRender->SetViewPort(0.0f, 0.0f, float(g_pRender->m_nDisplayWidth), float(g_pRender->m_nDisplayHeight), 1);
    // The band goes first, so the full-screen picture is blended over it.
    if (screen.m_nBand != -1)
        DrawSpriteMod(screen.m_aBand, screen.m_aBandUV, screen.m_nBand, kWhite);
    if (screen.m_nPicture != -1) {
        static const float kScreen[4] = { 0.0f, 0.0f, 640.0f, 480.0f };
        static const float kWhole[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
        DrawSpriteMod(kScreen, kWhole, screen.m_nPicture, kWhite);
    }
    if (screen.m_pScroll) {
        screen.m_pScroll->Update(kScrollStep);
        screen.m_pScroll->Draw();
    }
    g_pRender->EndFrame();
    g_pRender->Flip();
    return 1;
    unguard;
}

void MOD_SetLoadingScreenMessage(const char*)
{
    guard(MOD_SetLoadingScreenMessage);
    MOD_DrawLoadingScreen();
    unguard;
}

void MOD_SetScrollingText(const char* name)
{
    guard(MOD_SetScrollingText);
    cMIScrollItems* scroll = g_LoadingScreen.m_pScroll;
    if (!scroll)
        return;
    scroll->SetColor(kWhite);
    scroll->m_fAlphaDist = 40.0f;
    // x 87, y 154, 265 wide and 305 high.
    scroll->SetPosition(87.0f, 154.0f, 87.0f + 265.0f, 154.0f + 305.0f);
    scroll->SetScale(0.6f);
    scroll->m_fSpeed = 50.0f;
    scroll->SetStringAlign(TEXT_ALIGN_LEFT);
    scroll->SetScrollType(SCROLL_UP);
    scroll->m_pFont = g_LoadingScreen.m_pFont;
    // The menu leaves with the item laid out but without a text file.
    if (IsMenu(name))
        return;
    char file[128];
    const char* map = GetMapName();
    // The tutorial map shows its own text even in a tournament; otherwise a tournament shows its
    // tour's, so tour 2 reads scripts/Load_des/Info_2.txt.
    if (strcasecmp(map, kTutorialMapName) == 0 || g_GameSettings.m_byGameType != GAME_TYPE_TOURNAMENT)
        snprintf(file, sizeof file, "%sLoading_%s.txt", kTextDirectory, map);
    else
        snprintf(file, sizeof file, "%sInfo_%d.txt", kTextDirectory, int(g_GameSettings.m_nActiveTour));
    scroll->SetTextFileToScroll(file);
    unguard;
}
