/*
 * Opens, updates, draws and closes the play HUD, and carries the fog, fade, lens flare, blur and
 * depth of field work that runs beside it. MOD_CreateHud makes the manager, fills it with the
 * widgets for the loaded map and marks the HUD open; update and draw test that mark, and
 * MOD_DestroyHud undoes it all. The HUD_ functions are small entries for scripts and cameras that
 * change g_HudState or the widgets, and take effect in the following update or draw.
 */
#include "interface/hud/HudHooks.h"

#include <initializer_list>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/sound/SndManager.h"
#include "engine/world/GlobalFog.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "game/module/client/GameClient.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/ObjTimeController.h"
#include "interface/hud/HudItems.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/HudText.h"
#include "interface/hud/PostEffects.h"
#include "interface/hud/ScreenModules.h"
#include "interface/menu/MenuHooks.h"

tHudState g_HudState;

namespace {

// The sound environments' first parameter while the HUD runs.
constexpr float kHudEnvParam1 = 10.0f;

// Needs the HUD manager to exist; the caller has tested for it.
void AddGroup(const char* name, std::initializer_list<cHudItem*> items)
{
    g_pHudManager->BeginGroup(name);
    for (cHudItem* item : items)
        g_pHudManager->AddItemToGroup(item);
    if (tHudGroup* group = g_pHudManager->GetGroup(name))
        group->m_bVisible = 1;
}

} // namespace

void MOD_CreateHud()
{
    guard(MOD_CreateHud);
    if (g_HudState.m_bHud)
        return;
    if (!g_pHudManager) {
        g_pHudManager = new cHudManager;
        // Comes after the assignment, because it fills the manager through the global pointer.
        CreateGameHudItems();
    }
    if (!g_pHudText)
        g_pHudText = new cHudText;
    initFadeSupport();
    CreateLensFlare();
    CreateMotionBlur();
    CreateDOF();
    // Both permissions start cleared, so a camera of the last session cannot leave its effect on.
    g_HudState.m_bDOFActive = 0;
    g_HudState.m_bMotionBlurAllowed = 0;
    g_HudState.m_bHud = 1;
    unguard;
}

void CreateGameHudItems()
{
    guard(CreateGameHudItems);
    if (!g_pHudManager || !(g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED))
        return;
    // Made ahead of the others so its pointer can be kept for HUD_FishFightMessage, but added to
    // the group last.
    cFishFight* fight = new cFishFight;
    g_HudState.m_pFishFight = fight;
    g_pHudManager->BeginGroup("hud");
    // The order matters: a widget's place is the index that HUD_ShowItems takes as keep, 0 for the
    // rod inclination, 1 for the tension bar, up to 6 for the release bar.
    for (cHudItem* item : std::initializer_list<cHudItem*>{ new cRodInclination, new cTensionBar, new cLineInfo,
                                                            new cHookBar, new cActionInfo, new cLureDistance,
                                                            new cReleaseBar })
        g_pHudManager->AddItemToGroup(item);
    if (OnTutorialMap()) {
        g_pHudManager->AddItemToGroup(new cHelpPad);
        g_pHudManager->AddItemToGroup(new cModCinematic);
    } else {
        g_pHudManager->AddItemToGroup(new cCompass);
    }
    // Must stay last in the group: HUD_ShowItems stops before the last item, so the prompt keeps
    // the visibility its own timer gives it.
    g_pHudManager->AddItemToGroup(fight);
    if (tHudGroup* group = g_pHudManager->GetGroup("hud"))
        group->m_bVisible = 1;
    AddGroup("cdt", { new cCountdownTimer });
    AddGroup("lure", { new cLureItem });
    unguard;
}

void MOD_UpdateHud(tClientData* client, float frameTime)
{
    guard(MOD_UpdateHud);
    // Fog, bushes and lens flare are handled whether or not the HUD is open or a menu covers it.
    MOD_UpdateFog();
    if (g_pGameClient)
        g_pGameClient->EndUpdateBushes();
    UpdateLensFlare(frameTime);
    if (g_HudState.m_bHud && !MOD_IsGameMenuOpened()) {
        if (g_pHudManager && client)
            g_pHudManager->Update(*client, frameTime);
        if (g_pHudText)
            g_pHudText->Update(frameTime);
        if (g_pSndManager)
            g_pSndManager->SetEnvParam1(kHudEnvParam1);
    }
    if (g_Fade.m_byState != 0)
        UpdateFade(frameTime);
    unguard;
}

void MOD_DrawHud()
{
    guard(MOD_DrawHud);
    if (g_pTimeController)
        g_pTimeController->DrawLast();
    DrawLensFlare(1);
    DrawLensFlare(0);
    DrawMotionBlur();
    if (g_HudState.m_bDOFActive) {
        // Sprites still queued have to be drawn before depth of field works on the picture.
        if (g_pRender)
            g_pRender->Flush();
        MOD_DrawDOF();
    }
    // Not a positive near distance: the engine takes its own view and near distance.
    if (g_EngineTable.EngClDraw1stPersonModel)
        g_EngineTable.EngClDraw1stPersonModel(nullptr, nullptr, 1, -1.0f);
    MOD_DrawScreenSprite();
    if (g_HudState.m_bHud) {
        if (!MOD_IsGameMenuOpened()) {
            if (g_pHudManager)
                g_pHudManager->Draw();
            if (g_pHudText)
                g_pHudText->Draw();
        }
        if (g_Fade.m_byState != 0)
            DrawFade();
    }
    if (g_pAiManager)
        g_pAiManager->Draw();
    if (g_pMaterialMap)
        g_pMaterialMap->Draw();
    unguard;
}

void MOD_DestroyHud()
{
    guard(MOD_DestroyHud);
    if (!g_HudState.m_bHud)
        return;
    g_HudState.m_bHud = 0;
    // The widget goes with the manager deleted below; the cleared pointer turns later fish-fight
    // messages into no-ops.
    g_HudState.m_pFishFight = nullptr;
    delete g_pHudManager;
    g_pHudManager = nullptr;
    delete g_pHudText;
    g_pHudText = nullptr;
    DestroyFadeSupport();
    DeleteLensFlare();
    DeleteDOF();
    DeleteMotionBlur();
    unguard;
}

int MOD_IsHudOpened()
{
    return g_HudState.m_bHud;
}

void MOD_ChatMessage(const char*, int) {}

void MOD_DrawScreenSprite()
{
    // Only a wholly zero colour skips the sprite. 0x80FF0000 lays half-transparent red over the
    // picture.
    if (g_HudState.m_dwScreenColor == 0)
        return;
    static const float s_aScreen[4] = { 0.0f, 0.0f, 640.0f, 480.0f };
    DrawSpriteMod(s_aScreen, g_HudState.m_dwScreenColor);
}

void MOD_UpdateFog()
{
    // Without a level or a renderer the last fog copy stays as it is.
    if (!g_pLevel || !g_pRender)
        return;
    HUD_SetFogCopy(g_pRender->m_dwFogColour, g_pRender->m_fFogStart, g_pRender->m_fFogEnd);
    // Built from the copy just taken, so the level and the global block hold the same values.
    const tBspFog fog = { g_HudState.m_dwFogColour, g_HudState.m_fFogStart, g_HudState.m_fFogEnd, 1 };
    g_pLevel->m_Fog = fog;
    g_GlobalFog = fog;
}

void HUD_CameraInWater(int above)
{
    if (g_pLensFlare)
        g_pLensFlare->CameraInWater(above);
}

void HUD_SetFogCopy(uint32_t colour, float start, float end)
{
    g_HudState.m_dwFogColour = colour;
    g_HudState.m_fFogStart = start;
    g_HudState.m_fFogEnd = end;
}

void HUD_ShowItems(int show, int keep)
{
    const tHudGroup* group = g_pHudManager ? g_pHudManager->GetGroup("hud") : nullptr;
    if (!group)
        return;
    // On a normal map the group holds nine items: indices 0 to 7 are handled and the fish-fight
    // prompt at 8 is left out.
    for (int i = 0; i < group->m_pItems->GetCount() - 1; ++i) {
        cHudItem* item = *group->m_pItems->GetAt(i);
        // The help pad keeps its own visibility: a paused demonstration fades the HUD out
        // and the pad shows over it that it is one, and how to skip it.
        if (!item || (!show && i == keep) || dynamic_cast<cHelpPad*>(item))
            continue;
        item->m_byFadeState = show ? HUD_SHOWING : HUD_HIDING;
        // A timer already at the full fade time lets the next opacity update finish the change,
        // with no visible fade.
        item->m_fFadeTimer = item->m_fFadeTime;
    }
}

void HUD_FishFightMessage(int direction)
{
    if (g_HudState.m_pFishFight)
        g_HudState.m_pFishFight->SetMessage(direction);
}

void HUD_SetScreenColor(uint32_t colour)
{
    g_HudState.m_dwScreenColor = colour;
}
