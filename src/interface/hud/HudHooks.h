#pragma once
// The engine's hooks of the play HUD, and the late 2D and post-effect layers of a
// frame that come with it.
//
// - The HUD manager and the HUD text exist once: creating the HUD again while it is
//   open, or while they exist, makes no second one. The widget set is chosen from the
//   map loaded when the manager is made: none on the menu map.
// - While the in-game menu is open the HUD is neither updated nor drawn; a fade goes on.
// - Each update copies the renderer's fog into the level and the global fog block.
// - The late layers draw in a fixed order: sun effects, lens flare (passes 1 and 0),
//   motion blur, depth of field, the first-person model, the screen tint, the HUD,
//   the HUD text, the fade, and last the debug views of the AI and the material map.

#include <cstdint>

struct tClientData;
class cFishFight;

struct tHudState
{
    int32_t m_bHud = 0;                 // the HUD is open
    cFishFight* m_pFishFight = nullptr; // the HUD manager's fish-fight widget; null without a HUD
    uint8_t m_bDOFActive = 0;           // set by the cameras that want depth of field
    uint8_t m_bMotionBlur = 0;          // the cameras and the menu scene want the blur
    uint8_t m_bMotionBlurAllowed = 0;   // set by the bait camera, cleared with each new HUD
    uint32_t m_dwScreenColor = 0;       // ARGB tint over the whole screen, 0 none
    uint32_t m_dwFogColour = 0;         // ARGB
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 0.0f;
};
extern tHudState g_HudState;

// Interface table slots 20 to 25; frame times in seconds.
void MOD_CreateHud();
void MOD_UpdateHud(tClientData* client, float frameTime);
void MOD_DrawHud();
void MOD_DestroyHud();
int MOD_IsHudOpened();
void MOD_ChatMessage(const char* text, int value);

// The widget groups "hud", "cdt" and "lure", each enabled, when a game map is loaded.
void CreateGameHudItems();
// The renderer's fog into the fog copy, the level's fog block and the global fog block.
void MOD_UpdateFog();
// The screen tint, when it is not 0, over the whole virtual screen.
void MOD_DrawScreenSprite();

// 1 above the water, 0 under it; handed on to the lens flare when one exists.
void HUD_CameraInWater(int above);
void HUD_SetFogCopy(uint32_t colour, float start, float end);
void HUD_SetScreenColor(uint32_t colour);
// The script's ShowHUD: every item of "hud" but the last starts fading in (show 1) or
// out (0, except the item at index keep), its fade ending at the next opacity update.
void HUD_ShowItems(int show, int keep);
// The world script's fish-fight direction on the fish-fight widget, when there is one.
void HUD_FishFightMessage(int direction);
